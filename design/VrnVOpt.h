#pragma once
// The Data Control Center: the window that shows and edits every variable
// and data-source guide of one group page. Its band manager creates it,
// with the application as owner, on the first request for it, and frees it
// with itself; the window reaches the page only through its band manager.
#include "framework/forms/Forms.h"

namespace ixo {

class TVrnPageManager;

class TVrnDSVariableOptions : public TForm {
    IXO_CLASS(TVrnDSVariableOptions, TForm)
public:
    explicit TVrnDSVariableOptions(TComponent *owner);
    static void Publish(TPublisher<TVrnDSVariableOptions> &p);

    // The owning band manager; nil until it sets itself.
    TVrnPageManager *PageManager = nullptr;

    // Brings the page's automatic variables in step with its guides; true
    // when the window may be shown.
    bool UpdateVars();
    // A design-time object of the page changed: the lists are refreshed.
    void ObjectChanged();

    // How many refreshes ran (IxoRefreshVarLists), for the band manager's tests.
    int Refreshes() const { return FRefreshes; }

private:
    void IxoRefreshVarLists(TMessage &message);

    int FRefreshes = 0;
};

} // namespace ixo
