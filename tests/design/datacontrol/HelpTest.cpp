// The Data Control Center's help window: its size by the screen's
// resolution, its text, and how the Help button shows it.
#include "DataControlFixture.h"

#include "design/VrnVHelp.h"
#include "framework/forms/StdCtrls.h"
#include "framework/graphics/Screen.h"
#include "framework/messages/Application.h"
#include "framework/ui/ScriptedUI.h"

using namespace ixo;
using namespace ixo::test;

// The screen scope is set before each window is built, since its size and font follow the density
// at construction; the memo keeps height -11 at both densities.
TEST(DataControlHelp, TheWindowFitsItsExitButtonAndGrowsOnDenserScreens)
{
    struct Case {
        int32_t Ppi, Width, FontSize;
    };
    for (const Case &c : {Case{96, 551, 8}, Case{120, 621, 7}}) {
        TScreenPixelsPerInchScope screen(c.Ppi);
        TVrnVarHelp help(nullptr);
        EXPECT_EQ(help.ClientWidth(), c.Width) << c.Ppi;
        EXPECT_EQ(help.ClientHeight(), 440) << c.Ppi;
        EXPECT_EQ(help.Font().Size(), c.FontSize) << c.Ppi;
        EXPECT_EQ(help.Memo1->Font().Height(), -11);
    }
}

TEST(DataControlHelp, TheTextCoversEverySection)
{
    TVrnVarHelp help(nullptr);
    const QString text = help.Memo1->Text();
    // Only the presence of each heading is checked, not their order.
    for (const char *section : {"GENERAL TIPS", "OVERVIEW", "AUTOMATIC DATABASE VARIABLES", "DATASOURCEGUIDES",
                                "EXPRESSION VARIABLES", "TOTAL VARIABLES", "MANUAL (PERSISTENT) DB VARIABLES",
                                "OPTIMIZE BUTTON", "ZOOM BUTTONS", "SPECIAL NOTATIONS"})
        EXPECT_TRUE(text.contains(QLatin1String(section))) << section;
    EXPECT_EQ(help.Caption(), QStringLiteral("Help for Data Control"));
}

TEST_F(DataControl, TheHelpButtonShowsTheHelpModallyUntilExit)
{
    auto ui = std::make_unique<TScriptedUI>();
    TScriptedUI *script = ui.get();
    bool shown = false;
    // The answer stands in for the modal loop: it records whether the help window is owned by
    // Application, then clicks Exit and returns mrNone.
    ui->AnswerWith(QStringLiteral("TVrnVarHelp"), [&](TObject *object, TDialogValues &) {
        auto *help = dynamic_cast<TVrnVarHelp *>(object);
        shown = help && help->Owner() == Application;
        if (help) help->ExitButton->Click();
        return int(mrNone);
    });
    TUIServiceScope scope(std::move(ui));
    // Button2 is the Help button.
    window->Button2->Click();
    EXPECT_TRUE(shown);
    // No answer left over means the help window was shown exactly through this answer.
    EXPECT_EQ(script->PendingAnswers(), 0);
}
