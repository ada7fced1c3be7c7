/*
 * Posted messages travel as Qt events addressed to one hidden dispatcher object, not to the
 * components themselves. Each event holds only a weak reference to the target's anchor, so a
 * target freed before delivery is dropped rather than reached. gPending rises when an event is
 * made and falls when Qt deletes it, so PendingMessageCount covers delivered and dropped messages
 * alike. SendMessage skips the queue entirely and calls the target's Dispatch at once.
 */
#include "framework/messages/Messages.h"

#include "framework/classes/Component.h"
#include "framework/messages/Application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <memory>

namespace ixo {

namespace {

// One event type, registered with Qt at static initialisation, marks every posted message.
const QEvent::Type kMessageEvent = QEvent::Type(QEvent::registerEventType());
int gPending = 0;

class TPostedMessage : public QEvent {
public:
    TPostedMessage(std::weak_ptr<TComponentAnchor> target, const TMessage &msg)
        : QEvent(kMessageEvent), Target(std::move(target)), Msg(msg)
    {
        // Paired with the destructor: Qt deletes the event after delivering it, so the count falls
        // whether the message was handled or dropped.
        ++gPending;
    }
    ~TPostedMessage() override { --gPending; }
    std::weak_ptr<TComponentAnchor> Target;
    TMessage Msg;
};

class TMessageDispatcher : public QObject {
public:
    bool event(QEvent *e) override
    {
        // Any other event goes to QObject's own handling.
        if (e->type() != kMessageEvent) return QObject::event(e);
        auto *pm = static_cast<TPostedMessage *>(e);
        std::shared_ptr<TComponentAnchor> anchor = pm->Target.lock();
        TComponent *target = anchor ? anchor->Target : nullptr;
        // True marks the event as handled, so Qt does nothing more with it.
        if (!target || target->IsDestroying()) return true; // freed in the meantime: dropped
        try {
            // Dispatch takes a modifiable message, so it works on a copy.
            TMessage m = pm->Msg;
            target->Dispatch(m);
        } catch (...) {
            // The handler's exception is reported with the target as sender and goes no further
            // into Qt's loop.
            Application->HandleException(target);
        }
        return true;
    }
};

TMessageDispatcher *Dispatcher()
{
    // One per process, made on first use in the thread that posts (the main
    // thread); never destroyed, since messages may be pending at exit.
    static TMessageDispatcher *d = new TMessageDispatcher;
    return d;
}

} // namespace

intptr_t SendMessage(TComponent *target, uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    if (!target) return 0;
    TMessage m{msg, wParam, lParam, 0};
    target->Dispatch(m);
    return m.Result;
}

bool PostMessage(TComponent *target, uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    if (!target || target->IsDestroying()) return false;
    QCoreApplication::postEvent(Dispatcher(), new TPostedMessage(target->Anchor(), TMessage{msg, wParam, lParam, 0}));
    return true;
}

void ProcessMessages()
{
    // Posted messages are delivered before the other pending events are processed.
    QCoreApplication::sendPostedEvents(Dispatcher(), kMessageEvent);
    QCoreApplication::processEvents();
}

void DeliverPostedMessages()
{
    // The check skips the Qt call when no message is waiting.
    if (gPending > 0) QCoreApplication::sendPostedEvents(Dispatcher(), kMessageEvent);
}

int PendingMessageCount()
{
    return gPending;
}

} // namespace ixo
