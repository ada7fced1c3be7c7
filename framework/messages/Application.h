#pragma once
// TApplication: the process-wide application object (`Application`). It owns
// the application-owned windows and components (freed when the library's
// units shut down), runs the message loop once on ProcessMessages, and
// reports exceptions that reach the top of an event: HandleException calls
// OnException when it is set, else shows the message through the UI
// service. The silent abort (EAbort) is never reported.
#include "framework/IxoCoreExport.h"
#include "framework/classes/Component.h"
#include "framework/classes/Events.h"

#include <exception>

namespace ixo {

using TExceptionEvent = TEvent<void(TObject *sender, const Exception &e)>;

class IXO_CORE_EXPORT TApplication : public TComponent {
    IXO_CLASS(TApplication, TComponent)
public:
    explicit TApplication(TComponent *owner);
    ~TApplication() override;

    void ProcessMessages();
    // Inside a catch block: reports the exception being handled.
    void HandleException(TObject *sender);
    void HandleException(TObject *sender, std::exception_ptr e);
    // Shows the message as the framework does: the text, with a full stop
    // added unless it ends in one, in an error box captioned with the Title.
    void ShowException(const Exception &e);

    TExceptionEvent OnException;

    // Application.MessageBox through the UI service: MB_* flags in, IDOK..IDNO out;
    // an empty caption takes the Title.
    int MessageBox(const QString &text, const QString &caption, uint32_t flags);

    TComponent *MainForm() const { return FMainForm.Get(); }
    void SetMainForm(TComponent *form) { FMainForm = form; }
    bool Terminated() const { return FTerminated; }
    // Sets Terminated and asks the Qt loop to quit.
    void Terminate();
    // Runs the Qt event loop until Terminate (returns at once when terminated).
    int Run();
    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &t) { FTitle = t; }
    // The running program's file name.
    QString ExeName() const;

private:
    TComponentRef<TComponent> FMainForm;
    bool FTerminated = false;
    QString FTitle;
};

// The application object. Valid for the life of the process; its owned
// components are freed when the library's units shut down.
IXO_CORE_EXPORT extern TApplication *const Application;

} // namespace ixo
