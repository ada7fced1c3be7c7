/*
 * A preview window for generated documents: the constructor builds the toolbar, menus, two
 * previews and the dialogs in code, and every toolbar, menu and key command acts on whichever
 * preview is current (FCurrentPreview). The unit's init routine installs hooks through which the
 * preview destination makes a viewer, hands it the growing document and later ends its generating
 * state. FViewerMode carries a generating bit and a printing bit that decide which controls are
 * enabled. RunDialog, RunPrint and DoClose work together so that a close asked for while a dialog,
 * an export or the print loop is running is put off until that ends. Saving and exporting are both
 * chosen through the save dialog's filter index.
 */
#include "output/IxoView.h"

#include "framework/forms/Buttons.h"
#include "framework/forms/Dialogs.h"
#include "framework/forms/ExtCtrls.h"
#include "framework/forms/Icons.h"
#include "framework/forms/Menus.h"
#include "framework/forms/StdCtrls.h"
#include "framework/graphics/Screen.h"
#include "framework/messages/Application.h"
#include "framework/rtl/Exceptions.h"
#include "framework/rtl/StrTable.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"
#include "framework/ui/UIService.h"
#include "output/IxoDest.h"
#include "output/IxoFile.h"
#include "output/IxoFiler.h"
#include "output/IxoGoto.h"
#include "output/IxoMeter.h"
#include "output/IxoOut.h"
#include "output/IxoPStat.h"
#include "output/IxoSetup.h"
#include "output/IxoStr.h"
#include "output/IxoUnits.h"
#include "output/IxoUtil.h"
#include "output/IxoXport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>
#include <unistd.h>

namespace ixo {

// Initial folder of the open and save dialogs, read only in each viewer's constructor; init and
// free of the unit both clear it.
QString IxoViewerDir;
// When set, it is called with each new viewer from that viewer's OnCreate.
TIxoViewEvent IxoViewEvent;

namespace {

// Filter index 1 of both dialogs. The save dialog appends the export filters after it, so filter
// index 2 is the first export filter (see ExportFilterAt).
const QString kIxoFilter = QStringLiteral("Ixo File (*.ixo)|*.ixo");

// A dialog made for one command: freed when the command ends, unless its
// owner has already freed it.
template <class T> class TOwnedDialog {
public:
    // Holding a TComponentRef instead of a plain pointer lets the destructor find out that the
    // dialog is gone; deleting a null Get() does nothing.
    explicit TOwnedDialog(T *Dialog) : FRef(Dialog) {}
    ~TOwnedDialog() { delete FRef.Get(); }
    TOwnedDialog(const TOwnedDialog &) = delete;
    TOwnedDialog &operator=(const TOwnedDialog &) = delete;
    T *Get() const { return FRef.Get(); }
    T *operator->() const { return FRef.Get(); }
    explicit operator bool() const { return FRef.Get() != nullptr; }

private:
    TComponentRef<T> FRef;
};

// Viewers the preview destination made, owned by the application object,
// which outlives the Qt application: any still open when the Qt application
// goes are freed while their widgets can still be destroyed.
std::vector<TComponentRef<TIxoViewer>> &DestinationViewers()
{
    // A function-local static, so the list exists from the first call, whatever the order in which
    // units start.
    static std::vector<TComponentRef<TIxoViewer>> viewers;
    return viewers;
}

// The list is swapped out before anything is deleted, so code reached while a viewer is destroyed
// finds an empty list instead of the one being walked. Entries whose viewer was already freed give
// a null Get(), and deleting that does nothing.
void FreeDestinationViewers()
{
    std::vector<TComponentRef<TIxoViewer>> viewers;
    viewers.swap(DestinationViewers());
    for (TComponentRef<TIxoViewer> &v : viewers)
        delete v.Get();
}

void InitViewer()
{
    IxoViewerDir.clear();
    IxoViewEvent = nullptr;
    // The preview destination shows its growing document in a viewer owned
    // by the application; the job hands the document over when it is done.
    IxoViewerHooks.Create = [](std::shared_ptr<TIxoIxoFile> Doc) -> TComponent * {
        // Owned by Application, not by the job that asked for it.
        auto *v = CreateForm<TIxoViewer>(Application);
        auto &viewers = DestinationViewers();
        // Drops the references to viewers already freed, so the list does not grow with every
        // preview.
        std::erase_if(viewers, [](const TComponentRef<TIxoViewer> &r) { return !r; });
        // The static initialiser runs only on the first Create, so the post routine is registered
        // once however many viewers are made.
        static const bool registered = (qAddPostRoutine(FreeDestinationViewers), true);
        (void)registered;
        viewers.emplace_back(v);
        // SetIxoFile switches the viewer into the generating state, which keeps the file commands
        // disabled until Finish or UpdatePage ends it.
        v->SetIxoFile(std::move(Doc));
        v->Show();
        return v;
    };
    // Any other component makes the cast give null and nothing happens. For a viewer, generation
    // ends (Stop is disabled, the file commands come back) and the page counter and caption are
    // refreshed.
    IxoViewerHooks.Finish = [](TComponent *Viewer) {
        if (auto *v = dynamic_cast<TIxoViewer *>(Viewer)) {
            v->SetGenerating(false);
            v->UpdatePage();
        }
    };
}

// With the hooks cleared, the preview destination can no longer reach this unit's viewers once the
// unit is freed.
void FreeViewer()
{
    IxoViewerDir.clear();
    IxoViewEvent = nullptr;
    IxoViewerHooks.Create = nullptr;
    IxoViewerHooks.Finish = nullptr;
}

IXO_UNIT(uoViewer, "IxoView", InitViewer, FreeViewer);

// A null preview gives null, and so does a filer whose document is not a TIxoIxoFile. Saving,
// exporting and the load percentage treat both as having no document.
std::shared_ptr<TIxoIxoFile> DocOf(const TIxoPreview *P)
{
    return P ? std::dynamic_pointer_cast<TIxoIxoFile>(P->Filer()->IxoFile()) : nullptr;
}

// Toolbar buttons show icons only: their hints say what they do.
TSpeedButton *MakeButton(TIxoViewer *Owner, TWinControl *Parent, int32_t &X, TStockIcon Icon,
                         std::function<void()> Click, int32_t Width = 24)
{
    // Buttons are laid out left to right: the button goes at X and X moves on by its width plus a
    // 1-pixel gap. For example, X = 4 with width 24 leaves X = 29 for the next one.
    auto *b = new TSpeedButton(Owner);
    b->SetParent(Parent);
    b->SetBounds(X, 6, Width, 25);
    b->SetIcon(StockIcon(Icon));
    b->SetShowHint(true);
    b->OnClick = [Click = std::move(Click)](TObject *) { Click(); };
    X += Width + 1;
    return b;
}

// Without Click, OnClick stays unset. Separators and top-level menus are made this way.
TMenuItem *MakeItem(TIxoViewer *Owner, TMenuItem *Parent, std::function<void()> Click = nullptr)
{
    auto *m = new TMenuItem(Owner);
    Parent->Add(m);
    if (Click) m->OnClick = [Click = std::move(Click)](TObject *) { Click(); };
    return m;
}

} // namespace

QString IxoPreviewRefusal()
{
    // An empty text means a preview can be shown. Otherwise the text names the platform, or says
    // that there is no window system.
    if (UIService().ShowsWindows()) return QString();
    const QString platform = QGuiApplication::platformName();
    return QStringLiteral("A preview needs a display, and there is none here (%1): choose the printer or a file "
                          "as the destination.")
        .arg(platform.isEmpty() ? QStringLiteral("no window system") : QStringLiteral("platform \"%1\"").arg(platform));
}

void IxoCheckPreview()
{
    // Turns the refusal into an exception carrying the same text.
    const QString why = IxoPreviewRefusal();
    if (!why.isEmpty()) throw Exception(why);
}

// ---- creation ------------------------------------------------------------------

TIxoViewer::TIxoViewer(TComponent *AOwner) : TForm(AOwner)
{
    // Everything a viewer needs is made here, so that a viewer made by its
    // constructor alone works; only the application's hook waits for the end
    // of the creation (OnCreate).
    // Several viewers may be open at once under one owner (non-modal
    // previews of two reports): the second takes the first free name, as a
    // second instance of a form does, instead of failing on the clash.
    QString name = QStringLiteral("IxoViewer");
    // Tries IxoViewer, then IxoViewer_1, IxoViewer_2 and so on until the owner has no component of
    // that name. Without an owner the name is always IxoViewer.
    for (int n = 1; Owner() && Owner()->FindComponent(name); ++n)
        name = QStringLiteral("IxoViewer_%1").arg(n);
    SetName(name);
    BuildControls();
    BuildMenus();
    // The window is 90% of the screen's height, its width is three quarters of that capped at 90%
    // of the screen's width, and it sits 5% in from the top-left corner. A 1920 x 1080 screen
    // gives h = 972 and a window of 729 x 972 at (96, 54).
    const int32_t sw = Screen().Width(), sh = Screen().Height();
    const int32_t h = sh * 9 / 10;
    SetBounds(sw / 20, sh / 20, std::min(h * 3 / 4, sw * 9 / 10), h);
    // This must follow BuildControls and BuildMenus, because it sets captions and hints on the
    // items they made.
    ApplyTexts();
    // This sets FCurrentPreview, which SetIxoFile and every command use, and it touches PageNum
    // and ZoomValues, so it has to come after they exist.
    SelectPreview(LeftPreview);
    OpenFileDialog->SetInitialDir(IxoViewerDir);
    SaveFileDialog->SetInitialDir(IxoViewerDir);
    SaveFileDialog->OnTypeChange = [this](TObject *) { SaveTypeChange(); };
    // Lets the form see keys before the focused preview does, so FormKeyDown handles navigation
    // whichever control has focus.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject *s, uint16_t &k, TShiftState sh) { FormKeyDown(s, k, sh); };
    OnCreate = [this](TObject *) {
        if (IxoViewEvent) IxoViewEvent(this);
    };
}

// The previews' filers let go of the documents shown.
TIxoViewer::~TIxoViewer() = default;

void TIxoViewer::BuildControls()
{
    ToolBar = new TPanel(this);
    ToolBar->SetName(QStringLiteral("ToolBar"));
    ToolBar->SetParent(this);
    ToolBar->SetAlign(alTop);
    ToolBar->SetHeight(37);
    ToolBar->SetCaption(QString());
    // Double-clicking the toolbar switches between whole page and 100% (ToolBarDblClick). A
    // Ctrl+left click shows the version.
    ToolBar->OnDblClick = [this](TObject *) { ToolBarDblClick(); };
    ToolBar->OnMouseDown = [this](TObject *, TMouseButton b, TShiftState s, int32_t, int32_t) {
        ToolBarMouseDown(b, s);
    };

    int32_t x = 4;
    btnOpen = MakeButton(this, ToolBar, x, siOpen, [this] { OpenFile(); });
    btnSave = MakeButton(this, ToolBar, x, siSave, [this] { SaveFile(); });
    sendprinter = MakeButton(this, ToolBar, x, siPrint, [this] { PrintClick(); });
    // A right click prints every page at once, skipping the destination dialog (PrintAll).
    sendprinter->OnMouseDown = [this](TObject *, TMouseButton b, TShiftState, int32_t, int32_t) {
        if (b == mbRight) PrintAll();
    };
    // The one button with a caption as well.
    btnClose = MakeButton(
        this, ToolBar, x, siClose, [this] { Close(); }, 58);
    x += 3;

    ZoomValues = new TComboBox(this);
    ZoomValues->SetParent(ToolBar);
    ZoomValues->SetBounds(x, 8, 112, 21);
    ZoomValues->SetStyle(csDropDownList);
    ZoomValues->SetDropDownCount(15);
    ZoomValues->SetShowHint(true);
    // The item order must follow TIxoZoom from az200 to azPage: ZoomChange casts the item index to
    // TIxoZoom, and SelectPreview sets the index from the zoom.
    for (const char *z :
         {"200%", "150%", "100%", "75%", "50%", "25%", "10%", "Page Width", "Page Height", "Whole Page"})
        ZoomValues->Items().Add(QString::fromLatin1(z));
    for (int i = az200; i <= azPage; ++i) {
        const TIxoZoom z = TIxoZoom(i);
        // Index az100 gets the original-size icon, the two entries before it zoom-in, those up to
        // az10 zoom-out, and the three fit modes after them the fit icon.
        ZoomValues->SetItemIcon(i, StockIcon(z == az100  ? siZoomOriginal
                                             : z < az100 ? siZoomIn
                                             : z <= az10 ? siZoomOut
                                                         : siZoomFit));
    }
    ZoomValues->OnChange = [this](TObject *) { ZoomChange(); };
    x += 116;

    firstpage = MakeButton(this, ToolBar, x, siFirst, [this] { FirstPageClick(); });
    PreviousPage = MakeButton(this, ToolBar, x, siPrior, [this] { PriorPageClick(); });
    PageNum = new TLabel(this);
    PageNum->SetParent(ToolBar);
    PageNum->SetAutoSize(false);
    PageNum->SetAlignment(taCenter);
    PageNum->SetBounds(x, 12, 76, 16);
    PageNum->SetShowHint(true);
    // Double-clicking the page counter opens the Go To dialog.
    PageNum->OnDblClick = [this](TObject *) { GotoPageClick(); };
    x += 78;
    NextPage = MakeButton(this, ToolBar, x, siNext, [this] { NextPageClick(); });
    LastPage = MakeButton(this, ToolBar, x, siLast, [this] { LastPageClick(); });

    // Shows the document's load percentage, rounded, within 0 to 100 (UpdatePage).
    LoadMeter = new TIxoMeter(this);
    LoadMeter->SetParent(ToolBar);
    LoadMeter->SetBounds(x + 3, 10, 52, 17);
    LoadMeter->SetMeterColor(clYellow);
    LoadMeter->SetBackGroundColor(clWhite);
    LoadMeter->SetBorderStyle(bsSingle);
    LoadMeter->SetMin(0);
    LoadMeter->SetMax(100);
    LoadMeter->SetShowText(true);
    x += 58;
    Stop = MakeButton(this, ToolBar, x, siStop, [this] { StopClick(); });
    // Enabled only while generating (SetGenerating).
    Stop->SetEnabled(false);

    // A 1-pixel black line that follows the mouse while the divider is dragged. The previews are
    // resized only when the mouse is released.
    CursorPosition = new TPanel(this);
    CursorPosition->SetParent(this);
    CursorPosition->SetBevelOuter(bvNone);
    CursorPosition->SetColor(clBlack);
    CursorPosition->SetVisible(false);
    CursorPosition->SetWidth(1);

    // Starts hidden; ToggleTwoPages shows it together with the divider.
    RightPreview = new TIxoPreview(this);
    RightPreview->SetName(QStringLiteral("RightPreview"));
    RightPreview->SetParent(this);
    RightPreview->SetVisible(false);
    RightPreview->SetAlign(alRight);

    Divider = new TPanel(this);
    Divider->SetParent(this);
    Divider->SetWidth(4);
    Divider->SetAlign(alRight);
    Divider->SetCursor(crHSplit);
    Divider->SetVisible(false);
    // The mouse X is relative to the divider; adding its Left gives a position in the form's
    // client area, which the drag routines use.
    Divider->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t X, int32_t) {
        DividerMouseDown(Divider->Left() + X);
    };
    Divider->OnMouseMove = [this](TObject *, TShiftState, int32_t X, int32_t) {
        DividerMouseMove(Divider->Left() + X);
    };
    Divider->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) { DividerMouseUp(); };

    LeftPreview = new TIxoPreview(this);
    LeftPreview->SetName(QStringLiteral("LeftPreview"));
    LeftPreview->SetParent(this);
    LeftPreview->SetAlign(alClient);

    // Both previews scroll in steps of 24 pixels. A click makes a preview current, and its
    // scrolling is mirrored to the other when both options allow it.
    for (TIxoPreview *p : {LeftPreview, RightPreview}) {
        p->HorzScrollBar().SetIncrement(24);
        p->VertScrollBar().SetIncrement(24);
        p->OnClick = [this, p](TObject *) { SelectPreview(p); };
        p->OnVertScroll = [this, p](TObject *) { PreviewScrolled(p, false); };
        p->OnHorzScroll = [this, p](TObject *) { PreviewScrolled(p, true); };
    }

    PrinterSetup = new TPrinterSetupDialog(this);
    OpenFileDialog = new TOpenDialog(this);
    OpenFileDialog->SetDefaultExt(QStringLiteral("Ixo"));
    OpenFileDialog->SetFileName(QStringLiteral("IxoFile.ixo"));
    OpenFileDialog->SetFilter(kIxoFilter + QStringLiteral("|All Files (*.*)|*.*"));
    SaveFileDialog = new TSaveDialog(this);
    SaveFileDialog->SetFileName(QStringLiteral("IxoFile.ixo"));
}

void TIxoViewer::BuildMenus()
{
    MainMenu1 = new TMainMenu(this);
    TMenuItem &root = MainMenu1->Items();
    auto top = [&](TMenuItem *&item) {
        item = new TMenuItem(this);
        root.Add(item);
    };
    // A caption of "-" makes the item a separator.
    auto line = [&](TMenuItem *parent) { MakeItem(this, parent)->SetCaption(QStringLiteral("-")); };

    top(File1);
    Open1 = MakeItem(this, File1, [this] { OpenFile(); });
    Close1 = MakeItem(this, File1, [this] { CloseFile(); });
    line(File1);
    Save1 = MakeItem(this, File1, [this] { SaveFile(); });
    line(File1);
    PrintSetup1 = MakeItem(this, File1, [this] { PrinterSetupClick(); });
    Print1 = MakeItem(this, File1, [this] { PrintClick(); });
    line(File1);
    mitemExit = MakeItem(this, File1, [this] { Close(); });

    top(Options1);
    Synchronized = MakeItem(this, Options1, [this] { ToggleSynchronized(); });
    ViewToolbar = MakeItem(this, Options1, [this] { ToggleToolbar(); });
    // The toolbar starts visible, so its menu item starts checked.
    ViewToolbar->SetChecked(true);
    TwoPages = MakeItem(this, Options1, [this] { ToggleTwoPages(); });

    top(Navigate1);
    Next1 = MakeItem(this, Navigate1, [this] { NextPageClick(); });
    Back1 = MakeItem(this, Navigate1, [this] { PriorPageClick(); });
    FirstPage1 = MakeItem(this, Navigate1, [this] { FirstPageClick(); });
    LastPage1 = MakeItem(this, Navigate1, [this] { LastPageClick(); });
    GotoPage1 = MakeItem(this, Navigate1, [this] { GotoPageClick(); });

    top(Help1);
    Help1->SetCaption(QStringLiteral("Help"));
    KeyboardHelp1 = MakeItem(this, Help1, [this] { KeyboardHelp(); });
    KeyboardHelp1->SetCaption(QStringLiteral("Keyboard Help"));

    // The usual keys of these commands; the paging keys are the form's own.
    Open1->SetShortCut(QStringLiteral("Ctrl+O"));
    Save1->SetShortCut(QStringLiteral("Ctrl+S"));
    Print1->SetShortCut(QStringLiteral("Ctrl+P"));
    mitemExit->SetShortCut(QStringLiteral("Ctrl+W"));
    // The icons of these menu items match the toolbar buttons' icons.
    const std::pair<TMenuItem *, TStockIcon> icons[] = {
        {Open1, siOpen}, {Save1, siSave},  {Print1, siPrint},     {mitemExit, siClose}, {TwoPages, siTwoPages},
        {Next1, siNext}, {Back1, siPrior}, {FirstPage1, siFirst}, {LastPage1, siLast},
    };
    for (const auto &[item, icon] : icons)
        item->SetIcon(StockIcon(icon));
    SetMenu(MainMenu1);
}

void TIxoViewer::ApplyTexts()
{
    // Captions are loaded from the string table by id. This runs only from the constructor, so
    // later changes to the table are not seen by an open viewer.
    const std::pair<TMenuItem *, int> items[] = {
        {File1, 56471},     {Open1, 56474},     {Close1, 56475},   {Save1, 56476},        {PrintSetup1, 56477},
        {Print1, 56478},    {mitemExit, 56479}, {Options1, 56472}, {Synchronized, 56480}, {ViewToolbar, 56481},
        {TwoPages, 56482},  {Navigate1, 56473}, {Next1, 56483},    {Back1, 56484},        {FirstPage1, 56485},
        {LastPage1, 56486}, {GotoPage1, 56487},
    };
    for (const auto &[item, id] : items)
        item->SetCaption(LoadStr(id));
    NextPage->SetHint(LoadStr(56483));
    PreviousPage->SetHint(LoadStr(56484));
    firstpage->SetHint(LoadStr(56485));
    LastPage->SetHint(LoadStr(56486));
    btnClose->SetCaption(LoadStr(56488));
    btnClose->SetHint(LoadStr(56489));
    sendprinter->SetHint(LoadStr(56490));
    Stop->SetHint(LoadStr(56491));
    ZoomValues->SetHint(LoadStr(56492));
    PageNum->SetHint(LoadStr(56493));
    // These two hints have no string-table entry and are fixed text.
    btnOpen->SetHint(QStringLiteral("Open Report"));
    btnSave->SetHint(QStringLiteral("Save Report"));
    SetCaption(LoadStr(56470));
}

// ---- documents and state ------------------------------------------------------

void TIxoViewer::SetIxoFile(std::shared_ptr<TIxoFile> AF)
{
    // A null document is ignored, and whatever is shown stays.
    if (!AF) return;
    LoadMeter->SetProgress(0);
    SetGenerating(true);
    // Makes UpdatePage repaint once, as soon as a second page exists or loading reaches 100%.
    ShowFirst = true;
    // The preview takes the document's printer setup before it loads the document.
    FCurrentPreview->SetIxoPrinterSetup(AF->IxoPrinterSetup());
    FCurrentPreview->LoadFromIxoFile(std::move(AF));
}

TIxoPreview *TIxoViewer::OtherPreview() const
{
    return OtherPreview(FCurrentPreview);
}

// ---- saving and export ------------------------------------------------------------

QString TIxoViewer::BuildSaveFilter()
{
    // Each export filter adds a "display name|mask" pair, so filter i of the list appears at
    // filter index i + 2.
    QString filter = kIxoFilter;
    if (TList *list = ExportFiltersList()) {
        for (int i = 0; i < list->Count(); ++i) {
            auto *f = static_cast<TIxoExportFilter *>(list->Get(i));
            filter += QLatin1Char('|') + f->DisplayName() + QLatin1Char('|') + f->FileExtension();
        }
    }
    return filter;
}

namespace {
TIxoExportFilter *ExportFilterAt(int FilterIndex)
{
    TList *list = ExportFiltersList();
    // Filter indexes start at 1 and index 1 is the Ixo format, so index 3 means list item 1. With
    // no list, or an index outside it, the result is null, and SaveFile then saves as .ixo.
    const int i = FilterIndex - 2;
    return list && i >= 0 && i < list->Count() ? static_cast<TIxoExportFilter *>(list->Get(i)) : nullptr;
}
} // namespace

void TIxoViewer::SaveFile()
{
    // Without a document, or with one that is not an Ixo document, nothing happens.
    const std::shared_ptr<TIxoIxoFile> doc = DocOf(FCurrentPreview);
    if (!doc) return;
    // Offers the document's own file name when it has one; otherwise the name the dialog already
    // holds stays.
    if (!doc->FileName().isEmpty()) SaveFileDialog->SetFileName(doc->FileName());
    SaveFileDialog->SetFilter(BuildSaveFilter());
    bool chosen = false;
    // RunDialog returns false when the viewer was freed or a close was asked for while the dialog
    // was open; in either case nothing is saved.
    if (!RunDialog(nullptr, [&] { chosen = SaveFileDialog->Execute(); }) || !chosen) return;
    const QString name = SaveFileDialog->FileName();
    const int type = SaveFileDialog->FilterIndex();
    // An export may let the message loop run: a close waits for its end.
    if (type >= 2 && ExportFilterAt(type)) {
        // Run through RunDialog so that a close asked for during the export waits for the export
        // to end.
        RunDialog(nullptr, [&] { ExportTo(type, name); });
        return;
    }
    // Any other type saves as Ixo, with the extension forced: "report.txt" becomes "report.ixo".
    const QString target = ChangeFileExt(name, QStringLiteral(".ixo"));
    // The dialog confirmed the name typed, not the one the type made of it.
    bool replace = true;
    // Asks only when forcing the extension changed the name and the new name already exists. If
    // the viewer closes while the question is open, nothing is saved.
    if (target != name && FileExists(target) && !RunDialog(nullptr, [&] {
            replace = MessageDlg(target + QStringLiteral(" already exists.\nDo you want to replace it?"),
                                 mtConfirmation, MsgDlgButtons(mbYes, mbNo)) == mrYes;
        }))
        return;
    if (replace) doc->SaveToFile(target);
}

void TIxoViewer::ExportTo(int FilterIndex, const QString &FileName)
{
    // Held for the export: a filter may run the message loop.
    const std::shared_ptr<TIxoIxoFile> doc = DocOf(FCurrentPreview);
    TIxoExportFilter *filter = ExportFilterAt(FilterIndex);
    if (!doc || !filter) return;
    TIxoStream *data = doc->Stream();
    // The document counts as large when its stream is bigger than that stream's memory limit. A
    // document without a stream counts as not large.
    const bool large = data && data->Size() > data->MaxMemUsage();
    if (!large) {
        // The filter gets the copy from position 0, together with the current page number.
        TMemoryStream copy;
        doc->SaveToStream(copy);
        copy.SetPosition(0);
        filter->GenerateToFile(copy, FileName, FCurrentPreview->Page());
        return;
    }
    // A large document is copied into a private temporary file, removed
    // whatever the filter does.
    int handle = -1;
    // IxoGetTempFile raises EFCreateError when no file can be made; then no cleanup object exists
    // yet and nothing has to be removed.
    const QString temp = IxoGetTempFile(QStringLiteral("Ixo"), &handle);
    // Its destructor runs on return and when the filter raises. It truncates, closes and removes
    // the file. Being declared before the stream, it is destroyed after the stream, so the handle
    // is closed only once the stream is done with it.
    struct Cleanup {
        int Handle;
        QString Name;
        ~Cleanup()
        {
            if (Handle >= 0) {
                THandleStream(Handle).SetSize(0);
                ::close(Handle);
            }
            QFile::remove(Name);
        }
    } cleanup{handle, temp};
    THandleStream copy(handle);
    doc->SaveToStream(copy);
    copy.SetPosition(0);
    filter->GenerateToFile(copy, FileName, FCurrentPreview->Page());
}

// Called when the save dialog's file type changes; it keeps the name's extension in step with that
// type.
void TIxoViewer::SaveTypeChange()
{
    const QString name = SaveFileDialog->FileName();
    QString result;
    if (SaveFileDialog->FilterIndex() <= 1) {
        result = ChangeFileExt(name, QStringLiteral(".ixo"));
    } else if (TIxoExportFilter *filter = ExportFilterAt(SaveFileDialog->FilterIndex())) {
        QString masks = filter->FileExtension();
        // A closing ';' is added so that every mask, the last one included, can be matched as "*"
        // + extension + ";". With masks "*.htm;*.html" and the name "a.html", the text "*.html;"
        // is found and the name stays. With "a.ixo", the first mask gives ".htm" and the name
        // becomes "a.htm".
        if (!masks.endsWith(QLatin1Char(';'))) masks += QLatin1Char(';');
        const QString ext = ExtractFileExt(name);
        if (masks.contains(QLatin1Char('*') + ext + QLatin1Char(';'), Qt::CaseInsensitive)) return;
        const int dot = masks.indexOf(QLatin1Char('.'));
        const int semi = masks.indexOf(QLatin1Char(';'));
        // When no '.' comes before the first ';', ChangeFileExt gets an empty extension.
        result = ChangeFileExt(name, dot >= 0 && semi > dot ? masks.mid(dot, semi - dot) : QString());
    } else {
        // A type with no export filter behind it leaves the name as it is.
        return;
    }
    // The name keeps its folder: the dialog shows only the name, but the
    // file is saved where the user chose.
    SaveFileDialog->SetFileName(result);
}

void TIxoViewer::SetGenerating(bool Value)
{
    // FGenerating and the vmGenerating bit are set together, so Stop, the File menu and UpdatePage
    // all see the same state.
    FGenerating = Value;
    Stop->SetEnabled(Value);
    if (Value)
        FViewerMode |= vmGenerating;
    else
        FViewerMode &= uint8_t(~vmGenerating);
    UpdateControls();
}

void TIxoViewer::UpdateControls()
{
    // The File menu, Save and Print work only with no mode bit set. The toolbar as a whole is
    // disabled only while printing, so Stop stays reachable while generating.
    File1->SetEnabled(FViewerMode == 0);
    btnSave->SetEnabled(File1->Enabled());
    // Printing is out of reach while generating, as the File menu's Print is.
    sendprinter->SetEnabled(File1->Enabled());
    ToolBar->SetEnabled(!(FViewerMode & vmPrinting));
}

float TIxoViewer::GetLoadPercent() const
{
    const std::shared_ptr<TIxoIxoFile> doc = DocOf(FCurrentPreview);
    // Zero when there is no Ixo document.
    return doc ? doc->PercentDone() : 0;
}

void TIxoViewer::UpdatePage()
{
    const std::shared_ptr<TIxoIxoFile> doc = DocOf(FCurrentPreview);
    LoadMeter->SetProgress(Round(GetLoadPercent()));
    const int32_t count = FCurrentPreview->PageCount();
    // The page shows as 0 without an Ixo document; the count always comes from the preview.
    PageNum->SetCaption(LoadStr(56443) + QLatin1Char(' ') + QString::number(doc ? FCurrentPreview->Page() : 0) +
                        QLatin1Char('/') + QString::number(count));
    if (ShowFirst && (count > 1 || LoadMeter->Progress() >= 100)) {
        ShowFirst = false;
        FCurrentPreview->Repaint();
    }
    // A document read from a file carries its description in the header.
    QString description = doc ? doc->Description() : QString();
    // A document's own description wins. The header's description is used only for a document that
    // is no longer recording, and the string-table title when both are empty.
    if (description.isEmpty() && doc && !doc->Running()) description = IxoHeaderDescription(doc->IxoFileHeader);
    SetCaption(description.isEmpty() ? LoadStr(56470) : description);
    // A rounded 99.5 percent is not the end of a recording: only a document
    // that has stopped recording ends the generating state here.
    if (FGenerating && doc && !doc->Running()) SetGenerating(false);
}

void TIxoViewer::UpdateStatus(TObject *)
{
    // The same refresh, with the signature of a notify event.
    UpdatePage();
}

void TIxoViewer::SelectPreview(TIxoPreview *P)
{
    FCurrentPreview = P;
    // The single border marks which preview the commands act on.
    P->SetBorderStyle(bsSingle);
    OtherPreview(P)->SetBorderStyle(bsNone);
    UpdatePage();
    ZoomValues->SetItemIndex(P->IxoZoom());
}

void TIxoViewer::SetZoom(TIxoZoom Zoom)
{
    ZoomValues->SetItemIndex(Zoom);
    ZoomChange();
}

void TIxoViewer::ZoomChange()
{
    // No selection (-1) changes nothing.
    const int index = ZoomValues->ItemIndex();
    if (index < 0) return;
    FCurrentPreview->SetIxoZoom(TIxoZoom(index));
    // With Synchronized checked, the other preview takes the same zoom mode.
    if (Synchronized->Checked()) OtherPreview()->SetIxoZoom(FCurrentPreview->IxoZoom());
}

// ---- commands --------------------------------------------------------------------

void TIxoViewer::OpenFile()
{
    bool chosen = false;
    if (!RunDialog(nullptr, [&] { chosen = OpenFileDialog->Execute(); }) || !chosen) return;
    const QString name = OpenFileDialog->FileName();
    // A reference to the shown document is kept, so it stays alive if a failed load replaces it
    // and can be put back.
    const std::shared_ptr<TIxoFile> shown = FCurrentPreview->Filer()->IxoFile();
    try {
        FCurrentPreview->LoadFromFile(name);
    } catch (Exception &e) {
        // The document shown stays: a damaged file empties the filer, and the
        // report on screen may be one that was never saved.
        if (FCurrentPreview->Filer()->IxoFile() != shown) FCurrentPreview->Filer()->SetIxoFile(shown);
        // The loader says what is wrong, and where for damage; which file it
        // was, only the dialog knew. A file that would not open is named.
        if (!dynamic_cast<EFOpenError *>(&e)) e.SetMessage(QStringLiteral("%1: %2").arg(name, e.Message()));
        // The exception is passed on, with its message extended where the catch block says so.
        throw;
    }
    // A newly opened file is repainted once its pages arrive, as a generated one is.
    ShowFirst = true;
    UpdatePage();
}

void TIxoViewer::CloseFile()
{
    // The document goes unless the other preview still shows it.
    FCurrentPreview->Filer()->SetIxoFile(nullptr);
    // The preview is repainted and the counter reset, because it no longer has a document.
    FCurrentPreview->Repaint();
    UpdatePage();
}

void TIxoViewer::FirstPageClick()
{
    // Each page move is followed by UpdatePage, so the counter follows the preview.
    FCurrentPreview->FirstPage();
    UpdatePage();
}

void TIxoViewer::PriorPageClick()
{
    FCurrentPreview->PriorPage();
    UpdatePage();
}

void TIxoViewer::NextPageClick()
{
    FCurrentPreview->NextPage();
    UpdatePage();
}

void TIxoViewer::LastPageClick()
{
    FCurrentPreview->LastPage();
    UpdatePage();
}

void TIxoViewer::GotoPageClick()
{
    // The Go To dialog is owned by the viewer but freed when this command returns. The later
    // !dialog check catches it being freed while it was shown.
    TOwnedDialog<TIxoGotoPage> dialog(CreateForm<TIxoGotoPage>(this));
    dialog->PageCount = FCurrentPreview->PageCount();
    int result = mrCancel;
    if (!RunDialog(dialog.Get(), [&] { result = dialog->ShowModal(); }) || !dialog || result != mrOk) return;
    int32_t page = 0;
    // An empty entry is a cancel.
    if (!dialog->ChosenPage(FCurrentPreview->PageCount(), page)) return;
    // Out-of-range pages are clamped by GotoPage.
    GotoPage(page);
}

void TIxoViewer::GotoPage(int32_t N)
{
    // With 10 pages, 12 goes to the last page, 0 to the first, and 5 to page 5. With no pages,
    // every N is at least the count and gives LastPage.
    const int32_t count = FCurrentPreview->PageCount();
    if (N >= count)
        FCurrentPreview->LastPage();
    else if (N < 1)
        FCurrentPreview->FirstPage();
    else
        FCurrentPreview->SetPage(N);
    UpdatePage();
}

void TIxoViewer::ToggleSynchronized()
{
    Synchronized->SetChecked(!Synchronized->Checked());
    // Turning the option on copies the current preview's Zoom to the other preview. Turning it off
    // leaves both as they are.
    if (Synchronized->Checked()) OtherPreview()->SetZoom(FCurrentPreview->Zoom());
}

void TIxoViewer::ToggleTwoPages()
{
    TwoPages->SetChecked(!TwoPages->Checked());
    const bool on = TwoPages->Checked();
    if (on) {
        // The right preview gets the left one's document only when it has none of its own and the
        // left one has one; both then hold the same shared document.
        if (!RightPreview->Filer()->IxoFile() && LeftPreview->Filer()->IxoFile())
            RightPreview->LoadFromIxoFile(LeftPreview->Filer()->IxoFile());
    } else if (FCurrentPreview == RightPreview) {
        // A hidden preview must not stay current, so the left one takes over.
        SelectPreview(LeftPreview);
    }
    // Half the form's width is set on every toggle, so a width dragged earlier is lost.
    RightPreview->SetWidth(Width() / 2);
    RightPreview->SetVisible(on);
    Divider->SetVisible(on);
}

void TIxoViewer::ToggleToolbar()
{
    ViewToolbar->SetChecked(!ViewToolbar->Checked());
    ToolBar->SetVisible(ViewToolbar->Checked());
}

void TIxoViewer::PreviewScrolled(TIxoPreview *Source, bool Horizontal)
{
    // Scrolling is mirrored only when both Synchronized and Two Pages are checked.
    if (!Synchronized->Checked() || !TwoPages->Checked()) return;
    TIxoPreview *other = OtherPreview(Source);
    if (Horizontal)
        other->HorzScrollBar().SetPosition(Source->HorzScrollBar().Position());
    else
        other->VertScrollBar().SetPosition(Source->VertScrollBar().Position());
}

void TIxoViewer::DividerMouseDown(int32_t X)
{
    MouseIsDown = true;
    FDragX = X;
    // The drag line runs from below the toolbar (if it is visible) to the bottom of the client
    // area, and never gets a negative height.
    const int32_t top = ToolBar->Visible() ? ToolBar->Height() : 0;
    CursorPosition->SetBounds(X, top, 1, std::max(0, ClientHeight() - top));
    CursorPosition->SetVisible(true);
    // With alignment off, the controls keep their places while only the line moves. DividerMouseUp
    // restores the alignment.
    for (TControl *c : std::initializer_list<TControl *>{LeftPreview, RightPreview, Divider, CursorPosition})
        c->SetAlign(alNone);
}

void TIxoViewer::DividerMouseMove(int32_t X)
{
    if (!MouseIsDown) return;
    // Keeps the line at least 20 pixels from the left and 24 from the right edge: with ClientWidth
    // 800 it stays within 20 to 776. A client area narrower than 44 pixels pins it at 20.
    FDragX = std::clamp(X, 20, std::max(20, ClientWidth() - 24));
    CursorPosition->SetLeft(FDragX);
}

void TIxoViewer::DividerMouseUp()
{
    if (!MouseIsDown) return;
    MouseIsDown = false;
    // Placed at the line, not only resized, so that it never reaches past the
    // client area (which would bring up the form's scroll bar).
    const int32_t x = FDragX;
    RightPreview->SetBounds(x, RightPreview->Top(), ClientWidth() - x, RightPreview->Height());
    RightPreview->SetAlign(alRight);
    Divider->SetAlign(alRight);
    LeftPreview->SetAlign(alClient);
    CursorPosition->SetVisible(false);
    // Applies the selected zoom again to the previews' new sizes.
    ZoomChange();
}

void TIxoViewer::ToolBarDblClick()
{
    // Switches between whole page and 100%. Any zoom other than whole page goes to whole page.
    SetZoom(FCurrentPreview->IxoZoom() == azPage ? az100 : azPage);
}

void TIxoViewer::ToolBarMouseDown(TMouseButton Button, TShiftState Shift)
{
    // Only a Ctrl+left click shows the version; a plain click does nothing.
    if (Button == mbLeft && (Shift & ssCtrl)) ShowMessage(QStringLiteral("Ixo Reporter Version ") + IxoVersion());
}

void TIxoViewer::KeyboardHelp()
{
    ShowMessage(QStringList{
        QStringLiteral("Keyboard Navigation in the IXO Previewer"),
        QString(),
        QStringLiteral("UP - scroll current page up one line"),
        QStringLiteral("CTRL-UP - scroll current page up one screenful within the page"),
        QStringLiteral("DOWN - scroll current page down one line"),
        QStringLiteral("CTRL-DOWN - scroll current page down one screenful within the page"),
        QStringLiteral("PGUP - move to previous page"),
        QStringLiteral("CTRL-PGUP - move to first page"),
        QStringLiteral("PGDN - move to next page"),
        QStringLiteral("CTRL-PGDN - move to last page"),
        QStringLiteral("RIGHT - incremental movement right"),
        QStringLiteral("CTRL-RIGHT - move one screenful to the right"),
        QStringLiteral("LEFT - incremental movement left"),
        QStringLiteral("CTRL-LEFT - move one screenful to the left"),
        QStringLiteral("HOME - move screen to left edge of page"),
        QStringLiteral("END - move screen to right edge of page"),
    }
                    .join(QLatin1Char('\n')));
}

void TIxoViewer::FormKeyDown(TObject *, uint16_t &Key, TShiftState Shift)
{
    const bool ctrl = Shift & ssCtrl;
    TIxoPreview *p = FCurrentPreview;
    // Passes the key on as a scroll-bar code to the current preview, as the scroll bar itself
    // would.
    auto scroll = [&](bool horizontal, int32_t code, int32_t pos = 0) { p->ScrollMessage(horizontal, code, pos); };
    switch (Key) {
    case VK_PRIOR:
        ctrl ? FirstPageClick() : PriorPageClick();
        break;
    case VK_NEXT:
        ctrl ? LastPageClick() : NextPageClick();
        break;
    case VK_UP:
        scroll(false, ctrl ? SB_PAGEUP : SB_LINEUP);
        break;
    case VK_DOWN:
        scroll(false, ctrl ? SB_PAGEDOWN : SB_LINEDOWN);
        break;
    case VK_LEFT:
        scroll(true, ctrl ? SB_PAGEUP : SB_LINEUP);
        break;
    case VK_RIGHT:
        scroll(true, ctrl ? SB_PAGEDOWN : SB_LINEDOWN);
        break;
    case VK_HOME:
        // Home and End work only without modifiers; otherwise the key is left for others to
        // handle.
        if (Shift & (ssCtrl | ssShift | ssAlt)) return;
        scroll(true, SB_THUMBPOSITION, 0);
        break;
    case VK_END:
        if (Shift & (ssCtrl | ssShift | ssAlt)) return;
        // The right edge is wherever the range ends, not a fixed position.
        scroll(true, SB_THUMBPOSITION, p->HorzScrollBar().Range());
        break;
    case VK_ESCAPE:
        // The close button's key, while the button is in reach.
        if (Shift & (ssCtrl | ssShift | ssAlt) || !ToolBar->Enabled() || !btnClose->Enabled()) return;
        // The key is cleared before Close, so nothing else acts on it.
        Key = 0;
        Close();
        return;
    default:
        return;
    }
    // Handled keys are cleared so the focused control does not act on them again. Unhandled keys
    // returned earlier, unchanged.
    Key = 0;
}

// ---- printing ---------------------------------------------------------------------

void TIxoViewer::PrinterSetupClick()
{
    TIxoPrinterSetup *setup = FCurrentPreview->IxoPrinterSetup();
    // The setup is prepared before the dialog, and read back only when RunDialog reports the
    // viewer still open with no close pending.
    setup->SetDataReset();
    if (!RunDialog(nullptr, [&] { PrinterSetup->Execute(); })) return;
    setup->GetData();
}

void TIxoViewer::PrintClick()
{
    TIxoPreview *p = FCurrentPreview;
    // Without a document, or while a print is already running, nothing happens.
    if (!p->Filer()->IxoFile() || (FViewerMode & vmPrinting)) return;
    // A copy of the setup taken before the dialog, to find out afterwards whether the dialog
    // changed it.
    TIxoPrinterSetup kept;
    kept.Assign(p->IxoPrinterSetup());
    // Owned by Application but freed when this command returns.
    TOwnedDialog<TIxoPrintDestination> dialog(CreateForm<TIxoPrintDestination>(Application));
    dialog->Viewer = this;
    dialog->Preview = p;
    dialog->IxoPrinterSetup = p->IxoPrinterSetup();
    p->IxoPrinterSetup()->SetDataReset();
    int result = mrCancel;
    if (!RunDialog(dialog.Get(), [&] { result = dialog->ShowModal(); }) || !dialog || result != mrOk) return;
    // Settings changed in the dialog apply to every page instead of each
    // page's own.
    RunPrint(p, !p->IxoPrinterSetup()->IsEqual(kept), dialog->StartPage, dialog->EndPage);
}

void TIxoViewer::PrintAll()
{
    // Also refused while generating, since the print button is disabled then.
    if (!FCurrentPreview->Filer()->IxoFile() || (FViewerMode & vmPrinting) || !sendprinter->Enabled()) return;
    // Passes 0 and 0 as the start and end page, and keeps each page's own settings.
    RunPrint(FCurrentPreview, false, 0, 0);
}

void TIxoViewer::RunPrint(TIxoPreview *P, bool IgnoreSettings, int32_t StartPage, int32_t EndPage)
{
    // Reads null if the viewer is freed during the print loop; the viewer's members are then left
    // alone.
    TComponentRef<TIxoViewer> self(this);
    FViewerMode |= vmPrinting;
    UpdateControls();
    // The status form is owned by the viewer. The callback checks its reference, so it never
    // reaches a status form that is already gone.
    TComponentRef<TIxoPreviewStatus> status(CreateForm<TIxoPreviewStatus>(this));
    status->Preview = P;
    status->Show();
    P->SetIgnorePrinterSettings(IgnoreSettings);
    P->SetPrintStatus([status](TObject *Sender) {
        if (status) status->UpdateStatus(Sender);
    });
    // Used on both paths. The printing bit is cleared only while the viewer still exists.
    auto finish = [&] {
        delete status.Get();
        if (!self) return;
        FViewerMode &= uint8_t(~vmPrinting);
        UpdateControls();
    };
    try {
        P->SendPagesToPrinter(StartPage, EndPage);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    // A close asked for while printing happens now that the loop has ended.
    if (self && FCloseWhenPrinted) {
        // The flag is cleared first, so this Close goes through DoClose's normal path instead of
        // putting itself off again.
        FCloseWhenPrinted = false;
        Close();
    }
}

// ---- generation and closing ---------------------------------------------------------

void TIxoViewer::AbortGeneration()
{
    if (FGenerating && OnAbort) {
        // The handler is taken out and cleared before the call, so a nested AbortGeneration (for
        // instance from a close inside it) does not call it twice. An exception from it goes to
        // the application's handler instead of the caller.
        TNotifyEvent abort = std::move(OnAbort);
        OnAbort = nullptr;
        try {
            abort(this);
        } catch (...) {
            Application->HandleException(this, std::current_exception());
        }
    }
    // Cleared and generation ended also when there was nothing to abort.
    OnAbort = nullptr;
    SetGenerating(false);
}

void TIxoViewer::StopClick()
{
    AbortGeneration();
}

bool TIxoViewer::RunDialog(TCustomForm *Form, const std::function<void()> &Show)
{
    // RunDialog returns true only when the viewer still exists and no close was asked for
    // meanwhile. The outer dialog's form is saved and put back, so the calls can nest: with a
    // close asked for inside a second dialog, the inner call returns false at depth 1 without
    // closing, and the outer one returns false at depth 0 and closes.
    TComponentRef<TIxoViewer> self(this);
    const TComponentRef<TCustomForm> outer = FDialogForm;
    FDialogForm = Form;
    ++FDialogDepth;
    auto leave = [&] {
        --FDialogDepth;
        FDialogForm = outer;
    };
    try {
        Show();
    } catch (...) {
        // After an exception, the bookkeeping is undone only if the viewer still exists.
        if (self) leave();
        throw;
    }
    // The viewer was freed while the dialog ran; its members must not be touched.
    if (!self) return false;
    leave();
    if (!FCloseAfterDialog) return true;
    // The innermost dialog has gone: the close asked for meanwhile happens now.
    if (FDialogDepth == 0) {
        FCloseAfterDialog = false;
        Close();
    }
    return false;
}

void TIxoViewer::DoClose(TCloseAction &Action)
{
    // A dialog shown through RunDialog is still running, so the close is put off.
    if (FDialogDepth > 0) {
        // A dialog of the viewer still uses it: the dialog is cancelled, and
        // the viewer closes once it has gone (RunDialog).
        FCloseAfterDialog = true;
        // The form passed to RunDialog is closed when it is modal. A file, printer or message
        // dialog run without a form is reached as the application's active modal widget.
        if (TCustomForm *form = FDialogForm.Get()) {
            if (form->Modal()) form->Close();
        } else if (QWidget *modal = QApplication::activeModalWidget()) {
            modal->close();
        }
        Action = caNone;
        return;
    }
    // The close is put off while printing; RunPrint closes the viewer once the loop has ended.
    if (FViewerMode & vmPrinting) {
        // The print loop still uses the previews: stop it and close once it
        // has ended.
        for (TIxoPreview *p : {LeftPreview, RightPreview})
            if (TIxoPrinter *printer = p->IxoPrinter()) printer->SetStopPrinting(true);
        FCloseWhenPrinted = true;
        Action = caNone;
        return;
    }
    // The abort handler may free the viewer, which this reference detects.
    TComponentRef<TIxoViewer> self(this);
    AbortGeneration();
    if (!self) return;
    // A modal viewer is freed by whoever showed it.
    Action = Modal() ? caHide : caFree;
    TForm::DoClose(Action);
}

} // namespace ixo
