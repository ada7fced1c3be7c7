// The tool buttons at work, clicked as the user clicks them: minimise and
// restore, the run, the requests to the band manager (in the order they are
// posted), the band manager made on demand, the fast-label window and its
// drops; a report without page or without band manager; and a report
// deleted in the host taking its surface with it.
#include "SurfaceFixture.h"

#include "design/IxoDrop.h"
#include "design/PageMan.h"
#include "framework/forms/StdCtrls.h"
#include "framework/messages/Application.h"
#include "framework/messages/Messages.h"
#include "framework/rtl/StrTable.h"
#include "output/IxoView.h"
#include "report/VrnBand.h"

using namespace ixo;
using namespace ixo::test;

namespace {

using Posts = std::vector<std::pair<uint32_t, intptr_t>>;

TLabel *VersionLabel(TVrnReport *report)
{
    for (TControl *c : report->ControlList())
        if (auto *l = dynamic_cast<TLabel *>(c)) return l;
    return nullptr;
}

TEST_F(ReportSurface, MinimizeAndRestore)
{
    TVrnReport *report = NewReport();
    TVrnNoScaleBtn *minMax = DesignOf(report).MinMaxButton();
    ASSERT_NE(minMax, nullptr);
    EXPECT_EQ(minMax->Caption(), LoadStr(56408));
    EXPECT_EQ(LoadStr(56407), QStringLiteral("Max"));
    EXPECT_EQ(LoadStr(56408), QStringLiteral("Min"));
    const TRect normal = report->BoundsRect();
    TLabel *label = VersionLabel(report);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->Visible());

    Click(minMax);
    EXPECT_TRUE(report->Minimized());
    EXPECT_EQ(minMax->Caption(), LoadStr(56407));
    EXPECT_FALSE(label->Visible());
    EXPECT_EQ(report->Width(), 82);
    EXPECT_EQ(report->Height(), 44);

    Click(minMax);
    EXPECT_FALSE(report->Minimized());
    EXPECT_EQ(minMax->Caption(), LoadStr(56408));
    EXPECT_TRUE(label->Visible());
    EXPECT_EQ(report->BoundsRect(), normal);
    // The label sits in the lower left corner again, at its height of 19.
    EXPECT_EQ(label->BoundsRect(), Rect(35, normal.Height() - 19, 35 + label->Width(), normal.Height()));
}

TEST_F(ReportSurface, RepositionButtonsPutsTheLargeButtonsBackInTheirRow)
{
    TVrnReport *report = NewReport();
    TVrnReportDesign &design = DesignOf(report);
    std::vector<TVrnNoScaleBtn *> buttons = Buttons(report);
    for (TVrnNoScaleBtn *b : buttons)
        b->SetBounds(b->Left() + 7, b->Top() + 9, b->Width(), b->Height());
    report->SetBounds(20, 30, 600, 300);
    const int lefts[] = {0, 35, 70, 105, 140, 175};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(buttons[i]->Left(), lefts[i]) << i;
        EXPECT_EQ(buttons[i]->Top(), 0) << i;
        EXPECT_EQ(buttons[i]->Width(), 35) << i;
    }
    // The report and align buttons stay where they were put.
    EXPECT_EQ(buttons[6]->BoundsRect(), Rect(298, 9, 298 + 50, 26));
    EXPECT_EQ(buttons[8]->BoundsRect(), Rect(232, 9, 249, 26));
    EXPECT_EQ(VersionLabel(report)->Top(), 300 - 19);
    // Without its buttons the design object places what is left.
    delete buttons[0];
    design.RepositionButtons();
    EXPECT_EQ(design.MinMaxButton(), nullptr);
    EXPECT_EQ(buttons[1]->Left(), 35);
}

TEST_F(ReportSurface, RunButtonPreviewsOnTheLeftAsksOnTheRightAndIgnoresTheMiddle)
{
    TVrnReport *report = NewReport();
    report->Page()->SetDataRange(drSingleRecord);
    TVrnNoScaleBtn *run = DesignOf(report).RunButton();
    int previews = 0, prompts = 0;
    CustomPreview = [&](TVrnPage *page) {
        EXPECT_EQ(page, report->Page());
        ++previews;
    };
    CustomPrompt = [&](TVrnPage *, bool &result) {
        ++prompts;
        result = false;
    };
    const struct {
        TMouseButton Button;
        int Previews, Prompts;
        bool DesignPreview;
    } cases[] = {{mbLeft, 1, 0, true}, {mbRight, 1, 1, false}, {mbMiddle, 1, 1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Button));
        Click(run, c.Button);
        EXPECT_EQ(previews, c.Previews);
        EXPECT_EQ(prompts, c.Prompts);
        EXPECT_EQ(report->DesignPreview(), c.DesignPreview);
        // The run puts the report's own Prompt back.
        EXPECT_TRUE(report->Prompt());
        EXPECT_FALSE(report->Printing());
    }
    CustomPreview = nullptr;
    CustomPrompt = nullptr;

    // Without a hook the left button's run ends in the viewer.
    Click(run);
    std::vector<TIxoViewer *> viewers;
    for (int i = 0; i < Application->ComponentCount(); ++i)
        if (auto *viewer = dynamic_cast<TIxoViewer *>(Application->Components(i))) viewers.push_back(viewer);
    ASSERT_EQ(viewers.size(), 1u);
    EXPECT_TRUE(viewers[0]->Visible());
    EXPECT_FALSE(viewers[0]->Generating());
    viewers[0]->Free();
}

TEST_F(ReportSurface, AReportReadMinimizedShowsTheMaxCaption)
{
    TVrnReport *report = NewReport();
    report->SetMinimized(true);
    const QString text = module->SaveToText();
    session.CloseModule(module);
    module = session.OpenModule(text);
    auto *read = dynamic_cast<TVrnReport *>(module->GetRoot()->FindComponent(QStringLiteral("VrnReport1")));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->Minimized());
    EXPECT_EQ(DesignOf(read).MinMaxButton()->Caption(), QStringLiteral("Max"));
    Click(DesignOf(read).MinMaxButton());
    EXPECT_EQ(DesignOf(read).MinMaxButton()->Caption(), QStringLiteral("Min"));
}

TEST_F(ReportSurface, ButtonsPostTheirRequestsToTheBandManagerInOrder)
{
    TVrnReport *report = NewReport();
    TVrnReportDesign &design = DesignOf(report);
    TStubManager *manager = StubManager(report->Page());
    const Posts select = {{WM_VRN_SELECTGROUPPAGE, 0}, {WM_LBUTTONDOWN, 0}, {WM_LBUTTONUP, 0}, {WM_KEYDOWN, VK_F11}};
    const struct {
        const char *Hint;
        TMouseButton Button;
        Posts Expected;
    } cases[] = {
        {"Select GroupPage", mbLeft, select},
        {"Select GroupPage", mbRight, select},
        {"Select GroupPage", mbMiddle, select},
        {"Data Control", mbLeft, {{WM_VRN_DODATACONTROL, 0}}},
        {"Run Overview Report", mbLeft, {{WM_VRN_RUNOVERREPORT, 0}}},
        {"Run Diagnostic Report", mbLeft, {{WM_VRN_RUNDIAGREPORT, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Hint);
        manager->Got.clear();
        Click(Button(report, QString::fromLatin1(c.Hint)), c.Button);
        EXPECT_TRUE(manager->Got.empty()); // posted, not sent
        RunPosted();
        EXPECT_EQ(manager->Got, c.Expected);
    }
    // Overview from any other sender asks for nothing.
    manager->Got.clear();
    design.ReportClick(design.DataButton());
    RunPosted();
    EXPECT_TRUE(manager->Got.empty());
    // The band button shows the band manager.
    EXPECT_FALSE(manager->Visible());
    Click(design.PageManButton());
    EXPECT_TRUE(manager->Visible());
}

TEST_F(ReportSurface, TheBandManagerIsMadeHiddenOnDemandAndOnce)
{
    TVrnReport *report = NewReport();
    TVrnPage *page = report->Page();
    // Placing the page may have made one already.
    delete page->PageManager();
    ASSERT_EQ(page->PageManager(), nullptr);
    TVrnReportDesign &design = DesignOf(report);
    design.CreatePageManager();
    auto *manager = dynamic_cast<TVrnPageManager *>(page->PageManager());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->Owner(), Application);
    EXPECT_EQ(manager->Page(), page);
    EXPECT_EQ(manager->PageDesigner(), module);
    EXPECT_FALSE(manager->Visible());
    design.CreatePageManager();
    EXPECT_EQ(page->PageManager(), manager);
    EXPECT_FALSE(manager->Visible());
    // The band manager has no use for the mouse and key messages the select
    // button posts it, and takes no harm from them.
    Click(design.SelectButton());
    RunPosted();
    EXPECT_EQ(page->PageManager(), manager);
    EXPECT_FALSE(manager->Visible());
    // The band button, the first use of the page's editor since, shows it.
    Click(design.PageManButton());
    EXPECT_EQ(page->PageManager(), manager);
    EXPECT_TRUE(manager->Visible());
}

TEST_F(ReportSurface, AReportWithoutPageIgnoresEveryButtonButMinimize)
{
    auto *report = new TVrnReport(module->GetRoot());
    report->SetBounds(10, 10, 400, 200);
    RunPosted();
    ASSERT_EQ(report->Page(), nullptr);
    int runs = 0;
    CustomPreview = [&](TVrnPage *) { ++runs; };
    CustomPrompt = [&](TVrnPage *, bool &) { ++runs; };
    const int modifiedBefore = modified.Count;
    for (TVrnNoScaleBtn *b : Buttons(report)) {
        if (b == DesignOf(report).MinMaxButton()) continue;
        SCOPED_TRACE(b->Hint().toStdString());
        for (TMouseButton button : {mbLeft, mbRight}) {
            Click(b, button);
            EXPECT_EQ(PendingMessageCount(), 0);
        }
    }
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(DesignOf(report).DropForm(), nullptr);
    EXPECT_EQ(modified.Count, modifiedBefore);
    CustomPreview = nullptr;
    CustomPrompt = nullptr;
    Click(DesignOf(report).MinMaxButton());
    EXPECT_TRUE(report->Minimized());
}

TEST_F(ReportSurface, WithoutABandManagerTheRequestsGoNowhere)
{
    // A designing form outside the host: a double click makes nothing.
    TForm outside(nullptr);
    outside.SetDesigning(true);
    auto *report = new TVrnReport(&outside);
    report->SetParent(&outside);
    RunPosted();
    TVrnPage *page = report->Page();
    ASSERT_NE(page, nullptr);
    for (const char *hint : {"Select GroupPage", "Data Control", "Run Overview Report", "Run Diagnostic Report"}) {
        SCOPED_TRACE(hint);
        Click(Button(report, QString::fromLatin1(hint)));
        EXPECT_EQ(page->PageManager(), nullptr);
        EXPECT_EQ(PendingMessageCount(), 0);
    }
    // The band button refreshes the page's lists and shows nothing.
    Click(Button(report, QStringLiteral("Band Manager")));
    RunPosted();
    EXPECT_EQ(page->PageManager(), nullptr);
}

TEST_F(ReportSurface, TheFastLabelWindowIsMadeOnceAndIsTheOnlySourceOfDrops)
{
    TVrnReport *report = NewReport();
    TVrnReportDesign &design = DesignOf(report);
    EXPECT_FALSE(design.VrnDropOK(nullptr));
    EXPECT_FALSE(design.VrnDropOK(report));
    Click(design.AutoLabelButton());
    TComponentRef<TIxoDropLabels> window(design.DropForm());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->Owner(), Application);
    EXPECT_EQ(window->Page(), report->Page());
    EXPECT_TRUE(window->Visible());
    window->Hide();
    Click(design.AutoLabelButton());
    EXPECT_EQ(design.DropForm(), window.Get());
    EXPECT_TRUE(window->Visible());

    EXPECT_TRUE(design.VrnDropOK(window->SList()));
    EXPECT_FALSE(design.VrnDropOK(window.Get()));
    EXPECT_FALSE(design.VrnDropOK(design.AutoLabelButton()));
    // A drop that is not from the list, or not on a band, is left alone.
    design.VrnDroplabels(report, report->Page(), 5, 5);
    design.VrnDroplabels(window->SList(), report, 5, 5);

    // Closed for good by someone else, the window is no drop source any more.
    delete window.Get();
    EXPECT_EQ(design.DropForm(), nullptr);
    EXPECT_FALSE(design.VrnDropOK(nullptr));
}

TEST_F(ReportSurface, DeletingTheReportInTheHostTakesItsSurfaceWithIt)
{
    TVrnReport *report = NewReport();
    TVrnReportDesign &design = DesignOf(report);
    Click(design.AutoLabelButton());
    std::vector<TComponentRef<TControl>> surface;
    for (TControl *c : report->ControlList())
        if (c->Owner() == nullptr) surface.emplace_back(c);
    EXPECT_GE(surface.size(), 13u); // twelve buttons, the label (and the rulers)
    TComponentRef<TIxoDropLabels> window(design.DropForm());
    ASSERT_TRUE(window);
    TComponentRef<TVrnReport> gone(report);

    module->SelectComponent(report);
    module->Editor().DeleteSelection();
    RunPosted();
    EXPECT_FALSE(gone);
    for (const auto &c : surface)
        EXPECT_FALSE(c);
    EXPECT_FALSE(window);
}

TEST_F(ReportSurface, EveryReportMadeInTheDesignerGetsADesignObjectOfItsOwn)
{
    TVrnReport *first = NewReport();
    TVrnReport *second = NewReport();
    EXPECT_NE(&DesignOf(first), &DesignOf(second));
    EXPECT_EQ(DesignOf(first).Report(), first);
    // At run time no report gets one.
    TForm running(nullptr);
    auto *report = new TVrnReport(&running);
    EXPECT_EQ(report->RepDesign(), nullptr);
    EXPECT_TRUE(Buttons(report).empty());
}

} // namespace
