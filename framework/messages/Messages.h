#pragma once
// Window-style messages between components: a message id, WParam and
// LParam, dispatched by id to the target's handler (TObject::Dispatch looks
// the id up in the per-class tables that TPublisher::Message fills).
//
// SendMessage dispatches at once and returns the message's Result.
// PostMessage queues the message on the Qt event loop of the calling
// thread; posted messages are delivered in the order they were posted, the
// next time the loop runs (ProcessMessages runs it once). A message posted
// to a component that is freed (or being freed) before delivery is dropped.
// An exception raised by a handler of a posted message goes to
// Application->HandleException.
#include "framework/IxoCoreExport.h"
#include "framework/classes/TypInfo.h"

#include <cstdint>

namespace ixo {

class TComponent;

IXO_CORE_EXPORT intptr_t SendMessage(TComponent *target, uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0);
// False (and nothing queued) for a null or destroying target.
IXO_CORE_EXPORT bool PostMessage(TComponent *target, uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0);
// Delivers the posted messages and other pending events of the calling thread's loop once.
IXO_CORE_EXPORT void ProcessMessages();
// Delivers the posted messages alone, without asking the window system for
// its events: cheap when none is pending.
IXO_CORE_EXPORT void DeliverPostedMessages();
// The number of posted messages not yet delivered or dropped.
IXO_CORE_EXPORT int PendingMessageCount();

} // namespace ixo
