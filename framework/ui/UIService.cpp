#include "framework/ui/UIService.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace ixo {

TUIService::~TUIService() = default;

namespace {
std::unique_ptr<TUIService> &Current()
{
    static std::unique_ptr<TUIService> s;
    return s;
}

// Whether a box can be seen and answered. On a platform that shows nothing
// (offscreen, minimal) a modal box would wait for ever for a click nobody
// can give.
bool HaveWidgets()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

int SafeResult(TMsgDlgButtons b)
{
    if (b & MsgDlgBtn(mbCancel)) return mrCancel;
    if (b & MsgDlgBtn(mbNo)) return mrNo;
    if (b & MsgDlgBtn(mbIgnore)) return mrIgnore;
    return mrOk;
}

struct BtnMap {
    TMsgDlgBtn Btn;
    QMessageBox::StandardButton Qt;
    int Result;
};
const BtnMap kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},
    {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
    {mbAll, QMessageBox::YesToAll, mrAll},
    {mbNoToAll, QMessageBox::NoToAll, mrNoToAll},
    {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
    {mbHelp, QMessageBox::Help, mrNone},
};

// ---- modal windows above the others ----------------------------------------------------------

// A modal window kept above the others, and the windows that stay on top
// held down meanwhile, each with whether it is to stay on top once let go.
struct TLift {
    const QWidget *Key = nullptr;
    QPointer<QWidget> Window;
    bool Lifted = false; // on top for the others held down
    bool Own = false;    // on top of its own accord
    bool Watched = false;
    std::vector<std::pair<QPointer<QWidget>, bool>> Held;
};

std::vector<TLift> &Lifts()
{
    static std::vector<TLift> lifts;
    return lifts;
}

bool HasOnTopHint(const QWidget *w)
{
    return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// Into or out of the topmost band where it stands, as the window system
// moves a window between its bands: made again, a shown window would
// vanish for a moment and take the focus.
void ApplyOnTop(QWidget *w, bool onTop)
{
    if (!w || HasOnTopHint(w) == onTop) return;
    Qt::WindowFlags flags = w->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    w->overrideWindowFlags(flags);
    if (QWindow *handle = w->windowHandle()) handle->setFlags(flags);
}

TLift *LiftOf(const QWidget *window)
{
    for (TLift &lift : Lifts())
        if (lift.Key == window) return &lift;
    return nullptr;
}

void BeginLift(QWidget *window, bool watched)
{
    TLift lift;
    lift.Key = window;
    lift.Window = window;
    lift.Own = HasOnTopHint(window);
    lift.Watched = watched;
    // Every window of the program that stays on top, but the modal window's
    // own (its boxes, its lists): a window manager keeps a window's own
    // windows above it only within its band.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == window || !w->isVisible() || window->isAncestorOf(w) || !HasOnTopHint(w)) continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip) continue;
        ApplyOnTop(w, false);
        lift.Held.emplace_back(w, true);
    }
    // Above them, as they were above the others; a window the user clicks
    // on is raised only within its band, so the modal one stays in sight.
    lift.Lifted = !lift.Held.empty();
    if (lift.Lifted) ApplyOnTop(window, true);
    Lifts().push_back(std::move(lift));
}

void EndLift(const QWidget *window)
{
    auto &lifts = Lifts();
    auto it = std::find_if(lifts.begin(), lifts.end(), [window](const TLift &l) { return l.Key == window; });
    if (it == lifts.end()) return;
    TLift lift = std::move(*it);
    lifts.erase(it);
    if (lift.Window) SetStaysOnTop(lift.Window, lift.Own);
    for (const auto &[w, onTop] : lift.Held)
        if (w) SetStaysOnTop(w, onTop);
}

// Watches, while the Qt service runs a modal window, for the modal windows
// that are shown: each is kept above the others from just before the window
// system maps it until it is hidden, whoever shows it (Qt's own questions
// inside its dialogs too).
class TModalWatch : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (!w->isWindow()) return false;
            if (type == QEvent::Show && w->windowModality() != Qt::NonModal && !LiftOf(w))
                BeginLift(w, true);
            else if (type == QEvent::Hide && LiftOf(w) && LiftOf(w)->Watched)
                EndLift(w);
        }
        return false;
    }
};

int gModalRuns = 0;

class TModalRun {
public:
    TModalRun()
    {
        if (gModalRuns++ == 0) qApp->installEventFilter(&Watch());
    }
    ~TModalRun()
    {
        if (--gModalRuns > 0) return;
        qApp->removeEventFilter(&Watch());
        // A window destroyed while shown is never hidden.
        std::vector<const QWidget *> left;
        for (const TLift &lift : Lifts())
            if (lift.Watched) left.push_back(lift.Key);
        for (const QWidget *w : left)
            EndLift(w);
    }
    TModalRun(const TModalRun &) = delete;
    TModalRun &operator=(const TModalRun &) = delete;

private:
    static TModalWatch &Watch()
    {
        static TModalWatch watch;
        return watch;
    }
};

int RunBox(QMessageBox::Icon icon, const QString &caption, const QString &text, TMsgDlgButtons buttons,
           int defaultIndex)
{
    if (!HaveWidgets()) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return SafeResult(buttons);
    }
    TModalRun run;
    QMessageBox box(icon, caption, text);
    PlaceMessageBox(&box);
    int n = 0;
    for (const auto &b : kButtons)
        if (buttons & MsgDlgBtn(b.Btn)) {
            QPushButton *btn = box.addButton(b.Qt);
            if (n++ == defaultIndex) box.setDefaultButton(btn);
        }
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    QMessageBox::StandardButton sb = clicked ? box.standardButton(clicked) : QMessageBox::Cancel;
    for (const auto &b : kButtons)
        if (b.Qt == sb && (buttons & MsgDlgBtn(b.Btn))) return b.Result;
    return SafeResult(buttons);
}
} // namespace

void PlaceMessageBox(QWidget *box)
{
    if (!box || !qobject_cast<QApplication *>(QCoreApplication::instance())) return;
    QWidget *host = QApplication::activeModalWidget();
    if (!host) host = QApplication::activeWindow();
    if (host) host = host->window();
    if (!host || host == box) return;
    // A child window of the one in front: the window system keeps it above
    // that one and gives it the focus; a window that stays on top passes
    // that on, or the box would open behind it.
    const bool onTop = host->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    box->setParent(host, box->windowFlags() | Qt::Dialog);
    if (onTop) box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box->setWindowModality(Qt::ApplicationModal);
}

bool StaysOnTopNow(QWidget *window, bool onTop)
{
    auto &lifts = Lifts();
    if (!window || lifts.empty()) return onTop;
    if (TLift *lift = LiftOf(window)) {
        lift->Own = onTop;
        return lift->Lifted || onTop;
    }
    const TLift &inner = lifts.back();
    if (inner.Window && (inner.Window == window || inner.Window->isAncestorOf(window))) return onTop;
    // Held down: what it asks for is remembered by the modal window that
    // holds it, and given once that one has gone.
    for (auto lift = lifts.rbegin(); lift != lifts.rend(); ++lift)
        for (auto &[w, wish] : lift->Held)
            if (w == window) {
                wish = onTop;
                return false;
            }
    if (onTop) lifts.back().Held.emplace_back(window, true);
    return false;
}

void SetStaysOnTop(QWidget *window, bool onTop)
{
    ApplyOnTop(window, StaysOnTopNow(window, onTop));
}

TModalStacking::TModalStacking(QWidget *window)
{
    if (!window || LiftOf(window)) return;
    FWindow = window;
    BeginLift(window, false);
}

TModalStacking::~TModalStacking()
{
    if (FWindow) EndLift(FWindow);
}

TMsgDlgButtons ButtonsOfMessageBoxFlags(uint32_t flags)
{
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        return mbOKCancel;
    case MB_ABORTRETRYIGNORE:
        return MsgDlgButtons(mbAbort, mbRetry, mbIgnore);
    case MB_YESNOCANCEL:
        return mbYesNoCancel;
    case MB_YESNO:
        return mbYesNo;
    case MB_RETRYCANCEL:
        return MsgDlgButtons(mbRetry, mbCancel);
    default:
        return MsgDlgBtn(mbOK);
    }
}

TUIService &UIService()
{
    auto &s = Current();
    if (!s) s = std::make_unique<TQtUIService>();
    return *s;
}

std::unique_ptr<TUIService> SetUIService(std::unique_ptr<TUIService> service)
{
    std::unique_ptr<TUIService> prev = std::move(Current());
    Current() = std::move(service);
    return prev;
}

void TQtUIService::ShowMessage(const QString &text)
{
    RunBox(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, MsgDlgBtn(mbOK), 0);
}

void TQtUIService::ShowError(const QString &text, const QString &caption)
{
    RunBox(QMessageBox::Critical, caption, text, MsgDlgBtn(mbOK), 0);
}

int TQtUIService::MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int)
{
    static const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Critical, QMessageBox::Information,
                                              QMessageBox::Question, QMessageBox::NoIcon};
    static const char *const captions[] = {"Warning", "Error", "Information", "Confirm", ""};
    QString caption = type == mtCustom ? QCoreApplication::applicationName() : QString::fromLatin1(captions[type]);
    return RunBox(icons[type], caption, text, buttons, 0);
}

int TQtUIService::MessageBox(const QString &text, const QString &caption, uint32_t flags)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (flags & 0xF0) {
    case MB_ICONSTOP:
        icon = QMessageBox::Critical;
        break;
    case MB_ICONQUESTION:
        icon = QMessageBox::Question;
        break;
    case MB_ICONWARNING:
        icon = QMessageBox::Warning;
        break;
    case MB_ICONINFORMATION:
        icon = QMessageBox::Information;
        break;
    default:
        break;
    }
    int def = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    return RunBox(icon, caption, text, ButtonsOfMessageBoxFlags(flags), def);
}

bool TQtUIService::InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    if (!HaveWidgets()) return false;
    TModalRun run;
    bool ok = false;
    QInputDialog dialog;
    PlaceMessageBox(&dialog);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    ok = dialog.exec() == QDialog::Accepted;
    const QString v = dialog.textValue();
    if (ok) value = v;
    return ok;
}

int TQtUIService::ExecuteDialog(const QString &, TDialogValues &values, const std::function<int(TDialogValues &)> &show)
{
    if (!show) return mrCancel;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return show(values);
    TModalRun run;
    return show(values);
}

bool TQtUIService::ShowsWindows() const
{
    return HaveWidgets();
}

void ShowMessage(const QString &text)
{
    UIService().ShowMessage(text);
}

int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx)
{
    return UIService().MessageDlg(text, type, buttons, helpCtx);
}

bool InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    return UIService().InputQuery(caption, prompt, value);
}

int TUIService::ExecuteModal(const QString &name, TObject *, TDialogValues &values,
                             const std::function<int(TDialogValues &)> &show)
{
    return ExecuteDialog(name, values, show);
}

} // namespace ixo
