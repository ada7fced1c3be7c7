/*
 * Implements the dataset layer: datasets that hold their rows in FRows and move a cursor over
 * them, field definitions that make field objects at Open, and data sources that pass dataset
 * events on to their data links. Open calls InternalInitFieldDefs, InternalOpen, CreateFields and
 * BindFields in that order, then puts the cursor on the first row; Close undoes this and zeroes
 * each field's FieldNo. Cursor moves and state changes reach links only through
 * TDataSet::DataEvent, which DisableControls can hold back, and then TDataSource::DataEvent, whose
 * TellLinks walk lets links leave or join during a call. A unidirectional dataset keeps one row
 * and fetches forward through InternalFetch.
 */
#include "framework/db/DB.h"

#include "framework/db/Fields.h"
#include "framework/db/MemDataSet.h"
#include "framework/db/SqlDataSets.h"
#include "framework/messages/Application.h"
#include "framework/rtl/Lists.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"

#include <algorithm>

namespace ixo {

namespace {
// Streams and the engine find these classes by name.
void RegisterDataClasses()
{
    // The streaming code finds these classes by name, so a field class left out here cannot be
    // read from a stream.
    RegisterClasses<TDataSource, TDatabase, TQuery, TTable, TMemDataSet, TStringField, TWideStringField, TIntegerField,
                    TSmallintField, TShortintField, TByteField, TWordField, TAutoIncField, TLongWordField,
                    TLargeintField, TFloatField, TCurrencyField, TSingleField, TExtendedField, TBCDField, TFMTBCDField,
                    TBooleanField, TDateTimeField, TDateField, TTimeField, TSQLTimeStampField, TBytesField, TBlobField,
                    TMemoField, TWideMemoField, TGraphicField>();
}
} // namespace

// At static initialisation rather than as a unit: this file is linked into
// whichever binary uses datasets, which may load after the units have started.
[[maybe_unused]] const bool gDataClassesRegistered = [] {
    // An exception that escaped a static initialiser would call std::terminate before main, so a
    // registration failure is swallowed here.
    try {
        RegisterDataClasses();
    } catch (...) {
    }
    // The value only forces the lambda to run at static initialisation; nothing reads it.
    return true;
}();

// Maps the enum's ordinal straight to an index in the table, for example ftInteger (3) gives
// "Integer".
QString FieldTypeName(TFieldType type)
{
    // The order must match TFieldType exactly, because the ordinal is the index.
    static const char *const names[] = {
        "Unknown",    "String",          "Smallint",      "Integer",     "Word",         "Boolean",
        "Float",      "Currency",        "BCD",           "Date",        "Time",         "DateTime",
        "Bytes",      "VarBytes",        "AutoInc",       "Blob",        "Memo",         "Graphic",
        "FmtMemo",    "ParadoxOle",      "DBaseOle",      "TypedBinary", "Cursor",       "FixedChar",
        "WideString", "Largeint",        "ADT",           "Array",       "Reference",    "DataSet",
        "OraBlob",    "OraClob",         "Variant",       "Interface",   "IDispatch",    "Guid",
        "TimeStamp",  "FMTBcd",          "FixedWideChar", "WideMemo",    "OraTimeStamp", "OraInterval",
        "LongWord",   "Shortint",        "Byte",          "Extended",    "Connection",   "Params",
        "Stream",     "TimeStampOffset", "Object",        "Single"};
    // Stops the build when an enum member is added without a name, which would otherwise shift
    // every name after it.
    static_assert(std::size(names) == ftSingle + 1);
    // Negative values and values above ftSingle can arrive from a cast or a stream and would read
    // outside the table.
    if (type < 0 || type > ftSingle) return QStringLiteral("Unknown");
    return QString::fromLatin1(names[type]);
}

// ---- TFieldDef / TFieldDefs ----------------------------------------------------------------

TFieldDef::TFieldDef(TFieldDefs *owner, const QString &name, TFieldType type, int size, bool required, int fieldNo)
    : FOwner(owner), FName(name), FDataType(type), FSize(size), FRequired(required), FFieldNo(fieldNo)
{
}

// The class comes from FieldClassOf(FDataType), so the object's type follows the definition's
// type; the static_cast counts on every such class deriving from TField.
TField *TFieldDef::CreateField(TComponent *owner)
{
    TDataSet *ds = FOwner->DataSet();
    TObject *obj = FieldClassOf(FDataType).NewInstance(owner);
    auto *field = static_cast<TField *>(obj);
    field->SetDataType(FDataType);
    field->SetFieldName(FName);
    field->SetSize(FSize);
    // Only float fields take a precision, and only when the definition declared one (FPrecision >
    // 0).
    if (auto *f = dynamic_cast<TFloatField *>(field); f && FPrecision > 0) f->SetPrecision(FPrecision);
    // Binding to the dataset comes last, once name, type and size are set, so the dataset sees a
    // complete field.
    field->SetDataSet(ds);
    return field;
}

TFieldDef *TFieldDefs::Items(int index) const
{
    // A bad index raises EListError rather than EDatabaseError, matching the list classes.
    if (index < 0 || index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FItems[size_t(index)].get();
}

TFieldDef *TFieldDefs::Add(const QString &name, TFieldType type, int size, bool required)
{
    // FieldNo is 1-based: the first definition gets 1 because Count() is still 0 when it is made.
    FItems.push_back(std::make_unique<TFieldDef>(this, name, type, size, required, Count() + 1));
    FUpdated = true;
    return FItems.back().get();
}

// A linear, case-insensitive search; when two names differ only in case, the first one wins.
int TFieldDefs::IndexOf(const QString &name) const
{
    for (int i = 0; i < Count(); ++i)
        if (SameText(FItems[size_t(i)]->Name(), name)) return i;
    return -1;
}

TFieldDef *TFieldDefs::Find(const QString &name) const
{
    int i = IndexOf(name);
    // DatabaseError never returns, so the index below is never -1.
    if (i < 0) FDataSet->DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return FItems[size_t(i)].get();
}

void TFieldDefs::Update()
{
    // An open dataset keeps the definitions its rows were read with; rereading them could make
    // FieldNo point at the wrong columns.
    if (FDataSet->Active()) return;
    FDataSet->InternalInitFieldDefs();
    FUpdated = true;
}

// ---- TDataSet ---------------------------------------------------------------------------

TDataSet::TDataSet(TComponent *owner) : TComponent(owner), FFieldDefs(std::make_unique<TFieldDefs>(this)) {}

// The cleanup order is close first, then detach data sources, then free fields, so links still
// find a live dataset while they hear of the close.
TDataSet::~TDataSet()
{
    // Links must hear of the close while this object is still a dataset.
    try {
        // SetState comes before InternalClose so links go inactive before the rows disappear.
        if (Active()) {
            SetState(dsInactive);
            InternalClose();
            DestroyDefaultFields();
        }
    } catch (...) {
    }
    // This walks a copy, because SetDataSet(nullptr) removes each source from FDataSources.
    for (TDataSource *ds : std::vector<TDataSource *>(FDataSources))
        ds->SetDataSet(nullptr);
    // The loop ends only because unbinding or freeing each field takes it out of FFields.
    while (!FFields.empty()) {
        TField *f = FFields.back();
        f->SetDataSet(nullptr);
        f->Free();
    }
}

void TDataSet::DatabaseError(const QString &message) const
{
    // Without a name the message is raised bare; otherwise it is prefixed "Name: ".
    if (Name().isEmpty()) throw EDatabaseError(message);
    throw EDatabaseError(Name() + QStringLiteral(": ") + message);
}

void TDataSet::CheckActive() const
{
    if (!Active()) DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::CheckInactive() const
{
    if (Active()) DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
}

void TDataSet::Publish(TPublisher<TDataSet> &p)
{
    // Active is published so a stored form can open the dataset; while the form loads, SetActive
    // only records the value.
    p.Prop("Active", &TDataSet::Active, &TDataSet::SetActive).Default(false);
    p.Prop("BeforeOpen", &TDataSet::BeforeOpen);
    p.Prop("AfterOpen", &TDataSet::AfterOpen);
    p.Prop("BeforeClose", &TDataSet::BeforeClose);
    p.Prop("AfterClose", &TDataSet::AfterClose);
    p.Prop("BeforeScroll", &TDataSet::BeforeScroll);
    p.Prop("AfterScroll", &TDataSet::AfterScroll);
}

void TDataSet::Loaded()
{
    TComponent::Loaded();
    // FStreamedActive is set only by SetActive during csLoading; it is cleared before Open so a
    // failing Open is not retried.
    if (!FStreamedActive) return;
    FStreamedActive = false;
    try {
        Open();
    } catch (const Exception &) {
        // In the designer a dataset that cannot open stays closed; at run time the form fails to load.
        if (!Designing()) throw;
        // In the designer the error is reported and the form keeps loading with the dataset
        // closed.
        Application->HandleException(this);
    }
}

void TDataSet::SetActive(bool value)
{
    // While streaming, the other components may not be read yet, so opening waits until Loaded.
    if (HasState(csLoading)) {
        FStreamedActive = value;
        return;
    }
    if (value)
        Open();
    else
        Close();
}

void TDataSet::Open()
{
    // Opening twice is a no-op, and BeforeOpen does not fire again.
    if (Active()) return;
    if (BeforeOpen) BeforeOpen(this);
    // dsOpening counts as Active(), so calls made during the open see an open dataset without
    // links being told.
    FState = dsOpening;
    try {
        // This empties rows left from an earlier run before InternalOpen fills them again.
        FRows.clear();
        InternalInitFieldDefs();
        FFieldDefs->SetUpdated(true);
        InternalOpen();
        CreateFields();
        BindFields();
    } catch (...) {
        // Failure puts the dataset back exactly as closed: default fields freed, persistent fields
        // unbound, and the source released, with any error from the release dropped in favour of
        // the first one.
        FState = dsInactive;
        DestroyDefaultFields();
        for (TField *f : FFields)
            f->FFieldNo = 0;
        try {
            InternalClose();
        } catch (...) {
        }
        throw;
    }
    // StartRows runs before the state change so links already see the cursor on the first row when
    // they hear of it.
    StartRows();
    // FState is reset to dsInactive so SetState sees a real change to dsBrowse and sends
    // deUpdateState; coming from dsOpening it would also fire, but this keeps the transition the
    // same as for any other open.
    FState = dsInactive;
    SetState(dsBrowse);
    if (AfterOpen) AfterOpen(this);
}

void TDataSet::SetUniDirectional(bool value)
{
    // Setting the same value is allowed even while open; only a real change requires the dataset
    // to be closed.
    if (value == FUniDirectional) return;
    CheckInactive();
    FUniDirectional = value;
}

// These defaults describe a source with no rows, for datasets that are never unidirectional.
bool TDataSet::InternalFetch(TRecordValues &)
{
    return false;
}

void TDataSet::InternalRewind() {}

int TDataSet::InternalRecordCount()
{
    return 0;
}

void TDataSet::Requery()
{
    // A closed dataset is left closed; Requery never opens it.
    if (!Active()) return;
    try {
        // The definitions and fields are kept, and only the rows are read again.
        FRows.clear();
        InternalOpen();
    } catch (...) {
        // Half-read rows must not pass for the new ones.
        Close();
        throw;
    }
    StartRows();
    // The event goes out after the cursor is reset, so links read the first new row.
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::StartRows()
{
    // The stamp changes even when the row count is the same, so a reader can tell a new run from
    // an unmoved cursor.
    FCurrent = 0;
    FBof = true;
    FEof = FRows.empty();
    // Resetting the count to -1 makes RecordCount ask the source again once for this run.
    FSourceCount = -1;
    FAtSourceStart = true;
    ++FCursorStamp;
}

int TDataSet::RecordCount() const
{
    if (!Active()) return 0;
    if (!FUniDirectional) return int(FRows.size());
    // Counting runs the source: once per opening, whoever asks.
    if (FSourceCount < 0) FSourceCount = const_cast<TDataSet *>(this)->InternalRecordCount();
    return FSourceCount;
}

void TDataSet::CheckBidirectional(const char *what) const
{
    if (FUniDirectional)
        DatabaseError(QStringLiteral("Cannot %1 on a unidirectional dataset").arg(QLatin1String(what)));
}

// The source is rewound and only its first row is kept; the fetched row is moved into FRows only
// when there is one, so an empty source leaves FRows empty.
void TDataSet::FetchFirst()
{
    FRows.clear();
    InternalRewind();
    TRecordValues row;
    if (InternalFetch(row)) FRows.push_back(std::move(row));
    // FAtSourceStart marks that nothing was fetched since the rewind, so a First directly after
    // this does not run the source again.
    FAtSourceStart = true;
}

void TDataSet::Close()
{
    if (!Active()) return;
    // BeforeClose fires only when the dataset was open, because of the early return above.
    if (BeforeClose) BeforeClose(this);
    // Links go inactive before InternalClose empties the rows.
    SetState(dsInactive);
    InternalClose();
    DestroyDefaultFields();
    // FieldNo 0 marks a persistent field as unbound; GetFieldValue then answers null for it.
    for (TField *f : FFields)
        f->FFieldNo = 0;
    FCurrent = 0;
    FBof = FEof = true;
    // Closing changes the stamp, so a saved stamp never matches the next opening.
    ++FCursorStamp;
    if (AfterClose) AfterClose(this);
}

void TDataSet::SetState(TDataSetState value)
{
    // Setting the same state sends no deUpdateState, so links are not told twice.
    if (FState == value) return;
    FState = value;
    DataEvent(TDataEvent::deUpdateState);
}

void TDataSet::CreateFields()
{
    // Persistent fields (made from definitions while closed) stand for the
    // whole record, as in the framework; without any, one field per column.
    if (!FFields.empty()) return;
    for (int i = 0; i < FFieldDefs->Count(); ++i) {
        TField *f = FFieldDefs->Items(i)->CreateField(this);
        // Default fields are listed so that Close and a failed Open free them; persistent fields
        // are never freed here.
        FDefaultFields.push_back(f);
    }
}

// Each field gets FieldNo = its definition's index + 1, e.g. a field named like the third
// definition reads column 2 of each row; a field with no definition makes Open fail.
void TDataSet::BindFields()
{
    for (TField *f : FFields) {
        int i = FFieldDefs->IndexOf(f->FieldName());
        if (i < 0) DatabaseError(QStringLiteral("Field '%1' not found").arg(f->FieldName()));
        f->FFieldNo = i + 1;
    }
}

// The list is swapped out first, because SetDataSet(nullptr) and Free call back into RemoveField
// while the loop runs.
void TDataSet::DestroyDefaultFields()
{
    std::vector<TField *> fields;
    fields.swap(FDefaultFields);
    for (TField *f : fields) {
        f->SetDataSet(nullptr);
        f->Free();
    }
}

void TDataSet::AddField(TField *field)
{
    // A field is added only once, however often it is bound.
    if (std::find(FFields.begin(), FFields.end(), field) == FFields.end()) FFields.push_back(field);
}

void TDataSet::RemoveField(TField *field)
{
    FFields.erase(std::remove(FFields.begin(), FFields.end(), field), FFields.end());
    FDefaultFields.erase(std::remove(FDefaultFields.begin(), FDefaultFields.end(), field), FDefaultFields.end());
}

TField *TDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FFields[size_t(index)];
}

// Searches the field objects, not the definitions; a closed dataset with no persistent fields
// finds nothing.
TField *TDataSet::FindField(const QString &name) const
{
    for (TField *f : FFields)
        if (SameText(f->FieldName(), name)) return f;
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &name) const
{
    TField *f = FindField(name);
    if (!f) DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return f;
}

TFieldDefs &TDataSet::FieldDefs()
{
    // Refreshes only while closed, and only when never filled or when the subclass reports its
    // source changed.
    if (!Active() && (!FFieldDefs->Updated() || FieldDefsStale())) FFieldDefs->Update();
    return *FFieldDefs;
}

void TDataSet::GetFieldNames(TStringList &list)
{
    list.Clear();
    if (!FFields.empty()) {
        for (TField *f : FFields)
            list.Add(f->FieldName());
        return;
    }
    // Without field objects, the names come from definitions refreshed first when closed; an open
    // dataset keeps its own.
    if (!Active()) FFieldDefs->Update();
    for (int i = 0; i < FFieldDefs->Count(); ++i)
        list.Add(FFieldDefs->Items(i)->Name());
}

QVariant TDataSet::GetFieldValue(const TField *field) const
{
    // FieldNo is 1-based, so 0 means unbound; a row shorter than the definitions gives null for
    // the missing columns.
    if (!Active() || FRows.empty() || field->FieldNo() <= 0) return {};
    const TRecordValues &row = FRows[size_t(FCurrent)];
    size_t col = size_t(field->FieldNo() - 1);
    return col < row.size() ? row[col] : QVariant();
}

// ---- navigation ----

void TDataSet::AfterMove(bool moved, int distance)
{
    // AfterScroll fires even when nothing moved, but the stamp and the scroll event change only on
    // a real move.
    if (moved) ++FCursorStamp;
    if (moved) DataEvent(TDataEvent::deDataSetScroll, distance);
    if (AfterScroll) AfterScroll(this);
}

void TDataSet::First()
{
    CheckActive();
    if (BeforeScroll) BeforeScroll(this);
    // A source whose run has only given its first row is not run again
    // for it: with a costly statement that would double the walk.
    if (FUniDirectional && !FAtSourceStart) {
        try {
            FetchFirst();
        } catch (...) {
            // No row is current any more: the dataset shows the end of its data.
            FRows.clear();
            // After a failed rewind the state matches an empty dataset (Bof and Eof both set), so
            // a loop waiting for Eof stops.
            FCurrent = 0;
            FBof = FEof = true;
            ++FCursorStamp;
            throw;
        }
    }
    // The stamp changes even when the cursor was already on the first record, since First always
    // counts as arriving at a record.
    ++FCursorStamp;
    FCurrent = 0;
    FBof = true;
    FEof = FRows.empty();
    DataEvent(TDataEvent::deDataSetChange);
    if (AfterScroll) AfterScroll(this);
}

void TDataSet::Last()
{
    CheckActive();
    CheckBidirectional("move to the last record");
    if (BeforeScroll) BeforeScroll(this);
    // On 4 rows this puts the cursor at index 3; Bof stays set only for an empty dataset.
    FCurrent = FRows.empty() ? 0 : int64_t(FRows.size()) - 1;
    FEof = true;
    FBof = FRows.empty();
    DataEvent(TDataEvent::deDataSetChange);
    if (AfterScroll) AfterScroll(this);
}

int TDataSet::MoveBy(int distance)
{
    CheckActive();
    // The unidirectional check comes before the zero test, so MoveBy(0) is always allowed.
    if (distance < 0) CheckBidirectional("move backwards");
    if (distance == 0) return 0;
    if (BeforeScroll) BeforeScroll(this);
    // Past the end nothing moves and nothing changes (an empty dataset stays at Bof and Eof).
    if ((distance > 0 && FEof) || (distance < 0 && FBof)) {
        AfterMove(false, 0);
        return 0;
    }
    if (FUniDirectional) {
        // The row after the last stays current, as in a buffered dataset.
        int moved = 0;
        TRecordValues row;
        // From here on, First has to rewind the source.
        FAtSourceStart = false;
        try {
            while (moved < distance && InternalFetch(row)) {
                // Only the newest row is kept, and a failed fetch leaves the previous row current;
                // MoveBy(3) over two remaining rows returns 2 and sets Eof.
                FRows.assign(1, std::move(row));
                row = TRecordValues();
                ++moved;
            }
        } catch (...) {
            // When rows were already fetched before the error, the cursor did move, so Bof and the
            // stamp follow that move before the error is rethrown.
            if (moved > 0) {
                FBof = false;
                ++FCursorStamp;
            }
            throw;
        }
        FBof = false;
        FEof = moved < distance;
        AfterMove(moved != 0, moved);
        return moved;
    }
    int64_t count = int64_t(FRows.size());
    int64_t target = FCurrent + distance;
    int moved;
    if (distance > 0) {
        FBof = false;
        // This clamps to the last row: with 5 rows, FCurrent 3 and distance 4, the target 7
        // becomes 4, Eof is set and 1 is returned.
        if (target >= count) {
            target = count > 0 ? count - 1 : 0;
            FEof = true;
        } else {
            FEof = false;
        }
    } else {
        // Moving back clears Eof unless there are no rows at all.
        FEof = count == 0;
        if (target < 0) {
            target = 0;
            FBof = true;
        } else {
            FBof = false;
        }
    }
    moved = int(target - FCurrent);
    FCurrent = target;
    AfterMove(moved != 0, moved);
    return moved;
}

void TDataSet::Next()
{
    MoveBy(1);
}

void TDataSet::Prior()
{
    // The check is here as well as in MoveBy, so the error names this operation.
    CheckBidirectional("move to the prior record");
    MoveBy(-1);
}

int TDataSet::RecNo() const
{
    CheckBidirectional("use RecNo");
    if (!Active() || FRows.empty()) return 0;
    return int(FCurrent + 1);
}

void TDataSet::SetRecNo(int value)
{
    CheckActive();
    CheckBidirectional("use RecNo");
    // RecordCount bounds the value, so on 10 rows only 1..10 pass; BeforeScroll fires only after
    // the check.
    if (value < 1 || value > RecordCount()) DatabaseError(QStringLiteral("Record %1 out of range").arg(value));
    if (BeforeScroll) BeforeScroll(this);
    int distance = int(value - 1 - FCurrent);
    FCurrent = value - 1;
    // Both flags are cleared even for record 1 or the last record, unlike MoveBy.
    FBof = FEof = false;
    AfterMove(distance != 0, distance);
}

TBookmark TDataSet::GetBookmark() const
{
    CheckBidirectional("use bookmarks");
    // -1 marks "no record"; BookmarkValid rejects it.
    return Active() && !FRows.empty() ? TBookmark(FCurrent) : TBookmark(-1);
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const
{
    CheckBidirectional("use bookmarks");
    // A bookmark is just a row index, so it stays valid only while the rows are unchanged.
    return Active() && bookmark >= 0 && bookmark < TBookmark(FRows.size());
}

void TDataSet::GotoBookmark(TBookmark bookmark)
{
    CheckActive();
    CheckBidirectional("use bookmarks");
    if (!BookmarkValid(bookmark)) DatabaseError(QStringLiteral("Record not found"));
    // Goes through SetRecNo, so the scroll events are the same as for a move by record number.
    SetRecNo(int(bookmark + 1));
}

// ---- data links ----

void TDataSet::DisableControls()
{
    // Calls nest; each must be matched by an EnableControls.
    ++FDisableCount;
}

void TDataSet::EnableControls()
{
    // An unmatched EnableControls is ignored, so the counter never goes below zero.
    if (FDisableCount == 0) return;
    if (--FDisableCount > 0) return;
    bool pending = FPendingChange;
    bool layout = FPendingLayout;
    FPendingChange = FPendingLayout = false;
    // Every source recomputes its links' Active, whether or not an event was held back, so links
    // catch up with opens and closes they missed.
    for (TDataSource *ds : GuardedSources())
        if (ds) ds->UpdateLinks();
    // Closed and opened again: the links still active hold fields that are gone.
    if (layout && Active())
        DataEvent(TDataEvent::deLayoutChange);
    else if (pending && Active())
        DataEvent(TDataEvent::deDataSetChange);
}

// While disabled, events are reduced to two flags: a state change becomes a pending layout change,
// and any other event a pending whole-dataset change.
void TDataSet::DataEvent(TDataEvent event, intptr_t info)
{
    if (FDisableCount > 0) {
        if (event == TDataEvent::deUpdateState)
            FPendingLayout = true;
        else
            FPendingChange = true;
        return;
    }
    for (TDataSource *ds : GuardedSources())
        if (ds) ds->DataEvent(event, info);
}

// TComponentRef entries become null when their source is freed, which is why callers skip nulls.
std::vector<TComponentRef<TDataSource>> TDataSet::GuardedSources() const
{
    // A handler may free a data source while the others are still to hear of the event.
    return {FDataSources.begin(), FDataSources.end()};
}

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField *field, TBlobStreamMode mode)
{
    auto *blob = dynamic_cast<TBlobField *>(field);
    if (!blob)
        DatabaseError(QStringLiteral("Field '%1' is not a blob field").arg(field ? field->FieldName() : QString()));
    // Only reading is supported, so any write mode raises an error.
    if (mode != TBlobStreamMode::bmRead) DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    // A memo's text is returned as UTF-8 bytes; other blob fields return their raw bytes.
    QByteArray bytes = blob->Is<TMemoField>() ? blob->AsString().toUtf8() : blob->AsBytes();
    return std::make_unique<TMemoryStream>(std::move(bytes));
}

// ---- TDataSource ---------------------------------------------------------------------------

TDataSource::TDataSource(TComponent *owner) : TComponent(owner) {}

TDataSource::~TDataSource()
{
    try {
        // Leaves the dataset's list first, so the dataset no longer sends events here while links
        // are detached.
        SetDataSet(nullptr);
        // From the end, so that each link leaves in one step; a link that
        // another's handler frees meanwhile has left the list already.
        while (!FDataLinks.empty()) {
            TDataLink *link = FDataLinks.back();
            FDataLinks.pop_back();
            if (!link) continue;
            // FDataSource is cleared before UpdateState, so the link computes Active as false and
            // hears ActiveChanged; it also stops RemoveLink from being called on this source
            // later.
            link->FDataSource = nullptr;
            link->UpdateState();
        }
    } catch (...) {
    }
}

void TDataSource::Publish(TPublisher<TDataSource> &p)
{
    p.Prop("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet);
    p.Prop("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled).Default(true);
    p.Prop("OnStateChange", &TDataSource::OnStateChange);
    p.Prop("OnDataChange", &TDataSource::OnDataChange);
}

void TDataSource::SetDataSet(TDataSet *value)
{
    TDataSet *old = FDataSet.Get();
    if (old == value) return;
    if (old) {
        // Only this source's entry is removed; FreeNotification is dropped so the old dataset's
        // destruction no longer reaches Notification.
        old->FDataSources.erase(std::remove(old->FDataSources.begin(), old->FDataSources.end(), this),
                                old->FDataSources.end());
        old->RemoveFreeNotification(this);
    }
    FDataSet = value;
    if (value) {
        value->FDataSources.push_back(this);
        // FreeNotification makes Notification clear FDataSet when the dataset is freed.
        value->FreeNotification(this);
    }
    UpdateLinks();
}

void TDataSource::SetEnabled(bool value)
{
    if (FEnabled == value) return;
    FEnabled = value;
    UpdateLinks();
}

TDataSetState TDataSource::State() const
{
    TDataSet *ds = FDataSet.Get();
    // A disabled source reports dsInactive even over an open dataset; that is also what makes its
    // links inactive.
    return FEnabled && ds ? ds->State() : dsInactive;
}

template <class F> void TDataSource::TellLinks(F tell)
{
    // The size is taken once, so links added during the walk are not told this time.
    const size_t count = FDataLinks.size();
    ++FTelling;
    const auto done = [this] {
        // Only the outermost walk compacts the list; an inner walk leaving early would shift
        // positions an outer loop still uses.
        if (--FTelling > 0 || FLinksGone == 0) return;
        FDataLinks.erase(std::remove(FDataLinks.begin(), FDataLinks.end(), nullptr), FDataLinks.end());
        FLinksGone = 0;
    };
    try {
        // The list only grows while it is walked: leaving links are nulled.
        for (size_t i = 0; i < count; ++i)
            if (TDataLink *link = FDataLinks[i]) tell(link);
    } catch (...) {
        done();
        throw;
    }
    done();
}

void TDataSource::AddLink(TDataLink *link)
{
    // A link can be added while a walk is in progress; it is appended after the captured count, so
    // the walk does not reach it.
    FDataLinks.push_back(link);
}

void TDataSource::RemoveLink(TDataLink *link)
{
    const auto found = std::find(FDataLinks.begin(), FDataLinks.end(), link);
    if (found == FDataLinks.end()) return;
    // During a walk the entry is nulled instead of erased, so the positions the walk still uses
    // keep pointing at the right links; FLinksGone keeps DataLinkCount exact.
    if (FTelling > 0) {
        *found = nullptr;
        ++FLinksGone;
    } else {
        FDataLinks.erase(found);
    }
}

void TDataSource::UpdateLinks()
{
    // UpdateState calls ActiveChanged only on a real change, so this is cheap for links that did
    // not change.
    TellLinks([](TDataLink *link) { link->UpdateState(); });
    if (OnStateChange) OnStateChange(this);
}

void TDataSource::DataEvent(TDataEvent event, intptr_t info)
{
    // State changes pass even while disabled, so links turn inactive when the source is disabled.
    if (event == TDataEvent::deUpdateState) {
        UpdateLinks();
        return;
    }
    if (!FEnabled) return;
    TellLinks([event, info](TDataLink *link) {
        // Inactive links are skipped, so a link never reads fields of a closed dataset.
        if (!link->Active()) return;
        switch (event) {
        case TDataEvent::deDataSetScroll:
            link->DataSetScrolled(int(info));
            break;
        case TDataEvent::deLayoutChange:
            link->LayoutChanged();
            break;
        case TDataEvent::deRecordChange:
        case TDataEvent::deFieldChange:
            // For these events info carries the field pointer; null means the whole record.
            link->RecordChanged(reinterpret_cast<TField *>(info));
            break;
        default:
            link->DataSetChanged();
            break;
        }
    });
    // OnDataChange gets a field only for deFieldChange; a layout change does not fire it.
    if (OnDataChange && event != TDataEvent::deLayoutChange)
        OnDataChange(this, event == TDataEvent::deFieldChange ? reinterpret_cast<TField *>(info) : nullptr);
}

void TDataSource::Notification(TComponent *component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // The comparison goes through TComponent so that a notification for any other component leaves
    // FDataSet alone.
    if (operation == opRemove && component && component == static_cast<TComponent *>(FDataSet.Get()))
        SetDataSet(nullptr);
}

// ---- TDataLink / TFieldDataLink -----------------------------------------------------------

TDataLink::~TDataLink()
{
    // Leaving during a walk leaves a null behind instead of erasing, so the source's walk stays
    // valid.
    if (FDataSource) FDataSource->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource *value)
{
    if (FDataSource == value) return;
    if (FDataSource) FDataSource->RemoveLink(this);
    FDataSource = value;
    if (value) value->AddLink(this);
    // Recomputes Active against the new source, which may fire ActiveChanged.
    UpdateState();
}

TDataSet *TDataLink::DataSet() const
{
    return FDataSource ? FDataSource->DataSet() : nullptr;
}

void TDataLink::DataSetScrolled(int distance)
{
    (void)distance;
    DataSetChanged();
}

void TDataLink::UpdateState()
{
    TDataSet *ds = DataSet();
    // Active requires a link to a source that is enabled and has an open dataset.
    bool active = FDataSource && FDataSource->Enabled() && ds && ds->Active();
    if (active == FActive) return;
    FActive = active;
    ActiveChanged();
}

void TFieldDataLink::SetFieldName(const QString &value)
{
    // Names compare case-sensitively here, so a change of case alone still looks the field up
    // again.
    if (FFieldName == value) return;
    FFieldName = value;
    UpdateField();
}

TField *TFieldDataLink::Field() const
{
    return static_cast<TField *>(FField.Get());
}

void TFieldDataLink::UpdateField()
{
    TDataSet *ds = DataSet();
    // The field is looked up only while active; a missing name or field leaves it null.
    FField = Active() && ds && !FFieldName.isEmpty() ? ds->FindField(FFieldName) : nullptr;
}

void TFieldDataLink::ActiveChanged()
{
    // The field is refreshed before OnActiveChange, so the handler sees the field for the new
    // state.
    UpdateField();
    if (OnActiveChange) OnActiveChange(this);
}

void TFieldDataLink::LayoutChanged()
{
    UpdateField();
    // The field is looked up again before the base class passes the change on as a whole-dataset
    // change.
    TDataLink::LayoutChanged();
}

void TFieldDataLink::RecordChanged(TField *field)
{
    // Fires for whole-record changes and for changes of this link's own field only.
    if ((!field || field == Field()) && OnDataChange) OnDataChange(this);
}

} // namespace ixo
