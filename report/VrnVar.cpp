/*
 * Implements update levels and the report variables: database fields, values computed in
 * OnGetData, the run's start time and a page counter. A level and a variable register with the
 * TVrnPage they are placed on, leave its lists when they move or go, and tell the page when a
 * variable's level or data type changes. Values are built by Initialize from GetDataType, and a
 * read updates them first when FUpdateMode is umNeedUpdate. Each subclass's UpdateData sets
 * umUpdating while it computes and umNoUpdate after, so the next read takes the stored value.
 */
#include "report/VrnVar.h"

#include "framework/classes/Filer.h"
#include "framework/db/Fields.h"
#include "framework/db/SqlDataSets.h"
#include "framework/rtl/FormatStr.h"
#include "framework/rtl/StrTable.h"
#include "framework/rtl/SysUtils.h"
#include "report/IxoDS.h"
#include "report/VrnPage.h"
#include "report/VrnParents.h"

namespace ixo {

namespace {

// Texts of the string table, formatted with the variable's name.
constexpr int kCircularReference = 56413;
// Raised by CurrentValue, UpdateLast and ReverseUpdate when the value objects that Initialize
// builds are not there.
constexpr int kBadDataType = 56414;

// Indexed by TVrnVarId when the ID property is written and searched by index when it is read, so
// the order must follow the enum's.
const char *const kVarIdNames[] = {"vidAbstract",    "vidDBVar",       "vidExprVar", "vidTotalVar",
                                   "vidAutoDataVar", "vidDateTimeVar", "vidPageVar"};

// The names that TVrnExprVar's published DataType property offers through p.Enum.
const QStringList &DataTypeNames()
{
    static const QStringList names = {QStringLiteral("dtypeUnknown"), QStringLiteral("dtypeString"),
                                      QStringLiteral("dtypeFloat"),   QStringLiteral("dtypeInteger"),
                                      QStringLiteral("dtypeBoolean"), QStringLiteral("dtypeDateTime"),
                                      QStringLiteral("dtypeBlob"),    QStringLiteral("dtypeMemo"),
                                      QStringLiteral("dtypeGraphic"), QStringLiteral("dtypeCurrency")};
    return names;
}

// A dtypeUnknown type, and any value that matches no case, falls through to TVrnUnknown;
// Initialize then checks the new value's DataType to decide FInitialized.
std::unique_ptr<TVrnData> NewValue(TVrnDataTypes type)
{
    switch (type) {
    case dtypeString:
        return std::make_unique<TVrnString>();
    case dtypeFloat:
        return std::make_unique<TVrnFloat>();
    case dtypeInteger:
        return std::make_unique<TVrnInteger>();
    case dtypeBoolean:
        return std::make_unique<TVrnBoolean>();
    case dtypeDateTime:
        return std::make_unique<TVrnDateTime>();
    case dtypeBlob:
        return std::make_unique<TVrnBlob>();
    case dtypeMemo:
        return std::make_unique<TVrnMemo>();
    case dtypeGraphic:
        return std::make_unique<TVrnGraphic>();
    case dtypeCurrency:
        return std::make_unique<TVrnCurrency>();
    case dtypeUnknown:
        break;
    }
    return std::make_unique<TVrnUnknown>();
}

// A text table of the application's own kind keeps nulls as ordinary values.
bool ReadsNullsAsValues(const TField &field)
{
    TDataSet *ds = field.DataSet();
    // The class name must be exactly TTable: a subclass with a name of its own answers false even
    // though the dynamic_cast would accept it.
    if (!ds || ds->ClassName() != QLatin1String("TTable")) return false;
    auto *table = dynamic_cast<TTable *>(ds);
    return table && table->TableType() == ttASCII;
}

} // namespace

// Memo-like types split: ftWideMemo reads as dtypeString, ftMemo as dtypeMemo, and ftFmtMemo and
// ftOraClob as dtypeBlob.
TVrnDataTypes GetIxoDataType(TFieldType fieldType)
{
    switch (fieldType) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftWideMemo:
        return dtypeString;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftLongWord:
    case ftShortint:
    case ftByte:
        return dtypeInteger;
    case ftBoolean:
        return dtypeBoolean;
    case ftFloat:
    case ftBCD:
    case ftFMTBcd:
    case ftSingle:
        return dtypeFloat;
    case ftCurrency:
        return dtypeCurrency;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftOraTimeStamp:
        return dtypeDateTime;
    case ftMemo:
        return dtypeMemo;
    case ftGraphic:
        return dtypeGraphic;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftCursor:
    case ftADT:
    case ftArray:
    case ftReference:
    case ftDataSet:
    case ftOraBlob:
    case ftOraClob:
    case ftVariant:
    case ftInterface:
    case ftIDispatch:
    case ftGuid:
    case ftConnection:
    case ftParams:
    case ftStream:
    case ftObject:
        return dtypeBlob;
    case ftUnknown:
    case ftOraInterval:
    case ftExtended:
    case ftTimeStampOffset:
        break;
    }
    return dtypeUnknown;
}

// ---- TVrnLevel ----------------------------------------------------------------------

// A level refers to nothing: it need not hear of the other components.
TVrnLevel::TVrnLevel(TComponent *owner) : TControl(owner)
{
    ListenOnlyToWatched();
}

TVrnLevel::~TVrnLevel()
{
    // Takes the level out of its page's list through RemoveLevel before the control goes.
    if (auto *page = dynamic_cast<TVrnPage *>(Parent())) page->RemoveLevel(this);
}

TVrnPage *TVrnLevel::GetPage() const
{
    return dynamic_cast<TVrnPage *>(Parent());
}

void TVrnLevel::SetParent(TWinControl *parent)
{
    // Setting the parent it already has returns early, so InsertLevel is not called again for a
    // level already on that page.
    if (parent == Parent()) return;
    auto *page = dynamic_cast<TVrnPage *>(parent);
    // VrnRefuseParent is called before the old page's list is touched.
    if (parent && !page) VrnRefuseParent(this, parent);
    // A level moved straight to another page leaves the old page's list first.
    if (auto *old = GetPage()) old->RemoveLevel(this);
    if (page) page->InsertLevel(this);
    TControl::SetParent(parent);
}

void TVrnLevel::DefineProperties(TFiler *filer)
{
    TControl::DefineProperties(filer);
    filer->DefineProperty(
        QStringLiteral("IsHeader"), [this](TReader &r) { FIsHeader = r.ReadBoolean(); },
        [this](TWriter &w) { w.WriteBoolean(FIsHeader); }, FIsHeader);
}

// ---- TVrnVar ------------------------------------------------------------------------

TVrnVar::TVrnVar(TComponent *owner) : TControl(owner)
{
    // Its level (and a total's variable) are guarded or asked about.
    ListenOnlyToWatched();
    // The variable holds a value and is hidden as a control.
    SetVisible(false);
}

TVrnVar::~TVrnVar()
{
    // Leaves the page's lists through RemoveVar before the control goes.
    if (auto *page = ParentPage()) page->RemoveVar(this);
}

TVrnPage *TVrnVar::ParentPage() const
{
    return dynamic_cast<TVrnPage *>(Parent());
}

void TVrnVar::CheckNotUpdating() const
{
    if (FUpdateMode == umUpdating) RaiseVarError(kCircularReference);
}

void TVrnVar::RaiseVarError(int id) const
{
    throw Exception(Format(LoadStr(id), {Name()}));
}

TVrnData &TVrnVar::CurrentValue() const
{
    // Before the first Initialize there is nothing to read through.
    if (!FDataNow) RaiseVarError(kBadDataType);
    return *FDataNow;
}

TVrnData *TVrnVar::GetDataNow()
{
    // The lazy update: UpdateData is virtual, so each subclass computes its own way, and a
    // variable whose mode is umUpdating or umNoUpdate is read as stored.
    if (FUpdateMode == umNeedUpdate) UpdateData();
    return &CurrentValue();
}

TVrnData *TVrnVar::GetData()
{
    // The As... getters all go through GetData, so a subclass that overrides GetDataNow or GetData
    // changes every typed read.
    return GetDataNow();
}

QString TVrnVar::GetAsString()
{
    return GetData()->AsString();
}

int32_t TVrnVar::GetAsInteger()
{
    return GetData()->AsInteger();
}

double TVrnVar::GetAsFloat()
{
    return GetData()->AsFloat();
}

Currency TVrnVar::GetAsCurrency()
{
    return GetData()->AsCurrency();
}

TDateTime TVrnVar::GetAsDateTime()
{
    return GetData()->AsDateTime();
}

bool TVrnVar::GetAsBoolean()
{
    return GetData()->AsBoolean();
}

TMemoryStream *TVrnVar::GetAsStream()
{
    return GetData()->AsStream();
}

TStringList *TVrnVar::GetAsStrings()
{
    return GetData()->AsStrings();
}

void TVrnVar::SetAsString(const QString &value)
{
    // The setters also go through GetDataNow: a due update runs first, then the written value
    // overwrites it and stays until the page marks the variable again.
    GetDataNow()->SetAsString(value);
}

void TVrnVar::SetAsInteger(int32_t value)
{
    GetDataNow()->SetAsInteger(value);
}

void TVrnVar::SetAsFloat(double value)
{
    GetDataNow()->SetAsFloat(value);
}

void TVrnVar::SetAsCurrency(Currency value)
{
    GetDataNow()->SetAsCurrency(value);
}

void TVrnVar::SetAsDateTime(TDateTime value)
{
    GetDataNow()->SetAsDateTime(value);
}

void TVrnVar::SetAsBoolean(bool value)
{
    GetDataNow()->SetAsBoolean(value);
}

void TVrnVar::SetAsStream(TStream &value)
{
    GetDataNow()->SetAsStream(value);
}

void TVrnVar::SetAsStrings(const TStringList &value)
{
    GetDataNow()->SetAsStrings(value);
}

bool TVrnVar::GetIsNull()
{
    return GetDataNow()->IsNull();
}

void TVrnVar::SetIsNull(bool value)
{
    GetDataNow()->SetIsNull(value);
}

void TVrnVar::SetUpdateLevel(TVrnLevel *value)
{
    // Setting the same level returns early, so VarChanged reaches the page only on a real change.
    if (value == FUpdateLevel.Get()) return;
    FUpdateLevel = value;
    // Levels of another owner must still be forgotten when they go.
    if (value) FreeNotification(value);
    if (auto *page = ParentPage()) page->VarChanged();
}

void TVrnVar::SetDataType(TVrnDataTypes value)
{
    // As with the level, VarChanged reaches the page only on a real change; the value objects keep
    // their old kind until the next Initialize.
    if (value == FDataType) return;
    FDataType = value;
    if (auto *page = ParentPage()) page->VarChanged();
}

void TVrnVar::SetRunning(bool value)
{
    if (value == FRunning) return;
    FRunning = value;
    // FRunning is already false when Initialize runs, so in the designer the rebuilt value is also
    // marked umNeedUpdate.
    if (!value) Initialize();
}

void TVrnVar::UpdateData()
{
    // The base has no source: a due update only clears the mode and leaves the value as it was.
    if (FUpdateMode != umNeedUpdate) return;
    FUpdateMode = umUpdating;
    FUpdateMode = umNoUpdate;
}

void TVrnVar::UpdateLast()
{
    // GetDataNow comes first, so a due update runs before the copy and a missing current value
    // raises before the previous one is checked.
    TVrnData *now = GetDataNow();
    if (!FDataLast) RaiseVarError(kBadDataType);
    FDataLast->SetData(*now);
}

void TVrnVar::ReverseUpdate()
{
    TVrnData *now = GetDataNow();
    if (!FDataLast) RaiseVarError(kBadDataType);
    now->SetData(*FDataLast);
}

void TVrnVar::Initialize()
{
    // Both old objects are freed before the new ones are made, so any pointer got from DataNow,
    // DataLast or AsStream is dangling from here on.
    FDataNow.reset();
    FDataLast.reset();
    FInitialized = true;
    // GetDataType is virtual: an unbound TVrnDBVar answers dtypeUnknown, so both values are built
    // as TVrnUnknown and FInitialized ends false.
    const TVrnDataTypes type = GetDataType();
    FDataNow = NewValue(type);
    FDataLast = NewValue(type);
    if (FDataNow->DataType() == dtypeUnknown) FInitialized = false;
    // The design view shows a fresh value at the next read; at run time the
    // page marks the variable when its level comes.
    if (Designing() && !FRunning) FUpdateMode = umNeedUpdate;
}

void TVrnVar::Reset()
{
    // Through GetDataNow, so a due update runs and is then discarded by the reset.
    GetDataNow()->Reset();
}

void TVrnVar::ResetData()
{
    // Only a due update is replaced: the value is emptied and made null, and the mode ends
    // umNoUpdate, so the next read does not recompute it.
    if (FUpdateMode != umNeedUpdate) return;
    TVrnData &now = CurrentValue();
    FUpdateMode = umUpdating;
    now.Reset();
    now.SetIsNull(true);
    FUpdateMode = umNoUpdate;
}

bool TVrnVar::RefersTo(const TVrnVar *) const
{
    return false;
}

void TVrnVar::SetParent(TWinControl *parent)
{
    // Any parent is accepted; only a TVrnPage registers the variable.
    if (parent == Parent()) return;
    // A variable moved straight to another page leaves the old page's lists first.
    if (auto *old = ParentPage()) old->RemoveVar(this);
    if (auto *page = dynamic_cast<TVrnPage *>(parent)) page->InsertVar(this);
    TControl::SetParent(parent);
}

void TVrnVar::SetName(const QString &newName)
{
    // The base rename comes first, so UpdatePageManager runs with the new name in place.
    TControl::SetName(newName);
    if (auto *page = ParentPage()) page->UpdatePageManager();
}

TVrnBand *TVrnVar::LoadedLevelBand(TVrnPage *) const
{
    return nullptr;
}

void TVrnVar::Loaded()
{
    // A variable read without a level takes one from the bands of its group page.
    auto *page = dynamic_cast<TVrnGrouppage *>(Parent());
    // Only on a TVrnGrouppage, and only when the stream gave no level. The subclass's band comes
    // first; when it is null or its Updatelevel is null, the detail band's level is taken.
    // SetUpdateLevel also calls VarChanged.
    if (page && !UpdateLevel()) {
        if (TVrnBand *band = LoadedLevelBand(page)) SetUpdateLevel(band->Updatelevel());
        if (!UpdateLevel() && page->Detail()) SetUpdateLevel(page->Detail()->Updatelevel());
    }
    // Runs after the level is chosen.
    TControl::Loaded();
}

void TVrnVar::DefineProperties(TFiler *filer)
{
    TControl::DefineProperties(filer);
    filer->DefineProperty(
        QStringLiteral("AutoVar"), [this](TReader &r) { FAutovar = r.ReadBoolean(); },
        [this](TWriter &w) { w.WriteBoolean(FAutovar); }, true);
    filer->DefineProperty(
        QStringLiteral("ID"),
        [this](TReader &r) {
            const QString ident = r.ReadIdent();
            // Compared without regard to letter case, so VIDEXPRVAR reads as vidExprVar; a name
            // not listed stops the read with an exception.
            for (int i = 0; i <= int(vidPageVar); ++i) {
                if (SameText(ident, QLatin1String(kVarIdNames[i]))) {
                    FId = TVrnVarId(i);
                    return;
                }
            }
            throw Exception(QStringLiteral("Cannot find ") + ident + QStringLiteral(" in TVrnVarId"));
        },
        [this](TWriter &w) { w.WriteIdent(QLatin1String(kVarIdNames[FId])); }, true);
}

// ---- TVrnDBVar ------------------------------------------------------------------------

TVrnDBVar::TVrnDBVar(TComponent *owner) : TVrnVar(owner), FDataLink(std::make_unique<TFieldDataLink>())
{
    FId = vidDBVar;
    FActive = false;
    // Every open or close of the linked dataset reaches ActiveChange.
    FDataLink->OnActiveChange = [this](TObject *sender) { ActiveChange(sender); };
}

TVrnDBVar::~TVrnDBVar()
{
    // The link goes first, so that no dataset event reaches a variable half gone.
    FDataLink.reset();
}

void TVrnDBVar::Publish(TPublisher<TVrnDBVar> &p)
{
    p.Prop("DataField", &TVrnDBVar::DataField, &TVrnDBVar::SetDataField);
    p.Prop("DataSource", &TVrnDBVar::DataSource, &TVrnDBVar::SetDataSource);
    p.Prop("UpdateLevel", &TVrnVar::UpdateLevel, &TVrnVar::SetUpdateLevel);
}

void TVrnDBVar::SetDataSource(TDataSource *value)
{
    FDataLink->SetDataSource(value);
}

void TVrnDBVar::SetDataField(const QString &value)
{
    // The name is kept apart from the link so Initialize and GetFieldDataType can look it up while
    // the link has no field.
    FDataField = value;
    FDataLink->SetFieldName(value);
}

TField *TVrnDBVar::Field() const
{
    // The binding is decided by FFieldNo, which Initialize and ActiveChange set, not by the link
    // alone: while FFieldNo is -1 this is null even if the link has a field.
    return FFieldNo == -1 ? nullptr : FDataLink->Field();
}

TFieldType TVrnDBVar::GetFieldDataType() const
{
    if (TField *field = Field()) return field->DataType();
    TDataSource *ds = DataSource();
    TDataSet *dataSet = ds ? ds->DataSet() : nullptr;
    // Without a bound field the type comes from the dataset's field definitions; any
    // std::exception from that lookup gives ftUnknown.
    if (FDataField.isEmpty() || !dataSet) return ftUnknown;
    try {
        return dataSet->FieldDefs().Find(FDataField)->DataType();
    } catch (const std::exception &) {
        return ftUnknown;
    }
}

TVrnDataTypes TVrnDBVar::GetDataType() const
{
    TField *field = Field();
    // Unlike GetFieldDataType there is no fallback, so a variable on a closed dataset builds
    // TVrnUnknown values.
    return field ? GetIxoDataType(field->DataType()) : dtypeUnknown;
}

const QString &TVrnDBVar::DisplayText() const
{
    if (FDisplayPending) {
        // The pending flag is cleared before the text is made, so a failing DisplayTextOf leaves
        // an empty text that is not made again.
        FDisplayPending = false;
        const TField *field = FDisplayField.Get();
        try {
            // FDisplayField is a component reference, so a field freed since the update gives an
            // empty text.
            FDisplayText = field ? field->DisplayTextOf(FDisplayValue) : QString();
        } catch (const std::bad_alloc &) {
            throw;
        } catch (const std::exception &) {
            FDisplayText.clear();
        }
        // The stored value is dropped once the text exists.
        FDisplayValue = QVariant();
    }
    return FDisplayText;
}

void TVrnDBVar::ActiveChange(TObject *)
{
    // No rebinding while the variable itself is going.
    if (IsDestroying()) return;
    // A closing dataset frees its fields: the text of the last update is
    // made while the field is there.
    DisplayText();
    // The bound state follows the dataset itself: a toggled flag would go
    // out of step with an event that changed nothing, such as the open that
    // Initialize itself causes.
    FActive = FDataLink->Active();
    if (FActive) {
        // Rebinds to the open dataset and rebuilds the values for the field's type.
        Initialize();
    } else {
        FFieldNo = -1;
        // The check is needed because before the first Initialize there is no value to reset.
        if (FDataNow) Reset();
    }
}

void TVrnDBVar::Initialize()
{
    // Starts unbound; only an active dataset with a field of that name binds it again.
    FActive = false;
    FFieldNo = -1;
    TDataSource *ds = DataSource();
    if (ds && ds->DataSet()) {
        try {
            TDataSet *dataSet = ds->DataSet();
            TVrnPage *page = ParentPage();
            // In a run the page's data source manager opens the source and answers whether it is
            // active; otherwise only whether the dataset is already open counts.
            if (FRunning && page && page->DataSourceManager())
                FActive = page->DataSourceManager()->ActivateDataSource(ds);
            else
                FActive = dataSet->Active();
            if (GetActive()) {
                // The open may have rebound the variable already; bind again from the open dataset.
                dataSet = ds->DataSet();
                TField *field = dataSet ? dataSet->FindField(FDataField) : nullptr;
                FFieldNo = -1;
                if (field) FFieldNo = field->Index();
            }
        } catch (const std::exception &) {
            // An open that fails leaves the variable unbound, without a message.
            FActive = false;
            FFieldNo = -1;
        }
    }
    // The base runs last because it builds the values from GetDataType, which reads the binding
    // just set through Field().
    TVrnVar::Initialize();
}

void TVrnDBVar::UpdateData()
{
    if (FUpdateMode != umNeedUpdate) return;
    TVrnData &now = CurrentValue();
    FUpdateMode = umUpdating;
    TField *field = Field();
    // No bound field, as after a close.
    if (!field) {
        // Unbound: an empty value that is not null, and no stale text.
        now.Reset();
        FDisplayText.clear();
        FDisplayPending = false;
        FUpdateMode = umNoUpdate;
        return;
    }
    // Raw value and field are kept for DisplayText, which makes the text only when asked for.
    FDisplayValue = field->Value();
    if (FDisplayField.Get() != field) FDisplayField = field;
    FDisplayPending = true;
    const bool isNull = field->IsNull();
    // A null field gives a null value, except in a TTable of type ttASCII, where the null goes on
    // to ReadField.
    if (isNull && !ReadsNullsAsValues(*field)) {
        now.Reset();
        now.SetIsNull(true);
    } else {
        now.SetIsNull(false);
        try {
            // The first lambda gives the text naming the field, dataset and variable; the second
            // does the read.
            OutOfMemoryWhile(
                [&] {
                    const TDataSet *dataSet = field->DataSet();
                    return QStringLiteral("reading the field \"%1\" of %2 for %3")
                        .arg(field->FieldName(), dataSet ? dataSet->Name() : QString(), Name());
                },
                [&] { ReadField(*field, isNull); });
        } catch (const EOutOfMemory &) {
            // The run cannot go on without memory: it ends, saying where.
            now.Reset();
            throw;
        } catch (const std::exception &) {
            // A value that cannot be read or stored reads empty, not null.
            now.Reset();
        }
    }
    FUpdateMode = umNoUpdate;
}

void TVrnDBVar::ReadField(TField &field, bool isNull)
{
    // UpdateData has already checked through CurrentValue that this exists.
    TVrnData &now = *FDataNow;
    const TFieldType type = field.DataType();
    switch (GetIxoDataType(type)) {
    case dtypeString:
        // ftFixedWideChar and ftWideMemo are read through the variant's text; the other string
        // types through AsString.
        now.SetValue(type == ftFixedWideChar || type == ftWideMemo ? field.AsVariant().toString() : field.AsString());
        break;
    case dtypeInteger:
        // All 64 bits: wide keys and amounts keep their value.
        now.SetValue(field.AsLargeInt());
        break;
    case dtypeBoolean:
        now.SetValue(field.AsBoolean());
        break;
    case dtypeFloat:
    case dtypeCurrency:
        // Reached with isNull only for an ASCII table's null, which is stored as 0.0 rather than
        // read from the field.
        now.SetAsFloat(isNull ? 0.0 : field.AsFloat());
        break;
    case dtypeDateTime:
        now.SetAsDateTime(isNull ? 0.0 : field.AsDateTime());
        break;
    case dtypeMemo:
        // The memo's text as UTF-16 with its byte-order mark, so that it
        // reads back whole whatever the system's encoding.
        now.Reset();
        now.SetAsString(field.AsString());
        break;
    case dtypeGraphic:
    case dtypeBlob: {
        now.Reset();
        // The value shares the bytes of the field's blob stream, which shares
        // those of the row: a large value is held once. A field without a
        // blob stream raises here, and the value is reset.
        now.SetAsStream(*field.DataSet()->CreateBlobStream(&field, TBlobStreamMode::bmRead));
        break;
    }
    case dtypeUnknown:
        // The kinds a variable cannot hold leave the value as it was.
        if (type == ftUnknown) now.Reset();
        break;
    }
}

// ---- TVrnExprVar ----------------------------------------------------------------------

TVrnExprVar::TVrnExprVar(TComponent *owner) : TVrnVar(owner)
{
    FId = vidExprVar;
    // Inactive in the designer, active at run time.
    FActive = !Designing();
}

void TVrnExprVar::Publish(TPublisher<TVrnExprVar> &p)
{
    // Only here is DataType published; the date-time and page variables fix it in their
    // constructors and a database variable takes it from its field.
    p.Enum("DataType", &TVrnVar::DataType, &TVrnVar::SetDataType, DataTypeNames());
    p.Prop("OnGetData", &TVrnExprVar::OnGetData);
    p.Prop("UpdateLevel", &TVrnVar::UpdateLevel, &TVrnVar::SetUpdateLevel);
}

void TVrnExprVar::UpdateData()
{
    // Checked before the mode test: a direct UpdateData call reaching this variable while its
    // OnGetData runs raises the circular-reference error.
    CheckNotUpdating();
    if (FUpdateMode != umNeedUpdate) return;
    TVrnData &now = CurrentValue();
    FUpdateMode = umUpdating;
    // Without a handler the value keeps its previous content. The handler runs while the mode is
    // umUpdating, so reads of this variable inside it skip the update and see the value just
    // reset.
    if (OnGetData) {
        now.Reset();
        OnGetData(this);
    }
    FUpdateMode = umNoUpdate;
}

// ---- TVrnDateTimeVar ------------------------------------------------------------------

TVrnDateTimeVar::TVrnDateTimeVar(TComponent *owner) : TVrnVar(owner)
{
    FId = vidDateTimeVar;
    // Fixed, so Initialize always builds date-time values.
    FDataType = dtypeDateTime;
}

void TVrnDateTimeVar::Publish(TPublisher<TVrnDateTimeVar> &p)
{
    p.Prop("UpdateLevel", &TVrnVar::UpdateLevel, &TVrnVar::SetUpdateLevel);
}

void TVrnDateTimeVar::Initialize()
{
    TVrnVar::Initialize();
    // Set on the new current value and copied by UpdateLast, so both hold the start time. In the
    // designer the base left the mode umNeedUpdate; the GetDataNow inside UpdateLast runs the base
    // UpdateData, which only clears the mode, so the time stays.
    FDataNow->SetValue(double(ixo::Now()));
    UpdateLast();
}

TVrnBand *TVrnDateTimeVar::LoadedLevelBand(TVrnPage *page) const
{
    // The level of the group page's Head band.
    return page->Head();
}

// ---- TVrnPageVar ----------------------------------------------------------------------

TVrnPageVar::TVrnPageVar(TComponent *owner) : TVrnVar(owner)
{
    FId = vidPageVar;
    FDataType = dtypeInteger;
}

void TVrnPageVar::Publish(TPublisher<TVrnPageVar> &p)
{
    p.Prop("UpdateLevel", &TVrnVar::UpdateLevel, &TVrnVar::SetUpdateLevel);
}

void TVrnPageVar::UpdateData()
{
    if (FUpdateMode != umNeedUpdate) return;
    TVrnData &now = CurrentValue();
    FUpdateMode = umUpdating;
    // Each due update adds one: after three due updates a count of n reads n + 3. The sum is
    // formed in 64 bits, so the addition itself does not overflow int32.
    now.SetValue(int64_t(now.AsInteger()) + 1);
    FUpdateMode = umNoUpdate;
}

TVrnBand *TVrnPageVar::LoadedLevelBand(TVrnPage *page) const
{
    // The level of the page header band, so the count follows the pages.
    return page->PageHead();
}

} // namespace ixo
