#pragma once
// The component editor of a group page: the only way the page's band
// manager comes into being. The host makes a new editor each time the page
// is double-clicked (then calls Edit) or its context menu is built (then
// runs the chosen verb), so the first of them creates the band manager,
// hidden, and every later double click or the verb "Page Manager" shows it.
// The design surface relies on this: it double-clicks a page that has no
// band manager yet to have one made without showing it.
#include "framework/designer/DesignIntf.h"
#include "framework/designer/IxoDesignExport.h"

namespace ixo {

class IXO_DESIGN_EXPORT TVrnGrouppageEditor : public TComponentEditor {
public:
    // When the page has no band manager: makes one (owner the application),
    // stores it in the page's PageManager, gives it the page, hides it and
    // points it at this editor's designer; FFirst is then set.
    TVrnGrouppageEditor(TComponent *component, IDesigner *designer);
    // Points the band manager at this editor's designer, then shows it,
    // unless this editor has just created it (FFirst, cleared here).
    // Nothing without a band manager.
    void Edit() override;
    // Verb 0 runs Edit; other indexes do nothing.
    void ExecuteVerb(int index) override;
    // "Page Manager" for verb 0.
    QString GetVerb(int index) override;
    int GetVerbCount() override;

private:
    // True from the creation of the band manager by this instance until its first Edit.
    bool FFirst = false;
};

} // namespace ixo
