#include "framework/ui/UIService.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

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

int RunBox(QMessageBox::Icon icon, const QString &caption, const QString &text, TMsgDlgButtons buttons,
           int defaultIndex)
{
    if (!HaveWidgets()) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return SafeResult(buttons);
    }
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
