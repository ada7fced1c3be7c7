/*
 * The designer's main window: it docks a palette, an inspector and a component tray that all share
 * FSession, shows each design module's form in its own window with an overlay for handles and
 * outlines, and keeps track of which module is active. Menu commands go through Guard so that an
 * exception is reported instead of escaping the event loop. The session's notifications all go
 * through Changed, which retitles at once and defers the view refresh with a zero timer. An
 * application-wide event filter handles Escape, presses on grab handles, the closing and
 * activation of form windows, and the styling of the design package's tool windows. The destructor
 * removes the filter and notification first, then closes the modules, then deletes the views.
 */
#include "tools/designer/DesignerWindow.h"

#include "design/IxoDrop.h"
#include "design/PageMan.h"
#include "design/VrnVOpt.h"
#include "framework/db/DB.h"
#include "framework/db/SqlDataSets.h"
#include "framework/designer/Registration.h"
#include "framework/forms/Dialogs.h"
#include "framework/forms/Forms.h"
#include "framework/forms/WidgetBridge.h"
#include "framework/messages/Application.h"
#include "report/VrnRep.h"
#include "tools/designer/FormViews.h"
#include "tools/designer/InspectorView.h"
#include "tools/designer/PaletteView.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDockWidget>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace ixo::designer {

namespace {

// Pairs of description and pattern joined by "|"; SaveAs selects filter 1 for a form and 2 for a
// data module, so the order of the pairs matters.
const QString FileFilter = QStringLiteral("Report forms (*.ixr)|*.ixr|Data modules (*.ixd)|*.ixd|All files (*)|*");

// A palette picture of the data-access page: 24 x 24 on a fuchsia
// background, which the palette makes transparent.
QByteArray DataPicture(int kind)
{
    // `kind` follows the order of the classes in RegisterDataAccessPage: 0 database, 1 query, 2
    // table, and anything else the data source; the picture is returned as PNG bytes.
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor body(0, 128, 128), dark(0, 0, 0), light(255, 255, 0);
    // The body's rectangle starts 2 pixels down and stops 2 short, and the bottom ellipse rounds
    // it off. The rectangle filled without a pen then paints over the bottom ellipse's upper
    // outline and the body's inner edges, and the lighter top ellipse, drawn last, lies over
    // everything as the lid.
    auto cylinder = [&](int x, int y, int w, int h) {
        p.setPen(dark);
        p.setBrush(body);
        p.drawRect(x, y + 2, w, h - 4);
        p.drawEllipse(x, y + h - 5, w, 5);
        p.setPen(Qt::NoPen);
        p.drawRect(x + 1, y + 3, w - 1, h - 6);
        p.setPen(dark);
        p.setBrush(QColor(0, 255, 255));
        p.drawEllipse(x, y, w, 5);
    };
    switch (kind) {
    case 0: // database
        cylinder(5, 3, 14, 18);
        break;
    case 1: // query: a database and a lens
        cylinder(2, 3, 12, 16);
        p.setPen(QPen(dark, 2));
        p.setBrush(light);
        p.drawEllipse(11, 10, 8, 8);
        p.drawLine(18, 17, 22, 21);
        break;
    case 2: // table: a grid
        p.setPen(dark);
        p.setBrush(QColor(255, 255, 255));
        p.drawRect(2, 4, 20, 16);
        p.setBrush(body);
        p.drawRect(2, 4, 20, 4);
        // With a 4-pixel step from 12, the rows are at y = 12 and 16; with a 7-pixel step from 9,
        // the columns are at x = 9 and 16, under a header row filled from y 4 to 8.
        for (int y = 12; y < 20; y += 4)
            p.drawLine(2, y, 22, y);
        for (int x = 9; x < 22; x += 7)
            p.drawLine(x, 4, x, 20);
        break;
    default: // data source: a database and an arrow out of it
        cylinder(2, 4, 11, 16);
        p.setPen(QPen(dark, 2));
        p.drawLine(13, 12, 21, 12);
        p.drawLine(17, 8, 21, 12);
        p.drawLine(17, 16, 21, 12);
        break;
    }
    // The painter is ended before the image is encoded, so that all of the drawing is in the PNG.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// "&Open..." becomes "Open". The result is each menu action's object name and what Action matches
// a caption against, so a caption finds its action with or without the ampersand and the dots.
QString Plain(QString caption)
{
    return caption.remove(QLatin1Char('&')).remove(QStringLiteral("..."));
}

} // namespace

// It runs in every window's constructor. A picture is registered only when no image resource
// exists yet under the upper-cased class name, so one that is already registered is kept.
void RegisterDataAccessPage()
{
    const TClassInfo *classes[] = {&TDatabase::StaticClass(), &TQuery::StaticClass(), &TTable::StaticClass(),
                                   &TDataSource::StaticClass()};
    RegisterComponents(QStringLiteral("Data Access"), {classes[0], classes[1], classes[2], classes[3]});
    for (int i = 0; i < 4; ++i)
        if (FindImageResource(classes[i]->Name().toUpper()).isEmpty())
            RegisterImageResource(classes[i]->Name().toUpper(), DataPicture(i));
}

// A module's window while it is shown.
struct TDesignerWindow::Shown {
    // Module is a plain pointer; the entry is erased in ModuleClosing. Window and Overlay are
    // QPointers, which turn null if their widget is deleted first, so every use checks them.
    TDesignModule *Module = nullptr;
    QPointer<QWidget> Window;
    QPointer<TFormOverlay> Overlay;
};

TDesignerWindow::TDesignerWindow(QWidget *parent) : QMainWindow(parent)
{
    // The Data Access page is registered before any view is made.
    RegisterDataAccessPage();
    setObjectName(QStringLiteral("DesignerWindow"));
    FPalette = new TPaletteView(FSession, this);
    FInspector = new TInspectorPanel(FSession, this);
    FTray = new TComponentTray(FSession, this);

    // Each dock's object name is its title, which the View menu looks up with findChild. The docks
    // can be closed and moved but are not given the floatable feature.
    auto dock = [this](const QString &title, QWidget *content, Qt::DockWidgetArea area) {
        auto *d = new QDockWidget(title, this);
        d->setObjectName(title);
        d->setWidget(content);
        d->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
        addDockWidget(area, d);
        return d;
    };
    dock(QStringLiteral("Palette"), FPalette, Qt::TopDockWidgetArea);
    dock(QStringLiteral("Inspector"), FInspector, Qt::LeftDockWidgetArea);
    dock(QStringLiteral("Components"), FTray, Qt::LeftDockWidgetArea);
    BuildMenus();

    // The tray's activation makes that module the active one; its context menu shows the active
    // module's editor menu at the screen point.
    FTray->OnActivate = [this](TDesignModule *m) { Activate(m); };
    FTray->OnContextMenu = [this](QPoint screen) {
        if (TDesignModule *m = ActiveModule()) ShowContextMenu(m, m->Editor().ContextMenu(), screen);
    };
    FSession.AddNotification(this);
    // The filter sees the events of every object of the application, including the designed forms
    // and the tool windows; the destructor removes it before anything else.
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { KeepToolsAbove(); });
    // Hints show on hover, not only once the window has been clicked.
    setAttribute(Qt::WA_AlwaysShowToolTips);

    // A column at the screen's left, whatever its size; the forms go to its right.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // A third of the available width, held between 300 and 380: 1920 pixels give 640, clamped
        // to 380; 1024 give 341.
        const int width = std::clamp(avail.width() / 3, 300, 380);
        setGeometry(avail.left(), avail.top(), width, avail.height());
    }
    UpdateTitle();
}

TDesignerWindow::~TDesignerWindow()
{
    // The filter, the focus connection and the notification go first, so that no event or
    // notification reaches the window while it is torn down.
    qApp->removeEventFilter(this);
    disconnect(qApp, nullptr, this, nullptr);
    FSession.RemoveNotification(this);
    // The modules go unasked, then the views that listen to the session,
    // while the session is still there to hear them leave.
    while (FSession.ModuleCount() > 0)
        FSession.CloseModule(FSession.Modules(FSession.ModuleCount() - 1));
    // The views are deleted here and not as children: QWidget's destructor would delete them only
    // after the member FSession is destroyed.
    delete FInspector;
    delete FTray;
    delete FPalette;
}

// An empty key sequence leaves the action without a shortcut.
QAction *TDesignerWindow::AddAction(QMenu *menu, const QString &caption, const QKeySequence &keys,
                                    std::function<void()> run)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(Plain(caption));
    if (!keys.isEmpty()) a->setShortcut(keys);
    // `this` is the connection's context, so the handler is dropped with the window; `run` is
    // moved into it.
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return a;
}

void TDesignerWindow::BuildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    AddAction(file, QStringLiteral("&New form"), QKeySequence::New, [this] { NewForm(); });
    AddAction(file, QStringLiteral("New &module"), {}, [this] { NewDataModule(); });
    // FWindowKeys holds the Open and Save actions; ShowModule adds them to each form window and
    // the Show event to each tool window.
    QAction *open = AddAction(file, QStringLiteral("&Open..."), QKeySequence::Open, [this] { Open(); });
    QAction *save = AddAction(file, QStringLiteral("&Save"), QKeySequence::Save, [this] {
        // Save goes to KeyboardModule, the module whose window has the focus; Save as and Close go
        // to ActiveModule.
        if (TDesignModule *m = KeyboardModule()) Save(m);
    });
    // Also while a designed form or a tool window has the keyboard, whose
    // other keys are the designer's (the form in front is the one saved),
    // but not in the preview's viewer, whose own keys they are.
    FWindowKeys = {open, save};
    AddAction(file, QStringLiteral("Save &as..."), {}, [this] {
        if (TDesignModule *m = ActiveModule()) SaveAs(m);
    });
    AddAction(file, QStringLiteral("&Close"), {}, [this] {
        if (TDesignModule *m = ActiveModule()) CloseModule(m);
    });
    file->addSeparator();
    AddAction(file, QStringLiteral("E&xit"), {}, [this] { close(); });

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    // Makes a handler that calls the given member of the active module's editor inside Guard;
    // without a module it does nothing.
    auto onEditor = [this](void (TDesignEditor::*op)()) {
        return [this, op] {
            if (TDesignModule *m = ActiveModule()) Guard([&] { (m->Editor().*op)(); });
        };
    };
    // The keys work while the main window has the focus; on a designed
    // form every key is the host's.
    AddAction(edit, QStringLiteral("Cu&t"), QKeySequence::Cut, onEditor(&TDesignEditor::CutSelection));
    AddAction(edit, QStringLiteral("&Copy"), QKeySequence::Copy, onEditor(&TDesignEditor::CopySelection));
    AddAction(edit, QStringLiteral("&Paste"), QKeySequence::Paste, onEditor(&TDesignEditor::Paste));
    AddAction(edit, QStringLiteral("&Delete"), {}, onEditor(&TDesignEditor::DeleteSelection));
    AddAction(edit, QStringLiteral("Select p&arent"), {}, onEditor(&TDesignEditor::SelectParent));

    QMenu *view = menuBar()->addMenu(QStringLiteral("&View"));
    // Each title is also the dock's object name, so the item finds its dock, shows it again if it
    // was closed and raises it.
    for (const char *name : {"Palette", "Inspector", "Components"}) {
        const QString title = QString::fromLatin1(name);
        AddAction(view, QStringLiteral("&") + title, {}, [this, title] {
            if (auto *d = findChild<QDockWidget *>(title)) {
                d->show();
                d->raise();
            }
        });
    }

    QMenu *report = menuBar()->addMenu(QStringLiteral("&Report"));
    // F9 runs the preview, Print the same report without it.
    AddAction(report, QStringLiteral("Pre&view"), QKeySequence(Qt::Key_F9), [this] { Preview(); });
    AddAction(report, QStringLiteral("&Print..."), QKeySequence::Print, [this] { Print(); });
}

// A linear search through every QAction under the window; the first one whose name equals the
// caption with Plain applied, ignoring case, is returned, else null.
QAction *TDesignerWindow::Action(const QString &caption) const
{
    for (QAction *a : findChildren<QAction *>())
        if (a->objectName().compare(Plain(caption), Qt::CaseInsensitive) == 0) return a;
    return nullptr;
}

// Any exception, std or not, is handed to Application->HandleException and turned into false,
// which callers use to stop: OpenFile shows nothing, Save reports failure.
bool TDesignerWindow::Guard(const std::function<void()> &fn)
{
    try {
        fn();
        return true;
    } catch (...) {
        Application->HandleException(nullptr);
        return false;
    }
}

// ---- modules ---------------------------------------------------------------------------------

TDesignModule *TDesignerWindow::ActiveModule() const
{
    // FActive may still point to a module the session has closed, so it is returned only when it
    // is still in the session's list; otherwise the last module, or null when there is none.
    for (int i = 0; i < FSession.ModuleCount(); ++i)
        if (FSession.Modules(i) == FActive) return FActive;
    return FSession.ModuleCount() > 0 ? FSession.Modules(FSession.ModuleCount() - 1) : nullptr;
}

TDesignModule *TDesignerWindow::KeyboardModule() const
{
    // The window of the focused widget is compared with each shown form window, so a key pressed
    // on a form acts on that form's module.
    if (QWidget *focus = QApplication::focusWidget())
        for (const auto &s : FShown)
            if (s->Window && s->Window == focus->window()) return s->Module;
    return ActiveModule();
}

void TDesignerWindow::Activate(TDesignModule *module)
{
    // It may be given null, from ModuleClosing's timer when no module is left; the views are given
    // it as it is.
    FActive = module;
    FInspector->ShowModule(module);
    FTray->ShowModule(module);
    if (Shown *s = ShownOf(module); s && s->Window) s->Window->raise();
    UpdateTitle();
}

TDesignerWindow::Shown *TDesignerWindow::ShownOf(const TDesignModule *module) const
{
    for (const auto &s : FShown)
        if (s->Module == module) return s.get();
    return nullptr;
}

QWidget *TDesignerWindow::FormWidget(TDesignModule *module) const
{
    // Null when there is no module, when its root is not a form, or when the form has no handle
    // yet, which is checked before the client widget is asked for.
    auto *form = module ? dynamic_cast<TCustomForm *>(module->GetRoot()) : nullptr;
    return form && form->HandleAllocated() ? form->ClientWidget() : nullptr;
}

void TDesignerWindow::ShowModule(TDesignModule *module)
{
    auto shown = std::make_unique<Shown>();
    shown->Module = module;
    // The editor's context menu opens at the screen point it gives; ModuleClosing clears the
    // callback, so no closed module calls back.
    module->Editor().OnContextMenu = [this, module](const std::vector<TDesignMenuItem> &items, TPoint screen) {
        ShowContextMenu(module, items, QPoint(screen.X, screen.Y));
    };
    if (auto *form = dynamic_cast<TCustomForm *>(module->GetRoot())) {
        // The window shows the form as it is designed: its Visible stays
        // as the form has it, so that it is written back unchanged.
        QWidget *window = form->Handle();
        shown->Window = window;
        // The title is the form's Caption, or its Name when the caption is empty.
        window->setWindowTitle(form->Caption().isEmpty() ? form->Name() : form->Caption());
        window->setAttribute(Qt::WA_AlwaysShowToolTips);
        // The Open and Save keys then work while the form's window has the focus.
        window->addActions(FWindowKeys);
        window->show();
        // The overlay is made only over a client widget that exists; a data module gets no window
        // and no overlay.
        if (QWidget *client = form->ClientWidget()) shown->Overlay = new TFormOverlay(*module, client);
    }
    // The entry is stored before Activate, so that Activate finds its window and raises it.
    FShown.push_back(std::move(shown));
    Activate(module);
}

TDesignModule *TDesignerWindow::NewForm()
{
    TDesignModule *module = nullptr;
    // If NewModule throws, Guard reports it and module stays null, so nothing is placed or shown.
    Guard([&] { module = FSession.NewModule(TModuleKind::mkForm); });
    if (!module) return nullptr;
    if (auto *form = dynamic_cast<TControl *>(module->GetRoot())) {
        // Beside the main window, cascading, within the screen.
        QRect avail(0, 0, 1024, 768);
        if (QScreen *screen = QGuiApplication::primaryScreen()) avail = screen->availableGeometry();
        // Forms cascade in steps of 24, six deep: FPlaced 0 to 5 gives steps 0 to 120, then it
        // starts again at 0.
        const int step = 24 * (FPlaced++ % 6);
        // With the main window's right edge at 379 and a 1920-pixel screen, left is min(391, 1599)
        // plus the step. Width and height fill what is left of the screen, but never less than 320
        // by 240; without a screen a 1024 by 768 area is assumed.
        const int left = std::min(geometry().right() + 12, avail.right() - 320) + step;
        const int top = avail.top() + 8 + step;
        form->SetBounds(left, top, std::max(avail.right() - left - 8, 320), std::max(avail.bottom() - top - 48, 240));
    }
    ShowModule(module);
    return module;
}

TDesignModule *TDesignerWindow::NewDataModule()
{
    TDesignModule *module = nullptr;
    Guard([&] { module = FSession.NewModule(TModuleKind::mkDataModule); });
    if (module) ShowModule(module);
    return module;
}

TDesignModule *TDesignerWindow::Open()
{
    // The dialog's owner is null; cancelling it returns null and opens nothing.
    TOpenDialog dialog(nullptr);
    dialog.SetFilter(FileFilter);
    dialog.SetDefaultExt(QStringLiteral("ixr"));
    if (!dialog.Execute()) return nullptr;
    return OpenFile(dialog.FileName());
}

TDesignModule *TDesignerWindow::OpenFile(const QString &fileName)
{
    TDesignModule *module = nullptr;
    TDesignSession::TOpenOptions options;
    // For a name ending in .ixd, in any case, options.StandIn is mkDataModule; other names keep
    // the default options.
    if (fileName.endsWith(QStringLiteral(".ixd"), Qt::CaseInsensitive)) options.StandIn = TModuleKind::mkDataModule;
    // On failure nothing is shown and no module is offered.
    if (!Guard([&] { module = FSession.OpenFile(fileName, options); })) return nullptr;
    ShowModule(module);
    OfferModules(module);
    return module;
}

// For each unresolved reference, the text after the first "=" is taken; only a name with a dot
// counts, and its part before the first dot is the module's name, so "Source=Data1.Table1" gives
// Data1. Each name is collected once, ignoring case, and only when no such module is open.
void TDesignerWindow::OfferModules(TDesignModule *module)
{
    QStringList missing;
    for (const QString &ref : module->UnresolvedReferences()) {
        const QString name = ref.section(QLatin1Char('='), 1);
        if (!name.contains(QLatin1Char('.'))) continue;
        const QString other = name.section(QLatin1Char('.'), 0, 0);
        if (!FSession.FindModule(other) && !missing.contains(other, Qt::CaseInsensitive)) missing << other;
    }
    for (const QString &other : missing) {
        if (FSession.FindModule(other)) continue; // opened meanwhile
        const QString question =
            QStringLiteral("%1 refers to the module %2, which is not open. Open it?").arg(module->Name(), other);
        // Open shows the plain open dialog, whatever the file chosen; the check above skips a
        // module opened through an earlier answer.
        if (MessageDlg(question, mtConfirmation, mbYesNo) == mrYes) Open();
    }
}

bool TDesignerWindow::Save(TDesignModule *module)
{
    // A module that was never saved goes to SaveAs. The title and the tray are refreshed even when
    // saving fails.
    if (module->FileName().isEmpty()) return SaveAs(module);
    const bool ok = Guard([&] { module->SaveToFile(module->FileName()); });
    UpdateTitle();
    FTray->Refresh();
    return ok;
}

bool TDesignerWindow::SaveAs(TDesignModule *module)
{
    TSaveDialog dialog(nullptr);
    dialog.SetFilter(FileFilter);
    const bool form = dynamic_cast<TCustomForm *>(module->GetRoot()) != nullptr;
    // Filter 1 is the report forms and 2 the data modules; a module without a file name is offered
    // its Name with the matching extension.
    dialog.SetFilterIndex(form ? 1 : 2);
    dialog.SetDefaultExt(form ? QStringLiteral("ixr") : QStringLiteral("ixd"));
    dialog.SetFileName(module->FileName().isEmpty()
                           ? module->Name() + (form ? QStringLiteral(".ixr") : QStringLiteral(".ixd"))
                           : module->FileName());
    if (!dialog.Execute()) return false;
    const bool ok = Guard([&] { module->SaveToFile(dialog.FileName()); });
    UpdateTitle();
    FTray->Refresh();
    return ok;
}

bool TDesignerWindow::CloseModule(TDesignModule *module)
{
    // Cancel, or any answer other than Yes and No, keeps the module; Yes whose saving fails or is
    // cancelled keeps it too; No drops the changes.
    if (module->IsModified()) {
        const int answer =
            MessageDlg(QStringLiteral("Save changes to %1?").arg(module->Name()), mtConfirmation, mbYesNoCancel);
        if (answer != mrYes && answer != mrNo) return false;
        if (answer == mrYes && !Save(module)) return false;
    }
    FSession.CloseModule(module);
    return true;
}

bool TDesignerWindow::CloseAll()
{
    // Closing runs from the last module to the first and stops at the first one kept, leaving it
    // and those before it open.
    while (FSession.ModuleCount() > 0)
        if (!CloseModule(FSession.Modules(FSession.ModuleCount() - 1))) return false;
    return true;
}

// ---- running a report ----------------------------------------------------------------------

TVrnReport *TDesignerWindow::SelectedReport() const
{
    // The first selected control that is a report or lies inside one wins; failing that, the first
    // report among the components the root owns; null when there is neither. Selected items that
    // are not controls are passed over.
    TDesignModule *module = ActiveModule();
    if (!module) return nullptr;
    auto list = CreateSelectionList();
    module->GetSelections(*list);
    for (int i = 0; i < list->Count(); ++i)
        for (auto *c = dynamic_cast<TControl *>(list->Get(i)); c; c = c->Parent())
            if (auto *report = dynamic_cast<TVrnReport *>(c)) return report;
    TComponent *root = module->GetRoot();
    for (int i = 0; i < root->ComponentCount(); ++i)
        if (auto *report = dynamic_cast<TVrnReport *>(root->Components(i))) return report;
    return nullptr;
}

void TDesignerWindow::Preview()
{
    RunReport(true);
}

void TDesignerWindow::Print()
{
    RunReport(false);
}

void TDesignerWindow::RunReport(bool preview)
{
    TVrnReport *report = SelectedReport();
    if (!report) {
        ShowMessage(QStringLiteral("There is no report to run: place one on the form."));
        return;
    }
    Guard([&] {
        // True for Preview and false for Print; the whole run is inside Guard, so a failure is
        // reported.
        report->SetDesignPreview(preview);
        // Memory that runs out is named with the report, never as the bare "std::bad_alloc".
        OutOfMemoryWhile([&] { return QStringLiteral("running the report %1").arg(report->Name()); },
                         [&] { report->Run(); });
    });
}

// ---- what the host tells -----------------------------------------------------------------------

void TDesignerWindow::DesignerModified(TDesignModule &)
{
    // Every notification from the session ends in Changed.
    Changed();
}

void TDesignerWindow::SelectionChanged(TDesignModule &module, const IDesignerSelections &)
{
    // Selecting in another module's window makes that module active and moves the inspector and
    // tray to it, without raising its window as Activate does.
    if (&module != FActive) {
        FActive = &module;
        FInspector->ShowModule(&module);
        FTray->ShowModule(&module);
    }
    Changed();
}

void TDesignerWindow::ComponentInserted(TDesignModule &, TComponent *)
{
    Changed();
}

void TDesignerWindow::ComponentRemoved(TDesignModule &, TComponent *)
{
    Changed();
}

void TDesignerWindow::ComponentRenamed(TDesignModule &, TComponent *, const QString &, const QString &)
{
    Changed();
}

void TDesignerWindow::ModuleClosing(TDesignModule &module)
{
    // The callback is cleared and the Shown entry erased, so nothing refers to the module after it
    // closes.
    module.Editor().OnContextMenu = nullptr;
    std::erase_if(FShown, [&](const auto &s) { return s->Module == &module; });
    if (FActive == &module) FActive = nullptr;
    // The views move to the module left, once this one is gone.
    QTimer::singleShot(0, this, [this] { Activate(ActiveModule()); });
    Changed();
}

void TDesignerWindow::Changed()
{
    // The title changes at once; each call queues its own refresh of the palette, the tray and
    // every overlay.
    UpdateTitle();
    // The notification may come from a destructor: the views refresh after it.
    QTimer::singleShot(0, this, [this] {
        FPalette->Sync();
        FTray->Refresh();
        for (const auto &s : FShown)
            if (s->Overlay) s->Overlay->update();
    });
}

void TDesignerWindow::UpdateTitle()
{
    // With no module, or an empty module title, the title is the designer's name alone.
    const QString name = ModuleTitle(ActiveModule());
    setWindowTitle(name.isEmpty() ? QStringLiteral("IxoReport Designer")
                                  : QStringLiteral("%1 - IxoReport Designer").arg(name));
}

void TDesignerWindow::ShowContextMenu(TDesignModule *module, const std::vector<TDesignMenuItem> &items, QPoint screen)
{
    // Any menu still open is deleted later; the new one deletes itself once it closes.
    if (FContextMenu) FContextMenu->deleteLater();
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    bool verbs = false;
    for (const TDesignMenuItem &item : items) {
        // A separator ends each run of verbs when another kind of item follows: verbs V1 and V2,
        // then X, give V1, V2, a separator, X. Nothing separates items before the first verb.
        if (item.Kind != TDesignMenuItem::miVerb && verbs) {
            menu->addSeparator();
            verbs = false;
        }
        if (item.Kind == TDesignMenuItem::miVerb) verbs = true;
        QAction *a = menu->addAction(item.Caption);
        a->setEnabled(item.Enabled);
        // The item is captured by value, and the module is looked up in the session before its
        // editor is used.
        connect(a, &QAction::triggered, this, [this, module, item] {
            // The module may have closed while the menu was open.
            for (int i = 0; i < FSession.ModuleCount(); ++i)
                if (FSession.Modules(i) == module) Guard([&] { module->Editor().ExecuteMenuItem(item); });
        });
    }
    FContextMenu = menu;
    menu->popup(screen);
}

// ---- events ----------------------------------------------------------------------------------

void TDesignerWindow::closeEvent(QCloseEvent *event)
{
    // A module that was kept leaves the window open; Terminate is called only once every module is
    // closed.
    if (!CloseAll()) {
        event->ignore();
        return;
    }
    event->accept();
    Application->Terminate();
}

// Only a left press on a widget inside a designed form's client widget, not on the client itself,
// is taken.
bool TDesignerWindow::PressOnHandle(QObject *watched, QEvent *event)
{
    auto *w = static_cast<QWidget *>(watched);
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() != Qt::LeftButton) return false;
    for (const auto &s : FShown) {
        QWidget *client = FormWidget(s->Module);
        if (!client || w == client || !client->isAncestorOf(w)) continue;
        // A grab handle is drawn over the widget: the press is the
        // designer's, as if the handle were a widget of its own.
        const QPoint p = w->mapTo(client, me->position().toPoint());
        if (!s->Module->Editor().OnGrabHandle({p.x(), p.y()})) return false;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), me->globalPosition(), me->button(), me->buttons(),
                          me->modifiers());
        QApplication::sendEvent(client, &press);
        return true;
    }
    return false;
}

void TDesignerWindow::KeepToolsAbove()
{
    // References to tool forms that are gone are dropped first.
    std::erase_if(FTools, [](const TComponentRef<TCustomForm> &tool) { return !tool; });
    QWindow *focus = QGuiApplication::focusWindow();
    // A menu or a hint over a window of the designer leaves it active.
    if (focus && (focus->type() == Qt::Popup || focus->type() == Qt::ToolTip)) return;
    // The active widget is the top-level widget whose window is the focus window; with no focus
    // window there is none, and every tool becomes a normal window.
    QWidget *active = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (focus && top->windowHandle() == focus) active = top;
    bool ours = false;
    // This window, its floating panels, the designed forms and the tool windows.
    for (QWidget *w = active; w && !ours; w = w->parentWidget())
        ours = w == this;
    for (const auto &s : FShown)
        ours = ours || (active && s->Window == active);
    for (const auto &tool : FTools)
        ours = ours || (active && tool->HandleAllocated() && tool->Handle()->window() == active);
    // Every tool is set each time: above the others while a window of the designer is active,
    // normal otherwise.
    for (const auto &tool : FTools)
        tool->SetFormStyle(ours ? fsStayOnTop : fsNormal);
}

bool TDesignerWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Escape gives up the palette's choice before anything else sees it.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && FSession.PaletteClass()) {
            FSession.SetPaletteClass(nullptr);
            FPalette->Sync();
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick:
        // A press on a grab handle is consumed before anything else.
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && PressOnHandle(watched, event))
            return true;
        if (watched->isWidgetType()) {
            QWidget *window = static_cast<QWidget *>(watched)->window();
            for (const auto &s : FShown)
                if (s->Window == window && s->Overlay) {
                    // The handles and outlines follow the gesture, and
                    // the palette the press that used its choice.
                    QTimer::singleShot(0, s->Overlay.data(), [o = s->Overlay] {
                        if (o) o->update();
                    });
                    if (event->type() == QEvent::MouseButtonRelease)
                        QTimer::singleShot(0, this, [this] { FPalette->Sync(); });
                }
        }
        break;
    case QEvent::Close:
        // The close is refused and closing the module is deferred; if the module is kept after the
        // question, its window stays open.
        for (const auto &s : FShown)
            if (s->Window == watched) {
                // Closing a form's window closes the module, after the question.
                event->ignore();
                TDesignModule *module = s->Module;
                QTimer::singleShot(0, this, [this, module] {
                    // The module is looked up in the session again, since it may have closed
                    // before the timer fires.
                    for (int i = 0; i < FSession.ModuleCount(); ++i)
                        if (FSession.Modules(i) == module) CloseModule(module);
                });
                return true;
            }
        break;
    case QEvent::Show:
        // The design package's tool windows (band manager, Data Control
        // Center, fast label placement) are tool windows of no window in
        // particular, kept above the others while the designer is active.
        // Styled here, before the window system maps them: a window made
        // again once shown could stay unmapped.
        if (auto *w = qobject_cast<QWidget *>(watched); w && w->isWindow() && w->windowType() != Qt::Tool) {
            auto *form = dynamic_cast<TCustomForm *>(TWidgetBridge::ControlOf(w));
            if (form && (dynamic_cast<TVrnPageManager *>(form) || dynamic_cast<TVrnDSVariableOptions *>(form) ||
                         dynamic_cast<TIxoDropLabels *>(form))) {
                // A sizeable border becomes a sizeable tool window and a single one a tool window;
                // other border styles stay as they are.
                if (form->BorderStyle() == bsSizeable)
                    form->SetBorderStyle(bsSizeToolWin);
                else if (form->BorderStyle() == bsSingle)
                    form->SetBorderStyle(bsToolWindow);
                w->setAttribute(Qt::WA_AlwaysShowToolTips);
                w->addActions(FWindowKeys);
                const TComponentRef<TCustomForm> tool(form);
                // A tool is stored only once, however often it is shown.
                if (std::find(FTools.begin(), FTools.end(), tool) == FTools.end()) FTools.push_back(tool);
                KeepToolsAbove();
            }
        }
        break;
    case QEvent::WindowActivate:
        // A form window that becomes active makes its module the active one, deferred and only if
        // the module is still open.
        for (const auto &s : FShown)
            if (s->Window == watched && s->Module != FActive) {
                TDesignModule *module = s->Module;
                QTimer::singleShot(0, this, [this, module] {
                    for (int i = 0; i < FSession.ModuleCount(); ++i)
                        if (FSession.Modules(i) == module) Activate(module);
                });
            }
        break;
    default:
        break;
    }
    // Events not consumed above go on to their targets.
    return QMainWindow::eventFilter(watched, event);
}

} // namespace ixo::designer
