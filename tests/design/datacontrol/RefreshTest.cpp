// When the Data Control Center refreshes: once for every request posted
// from outside, never inside another refresh, and again after a refresh
// that failed.
#include "DataControlFixture.h"

#include "framework/forms/StdCtrls.h"
#include "framework/messages/Messages.h"
#include "framework/ui/ScriptedUI.h"

using namespace ixo;
using namespace ixo::test;

TEST_F(DataControl, EveryRequestFromOutsideRefreshesOnce)
{
    const int before = window->Refreshes();
    window->ObjectChanged();
    window->ObjectChanged();
    EXPECT_EQ(window->Refreshes(), before); // later, from the message loop
    Drain();
    EXPECT_EQ(window->Refreshes(), before + 2);
    EXPECT_EQ(window->ExprList().size(), 4u);
    // The band manager's way of asking.
    PostMessage(window.get(), WM_USER);
    Drain();
    EXPECT_EQ(window->Refreshes(), before + 3);
}

TEST_F(DataControl, ARequestPostedDuringARefreshIsAnsweredByIt)
{
    Refresh();
    const int before = window->Refreshes();
    // Something the refresh reads asks for another refresh, every time.
    int asked = 0;
    spare->OnType = [&] {
        ++asked;
        window->ObjectChanged();
    };
    window->ObjectChanged();
    Drain();
    spare->OnType = nullptr;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(window->Refreshes(), before + 1);
    EXPECT_EQ(PendingMessageCount(), 0);
    // Requests after it are answered again.
    Refresh();
    EXPECT_EQ(window->Refreshes(), before + 2);
}

TEST_F(DataControl, ARefreshLetsNoOtherMessageRun)
{
    // A message waiting when a refresh starts (here the page's own update,
    // which makes its date variable again) runs after the refresh, never
    // in the middle of it.
    auto dateVar = [this] {
        for (TVrnVar *var : ListCopy(page->VarList()))
            if (var->Id() == vidDateTimeVar) return var;
        return static_cast<TVrnVar *>(nullptr);
    };
    ASSERT_NE(dateVar(), nullptr);
    dateVar()->Free();
    PostMessage(page, WM_VRN_UPDATEVARLIST);
    bool madeDuring = true;
    spare->OnType = [&] { madeDuring = dateVar() != nullptr; };
    window->FormShow(window.get());
    spare->OnType = nullptr;
    EXPECT_FALSE(madeDuring);
    Drain();
    EXPECT_NE(dateVar(), nullptr);
}

TEST_F(DataControl, AFailedRefreshLeavesTheWindowRefreshing)
{
    auto ui = std::make_unique<TScriptedUI>();
    TScriptedUI *script = ui.get();
    TUIServiceScope scope(std::move(ui));
    Refresh();
    const int before = window->Refreshes();
    spare->Fail = true;
    window->ObjectChanged();
    Drain();
    spare->Fail = false;
    // The failure reached the application's handler.
    EXPECT_TRUE(script->Texts().join(QLatin1Char('\n')).contains(QStringLiteral("type unknown")));
    EXPECT_FALSE(window->DSOptionsState() & dsoRefreshLists);
    EXPECT_EQ(window->Refreshes(), before + 1);

    Refresh();
    EXPECT_EQ(window->Refreshes(), before + 2);
    EXPECT_EQ(window->ExprList().size(), 4u);
    EXPECT_EQ(window->TotalList().size(), 3u);
}

TEST_F(DataControl, ShowingTheWindowFillsItAndSelectsTheCurrentGuide)
{
    window->FormShow(window.get());
    EXPECT_EQ(window->DsgList().size(), 1u);
    EXPECT_EQ(window->clist->Items().ToQStringList(), QStringList({"Amount", "Customer"}));
    std::unique_ptr<IDesignerSelections> list = CreateSelectionList();
    module->GetSelections(*list);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Get(0), guide1);

    // Without a band manager every list stays empty.
    TVrnDSVariableOptions alone(nullptr);
    alone.FormShow(&alone);
    EXPECT_TRUE(alone.DsgList().empty());
    EXPECT_EQ(alone.ExprVarList->Items().Count() + alone.TotalVarList->Items().Count() +
                  alone.DBVarList->Items().Count() + alone.flist->Items().Count() + alone.clist->Items().Count(),
              0);
    EXPECT_EQ(alone.Refreshes(), 1);
}

TEST_F(DataControl, TheBandManagersDataRequestOpensTheWindowFilled)
{
    // The page's own band manager, made by its component editor, with the
    // data sources the designer names.
    page->SetLetUpdateDataList(true);
    module->EditComponent(page);
    auto *bandManager = dynamic_cast<TVrnPageManager *>(page->PageManager());
    ASSERT_NE(bandManager, nullptr);
    PostMessage(bandManager, WM_VRN_DODATACONTROL);
    Drain();
    TVrnDSVariableOptions *control = bandManager->DataControl();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->Visible());
    QStringList rows;
    for (const auto &row : control->DsgList())
        rows << row->DataSourceName;
    EXPECT_EQ(rows, QStringList({"OrdersSource", "ItemsSource"}));
    EXPECT_EQ(control->ExprVarList->Items().ToQStringList(), QStringList({"Tax", "Note", "Rate", "Spare"}));
    control->Button1->Click();
    EXPECT_FALSE(control->Visible());
}
