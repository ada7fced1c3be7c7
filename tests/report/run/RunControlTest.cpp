// What steers a run: the prompt, the status window, cancelling, the page
// set-up it puts back, a run inside a run, a report freed while it runs, a
// failing record step and the AutoRun of a read definition.
#include "RunFixture.h"

#include "framework/classes/Filer.h"
#include "framework/messages/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ixo::test {
namespace {

void WriteBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadBytes(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(RunTest, DeclinedPromptEndsTheRunBeforeAnyOutput)
{
    struct Case {
        const char *name;
        std::function<void(TVrnReport &)> decline;
    };
    const Case cases[] = {
        {"hook answers no", [](TVrnReport &) { CustomPrompt = [](TVrnPage *, bool &result) { result = false; }; }},
        {"hook raises",
         [](TVrnReport &) {
             CustomPrompt = [](TVrnPage *, bool &result) {
                 result = true;
                 throw Exception(QStringLiteral("no"));
             };
         }},
        {"event answers no", [](TVrnReport &r) { r.OnPromptPrint = [](TVrnPage *, bool &) {}; }},
        {"event raises, before the hook",
         [](TVrnReport &r) {
             CustomPrompt = [](TVrnPage *, bool &result) { result = true; };
             r.OnPromptPrint = [](TVrnPage *, bool &result) {
                 result = true;
                 throw Exception(QStringLiteral("no"));
             };
         }},
    };
    To(destFile);
    Page->SetIxoFileName(Dir.File(QStringLiteral("never.ixo")));
    Setup().SetUnits(unitMiliMeters);
    const double height = Setup().Height();
    Rep->SetPrompt(true);
    int before = 0;
    Rep->OnBeforePrint = [&](TVrnReport *) { ++before; };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CustomPrompt = nullptr;
        Rep->OnPromptPrint = nullptr;
        c.decline(*Rep);
        Rep->Run();
        EXPECT_EQ(before, 0);
        EXPECT_FALSE(Rep->Printing());
        EXPECT_FALSE(QFile::exists(Page->IxoFileName()));
        EXPECT_EQ(Setup().Units(), unitMiliMeters);
        EXPECT_EQ(Setup().Height(), height);
        EXPECT_EQ(Setup().Size(), psCustom);
        EXPECT_TRUE(Rep->Prompt());
    }
    // The answer yes runs.
    Rep->OnPromptPrint = [](TVrnPage *, bool &result) { result = true; };
    Rep->Run();
    EXPECT_EQ(before, 1);
    EXPECT_TRUE(QFile::exists(Page->IxoFileName()));
}

TEST_F(RunTest, ReportWithoutPagesRunsNothing)
{
    TVrnReport bare(nullptr);
    int before = 0;
    bare.OnBeforePrint = [&](TVrnReport *) { ++before; };
    bare.Run();
    EXPECT_FALSE(bare.Printing());
    EXPECT_EQ(before, 0);
}

TEST_F(RunTest, StatusWindowOpensForPrinterFileRichTextModalAndCountingPasses)
{
    struct Case {
        const char *name;
        TVrnDestination dest;
        TVrnModalPreview modal;
        bool richText, twoPass, suppress;
        int opened; // passes that opened a status window
    };
    const Case cases[] = {
        {"printer", destPrinter, mpNonModal, false, false, false, 1},
        {"file", destFile, mpNonModal, false, false, false, 1},
        {"rich text to the screen", destScreen, mpNonModal, true, false, false, 1},
        {"screen", destScreen, mpNonModal, false, false, false, 0},
        {"screen, default preview", destScreen, mpDefault, false, false, false, 0},
        {"screen, modal", destScreen, mpModal, false, false, false, 1},
        {"screen, two passes", destScreen, mpNonModal, false, true, false, 1},
        {"file, two passes", destFile, mpNonModal, false, true, false, 2},
        {"printer, suppressed", destPrinter, mpNonModal, false, false, true, 0},
    };
    CustomPreview = [](TVrnPage *) {};
    Page->SetIxoFileName(Dir.File(QStringLiteral("status.ixo")));
    Page->SetRtfFile(Dir.File(QStringLiteral("status.rtf")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        To(c.dest);
        Setup().PreviewSettings()->SetModalPreview(c.modal);
        Page->SetOutputType(c.richText ? otRichText : otNormal);
        Page->SetTwoPass(c.twoPass);
        Rep->SetSuppressStatus(c.suppress);
        std::vector<int> opened; // the pass each window opened in
        int passes = 0;
        Rep->OnBeforePrint = [&](TVrnReport *) { ++passes; };
        CustomStatus = [&](TVrnPage *page) {
            EXPECT_EQ(page, Page);
            opened.push_back(passes);
        };
        Rep->Run();
        EXPECT_EQ(int(opened.size()), c.opened);
        if (!opened.empty()) {
            EXPECT_EQ(opened[0], 1);
        }
    }
}

TEST_F(RunTest, DiscardingFromTheStatusWindowLeavesNoOutput)
{
    struct Case {
        const char *name;
        TVrnDestination dest;
        bool richText;
    };
    const Case cases[] = {
        {"file", destFile, false},
        {"rich text", destFile, true},
        {"screen", destScreen, false},
    };
    Setup().PreviewSettings()->SetModalPreview(mpNonModal);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = Dir.File(QString::fromLatin1(c.name) + QStringLiteral(".out"));
        To(c.dest);
        Page->SetOutputType(c.richText ? otRichText : otNormal);
        Page->SetIxoFileName(file);
        Page->SetRtfFile(file);
        // "Yes, discard" of the status window's question.
        Page->OnUpdateStatus = [&](TVrnPage *page, TVrnStatus stat) {
            // Rich text reports every record, pages only at their breaks.
            if (stat != ssGenerating || page->Skipped() < 2 || Rep->CancelPrintJob()) return;
            Rep->SetCancelPrintJob(true);
            page->SetAbortPrinting(true);
        };
        int after = 0;
        Rep->OnAfterPrint = [&](TVrnReport *) { ++after; };
        Rep->Run();
        EXPECT_EQ(after, 1);
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_TRUE(Viewers().empty());
        EXPECT_FALSE(Rep->Printing());
    }
}

TEST_F(RunTest, PageSetupIsBackToItsDesignValuesAfterTheRun)
{
    struct Case {
        const char *name;
        TVrnPaperSize size;
        double width, height; // what the run sees
    };
    const Case cases[] = {
        // A paper of its own keeps its size against the printer's Letter.
        {"custom", psCustom, 6.0, 7.5},
        // The printer's paper comes in for the run (Letter).
        {"printer's paper", psUseCurrent, 8.5, 11.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Setup().SetSize(c.size);
        Setup().SetWidth(6.0);
        Setup().SetHeight(7.5);
        Setup().SetCopies(1);
        Setup().SetUnits(unitCentiMeters);
        const double width = Setup().Width();
        const double height = Setup().Height();
        double seenWidth = 0, seenHeight = 0;
        TVrnUnits seenUnits = unitCentiMeters;
        TVrnPaperSize seenSize = psUseCurrent;
        Rep->OnBeforePrint = [&](TVrnReport *) {
            seenWidth = Setup().Width();
            seenHeight = Setup().Height();
            seenSize = Setup().Size();
            // A change made during the run lasts only for it.
            Setup().SetCopies(3);
        };
        Page->OnUpdateStatus = [&](TVrnPage *, TVrnStatus stat) {
            if (stat == ssBegin) seenUnits = Setup().Units();
        };
        To(destFile);
        Rep->Run();
        EXPECT_NEAR(seenWidth, c.width * 2.54, 1e-9);
        EXPECT_NEAR(seenHeight, c.height * 2.54, 1e-9);
        EXPECT_EQ(seenSize, c.size);
        EXPECT_EQ(seenUnits, unitInches);
        EXPECT_EQ(Setup().Size(), c.size);
        EXPECT_EQ(Setup().Width(), width);
        EXPECT_EQ(Setup().Height(), height);
        EXPECT_EQ(Setup().Copies(), 1);
        EXPECT_EQ(Setup().Units(), unitCentiMeters);
    }
}

// The printer's message of the run going is not wiped by a run started
// from one of its events, and that run does nothing.
TEST_F(RunTest, RunInsideARunReturnsAtOnceAndKeepsTheMessage)
{
    auto &fake = dynamic_cast<TFakePrinterBackend &>(PrinterBackend());
    fake.FailEndDoc = QStringLiteral("Paper jam");
    To(destPrinter);
    int before = 0;
    QString afterNested;
    Rep->OnBeforePrint = [&](TVrnReport *) { ++before; };
    Rep->OnAfterPrint = [&](TVrnReport *report) {
        report->Run();
        afterNested = report->ExceptionText();
    };
    EXPECT_EQ(RunError(), QStringLiteral("Paper jam"));
    EXPECT_EQ(afterNested, QStringLiteral("Paper jam"));
    EXPECT_EQ(before, 1);
    EXPECT_EQ(fake.Jobs.size(), 1u);
}

// A record step that fails ends the pass and Run tells why it is short: no
// viewer shows what was made (modal or not), and a file the run would have
// replaced, a document or rich text, stays as it was.
TEST_F(RunTest, FailedRecordStepIsRaisedAndReplacesNoFile)
{
    // What the folder holds while the run is under way.
    QStringList midRun;
    ShowComputed(
        Page->Detail(),
        [this, &midRun] {
            if (Page->Skipped() == 2)
                midRun = QDir(QFileInfo(Page->IxoFileName()).path()).entryList(QDir::Files | QDir::Hidden);
            if (Page->Skipped() == 3) throw Exception(QStringLiteral("bad record"));
            return QStringLiteral("ok");
        },
        300);
    To(destScreen);
    for (const TVrnModalPreview modal : {mpNonModal, mpModal}) {
        Setup().PreviewSettings()->SetModalPreview(modal);
        EXPECT_EQ(RunError(), QStringLiteral("bad record"));
        EXPECT_TRUE(Viewers().empty());
        // A modal viewer would have been answered here.
        EXPECT_EQ(Ui->Requests().size(), 0u);
    }

    const QByteArray previous("the previous output");
    for (const bool rtf : {false, true}) {
        SCOPED_TRACE(rtf ? "rich text" : "document file");
        const TempDir folder;
        const QString file = folder.File(rtf ? QStringLiteral("short.rtf") : QStringLiteral("short.ixo"));
        WriteBytes(file, previous);
        To(destFile);
        Page->SetIxoFileName(file);
        Page->SetRtfFile(file);
        Page->SetOutputType(rtf ? otRichText : otNormal);
        EXPECT_EQ(RunError(), QStringLiteral("bad record"));
        EXPECT_EQ(ReadBytes(file), previous);
        // No temporary file is made before the output is written, and none is left.
        const QStringList only{QFileInfo(file).fileName()};
        EXPECT_EQ(midRun, only);
        EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), only);
        EXPECT_FALSE(Rep->Printing());
    }
}

// Memory that runs out in a run ends it saying where, never as the bare
// "std::bad_alloc": in a label's printing the label is named, elsewhere in
// a record's step the page.
TEST_F(RunTest, MemoryThatRunsOutEndsTheRunSayingWhere)
{
    auto *drawn = new TVrnCustomLabel(Form);
    drawn->SetName(QStringLiteral("Drawn"));
    drawn->SetParent(Page->Detail());
    drawn->SetBounds(200, 0, 50, 10);
    drawn->OnDraw = [this](TVrnLabel *, TIxoCanvas *, const TRect &) {
        if (Page->Skipped() == 2) throw std::bad_alloc();
    };
    const TempDir folder;
    To(destFile);
    Page->SetIxoFileName(folder.File(QStringLiteral("starved.ixo")));
    EXPECT_EQ(RunError(), QStringLiteral("Out of memory while printing the label Drawn"));
    drawn->OnDraw = nullptr;
    ShowComputed(
        Page->Detail(),
        [this]() -> QString {
            if (Page->Skipped() == 3) throw std::bad_alloc();
            return QStringLiteral("ok");
        },
        300);
    EXPECT_EQ(RunError(), QStringLiteral("Out of memory while printing the records of %1").arg(Page->Name()));
    EXPECT_FALSE(QFileInfo::exists(Page->IxoFileName()));
}

// The form holding the report freed from each place a run calls out of:
// the run stops without touching it, and nothing of its output remains
// half made (the sanitizers watch the rest).
TEST_F(RunTest, ReportFreedDuringItsRun)
{
    enum Where {
        BeforePrint,
        AfterPrint,
        Preview,
        StatusWindow,
        Begin,
        End,
        Printing,
        MessageLoop,
        PageBreak,
        SubDataStep,
        DataFinish
    };
    struct Case {
        const char *name;
        Where where;
        TVrnDestination dest;
    };
    const Case cases[] = {
        {"OnBeforePrint", BeforePrint, destScreen},
        {"OnAfterPrint", AfterPrint, destScreen},
        {"OnPreview", Preview, destScreen},
        {"status window", StatusWindow, destFile},
        {"document begun", Begin, destScreen},
        {"pass ended", End, destFile},
        {"printing", Printing, destPrinter},
        {"message loop between records", MessageLoop, destScreen},
        {"status at a page break", PageBreak, destFile},
        {"sub-data step", SubDataStep, destFile},
        {"OnDataFinish", DataFinish, destFile},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CustomStatus = nullptr; // the hook outlives the report it was set for
        Rebuild();
        To(c.dest);
        Setup().PreviewSettings()->SetModalPreview(mpNonModal);
        const QString file = Dir.File(QString::fromLatin1(c.name) + QStringLiteral(".ixo"));
        Page->SetIxoFileName(file);
        auto freeForm = [this] { Report->Form.reset(); };
        switch (c.where) {
        case BeforePrint:
            Rep->OnBeforePrint = [&](TVrnReport *) { freeForm(); };
            break;
        case AfterPrint:
            Rep->OnAfterPrint = [&](TVrnReport *) { freeForm(); };
            break;
        case Preview:
            Page->OnPreview = [&](TObject *) { freeForm(); };
            break;
        case StatusWindow:
            CustomStatus = [&](TVrnPage *) { freeForm(); };
            break;
        case Begin:
        case End:
        case Printing:
            Page->OnUpdateStatus = [&, stat = c.where == Begin ? ssBegin
                                              : c.where == End ? ssEnd
                                                               : ssPrinting](TVrnPage *, TVrnStatus s) {
                if (s == stat && Report->Form) freeForm();
            };
            break;
        case MessageLoop:
            // The user closes the form: it goes at the next message loop,
            // which the run lets run between records.
            Rep->SetSuppressStatus(true);
            Rep->OnBeforePrint = [&](TVrnReport *) { Report->Form.release()->Release(); };
            break;
        case PageBreak:
            // Released while the page foot prints at the first page break:
            // the status there lets the loop run deep inside the page's
            // printing, where the form must stay until the loop between
            // records.
            Page->PageFoot()->OnBeforePrint = [&](TVrnBand *) {
                if (Report->Form) Report->Form.release()->Release();
            };
            break;
        case DataFinish:
            Page->OnDataFinish = [&](TObject *) { freeForm(); };
            break;
        case SubDataStep:
            SubData(Page->Detail(), {{"s1", 1}, {"s2", 2}})->OnBeforePrint = [&](TVrnBand *) {
                if (Report->Form) Report->Form.release()->Release();
            };
            break;
        }
        TVrnReport *report = Rep;
        const TComponentRef<TComponent> form(Report->Form.get());
        EXPECT_NO_THROW(report->Run());
        EXPECT_FALSE(Report->Form);
        EXPECT_FALSE(form); // gone by the end of the run, not left for later
        if (c.dest != destFile) {
            EXPECT_FALSE(QFile::exists(file));
        }
        for (TIxoViewer *viewer : Viewers()) {
            EXPECT_FALSE(viewer->Generating());
            viewer->Free();
        }
    }
    Report = std::make_unique<ReportFixture>();
}

TEST_F(RunTest, AutoRunStartsOnceTheDefinitionHasBeenRead)
{
    ReportFixture definition;
    definition.Page->AddMainBands();
    definition.Report->SetPrompt(false);
    definition.Report->SetAutoRun(true);
    const QString text = ComponentToText(definition.Form.get());
    int runs = 0;
    CustomPreview = [&](TVrnPage *) { ++runs; };
    std::unique_ptr<TComponent> copy(TextToComponent(text));
    ASSERT_TRUE(copy);
    EXPECT_EQ(runs, 0);
    ProcessMessages();
    EXPECT_EQ(runs, 1);

    // Freed before the message arrives: nothing runs.
    std::unique_ptr<TComponent> another(TextToComponent(text));
    another.reset();
    ProcessMessages();
    EXPECT_EQ(runs, 1);
}

TEST_F(RunTest, DesignSurfaceRunPreviewsWithoutAskingAndKeepsPrompt)
{
    Form->SetDesigning(true);
    To(destFile);
    Rep->SetPrompt(true);
    int asked = 0;
    int previews = 0;
    CustomPrompt = [&](TVrnPage *, bool &result) {
        ++asked;
        result = false;
    };
    CustomPreview = [&](TVrnPage *) { ++previews; };
    Rep->SetDesignPreview(true);
    Rep->Run();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(Rep->Prompt());
    EXPECT_EQ(Setup().Destination(), destFile);

    // The right button asks even when the report does not.
    Rep->SetPrompt(false);
    Rep->SetDesignPreview(false);
    Rep->Run();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(Rep->Prompt());
    Form->SetDesigning(false);
}

// A screen run where no window can be seen (the offscreen platform, with the
// Qt service that shows real windows): refused at once with the reason,
// before any pass, modal or not; nothing is left open or waited on. A page
// that shows its document itself still runs.
TEST_F(RunTest, AScreenRunWithNothingToShowItOnIsRefusedAtOnce)
{
    const TUIServiceScope real(std::make_unique<TQtUIService>());
    To(destScreen);
    int passes = 0;
    Rep->OnBeforePrint = [&](TVrnReport *) { ++passes; };
    // The modal run last: before the refusal it waited for ever.
    for (const TVrnModalPreview modal : {mpNonModal, mpDefault, mpModal}) {
        Setup().PreviewSettings()->SetModalPreview(modal);
        EXPECT_EQ(RunError(), QStringLiteral("A preview needs a display, and there is none here (platform "
                                             "\"offscreen\"): choose the printer or a file as the destination."));
        EXPECT_EQ(passes, 0);
        EXPECT_TRUE(Viewers().empty());
        EXPECT_FALSE(Rep->Printing());
        EXPECT_EQ(Setup().Destination(), destScreen);
    }
    bool previewed = false;
    Page->OnPreview = [&](TObject *) { previewed = true; };
    EXPECT_EQ(RunError(), QStringLiteral("(none)"));
    EXPECT_TRUE(previewed);
    Page->OnPreview = nullptr;
    // A file run needs no display.
    To(destFile);
    Page->SetIxoFileName(Dir.File(QStringLiteral("nodisplay.ixo")));
    EXPECT_EQ(RunError(), QStringLiteral("(none)"));
    EXPECT_TRUE(QFile::exists(Page->IxoFileName()));
}

} // namespace
} // namespace ixo::test
