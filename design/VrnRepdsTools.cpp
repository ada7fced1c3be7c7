// The design surface's tool buttons, the band manager they talk to, and the
// drop target of fast label placement.
#include "design/IxoAlign.h"
#include "design/IxoDrop.h"
#include "design/Vrnrepds.h"
#include "framework/designer/DesignIntf.h"
#include "framework/forms/Forms.h"
#include "framework/messages/Application.h"
#include "framework/messages/Messages.h"
#include "report/VrnBand.h"

namespace ixo {

void TVrnReportDesign::PostToManager(TVrnPage *page, uint32_t msg, intptr_t wParam)
{
    if (TWinControl *manager = page->PageManager()) PostMessage(manager, msg, wParam);
}

void TVrnReportDesign::CreatePageManager()
{
    TComponentRef<TVrnPage> page(Page());
    if (!page || page->PageManager()) return;
    // The designer runs the page's component editor on the double click.
    SendMessage(page, WM_LBUTTONDBLCLK);
    if (!page) return;
    if (TWinControl *manager = page->PageManager()) {
        if (auto *form = dynamic_cast<TCustomForm *>(manager))
            form->Close();
        else
            manager->Hide();
    }
}

void TVrnReportDesign::MinMaxClick(TObject *)
{
    FRep->SetMinimized(!FRep->Minimized());
}

void TVrnReportDesign::SelectButtonMouseUp(TObject *, TMouseButton, TShiftState, int32_t, int32_t)
{
    if (!Page()) return;
    CreatePageManager();
    if (TVrnPage *page = Page(); page && page->PageManager()) {
        PostToManager(page, WM_VRN_SELECTGROUPPAGE);
        PostToManager(page, WM_LBUTTONDOWN);
        PostToManager(page, WM_LBUTTONUP);
        PostToManager(page, WM_KEYDOWN, VK_F11);
    }
}

void TVrnReportDesign::PageManClick(TObject *)
{
    if (!Page()) return;
    CreatePageManager();
    TComponentRef<TVrnPage> page(Page());
    if (!page) return;
    {
        // Opening a window changes nothing the user made.
        TDesignUpkeepScope upkeep(FindDesigner(page.Get()));
        page->UpdateVarList();
    }
    if (!page || !page->PageManager()) return;
    // The form's own Show: a band manager already open comes to the front.
    if (auto *form = dynamic_cast<TCustomForm *>(page->PageManager()))
        form->Show();
    else
        page->PageManager()->Show();
}

void TVrnReportDesign::DataClick(TObject *)
{
    if (!Page()) return;
    CreatePageManager();
    if (TVrnPage *page = Page()) PostToManager(page, WM_VRN_DODATACONTROL);
}

void TVrnReportDesign::AutoLabelClick(TObject *)
{
    if (!Page()) return;
    CreatePageManager();
    TComponentRef<TVrnPage> page(Page());
    if (!page) return;
    {
        // Opening a window changes nothing the user made: the automatic
        // variables it lists are kept in step, not placed.
        TDesignUpkeepScope upkeep(FindDesigner(page.Get()));
        page->UpdateVarList();
    }
    if (!page) return;
    if (!FDropForm) {
        auto *form = new TIxoDropLabels(Application);
        form->SetPage(page);
        FDropForm = form;
    }
    TIxoDropLabels *form = DropForm();
    form->FillComboBoxes();
    form->Show();
}

void TVrnReportDesign::ReportClick(TObject *Sender)
{
    if (!Page()) return;
    CreatePageManager();
    TVrnPage *page = Page();
    if (!page) return;
    if (Sender && Sender == FRep1Button.Get())
        PostToManager(page, WM_VRN_RUNOVERREPORT);
    else if (Sender && Sender == FRep2Button.Get())
        PostToManager(page, WM_VRN_RUNDIAGREPORT);
}

void TVrnReportDesign::RunButtonMouseUp(TObject *, TMouseButton Button, TShiftState, int32_t, int32_t)
{
    if (!Page() || (Button != mbLeft && Button != mbRight)) return;
    // The run lets the message loop run, and the report (with this object)
    // may go meanwhile: nothing here is touched after it.
    TVrnReport *report = FRep;
    report->SetDesignPreview(Button == mbLeft);
    report->Run();
}

void TVrnReportDesign::AlignClick(TObject *Sender)
{
    TVrnPage *page = Page();
    auto *button = dynamic_cast<TComponent *>(Sender);
    if (!page || !button) return;
    IxoAlignLabel(page, int32_t(button->Tag()));
}

bool TVrnReportDesign::VrnDropOK(TObject *src)
{
    TIxoDropLabels *form = DropForm();
    return form && src && src == static_cast<TObject *>(form->SList());
}

void TVrnReportDesign::VrnDroplabels(TObject *src, TObject *Sender, int32_t x, int32_t y)
{
    auto *band = dynamic_cast<TVrnBand *>(Sender);
    if (band && VrnDropOK(src)) DropForm()->DropLabels(band, x, y);
}

} // namespace ixo
