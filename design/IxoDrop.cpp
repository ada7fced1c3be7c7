/*
 * Runs the fast label utility window. It lists the page's report variables by source. When
 * variables are dropped on a band, it creates a value label for each, plus an optional caption
 * label on a chosen band. It then lays them out in a row or a column, lets the user settle a row
 * wider than the page, grows the bands and selects the new labels in the page designer. TMyField
 * finds or makes a dataset field for a database variable and formats labels from it. The last
 * drop's components are kept in reference lists so that one undo can remove them, and the window
 * clears and hides itself when its page is freed.
 */
#include "design/IxoDrop.h"

#include "design/IxoFAsk.h"
#include "design/PageMan.h"
#include "framework/db/Fields.h"
#include "framework/designer/Registration.h"
#include "framework/forms/Buttons.h"
#include "framework/forms/ExtCtrls.h"
#include "framework/forms/StdCtrls.h"
#include "framework/gdi/DeviceContext.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Screen.h"
#include "framework/graphics/pictures/Bitmap.h"
#include "framework/messages/Application.h"
#include "framework/rtl/Streams.h"
#include "output/IxoDest.h"
#include "report/IxoPage.h"
#include "report/VrnBand.h"
#include "report/VrnCtrl.h"
#include "report/VrnFormat.h"
#include "report/VrnPage.h"
#include "report/VrnUtil.h"
#include "report/VrnVar.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace ixo {

namespace {

// These are the fixed entries of the source combo, at the indices of the enum below; data source
// names are appended from srcFirstDataSource on.
const char *const kSources[] = {"All", "Expression", "Total", "System", "Manual DB"};
enum { srcAll, srcExpression, srcTotal, srcSystem, srcManualDB, srcFirstDataSource };

// Resource names of the eight button glyphs, indexed by the glyph number each button is made with.
const char *const kGlyphNames[] = {"IXOFASTHORIZ", "IXOFASTHORIZDIV", "IXOFASTVERT", "IXOFASTTOP",
                                   "IXOFASTLEFT",  "IXOFASTUNDO",     "IXOFASTMORE", "IXOFASTLESS"};

// Rows and captions keep these gaps.
constexpr int32_t kColumnGap = 10;
// kLineGap is the vertical gap between lines of a row or entries of a column; kCaptionGap
// separates a caption from its value label.
constexpr int32_t kLineGap = 5;
constexpr int32_t kCaptionGap = 2;

std::shared_ptr<TGraphic> LoadGlyph(const char *name)
{
    auto bitmap = std::make_shared<TBitmap>();
    TMemoryStream bytes(FindImageResource(QString::fromLatin1(name)));
    // An image that is not found leaves an empty bitmap, so the button still gets a glyph object.
    if (bytes.Size() > 0) bitmap->LoadFromStream(bytes);
    return bitmap;
}

// The width of the text in the font, measured as the screen would.
int32_t TextWidthIn(const TFont &font, const QString &text)
{
    TNullDC dc;
    TCanvas canvas(&dc);
    canvas.SetFont(font);
    return canvas.TextWidth(text);
}

TDataSet *DataSetOf(const TVrnDBVar *var)
{
    // A variable without a data source yields no dataset, and TMyField then finds and makes no
    // field.
    TDataSource *source = var->DataSource();
    return source ? source->DataSet() : nullptr;
}

bool Contains(const TVrnList<TVrnLabel> &list, const TVrnLabel *label)
{
    // A null list holds nothing.
    return list && std::find(list->begin(), list->end(), label) != list->end();
}

// Takes the component off its parent and frees it.
void Discard(TVrnLabel *label)
{
    if (!label) return;
    label->SetParent(nullptr);
    label->Free();
}

int32_t Right(const TVrnLabel *l)
{
    return l->Left() + l->Width();
}

int32_t Bottom(const TVrnLabel *l)
{
    return l->Top() + l->Height();
}

void MoveTo(TVrnLabel *l, int32_t x, int32_t y)
{
    l->SetBounds(x, y, l->Width(), l->Height());
}

// Names a new component of the drop after its class and parents it; a
// failure frees it again and passes on.
template <class L> L *Place(std::unique_ptr<L> label, TVrnBand *band)
{
    VrnAutoSetComponentName(label.get(), label->ClassName(), true);
    label->SetParent(band);
    return label.release();
}

} // namespace

// ---- TMyField ------------------------------------------------------------------------------

TMyField::TMyField(const QString &MyFieldName, TDataSet *MyDataSet) : FieldName(MyFieldName), DataSet(MyDataSet)
{
    // Building the field at construction means Field, FieldDef and the data type are ready as soon
    // as the object exists.
    MakeField();
}

TMyField::~TMyField()
{
    // Only a field this object created is deleted; a field found among the dataset's fields is
    // left alone.
    if (DeleteField) delete FMadeField.Get();
}

void TMyField::MakeField()
{
    if (!DataSet) return;
    try {
        // Definitions are refreshed before the lookup; a failure in either step leaves FieldDef
        // null and no field at all.
        DataSet->FieldDefs().Update();
        FieldDef = DataSet->FieldDefs().Find(FieldName);
    } catch (const Exception &) {
        FieldDef = nullptr;
    }
    if (!FieldDef) return;
    // A field object of the same name that already exists is used as it stands and is never owned
    // here.
    Field = GetField();
    if (Field) return;
    try {
        Field = FieldDef->CreateField(DataSet);
    } catch (const Exception &) {
        // Without a field object the definition alone formats the label.
        Field = nullptr;
        return;
    }
    // Only a field created here is recorded and marked for deletion with this object.
    FMadeField = Field;
    DeleteField = true;
}

TField *TMyField::GetField() const
{
    if (FieldName.isEmpty() || !DataSet) return nullptr;
    // Names are matched exactly and case-sensitively; an empty name or no dataset gives no field.
    for (int i = 0; i < DataSet->FieldCount(); ++i)
        if (TField *field = DataSet->Fields(i); field->FieldName() == FieldName) return field;
    return nullptr;
}

TVrnDataTypes TMyField::GetDataType() const
{
    // Without a definition the type is dtypeUnknown, and CreateVarLabel then makes a plain value
    // label.
    return FieldDef ? GetIxoDataType(FieldDef->DataType()) : dtypeUnknown;
}

void TMyField::FormatFieldLabel(TVrnLabel *l) const
{
    // Labels that are not TVrnvarlabel are left unformatted.
    auto *label = dynamic_cast<TVrnvarlabel *>(l);
    if (!label) return;
    TVrnFormat &format = *label->DataFormat();
    // number picks the currency style with the currency's decimals, or a plain number with two
    // digits.
    auto number = [&format](bool currency) {
        if (currency) {
            format.SetFloatFormat(ffCurrency);
            format.SetUseCurrencyDecimals(true);
        } else {
            format.SetFloatFormat(ffNumber);
            format.SetDigits(2);
        }
    };
    auto memo = [label] {
        label->SetWrapText(true);
        label->SetStretch(true);
    };
    // A field object takes precedence over the definition: its display format (or edit mask) and
    // alignment are copied, and the definition-based defaults below are skipped.
    if (Field) {
        if (auto *text = dynamic_cast<TStringField *>(Field)) {
            format.SetDisplayFormat(text->EditMask());
        } else if (auto *integer = dynamic_cast<TIntegerField *>(Field)) {
            format.SetDisplayFormat(integer->DisplayFormat());
        } else if (auto *real = dynamic_cast<TFloatField *>(Field)) {
            format.SetDisplayFormat(real->DisplayFormat());
            // The field's precision becomes the format width before the float style is chosen.
            format.SetWidth(real->Precision());
            number(real->Currency());
        } else if (auto *date = dynamic_cast<TDateTimeField *>(Field)) {
            format.SetDisplayFormat(date->DisplayFormat());
        } else if (dynamic_cast<TMemoField *>(Field)) {
            memo();
        }
        // Alignment is copied for every field class, memo included; alignments other than these
        // three change nothing.
        switch (Field->Alignment()) {
        case taLeftJustify:
            label->SetAlignHorizontal(laLeft);
            break;
        case taRightJustify:
            label->SetAlignHorizontal(laRight);
            break;
        case taCenter:
            label->SetAlignHorizontal(laCenter);
            break;
        }
        return;
    }
    // With no field object, the definition's type alone chooses alignment and format; other types
    // keep the label's defaults.
    if (!FieldDef) return;
    switch (FieldDef->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
        label->SetAlignHorizontal(laRight);
        break;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftSingle:
        label->SetAlignHorizontal(laRight);
        // Only ftCurrency gets the currency style; the other real types show two decimals.
        number(FieldDef->DataType() == ftCurrency);
        break;
    case ftDate:
        format.SetDisplayFormat(QStringLiteral("dddd"));
        break;
    case ftTime:
        format.SetDisplayFormat(QStringLiteral("tttt"));
        break;
    case ftDateTime:
        format.SetDisplayFormat(QStringLiteral("ddddtttt"));
        break;
    case ftMemo:
        memo();
        break;
    default:
        break;
    }
}

// ---- the window ----------------------------------------------------------------------------

TIxoDropLabels::TIxoDropLabels(TComponent *owner) : TForm(owner)
{
    SetCaption(QStringLiteral("FAST Label Utility"));
    // Only the size is set here; FormCreate later narrows the client width to the tool panels and
    // places the window at the top, centred.
    SetBounds(Left(), Top(), 465, 250);
    SetBorderIcons(BorderIcon(biSystemMenu));
    Font().SetName(QStringLiteral("MS Sans Serif"));
    Font().SetHeight(-11);
    SetShowHint(true);
    CreateControls();
    // FormCreate reads UndoPanel and IxoVariableList, so the controls are made before its handler
    // is set and construction is finished.
    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnDestroy = [this](TObject *s) { FormDestroy(s); };
    AfterConstruction();
}

TIxoDropLabels::~TIxoDropLabels()
{
    // A plain delete reaches the form's OnDestroy only after this class's
    // members are gone.
    OnDestroy = nullptr;
    // FormDestroy only empties lists; it frees no labels, so dropped labels stay on the page.
    FormDestroy(this);
}

void TIxoDropLabels::CreateControls()
{
    // The tool panel is a fixed 35 pixels high across the top, and the variable list fills the
    // rest of the window.
    ToolPanel = IxoPlaceControl<TPanel>(this, this, "ToolPanel", 0, 0, 465, 35);
    ToolPanel->SetAlign(alTop);
    ToolPanel->SetBorderStyle(bsSingle);
    ToolPanel->SetCaption(QString());
    auto panel = [this](const char *name, int32_t left, int32_t width) {
        auto *p = IxoPlaceControl<TPanel>(this, ToolPanel, name, left, 1, width, 29);
        p->SetCaption(QString());
        return p;
    };
    auto button = [this](TPanel *parent, const char *name, int32_t left, int32_t top, int32_t width, int32_t height,
                         const char *hint, int glyph) {
        auto *b = IxoPlaceControl<TSpeedButton>(this, parent, name, left, top, width, height);
        b->SetHint(QString::fromLatin1(hint));
        // Each glyph is kept in FGlyphs so the shared image stays alive with the window; the same
        // index picks its resource name.
        FGlyphs[glyph] = LoadGlyph(kGlyphNames[glyph]);
        b->SetGlyph(FGlyphs[glyph]);
        return b;
    };
    auto combo = [this](TPanel *parent, const char *name, int32_t left, const char *hint) {
        auto *c = IxoPlaceControl<TComboBox>(this, parent, name, left, 4, 125, 21);
        c->SetStyle(csDropDownList);
        c->SetHint(QString::fromLatin1(hint));
        return c;
    };

    // Exclusive buttons, the first one down.
    auto group = [](std::initializer_list<TSpeedButton *> buttons, int32_t index) {
        for (TSpeedButton *b : buttons)
            b->SetGroupIndex(index);
        (*buttons.begin())->SetDown(true);
    };

    Panel2 = panel("Panel2", 3, 197);
    sbHoriz = button(Panel2, "sbHoriz", 1, 3, 23, 22, "Horizontal Layout", 0);
    sbHorizdiv = button(Panel2, "sbHorizdiv", 24, 3, 23, 22, "Horizontal Layout with dividers", 1);
    sbVert = button(Panel2, "sbVert", 47, 3, 23, 22, "Vertical Layout", 2);
    // The layout buttons and the caption-position buttons use different group indices, so each
    // group keeps its own pressed button.
    group({sbHoriz, sbHorizdiv, sbVert}, 1);
    VariableSelection = combo(Panel2, "VariableSelection", 70, "Select Variables here");

    Panel1 = panel("Panel1", 201, 175);
    sbTop = button(Panel1, "sbTop", 1, 3, 23, 22, "Text Label above VarLabel", 3);
    sbLeft = button(Panel1, "sbLeft", 24, 3, 23, 22, "Text Label To Left of VarLabel", 4);
    group({sbTop, sbLeft}, 2);
    TextBand = combo(Panel1, "TextBand", 48, "Text Field Destination");

    UndoPanel = panel("UndoPanel", 377, 70);
    SpeedButton1 = button(UndoPanel, "SpeedButton1", 3, 4, 33, 21, "Undo last label drop", 5);
    // The column buttons are half height and stacked beside the undo button.
    SpeedButton2 = button(UndoPanel, "SpeedButton2", 40, 0, 25, 14, "Increase the number of columns", 6);
    SpeedButton3 = button(UndoPanel, "SpeedButton3", 40, 14, 25, 14, "Decrease the number of columns", 7);

    IxoVariableList = IxoPlaceControl<TListBox>(this, this, "IxoVariableList", 0, 35, 465, 215);
    IxoVariableList->SetAlign(alClient);
    // The list starts at three columns; the column buttons move this between 2 and 10.
    IxoVariableList->SetColumns(3);
    IxoVariableList->SetItemHeight(13);
    // Multi-select matters: each selected item becomes one label pair in a drop.
    IxoVariableList->SetMultiSelect(true);
    IxoVariableList->SetDragMode(dmAutomatic);

    VariableSelection->OnChange = [this](TObject *s) { VariableSelectionChange(s); };
    IxoVariableList->OnClick = [this](TObject *s) { IxoVariableListClick(s); };
    SpeedButton1->OnClick = [this](TObject *s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](TObject *s) { SpeedButton2Click(s); };
    SpeedButton3->OnClick = [this](TObject *s) { SpeedButton3Click(s); };
}

void TIxoDropLabels::FormCreate(TObject *)
{
    // FSList is the list box the rest of the code works through; the window starts with no page,
    // no selection and no drop.
    FPage = nullptr;
    FSList = IxoVariableList;
    ClearDrop();
    FSelectedList.clear();
    // The client width fits the panels: the undo panel's right edge, 377 + 70, plus 3, giving 450.
    SetClientWidth(UndoPanel->Left() + UndoPanel->Width() + 3);
    SetTop(0);
    SetLeft((Screen().Width() - Width()) / 2);
}

void TIxoDropLabels::FormDestroy(TObject *)
{
    FSelectedList.clear();
    ClearDrop();
    FItemVars.clear();
}

TVrnPage *TIxoDropLabels::Page() const
{
    // SetPage stores a TVrnPage and FormCreate stores null, which is what makes the static cast
    // hold.
    return static_cast<TVrnPage *>(FPage.Get());
}

void TIxoDropLabels::SetPage(TVrnPage *value)
{
    // The old page's notification is removed only when a different page replaces it.
    if (TComponent *old = FPage.Get(); old && old != value) old->RemoveFreeNotification(this);
    FPage = value;
    // FPageId keeps the page's address for Notification to compare against.
    FPageId = value;
    if (value) value->FreeNotification(this);
}

void TIxoDropLabels::Notification(TComponent *component, TOperation operation)
{
    TForm::Notification(component, operation);
    // Matched by address: the page is half destroyed by now.
    if (operation != opRemove || !component || static_cast<const void *>(component) != FPageId) return;
    FPageId = nullptr;
    // The listed items, their variables, the selection order and the drop lists all refer to the
    // page, so all are cleared before the window hides.
    FSList->Clear();
    FItemVars.clear();
    FSelectedList.clear();
    ClearDrop();
    Hide();
}

TVrnVar *TIxoDropLabels::ItemVariable(int index) const
{
    // An index out of range, or a variable freed since the list was filled, gives null.
    return index >= 0 && size_t(index) < FItemVars.size() ? FItemVars[size_t(index)].Get() : nullptr;
}

std::vector<TVrnLabel *> TIxoDropLabels::Live(const TLabelRefs &list)
{
    std::vector<TVrnLabel *> live;
    // Freed labels are skipped, so the result can be shorter than the list and no longer line up
    // by index with the caption list.
    for (const auto &ref : list)
        if (TVrnLabel *l = ref.Get()) live.push_back(l);
    return live;
}

bool TIxoDropLabels::SameBand() const
{
    // True only when a caption band is chosen and it is the value band itself.
    return FTextLabelBand && FTextLabelBand.Get() == FVarLabelBand.Get();
}

int32_t TIxoDropLabels::WindowPixelsPerInch()
{
    return Screen().PixelsPerInch();
}

// ---- the choices ---------------------------------------------------------------------------

void TIxoDropLabels::FillComboBoxes()
{
    TVrnPage *page = Page();
    QStringList sources;
    for (const char *source : kSources)
        sources << QString::fromLatin1(source);
    if (page) {
        const auto &full = page->FullDSList();
        // A data source gets an entry only when it also appears in FullDSList, named by
        // FullDSNames at the same index; if that index is past the name list, the source is
        // skipped.
        for (TVrnDSGuide *guide : ListCopy(page->DataSourceList())) {
            TDataSource *source = guide->DataSource();
            if (!source) continue;
            for (size_t i = 0; i < full.size(); ++i)
                if (full[i].Get() == source) {
                    if (qsizetype(i) < page->FullDSNames().size()) sources << page->FullDSNames()[qsizetype(i)];
                    break;
                }
        }
    }
    // The old choice is kept by index while it is still in range, else All is chosen; rebuilding
    // the variable list also empties the selection order.
    const int oldSource = VariableSelection->ItemIndex();
    VariableSelection->Items().Assign(sources);
    VariableSelection->SetItemIndex(oldSource >= 0 && oldSource < sources.size() ? oldSource : 0);
    VariableSelectionChange(VariableSelection);
    FillTextBand();
}

void TIxoDropLabels::FillTextBand()
{
    TVrnPage *page = Page();
    // Index 0 is always "No Text Label", so a caption band is chosen only by an index above 0.
    QStringList bands(QStringLiteral("No Text Label"));
    if (page)
        for (TVrnBand *band : ListCopy(page->Bands()))
            bands << band->Name();
    // The band chosen stays chosen while it is there, wherever it now stands.
    const QString old = TextBand->ItemIndex() > 0 ? TextBand->Items().Get(TextBand->ItemIndex()) : QString();
    const int oldBand = TextBand->ItemIndex();
    TextBand->Items().Assign(bands);
    int index = oldBand >= 0 && oldBand < bands.size() ? oldBand : 0;
    // A band chosen before is found again by name; if it is gone, index 0 (no captions) is used
    // rather than whatever band now sits at the old index. For example, the old list No, A, B with
    // B chosen becomes No, B and gives index 1.
    if (!old.isEmpty()) index = std::max(int(bands.indexOf(old)), 0);
    TextBand->SetItemIndex(index);
}

void TIxoDropLabels::VariableSelectionChange(TObject *)
{
    // The selection goes with the items it was made on.
    FSList->Clear();
    FItemVars.clear();
    FSelectedList.clear();
    TVrnPage *page = Page();
    if (!page) return;
    const int choice = VariableSelection->ItemIndex();
    QStringList texts;
    auto add = [&](const QString &text, TVrnVar *var) {
        texts << text;
        // Text and variable are appended together, so FItemVars[i] is always the variable of list
        // item i.
        FItemVars.emplace_back(var);
    };
    TDataSource *source = nullptr;
    if (choice >= srcFirstDataSource) {
        // A data source choice is resolved by name through FullDSNames; an unmatched name leaves
        // the list empty.
        const qsizetype at = page->FullDSNames().indexOf(VariableSelection->Items()[choice]);
        if (at >= 0 && size_t(at) < page->FullDSList().size()) source = page->FullDSList()[size_t(at)].Get();
        if (!source) return;
    }
    // Totals come from their own list; every other choice filters VarList.
    if (choice == srcTotal) {
        for (TVrnTotalvar *var : ListCopy(page->TotalVars()))
            add(var->Name(), var);
    } else {
        for (TVrnVar *var : ListCopy(page->VarList())) {
            auto *db = dynamic_cast<TVrnDBVar *>(var);
            switch (choice) {
            case srcAll:
                add(var->Name(), var);
                break;
            case srcExpression:
                if (var->Id() == vidExprVar) add(var->Name(), var);
                break;
            case srcSystem:
                if (var->Id() == vidDateTimeVar || var->Id() == vidPageVar) add(var->Name(), var);
                break;
            case srcManualDB:
                // Manual DB means database variables made by neither route for automatic ones: not
                // flagged AutoVar and without the auto-data id.
                if (db && !db->AutoVar() && db->Id() != vidAutoDataVar) add(var->Name(), var);
                break;
            default:
                // A data source choice lists the auto-data variables bound to that source, shown
                // by field name rather than variable name.
                if (db && db->Id() == vidAutoDataVar && db->DataSource() == source) add(db->DataField(), var);
                break;
            }
        }
    }
    FSList->Items().Assign(texts);
}

void TIxoDropLabels::IxoVariableListClick(TObject *)
{
    const int count = FSList->Items().Count();
    // Deselecting every item empties the selection order.
    if (FSList->SelCount() == 0) {
        FSelectedList.clear();
        return;
    }
    // FSelectedList keeps selected indices as strings in the order they were first selected, which
    // is the order labels are later created and laid out. For example, clicking item 4 and then
    // item 1 gives "4", "1".
    for (int i = 0; i < count; ++i) {
        const QString key = QString::number(i);
        const bool listed = FSelectedList.contains(key);
        if (FSList->Selected(i) && !listed)
            FSelectedList << key;
        else if (!FSList->Selected(i) && listed)
            FSelectedList.removeAll(key);
    }
    // Keys that are not numbers or lie past the current item count are dropped, so a shorter list
    // leaves no stale entries.
    FSelectedList.removeIf([count](const QString &key) {
        bool ok = false;
        const int index = key.toInt(&ok);
        return !ok || index < 0 || index >= count;
    });
}

void TIxoDropLabels::SpeedButton2Click(TObject *)
{
    // Capped at ten columns; the decrease button stops at two.
    FSList->SetColumns(std::min(FSList->Columns() + 1, 10));
}

void TIxoDropLabels::SpeedButton3Click(TObject *)
{
    FSList->SetColumns(std::max(FSList->Columns() - 1, 2));
}

void TIxoDropLabels::SpeedButton1Click(TObject *)
{
    TVrnPage *page = Page();
    // Only components still on the page's label list are freed, and references to components
    // already freed read as null.
    if (page && page->Labels()) {
        for (TLabelRefs *list : {&FTextLabelList, &FVarLabelList, &FTextDivList, &FVarDivList})
            for (const auto &ref : *list) {
                // Read afresh: freeing one component may take others.
                TVrnLabel *l = ref.Get();
                if (l && Contains(page->Labels(), l)) Discard(l);
            }
    }
    // The lists are emptied whether or not anything was freed, so a second undo does nothing.
    ClearDrop();
}

void TIxoDropLabels::ClearDrop()
{
    FTextLabelList.clear();
    FVarLabelList.clear();
    FTextDivList.clear();
    FVarDivList.clear();
}

// ---- the drop ------------------------------------------------------------------------------

TVrnBand *TIxoDropLabels::CaptionBand(TVrnPage *page) const
{
    const int index = TextBand->ItemIndex();
    // Index 0, meaning no captions, or an index out of range gives no caption band; otherwise the
    // band is found by name, so a band renamed or deleted since the list was filled also gives
    // none.
    if (index <= 0 || index >= TextBand->Items().Count()) return nullptr;
    const QString name = TextBand->Items()[index];
    for (TVrnBand *band : ListCopy(page->Bands()))
        if (band->Name() == name) return band;
    return nullptr;
}

void TIxoDropLabels::DropLabels(TVrnBand *bd, int32_t x, int32_t y)
{
    TVrnPage *page = Page();
    // A drop needs a page, a target band and at least one selected item; a page whose manager is
    // not a TVrnPageManager ends it quietly.
    if (!page || !bd || FSelectedList.isEmpty() || FSList->SelCount() == 0) return;
    auto *manager = dynamic_cast<TVrnPageManager *>(page->PageManager());
    if (!manager) return;
    FPageDesigner = manager->PageDesigner();
    FVarLabelBand = bd;
    FTextLabelBand = CaptionBand(page);
    // Both horizontal buttons lay out a row, and only the divider button adds dividers; the
    // caption-above choice matters only when captions share the value band.
    FDropHorz = sbHoriz->Down() || sbHorizdiv->Down();
    FTextAbove = sbTop->Down();
    FDividers = sbHorizdiv->Down();
    FxDrop = x;
    FyDrop = y;

    // Labels are created before layout; the row layout may then ask about a row that is too wide,
    // which can remove, shrink or re-wrap them.
    CreateLabels(page);
    bool wrapped = false;
    if (FDropHorz) {
        ArrangeRow(page, false);
        wrapped = !CheckWidth(page);
        // The question lets the designer act meanwhile.
        page = Page();
        // If the page or the value band is gone after the question, nothing more happens and the
        // drop lists stay as they are.
        if (!page || !FVarLabelBand) return;
    } else {
        ArrangeColumn();
    }
    // Bands grow only after layout, so the heights cover every label's final bottom.
    GrowBands();
    // A row that was cut or shrunk still gets dividers for the labels that remain; after a cancel
    // the lists are empty and none are made.
    if (FDropHorz && FDividers && !wrapped) CreateDividers(page);
    SelectDrop();
}

void TIxoDropLabels::CreateLabels(TVrnPage *page)
{
    // Each drop starts with fresh lists, so undo reaches only the latest drop.
    ClearDrop();
    for (const QString &key : QStringList(FSelectedList)) {
        TVrnVar *var = ItemVariable(key.toInt());
        // A variable deleted since the list was filled gets no label.
        if (!var) continue;
        // With a caption band, caption i and value label i are made together, keeping both lists
        // index-aligned; a skipped variable skips both.
        if (TVrnBand *band = FTextLabelBand) FTextLabelList.emplace_back(CreateTextLabel(page, var, band));
        FVarLabelList.emplace_back(CreateVarLabel(page, var, FVarLabelBand));
    }
}

TVrnLabel *TIxoDropLabels::CreateTextLabel(TVrnPage *page, TVrnVar *var, TVrnBand *band)
{
    // The label is owned by the page's owner and parented on the chosen caption band.
    TVrnvarlabel *l = Place(std::make_unique<TVrnvarlabel>(page->Owner()), band);
    QString text;
    if (auto *db = dynamic_cast<TVrnDBVar *>(var)) {
        // A database variable's caption is the field's display label, else its field name; other
        // variables, or an empty result, use the variable's name.
        const TMyField field(db->DataField(), DataSetOf(db));
        if (field.Field) text = field.Field->DisplayLabel();
        if (text.isEmpty()) text = db->DataField();
    }
    l->Font().Assign(&band->Font());
    // The height is the font's pixel height plus 6; for example, a font height of -11 gives 17.
    const int32_t height = std::abs(l->Font().Height()) + 6;
    if (text.isEmpty()) text = var->Name();
    l->SetCaption(text);
    // The width is the caption's measured width plus 15 pixels.
    l->SetBounds(l->Left(), l->Top(), TextWidthIn(l->Font(), text) + 15, height);
    return l;
}

TVrnLabel *TIxoDropLabels::CreateVarLabel(TVrnPage *page, TVrnVar *var, TVrnBand *band)
{
    auto *total = dynamic_cast<TVrnTotalvar *>(var);
    auto *source = dynamic_cast<TVrnDBVar *>(var);
    // A total over a database variable takes its data type from that variable's field.
    if (!source && total) source = dynamic_cast<TVrnDBVar *>(total->Variable());
    std::unique_ptr<TMyField> field;
    if (source) field = std::make_unique<TMyField>(source->DataField(), DataSetOf(source));
    // When there is a field, its type decides the label class; otherwise the variable's own type
    // does.
    const TVrnDataTypes type = field ? field->GetDataType() : var->DataType();

    TComponent *owner = page->Owner();
    TVrnLabel *l = nullptr;
    // Totals always get a total label; otherwise booleans get a check label, blobs and graphics an
    // image label, and everything else a value label.
    if (total) {
        auto *label = Place(std::make_unique<TVrnTotalvarLabel>(owner), band);
        label->SetTotalVariable(total);
        l = label;
    } else if (type == dtypeBoolean) {
        auto *label = Place(std::make_unique<TVrnCheckLabel>(owner), band);
        label->SetVariable(var);
        label->SetBorderType(btSingle);
        l = label;
    } else if (type == dtypeBlob || type == dtypeGraphic) {
        auto *label = Place(std::make_unique<TVrnImageLabel>(owner), band);
        label->SetVariable(var);
        l = label;
    } else {
        auto *label = Place(std::make_unique<TVrnvarlabel>(owner), band);
        label->SetVariable(var);
        l = label;
    }
    auto *varLabel = dynamic_cast<TVrnvarlabel *>(l);

    // A field object exists for every database variable, even one with no dataset; then it formats
    // nothing, and the type-based defaults below are not applied either.
    if (field) {
        field->FormatFieldLabel(l);
    } else if (auto *totalLabel = dynamic_cast<TVrnTotalvarLabel *>(l)) {
        totalLabel->DataFormat()->SetFloatFormat(ffNumber);
        totalLabel->DataFormat()->SetDigits(2);
    } else if (varLabel) {
        TVrnFormat &format = *varLabel->DataFormat();
        switch (type) {
        case dtypeFloat:
            format.SetFloatFormat(ffNumber);
            format.SetDigits(2);
            varLabel->SetAlignHorizontal(laRight);
            break;
        case dtypeInteger:
            format.SetFloatFormat(ffNumber);
            varLabel->SetAlignHorizontal(laRight);
            break;
        case dtypeDateTime:
            format.SetDisplayFormat(QStringLiteral("ddddd"));
            break;
        case dtypeMemo:
            varLabel->SetWrapText(true);
            varLabel->SetStretch(true);
            break;
        default:
            break;
        }
    }

    // Wrapped text is two inches wide, images one inch square, check labels 12 by 12, and labels
    // with a field object get its display width in "X" widths. Other value labels keep their width
    // or widen to fit the current value's text. For example, at 96 pixels per inch an image label
    // is 96 by 96.
    const int32_t ppi = WindowPixelsPerInch();
    int32_t width = l->Width();
    int32_t height = std::abs(band->Font().Height()) + 6;
    if (varLabel && varLabel->WrapText()) {
        width = 2 * ppi;
    } else if (dynamic_cast<TVrnImageLabel *>(l)) {
        width = height = ppi;
    } else if (dynamic_cast<TVrnCheckLabel *>(l)) {
        width = height = 12;
    } else if (field && field->Field) {
        width = field->Field->DisplayWidth() * TextWidthIn(l->Font(), QStringLiteral("X"));
    } else if (varLabel) {
        if (type == dtypeString || type == dtypeFloat || type == dtypeInteger || type == dtypeBoolean)
            width = std::max(width, TextWidthIn(Font(), varLabel->DataNow()));
    } else {
        width = ppi;
    }
    l->SetBounds(l->Left(), l->Top(), width, height);
    return l;
}

void TIxoDropLabels::ArrangeRow(TVrnPage *page, bool wrap)
{
    // "left" means captions share the value band and sit to its left; only then does a caption's
    // width count toward a line's need when wrapping.
    const bool captions = FTextLabelBand;
    const bool left = SameBand() && !FTextAbove;
    const int32_t pageWidth = page->PageWidth();
    int32_t x = FxDrop, y = FyDrop, bottom = 0;
    for (size_t i = 0; i < FVarLabelList.size(); ++i) {
        TVrnLabel *v = FVarLabelList[i];
        if (!v) continue;
        TVrnLabel *t = captions && i < FTextLabelList.size() ? FTextLabelList[i].Get() : nullptr;
        // The first pair never moves to a new line. A later pair starts a new line at FxDrop, 5
        // below the lowest bottom so far, when its right edge would pass the page width. For
        // example, with page width 500, x at 420 and a value label 100 wide, the need is 520 and
        // the pair wraps.
        if (wrap && i > 0) {
            const int32_t need = x + v->Width() + (left && t ? t->Width() + kCaptionGap : 0);
            if (pageWidth < need) {
                x = FxDrop;
                y = bottom + kLineGap;
            }
        }
        if (!t) {
            MoveTo(v, x, y);
            bottom = std::max(bottom, y + v->Height());
            x += v->Width() + kColumnGap;
        } else if (!SameBand()) {
            MoveTo(v, x, y);
            MoveTo(t, x, y);
            bottom = std::max(bottom, y + v->Height());
            x += std::max(v->Width(), t->Width()) + kColumnGap;
        } else if (FTextAbove) {
            MoveTo(t, x, y);
            MoveTo(v, x, y + t->Height() + kCaptionGap);
            bottom = std::max(bottom, y + t->Height() + v->Height() + kCaptionGap);
            x += std::max(v->Width(), t->Width()) + kColumnGap;
        } else {
            // With the caption to the left, it is right-aligned against its value label, which
            // starts 2 after it; the next pair starts 10 after the value label.
            t->SetAlignHorizontal(laRight);
            v->SetAlignHorizontal(laLeft);
            MoveTo(t, x, y);
            MoveTo(v, Right(t) + kCaptionGap, y);
            bottom = std::max(bottom, y + v->Height());
            x = Right(v) + kColumnGap;
        }
    }
}

void TIxoDropLabels::ArrangeColumn()
{
    const bool captions = FTextLabelBand;
    int32_t y = FyDrop;
    for (size_t i = 0; i < FVarLabelList.size(); ++i) {
        TVrnLabel *v = FVarLabelList[i];
        if (!v) continue;
        TVrnLabel *t = captions && i < FTextLabelList.size() ? FTextLabelList[i].Get() : nullptr;
        if (!t) {
            MoveTo(v, FxDrop, y);
        } else if (!SameBand()) {
            MoveTo(v, FxDrop, y);
            MoveTo(t, FxDrop, y);
        } else if (FTextAbove) {
            MoveTo(t, FxDrop, y);
            MoveTo(v, FxDrop, Bottom(t) + kCaptionGap);
        } else {
            t->SetAlignHorizontal(laRight);
            v->SetAlignHorizontal(laLeft);
            MoveTo(v, FxDrop, y);
            // The caption goes 3 pixels left of FxDrop, so near the band's left edge its x can be
            // negative.
            MoveTo(t, FxDrop - t->Width() - 3, y);
        }
        // Each entry starts 5 below the previous value label; captions on another band follow the
        // value labels' rows.
        y = Bottom(v) + kLineGap;
    }
}

bool TIxoDropLabels::CheckWidth(TVrnPage *page)
{
    const std::vector<TVrnLabel *> vars = VarLabels();
    // Only a row of two or more labels whose last value label passes the page width leads to the
    // question; after ArrangeRow without wrapping, the last label is the rightmost.
    if (vars.size() < 2 || Right(vars.back()) <= page->PageWidth()) return true;

    bool canceled = true, wrap = false, shrink = false, cut = false;
    {
        // The guard frees the form when the block ends, even if ShowModal throws. ask is checked
        // again because the form can be freed while it is shown, and Canceled starts true, so a
        // vanished form counts as a cancel.
        TComponentRef<TIxoFastAskForm> ask(new TIxoFastAskForm(Application));
        struct FreeAsk {
            TComponentRef<TIxoFastAskForm> &Form;
            ~FreeAsk() { delete Form.Get(); }
        } freeAsk{ask};
        ask->ShowModal();
        if (ask) {
            canceled = ask->Canceled;
            wrap = ask->Wrap->Checked();
            shrink = ask->Shrink->Checked();
            cut = ask->Delete->Checked();
        }
    }
    page = Page();
    if (!page) return true;
    // Cancel removes every pair of this drop; wrap re-lays the row with line breaks and returns
    // false, so the caller adds no dividers.
    if (canceled) {
        RemovePairs(0);
    } else if (wrap) {
        ArrangeRow(page, true);
        return false;
    } else if (shrink) {
        Shrink(page);
    } else if (cut) {
        // Cut keeps pairs up to the last value label whose right edge fits, counting from the end.
        // For example, rights 200, 400 and 650 on a 500-wide page give keep 2, so the third pair
        // goes; if none fits, all go.
        size_t keep = 0;
        for (size_t i = FVarLabelList.size(); i > 0; --i)
            if (TVrnLabel *v = FVarLabelList[i - 1]; v && Right(v) <= page->PageWidth()) {
                keep = i;
                break;
            }
        RemovePairs(keep);
    }
    return true;
}

void TIxoDropLabels::Shrink(TVrnPage *page)
{
    const std::vector<TVrnLabel *> vars = VarLabels();
    if (vars.empty()) return;
    // Check label widths are left out of the sum the factor is computed from.
    int64_t sum = 0;
    for (TVrnLabel *v : vars)
        if (!dynamic_cast<TVrnCheckLabel *>(v)) sum += v->Width();
    const int32_t over = Right(vars.back()) - page->PageWidth();
    // Single precision, as the factor has always been kept.
    float factor = sum == 0 ? 0.0f : float(1.0 - double(over) / double(sum));
    if (factor < 0.25f)
        factor = 0.0f;
    else if (factor > 1.0f)
        factor = 1.0f;

    const bool captions = FTextLabelBand;
    const bool left = SameBand() && !FTextAbove;
    // No value label becomes narrower than half an inch in window pixels.
    const int32_t least = WindowPixelsPerInch() / 2;
    int32_t x = FxDrop, carry = 0;
    for (size_t i = 0; i < FVarLabelList.size(); ++i) {
        TVrnLabel *v = FVarLabelList[i];
        if (!v) continue;
        if (TVrnLabel *t = captions && i < FTextLabelList.size() ? FTextLabelList[i].Get() : nullptr) {
            // Only x changes here, and tops stay where ArrangeRow put them; a caption above or on
            // another band shares its value label's x.
            t->SetLeft(x);
            if (left) x += t->Width() + kCaptionGap;
        }
        v->SetLeft(x);
        // carry passes the width added by the minimum on to the next label, which shrinks by that
        // much more. For example, with a minimum of 48 and a target of 40, the width is 48, carry
        // is 8, and the next target is cut by 8.
        const auto target = int32_t(double(factor) * double(v->Width())) - carry;
        const int32_t width = std::max(target, least);
        carry = width - target;
        v->SetWidth(width);
        x += width + kColumnGap;
    }
}

void TIxoDropLabels::RemovePairs(size_t first)
{
    // Value and caption labels from index first on are freed and both lists are cut there; first 0
    // removes the whole drop.
    for (TLabelRefs *list : {&FVarLabelList, &FTextLabelList}) {
        for (size_t i = first; i < list->size(); ++i)
            Discard((*list)[i].Get());
        if (first < list->size()) list->erase(list->begin() + ptrdiff_t(first), list->end());
    }
}

void TIxoDropLabels::GrowBands()
{
    // A band only grows, to the lowest label bottom on it; when no caption band is chosen, that
    // call does nothing.
    auto grow = [](TVrnBand *band, const std::vector<TVrnLabel *> &labels) {
        if (!band) return;
        int32_t bottom = 0;
        for (TVrnLabel *l : labels)
            bottom = std::max(bottom, Bottom(l));
        if (bottom > band->Height()) band->SetHeight(bottom);
    };
    grow(FTextLabelBand, TextLabels());
    grow(FVarLabelBand, VarLabels());
}

void TIxoDropLabels::CreateDividers(TVrnPage *page)
{
    const bool captions = FTextLabelBand;
    auto divider = [page](TVrnBand *band) { return Place(std::make_unique<TVrnVerticalDivider>(page->Owner()), band); };
    // The first pair gets no divider. Each later pair gets one 4 pixels left of its value label,
    // or of its caption when both share a band. Captions on another band get a second divider
    // there, at the value label's x.
    for (size_t i = 1; i < FVarLabelList.size(); ++i) {
        TVrnLabel *v = FVarLabelList[i];
        if (!v) continue;
        TVrnLabel *t = captions && i < FTextLabelList.size() ? FTextLabelList[i].Get() : nullptr;
        TVrnVerticalDivider *d = divider(FVarLabelBand);
        FVarDivList.emplace_back(d);
        d->SetLeft(v->Left() - 4);
        if (t && SameBand()) {
            d->SetLeft(t->Left() - 4);
        } else if (t) {
            TVrnVerticalDivider *other = divider(FTextLabelBand);
            FTextDivList.emplace_back(other);
            other->SetLeft(v->Left() - 4);
        }
    }
}

void TIxoDropLabels::SelectDrop()
{
    // Without a page designer the new labels are left unselected.
    if (!FPageDesigner) return;
    std::unique_ptr<IDesignerSelections> list = CreateSelectionList();
    for (TVrnLabel *l : VarLabels())
        list->Add(l);
    for (TVrnLabel *l : VarDividers())
        list->Add(l);
    // Captions and their dividers join the selection only when they share the value band.
    if (SameBand()) {
        for (TVrnLabel *l : TextLabels())
            list->Add(l);
        for (TVrnLabel *l : TextDividers())
            list->Add(l);
    }
    FPageDesigner->SetSelections(*list);
}

} // namespace ixo
