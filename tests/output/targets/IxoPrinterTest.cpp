// The document printer on the fake printer backend: page ranges, copies and
// collation, per-page settings, new jobs where the duplex mode changes, stop
// and abort, the status event, errors, and a print loop whose document,
// printer or caller goes away while it pumps messages.
//
// Documents are recorded with the recorder; their playback is replaced by a
// marker (one rectangle at a fixed place) and a log of the pages played, so
// the order of pages is read from that log and the jobs and sheets from the
// fake printer's job log.
#include "output/IxoFiler.h"

#include "framework/gdi/DeviceContext.h"
#include "framework/graphics/Graphics.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/FakePrinterBackend.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/Exceptions.h"
#include "output/IxoOut.h"
#include "output/IxoSetup.h"
#include "tests/common/DocTestUtil.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace ixo;

namespace {

using ixo::test::Fresh;

class TMarkedDoc : public TIxoIxoFile {
public:
    ~TMarkedDoc() override
    {
        if (Freed) *Freed = true;
    }
    void PlayPage(HDC DC, int32_t Page) override
    {
        Played.push_back(Page);
        ixo::Rectangle(DC, 500, 500, 600, 600);
        if (OnPlay) OnPlay(Page);
    }
    std::vector<int32_t> Played;
    std::function<void(int32_t)> OnPlay;
    bool *Freed = nullptr;
};

struct TPageSpec {
    int16_t Paper = DMPAPER_LETTER;
    int16_t Orientation = DMORIENT_PORTRAIT;
    int16_t Duplex = DMDUP_SIMPLEX;
};

// A document of Pages pages asking for Copies copies; page n takes Specs[n-1]
// when given. Unfinished, it is still recording its last page.
std::unique_ptr<TMarkedDoc> MakeDoc(int Pages, int Copies = 1, bool Collate = true,
                                    const std::vector<TPageSpec> &Specs = {}, bool Finish = true)
{
    auto doc = std::make_unique<TMarkedDoc>();
    TIxoPrinterSetup &ps = *doc->IxoPrinterSetup();
    ps.SetCopies(Copies);
    ps.SetCollatedCopies(Collate);
    for (int p = 1; p <= Pages; ++p) {
        if (size_t(p) <= Specs.size()) {
            const TPageSpec &s = Specs[size_t(p - 1)];
            ps.SetPaperSize(s.Paper);
            ps.SetOrientation(s.Orientation);
            ps.SetDuplex(s.Duplex);
        }
        if (p == 1)
            doc->BeginDoc();
        else
            doc->NewPage();
        doc->Rectangle(10, 10, 20 + p, 20);
    }
    if (Finish) doc->EndDoc();
    return doc;
}

class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override { Fake = &test::InstallFakePrinter(Fresh("Office")); }
    void TearDown() override
    {
        DuplexNewJob = false;
        SetPrinterBackend(std::make_unique<TCupsBackend>());
    }

    // Pages per job.
    std::vector<size_t> Sheets() const
    {
        std::vector<size_t> r;
        for (const TFakeJobLog &j : Fake->Jobs)
            r.push_back(j.Pages.size());
        return r;
    }

    TFakePrinterBackend *Fake = nullptr;
};

using Pages = std::vector<int32_t>;

} // namespace

TEST_F(PrinterTest, CopiesAreMadeByTheLoopOnSingleCopyJobs)
{
    struct Case {
        const char *Name;
        bool Collate;
        int16_t Duplex;
        Pages Played;
        std::vector<size_t> Sheets;
    } cases[] = {
        {"uncollated", false, DMDUP_SIMPLEX, {1, 1, 2, 2, 3, 3}, {6}},
        {"collated", true, DMDUP_SIMPLEX, {1, 2, 3, 1, 2, 3}, {6}},
        // Every copy of a two-sided print starts on a sheet of its own.
        {"collated duplex", true, DMDUP_VERTICAL, {1, 2, 3, 1, 2, 3}, {3, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Fake->Jobs.clear();
        auto doc = MakeDoc(3, 2, c.Collate, std::vector<TPageSpec>(3, TPageSpec{DMPAPER_LETTER, 1, c.Duplex}));
        TIxoPrinter printer;
        int statuses = 0;
        printer.OnStatus = [&](TObject *Sender) {
            EXPECT_EQ(Sender, &printer);
            ++statuses;
        };
        doc->SendPages(&printer, 1, 3);
        EXPECT_EQ(doc->Played, c.Played);
        EXPECT_EQ(Sheets(), c.Sheets);
        // Before the job, six pages, after the job.
        EXPECT_EQ(statuses, 8);
        for (const TFakeJobLog &j : Fake->Jobs) {
            EXPECT_TRUE(j.Ended);
            for (const TFakePageLog &p : j.Pages) {
                EXPECT_EQ(p.DevMode.dmCopies, 1);
                EXPECT_FALSE(p.Drawn.isEmpty());
            }
        }
        EXPECT_TRUE(printer.ExceptionText().isEmpty());
        EXPECT_FALSE(doc->SetOrigin());
    }
}

TEST_F(PrinterTest, CopiesFromTheDocumentAreThoseThePrintDialogAllows)
{
    // A document file may ask for any number of copies; the loop makes at
    // most as many as the print dialog lets a user ask for, and at least one.
    const struct {
        int Asked;
        bool Collate;
        size_t Made;
    } cases[] = {{32767, true, 9999}, {0, true, 1}, {0, false, 1}, {-3, false, 1}};
    for (const auto &[asked, collate, made] : cases) {
        SCOPED_TRACE(testing::Message() << asked << (collate ? " collated" : " uncollated"));
        Fake->Jobs.clear();
        auto doc = MakeDoc(1, asked, collate);
        TIxoPrinter printer;
        doc->SendPages(&printer, 1, 1);
        EXPECT_EQ(doc->Played.size(), made);
        ASSERT_EQ(Fake->Jobs.size(), 1u);
        EXPECT_EQ(Fake->Jobs[0].Pages.size(), made);
    }
}

TEST_F(PrinterTest, StopAndAbortSkipTheRestButStillReportEveryPage)
{
    struct Case {
        const char *Name;
        int32_t At; // page during which the flag is set from the message loop; 0: in the first status event
        bool Abort;
        Pages Played;
        std::vector<size_t> Sheets;
        bool Ended;
    } cases[] = {
        {"stop during page 2", 2, false, {1, 2}, {2}, true},
        {"abort during page 2", 2, true, {1, 2}, {2}, false},
        // Nothing printed yet: no job and no blank sheet.
        {"stop before the first page", 0, false, {}, {}, false},
        {"abort before the first page", 0, true, {}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Fake->Jobs.clear();
        auto doc = MakeDoc(5);
        TIxoPrinter printer;
        auto set = [&] { c.Abort ? printer.SetAbortPrinting(true) : printer.SetStopPrinting(true); };
        Pages statusPages;
        printer.OnStatus = [&](TObject *) {
            statusPages.push_back(printer.PageNumber());
            if (c.At == 0) set();
        };
        // As a window's button would: the click arrives through the message loop.
        doc->OnPlay = [&](int32_t page) {
            if (page == c.At) QMetaObject::invokeMethod(qApp, set, Qt::QueuedConnection);
        };
        printer.LoadPages(doc.get(), 1, 5);
        EXPECT_EQ(doc->Played, c.Played);
        EXPECT_EQ(Sheets(), c.Sheets);
        EXPECT_EQ(statusPages, (Pages{1, 1, 2, 3, 4, 5, 5}));
        if (!Fake->Jobs.empty()) {
            EXPECT_EQ(Fake->Jobs[0].Ended, c.Ended);
            EXPECT_EQ(Fake->Jobs[0].Aborted, !c.Ended);
        }
        EXPECT_FALSE(Printer().Printing());
    }

    // Both flags are cleared when the next print starts.
    auto doc = MakeDoc(2);
    TIxoPrinter printer;
    printer.SetStopPrinting(true);
    printer.SetAbortPrinting(true);
    Fake->Jobs.clear();
    printer.LoadPages(doc.get(), 1, 2);
    EXPECT_EQ(doc->Played, (Pages{1, 2}));
}

TEST_F(PrinterTest, PageRangesAreClampedToTheCompletePages)
{
    struct Case {
        const char *Name;
        bool Finished;
        int32_t Start, End;
        bool Single; // LoadPage(Start)
        Pages Played;
    } cases[] = {
        {"reversed", true, 4, 2, false, {}},
        {"all of a complete document", true, 0, 99, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"still recording page 10", false, 0, 99, false, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"one page", true, 3, 3, false, {3}},
        {"page past the end", true, 50, 0, true, {10}},
        {"page below 1", true, 0, 0, true, {1}},
        {"page being recorded", false, 10, 0, true, {9}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Fake->Jobs.clear();
        auto doc = MakeDoc(10, 1, true, {}, c.Finished);
        TIxoPrinter printer;
        int statuses = 0;
        printer.OnStatus = [&](TObject *) { ++statuses; };
        if (c.Single)
            doc->SendPage(&printer, c.Start);
        else
            doc->SendPages(&printer, c.Start, c.End);
        EXPECT_EQ(doc->Played, c.Played);
        if (c.Played.empty()) {
            EXPECT_EQ(statuses, 0);
            EXPECT_TRUE(Fake->Jobs.empty());
        } else {
            ASSERT_EQ(Sheets(), std::vector<size_t>{c.Played.size()});
        }
    }

    // A document still recording its first page has nothing to print.
    auto doc = MakeDoc(1, 1, true, {}, false);
    TIxoPrinter printer;
    Fake->Jobs.clear();
    printer.LoadPages(doc.get(), 0, 99);
    EXPECT_TRUE(doc->Played.empty());
    EXPECT_TRUE(Fake->Jobs.empty());
}

TEST_F(PrinterTest, EachPagePrintsWithItsOwnSettingsAndTheJobsOrigin)
{
    const TPageSpec letter{DMPAPER_LETTER, DMORIENT_PORTRAIT, DMDUP_SIMPLEX};
    const TPageSpec a4Landscape{DMPAPER_A4, DMORIENT_LANDSCAPE, DMDUP_SIMPLEX};
    auto doc = MakeDoc(3, 1, true, {letter, a4Landscape, letter});
    TIxoPrinter printer;
    doc->SendPages(&printer, 1, 3);
    ASSERT_EQ(Sheets(), std::vector<size_t>{3});
    const std::vector<TFakePageLog> &pages = Fake->Jobs[0].Pages;
    EXPECT_EQ(pages[0].Page.PaperCode, DMPAPER_LETTER);
    EXPECT_EQ(pages[0].Page.Orientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(pages[1].Page.PaperCode, DMPAPER_A4);
    EXPECT_EQ(pages[1].Page.Orientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(pages[2].Page.PaperCode, DMPAPER_LETTER);
    EXPECT_EQ(pages[2].Page.Orientation, DMORIENT_PORTRAIT);
    // A4 has wider unprintable margins than Letter on this printer, but every
    // page keeps the origin the job began with: the marker lands alike.
    ASSERT_NE(pages[1].Page.OffsetX, pages[0].Page.OffsetX);
    EXPECT_EQ(pages[1].Drawn, pages[0].Drawn);
    EXPECT_EQ(pages[2].Drawn, pages[0].Drawn);
    // The document is left with the settings of the last page and scales of 100.
    EXPECT_EQ(doc->IxoPrinterSetup()->PaperSize(), DMPAPER_LETTER);
    EXPECT_EQ(doc->HorzScale(), 100);
    EXPECT_EQ(doc->VertScale(), 100);
}

TEST_F(PrinterTest, ACollatedPassBeginsWithItsFirstPagesSettings)
{
    const TPageSpec letter{DMPAPER_LETTER, DMORIENT_PORTRAIT, DMDUP_VERTICAL};
    const TPageSpec a4Landscape{DMPAPER_A4, DMORIENT_LANDSCAPE, DMDUP_VERTICAL};
    auto doc = MakeDoc(2, 2, true, {letter, a4Landscape});
    TIxoPrinter printer;
    doc->SendPages(&printer, 1, 2);
    ASSERT_EQ(Sheets(), (std::vector<size_t>{2, 2}));
    for (const TFakeJobLog &j : Fake->Jobs) {
        EXPECT_EQ(j.Pages[0].Page.PaperCode, DMPAPER_LETTER);
        EXPECT_EQ(j.Pages[1].Page.PaperCode, DMPAPER_A4);
        EXPECT_EQ(j.Pages[1].Page.Orientation, DMORIENT_LANDSCAPE);
    }
}

TEST_F(PrinterTest, DuplexNewJobSplitsJobsWhereTheDuplexModeChanges)
{
    const TPageSpec simplex{DMPAPER_LETTER, DMORIENT_PORTRAIT, DMDUP_SIMPLEX};
    const TPageSpec longEdge{DMPAPER_LETTER, DMORIENT_PORTRAIT, DMDUP_VERTICAL};
    struct Case {
        bool NewJob;
        std::vector<TPageSpec> Specs;
        std::vector<size_t> Sheets;
    } cases[] = {
        {true, {simplex, simplex, longEdge}, {2, 1}},
        {false, {simplex, simplex, longEdge}, {3}},
        {true, {simplex, longEdge, simplex, simplex}, {1, 1, 2}},
        {true, {longEdge, longEdge}, {2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "new job " << c.NewJob << ", " << c.Specs.size() << " pages");
        Fake->Jobs.clear();
        DuplexNewJob = c.NewJob;
        auto doc = MakeDoc(int(c.Specs.size()), 1, true, c.Specs);
        TIxoPrinter printer;
        doc->SendPages(&printer, 1, int32_t(c.Specs.size()));
        EXPECT_EQ(Sheets(), c.Sheets);
        size_t page = 0;
        for (const TFakeJobLog &j : Fake->Jobs) {
            EXPECT_TRUE(j.Ended);
            for (const TFakePageLog &p : j.Pages) {
                EXPECT_EQ(p.DevMode.dmDuplex, c.Specs[page++].Duplex);
                EXPECT_FALSE(p.Drawn.isEmpty());
            }
        }
    }
}

TEST_F(PrinterTest, IgnorePrinterSettingsPrintsWithThePrintersOwnSettings)
{
    const TPageSpec a4Landscape{DMPAPER_A4, DMORIENT_LANDSCAPE, DMDUP_SIMPLEX};
    auto doc = MakeDoc(2, 3, false, {a4Landscape, a4Landscape});
    TIxoPrinter printer;
    printer.SetIgnorePrinterSettings(true);
    doc->SendPages(&printer, 1, 2);
    // The office printer starts with Letter portrait, one copy.
    EXPECT_EQ(doc->Played, (Pages{1, 2}));
    ASSERT_EQ(Sheets(), std::vector<size_t>{2});
    for (const TFakePageLog &p : Fake->Jobs[0].Pages)
        EXPECT_EQ(p.Page.PaperCode, DMPAPER_LETTER);
}

TEST_F(PrinterTest, PrinterErrorsAtTheEndAreReportedOthersPassOut)
{
    auto doc = MakeDoc(2);
    TIxoPrinter printer;
    Fake->FailEndDoc = QStringLiteral("Out of paper");
    doc->SendPages(&printer, 1, 2);
    EXPECT_EQ(printer.ExceptionText(), QStringLiteral("Out of paper"));

    // A later print that succeeds does not report the old error.
    Fake->FailEndDoc.clear();
    doc->SendPages(&printer, 1, 2);
    EXPECT_TRUE(printer.ExceptionText().isEmpty());

    // A page the printer cannot open: the error passes out and the job is
    // thrown away, so the printer can print again.
    Fake->Jobs.clear();
    Fake->FailPage = 2;
    EXPECT_THROW(doc->SendPages(&printer, 1, 2), EPrinter);
    ASSERT_EQ(Fake->Jobs.size(), 1u);
    EXPECT_TRUE(Fake->Jobs[0].Aborted);
    EXPECT_FALSE(Printer().Printing());
    EXPECT_FALSE(doc->SetOrigin());
    Fake->FailPage = 0;
    Fake->FailBeginDoc = QStringLiteral("Printer offline");
    try {
        doc->SendPages(&printer, 1, 2);
        ADD_FAILURE() << "no error";
    } catch (const EPrinter &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Printer offline"));
    }
}

TEST_F(PrinterTest, OnlyRecordedDocumentsPrint)
{
    TIxoPrinter printer;
    TIxoDeviceContext notADocument;
    try {
        printer.LoadPages(&notADocument, 1, 1);
        ADD_FAILURE() << "no error";
    } catch (const EInvalidOperation &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Only a recorded document can be printed"));
    }
    EXPECT_THROW(printer.LoadPages(nullptr, 1, 1), EInvalidOperation);
    EXPECT_THROW(printer.LoadPage(nullptr, 1), EInvalidOperation);
    EXPECT_TRUE(Fake->Jobs.empty());
}

TEST_F(PrinterTest, TheLoopKeepsWhatItUsesWhileItPumpsMessages)
{
    // A second print from a handler is refused; the first one goes on.
    {
        auto doc = MakeDoc(3);
        auto other = MakeDoc(1);
        TIxoPrinter printer, second;
        int refused = 0;
        doc->OnPlay = [&](int32_t) {
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    try {
                        second.LoadPages(other.get(), 1, 1);
                    } catch (const EInvalidOperation &) {
                        ++refused;
                    }
                    try {
                        printer.LoadPages(doc.get(), 1, 3);
                    } catch (const EInvalidOperation &) {
                        ++refused;
                    }
                },
                Qt::QueuedConnection);
        };
        printer.LoadPages(doc.get(), 1, 3);
        EXPECT_EQ(refused, 6);
        EXPECT_EQ(doc->Played, (Pages{1, 2, 3}));
        EXPECT_TRUE(other->Played.empty());
        EXPECT_EQ(Sheets(), std::vector<size_t>{3});
    }

    // A window closed during printing lets go of the document; the print
    // holds it to its end, and the document goes with the print.
    {
        Fake->Jobs.clear();
        bool freed = false;
        std::shared_ptr<TMarkedDoc> doc = MakeDoc(3);
        doc->Freed = &freed;
        TMarkedDoc *printed = doc.get();
        TIxoPrinter printer;
        printed->OnPlay = [&](int32_t page) {
            if (page == 1)
                QMetaObject::invokeMethod(
                    qApp, [&] { doc.reset(); }, Qt::QueuedConnection);
            EXPECT_FALSE(freed);
        };
        printer.LoadPages(printed, 1, 3);
        EXPECT_EQ(doc, nullptr);
        EXPECT_TRUE(freed);
        EXPECT_EQ(Sheets(), std::vector<size_t>{3});
    }

    // The printer object freed from the message loop: the job is thrown away.
    {
        Fake->Jobs.clear();
        auto doc = MakeDoc(3);
        auto *printer = new TIxoPrinter;
        int statuses = 0;
        printer->OnStatus = [&](TObject *) { ++statuses; };
        doc->OnPlay = [&](int32_t page) {
            if (page == 2)
                QMetaObject::invokeMethod(
                    qApp, [&] { delete printer; }, Qt::QueuedConnection);
        };
        printer->LoadPages(doc.get(), 1, 3);
        EXPECT_EQ(doc->Played, (Pages{1, 2}));
        EXPECT_EQ(statuses, 3);
        ASSERT_EQ(Fake->Jobs.size(), 1u);
        EXPECT_TRUE(Fake->Jobs[0].Aborted);
        EXPECT_FALSE(Printer().Printing());
        EXPECT_FALSE(doc->SetOrigin());
    }

    // ... or from its own status event.
    {
        Fake->Jobs.clear();
        auto doc = MakeDoc(3);
        auto *printer = new TIxoPrinter;
        printer->OnStatus = [&](TObject *Sender) {
            if (static_cast<TIxoPrinter *>(Sender)->PageNumber() == 2) delete printer;
        };
        printer->LoadPages(doc.get(), 1, 3);
        EXPECT_EQ(doc->Played, Pages{1});
        ASSERT_EQ(Fake->Jobs.size(), 1u);
        EXPECT_TRUE(Fake->Jobs[0].Aborted);
        EXPECT_FALSE(Printer().Printing());
    }
}

TEST_F(PrinterTest, RecordedPagesAreDrawnAtThePapersCorner)
{
    // Recorded at 96 pixels per inch; the printer prints at 600 dpi with its
    // logical origin at the paper's corner, so one inch in lands 600 device
    // pixels from the paper's edge, less the unprintable margin.
    TIxoIxoFile doc;
    doc.SetPixelsPerInchX(96);
    doc.SetPixelsPerInchY(96);
    doc.BeginDoc();
    TBrush brush;
    brush.SetColor(clBlack);
    doc.SetBrush(brush);
    doc.FillRect(TRect{96, 96, 192, 144});
    doc.NewPage();
    doc.SetBrush(brush);
    doc.FillRect(TRect{192, 96, 288, 144});
    doc.EndDoc();
    TIxoPrinter printer;
    doc.SendPages(&printer, 1, 2);
    ASSERT_EQ(Sheets(), std::vector<size_t>{2});
    const std::vector<TFakePageLog> &pages = Fake->Jobs[0].Pages;
    const TPageGeometry &g = pages[0].Page;
    EXPECT_EQ(pages[0].Drawn, QRect(600 - g.OffsetX, 600 - g.OffsetY, 600, 300));
    EXPECT_EQ(pages[1].Drawn, QRect(1200 - g.OffsetX, 600 - g.OffsetY, 600, 300));
}
