#include "design/VrnVOpt.h"

#include "framework/messages/Messages.h"

namespace ixo {

TVrnDSVariableOptions::TVrnDSVariableOptions(TComponent *owner) : TForm(owner)
{
    SetCaption(QStringLiteral("Data Control Center"));
}

void TVrnDSVariableOptions::Publish(TPublisher<TVrnDSVariableOptions> &p)
{
    p.Message(WM_USER, &TVrnDSVariableOptions::IxoRefreshVarLists);
}

bool TVrnDSVariableOptions::UpdateVars()
{
    return true;
}

void TVrnDSVariableOptions::ObjectChanged()
{
    PostMessage(this, WM_USER);
}

void TVrnDSVariableOptions::IxoRefreshVarLists(TMessage &)
{
    ++FRefreshes;
}

} // namespace ixo
