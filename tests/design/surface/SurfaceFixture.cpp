/*
 * Builds the design-host test fixture: a fake printer, a scripted UI installed for the test's
 * length, and a new module whose root form is sized and settled, with a counter of modifications.
 * TearDown undoes these: it drops the notification, closes every module, releases the UI scope and
 * puts the CUPS printer backend back. The helpers place reports through the module, look up a
 * report's design object and tool buttons, click controls, and hand a page a stub manager that
 * records the listed messages.
 */
#include "SurfaceFixture.h"

#include "framework/messages/Application.h"
#include "framework/messages/Messages.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/Printers.h"
#include "tests/common/DocTestUtil.h"

namespace ixo::test {

void TStubManager::Publish(TPublisher<TStubManager> &p)
{
    // Routes each listed message to Note, so the stub records the design surface's requests and
    // the mouse and key messages that follow the select request.
    for (uint32_t msg : {uint32_t(WM_VRN_UPDATEFORM), uint32_t(WM_VRN_SETDATALISTS), uint32_t(WM_VRN_SELECTGROUPPAGE),
                         uint32_t(WM_VRN_DODATACONTROL), uint32_t(WM_VRN_DATAUPDATEVARS), uint32_t(WM_VRN_VARCHANGED),
                         uint32_t(WM_VRN_RUNOVERREPORT), uint32_t(WM_VRN_RUNDIAGREPORT), uint32_t(WM_LBUTTONDOWN),
                         uint32_t(WM_LBUTTONUP), uint32_t(WM_KEYDOWN)})
        p.Message(msg, &TStubManager::Note);
}

void TStubManager::Note(TMessage &message)
{
    Got.emplace_back(message.Msg, message.WParam);
}

void ReportSurface::SetUp()
{
    // Pages read the current printer when they are made.
    InstallFakePrinter(QStringLiteral("Office"));
    auto scripted = std::make_unique<TScriptedUI>();
    ui = scripted.get();
    // The scope owns the scripted UI; ui is only a view of it and is valid until TearDown resets
    // uiScope.
    uiScope = std::make_unique<TUIServiceScope>(std::move(scripted));
    module = session.NewModule();
    form = dynamic_cast<TWinControl *>(module->GetRoot());
    ASSERT_NE(form, nullptr);
    form->SetBounds(0, 0, 1000, 800);
    RunPosted();
    session.AddNotification(&modified);
}

void ReportSurface::TearDown()
{
    session.RemoveNotification(&modified);
    // Closes the last module each time, so the index stays in range as the count shrinks.
    while (session.ModuleCount() > 0)
        session.CloseModule(session.Modules(session.ModuleCount() - 1));
    RunPosted();
    uiScope.reset();
    SetPrinterBackend(std::make_unique<TCupsBackend>());
}

void PlacedReport::SetUp()
{
    ReportSurface::SetUp();
    if (HasFatalFailure()) return;
    report = NewReport();
    page = report->Page();
    ASSERT_NE(page, nullptr);
}

TVrnReport *ReportSurface::NewReport()
{
    auto *report =
        static_cast<TVrnReport *>(module->CreateComponent(TVrnReport::StaticClass(), module->GetRoot(), 10, 10, 0, 0));
    RunPosted();
    return report;
}

TVrnReportDesign &ReportSurface::DesignOf(TVrnReport *report)
{
    auto *design = dynamic_cast<TVrnReportDesign *>(report->RepDesign());
    EXPECT_NE(design, nullptr);
    return *design;
}

std::vector<TVrnNoScaleBtn *> ReportSurface::Buttons(TVrnReport *report)
{
    std::vector<TVrnNoScaleBtn *> buttons;
    for (TControl *c : report->ControlList())
        if (auto *b = dynamic_cast<TVrnNoScaleBtn *>(c)) buttons.push_back(b);
    return buttons;
}

TVrnNoScaleBtn *ReportSurface::Button(TVrnReport *report, const QString &hint)
{
    for (TVrnNoScaleBtn *b : Buttons(report))
        if (b->Hint() == hint) return b;
    // A non-fatal failure: the test goes on and the caller gets null.
    ADD_FAILURE() << "no button " << hint.toStdString();
    return nullptr;
}

void ReportSurface::Click(TControl *control, TMouseButton button)
{
    // Press and release at the same client point (2, 2), as one click.
    control->DoMouseDown(button, 0, 2, 2);
    control->DoMouseUp(button, 0, 2, 2);
}

TStubManager *ReportSurface::StubManager(TVrnPage *page)
{
    auto *manager = new TStubManager(Application);
    page->SetPageManager(manager);
    return manager;
}

} // namespace ixo::test
