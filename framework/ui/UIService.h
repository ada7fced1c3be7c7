#pragma once
// The UI service: the one replaceable object through which every message
// box, ShowMessage, question and modal dialog of the library passes.
//
// The default service shows real Qt dialogs (QMessageBox, QInputDialog, and
// for a modal dialog whatever its `show` callback opens). Tests install a
// TScriptedUI (ScriptedUI.h) that answers in order and records what was asked.
//
// Modal dialogs of the library go through ExecuteDialog with a name (the
// dialog's class name, e.g. "TPrintDialog"), the values the dialog starts
// from and a callback that really shows it; a scripted service answers by
// name with a modal result and the values the user "entered".
#include "framework/IxoCoreExport.h"

#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace ixo {

class TObject;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using TMsgDlgButtons = uint32_t;
constexpr TMsgDlgButtons MsgDlgBtn(TMsgDlgBtn b)
{
    return 1u << b;
}
template <class... B> constexpr TMsgDlgButtons MsgDlgButtons(B... b)
{
    return (MsgDlgBtn(b) | ... | 0u);
}
constexpr TMsgDlgButtons mbYesNo = MsgDlgButtons(mbYes, mbNo);
constexpr TMsgDlgButtons mbYesNoCancel = MsgDlgButtons(mbYes, mbNo, mbCancel);
constexpr TMsgDlgButtons mbOKCancel = MsgDlgButtons(mbOK, mbCancel);

// Modal results, numbered as the framework's (and as the Windows IDOK.. IDNO).
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

// Windows MessageBox flags understood by MessageBox.
enum : uint32_t {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONSTOP = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// The buttons that a MessageBox flag word shows, as TMsgDlgButtons.
IXO_CORE_EXPORT TMsgDlgButtons ButtonsOfMessageBoxFlags(uint32_t flags);

using TDialogValues = QVariantMap;

class IXO_CORE_EXPORT TUIService {
public:
    virtual ~TUIService();
    // An information box with an OK button.
    virtual void ShowMessage(const QString &text) = 0;
    // An error box with an OK button (exceptions reported by the application).
    virtual void ShowError(const QString &text, const QString &caption) = 0;
    // A question box; returns the TModalResult of the button chosen.
    virtual int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx = 0) = 0;
    // Application.MessageBox: returns IDOK .. IDNO.
    virtual int MessageBox(const QString &text, const QString &caption, uint32_t flags) = 0;
    // A one-line text query; false when cancelled (value unchanged then).
    virtual bool InputQuery(const QString &caption, const QString &prompt, QString &value) = 0;
    // A modal dialog: `show` opens the real dialog, filling `values` and
    // returning its modal result; a scripted service answers instead.
    virtual int ExecuteDialog(const QString &name, TDialogValues &values,
                              const std::function<int(TDialogValues &)> &show) = 0;
    // A modal form or dialog object (forms, common dialogs): `name` is its
    // class name, `object` the form or dialog itself, so that a scripted
    // service can work on it (set its controls, click its buttons) instead
    // of showing it. The default passes it on to ExecuteDialog.
    virtual int ExecuteModal(const QString &name, TObject *object, TDialogValues &values,
                             const std::function<int(TDialogValues &)> &show);
    // Whether the windows shown through the service can be seen and worked:
    // a window that nobody can see and close must not be waited on. A
    // service that answers them itself (a script) counts as showing them.
    virtual bool ShowsWindows() const { return true; }
};

// The service in use (the Qt one until another is installed).
IXO_CORE_EXPORT TUIService &UIService();
// Installs `service` (null puts the default back) and returns the previous one.
IXO_CORE_EXPORT std::unique_ptr<TUIService> SetUIService(std::unique_ptr<TUIService> service);

// Installs a service for a scope and puts the previous one back after it.
class IXO_CORE_EXPORT TUIServiceScope {
public:
    explicit TUIServiceScope(std::unique_ptr<TUIService> service) : FPrev(SetUIService(std::move(service))) {}
    ~TUIServiceScope() { SetUIService(std::move(FPrev)); }
    TUIServiceScope(const TUIServiceScope &) = delete;
    TUIServiceScope &operator=(const TUIServiceScope &) = delete;

private:
    std::unique_ptr<TUIService> FPrev;
};

// The real dialogs. Without a QApplication (a console program), or on a
// platform that shows no window (offscreen, minimal), it writes messages to
// standard error and answers questions with their safe button (Cancel, else
// No, else OK); a text query is cancelled.
class IXO_CORE_EXPORT TQtUIService : public TUIService {
public:
    void ShowMessage(const QString &text) override;
    void ShowError(const QString &text, const QString &caption) override;
    int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx = 0) override;
    int MessageBox(const QString &text, const QString &caption, uint32_t flags) override;
    bool InputQuery(const QString &caption, const QString &prompt, QString &value) override;
    int ExecuteDialog(const QString &name, TDialogValues &values,
                      const std::function<int(TDialogValues &)> &show) override;
    // False without a QApplication or on a platform that shows nothing.
    bool ShowsWindows() const override;
};

// Places a message box or query about to be shown above the window in front
// (the modal one when one is up): a child of it, on top where that window
// stays on top, so that it is seen and has the focus.
IXO_CORE_EXPORT void PlaceMessageBox(QWidget *box);

// A modal window is never under another window of the program. While one
// is shown (every box, query, modal form and dialog that the Qt service
// shows, and every window a TModalStacking keeps), the program's windows
// that stay on top step down, and the modal window stays on top in their
// place; when it closes they go back. A window that stays on top for its
// own reasons (a tool window) is moved into or out of the topmost band
// through SetStaysOnTop: while a modal window is shown, the change waits
// for its end, except for the modal window and the windows it owns.
IXO_CORE_EXPORT void SetStaysOnTop(QWidget *window, bool onTop);
// Whether the top-level `window`, which would stay on top as `onTop` says,
// stays on top now: not while a modal window holds it down (it is then
// remembered for the end), always while it is a modal window held above.
IXO_CORE_EXPORT bool StaysOnTopNow(QWidget *window, bool onTop);

// Keeps a window that is not modal to the window system, but is to the
// user, above the others while this lives, as a modal window is kept.
class IXO_CORE_EXPORT TModalStacking {
public:
    explicit TModalStacking(QWidget *window);
    ~TModalStacking();
    TModalStacking(const TModalStacking &) = delete;
    TModalStacking &operator=(const TModalStacking &) = delete;

private:
    const QWidget *FWindow = nullptr;
};

// The framework's free functions, through the service in use.
IXO_CORE_EXPORT void ShowMessage(const QString &text);
IXO_CORE_EXPORT int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx = 0);
IXO_CORE_EXPORT bool InputQuery(const QString &caption, const QString &prompt, QString &value);

} // namespace ixo
