#include "framework/messages/Application.h"

#include "framework/classes/Filer.h"
#include "framework/messages/Messages.h"
#include "framework/rtl/UnitInit.h"
#include "framework/ui/UIService.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ixo {

// Never destroyed: the library's shut-down work runs when the process ends,
// after static objects may already be gone, and still reaches it.
TApplication *const Application = new TApplication(nullptr);

namespace {
void DestroyApplicationComponents()
{
    Application->DestroyComponents();
}
} // namespace

// Application-owned components go before the Qt application object does.
// A program's Qt application object usually ends with its main, before the
// library's shut-down work: its destructor then takes the windows still
// open (a form freed by a message that never came, say) while Qt can still
// destroy them. Otherwise the last unit to shut down takes them.
IXO_UNIT(
    uoApplication, "Application", [] { qAddPostRoutine(DestroyApplicationComponents); },
    [] {
        qRemovePostRoutine(DestroyApplicationComponents);
        DestroyApplicationComponents();
    });

TApplication::TApplication(TComponent *owner) : TComponent(owner)
{
    // References to other roots in form streams ("Form2.Button1") find the
    // roots among the application's components.
    SetFindGlobalComponent([this](const QString &name) { return FindComponent(name); });
}

TApplication::~TApplication() = default;

void TApplication::ProcessMessages()
{
    ixo::ProcessMessages();
}

void TApplication::HandleException(TObject *sender)
{
    HandleException(sender, std::current_exception());
}

void TApplication::HandleException(TObject *sender, std::exception_ptr ep)
{
    if (!ep) return;
    try {
        std::rethrow_exception(ep);
    } catch (const EAbort &) {
        return; // the silent abort
    } catch (const Exception &e) {
        if (OnException)
            OnException(sender, e);
        else
            ShowException(e);
    } catch (const std::bad_alloc &) {
        // Said as what it is, and where, rather than as "std::bad_alloc".
        const auto *component = dynamic_cast<const TComponent *>(sender);
        EOutOfMemory wrapped(component && !component->Name().isEmpty()
                                 ? QStringLiteral("Out of memory in %1").arg(component->Name())
                                 : QStringLiteral("Out of memory"));
        if (OnException)
            OnException(sender, wrapped);
        else
            ShowException(wrapped);
    } catch (const std::exception &e) {
        Exception wrapped(QString::fromUtf8(e.what()));
        if (OnException)
            OnException(sender, wrapped);
        else
            ShowException(wrapped);
    } catch (...) {
        Exception wrapped(QStringLiteral("Unknown exception"));
        if (OnException)
            OnException(sender, wrapped);
        else
            ShowException(wrapped);
    }
}

void TApplication::ShowException(const Exception &e)
{
    QString msg = e.Message();
    if (!msg.isEmpty() && msg.back() > QLatin1Char('.')) msg += QLatin1Char('.');
    UIService().ShowError(msg, FTitle.isEmpty() ? QCoreApplication::applicationName() : FTitle);
}

int TApplication::MessageBox(const QString &text, const QString &caption, uint32_t flags)
{
    return UIService().MessageBox(text, caption.isEmpty() ? FTitle : caption, flags);
}

void TApplication::Terminate()
{
    FTerminated = true;
    QCoreApplication::quit();
}

int TApplication::Run()
{
    if (FTerminated || !QCoreApplication::instance()) return 0;
    return QCoreApplication::exec();
}

QString TApplication::ExeName() const
{
    return QCoreApplication::applicationFilePath();
}

} // namespace ixo
