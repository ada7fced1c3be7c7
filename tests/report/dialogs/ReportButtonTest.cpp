// The report button: what its three choices force onto the report, its run
// and click, OnBeforeRun, the parents it refuses, its report going away and
// its streaming.
#include "DialogsFixture.h"

#include "framework/classes/Filer.h"
#include "framework/rtl/Exceptions.h"

namespace ixo::test {
namespace {

class ReportButtonTest : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        Button = new TVrnReportButton(Form);
        Button->SetName(QStringLiteral("RunButton"));
        Button->SetParent(Form);
        Button->SetReport(Rep);
        Button->OnClick = [this](TObject *) { Events << QStringLiteral("click"); };
        Rep->OnBeforePrint = [this](TVrnReport *) {
            Events << QStringLiteral("run to %1, %2")
                          .arg(Setup().Destination() == destPrinter ? QStringLiteral("printer")
                                                                    : QStringLiteral("screen"))
                          .arg(Page->DataRange() == drAllRecords ? QStringLiteral("all") : QStringLiteral("one"));
        };
        Rep->OnPromptPrint = [this](TVrnPage *, bool &go) {
            Events << QStringLiteral("prompt");
            go = true;
        };
    }
    TVrnReportButton *Button = nullptr;
    QStringList Events;
};

TEST_F(ReportButtonTest, StartsWithEveryChoiceAtItsDefault)
{
    TVrnReportButton fresh(nullptr);
    EXPECT_EQ(fresh.Report(), nullptr);
    EXPECT_EQ(fresh.Destination(), bdDefault);
    EXPECT_EQ(fresh.Prompt(), bpDefault);
    EXPECT_EQ(fresh.DataRange(), brDefault);
    EXPECT_FALSE(fresh.OnBeforeRun);
}

// Each choice forces its value, the defaults leave the report's; the run
// comes first, then the button's OnClick, and the choices stay.
TEST_F(ReportButtonTest, ChoicesForceTheirValuesThenTheReportRunsThenOnClick)
{
    struct Case {
        const char *Name;
        TVrnBtnDest Dest;
        TVrnBtnPrompt Prompt;
        TVrnBtnDataRange Range;
        QStringList Events;
        bool PromptAfter;
    } cases[] = {
        {"defaults", bdDefault, bpDefault, brDefault, {"run to screen, one", "click"}, false},
        {"printer, prompt, all", bdPrinter, bpPrompt, brAllRecords, {"prompt", "run to printer, all", "click"}, true},
        {"screen, no prompt, one", bdScreen, bpNoPrompt, brSingleRecord, {"run to screen, one", "click"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // The report's own settings: the other way round to a forced choice.
        To(c.Dest == bdScreen ? destPrinter : destScreen);
        Rep->SetPrompt(c.Prompt == bpNoPrompt);
        Page->SetDataRange(c.Range == brSingleRecord ? drAllRecords : drSingleRecord);
        Events.clear();
        Button->SetDestination(c.Dest);
        Button->SetPrompt(c.Prompt);
        Button->SetDataRange(c.Range);
        Button->Click();
        EXPECT_EQ(Events, c.Events);
        EXPECT_EQ(Rep->Prompt(), c.PromptAfter);
        EXPECT_EQ(Setup().Destination(), c.Dest == bdPrinter ? destPrinter : destScreen);
        EXPECT_EQ(Page->DataRange(), c.Range == brAllRecords ? drAllRecords : drSingleRecord);
        EXPECT_FALSE(Rep->Printing());
        // The viewers of one run go before the next opens its own.
        for (TIxoViewer *viewer : Viewers())
            viewer->Free();
    }
}

// OnBeforeRun gets the running page's set-up; raising in it cancels the run
// without a word, and the button's click still happens.
TEST_F(ReportButtonTest, OnBeforeRunThatRaisesRunsNothing)
{
    Button->SetDestination(bdPrinter);
    TObject *given = nullptr;
    Button->OnBeforeRun = [&](TObject *setup) {
        given = setup;
        throw Exception(QStringLiteral("not now"));
    };
    Button->Click();
    EXPECT_EQ(given, &Setup());
    EXPECT_EQ(Events, QStringList{QStringLiteral("click")});
    EXPECT_TRUE(Ui->Requests().empty());
    EXPECT_TRUE(Reported.isEmpty());
    // The choices were made before it was asked.
    EXPECT_EQ(Setup().Destination(), destPrinter);

    // A handler that returns lets the run go, with what it changed.
    Button->OnBeforeRun = [&](TObject *setup) { static_cast<TVrnPageSetup *>(setup)->SetDestination(destScreen); };
    Events.clear();
    Button->Click();
    EXPECT_EQ(Events, (QStringList{"run to screen, all", "click"}));
}

// The running page is the report's first, also once the report's last
// inserted page is gone; a report without pages, or no report, only clicks.
TEST_F(ReportButtonTest, ActsOnTheFirstPageAndWithoutOneOnlyClicks)
{
    auto *other = new TVrnGrouppage(Form);
    other->SetParent(Rep);
    delete other;
    ASSERT_EQ(Rep->Page(), nullptr);
    Button->SetDataRange(brAllRecords);
    Button->Click();
    EXPECT_EQ(Events, (QStringList{"run to screen, all", "click"}));

    auto *empty = new TVrnReport(Form);
    empty->SetPrompt(false);
    Button->SetReport(empty);
    Button->SetPrompt(bpPrompt);
    Events.clear();
    Button->Click();
    EXPECT_EQ(Events, QStringList{QStringLiteral("click")});
    EXPECT_FALSE(empty->Prompt());

    delete empty;
    EXPECT_EQ(Button->Report(), nullptr);
    Events.clear();
    Button->Click();
    EXPECT_EQ(Events, QStringList{QStringLiteral("click")});
}

// A click while the report runs (from the message loop of the run) leaves
// the run's settings alone.
TEST_F(ReportButtonTest, AClickDuringTheRunChangesNothing)
{
    To(destScreen);
    Page->SetDataRange(drSingleRecord);
    Button->SetDestination(bdPrinter);
    Button->SetDataRange(brAllRecords);
    Rep->OnBeforePrint = [this](TVrnReport *) {
        Events << QStringLiteral("run");
        Button->Click();
        EXPECT_EQ(Setup().Destination(), destScreen);
        EXPECT_EQ(Page->DataRange(), drSingleRecord);
    };
    Rep->Run();
    EXPECT_EQ(Events, (QStringList{"run", "click"}));
}

TEST_F(ReportButtonTest, RefusesAPageABandOrAReportAsParent)
{
    TWinControl *refused[] = {Page, Page->Detail(), Rep};
    for (TWinControl *parent : refused) {
        SCOPED_TRACE(parent->ClassName().toStdString());
        EXPECT_THROW(Button->SetParent(parent), EAbort);
        EXPECT_EQ(Button->Parent(), Form);
    }
    TPanel panel(nullptr);
    Button->SetParent(&panel);
    EXPECT_EQ(Button->Parent(), &panel);
    Button->SetParent(nullptr);
    EXPECT_EQ(Button->Parent(), nullptr);
}

// Every property is written, also at its default, and read back.
TEST(ReportButton, StreamsItsChoicesAndItsReport)
{
    ReportFixture f;
    auto *Button = new TVrnReportButton(f.Form.get());
    Button->SetName(QStringLiteral("RunButton"));
    Button->SetParent(f.Form.get());
    Button->SetReport(f.Report);
    const QString defaults = ComponentToText(f.Form.get());
    for (const char *line :
         {"Report = VrnReport1", "Destination = bdDefault", "Prompt = bpDefault", "DataRange = brDefault"})
        EXPECT_TRUE(defaults.contains(QString::fromLatin1(line))) << line << "\n" << defaults.toStdString();

    Button->SetDestination(bdScreen);
    Button->SetPrompt(bpNoPrompt);
    Button->SetDataRange(brSingleRecord);
    std::unique_ptr<TComponent> copy(TextToComponent(ComponentToText(f.Form.get())));
    ASSERT_TRUE(copy);
    auto *button = dynamic_cast<TVrnReportButton *>(copy->FindComponent(QStringLiteral("RunButton")));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->Report(), copy->FindComponent(QStringLiteral("VrnReport1")));
    EXPECT_EQ(button->Destination(), bdScreen);
    EXPECT_EQ(button->Prompt(), bpNoPrompt);
    EXPECT_EQ(button->DataRange(), brSingleRecord);
}

} // namespace
} // namespace ixo::test
