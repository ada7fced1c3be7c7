// Where a run's document goes: a file, the printer, the viewer or a
// replacement preview, in one pass or two.
#include "RunFixture.h"

#include "framework/printers/CupsBackend.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/StrTable.h"
#include "tests/common/CupsTestUtil.h"

#include <QDir>

#include <algorithm>

namespace ixo::test {
namespace {

TEST_F(RunTest, FileRunWritesTheDocumentOnlyWhenNamedAndWritable)
{
    To(destFile);
    Page->SetIxoFileName(Dir.File(QStringLiteral("report.ixo")));
    Page->SetDescription(QStringLiteral("Monthly"));
    Rep->Run();
    const QStringList texts = ReadBack(Page->IxoFileName());
    EXPECT_GT(Pages(texts), 1);
    const QStringList keys = texts.filter(QRegularExpression(QStringLiteral(R"(^p\d+ \d+ k\d$)")));
    EXPECT_EQ(keys.size(), 6);
    EXPECT_TRUE(keys.last().endsWith(QLatin1String(" k6")));
    EXPECT_FALSE(Rep->Printing());

    // No name: the document is made, but no file.
    QFile::remove(Page->IxoFileName());
    Page->SetIxoFileName(QString());
    Rep->Run();
    EXPECT_TRUE(QDir(Dir.Path()).entryList(QDir::Files).isEmpty());

    // A folder that is not there: Run raises once the run is over, and the
    // next run is not blocked by the one that failed.
    Page->SetIxoFileName(Dir.File(QStringLiteral("missing/report.ixo")));
    EXPECT_THROW(Rep->Run(), Exception);
    EXPECT_FALSE(Rep->Printing());
    EXPECT_EQ(Setup().Units(), unitInches);
    Page->SetIxoFileName(Dir.File(QStringLiteral("again.ixo")));
    Rep->Run();
    EXPECT_EQ(Pages(ReadBack(Page->IxoFileName())), Pages(texts));
}

// "Page n of m" needs the count of the pass before.
TEST_F(RunTest, TwoPassesKnowThePageCountAndOnlyTheSecondOutputs)
{
    Page->SetTwoPass(true);
    ShowComputed(
        Page->PageHead(),
        [this] { return QStringLiteral("Page %1 of %2").arg(Page->PageNumber()).arg(Page->PageCount()); }, 300);
    const QString file = Dir.File(QStringLiteral("two.ixo"));
    Page->SetIxoFileName(file);
    To(destFile);
    QStringList passes;
    Rep->OnBeforePrint = [&](TVrnReport *) { passes << QStringLiteral("before"); };
    Rep->OnAfterPrint = [&](TVrnReport *) {
        passes << (QFile::exists(file) ? QStringLiteral("after, written") : QStringLiteral("after, nothing"));
    };
    Rep->Run();
    EXPECT_EQ(passes.join(QLatin1String("; ")), QStringLiteral("before; after, nothing; before; after, written"));
    const QStringList texts = ReadBack(file);
    const int pages = Pages(texts);
    ASSERT_GT(pages, 1);
    EXPECT_TRUE(texts.filter(QRegularExpression(QStringLiteral("^p1 .* Page 1 of %1$").arg(pages))).size() == 1)
        << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(texts.filter(QRegularExpression(QStringLiteral("^p%1 .* Page %1 of %1$").arg(pages))).size(), 1);

    // To the screen only the second pass shows a document.
    To(destScreen);
    std::vector<std::shared_ptr<TIxoIxoFile>> shown;
    CustomPreview = [&](TVrnPage *page) { shown.push_back(page->PrintTo()->IxoFile()); };
    Rep->Run();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->PageCount(), pages);
    EXPECT_TRUE(Viewers().empty());
}

TEST_F(RunTest, PrinterRunSendsPagesAndSettingsToThePrinter)
{
    auto &fake = dynamic_cast<TFakePrinterBackend &>(PrinterBackend());
    To(destPrinter);
    Setup().SetOrientation(poLandscape);
    Setup().SetCopies(2);
    Page->SetDescription(QStringLiteral("Stock list"));
    std::vector<int> printed;
    std::vector<TVrnStatus> states;
    Page->OnUpdateStatus = [&](TVrnPage *page, TVrnStatus stat) {
        states.push_back(stat);
        if (stat == ssPrinting) printed.push_back(page->PageNumber());
    };
    Rep->Run();
    ASSERT_EQ(fake.Jobs.size(), 1u);
    const TFakeJobLog &job = fake.Jobs[0];
    EXPECT_EQ(job.Title, QStringLiteral("Stock list"));
    EXPECT_TRUE(job.Ended);
    EXPECT_EQ(job.DevMode.dmOrientation, DMORIENT_LANDSCAPE);
    const int pages = Page->PageCount();
    ASSERT_GT(pages, 1);
    EXPECT_EQ(int(job.Pages.size()), 2 * pages);
    EXPECT_FALSE(printed.empty());
    EXPECT_EQ(printed.back(), pages);
    EXPECT_EQ(states.back(), ssEnd);
    EXPECT_EQ(Setup().Orientation(), poLandscape);

    // The spooler refuses the job at its end: the message is kept, the run
    // finishes, and Run raises it.
    fake.FailEndDoc = QStringLiteral("Printer out of paper");
    QString seen;
    Rep->OnAfterPrint = [&](TVrnReport *report) { seen = report->ExceptionText(); };
    EXPECT_EQ(RunError(), QStringLiteral("Printer out of paper"));
    EXPECT_EQ(seen, QStringLiteral("Printer out of paper"));
    EXPECT_FALSE(Rep->Printing());
}

// A paper of the report's own size: every page of the document has it,
// whatever the printer answered. A printer that takes custom sizes prints
// every page on paper of that size; one that does not is asked for no paper
// and prints the pages at their own size on the sheet it has (never on
// another listed sheet that happens to hold them).
TEST_F(RunTest, ACustomPaperIsEveryPagesSizeAndGoesOnlyToAPrinterThatTakesIt)
{
    auto &office = dynamic_cast<TFakePrinterBackend &>(PrinterBackend());
    // Pages enough on every paper.
    Page->Detail()->SetHeight(150);
    const struct {
        double Width, Height;
    } sizes[] = {{4.5, 4}, {4, 9}, {8.5, 11}};
    for (const auto &c : sizes) {
        SCOPED_TRACE(c.Width);
        Setup().SetWidth(c.Width);
        Setup().SetHeight(c.Height);
        const QString file = Dir.File(QStringLiteral("custom.ixo"));
        To(destFile);
        Page->SetIxoFileName(file);
        Rep->Run();
        TIxoIxoFile doc;
        doc.LoadFromFile(file);
        ASSERT_GE(doc.PageCount(), 2);
        const QString sized =
            QStringLiteral("0=1 1=256 2=%1 3=%2").arg(qRound(c.Height * 254)).arg(qRound(c.Width * 254));
        const QStringList dump = IxoDumpIxoFile(doc);
        EXPECT_EQ(dump.filter(QStringLiteral(" 101 PrinterSetup setup=")).size(), doc.PageCount());
        for (const QString &line : dump.filter(QStringLiteral(" 101 PrinterSetup setup=")))
            EXPECT_TRUE(line.contains(sized)) << line.toStdString();
        EXPECT_EQ(doc.PageWidth(), qRound(c.Width * doc.PixelsPerInchX()));
        EXPECT_EQ(doc.PageHeight(), qRound(c.Height * doc.PixelsPerInchY()));

        office.Jobs.clear();
        To(destPrinter);
        Rep->Run();
        ASSERT_EQ(office.Jobs.size(), 1u);
        EXPECT_EQ(int(office.Jobs[0].Pages.size()), doc.PageCount());
        for (const TFakePageLog &p : office.Jobs[0].Pages) {
            EXPECT_EQ(p.Page.PaperCode, DMPAPER_LETTER);
            EXPECT_LE(p.Drawn.right(), c.Width * p.Page.DpiX);
            EXPECT_LE(p.Drawn.bottom(), c.Height * p.Page.DpiY);
        }
    }

    TFakePrinterBackend &custom = InstallFakePrinter(QStringLiteral("Run custom size printer"));
    custom.Printers.front() = TFakePrinterBackend::CustomSizePrinter(custom.Printers.front().Name);
    Rebuild();
    Page->Detail()->SetHeight(150);
    Setup().SetWidth(4.5);
    Setup().SetHeight(4);
    To(destPrinter);
    Rep->Run();
    ASSERT_EQ(custom.Jobs.size(), 1u);
    ASSERT_GE(custom.Jobs[0].Pages.size(), 2u);
    for (const TFakePageLog &p : custom.Jobs[0].Pages) {
        EXPECT_EQ(p.Page.PaperCode, DMPAPER_USER);
        EXPECT_EQ(p.Page.PaperWidth, 1143);
        EXPECT_EQ(p.Page.PaperLength, 1016);
    }
}

// The status window's "retain partial report" stops the printer after the
// page it is on; its "discard" throws the print job away.
TEST_F(RunTest, PrinterStopsOrDiscardsFromTheStatusWindow)
{
    struct Case {
        const char *name;
        bool discard;
    };
    const Case cases[] = {{"stop", false}, {"discard", true}};
    auto &fake = dynamic_cast<TFakePrinterBackend &>(PrinterBackend());
    To(destPrinter);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake.Jobs.clear();
        Page->OnUpdateStatus = [&](TVrnPage *page, TVrnStatus stat) {
            if (stat != ssPrinting || page->PageNumber() != 2) return;
            if (c.discard)
                Rep->SetCancelPrintJob(true);
            else
                page->SetAbortPrinting(true);
        };
        Rep->Run();
        ASSERT_EQ(fake.Jobs.size(), 1u);
        EXPECT_EQ(fake.Jobs[0].Aborted, c.discard);
        EXPECT_EQ(fake.Jobs[0].Ended, !c.discard);
        EXPECT_LT(int(fake.Jobs[0].Pages.size()), Page->PageCount());
    }
}

TEST_F(RunTest, BusyPrinterRefusesTheRun)
{
    auto &fake = dynamic_cast<TFakePrinterBackend &>(PrinterBackend());
    int before = 0;
    Rep->OnBeforePrint = [&](TVrnReport *) { ++before; };
    Printer().BeginDoc();
    EXPECT_EQ(RunError(), LoadStr(56405));
    Printer().Abort();
    EXPECT_EQ(before, 0);
    EXPECT_FALSE(Rep->Printing());
    EXPECT_EQ(LoadStr(56405), QStringLiteral("The printer is busy, please wait."));
    EXPECT_EQ(LoadStr(56406), QStringLiteral("Could not run report, Error: 60655"));
    ASSERT_EQ(fake.Jobs.size(), 1u);
    EXPECT_TRUE(fake.Jobs[0].Aborted);
}

// A paper no output can hold fails the run before any pass, naming the
// value: a size past what a document stores, or one with no area, which
// would be written and then refused by every reader. The file of an earlier
// run stays and the page set-up is back to its design values.
TEST_F(RunTest, APaperNoOutputCanHoldFailsTheRunAndSaysWhy)
{
    int before = 0;
    Rep->OnBeforePrint = [&](TVrnReport *) { ++before; };
    const QString file = Dir.File(QStringLiteral("paper.ixo"));
    const QString name = Page->Name();
    const struct {
        bool Width;
        double Value;
        QString Message;
    } cases[] = {
        {true, 1E308, QStringLiteral("A paper size of 1e+308 inches is out of range")},
        {false, 1E308, QStringLiteral("A paper size of 1e+308 inches is out of range")},
        {true, 0, QStringLiteral("The page set-up of %1: Width (0) is too small for a page").arg(name)},
        {true, -5, QStringLiteral("The page set-up of %1: Width (-5) is too small for a page").arg(name)},
        {true, 0.00001, QStringLiteral("The page set-up of %1: Width (1e-05) is too small for a page").arg(name)},
        {false, 0, QStringLiteral("The page set-up of %1: Height (0) is too small for a page").arg(name)},
    };
    for (const auto &c : cases) {
        for (TVrnDestination dest : {destFile, destPrinter, destScreen}) {
            SCOPED_TRACE(c.Message.toStdString() + " to " + std::to_string(int(dest)));
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("an earlier run");
            old.close();
            const double width = Setup().Width(), height = Setup().Height();
            (c.Width ? Setup().SetWidth(c.Value) : Setup().SetHeight(c.Value));
            To(dest);
            Page->SetIxoFileName(file);
            EXPECT_TRUE(RunError().startsWith(c.Message)) << RunError().toStdString();
            EXPECT_EQ(before, 0);
            EXPECT_FALSE(Rep->Printing());
            EXPECT_EQ(c.Width ? Setup().Width() : Setup().Height(), c.Value);
            EXPECT_TRUE(Viewers().empty());
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), QByteArray("an earlier run"));
            old.close();
            Setup().SetWidth(width);
            Setup().SetHeight(height);
        }
    }
    // In millimetres the least is the same tenth of a millimetre.
    Setup().SetUnits(unitMiliMeters);
    Setup().SetWidth(0.04);
    To(destFile);
    EXPECT_TRUE(RunError().startsWith(QStringLiteral("The page set-up of %1: Width (0.04)").arg(name)));
    EXPECT_EQ(before, 0);
}

// Margins that leave no room on the sheet, or reach out of it, fail the run
// before any pass, naming the margins and the sheet in the set-up's own
// units. They are taken as the run uses them: on a printer's paper a margin
// below the printable area is raised to it first (a paper of the report's
// own size keeps its margins), and rich text, which has no pages, takes
// them as they are. Zero margins use the whole sheet.
TEST_F(RunTest, MarginsThatLeaveNoRoomFailTheRunAndSayWhy)
{
    int before = 0;
    Rep->OnBeforePrint = [&](TVrnReport *) { ++before; };
    const QString ixo = Dir.File(QStringLiteral("margins.ixo")), rtf = Dir.File(QStringLiteral("margins.rtf"));
    const QString of = QStringLiteral("The page set-up of %1: ").arg(Page->Name());
    const auto noMargins = [](TVrnPageSetup &s) {
        for (auto set : {&TVrnPageSetup::SetLeftMargin, &TVrnPageSetup::SetRightMargin, &TVrnPageSetup::SetTopMargin,
                         &TVrnPageSetup::SetBottomMargin})
            (s.*set)(0);
    };
    const struct {
        const char *What;
        std::function<void(TVrnPageSetup &)> Set;
        bool RichText;
        QString Message; // empty: the run works
    } cases[] = {
        {"top margin the sheet's height", [](TVrnPageSetup &s) { s.SetTopMargin(4); }, false,
         of + "TopMargin (4) and BottomMargin (0.5) leave no room on a sheet 4 inches high"},
        {"top and bottom fill the sheet", [](TVrnPageSetup &s) { s.SetTopMargin(3.5); }, false,
         of + "TopMargin (3.5) and BottomMargin (0.5) leave no room on a sheet 4 inches high"},
        {"left and right wider than the sheet",
         [](TVrnPageSetup &s) {
             s.SetLeftMargin(5);
             s.SetRightMargin(4);
         },
         false, of + "LeftMargin (5) and RightMargin (4) leave no room on a sheet 8.5 inches wide"},
        {"negative left", [](TVrnPageSetup &s) { s.SetLeftMargin(-1); }, false,
         of + "LeftMargin (-1) is below 0 and would put the page off the sheet"},
        {"negative bottom", [](TVrnPageSetup &s) { s.SetBottomMargin(-0.25); }, false,
         of + "BottomMargin (-0.25) is below 0 and would put the page off the sheet"},
        {"millimetres",
         [](TVrnPageSetup &s) {
             s.SetUnits(unitMiliMeters);
             s.SetLeftMargin(100);
             s.SetRightMargin(115.9);
         },
         false, of + "LeftMargin (100) and RightMargin (115.9) leave no room on a sheet 215.9 mm wide"},
        {"no margins", noMargins, false, {}},
        {"no margins on the printer's paper",
         [&](TVrnPageSetup &s) {
             s.SetSize(psLetter);
             noMargins(s);
         },
         false,
         {}},
        // The printer's paper: raised to the printable area, they print.
        {"negative top on Letter",
         [](TVrnPageSetup &s) {
             s.SetSize(psLetter);
             s.SetTopMargin(-0.1);
         },
         false,
         {}},
        {"negative left on the printer's own paper",
         [](TVrnPageSetup &s) {
             s.SetSize(psUseCurrent);
             s.SetLeftMargin(-0.05);
         },
         false,
         {}},
        {"negative top on Letter, not adjusted",
         [](TVrnPageSetup &s) {
             s.SetSize(psLetter);
             s.SetAdjustMargin(false);
             s.SetTopMargin(-0.1);
         },
         false, of + "TopMargin (-0.1) is below 0 and would put the page off the sheet"},
        {"raised into no room",
         [](TVrnPageSetup &s) {
             s.SetSize(psLetter);
             s.SetTopMargin(10.9);
             s.SetBottomMargin(0);
         },
         false,
         of + "TopMargin (10.9) and BottomMargin (0.165, raised from 0 to the printer's printable area) leave no "
              "room on a sheet 11 inches high"},
        // Rich text has no pages: its margins are only words in the file.
        {"rich text, top and bottom past the sheet",
         [](TVrnPageSetup &s) {
             s.SetSize(psLetter);
             s.SetTopMargin(6);
             s.SetBottomMargin(5.5);
         },
         true,
         {}},
        {"rich text, negative bottom", [](TVrnPageSetup &s) { s.SetBottomMargin(-0.25); }, true, {}},
        {"rich text, no margins", noMargins, true, {}},
    };
    To(destFile);
    Page->SetIxoFileName(ixo);
    Page->SetRtfFile(rtf);
    TVrnPageSetup design;
    Setup().SetHeight(4);
    design.Assign(&Setup());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        before = 0;
        QFile::remove(ixo);
        QFile::remove(rtf);
        Setup().Assign(&design);
        Setup().SetAdjustMargin(true); // which an assignment leaves
        c.Set(Setup());
        const double left = Setup().LeftMargin(), top = Setup().TopMargin();
        Page->SetOutputType(c.RichText ? otRichText : otNormal);
        const QString error = RunError();
        if (c.Message.isEmpty()) {
            EXPECT_EQ(error, QStringLiteral("(none)"));
            EXPECT_TRUE(QFile::exists(c.RichText ? rtf : ixo));
            continue;
        }
        EXPECT_EQ(error, c.Message);
        EXPECT_EQ(before, 0);
        EXPECT_FALSE(Rep->Printing());
        EXPECT_FALSE(QFile::exists(ixo) || QFile::exists(rtf));
        EXPECT_EQ(Setup().LeftMargin(), left);
        EXPECT_EQ(Setup().TopMargin(), top);
    }
    Page->SetOutputType(otNormal);
}

TEST_F(RunTest, ScreenRunShowsTheGrowingDocumentAndLeavesItToTheViewer)
{
    To(destScreen);
    Setup().PreviewSettings()->SetModalPreview(mpNonModal);
    Setup().PreviewSettings()->SetZoom(az50);
    bool checked = false;
    Page->OnUpdateStatus = [&](TVrnPage *page, TVrnStatus stat) {
        if (stat != ssGenerating || page->PageNumber() != 2 || checked) return;
        checked = true;
        TIxoViewer *viewer = page->IxoViewer();
        ASSERT_TRUE(viewer);
        EXPECT_TRUE(viewer->Visible());
        EXPECT_TRUE(viewer->Generating());
        EXPECT_EQ(viewer->CurrentPreview()->IxoZoom(), az50);
        ASSERT_TRUE(page->PrintTo()->IxoFile());
        EXPECT_EQ(DocOf(viewer), page->PrintTo()->IxoFile());
        EXPECT_TRUE(page->PrintTo()->IxoFile()->Running());
    };
    Rep->Run();
    EXPECT_TRUE(checked);
    EXPECT_EQ(Page->IxoViewer(), nullptr);
    EXPECT_EQ(Page->Canvas(), nullptr);
    const std::shared_ptr<TIxoIxoFile> doc = ViewerDoc();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->PageCount(), Page->PageCount());
    // Ours and the viewer's: the job kept none.
    EXPECT_EQ(doc.use_count(), 2);
}

TEST_F(RunTest, ViewerTakesThePreviewSettings)
{
    struct Case {
        const char *name;
        TVrnPreviewOwner owner;
        TVrnFormStyle style;
        TWindowState state;
        bool formOwned;
        TFormStyle formStyle;
    };
    const Case cases[] = {
        {"form owned, on top", TVrnPreviewOwner::poFormOwned, pfsStayOnTop, wsNormal, true, fsStayOnTop},
        {"application owned", TVrnPreviewOwner::poAppOwned, pfsNormal, wsMinimized, false, fsNormal},
        {"defaults", TVrnPreviewOwner::poDefault, pfsDefault, wsMaximized, false, fsNormal},
    };
    To(destScreen);
    TVrnPreviewSettings &settings = *Setup().PreviewSettings();
    settings.SetModalPreview(mpNonModal);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings.SetPreviewOwner(c.owner);
        settings.SetFormStyle(c.style);
        settings.SetWindowState(c.state);
        TComponentRef<TIxoViewer> viewer;
        Page->OnUpdateStatus = [&](TVrnPage *page, TVrnStatus stat) {
            if (stat == ssBegin) viewer = page->IxoViewer();
        };
        Rep->Run();
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->Owner(), c.formOwned ? static_cast<TComponent *>(Form) : Application);
        EXPECT_EQ(viewer->FormStyle(), c.formStyle);
        EXPECT_EQ(viewer->WindowState(), c.state);
        viewer->Free();
    }
}

TEST_F(RunTest, ModalPreviewIsShownOnlyOnceTheDocumentIsComplete)
{
    To(destScreen);
    Setup().PreviewSettings()->SetModalPreview(mpModal);
    bool hiddenWhileGenerating = false;
    Page->OnUpdateStatus = [&](TVrnPage *page, TVrnStatus stat) {
        if (stat == ssGenerating && page->IxoViewer()) hiddenWhileGenerating = !page->IxoViewer()->Visible();
    };
    int shownPages = -1;
    bool shownRunning = true;
    Ui->AnswerWith(QStringLiteral("TIxoViewer"), [&](TObject *object, TDialogValues &) {
        const std::shared_ptr<TIxoIxoFile> doc = DocOf(dynamic_cast<TIxoViewer *>(object));
        shownPages = doc ? doc->PageCount() : 0;
        shownRunning = doc && doc->Running();
        return int(mrOk);
    });
    Rep->Run();
    EXPECT_TRUE(hiddenWhileGenerating);
    EXPECT_GT(shownPages, 1);
    EXPECT_EQ(shownPages, Page->PageCount());
    EXPECT_FALSE(shownRunning);
    EXPECT_EQ(Ui->PendingAnswers(), 0);
    EXPECT_TRUE(Viewers().empty());
}

TEST_F(RunTest, ViewerAbortKeepsWhatWasMadeAndGivesTheHandlersBack)
{
    To(destScreen);
    Setup().PreviewSettings()->SetModalPreview(mpNonModal);
    int statuses = 0;
    int updates = 0;
    Page->OnUpdateStatus = [&](TVrnPage *page, TVrnStatus stat) {
        ++statuses;
        if (stat == ssGenerating && page->PageNumber() == 2) page->IxoViewer()->StopClick();
    };
    Page->OnUpdate = [&](TObject *) { ++updates; };
    Rep->Run();
    const std::shared_ptr<TIxoIxoFile> doc = ViewerDoc();
    ASSERT_TRUE(doc);
    EXPECT_GE(doc->PageCount(), 1);
    EXPECT_LT(doc->PageCount(), 3);
    EXPECT_EQ(doc.use_count(), 2);

    // The application's handlers are back for the next run.
    ASSERT_TRUE(Page->OnUpdateStatus);
    ASSERT_TRUE(Page->OnUpdate);
    const int statusesBefore = statuses;
    const int updatesBefore = updates;
    Page->UpdateStatus(ssBegin);
    EXPECT_EQ(statuses, statusesBefore + 1);
    EXPECT_EQ(updates, updatesBefore + 1);
}

TEST_F(RunTest, PreviewReplacementsTakeTheViewersPlace)
{
    To(destScreen);
    std::shared_ptr<TIxoIxoFile> kept;
    CustomPreview = [&](TVrnPage *page) { kept = page->PrintTo()->IxoFile(); };
    Rep->Run();
    EXPECT_TRUE(Viewers().empty());
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->Running());
    EXPECT_EQ(kept->PageCount(), Page->PageCount());
    EXPECT_EQ(kept.use_count(), 1);

    // The page's own OnPreview comes before the process-wide hook.
    int hook = 0;
    int own = 0;
    CustomPreview = [&](TVrnPage *) { ++hook; };
    Page->OnPreview = [&](TObject *) { ++own; };
    Rep->Run();
    EXPECT_EQ(hook, 0);
    EXPECT_EQ(own, 1);
}

TEST_F(RunTest, RichTextRunWritesItsFileInOnePass)
{
    Page->SetOutputType(otRichText);
    Page->SetTwoPass(true);
    Page->SetRtfFile(Dir.File(QStringLiteral("out.rtf")));
    int passes = 0;
    Rep->OnBeforePrint = [&](TVrnReport *) { ++passes; };
    Rep->Run();
    EXPECT_EQ(passes, 1);
    QFile rtf(Page->RtfFile());
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray bytes = rtf.readAll();
    EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
    EXPECT_TRUE(bytes.contains("k6"));

    // A file that cannot be made ends the run before any output.
    Page->SetRtfFile(Dir.File(QStringLiteral("missing/out.rtf")));
    EXPECT_THROW(Rep->Run(), Exception);
    EXPECT_FALSE(Rep->Printing());
    EXPECT_EQ(Page->PrintTo(), nullptr);
}

// Without any printer the screen and files still work.
TEST_F(RunTest, RunsWithoutPrinters)
{
    SetPrinterBackend(std::make_unique<TFakePrinterBackend>());
    Rebuild();
    To(destFile);
    Page->SetIxoFileName(Dir.File(QStringLiteral("noprinter.ixo")));
    Rep->Run();
    EXPECT_GT(Pages(ReadBack(Page->IxoFileName())), 1);

    To(destScreen);
    Setup().PreviewSettings()->SetModalPreview(mpNonModal);
    Rep->Run();
    const std::shared_ptr<TIxoIxoFile> doc = ViewerDoc();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->PageCount(), Page->PageCount());
}

// The page's drawing shortcuts draw at the print position, on pages inside
// the range only, and only while the document is open.
TEST_F(RunTest, DrawingShortcutsDrawAtThePrintPositionInsideTheRange)
{
    To(destScreen);
    std::shared_ptr<TIxoIxoFile> doc;
    CustomPreview = [&](TVrnPage *page) { doc = page->PrintTo()->IxoFile(); };
    Page->OnUpdateStatus = [&](TVrnPage *page, TVrnStatus stat) {
        if (stat != ssBegin) return;
        page->Position(10, 20);
        page->MoveTo(1, 2);
        page->LineTo(30, 2);
    };
    auto lines = [&] {
        QStringList out;
        for (const QString &line : IxoDumpIxoFile(*doc))
            if (line.contains(QLatin1String("MoveTo")) || line.contains(QLatin1String("LineTo")))
                out << line.section(QLatin1Char(' '), 2);
        return out.join(QLatin1String("; "));
    };
    Rep->Run();
    ASSERT_TRUE(doc);
    EXPECT_EQ(lines(), QStringLiteral("MoveTo x=59 y=70; LineTo x=88 y=70"));
    EXPECT_EQ(Page->Canvas(), nullptr);

    Setup().SetRangeStart(2);
    Rep->Run();
    EXPECT_EQ(lines(), QString());
}

// The same on the real CUPS queues: "PDF" takes custom sizes (its PPD allows
// them), so every page of the 4.5 x 4 in report comes out 324 x 288 points;
// "IxoTestPrinter" takes none, so the pages come out on its default sheet,
// Letter, whatever else it lists.
TEST_F(RunTest, ACustomPaperOnQueuesWithAndWithoutCustomSizes)
{
    static const QString problem = EnsureCupsQueues({QStringLiteral("PDF"), QStringLiteral("IxoTestPrinter")});
    if (!problem.isEmpty()) GTEST_SKIP() << problem.toStdString();
    const struct {
        const char *Queue;
        const char *Size;
    } cases[] = {{"PDF", "324 x 288 pts"}, {"IxoTestPrinter", "612 x 792 pts"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Queue);
        SetPrinterBackend(std::make_unique<TCupsBackend>());
        const std::vector<QString> &names = Printer().Printers();
        const auto it = std::find(names.begin(), names.end(), QString::fromLatin1(c.Queue));
        ASSERT_NE(it, names.end());
        Printer().SetPrinterIndex(int(it - names.begin()));
        Rebuild();
        Page->Detail()->SetHeight(150);
        Setup().SetWidth(4.5);
        Setup().SetHeight(4);
        const QString tag = UniqueJobTag(QStringLiteral("ixocustom"));
        Page->SetDescription(tag);
        To(destPrinter);
        EXPECT_EQ(RunError(), QStringLiteral("(none)"));
        const int pages = Page->PageCount();
        ASSERT_GE(pages, 2);

        const QString file = WaitForCupsPdf(tag, 30000);
        ASSERT_FALSE(file.isEmpty()) << "cups-pdf wrote no file within 30 s";
        const QString info = PdfInfo(file, 1, pages);
        QFile::remove(file);
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))))
            << info.toStdString();
        for (int page = 1; page <= pages; ++page)
            EXPECT_TRUE(info.contains(
                QRegularExpression(QStringLiteral("Page\\s+%1 size:\\s+%2").arg(page).arg(QLatin1String(c.Size)))))
                << info.toStdString();
    }
}

} // namespace
} // namespace ixo::test
