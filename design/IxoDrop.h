#pragma once
// The fast-label window: the report's variables in a list, from which the
// designer drags them onto a band to get a label for each. The design
// surface (Vrnrepds.h) makes one per report, owned by the application,
// fills its choices before each show, accepts drags only from its variable
// list (SList) and hands it every drop on a band (DropLabels).
//
// So far the window holds its variable list and answers the design
// surface; its choices stay empty and a drop places nothing.
#include "framework/designer/DesignIntf.h"
#include "framework/forms/Forms.h"

namespace ixo {

class TListBox;
class TVrnBand;
class TVrnPage;

class TIxoDropLabels : public TForm {
    IXO_CLASS(TIxoDropLabels, TForm)
public:
    explicit TIxoDropLabels(TComponent *owner);

    // The page whose variables the window offers; set by the design surface.
    TVrnPage *Page() const;
    void SetPage(TVrnPage *value);
    // The variable list (IxoVariableList), the one source of drags the
    // design surface accepts.
    TListBox *SList() const { return FSList; }
    // The designer of the page's module, taken at each drop.
    IDesigner *PageDesigner() const { return FPageDesigner; }
    void SetPageDesigner(IDesigner *value) { FPageDesigner = value; }

    // Refills the choices from the page; the design surface calls it before each show.
    void FillComboBoxes();
    // A drop of the selected variables on the band at (x, y), in the band's coordinates.
    void DropLabels(TVrnBand *bd, int32_t x, int32_t y);

private:
    TComponentRef<TComponent> FPage;
    TListBox *FSList = nullptr;
    IDesigner *FPageDesigner = nullptr;
};

} // namespace ixo
