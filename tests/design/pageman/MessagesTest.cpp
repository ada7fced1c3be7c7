// The private messages the page and the design surface send the band
// manager, the Data Control Center it makes and frees, and what its rows do
// when a band or group they show is freed elsewhere.
#include "BandManagerFixture.h"

#include "design/VrnVOpt.h"
#include "framework/gdi/RecordingDC.h"
#include "framework/messages/Application.h"
#include "framework/messages/Messages.h"

using namespace ixo;
using namespace ixo::test;

namespace {

// Installs recording overview and diagnostic hooks for a test's length.
class ReportHooks {
public:
    ReportHooks() : FSaved(VrnDesignReports)
    {
        VrnDesignReports.Overview = [this](TVrnReport *report, TVrnPage *page) { Overviews.push_back({report, page}); };
        VrnDesignReports.Diagnostic = [this](TVrnReport *report, TVrnPage *page, IDesigner *designer) {
            Diagnostics.push_back({report, page, designer});
        };
    }
    ~ReportHooks() { VrnDesignReports = FSaved; }
    std::vector<std::pair<TVrnReport *, TVrnPage *>> Overviews;
    std::vector<std::tuple<TVrnReport *, TVrnPage *, IDesigner *>> Diagnostics;

private:
    TVrnDesignReports FSaved;
};

bool HasDateTimeVar(const TVrnPage *page)
{
    for (TVrnVar *var : ListCopy(page->VarList()))
        if (var->Id() == vidDateTimeVar) return true;
    return false;
}

} // namespace

TEST_F(BandManager, ShowingAndThePagesUpdateRebuildTheLists)
{
    manager->BandList->Clear();
    manager->SetCaption(QString());
    // Later edits of the page show the band manager, which fills its lists.
    module->EditComponent(page);
    EXPECT_TRUE(manager->Visible());
    EXPECT_EQ(Rows().size(), 5);
    EXPECT_EQ(manager->Caption(), QStringLiteral("Band Manager for ReportPage"));
    // A band renamed on the page reaches the outline once the posted update runs.
    page->Detail()->SetBandName(QStringLiteral("Lines"));
    EXPECT_EQ(Rows()[2], QStringLiteral("Detail"));
    RunPosted();
    EXPECT_EQ(Rows()[2], QStringLiteral("Lines"));
}

TEST_F(BandManager, TheDataControlCenterComesOnFirstRequestAndGoesWithTheBandManager)
{
    EXPECT_EQ(manager->DataControl(), nullptr);
    // Without it, a changed variable and an update reach nothing.
    SendMessage(manager, WM_VRN_VARCHANGED);
    PostMessage(manager, WM_VRN_UPDATEFORM);
    RunPosted();

    // The page's own update sends the band manager its request, which makes
    // the Data Control Center hidden.
    page->UpdateVarList();
    TComponentRef<TVrnDSVariableOptions> control(manager->DataControl());
    ASSERT_TRUE(control);
    EXPECT_EQ(control->Owner(), Application);
    EXPECT_EQ(control->PageManager, manager);
    EXPECT_FALSE(control->Visible());
    EXPECT_TRUE(HasDateTimeVar(page));

    // The design surface's request shows it.
    PostMessage(manager, WM_VRN_DODATACONTROL);
    RunPosted();
    EXPECT_EQ(manager->DataControl(), control.Get());
    EXPECT_TRUE(control->Visible());

    // A changed variable and a rebuild each have it refresh its lists.
    const int refreshes = control->Refreshes();
    SendMessage(manager, WM_VRN_VARCHANGED);
    PostMessage(manager, WM_VRN_UPDATEFORM);
    RunPosted();
    EXPECT_EQ(control->Refreshes(), refreshes + 2);

    session.CloseModule(module);
    module = nullptr;
    EXPECT_FALSE(control);
}

TEST_F(BandManager, AFailedUpdateDoesNotStopTheDataControlCenterForGood)
{
    page->FailVarList = true;
    EXPECT_THROW(SendMessage(manager, WM_VRN_DODATACONTROL), Exception);
    EXPECT_EQ(manager->DataControl(), nullptr);
    page->FailVarList = false;
    SendMessage(manager, WM_VRN_DODATACONTROL);
    ASSERT_NE(manager->DataControl(), nullptr);
    EXPECT_TRUE(manager->DataControl()->Visible());
}

TEST_F(BandManager, TheDesignSurfacesRequests)
{
    ReportHooks hooks;
    // Select the page.
    module->SelectComponent(page->Detail());
    PostMessage(manager, WM_VRN_SELECTGROUPPAGE);
    RunPosted();
    EXPECT_EQ(Selection(), page);
    // The overview and the diagnostic report of the page's report.
    PostMessage(manager, WM_VRN_RUNOVERREPORT);
    PostMessage(manager, WM_VRN_RUNDIAGREPORT);
    RunPosted();
    ASSERT_EQ(hooks.Overviews.size(), 1u);
    EXPECT_EQ(hooks.Overviews[0], std::make_pair(report, static_cast<TVrnPage *>(page)));
    ASSERT_EQ(hooks.Diagnostics.size(), 1u);
    EXPECT_EQ(hooks.Diagnostics[0],
              std::make_tuple(report, static_cast<TVrnPage *>(page), static_cast<IDesigner *>(module)));
    // Without the report forms nothing runs.
    VrnDesignReports = {};
    PostMessage(manager, WM_VRN_RUNOVERREPORT);
    PostMessage(manager, WM_VRN_RUNDIAGREPORT);
    RunPosted();
    EXPECT_EQ(hooks.Overviews.size(), 1u);
}

TEST_F(BandManager, ThePagesDataListsHoldEveryReachableDataSource)
{
    AddSource("Orders");
    TDesignModule *data =
        session.OpenModule(QStringLiteral("object Data: TDataModule\n  object Customers: TDataSource\n  end\nend\n"));
    ASSERT_NE(data, nullptr);
    // Another module is reached once the form refers to it.
    page->UpdateDataLists();
    EXPECT_EQ(page->FullDSNames(), QStringList({"Orders"}));
    auto *customers = dynamic_cast<TDataSource *>(data->GetRoot()->FindComponent(QStringLiteral("Customers")));
    AddGuide("CustomersGuide", customers, page->Detail()->Updatelevel());
    page->UpdateDataLists();
    EXPECT_EQ(page->FullDSNames(), QStringList({"Orders", "Data.Customers"}));
    ASSERT_EQ(page->FullDSList().size(), 2u);
    EXPECT_EQ(page->FullDSList()[1].Get(), data->GetRoot()->FindComponent(QStringLiteral("Customers")));
    // The callback alone adds one name at a time, once.
    page->FullDSList().clear();
    page->FullDSNames().clear();
    manager->AddDataLists(QStringLiteral("Data.Customers"));
    manager->AddDataLists(QStringLiteral("Data.Customers"));
    manager->AddDataLists(QStringLiteral("Nothing"));
    EXPECT_EQ(page->FullDSNames(), QStringList({"Data.Customers"}));
}

TEST_F(BandManager, RowsOfComponentsFreedElsewhereDrawNothingUntilTheRebuild)
{
    TVrnGroup *first = AddGroup("First", 0);
    AddGroup("Second", 1);
    auto *data = AddBand<TVrnSubDataBand>("Data1", page->Detail());
    Rebuild();
    RunPosted();
    const int dataRow = Row(data);

    // Both deleted in the designer: the page posts the rebuild.
    module->SelectComponent(first);
    module->Editor().DeleteSelection();
    module->SelectComponent(data);
    module->Editor().DeleteSelection();
    ASSERT_EQ(manager->grouplist->Items().Count(), 2);
    EXPECT_EQ(manager->RowGroup(0), nullptr);
    EXPECT_EQ(manager->RowBand(dataRow), nullptr);

    // Repainted before the rebuild: the rows of what went draw nothing.
    TRecordingDC dc;
    manager->grouplist->PaintTo(&dc, 0, 0);
    EXPECT_EQ(dc.Text().count(QStringLiteral("ExtTextOutW")), 3);
    EXPECT_FALSE(dc.Text().contains(QStringLiteral("\"First\"")));
    dc.Clear();
    manager->BandList->SetItemIndex(dataRow);
    manager->BandList->PaintTo(&dc, 0, 0);
    EXPECT_FALSE(dc.Text().contains(QStringLiteral("Data1")));
    // Their clicks and the operations on them do nothing.
    module->SelectComponent(page->Detail());
    ClickGroup(0);
    manager->GroupDeleteClick(nullptr);
    manager->MoveDownClick(nullptr);
    manager->btnDeleteClick(nullptr);
    manager->MoveUp1Click(nullptr);
    manager->BandListPopup->Popup(0, 0);
    EXPECT_FALSE(manager->Delete1->Enabled());
    EXPECT_EQ(Selection(), page->Detail());
    EXPECT_TRUE(ui->Requests().empty());

    RunPosted();
    EXPECT_EQ(manager->grouplist->Items().ToQStringList(), QStringList({"Second"}));
    EXPECT_FALSE(Rows().contains(QStringLiteral("Data1")));
}
