#pragma once
// The band manager: one tool window per group page being designed. The
// page's component editor (VrnPageEditor.h) creates it hidden, with the
// application as owner, and stores it in the page's PageManager; the page
// frees it when the page goes. It keeps the page it manages and the
// designer of the module that holds the page, which the latest component
// editor of the page points it at.
#include "framework/designer/DesignIntf.h"
#include "framework/forms/Forms.h"

namespace ixo {

class TVrnPageManager : public TForm {
    IXO_CLASS(TVrnPageManager, TForm)
public:
    explicit TVrnPageManager(TComponent *owner);

    // The group page this window manages.
    TComponent *Page() const { return FPage.Get(); }
    void SetPage(TComponent *value) { FPage = value; }
    // The designer of the module holding the page. The host keeps it while
    // the module is open, and the page, whose going frees this window, is
    // closed with the module.
    IDesigner *PageDesigner() const { return FPageDesigner; }
    void SetPageDesigner(IDesigner *value) { FPageDesigner = value; }

private:
    TComponentRef<TComponent> FPage;
    IDesigner *FPageDesigner = nullptr;
};

} // namespace ixo
