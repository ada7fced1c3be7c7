// The status window of a pass: what it shows per state, the abort question
// from its button and from closing it by hand, and its end with the pass.
#include "DialogsFixture.h"

#include "framework/gdi/DeviceContext.h"
#include "framework/graphics/Canvas.h"
#include "output/IxoFile.h"

#include <QFile>
#include <QTest>

namespace ixo::test {
namespace {

// How wide a label's caption is drawn in its font.
int32_t WidthOf(TLabel &label)
{
    TNullDC dc;
    TCanvas canvas(&dc);
    canvas.Font().Assign(&label.Font());
    const int32_t width = canvas.TextWidth(label.Caption());
    canvas.SetHandle(nullptr);
    return width;
}

class StatusWindowTest : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        Window = CreateForm<TFormPrintStatus>(nullptr);
        Window->Report = Rep;
    }
    void TearDown() override
    {
        delete Window.Get();
        DialogsTest::TearDown();
    }
    TComponentRef<TFormPrintStatus> Window;
};

TEST_F(StatusWindowTest, ShowsWhatThePassDoesItsPageAndItsProgress)
{
    EXPECT_EQ(Window->lbWait->Caption(), QStringLiteral("Printing Please Wait..."));
    EXPECT_EQ(Window->pagenumber->Caption(), QStringLiteral("1"));
    Window->Show();
    EXPECT_EQ(Window->Caption(), QStringLiteral("Print Status"));
    EXPECT_EQ(Window->lbPage->Caption(), QStringLiteral("Page:"));
    EXPECT_EQ(Window->abortbutton->Caption(), QStringLiteral("Abort"));
    EXPECT_TRUE(Window->abortbutton->Default());

    struct Step {
        TVrnStatus Stat;
        int32_t Page;
        float Percent;
        const char *Wait;
        int32_t Progress; // halves to even
    } steps[] = {
        {ssBegin, 1, 0, "Printing Please Wait...", 0},
        {ssNoWhere, 2, 12.5f, "Printing Please Wait...", 12},
        {ssGenerating, 3, 13.5f, "Generating, Please Wait ...", 14},
        {ssNoWhere, 4, 20.2f, "Generating, Please Wait ...", 20},
        {ssPrinting, 5, 99.6f, "Printing, Please Wait...", 100},
        {ssBegin, 6, 50, "Printing, Please Wait...", 50},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.Page);
        Page->SetPageNumber(s.Page);
        Page->SetPercentDone(s.Percent);
        Window->UpdateStatus(Page, s.Stat);
        EXPECT_EQ(Window->lbWait->Caption(), QString::fromLatin1(s.Wait));
        EXPECT_EQ(Window->pagenumber->Caption(), QString::number(s.Page));
        EXPECT_EQ(Window->LoadMeter->Progress(), s.Progress);
    }
    EXPECT_TRUE(Window->Visible());
}

// Yes discards the run, No stops it and keeps what was made, Cancel goes on;
// the running page is the first, also when the report's last inserted page
// is gone.
TEST_F(StatusWindowTest, AbortAnswersAct)
{
    struct Case {
        int Answer;
        bool Cancel, Abort;
    } cases[] = {{IDYES, true, true}, {IDNO, false, true}, {IDCANCEL, false, false}};
    auto *other = new TVrnGrouppage(Form);
    other->SetParent(Rep);
    delete other;
    ASSERT_EQ(Rep->Page(), nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Answer);
        Rep->SetCancelPrintJob(false);
        Page->SetAbortPrinting(false);
        Ui->Clear();
        Ui->Answer(c.Answer);
        Window->abortbutton->Click();
        ASSERT_EQ(Ui->Requests().size(), 1u);
        EXPECT_EQ(Ui->Requests()[0].Caption, QStringLiteral("Abort Report?"));
        EXPECT_EQ(Rep->CancelPrintJob(), c.Cancel);
        EXPECT_EQ(Page->AbortPrinting(), c.Abort);
    }

    // Without a report, or a report without pages, it only asks.
    Window->Report = nullptr;
    Ui->Answer(IDYES);
    Window->AskAbort();
    TVrnReport empty(nullptr);
    Window->Report = &empty;
    Ui->Answer(IDYES);
    Window->AskAbort();
    EXPECT_EQ(Ui->PendingAnswers(), 0);
    EXPECT_FALSE(empty.CancelPrintJob());
}

// While the run goes, closing the window asks the question and keeps it
// open; once the run is over it simply closes.
TEST_F(StatusWindowTest, ClosingByHandAsksWhileTheRunGoes)
{
    Window->Show();
    Rep->SetPrinting(true);
    Ui->Answer(IDNO);
    Window->Close();
    EXPECT_EQ(Ui->Requests().size(), 1u);
    EXPECT_TRUE(Page->AbortPrinting());
    Application->ProcessMessages();
    ASSERT_TRUE(Window);
    EXPECT_TRUE(Window->Visible());

    Rep->SetPrinting(false);
    Window->Close();
    Application->ProcessMessages();
    EXPECT_FALSE(Window);
    EXPECT_EQ(Ui->Requests().size(), 1u);
}

// The window takes the page's status handler for the pass and gives it back
// when the pass ends, when it frees itself, or when it goes before.
TEST_F(StatusWindowTest, EndsWithThePassAndGivesThePageItsHandlerBack)
{
    QList<TVrnStatus> seen;
    Page->OnUpdateStatus = [&](TVrnPage *, TVrnStatus stat) { seen << stat; };
    Window->Attach(Page);
    Window->Show();
    Page->SetPageNumber(2);
    Page->UpdateStatus(ssGenerating);
    EXPECT_EQ(Window->pagenumber->Caption(), QStringLiteral("2"));
    EXPECT_TRUE(seen.isEmpty());

    Page->UpdateStatus(ssEnd);
    EXPECT_TRUE(seen.isEmpty());
    Application->ProcessMessages();
    EXPECT_FALSE(Window);
    Page->UpdateStatus(ssBegin);
    EXPECT_EQ(seen, QList<TVrnStatus>{ssBegin});

    // A window freed before its pass ends leaves nothing behind either.
    auto *early = CreateForm<TFormPrintStatus>(nullptr);
    early->Attach(Page);
    delete early;
    Page->UpdateStatus(ssPrinting);
    EXPECT_EQ(seen, (QList<TVrnStatus>{ssBegin, ssPrinting}));
}

// ---- in the run --------------------------------------------------------------------------------

// A file run opens the window, which follows the page and its progress; it
// goes with the pass, and the application's handler is back after the run.
TEST_F(StatusWindowTest, TheRunOpensItAndItFollowsThePass)
{
    WithRunWindows();
    To(destFile);
    Page->SetIxoFileName(Dir.File(QStringLiteral("status.ixo")));
    bool handlerCalled = false;
    Page->OnUpdateStatus = [&](TVrnPage *, TVrnStatus) { handlerCalled = true; };
    QStringList pagesShown;
    TComponentRef<TFormPrintStatus> seen;
    // After every status report, once the window has taken it.
    Page->OnUpdate = [&](TObject *) {
        const std::vector<TFormPrintStatus *> windows = StatusWindows();
        if (windows.empty()) return;
        ASSERT_EQ(windows.size(), 1u);
        TFormPrintStatus *window = windows[0];
        seen = window;
        EXPECT_EQ(window->Report, Rep);
        EXPECT_EQ(window->pagenumber->Caption(), QString::number(Page->PageNumber()));
        EXPECT_EQ(window->LoadMeter->Progress(), Round(Page->PercentDone()));
        if (pagesShown.isEmpty() || pagesShown.last() != window->pagenumber->Caption())
            pagesShown << window->pagenumber->Caption();
    };
    Rep->Run();
    ASSERT_GE(pagesShown.size(), 3) << pagesShown.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(pagesShown.mid(0, 3), (QStringList{"1", "2", "3"}));
    EXPECT_FALSE(handlerCalled);
    Application->ProcessMessages();
    EXPECT_FALSE(seen);
    EXPECT_TRUE(StatusWindows().empty());
    Page->UpdateStatus(ssBegin);
    EXPECT_TRUE(handlerCalled);
    EXPECT_TRUE(QFile::exists(Page->IxoFileName()));
}

// Abort with Yes on the second page of a file run: nothing is written, and
// the window is gone with the run.
TEST_F(StatusWindowTest, AbortInTheRunDiscardsTheFile)
{
    WithRunWindows();
    To(destFile);
    Page->SetIxoFileName(Dir.File(QStringLiteral("discarded.ixo")));
    bool pressed = false;
    Page->OnUpdate = [&](TObject *) {
        const std::vector<TFormPrintStatus *> windows = StatusWindows();
        if (pressed || windows.empty() || Page->PageNumber() < 2) return;
        pressed = true;
        Ui->Answer(IDYES);
        windows[0]->abortbutton->Click();
    };
    Rep->Run();
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(QFile::exists(Page->IxoFileName()));
    EXPECT_FALSE(Rep->Printing());
    Application->ProcessMessages();
    EXPECT_TRUE(StatusWindows().empty());
}

// A modal preview with its status window: the window is gone once the
// document is done, before the viewer shows it, so that nothing is left
// behind the viewer offering to abort a finished report. While the run goes
// its meter follows the records, not only the page breaks.
TEST_F(StatusWindowTest, ClosesWhenTheDocumentIsDoneAndItsMeterMovesMeanwhile)
{
    WithRunWindows();
    To(destScreen);
    Setup().PreviewSettings()->SetModalPreview(mpModal);
    int32_t midPage = -1;
    // The third record of six, on the first page: no page break yet.
    ShowComputed(
        Page->Detail(),
        [&] {
            if (Page->Skipped() == 2 && midPage < 0) {
                QTest::qWait(250);
                const std::vector<TFormPrintStatus *> windows = StatusWindows();
                midPage = windows.size() == 1 ? windows[0]->LoadMeter->Progress() : -2;
            }
            return QStringLiteral("ok");
        },
        300);
    bool statusGone = false;
    Ui->AnswerWith(QStringLiteral("TIxoViewer"), [&](TObject *, TDialogValues &) {
        Application->ProcessMessages();
        statusGone = StatusWindows().empty();
        return int(mrOk);
    });
    Rep->Run();
    EXPECT_GT(midPage, 0);
    EXPECT_TRUE(statusGone);
    EXPECT_EQ(Ui->PendingAnswers(), 0);
}

// Every text fits its label in the font it is drawn in, and "Page:" ends
// before the number without starting left of the texts above.
TEST_F(StatusWindowTest, ItsTextsFit)
{
    Window->Show();
    Window->UpdateStatus(Page, ssGenerating);
    TLabel &wait = *Window->lbWait;
    EXPECT_GE(wait.Width(), WidthOf(wait));
    EXPECT_LE(wait.Left() + wait.Width(), Window->ClientWidth());
    TLabel &page = *Window->lbPage;
    EXPECT_GE(page.Width(), WidthOf(page));
    EXPECT_GE(page.Left(), wait.Left());
    EXPECT_LE(page.Left() + page.Width(), Window->pagenumber->Left());
    EXPECT_LE(Window->LoadMeter->Left() + Window->LoadMeter->Width(), Window->ClientWidth());
}

} // namespace
} // namespace ixo::test
