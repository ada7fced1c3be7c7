/*
 * Supplies the out-of-line parts of the design fixtures. Set-up installs a fake printer, registers
 * the report classes, scopes a scripted UI, and swaps the design-object factory for one that gives
 * each report a fresh TStubDesign. It then opens a form module and starts counting modification
 * notices, and tear-down undoes these steps in reverse. NewReport and the stub manager both rely
 * on posted messages being run before results are read.
 */
#include "DesignFixture.h"

#include "framework/designer/Registration.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/Printers.h"
#include "report/VrnCtrl.h"
#include "tests/common/DocTestUtil.h"

namespace ixo::test {

void TStubManager::Publish(TPublisher<TStubManager> &p)
{
    for (uint32_t msg : {WM_VRN_UPDATEFORM, WM_VRN_SETDATALISTS, WM_VRN_DATAUPDATEVARS, WM_VRN_VARCHANGED})
        p.Message(msg, &TStubManager::Note);
}

void TStubManager::Note(TMessage &message)
{
    // A message's count starts at zero on its first arrival.
    ++Got[message.Msg];
    if (message.Msg == WM_VRN_SETDATALISTS && OnSetDataLists) OnSetDataLists();
}

std::vector<TCheckBox *> Checks(TVrnBandHead *head)
{
    return {head->VisibleCheck(), head->NewPagecheck(), head->NewPageRepeatcheck(), head->StretchCheck()};
}

void DesignedReport::SetUp()
{
    // Pages read the current printer when they are made.
    InstallFakePrinter(QStringLiteral("Office"));
    RegisterNoIcon<TVrnReport, TVrnGrouppage, TVrnBand, TVrnTextLabel, TVrnvarlabel>();
    auto scripted = std::make_unique<TScriptedUI>();
    ui = scripted.get();
    uiScope = std::make_unique<TUIServiceScope>(std::move(scripted));
    savedCreate = VrnDesignCreate;
    // The stubs stay owned by the fixture, so they outlive the reports that point at them.
    VrnDesignCreate = [this](TVrnReport *report) {
        designs.push_back(std::make_unique<TStubDesign>());
        report->SetRepDesign(designs.back().get());
    };
    module = session.NewModule();
    form = dynamic_cast<TWinControl *>(module->GetRoot());
    ASSERT_NE(form, nullptr);
    form->SetBounds(0, 0, 1000, 800);
    RunPosted();
    session.AddNotification(&modified);
}

void DesignedReport::TearDown()
{
    session.RemoveNotification(&modified);
    // Modules close last to first until none is left; the posted messages then run while the stubs
    // still exist.
    while (session.ModuleCount() > 0)
        session.CloseModule(session.Modules(session.ModuleCount() - 1));
    RunPosted();
    VrnDesignCreate = savedCreate;
    SetPrinterBackend(std::make_unique<TCupsBackend>());
}

TVrnReport *DesignedReport::NewReport()
{
    // The page and main bands come from posted messages, so they exist only after RunPosted.
    auto *report =
        static_cast<TVrnReport *>(module->CreateComponent(TVrnReport::StaticClass(), module->GetRoot(), 10, 10, 0, 0));
    RunPosted();
    return report;
}

TStubDesign &DesignedReport::DesignOf(TVrnReport *report)
{
    auto *design = dynamic_cast<TStubDesign *>(report->RepDesign());
    EXPECT_NE(design, nullptr);
    return *design;
}

std::vector<TVrnBand *> DesignedReport::MainBands(TVrnPage *page)
{
    return {page->Head(), page->PageHead(), page->Detail(), page->PageFoot(), page->Foot()};
}

} // namespace ixo::test
