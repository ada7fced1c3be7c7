/*
 * Builds the Data Control Center window in code, fills its lists from the band manager's page, and
 * handles its buttons. The constructor makes the controls, then the popup menus, then hooks the
 * form events. A change on the page arrives as ObjectChanged, which posts WM_USER.
 * IxoRefreshVarLists answers that post with RefreshLists unless a refresh is still pending.
 * RefreshLists rebuilds the row vectors (FDsgList with its parallel FDsgGuides, FDBList,
 * FExprList, FTotalList) and refills the list boxes from them in the same order, so item i of a
 * list and row i of its vector always describe one variable or guide.
 */
#include "design/VrnVOpt.h"

#include "design/PageMan.h"
#include "design/VrnVHelp.h"
#include "framework/designer/Registration.h"
#include "framework/forms/Buttons.h"
#include "framework/forms/ExtCtrls.h"
#include "framework/forms/Menus.h"
#include "framework/forms/StdCtrls.h"
#include "framework/graphics/Screen.h"
#include "framework/graphics/pictures/Bitmap.h"
#include "framework/messages/Application.h"
#include "framework/messages/Messages.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoDest.h"
#include "output/IxoUtil.h"
#include "report/IxoPage.h"
#include "report/VrnPage.h"
#include "report/VrnVar.h"

#include <algorithm>

namespace ixo {

namespace {

// The window's own messages, posted to itself around each refresh.
enum : uint32_t {
    // Marks that RefreshLists posts to itself at its start and its end, kept apart from plain
    // WM_USER, which asks for a refresh. Publish routes them to RefreshBegun and RefreshEnded.
    WM_DCC_REFRESHBEGUN = WM_USER + 0x100,
    WM_DCC_REFRESHENDED = WM_USER + 0x101,
};

// Stands in for the level name when a variable has no update level, so the row tells the user what
// is missing.
const QString kFillLevel = QStringLiteral("Fill in UpdateLevel.");

// The name of the variable's update level, or kFillLevel when it has none; the variable must not
// be null.
QString LevelName(const TVrnVar *var)
{
    return var->UpdateLevel() ? var->UpdateLevel()->Name() : kFillLevel;
}

QString DataTypeWord(TVrnDataTypes type)
{
    // Indexed by the data type's ordinal: ordinal 2 gives "Float" and ordinal 9 gives "Currency".
    // CreateMenus relies on ordinals 1 to 9 to name its add-type items.
    static const char *const words[] = {"Unknown",  "String", "Float", "Integer", "Boolean",
                                        "DateTime", "Blob",   "Memo",  "Graphic", "Currency"};
    const int i = int(type);
    // Any ordinal outside the table, negative or past the last word, gives an empty string rather
    // than reading past the array.
    return i >= 0 && i < int(std::size(words)) ? QString::fromLatin1(words[i]) : QString();
}

// An automatic database variable of the data source.
TVrnDBVar *AutoVarOf(TVrnVar *var, const TDataSource *source)
{
    // A var passes only when all three hold: it is a TVrnDBVar, its id is vidAutoDataVar, and it
    // reads from this very source. A manual database variable of the same source gives null, and
    // so does an automatic one of another source.
    auto *db = dynamic_cast<TVrnDBVar *>(var);
    return db && db->Id() == vidAutoDataVar && db->DataSource() == source ? db : nullptr;
}

// Shows the items in the list, emptied first, so that no selection
// outlives the items it was made on.
void Refill(TListBox *list, const QStringList &items)
{
    // The list is cleared before the new items are assigned.
    list->Clear();
    list->Items().Assign(items);
}

// The page's first guide of the data source.
TVrnDSGuide *GuideOf(const TVrnPage &page, const TDataSource *source)
{
    // Guides are tried in list order, so the first one with this source wins. A source that no
    // guide has gives null.
    for (TVrnDSGuide *guide : ListCopy(page.DataSourceList()))
        if (guide->DataSource() == source) return guide;
    return nullptr;
}

// The glyph image resource, as a bitmap; empty when it is not registered.
std::shared_ptr<TGraphic> GlyphBitmap(const char *name)
{
    // The bitmap exists before the lookup, so callers always get a non-null graphic, which is
    // empty when the resource is missing.
    auto bitmap = std::make_shared<TBitmap>();
    const QByteArray bytes = FindImageResource(QString::fromLatin1(name));
    if (!bytes.isEmpty()) {
        TMemoryStream stream;
        stream.WriteBuffer(bytes.constData(), bytes.size());
        // WriteBuffer leaves the position at the end of the data, so the stream is rewound before
        // the bitmap reads it.
        stream.SetPosition(0);
        bitmap->LoadFromStream(stream);
    }
    return bitmap;
}

} // namespace

// ---- exported routines -----------------------------------------------------------------

void FillDsgFieldList(const TVrnDSGuide *guide, TStringList &list)
{
    // The list is emptied before any early return, so a missing guide, source or data set leaves
    // it empty.
    list.Clear();
    TDataSource *source = guide ? guide->DataSource() : nullptr;
    TDataSet *dataSet = source ? source->DataSet() : nullptr;
    if (!dataSet) return;
    // Any exception from the data set is swallowed. Names it added before the throw stay in the
    // list.
    try {
        dataSet->GetFieldNames(list);
    } catch (...) {
        // A data set that cannot list its fields has none to show.
    }
}

void FillDsgVarList(const TVrnDSGuide *guide, std::vector<TVrnDBVar *> &list)
{
    // Emptied first; a null guide, a guide without a data source or a guide without a parent page
    // leave it empty.
    list.clear();
    TDataSource *source = guide ? guide->DataSource() : nullptr;
    TVrnPage *page = guide ? guide->ParentPage() : nullptr;
    if (!source || !page) return;
    // Walks the page's variables in page order and keeps the automatic variables of this guide's
    // data source only.
    for (TVrnVar *var : ListCopy(page->VarList()))
        if (TVrnDBVar *db = AutoVarOf(var, source)) list.push_back(db);
}

// ---- the window ------------------------------------------------------------------------

TVrnDSVariableOptions::TVrnDSVariableOptions(TComponent *owner) : TForm(owner)
{
    // Initial bounds only: FormCreate sets the client size from the screen width, and the window
    // is centred on the screen.
    SetBounds(139, 300, 537, 397);
    SetCaption(QStringLiteral("Data Control Center"));
    SetBorderIcons(BorderIcon(biSystemMenu) | BorderIcon(biMaximize));
    SetColor(clBtnFace);
    Font().SetName(QStringLiteral("Arial"));
    Font().SetHeight(-11);
    Font().SetColor(clWindowText);
    SetPosition(poScreenCenter);
    SetShowHint(true);
    HorzScrollBar().SetVisible(false);
    VertScrollBar().SetVisible(false);
    // CreateControls makes the popup menus that CreateMenus then fills, so this order is required:
    // CreateMenus dereferences those popup pointers.
    CreateControls();
    CreateMenus();
    // FormCreate calls both zoom handlers, so it may only run once the controls and menus above
    // exist.
    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnDestroy = [this](TObject *s) { FormDestroy(s); };
    OnResize = [this](TObject *s) { FormResize(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
    AfterConstruction();
}

TVrnDSVariableOptions::~TVrnDSVariableOptions()
{
    // A plain delete reaches the form's OnDestroy only after this class's
    // members are gone: the rows go here, and OnDestroy finds nothing to do.
    OnDestroy = nullptr;
    FormDestroy(this);
}

void TVrnDSVariableOptions::Publish(TPublisher<TVrnDSVariableOptions> &p)
{
    // Plain WM_USER, as posted by ObjectChanged, is the refresh request; the two offset messages
    // are the refresh's own begin and end marks.
    p.Message(WM_USER, &TVrnDSVariableOptions::IxoRefreshVarLists);
    p.Message(WM_DCC_REFRESHBEGUN, &TVrnDSVariableOptions::RefreshBegun);
    p.Message(WM_DCC_REFRESHENDED, &TVrnDSVariableOptions::RefreshEnded);
}

void TVrnDSVariableOptions::CreateControls()
{
    // A panel of the window: no bevel of its own, placed by FormResize.
    auto panel = [this](const char *name) {
        // Every panel starts at the origin with a fixed size; FormResize places it.
        auto *p = IxoPlaceControl<TPanel>(this, this, name, 0, 0, 185, 41);
        p->SetBevelOuter(bvNone);
        p->SetCaption(QString());
        return p;
    };
    // The header of a panel, with its column labels and its zoom button.
    auto header = [this](TPanel *parent, const char *name, const char *caption) {
        // The header is 22 high and aligned to the top. The lists and the grid below it start at y
        // 22, so they sit under the header before alignment applies.
        auto *h = IxoPlaceControl<TPanel>(this, parent, name, 0, 0, parent->Width(), 22);
        h->SetAlign(alTop);
        h->SetBorderStyle(bsSingle);
        h->SetBevelOuter(bvNone);
        h->SetCaption(QString::fromLatin1(caption));
        return h;
    };
    auto label = [this](TPanel *parent, const char *name, const char *caption, int32_t left) {
        auto *l = IxoPlaceControl<TLabel>(this, parent, name, left, 4, 40, 14);
        l->SetCaption(QString::fromLatin1(caption));
        return l;
    };
    auto zoom = [this](TPanel *parent, const char *name, int32_t left) {
        // NumGlyphs 2 tells the button that its glyph image holds two states side by side.
        auto *b = IxoPlaceControl<TSpeedButton>(this, parent, name, left, 1, 17, 17);
        b->SetNumGlyphs(2);
        return b;
    };
    auto filler = [this](TPanel *parent, const char *name) {
        // A one-pixel strip aligned left, which keeps the list or grid beside it one pixel in from
        // the panel's edge; the grid is placed at left 1 to match.
        auto *f = IxoPlaceControl<TPanel>(this, parent, name, 0, 22, 1, 100);
        f->SetAlign(alLeft);
        f->SetBevelOuter(bvNone);
        f->SetCaption(QString());
        return f;
    };
    auto list = [this](TPanel *parent, const char *name, int32_t itemHeight, bool drag, TPopupMenu *popup) {
        auto *l = IxoPlaceControl<TListBox>(this, parent, name, 0, 22, parent->Width(), 100);
        l->SetAlign(alClient);
        // The lists are owner-drawn with a fixed height, so their DrawItem handlers paint each row
        // from the row vectors. Multi-select lets the popup actions work on several rows at once.
        l->SetStyle(lbOwnerDrawFixed);
        l->SetItemHeight(itemHeight);
        l->SetMultiSelect(true);
        // Only lists that serve as drag sources start a drag on a mouse press.
        if (drag) l->SetDragMode(dmAutomatic);
        l->SetPopupMenu(popup);
        return l;
    };

    auto popup = [this](const char *name) {
        auto *m = new TPopupMenu(this);
        m->SetName(QString::fromLatin1(name));
        return m;
    };
    // The popups are made before the lists and the grid because those controls take them at
    // creation.
    DSListPopup = popup("DSListPopup");
    flistpopup = popup("flistpopup");
    clistPopup = popup("clistPopup");
    ExprListPopup = popup("ExprListPopup");
    TotalListPopup = popup("TotalListPopup");
    DBListPopup = popup("DBListPopup");

    DataSourcePanel = panel("DataSourcePanel");
    DataSourceListPanel = header(DataSourcePanel, "DataSourceListPanel", "");
    AutoLabel = label(DataSourceListPanel, "AutoLabel", "Auto", 0);
    DataSourceLabel = label(DataSourceListPanel, "DataSourceLabel", "DataSource", 88);
    DSLevelLabel = label(DataSourceListPanel, "DSLevelLabel", "Level", 218);
    DataSourceZoom = zoom(DataSourceListPanel, "DataSourceZoom", 270);
    Panel6 = filler(DataSourcePanel, "Panel6");
    // The grid has three columns (auto switch, data source, level) and no fixed rows or columns.
    // Default drawing is off, so DataSourceListDrawCell paints every cell; row select highlights
    // the whole guide.
    DataSourceList = IxoPlaceControl<TStringGrid>(this, DataSourcePanel, "DataSourceList", 1, 22, 184, 19);
    DataSourceList->SetAlign(alClient);
    DataSourceList->SetFixedCols(0);
    DataSourceList->SetFixedRows(0);
    DataSourceList->SetColCount(3);
    // A grid always keeps at least one row; UpdateDsgList blanks that row when there is no guide.
    DataSourceList->SetRowCount(1);
    DataSourceList->SetDefaultRowHeight(17);
    DataSourceList->SetDefaultDrawing(false);
    DataSourceList->SetOptions(DataSourceList->Options() | goRowSelect);
    DataSourceList->SetPopupMenu(DSListPopup);

    ExprPanel = panel("ExprPanel");
    ExprVarPanel = header(ExprPanel, "ExprVarPanel", "");
    ExprLabel = label(ExprVarPanel, "ExprLabel", "Expression Variables", 0);
    ExprLevelLabel = label(ExprVarPanel, "ExprLevelLabel", "Level", 120);
    ExprEventLabel = label(ExprVarPanel, "ExprEventLabel", "OnGetData Event", 178);
    ExprTypeLabel = label(ExprVarPanel, "ExprTypeLabel", "Type", 330);
    ExprZoom = zoom(ExprVarPanel, "ExprZoom", 270);
    ExprVarList = list(ExprPanel, "ExprVarList", 15, true, ExprListPopup);

    totalpanel = panel("totalpanel");
    TotalVarPanel = header(totalpanel, "TotalVarPanel", "");
    TotalLabel = label(TotalVarPanel, "TotalLabel", "Total Variables", 24);
    totalLevelLabel = label(TotalVarPanel, "totalLevelLabel", "Level", 154);
    TotalVariableLabel = label(TotalVarPanel, "TotalVariableLabel", "Variable", 218);
    TotalZoom = zoom(TotalVarPanel, "TotalZoom", 270);
    TotalVarList = list(totalpanel, "TotalVarList", 15, false, TotalListPopup);

    DBVarPanel = panel("DBVarPanel");
    Panel5 = header(DBVarPanel, "Panel5", "");
    DBLabel = label(Panel5, "DBLabel", "DB Variables", 2);
    DBLabel->SetDragMode(dmAutomatic);
    DBSourceLabel = label(Panel5, "DBSourceLabel", "DataSource", 82);
    DBFieldLabel = label(Panel5, "DBFieldLabel", "Field", 158);
    DBLevelLabel = label(Panel5, "DBLevelLabel", "Level", 198);
    DbVarZoom = zoom(Panel5, "DbVarZoom", 270);
    DBVarList = list(DBVarPanel, "DBVarList", 15, true, DBListPopup);

    FieldsPanel = panel("FieldsPanel");
    Panel1 = header(FieldsPanel, "Panel1", "Available Fields");
    FieldZoom = zoom(Panel1, "FieldZoom", 138);
    Panel2 = filler(FieldsPanel, "Panel2");
    flist = list(FieldsPanel, "flist", 14, true, flistpopup);
    // Field names are short, so both field lists show two columns.
    flist->SetColumns(2);

    VarPanel = panel("VarPanel");
    Panel3 = header(VarPanel, "Panel3", "Variables");
    VarZoom = zoom(Panel3, "VarZoom", 136);
    Panel7 = filler(VarPanel, "Panel7");
    clist = list(VarPanel, "clist", 14, true, clistPopup);
    clist->SetColumns(2);

    ButtonPanel = IxoPlaceControl<TPanel>(this, this, "ButtonPanel", 0, 0, 190, 85);
    ButtonPanel->SetBorderStyle(bsSingle);
    ButtonPanel->SetCaption(QString());
    Label1 = IxoPlaceControl<TLabel>(this, ButtonPanel, "Label1", 4, 4, 100, 16);
    Label1->SetCaption(QStringLiteral("> Used in Report"));
    Label2 = IxoPlaceControl<TLabel>(this, ButtonPanel, "Label2", 4, 26, 100, 16);
    Label2->SetCaption(QStringLiteral("* Unmatched Levels"));
    // The two legend labels take their own 13-pixel Arial font in the colors of the marks they
    // explain: green for used, red for unmatched levels.
    for (auto [l, color] : {std::pair{Label1, clGreen}, std::pair{Label2, clRed}}) {
        l->SetParentFont(false);
        l->Font().SetName(QStringLiteral("Arial"));
        l->Font().SetHeight(-13);
        l->Font().SetColor(color);
    }
    // Four buttons, each 48 wide, set 50 pixels apart along the bottom of the button panel.
    Button1 = IxoPlaceControl<TButton>(this, ButtonPanel, "Button1", 2, 48, 48, 25);
    Button1->SetCaption(QStringLiteral("&Close"));
    Button2 = IxoPlaceControl<TButton>(this, ButtonPanel, "Button2", 52, 48, 48, 25);
    Button2->SetCaption(QStringLiteral("&Help"));
    Button3 = IxoPlaceControl<TButton>(this, ButtonPanel, "Button3", 102, 48, 48, 25);
    Button3->SetCaption(QStringLiteral("&Optimize"));
    Button4 = IxoPlaceControl<TButton>(this, ButtonPanel, "Button4", 152, 48, 48, 25);
    Button4->SetCaption(QStringLiteral("&Print"));

    // Holders of the two glyphs; never shown.
    ZOOMIN = IxoPlaceControl<TSpeedButton>(this, this, "ZOOMIN", 0, 0, 25, 25);
    ZOOMIN->SetNumGlyphs(2);
    // Each glyph is an empty bitmap when its resource is not registered, so the buttons never
    // receive a null glyph. The shared_ptr members keep the glyphs alive for the zoom buttons that
    // share them.
    FZoomInGlyph = GlyphBitmap("VRNZOOMIN");
    FZoomOutGlyph = GlyphBitmap("VRNZOOMOUT");
    ZOOMIN->SetGlyph(FZoomInGlyph);
    ZOOMIN->SetVisible(false);
    ZOOMOUT = IxoPlaceControl<TSpeedButton>(this, this, "ZOOMOUT", 0, 0, 25, 25);
    ZOOMOUT->SetNumGlyphs(2);
    ZOOMOUT->SetGlyph(FZoomOutGlyph);
    ZOOMOUT->SetVisible(false);

    DataSourcePanel->OnResize = [this](TObject *s) { DataSourcePanelResize(s); };
    DataSourceList->OnClick = [this](TObject *s) { DataSourceListClick(s); };
    DataSourceList->OnDrawCell = [this](TObject *s, int c, int r, TRect rect, TGridDrawState st) {
        DataSourceListDrawCell(s, c, r, rect, st);
    };
    DataSourceList->OnMouseUp = [this](TObject *s, TMouseButton b, TShiftState sh, int32_t x, int32_t y) {
        DataSourceListMouseUp(s, b, sh, x, y);
    };
    using TDrawItem = void (TVrnDSVariableOptions::*)(TWinControl *, int, TRect, TOwnerDrawState);
    using TDragOver = void (TVrnDSVariableOptions::*)(TObject *, TObject *, int32_t, int32_t, TDragState, bool &);
    using TDragDrop = void (TVrnDSVariableOptions::*)(TObject *, TObject *, int32_t, int32_t);
    using TNotify = void (TVrnDSVariableOptions::*)(TObject *);
    // A null handler pointer leaves that event unset. ExprVarList gets no drag-over or drop
    // handler, so it accepts no drops.
    auto events = [this](TListBox *l, TNotify click, TDrawItem draw, TDragOver over, TDragDrop drop) {
        l->OnClick = [this, click](TObject *s) { (this->*click)(s); };
        l->OnDrawItem = [this, draw](TWinControl *c, int i, TRect r, TOwnerDrawState st) {
            (this->*draw)(c, i, r, st);
        };
        if (over)
            l->OnDragOver = [this, over](TObject *s, TObject *src, int32_t x, int32_t y, TDragState st, bool &a) {
                (this->*over)(s, src, x, y, st, a);
            };
        if (drop)
            l->OnDragDrop = [this, drop](TObject *s, TObject *src, int32_t x, int32_t y) {
                (this->*drop)(s, src, x, y);
            };
    };
    events(ExprVarList, &TVrnDSVariableOptions::ExprVarListClick, &TVrnDSVariableOptions::ExprVarListDrawItem, nullptr,
           nullptr);
    events(TotalVarList, &TVrnDSVariableOptions::TotalVarListClick, &TVrnDSVariableOptions::TotalVarListDrawItem,
           &TVrnDSVariableOptions::TotalVarListDragOver, &TVrnDSVariableOptions::TotalVarListDragDrop);
    events(DBVarList, &TVrnDSVariableOptions::DBVarListClick, &TVrnDSVariableOptions::DBVarListDrawItem,
           &TVrnDSVariableOptions::DBVarListDragOver, &TVrnDSVariableOptions::DBVarListDragDrop);
    events(flist, &TVrnDSVariableOptions::flistClick, &TVrnDSVariableOptions::flistDrawItem,
           &TVrnDSVariableOptions::flistDragOver, &TVrnDSVariableOptions::flistDragDrop);
    events(clist, &TVrnDSVariableOptions::clistClick, &TVrnDSVariableOptions::clistDrawItem,
           &TVrnDSVariableOptions::clistDragOver, &TVrnDSVariableOptions::clistDragDrop);
    // The four left-column zoom buttons share one handler and the two right-column ones share
    // another; each handler receives the pressed button as Sender.
    for (TSpeedButton *b : {DataSourceZoom, ExprZoom, TotalZoom, DbVarZoom})
        b->OnClick = [this](TObject *s) { DataSourceZoomClick(s); };
    for (TSpeedButton *b : {FieldZoom, VarZoom})
        b->OnClick = [this](TObject *s) { FieldZoomClick(s); };
    Button1->OnClick = [this](TObject *s) { Button1Click(s); };
    Button2->OnClick = [this](TObject *s) { Button2Click(s); };
    Button3->OnClick = [this](TObject *s) { Button3Click(s); };
    Button4->OnClick = [this](TObject *s) { Button4Click(s); };
}

void TVrnDSVariableOptions::CreateMenus()
{
    // Each item is owned by the form and appended to its parent. A null click leaves the item
    // without a handler; ExprAdd is used as the submenu that holds the type items.
    auto item = [this](TMenuItem &parent, const char *name, const char *caption, TNotifyEvent click) {
        auto *i = new TMenuItem(this);
        i->SetName(QString::fromLatin1(name));
        i->SetCaption(QString::fromLatin1(caption));
        i->OnClick = std::move(click);
        parent.Add(i);
        return i;
    };
    // Wraps a member handler into a TNotifyEvent that calls it on this window.
    auto on = [this](void (TVrnDSVariableOptions::*handler)(TObject *)) -> TNotifyEvent {
        return [this, handler](TObject *s) { (this->*handler)(s); };
    };
    using T = TVrnDSVariableOptions;

    DSListPopup->OnPopup = on(&T::DSListPopupPopup);
    RevertDsgItem = item(DSListPopup->Items(), "RevertDsgItem", "Revert to Ancestor", on(&T::RevertDsgItemClick));
    DeleteDsgItem = item(DSListPopup->Items(), "DeleteDsgItem", "Delete", on(&T::DeleteDsgItemClick));
    AddDsgItem = item(DSListPopup->Items(), "AddDsgItem", "Add", nullptr);

    flistpopup->OnPopup = on(&T::flistpopupPopup);
    flistAdd = item(flistpopup->Items(), "flistAdd", "&Define", on(&T::flistAddClick));
    flistSelectAll = item(flistpopup->Items(), "flistSelectAll", "Se&lect All", on(&T::flistSelectAllClick));

    clistPopup->OnPopup = on(&T::clistPopupPopup);
    Delete1 = item(clistPopup->Items(), "Delete1", "Un&Define", on(&T::Delete1Click));
    SelectAllUnused1 =
        item(clistPopup->Items(), "SelectAllUnused1", "Select All &Unused", on(&T::SelectAllUnused1Click));
    SelectAll1 = item(clistPopup->Items(), "SelectAll1", "Se&lect All", on(&T::SelectAll1Click));

    ExprListPopup->OnPopup = on(&T::ExprListPopupPopup);
    ExprDelete = item(ExprListPopup->Items(), "ExprDelete", "&Delete", on(&T::ExprDeleteClick));
    ExprUnused = item(ExprListPopup->Items(), "ExprUnused", "Select All &Unused", on(&T::ExprUnusedClick));
    ExprSelectAll = item(ExprListPopup->Items(), "ExprSelectAll", "Se&lect All", on(&T::ExprSelectAllClick));
    ExprAdd = item(ExprListPopup->Items(), "ExprAdd", "&Add Expression Type", nullptr);
    // Tagged with the ordinal of the data type each one makes.
    TMenuItem **types[] = {&String1, &Float1, &Integer1, &Boolean1, &DateTime1, &Blob1, &Memo1, &Graphic1, &Currency1};
    // Ordinal 0 ("Unknown") is skipped: i = 0 makes "String" with tag 1, and i = 8 makes
    // "Currency" with tag 9. The item's name is the word followed by "1", as in "String1".
    for (int i = 0; i < int(std::size(types)); ++i) {
        const QString word = DataTypeWord(TVrnDataTypes(i + 1));
        *types[i] = item(*ExprAdd, (word + QStringLiteral("1")).toLatin1().constData(), word.toLatin1().constData(),
                         on(&T::ExprAddClick));
        (*types[i])->SetTag(i + 1);
    }

    TotalListPopup->OnPopup = on(&T::TotalListPopupPopup);
    TotalDelete = item(TotalListPopup->Items(), "TotalDelete", "&Delete", on(&T::TotalDeleteClick));
    TotalSelectAllUnused =
        item(TotalListPopup->Items(), "TotalSelectAllUnused", "Select All &Unused", on(&T::TotalSelectAllUnusedClick));
    TotalSelectAll = item(TotalListPopup->Items(), "TotalSelectAll", "Se&lect All", on(&T::TotalSelectAllClick));

    DBListPopup->OnPopup = on(&T::DBListPopupPopup);
    DBDelete = item(DBListPopup->Items(), "DBDelete", "&Delete", on(&T::DBDeleteClick));
    DBSelectUnused = item(DBListPopup->Items(), "DBSelectUnused", "Select All &Unused", on(&T::DBSelectUnusedClick));
    DBSelectAll = item(DBListPopup->Items(), "DBSelectAll", "Se&lect All", on(&T::DBSelectAllClick));
    Add1 = item(DBListPopup->Items(), "Add1", "&Add", on(&T::Add1Click));
}

// ---- life ------------------------------------------------------------------------------

void TVrnDSVariableOptions::FormCreate(TObject *)
{
    // Every zoom flag starts off and the window has no page manager. The band manager sets
    // PageManager after creation, so no list can be filled yet.
    DataSourceZoomed = ExprZoomed = TotalZoomed = DBVarZoomed = FieldZoomed = VarZoomed = false;
    PageManager = nullptr;
    FDsgList.clear();
    FDsgGuides.clear();
    FExprList.clear();
    FTotalList.clear();
    FDBList.clear();
    FDSOptionsState = 0;
    // A screen at least 800 wide gets a 700×500 client area; any narrower screen gets 600×450.
    if (Screen().Width() >= 800) {
        SetClientWidth(700);
        SetClientHeight(500);
    } else {
        SetClientWidth(600);
        SetClientHeight(450);
    }
    if (Screen().PixelsPerInch() > 96) Font().SetSize(7);
    // Called with no sender, both zoom handlers set their column to the common, unzoomed layout.
    FieldZoomClick(nullptr);
    DataSourceZoomClick(nullptr);
}

void TVrnDSVariableOptions::FormDestroy(TObject *)
{
    // Frees the rows and drops the guide references; the destructor also calls this, so a second
    // call finds the vectors already empty and does nothing.
    FDsgList.clear();
    FDsgGuides.clear();
    FExprList.clear();
    FTotalList.clear();
    FDBList.clear();
}

void TVrnDSVariableOptions::FormShow(TObject *)
{
    // Refills every list, then acts as a click on the grid's current row, with the window itself
    // as sender.
    RefreshLists();
    DataSourceListClick(this);
}

void TVrnDSVariableOptions::ObjectChanged()
{
    // Posting defers the refresh to the message loop, so a burst of changes made inside one
    // operation is never read while half done.
    PostMessage(this, WM_USER);
}

// ---- refreshing ------------------------------------------------------------------------

void TVrnDSVariableOptions::IxoRefreshVarLists(TMessage &)
{
    // A request posted while a refresh ran is answered by that refresh.
    if (FRefreshesPending > 0) return;
    // Example: a refresh posts BEGUN, a change inside it posts WM_USER, then the refresh posts
    // ENDED. BEGUN raises the count to 1, the WM_USER is skipped, and ENDED lowers the count back
    // to 0.
    RefreshLists();
}

void TVrnDSVariableOptions::RefreshBegun(TMessage &)
{
    ++FRefreshesPending;
}

void TVrnDSVariableOptions::RefreshEnded(TMessage &)
{
    // The count never goes below zero, even when an end mark arrives with no begin mark before it.
    if (FRefreshesPending > 0) --FRefreshesPending;
}

void TVrnDSVariableOptions::RefreshLists()
{
    // A nested call made while a refresh runs returns at once, so the row vectors are never
    // rebuilt in the middle of being read.
    if (FDSOptionsState & dsoRefreshLists) return;
    // The flag goes and the end is posted whatever happens inside, so the
    // window never stops refreshing. The refresh lets no other message run:
    // one that deleted a variable or guide would pull the lists from under it.
    struct TRefreshScope {
        TVrnDSVariableOptions &Window;
        explicit TRefreshScope(TVrnDSVariableOptions &w) : Window(w)
        {
            Window.FDSOptionsState |= dsoRefreshLists;
            PostMessage(&Window, WM_DCC_REFRESHBEGUN);
        }
        ~TRefreshScope()
        {
            // Clears only the refresh bit; dsoUpdatingVars keeps its value.
            Window.FDSOptionsState &= TIxoDSOptionsState(~dsoRefreshLists);
            PostMessage(&Window, WM_DCC_REFRESHENDED);
        }
        TRefreshScope(const TRefreshScope &) = delete;
        TRefreshScope &operator=(const TRefreshScope &) = delete;
    } scope(*this);
    // Counted even when there is no page and nothing is refilled.
    ++FRefreshes;
    // Without a page, every list keeps what it showed before.
    if (!GetGroupPage()) return;
    // The guides go first: UpdateCFList reads CurrentGuide, which depends on FDsgGuides and the
    // grid's rows set up here.
    UpdateDsgList();
    UpdateCFList();
    UpdateDBVarList();
    UpdateExprList();
    UpdateTotalList();
}

void TVrnDSVariableOptions::UpdateDsgList()
{
    FDsgList.clear();
    FDsgGuides.clear();
    TVrnPage *page = GetGroupPage();
    if (page) {
        const auto &sources = page->FullDSList();
        const QStringList &names = page->FullDSNames();
        for (TVrnDSGuide *guide : ListCopy(page->DataSourceList())) {
            TDataSource *source = guide->DataSource();
            auto at = std::find_if(sources.begin(), sources.end(),
                                   [source](const TComponentRef<TDataSource> &s) { return source && s == source; });
            if (at == sources.end()) continue;
            // FullDSNames is read at the same index as FullDSList. When the name list is shorter
            // than the source list, the row gets an empty name.
            const qsizetype a = at - sources.begin();
            auto item = std::make_unique<TDsgItem>();
            item->CreateVariables = guide->CreateVariables();
            item->DataSourceName = a < names.size() ? names[a] : QString();
            item->UpdateLevelName = guide->UpdateLevel() ? guide->UpdateLevel()->Name() : QString();
            FDsgList.push_back(std::move(item));
            // FDsgList and FDsgGuides grow together, so index r of each refers to the same guide,
            // and to grid row r.
            FDsgGuides.emplace_back(guide);
        }
    }
    const int rows = int(FDsgList.size());
    // No guides still means one grid row, e.g. 0 guides gives 1 blank row; 3 guides give 3 rows.
    DataSourceList->SetRowCount(std::max(rows, 1));
    for (int r = 0; r < rows; ++r) {
        // Column 0 holds only a space; with default drawing off, what appears there is painted by
        // the draw-cell handler.
        DataSourceList->SetCells(0, r, QStringLiteral(" "));
        DataSourceList->SetCells(1, r, FDsgList[size_t(r)]->DataSourceName);
        DataSourceList->SetCells(2, r, FDsgList[size_t(r)]->UpdateLevelName);
    }
    if (rows == 0)
        for (int c = 0; c < 3; ++c)
            DataSourceList->SetCells(c, 0, QString());
}

void TVrnDSVariableOptions::UpdateCFList()
{
    // Example: the guide's automatic variables define "NAME" and the data set has "Name" and
    // "City". "Name" matches ignoring letter case, so the available list shows only "City".
    QStringList defined, available;
    TVrnDSGuide *guide = CurrentGuide();
    TVrnPage *page = GetGroupPage();
    if (guide && page && guide->DataSource()) {
        for (TVrnVar *var : ListCopy(page->VarList()))
            if (TVrnDBVar *db = AutoVarOf(var, guide->DataSource())) defined << db->DataField();
        TStringList fields;
        FillDsgFieldList(guide, fields);
        for (int i = 0; i < fields.Count(); ++i)
            if (!defined.contains(fields[i], Qt::CaseInsensitive)) available << fields[i];
    }
    // Without a current guide, a page or a data source, both field lists are emptied.
    Refill(clist, defined);
    Refill(flist, available);
}

void TVrnDSVariableOptions::UpdateDBVarList()
{
    FDBList.clear();
    QStringList names;
    if (TVrnPage *page = GetGroupPage())
        for (TVrnVar *var : ListCopy(page->VarList())) {
            auto *db = dynamic_cast<TVrnDBVar *>(var);
            // Skips variables that are not database variables, automatic data variables and those
            // flagged AutoVar, leaving only the manual database variables.
            if (!db || db->Id() == vidAutoDataVar || db->AutoVar()) continue;
            auto item = std::make_unique<TDBItem>();
            TDataSource *source = db->DataSource();
            item->DBName = db->Name();
            item->LevelName = LevelName(db);
            item->Used = VarUsed(db);
            // Placeholders name what the user still has to fill in, as kFillLevel does for the
            // level.
            item->DataSourceName = source ? source->Name() : QStringLiteral("Fill in DataSource.");
            item->DataField = db->DataField().isEmpty() ? QStringLiteral("Fill in Field.") : db->DataField();
            // The guide of the very data source: a name may stand for
            // another module's data source of that name.
            const TVrnDSGuide *guide = source && db->UpdateLevel() ? GuideOf(*page, source) : nullptr;
            // The levels count as matched when there is no data source, no level or no guide of
            // that source; otherwise the variable's level must equal its guide's level.
            item->LevelMatch = !guide || guide->UpdateLevel() == db->UpdateLevel();
            names << item->DBName;
            FDBList.push_back(std::move(item));
        }
    Refill(DBVarList, names);
}

void TVrnDSVariableOptions::UpdateExprList()
{
    FExprList.clear();
    QStringList names;
    if (TVrnPage *page = GetGroupPage())
        for (TVrnVar *var : ListCopy(page->VarList())) {
            // Only expression variables take a row here.
            if (var->Id() != vidExprVar) continue;
            auto item = std::make_unique<TExprItem>();
            item->ExprName = var->Name();
            item->ExprLevelName = LevelName(var);
            // The OnGetData handler's name as the designer reports it, looked up with no designer
            // when there is no page manager; an empty result is replaced by a placeholder.
            item->ExprEventName = IxoGetMethodValue(var, QStringLiteral("OnGetData"),
                                                    PageManager ? PageManager->PageDesigner() : nullptr);
            if (item->ExprEventName.isEmpty()) item->ExprEventName = QStringLiteral("Fill in OnGetData event.");
            // A type outside the word table leaves the Type column empty.
            item->ExprTypeName = DataTypeWord(var->DataType());
            item->Used = VarUsed(var);
            names << item->ExprName;
            FExprList.push_back(std::move(item));
        }
    Refill(ExprVarList, names);
}

void TVrnDSVariableOptions::UpdateTotalList()
{
    FTotalList.clear();
    QStringList names;
    if (TVrnPage *page = GetGroupPage())
        for (TVrnTotalvar *total : ListCopy(page->TotalVars())) {
            auto item = std::make_unique<TTotalItem>();
            const TVrnVar *base = total->Variable();
            item->TotalName = total->Name();
            item->TotalLevelName = LevelName(total);
            item->TotalVarName = base ? base->Name() : QStringLiteral("Fill in Variable.");
            item->Used = VarUsed(total);
            // A mismatch needs both levels to be set and to differ; a total with no level, no base
            // variable or a base without a level counts as matched.
            item->LevelMatch =
                !total->UpdateLevel() || !base || !base->UpdateLevel() || base->UpdateLevel() == total->UpdateLevel();
            names << item->TotalName;
            FTotalList.push_back(std::move(item));
        }
    Refill(TotalVarList, names);
}

// ---- queries ---------------------------------------------------------------------------

TVrnPage *TVrnDSVariableOptions::GetGroupPage() const
{
    // Null both without a band manager and when the manager's page is not a TVrnPage.
    return PageManager ? dynamic_cast<TVrnPage *>(PageManager->Page()) : nullptr;
}

bool TVrnDSVariableOptions::DsgOk() const
{
    const int row = DataSourceList->Row();
    // The grid keeps a blank row even with no guides, so its row 0 is valid only when FDsgList has
    // a row.
    return !FDsgList.empty() && row >= 0 && row < int(FDsgList.size());
}

TVrnDSGuide *TVrnDSVariableOptions::CurrentGuide() const
{
    // The reference may come back null when the guide was freed after the last refresh.
    return DsgOk() ? FDsgGuides[size_t(DataSourceList->Row())].Get() : nullptr;
}

TVrnVar *TVrnDSVariableOptions::GetVar(const QString &name) const
{
    // The first variable in page order whose name matches exactly, letter case included; null
    // without a page or a match.
    if (TVrnPage *page = GetGroupPage())
        for (TVrnVar *var : ListCopy(page->VarList()))
            if (var->Name() == name) return var;
    return nullptr;
}

bool TVrnDSVariableOptions::VarUsed(const TVrnVar *var) const
{
    TVrnPage *page = GetGroupPage();
    return page && page->VarUsed(var);
}

void TVrnDSVariableOptions::SelectComponent(TComponent *c)
{
    // A null component selects the page itself; nothing happens without a page manager or a page.
    if (!c) c = GetGroupPage();
    if (PageManager && c) ComponentSelect(PageManager->PageDesigner(), c);
}

void TVrnDSVariableOptions::UnSelectStuff(TObject *Sender)
{
    // Sender keeps its own selection, and every other variable list is cleared, so only one list's
    // selection at a time is ever acted on.
    for (TListBox *list : {ExprVarList, TotalVarList, flist, clist, DBVarList})
        if (list != Sender) list->ClearSelection();
}

// ---- buttons ---------------------------------------------------------------------------

void TVrnDSVariableOptions::Button1Click(TObject *)
{
    // Close leaves the window to its owner, the band manager, which frees it.
    Close();
}

void TVrnDSVariableOptions::Button2Click(TObject *)
{
    // The help window has the application as owner, yet the unique_ptr frees it as soon as the
    // modal loop returns.
    std::unique_ptr<TVrnVarHelp> help(new TVrnVarHelp(Application));
    help->ShowModal();
}

// Prints the variable report of the page from the window's rows.
void TVrnDSVariableOptions::Button4Click(TObject *)
{
    // The variable report is an optional hook that does nothing when unset. It prints the rows as
    // the last refresh left them, not the page's current state.
    if (VrnDesignReports.Variables)
        VrnDesignReports.Variables(GetGroupPage(), FDsgList, FExprList, FTotalList, FDBList);
}

} // namespace ixo
