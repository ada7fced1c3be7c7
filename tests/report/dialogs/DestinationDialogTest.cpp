// The destination dialog: what it shows of a page set-up, what Print writes
// back, the entries it refuses, the printer set-up and the run that asks.
#include "DialogsFixture.h"

#include "framework/printers/Printers.h"
#include "framework/rtl/Exceptions.h"
#include "framework/ui/UIService.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace ixo::test {
namespace {

using DestinationTest = DialogsTest;

// Remembers when the set-up is put on the printer and read back from it.
class LoggedSetup : public TVrnPageSetup {
public:
    void LoadSettings() override
    {
        Log << QStringLiteral("load");
        TVrnPageSetup::LoadSettings();
    }
    void CopySettings() override
    {
        Log << QStringLiteral("copy");
        TVrnPageSetup::CopySettings();
    }
    QStringList Log;
};

TEST_F(DestinationTest, ShowsTheSetUpsDestinationRangeAndCopies)
{
    struct Case {
        const char *Name;
        TVrnDestination Dest;
        int32_t Start, End;
        bool Printer, Pages;
        const char *StartText, *EndText;
    } cases[] = {
        {"screen, all", destScreen, 0, 0, false, false, "", ""},
        {"printer", destPrinter, 0, 0, true, false, "", ""},
        // The dialog has no file choice: a file run is offered as the screen.
        {"file", destFile, 0, 0, false, false, "", ""},
        {"from 2", destScreen, 2, 0, false, true, "2", "0"},
        {"to 5", destScreen, 0, 5, false, true, "1", "5"},
        {"2 to 5", destScreen, 2, 5, false, true, "2", "5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        LoggedSetup setup;
        setup.SetDestination(c.Dest);
        setup.SetRangeStart(c.Start);
        setup.SetRangeEnd(c.End);
        setup.SetCopies(4);
        setup.SetCollatedCopies(false);
        const int result = ShowDestination(setup, [&](TVrnReportDestination &d) {
            EXPECT_EQ(d.goPrinter->Checked(), c.Printer);
            EXPECT_EQ(d.goScreen->Checked(), !c.Printer);
            EXPECT_TRUE(d.goPrinter->Enabled() && d.printersetup->Enabled());
            EXPECT_EQ(d.rangePages->Checked(), c.Pages);
            EXPECT_EQ(d.rangeAll->Checked(), !c.Pages);
            EXPECT_EQ(d.StartRange->Text(), QString::fromLatin1(c.StartText));
            EXPECT_EQ(d.EndRange->Text(), QString::fromLatin1(c.EndText));
            EXPECT_EQ(d.StartRange->Enabled(), c.Pages);
            EXPECT_EQ(d.Copies->Text(), QStringLiteral("4"));
            EXPECT_FALSE(d.CollatedCopies->Checked());
            d.btnCancel->Click();
        });
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(setup.Destination(), c.Dest);
        EXPECT_EQ(setup.Log, QStringList{QStringLiteral("load")});
    }
}

TEST_F(DestinationTest, TextsComeFromTheStringTable)
{
    LoggedSetup setup;
    ShowDestination(setup, [](TVrnReportDestination &d) {
        const std::pair<QString, const char *> texts[] = {
            {d.Caption(), "Report Destination"},
            {d.destgroup->Caption(), "Destination"},
            {d.goPrinter->Caption(), "P&rinter"},
            {d.goScreen->Caption(), "Scr&een"},
            {d.rangegroup->Caption(), "Range"},
            {d.rangeAll->Caption(), "All"},
            {d.rangePages->Caption(), "Pages"},
            {d.lbFrom->Caption(), "From"},
            {d.lbTo->Caption(), "To"},
            {d.btnPrint->Caption(), "&Print"},
            {d.btnCancel->Caption(), "&Cancel"},
            {d.printersetup->Caption(), "Printer &Setup"},
            {d.lbCopies->Caption(), "Copies"},
            {d.CollatedCopies->Caption(), "Collate"},
        };
        for (const auto &[shown, expected] : texts)
            EXPECT_EQ(shown, QString::fromLatin1(expected));
        EXPECT_EQ(d.FormStyle(), fsStayOnTop);
        EXPECT_TRUE(d.btnPrint->Default());
        EXPECT_TRUE(d.btnCancel->Cancel());
        d.btnCancel->Click();
    });
}

// What Print writes, and that the printer is read back before the copies
// go in and written after.
TEST_F(DestinationTest, PrintWritesTheChoicesIntoTheSetUp)
{
    struct Case {
        const char *Name;
        bool Printer, Pages;
        const char *Start, *End, *Copies;
        bool Collate;
        int32_t RangeStart, RangeEnd;
    } cases[] = {
        {"screen, all", false, false, "", "", "1", false, 0, 0},
        {"printer, 3 collated", true, false, "", "", "3", true, 0, 0},
        {"2 to the end", false, true, "2", "0", "1", false, 2, 0},
        // Blank edits count as 0: all pages.
        {"blank edits", false, true, "  ", "", "1", false, 0, 0},
        {"trailing blanks", true, true, "3  ", "5 ", "2", true, 3, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        LoggedSetup setup;
        setup.SetDestination(c.Printer ? destScreen : destPrinter);
        setup.SetRangeStart(7);
        setup.SetRangeEnd(9);
        QString startShown, endShown;
        const int result = ShowDestination(setup, [&](TVrnReportDestination &d) {
            (c.Printer ? d.goPrinter : d.goScreen)->SetChecked(true);
            if (c.Pages) {
                d.StartRange->SetText(QString::fromLatin1(c.Start));
                d.EndRange->SetText(QString::fromLatin1(c.End));
            } else {
                d.rangeAll->SetChecked(true);
            }
            d.Copies->SetText(QString::fromLatin1(c.Copies));
            d.CollatedCopies->SetChecked(c.Collate);
            d.btnPrint->Click();
            startShown = d.StartRange->Text();
            endShown = d.EndRange->Text();
        });
        EXPECT_EQ(result, mrOk);
        EXPECT_EQ(setup.Destination(), c.Printer ? destPrinter : destScreen);
        EXPECT_EQ(setup.RangeStart(), c.RangeStart);
        EXPECT_EQ(setup.RangeEnd(), c.RangeEnd);
        EXPECT_EQ(setup.Copies(), QString::fromLatin1(c.Copies).toInt());
        EXPECT_EQ(setup.CollatedCopies(), c.Collate);
        EXPECT_EQ(setup.Log, (QStringList{"load", "copy", "load"}));
        if (QString::fromLatin1(c.Name) == QStringLiteral("blank edits")) {
            EXPECT_EQ(startShown, QStringLiteral("0"));
            EXPECT_EQ(endShown, QStringLiteral("0"));
        }
    }
}

TEST_F(DestinationTest, RangeChoicesEnableTheEditsAndOfferFirstToLast)
{
    LoggedSetup setup;
    ShowDestination(setup, [](TVrnReportDestination &d) {
        d.rangePages->SetChecked(true);
        EXPECT_TRUE(d.StartRange->Enabled() && d.EndRange->Enabled());
        EXPECT_EQ(d.StartRange->Text(), QStringLiteral("1"));
        EXPECT_EQ(d.EndRange->Text(), QStringLiteral("0"));
        d.StartRange->SetText(QStringLiteral("4"));
        d.rangeAll->SetChecked(true);
        EXPECT_FALSE(d.StartRange->Enabled() || d.EndRange->Enabled());
        EXPECT_TRUE(d.StartRange->Text().isEmpty() && d.EndRange->Text().isEmpty());
        d.btnCancel->Click();
    });
}

// Every entry is checked before anything is written: a refused one leaves
// the dialog open and the set-up as it was, whatever came before it.
TEST_F(DestinationTest, RefusedEntriesLeaveTheSetUpUntouched)
{
    struct Case {
        const char *Start, *End, *Copies;
        bool Raises; // else told to the user
    } cases[] = {
        {"", "", "abc", true},   {"", "", "", true},     {"x", "2", "1", true},    {"1", "y", "1", true},
        {"", "", "0", false},    {"", "", "-2", false},  {"", "", "10000", false}, {"-1", "0", "1", false},
        {"1", "-3", "1", false}, {"4", "2", "1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.Start << "'..'" << c.End << "', copies '" << c.Copies << "'");
        LoggedSetup setup;
        setup.SetDestination(destScreen);
        setup.SetCopies(2);
        setup.SetCollatedCopies(false);
        setup.SetRangeStart(0);
        setup.SetRangeEnd(0);
        Ui->Clear();
        const int result = ShowDestination(setup, [&](TVrnReportDestination &d) {
            d.goPrinter->SetChecked(true);
            d.CollatedCopies->SetChecked(true);
            if (*c.Start || *c.End) {
                d.rangePages->SetChecked(true);
                d.StartRange->SetText(QString::fromLatin1(c.Start));
                d.EndRange->SetText(QString::fromLatin1(c.End));
            }
            d.Copies->SetText(QString::fromLatin1(c.Copies));
            if (c.Raises)
                EXPECT_THROW(d.btnPrint->Click(), EConvertError);
            else
                d.btnPrint->Click();
            EXPECT_EQ(d.ModalResult(), mrNone);
            d.btnCancel->Click();
        });
        EXPECT_EQ(result, mrCancel);
        const auto &asked = Ui->Requests();
        ASSERT_EQ(asked.size(), c.Raises ? 1u : 2u);
        if (!c.Raises) {
            EXPECT_EQ(asked[1].What, TScriptedUI::Kind::Message);
        }
        EXPECT_EQ(setup.Destination(), destScreen);
        EXPECT_EQ(setup.Copies(), 2);
        EXPECT_FALSE(setup.CollatedCopies());
        EXPECT_EQ(setup.RangeStart(), 0);
        EXPECT_EQ(setup.RangeEnd(), 0);
        EXPECT_EQ(setup.Log, QStringList{QStringLiteral("load")});
    }
}

TEST_F(DestinationTest, WithoutAPrinterThePrinterChoicesAreOffAndThePrinterUntouched)
{
    SetPrinterBackend(std::make_unique<TFakePrinterBackend>());
    LoggedSetup setup;
    setup.SetDestination(destScreen);
    const int result = ShowDestination(setup, [](TVrnReportDestination &d) {
        EXPECT_FALSE(d.goPrinter->Enabled());
        EXPECT_FALSE(d.printersetup->Enabled());
        EXPECT_TRUE(d.goScreen->Checked());
        d.Copies->SetText(QStringLiteral("2"));
        d.btnPrint->Click();
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(setup.Copies(), 2);
    EXPECT_TRUE(setup.Log.isEmpty()) << setup.Log.join(QLatin1Char(' ')).toStdString();
}

// The printer set-up dialog opens above the dialog, and what is chosen in it
// comes back into the page set-up on Print.
TEST_F(DestinationTest, PrinterSetupChoicesComeBackIntoTheSetUp)
{
    LoggedSetup setup;
    setup.SetOrientation(poPortrait);
    Ui->AnswerWith(QStringLiteral("TVrnReportDestination"), [&](TObject *o, TDialogValues &) {
        auto &d = *static_cast<TVrnReportDestination *>(o);
        Ui->AnswerDialog(QStringLiteral("TPrinterSetupDialog"), mrOk, {{QStringLiteral("Orientation"), 2}});
        d.printersetup->Click();
        EXPECT_EQ(d.FormStyle(), fsStayOnTop);
        EXPECT_EQ(d.PrintDialog(), d.Printsetup);
        d.btnPrint->Click();
        return int(mrNone);
    });
    std::unique_ptr<TVrnReportDestination> dialog(CreateForm<TVrnReportDestination>(nullptr));
    dialog->PageSetup = &setup;
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_EQ(setup.Orientation(), poLandscape);
}

// The page, and its set-up with it, goes while the dialog is open: Print
// then has nothing to write to and the answer is no.
TEST_F(DestinationTest, APageThatGoesWhileTheDialogIsOpenIsNotPrinted)
{
    AnswerDestination([this](TVrnReportDestination &d) {
        delete Page;
        Page = Report->Page = nullptr;
        d.Copies->SetText(QStringLiteral("2"));
        d.btnPrint->Click();
    });
    EXPECT_FALSE(VrnAskDestination(Report->Page));
    EXPECT_EQ(Ui->PendingAnswers(), 0);
}

// ---- in the run --------------------------------------------------------------------------------

// The run asks when Prompt is set: Cancel ends it before any pass; Print
// runs to what was chosen, which lasts only for the run.
TEST_F(DestinationTest, TheRunAsksAndGoesWhereTheUserChose)
{
    WithRunWindows();
    Rep->SetPrompt(true);
    To(destScreen);
    int passes = 0;
    Rep->OnBeforePrint = [&](TVrnReport *) { ++passes; };
    Rep->SetSuppressStatus(true);

    AnswerDestination([](TVrnReportDestination &d) { d.btnCancel->Click(); });
    Rep->Run();
    EXPECT_EQ(passes, 0);
    EXPECT_TRUE(Viewers().empty());
    EXPECT_FALSE(Rep->Printing());

    auto &fake = static_cast<TFakePrinterBackend &>(PrinterBackend());
    AnswerDestination([](TVrnReportDestination &d) {
        d.goPrinter->SetChecked(true);
        d.Copies->SetText(QStringLiteral("3"));
        d.CollatedCopies->SetChecked(true);
        d.rangePages->SetChecked(true);
        d.StartRange->SetText(QStringLiteral("2"));
        d.EndRange->SetText(QStringLiteral("3"));
        d.btnPrint->Click();
    });
    Rep->Run();
    EXPECT_EQ(passes, 1);
    EXPECT_TRUE(Viewers().empty());
    ASSERT_EQ(fake.Jobs.size(), 1u);
    // Pages 2 and 3 on the report's own paper, three copies of them.
    EXPECT_EQ(fake.Jobs[0].Pages.size(), 6u);
    EXPECT_EQ(Setup().Destination(), destScreen);
    EXPECT_EQ(Setup().Copies(), 1);
    EXPECT_EQ(Setup().RangeStart(), 0);
    EXPECT_EQ(Ui->PendingAnswers(), 0);
}

// Numbers typed key by key with real key events: each digit goes after the
// last, and Backspace, Delete and a selection work as in any line edit.
TEST_F(DestinationTest, TypedNumbersKeepTheirOrder)
{
    LoggedSetup setup;
    setup.SetCopies(1);
    const int result = ShowDestination(setup, [](TVrnReportDestination &d) {
        d.Show();
        QTest::mouseClick(d.rangePages->Handle(), Qt::LeftButton);
        ASSERT_TRUE(d.StartRange->Enabled());
        auto retype = [](TEdit *edit, const char *keys) {
            QWidget *w = edit->Handle();
            QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(w, QString::fromLatin1(keys));
            return edit->Text();
        };
        EXPECT_EQ(retype(d.StartRange, "123"), QStringLiteral("123"));
        EXPECT_EQ(retype(d.EndRange, "45"), QStringLiteral("45"));
        EXPECT_EQ(retype(d.Copies, "23"), QStringLiteral("23"));
        // The caret after "2" of "123": Backspace takes the 2, Delete the 3.
        QWidget *from = d.StartRange->Handle();
        QTest::keyClick(from, Qt::Key_End);
        QTest::keyClick(from, Qt::Key_Left);
        QTest::keyClick(from, Qt::Key_Backspace);
        EXPECT_EQ(d.StartRange->Text(), QStringLiteral("13"));
        QTest::keyClick(from, Qt::Key_Delete);
        EXPECT_EQ(d.StartRange->Text(), QStringLiteral("1"));
        QTest::keyClicks(from, QStringLiteral("20"));
        EXPECT_EQ(d.StartRange->Text(), QStringLiteral("120"));
        // Home, then typing, goes in front.
        QTest::keyClick(d.EndRange->Handle(), Qt::Key_Home);
        QTest::keyClicks(d.EndRange->Handle(), QStringLiteral("1"));
        EXPECT_EQ(d.EndRange->Text(), QStringLiteral("145"));
        QTest::mouseClick(d.btnPrint->Handle(), Qt::LeftButton);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(setup.RangeStart(), 120);
    EXPECT_EQ(setup.RangeEnd(), 145);
    EXPECT_EQ(setup.Copies(), 23);
}

// Letters in From: the error opens above the dialog, which stays on top, as
// the child of the window in front; the dialog then still answers its
// buttons. The boxes are really shown here, through the Qt service.
TEST_F(DestinationTest, AnErrorBoxOpensAboveTheDialog)
{
    TUIServiceScope real(std::make_unique<TQtUIService>());
    LoggedSetup setup;
    std::unique_ptr<TVrnReportDestination> dialog(CreateForm<TVrnReportDestination>(nullptr));
    dialog->PageSetup = &setup;
    QWidget *host = nullptr;
    bool placed = false, onTop = false;
    QTimer::singleShot(0, [&] {
        TVrnReportDestination &d = *dialog;
        host = d.Handle()->window();
        EXPECT_EQ(QApplication::activeModalWidget(), host);
        QTest::mouseClick(d.rangePages->Handle(), Qt::LeftButton);
        QTest::keyClick(d.StartRange->Handle(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d.StartRange->Handle(), QStringLiteral("cb1a"));
        // What the error box would do, placed as every box is.
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), QStringLiteral("not a number"));
        PlaceMessageBox(&box);
        placed = box.parentWidget() == host && box.isWindow();
        onTop = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // And the dialog answers its Cancel.
        QTest::mouseClick(d.btnCancel->Handle(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_TRUE(placed);
    EXPECT_TRUE(onTop);
}

} // namespace
} // namespace ixo::test
