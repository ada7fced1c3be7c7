// The viewer's three small dialogs, driven headless through the scripted UI:
// the print destination, the printing status window and the go-to-page box.
#include "output/IxoDest.h"
#include "output/IxoGoto.h"
#include "output/IxoPStat.h"

#include "framework/forms/Dialogs.h"
#include "framework/forms/ExtCtrls.h"
#include "framework/forms/Mask.h"
#include "framework/forms/StdCtrls.h"
#include "framework/graphics/Graphics.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/DevMode.h"
#include "framework/printers/FakePrinterBackend.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/Exceptions.h"
#include "framework/ui/ScriptedUI.h"
#include "output/IxoFile.h"
#include "output/IxoFiler.h"
#include "output/IxoPrev.h"
#include "output/IxoSetup.h"
#include "tests/common/DocTestUtil.h"

#include <gtest/gtest.h>

using namespace ixo;

namespace {

using test::InstallFakePrinter;
using test::MakeDoc;

// Each test gets a fake printer named "Office", a 300×200 preview loaded with a five-page
// document, and a scripted UI that answers the dialogs.
class ViewerDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fake = &InstallFakePrinter(QStringLiteral("Office"));
        Preview = std::make_unique<TIxoPreview>(nullptr);
        Preview->SetBounds(0, 0, 300, 200);
        Preview->LoadFromIxoFile(MakeDoc(5));
    }
    void TearDown() override
    {
        Preview.reset();
        // Puts the CUPS backend back so later tests do not print to the fake printer.
        SetPrinterBackend(std::make_unique<TCupsBackend>());
    }

    TFakePrinterBackend *Fake = nullptr;
    std::unique_ptr<TIxoPreview> Preview;
    // Scope takes ownership of Script; Script is declared first, so the pointer already exists
    // when Scope is built from it.
    TScriptedUI *Script = new TScriptedUI;
    TUIServiceScope Scope{std::unique_ptr<TUIService>(Script)};
};

// ---- print destination -----------------------------------------------------------------

class PrintDestinationDialogTest : public ViewerDialogTest {
protected:
    void SetUp() override
    {
        ViewerDialogTest::SetUp();
        // The set-up starts at 3 collated copies, so tests can see whether the dialog reads these
        // values and writes them back.
        Setup.SetCopies(3);
        Setup.SetCollatedCopies(true);
        // Dest has no owner, so TearDown frees it before the preview it points at.
        Dest = CreateForm<TIxoPrintDestination>(nullptr);
        Dest->Preview = Preview.get();
        Dest->IxoPrinterSetup = &Setup;
    }
    void TearDown() override
    {
        delete Dest;
        ViewerDialogTest::TearDown();
    }
    // Shows the dialog modally; `act` works on it as the user would.
    int Run(std::function<void(TIxoPrintDestination &)> act)
    {
        // The scripted answer runs act while ShowModal is in progress. Returning mrNone leaves the
        // outcome to the buttons act clicks, so ShowModal returns the modal result those buttons
        // set.
        Script->AnswerWith(QStringLiteral("TIxoPrintDestination"), [act](TObject *o, TDialogValues &) {
            act(*static_cast<TIxoPrintDestination *>(o));
            return int(mrNone);
        });
        return Dest->ShowModal();
    }

    TIxoPrinterSetup Setup;
    TIxoPrintDestination *Dest = nullptr;
};

TEST_F(PrintDestinationDialogTest, OpensWithTheSetUpsCopiesAndAllPages)
{
    // A StartPage set before opening is reset to 0 when the dialog opens, as checked inside.
    Dest->StartPage = 7;
    int result = Run([](TIxoPrintDestination &d) {
        EXPECT_EQ(d.Caption(), QStringLiteral("Report Destination"));
        EXPECT_EQ(d.FormStyle(), fsStayOnTop);
        EXPECT_EQ(d.Copies->Text(), QStringLiteral("3"));
        EXPECT_TRUE(d.CollatedCopies->Checked());
        EXPECT_TRUE(d.rangeAll->Checked());
        EXPECT_TRUE(d.StartRange->Text().isEmpty() && d.EndRange->Text().isEmpty());
        EXPECT_FALSE(d.StartRange->Enabled() || d.EndRange->Enabled());
        EXPECT_EQ(d.StartPage, 0);
        EXPECT_EQ(d.btnPrint->Caption(), QStringLiteral("&Print"));
        EXPECT_EQ(d.printersetup->Caption(), QStringLiteral("Printer &Setup"));
        EXPECT_EQ(d.CollatedCopies->Caption(), QStringLiteral("Collate"));
        EXPECT_EQ(d.rangeCurrent->Caption(), QStringLiteral("Current Page"));
        d.btnCancel->Click();
    });
    EXPECT_EQ(result, mrCancel);
}

// A range of 0 to 0 means all pages. "Current" puts the preview's page at both ends, "pages" first
// offers 1 to 5 of the five-page document, and an empty To gives an EndPage of 0.
TEST_F(PrintDestinationDialogTest, RangeChoices)
{
    struct Case {
        const char *Name;
        std::function<void(TIxoPrintDestination &)> Choose;
        int32_t Start, End;
    } cases[] = {
        {"all", [](TIxoPrintDestination &d) { d.rangeAll->SetChecked(true); }, 0, 0},
        {"current", [](TIxoPrintDestination &d) { d.rangeCurrent->SetChecked(true); }, 4, 4},
        {"pages as offered", [](TIxoPrintDestination &d) { d.rangePages->SetChecked(true); }, 1, 5},
        {"pages 2-3",
         [](TIxoPrintDestination &d) {
             d.rangePages->SetChecked(true);
             d.StartRange->SetText(QStringLiteral("2"));
             d.EndRange->SetText(QStringLiteral("3"));
         },
         2, 3},
        {"from 3, empty to",
         [](TIxoPrintDestination &d) {
             d.rangePages->SetChecked(true);
             d.StartRange->SetText(QStringLiteral("3"));
             d.EndRange->Clear();
         },
         3, 0},
    };
    // Moves the preview to page 4 so the "current" case can be told apart from the other choices.
    Preview->SetPage(4);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        int result = Run([&c](TIxoPrintDestination &d) {
            c.Choose(d);
            d.btnPrint->Click();
        });
        EXPECT_EQ(result, mrOk);
        EXPECT_EQ(Dest->StartPage, c.Start);
        EXPECT_EQ(Dest->EndPage, c.End);
    }
}

// Choosing pages fills in 1 and the page count and enables both fields; any other choice empties
// and disables them again.
TEST_F(PrintDestinationDialogTest, PagesOfferTheWholeDocumentAndOtherChoicesClearTheFields)
{
    Run([](TIxoPrintDestination &d) {
        d.rangePages->SetChecked(true);
        EXPECT_EQ(d.StartRange->Text(), QStringLiteral("1"));
        EXPECT_EQ(d.EndRange->Text(), QStringLiteral("5"));
        EXPECT_TRUE(d.StartRange->Enabled() && d.EndRange->Enabled());
        d.rangeCurrent->SetChecked(true);
        EXPECT_TRUE(d.StartRange->Text().isEmpty() && d.EndRange->Text().isEmpty());
        EXPECT_FALSE(d.StartRange->Enabled() || d.EndRange->Enabled());
        d.btnCancel->Click();
    });
}

TEST_F(PrintDestinationDialogTest, WithoutAPreviewTheRangeFieldsStayEmptyAndCurrentIsZero)
{
    // With no preview there is no page count to offer, and the current page comes back as 0.
    Dest->Preview = nullptr;
    int result = Run([](TIxoPrintDestination &d) {
        d.rangePages->SetChecked(true);
        EXPECT_TRUE(d.StartRange->Text().isEmpty() && d.EndRange->Text().isEmpty());
        d.rangeCurrent->SetChecked(true);
        d.btnPrint->Click();
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(Dest->StartPage, 0);
    EXPECT_EQ(Dest->EndPage, 0);
}

TEST_F(PrintDestinationDialogTest, PrintWritesCopiesAndCollationIntoTheSetUp)
{
    int result = Run([](TIxoPrintDestination &d) {
        // Trailing spaces after the number are accepted, so the set-up gets 2 copies and collation
        // is turned off.
        d.Copies->SetText(QStringLiteral("2  "));
        d.CollatedCopies->SetChecked(false);
        d.btnPrint->Click();
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(Setup.Copies(), 2);
    EXPECT_FALSE(Setup.CollatedCopies());
}

// Copies outside 1..9999 and a From after To are told to the user; the dialog
// stays open and the set-up keeps its copies until a good entry is printed.
TEST_F(PrintDestinationDialogTest, RefusedEntriesKeepTheDialogOpen)
{
    // Copies of 0, 10000 and -1 are refused, and 1 and 9999 are accepted. A From of 4 with a To of
    // 2 is refused, while an equal or empty To is accepted.
    struct Case {
        const char *Copies, *From, *To;
        bool Refused;
    } cases[] = {
        {"0", "", "", true},     {"10000", "", "", true}, {"-1", "", "", true},   {"1", "", "", false},
        {"9999", "", "", false}, {"1", "4", "2", true},   {"1", "4", "4", false}, {"1", "4", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Copies << " copies, " << c.From << ".." << c.To);
        // The copies and the request record are reset in each round, so the counts and checks
        // below cover only this case.
        Setup.SetCopies(3);
        Script->Clear();
        int result = Run([&c](TIxoPrintDestination &d) {
            d.Copies->SetText(QString::fromLatin1(c.Copies));
            if (*c.From) {
                d.rangePages->SetChecked(true);
                d.StartRange->SetText(QString::fromLatin1(c.From));
                d.EndRange->SetText(QString::fromLatin1(c.To));
            } else {
                d.rangeAll->SetChecked(true);
            }
            d.btnPrint->Click();
            if (!c.Refused) return;
            EXPECT_EQ(d.ModalResult(), mrNone); // still open
            d.btnCancel->Click();
        });
        const auto &asked = Script->Requests();
        if (c.Refused) {
            EXPECT_EQ(result, mrCancel);
            // The first request is the dialog itself; the second is the message that refused the
            // entry.
            ASSERT_EQ(asked.size(), 2u);
            EXPECT_EQ(asked[1].What, TScriptedUI::Kind::Message);
            EXPECT_EQ(Setup.Copies(), 3);
        } else {
            EXPECT_EQ(result, mrOk);
            EXPECT_EQ(asked.size(), 1u);
        }
    }
}

TEST_F(PrintDestinationDialogTest, ANumberThatIsNotAnIntegerRaisesAndChangesNothing)
{
    Run([](TIxoPrintDestination &d) {
        d.Copies->SetText(QStringLiteral("two"));
        // The conversion error leaves through Click, and the dialog stays open for another try.
        EXPECT_THROW(d.btnPrint->Click(), EConvertError);
        d.Copies->SetText(QStringLiteral("2"));
        d.rangePages->SetChecked(true);
        // A bad To also raises, even though copies are now valid. Since copies stay at 3
        // afterwards, a valid copies value is not written while the range fails.
        d.EndRange->SetText(QStringLiteral("x"));
        EXPECT_THROW(d.btnPrint->Click(), EConvertError);
        EXPECT_EQ(d.ModalResult(), mrNone);
        d.btnCancel->Click();
    });
    EXPECT_EQ(Setup.Copies(), 3);
}

TEST_F(PrintDestinationDialogTest, PrinterSetupRunsThePrinterSetupDialog)
{
    bool setupShown = false;
    Script->AnswerWith(QStringLiteral("TIxoPrintDestination"), [&](TObject *o, TDialogValues &) {
        auto &d = *static_cast<TIxoPrintDestination *>(o);
        // The printer set-up answer is queued from inside the running dialog, just before the
        // button that opens it is clicked.
        Script->AnswerWith(QStringLiteral("TPrinterSetupDialog"), [&](TObject *, TDialogValues &) {
            setupShown = true;
            return int(mrOk);
        });
        d.printersetup->Click();
        // After the printer set-up dialog closes, the destination dialog still stays on top.
        EXPECT_EQ(d.FormStyle(), fsStayOnTop);
        return int(mrCancel);
    });
    Dest->ShowModal();
    EXPECT_TRUE(setupShown);
}

// ---- print status ----------------------------------------------------------------------

TEST_F(ViewerDialogTest, StatusWindowShowsItsTextsAndFollowsThePrinter)
{
    auto *status = CreateForm<TIxoPreviewStatus>(nullptr);
    EXPECT_EQ(status->Caption(), QStringLiteral("Print Status"));
    EXPECT_EQ(status->Label1->Caption(), QStringLiteral("Printing, Please Wait..."));
    EXPECT_EQ(status->lbPage->Caption(), QStringLiteral("Page:"));
    EXPECT_EQ(status->AbortButton->Caption(), QStringLiteral("Abort"));
    EXPECT_EQ(status->PageNumber->Caption(), QStringLiteral("1"));
    EXPECT_TRUE(status->AbortButton->Default());

    status->Preview = Preview.get();
    QStringList seen;
    // The preview calls this during printing; each call updates the status window and records the
    // page number it shows.
    Preview->SetPrintStatus([&](TObject *s) {
        status->UpdateStatus(s);
        seen << status->PageNumber->Caption();
    });
    Preview->SendPagesToPrinter(2, 4);
    // Printing pages 2 to 4 gives five callbacks, with the first and last pages each seen twice.
    EXPECT_EQ(seen, (QStringList{"2", "2", "3", "4", "4"}));
    delete status;
}

// Abort is pressed while page 3 is about to print: Yes throws the job away,
// No keeps the two pages printed, Cancel goes on to the end.
TEST_F(ViewerDialogTest, AbortStopsThePrintAsTheUserAnswers)
{
    struct Case {
        int Answer;
        size_t Pages;
        bool Aborted;
    } cases[] = {{IDYES, 2, true}, {IDNO, 2, false}, {IDCANCEL, 5, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Answer);
        Fake->Jobs.clear();
        Script->Clear();
        auto *status = CreateForm<TIxoPreviewStatus>(nullptr);
        status->Preview = Preview.get();
        bool pressed = false;
        Preview->SetPrintStatus([&](TObject *s) {
            status->UpdateStatus(s);
            // The flag makes sure Abort is pressed only once, even if page 3 is reported more than
            // once.
            if (pressed || status->PageNumber->Caption() != QStringLiteral("3")) return;
            pressed = true;
            // The answer is queued before the click, because the confirmation box is asked for
            // inside Click.
            Script->Answer(c.Answer);
            status->AbortButton->Click();
        });
        Preview->SendPagesToPrinter(0, 0);
        delete status;
        ASSERT_EQ(Script->Requests().size(), 1u);
        EXPECT_EQ(Script->Requests()[0].Caption, QStringLiteral("Abort Report?"));
        ASSERT_EQ(Fake->Jobs.size(), 1u);
        EXPECT_EQ(Fake->Jobs[0].Aborted, c.Aborted);
        // The page count is checked only for jobs that were not aborted.
        if (!c.Aborted) {
            EXPECT_EQ(Fake->Jobs[0].Pages.size(), c.Pages);
        }
    }
}

TEST_F(ViewerDialogTest, AbortWithNothingPrintingOnlyAsks)
{
    auto *status = CreateForm<TIxoPreviewStatus>(nullptr);
    status->Preview = Preview.get();
    // Abort is pressed once while the preview is idle and once with no preview at all; either way
    // the user is only asked.
    Script->Answer(IDYES);
    status->AbortButton->Click();
    status->Preview = nullptr;
    Script->Answer(IDNO);
    status->AbortButton->Click();
    EXPECT_EQ(Script->Requests().size(), 2u);
    delete status;
    // The preview still prints normally afterwards.
    Preview->SendPagesToPrinter(1, 1);
    ASSERT_EQ(Fake->Jobs.size(), 1u);
    EXPECT_FALSE(Fake->Jobs[0].Aborted);
}

// ---- go to page ------------------------------------------------------------------------

TEST_F(ViewerDialogTest, GotoPageEntries)
{
    struct Case {
        const char *Typed;
        int Result;
        bool Chosen;
        int32_t Page;
    } cases[] = {
        {"0", mrOk, true, 1}, {"999", mrOk, true, 10},  {"10", mrOk, true, 10},
        {"7", mrOk, true, 7}, {"", mrCancel, false, 0}, {"x", mrCancel, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Typed);
        auto *dlg = CreateForm<TIxoGotoPage>(nullptr);
        Script->AnswerWith(QStringLiteral("TIxoGotoPage"), [&c](TObject *o, TDialogValues &) {
            auto &g = *static_cast<TIxoGotoPage *>(o);
            // TypeText goes through the edit mask, as keystrokes would.
            g.PageNum->TypeText(QString::fromLatin1(c.Typed));
            g.Button1->Click();
            return int(mrNone);
        });
        EXPECT_EQ(dlg->ShowModal(), c.Result);
        int32_t page = 0;
        // ChosenPage takes the page count and writes the chosen page into its second argument.
        EXPECT_EQ(dlg->ChosenPage(10, page), c.Chosen);
        EXPECT_EQ(page, c.Page);
        delete dlg;
    }
}

TEST_F(ViewerDialogTest, GotoPageFormAndMask)
{
    auto *dlg = CreateForm<TIxoGotoPage>(nullptr);
    EXPECT_EQ(dlg->Caption(), QStringLiteral("Page Movement"));
    EXPECT_EQ(dlg->Label1->Caption(), QStringLiteral("GoTo Page:"));
    EXPECT_EQ(dlg->Button1->Caption(), QStringLiteral("&Go"));
    EXPECT_EQ(dlg->Button2->Caption(), QStringLiteral("&Cancel"));
    EXPECT_EQ(dlg->BorderIcons(), 0);
    EXPECT_EQ(dlg->ActiveControl(), dlg->PageNum);
    EXPECT_EQ(dlg->Button2->ModalResult(), mrCancel);
    // The mask skips the letter and keeps at most six digits, so "12a3456789" becomes "123456".
    dlg->PageNum->TypeText(QStringLiteral("12a3456789"));
    EXPECT_EQ(dlg->PageNum->Text(), QStringLiteral("123456"));
    delete dlg;
}

} // namespace
