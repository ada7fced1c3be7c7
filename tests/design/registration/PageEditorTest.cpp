// The group page's component editor through the design host: the first
// double click makes the band manager hidden, later ones and the verb
// "Page Manager" show it, and it talks to the designer of the latest editor.
#include "DesignedReport.h"

#include "design/PageMan.h"
#include "design/VrnPageEditor.h"
#include "framework/messages/Application.h"
#include "framework/messages/Messages.h"

using namespace ixo;
using namespace ixo::test;

namespace {

using PageEditor = DesignedReport;

TVrnPageManager *ManagerOf(TVrnPage *page)
{
    return dynamic_cast<TVrnPageManager *>(page->PageManager());
}

} // namespace

TEST_F(PageEditor, TheFirstDoubleClickMakesTheBandManagerHiddenAndTheNextShowsIt)
{
    ASSERT_EQ(page1->PageManager(), nullptr);
    // The design surface's way: a double click sent to the page.
    SendMessage(page1, WM_LBUTTONDBLCLK);
    TVrnPageManager *manager = ManagerOf(page1);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->Owner(), Application);
    EXPECT_EQ(manager->Page(), page1);
    EXPECT_EQ(manager->PageDesigner(), module);
    EXPECT_FALSE(manager->Visible());

    SendMessage(page1, WM_LBUTTONDBLCLK);
    EXPECT_EQ(ManagerOf(page1), manager);
    EXPECT_TRUE(manager->Visible());
    // Page2 has a band manager of its own once double-clicked.
    EXPECT_EQ(page2->PageManager(), nullptr);
    module->EditComponent(page2);
    ASSERT_NE(ManagerOf(page2), nullptr);
    EXPECT_NE(ManagerOf(page2), manager);
    EXPECT_FALSE(ManagerOf(page2)->Visible());
}

TEST_F(PageEditor, TheVerbPageManagerShowsTheBandManager)
{
    // Building the context menu makes the band manager, hidden; the chosen verb shows it.
    EXPECT_EQ(module->ComponentVerbs(page1), QStringList({"Page Manager"}));
    TVrnPageManager *manager = ManagerOf(page1);
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->Visible());
    module->ExecuteComponentVerb(page1, 0);
    EXPECT_TRUE(manager->Visible());
    manager->Hide();
    // Another index does nothing.
    module->ExecuteComponentVerb(page1, 1);
    EXPECT_FALSE(manager->Visible());
    EXPECT_EQ(ManagerOf(page1), manager);
}

TEST_F(PageEditor, TheBandManagerTalksToTheDesignerOfTheLatestEditor)
{
    module->EditComponent(page1);
    TVrnPageManager *manager = ManagerOf(page1);
    ASSERT_NE(manager, nullptr);
    TDesignModule *second = session.NewModule();
    {
        TVrnGrouppageEditor editor(page1, second);
        EXPECT_EQ(manager->PageDesigner(), module); // made earlier: the new editor changes nothing yet
        editor.Edit();
        EXPECT_EQ(manager->PageDesigner(), second);
        EXPECT_TRUE(manager->Visible());
    }
    module->EditComponent(page1);
    EXPECT_EQ(manager->PageDesigner(), module);
    EXPECT_EQ(ManagerOf(page1), manager);
}

TEST_F(PageEditor, TheBandManagerGoesWithItsPage)
{
    module->EditComponent(page1);
    TComponentRef<TVrnPageManager> manager(ManagerOf(page1));
    ASSERT_TRUE(manager);
    // Closing the module frees the page, and the page its band manager.
    session.CloseModule(module);
    module = nullptr;
    EXPECT_FALSE(manager);
}
