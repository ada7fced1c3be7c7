// The preview control: fit zooms, page changes with their printer settings,
// the page drawn through the off-screen bitmap (pixels of the device context
// it is copied to, with the copy itself in the recording log), printing on
// the fake printer backend, and the events it hands on.
#include "output/IxoPrev.h"

#include "framework/forms/ExtCtrls.h"
#include "framework/gdi/PainterDC.h"
#include "framework/gdi/RecordingDC.h"
#include "framework/graphics/Graphics.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/DevMode.h"
#include "framework/printers/FakePrinterBackend.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/Exceptions.h"
#include "framework/rtl/Streams.h"
#include "framework/ui/ScriptedUI.h"
#include "output/IxoFiler.h"
#include "output/IxoSetup.h"
#include "tests/common/DocTestUtil.h"
#include "tests/common/HandMadeIxo.h"
#include "tests/common/ScreenTestUtil.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

using namespace ixo;

namespace {

using test::InstallFakePrinter;
using test::MakeDoc;

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fake = &InstallFakePrinter(test::Fresh("Office"));
        Preview.SetBorderStyle(bsNone);
        Preview.SetBounds(0, 0, 300, 200);
    }
    void TearDown() override { SetPrinterBackend(std::make_unique<TCupsBackend>()); }

    // Paper of the set-up the fit zooms measure.
    void SetPaper(double Width, double Length)
    {
        TIxoPrinterSetup ps;
        ps.SetWidth(Width);
        ps.SetLength(Length);
        Preview.SetIxoPrinterSetup(&ps);
    }

    std::vector<size_t> PagesPerJob() const
    {
        std::vector<size_t> r;
        for (const TFakeJobLog &j : Fake->Jobs)
            r.push_back(j.Pages.size());
        return r;
    }

    TFakePrinterBackend *Fake = nullptr;
    TIxoPreview Preview{nullptr};
};

} // namespace

TEST_F(PreviewTest, StartsEmpty)
{
    EXPECT_EQ(Preview.Page(), 1);
    EXPECT_EQ(Preview.Zoom(), 100);
    EXPECT_EQ(Preview.IxoZoom(), az100);
    EXPECT_EQ(Preview.PageCount(), 0);
    EXPECT_EQ(Preview.LoadPercent(), 0);
    Preview.SetDescription(QStringLiteral("ignored"));
    EXPECT_TRUE(Preview.Description().isEmpty());
    EXPECT_EQ(Preview.IxoPrinter(), nullptr);
    EXPECT_EQ(Preview.PaintBox()->Parent(), &Preview);
    EXPECT_EQ(Preview.PaintBox2()->Align(), alClient);
    EXPECT_EQ(Preview.Perform(WM_GETDLGCODE), DLGC_WANTARROWS);
    // Without a document nothing is drawn and printing prints nothing.
    TRecordingDC dc(TDeviceCaps::Display(300, 200));
    Preview.PaintTo(&dc, 0, 0);
    EXPECT_EQ(dc.Text().indexOf(QStringLiteral("BitBlt")), -1);
    Preview.SendPagesToPrinter(0, 0);
    EXPECT_TRUE(Fake->Jobs.empty());
}

TEST_F(PreviewTest, FitZooms)
{
    struct Case {
        const char *Name;
        int32_t Width, Height;
        double PaperWidth, PaperLength;
        TIxoZoom Mode;
        int32_t Zoom;
    } cases[] = {
        // rnd(80000 / 816) - 2
        {"width", 800, 600, 8.5, 11, azWidth, 96},
        // rnd(60000 / 1056) - 2
        {"height", 800, 600, 8.5, 11, azHeight, 55},
        {"page on a wide control fits the height", 800, 600, 8.5, 11, azPage, 55},
        // rnd(40000 / 816) - 2
        {"page on a tall control fits the width", 400, 1000, 8.5, 11, azPage, 47},
        {"landscape page on a wide control", 800, 600, 11, 8.5, azPage, 72},
        {"a tiny control still shows 1 percent", 10, 10, 8.5, 11, azWidth, 1},
        {"an empty control still shows 1 percent", 0, 0, 8.5, 11, azPage, 1},
        {"no paper width: not fitted", 800, 600, 0, 11, azWidth, 100},
        {"no paper at all: not fitted", 800, 600, 0, 0, azPage, 100},
        {"no paper length: not fitted", 800, 600, 8.5, 0, azHeight, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TIxoPreview p(nullptr);
        p.SetBounds(0, 0, c.Width, c.Height);
        TIxoPrinterSetup ps;
        ps.SetWidth(c.PaperWidth);
        ps.SetLength(c.PaperLength);
        p.SetIxoPrinterSetup(&ps);
        p.SetIxoZoom(c.Mode);
        EXPECT_EQ(p.IxoZoom(), c.Mode);
        EXPECT_EQ(p.Zoom(), c.Zoom);
    }
}

TEST_F(PreviewTest, ResizingRefitsOnlyInFitModes)
{
    SetPaper(8.5, 11);
    Preview.SetBounds(0, 0, 800, 600);
    Preview.SetIxoZoom(azWidth);
    EXPECT_EQ(Preview.Zoom(), 96);
    Preview.SetBounds(0, 0, 400, 600);
    EXPECT_EQ(Preview.Zoom(), 47);
    Preview.SetIxoZoom(az75);
    EXPECT_EQ(Preview.Zoom(), 75);
    Preview.SetBounds(0, 0, 800, 600);
    EXPECT_EQ(Preview.Zoom(), 75);

    const int32_t percents[] = {200, 150, 100, 75, 50, 25, 10};
    for (int m = az200; m <= az10; ++m) {
        Preview.SetIxoZoom(TIxoZoom(m));
        EXPECT_EQ(Preview.Zoom(), percents[m]);
    }
}

TEST_F(PreviewTest, PagesAndTheirSize)
{
    Preview.LoadFromIxoFile(MakeDoc(3));
    EXPECT_EQ(Preview.PageCount(), 3);
    EXPECT_EQ(Preview.Page(), 1);
    // Letter at 100 percent on a 96-dpi screen; the page is the scroll range.
    EXPECT_EQ(Preview.PaintBox()->Width(), 816);
    EXPECT_EQ(Preview.PaintBox()->Height(), 1056);
    EXPECT_EQ(Preview.VertScrollBar().Range(), 1056);

    Preview.SetPage(0);
    Preview.SetPage(4);
    EXPECT_EQ(Preview.Page(), 1);
    Preview.PriorPage();
    EXPECT_EQ(Preview.Page(), 1);
    Preview.NextPage();
    EXPECT_EQ(Preview.Page(), 2);
    Preview.LastPage();
    EXPECT_EQ(Preview.Page(), 3);
    Preview.NextPage();
    EXPECT_EQ(Preview.Page(), 3);
    Preview.FirstPage();
    EXPECT_EQ(Preview.Page(), 1);

    // The zoom scales the page area and the document.
    Preview.SetZoom(50);
    EXPECT_EQ(Preview.PaintBox()->Width(), 408);
    EXPECT_EQ(Preview.PaintBox()->Height(), 528);
    EXPECT_EQ(Preview.Filer()->IxoFile()->HorzScale(), 50);
    EXPECT_EQ(Preview.Filer()->IxoFile()->VertScale(), 50);

    Preview.SetDescription(QStringLiteral("Invoices"));
    EXPECT_EQ(Preview.Description(), QStringLiteral("Invoices"));
    EXPECT_EQ(Preview.LoadPercent(), 100);
}

TEST_F(PreviewTest, ALandscapePageAfterAPortraitOne)
{
    Preview.LoadFromIxoFile(MakeDoc({DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE}));
    EXPECT_EQ(Preview.PaintBox()->Width(), 816);
    EXPECT_EQ(Preview.PaintBox()->Height(), 1056);
    Preview.NextPage();
    EXPECT_EQ(Preview.PaintBox()->Width(), 1056);
    EXPECT_EQ(Preview.PaintBox()->Height(), 816);
    EXPECT_EQ(Preview.IxoPrinterSetup()->Orientation(), DMORIENT_LANDSCAPE);
    // The printer itself was set to the page's orientation.
    TIxoPrinterSetup probe;
    probe.GetData();
    EXPECT_EQ(probe.Orientation(), DMORIENT_LANDSCAPE);
    Preview.PriorPage();
    probe.GetData();
    EXPECT_EQ(probe.Orientation(), DMORIENT_PORTRAIT);
}

// Pages of custom paper show at their own size on a printer without such
// paper (the office printer has none), from whichever page: recorded as the
// engine records them (set-up flags cleared at every new page), and from a
// document whose later pages do not state the size.
TEST_F(PreviewTest, EveryPageOfCustomPaperShowsAtItsSize)
{
    auto recorded = std::make_shared<TIxoIxoFile>();
    TIxoPrinterSetup setup;
    setup.SetPaperSize(DMPAPER_USER);
    setup.SetLength(4);
    setup.SetWidth(4.5);
    recorded->SetIxoPrinterSetup(&setup);
    recorded->BeginDoc();
    for (int page = 2; page <= 3; ++page) {
        setup.ClearSettings();
        recorded->SetIxoPrinterSetup(&setup);
        recorded->NewPage();
    }
    recorded->EndDoc();

    using test::Le16;
    using test::Le32;
    const QByteArray sized = Le16(1) + Le16(256) + Le16(2) + Le32(1016) + Le16(3) + Le32(1143);
    auto old = std::make_shared<TIxoIxoFile>();
    TMemoryStream in(test::HandMadeSetupDocument(sized, {sized, Le16(1) + Le16(256), Le16(1) + Le16(256)}));
    old->LoadFromStream(in);

    for (const std::shared_ptr<TIxoIxoFile> &doc : {recorded, old}) {
        Preview.LoadFromIxoFile(doc);
        for (const int page : {3, 2, 1}) {
            SCOPED_TRACE(page);
            Preview.SetPage(page);
            EXPECT_EQ(Preview.PaintBox()->Width(), 432);
            EXPECT_EQ(Preview.PaintBox()->Height(), 384);
        }
    }
}

TEST_F(PreviewTest, ADocumentWithoutPagesKeepsPageMinusOne)
{
    TIxoIxoFile empty;
    TMemoryStream ms;
    empty.SaveToStream(ms);
    ms.SetPosition(0);
    Preview.LoadFromStream(ms);
    EXPECT_NE(Preview.Filer()->IxoFile(), nullptr);
    EXPECT_EQ(Preview.PageCount(), 0);
    EXPECT_EQ(Preview.Page(), -1);
    Preview.LastPage();
    Preview.SetPage(1);
    EXPECT_EQ(Preview.Page(), -1);

    // A saved document loads from a file and shows its first page.
    test::TempDir dir;
    auto doc = MakeDoc(2);
    doc->SaveToFile(dir.File(QStringLiteral("two.ixo")));
    Preview.LoadFromFile(dir.File(QStringLiteral("two.ixo")));
    EXPECT_EQ(Preview.PageCount(), 2);
    EXPECT_EQ(Preview.Page(), 1);
    // A foreign file is refused and the document shown stays.
    TMemoryStream junk;
    junk.WriteBuffer("not a document at all", 21);
    junk.SetPosition(0);
    EXPECT_THROW(Preview.LoadFromStream(junk), Exception);
    EXPECT_EQ(Preview.PageCount(), 2);
}

// The page is played into the bitmap and copied to the client area's origin
// in one BitBlt per paint box.
TEST_F(PreviewTest, PaintsThePageThroughAnOffScreenBitmap)
{
    Preview.LoadFromIxoFile(MakeDoc(2));
    // A page larger than the control: both scroll bars, 284 x 184 of client.
    ASSERT_EQ(Preview.ClientWidth(), 284);
    ASSERT_EQ(Preview.ClientHeight(), 184);
    const COLORREF black = 0x000000, white = 0xFFFFFF;

    auto paint = [&](TImageDC &screen) {
        TRecordingDC dc(TDeviceCaps::Display(300, 200), &screen);
        Preview.PaintTo(&dc, 0, 0);
        return dc.Text();
    };
    auto pixel = [](TImageDC &img, int x, int y) {
        const QRgb c = img.Image().pixel(x, y);
        return COLORREF(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
    };

    TImageDC screen(300, 200);
    QString log = paint(screen);
    EXPECT_EQ(log.count(QStringLiteral("BitBlt 0 0 284 184 0 0 0x00CC0020")), 2) << log.toStdString();
    // The square from (1 in, 1 in) covers (96, 96) - (191, 191).
    EXPECT_EQ(pixel(screen, 96, 96), black);
    EXPECT_EQ(pixel(screen, 191, 183), black);
    EXPECT_EQ(pixel(screen, 95, 96), white);
    EXPECT_EQ(pixel(screen, 192, 100), white);
    EXPECT_EQ(pixel(screen, 96, 95), white);

    // Scrolled by 50 pixels: the same page part lands 50 pixels higher, and
    // the copy goes to the client origin within the scrolled paint box.
    int scrolled = 0;
    Preview.OnVertScroll = [&](TObject *Sender) {
        EXPECT_EQ(Sender, &Preview);
        ++scrolled;
    };
    Preview.ScrollMessage(false, SB_THUMBPOSITION, 50);
    EXPECT_EQ(scrolled, 1);
    TImageDC screen2(300, 200);
    log = paint(screen2);
    EXPECT_EQ(log.count(QStringLiteral("BitBlt 0 50 284 184 0 50 0x00CC0020")), 2) << log.toStdString();
    EXPECT_EQ(pixel(screen2, 96, 46), black);
    EXPECT_EQ(pixel(screen2, 191, 141), black);
    EXPECT_EQ(pixel(screen2, 96, 45), white);
    EXPECT_EQ(pixel(screen2, 96, 142), white);

    // At 25 percent the page is 204 x 264: the rest of the client area is
    // the page's surroundings.
    Preview.ScrollMessage(false, SB_TOP);
    Preview.SetIxoZoom(az25);
    TImageDC screen3(300, 200);
    paint(screen3);
    EXPECT_EQ(pixel(screen3, 24, 24), black);
    EXPECT_EQ(pixel(screen3, 203, 10), white);
    EXPECT_EQ(pixel(screen3, 204, 10), ColorToColorRef(clBtnFace));
    EXPECT_EQ(pixel(screen3, 280, 190), ColorToColorRef(clBtnFace));
}

// On a screen of two device pixels per logical one the page is played at
// the screen's full resolution into a bitmap of twice the client area's
// pixels and copied down one to one: a rule of one logical pixel is two
// device pixels, and a rule of half a logical pixel is one, where an
// enlarged logical bitmap would blur or double them.
TEST_F(PreviewTest, PlaysThePageAtTheScreensPixelRatio)
{
    auto doc = std::make_shared<TIxoIxoFile>();
    doc->SetPixelsPerInchX(192);
    doc->SetPixelsPerInchY(192);
    TIxoPrinterSetup &ps = *doc->IxoPrinterSetup();
    ps.SetWidth(8.5);
    ps.SetLength(11);
    doc->BeginDoc();
    TBrush black;
    black.SetColor(clBlack);
    doc->SetBrush(black);
    doc->FillRect(Rect(0, 300, 400, 302)); // one logical pixel
    doc->FillRect(Rect(0, 306, 400, 307)); // half a logical pixel
    doc->EndDoc();
    doc->SetPercentDone(100);
    Preview.LoadFromIxoFile(doc);
    ASSERT_EQ(Preview.ClientWidth(), 284);
    ASSERT_EQ(Preview.ClientHeight(), 184);

    // Draws the preview on a screen of `ratio` device pixels per logical one.
    auto paint = [&](QImage &screen, double ratio) {
        test::TScaledScreen target(300, 200, ratio, Qt::gray);
        TRecordingDC dc(target.Caps(), target.DC());
        Preview.PaintTo(&dc, 0, 0);
        screen = target.Image();
        return dc.Text();
    };
    auto isBlack = [](const QImage &img, int x, int y) { return img.pixel(x, y) == qRgb(0, 0, 0); };
    auto isWhite = [](const QImage &img, int x, int y) { return img.pixel(x, y) == qRgb(255, 255, 255); };

    QImage screen;
    const QString log = paint(screen, 2);
    EXPECT_EQ(log.count(QStringLiteral("StretchBlt 0 0 284 184 0 0 568 368 0x00CC0020")), 2) << log.toStdString();
    for (int x : {0, 100, 399}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(isWhite(screen, x, 299));
        EXPECT_TRUE(isBlack(screen, x, 300));
        EXPECT_TRUE(isBlack(screen, x, 301));
        EXPECT_TRUE(isWhite(screen, x, 302));
        EXPECT_TRUE(isWhite(screen, x, 305));
        EXPECT_TRUE(isBlack(screen, x, 306));
        EXPECT_TRUE(isWhite(screen, x, 307));
    }
    EXPECT_TRUE(isWhite(screen, 400, 300));

    // Scrolled, the copy starts at the scrolled place in the bitmap's pixels.
    Preview.ScrollMessage(false, SB_THUMBPOSITION, 50);
    EXPECT_EQ(paint(screen, 2).count(QStringLiteral("StretchBlt 0 50 284 184 0 100 568 368 0x00CC0020")), 2);
    EXPECT_TRUE(isBlack(screen, 100, 200));
    EXPECT_TRUE(isWhite(screen, 100, 199));
    Preview.ScrollMessage(false, SB_TOP);

    // The page's surroundings at 25 percent, also in device pixels: the page
    // is 204 logical pixels wide.
    Preview.SetIxoZoom(az25);
    paint(screen, 2);
    const COLORREF face = ColorToColorRef(clBtnFace);
    const QRgb surroundings = qRgb(face & 0xFF, (face >> 8) & 0xFF, (face >> 16) & 0xFF);
    EXPECT_TRUE(isWhite(screen, 407, 10));
    EXPECT_EQ(screen.pixel(408, 10), surroundings);
    EXPECT_EQ(screen.pixel(567, 367), surroundings);

    // A fractional ratio rounds the bitmap to whole pixels.
    Preview.SetIxoZoom(az100);
    EXPECT_EQ(paint(screen, 1.5).count(QStringLiteral("StretchBlt 0 0 284 184 0 0 426 276 0x00CC0020")), 2);
}

TEST_F(PreviewTest, ErasesOnlyWhilePainting)
{
    // Without a document the framework's own erasing fills the client area.
    TRecordingDC before;
    EXPECT_EQ(Preview.Perform(WM_ERASEBKGND, reinterpret_cast<intptr_t>(&before)), 1);
    EXPECT_NE(before.Text().indexOf(QStringLiteral("FillRect")), -1);
    // With one, the window is never erased outside the page painting.
    Preview.LoadFromIxoFile(MakeDoc(1));
    TRecordingDC after;
    EXPECT_EQ(Preview.Perform(WM_ERASEBKGND, reinterpret_cast<intptr_t>(&after)), 1);
    EXPECT_TRUE(after.Lines().isEmpty()) << after.Text().toStdString();

    // At design time the framework erases, and the second paint box is not
    // spread over the client area, where it would cover the designer's work.
    SetNextComponentState(csDesigning);
    TIxoPreview designed(nullptr);
    EXPECT_EQ(designed.PaintBox2()->Align(), alNone);
    designed.LoadFromIxoFile(MakeDoc(1));
    TRecordingDC design;
    designed.Perform(WM_ERASEBKGND, reinterpret_cast<intptr_t>(&design));
    EXPECT_NE(design.Text().indexOf(QStringLiteral("FillRect")), -1);
}

TEST_F(PreviewTest, PrintsPageRanges)
{
    struct Case {
        int32_t Start, End;
        size_t Pages;
    } cases[] = {{0, 0, 5}, {3, 0, 3}, {2, 4, 3}, {-7, 2, 2}, {4, 99, 2}};
    Preview.LoadFromIxoFile(MakeDoc(5));
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Start << ".." << c.End);
        Fake->Jobs.clear();
        Preview.SendPagesToPrinter(c.Start, c.End);
        EXPECT_EQ(PagesPerJob(), std::vector<size_t>{c.Pages});
    }
    Fake->Jobs.clear();
    Preview.SetPage(2);
    Preview.SendPageToPrinter();
    EXPECT_EQ(PagesPerJob(), std::vector<size_t>{1});
}

TEST_F(PreviewTest, ANestedPrintIsRefusedAndTheFirstGoesOn)
{
    Preview.LoadFromIxoFile(MakeDoc(5));
    int statuses = 0;
    QString refused;
    Preview.SetPrintStatus([&](TObject *Sender) {
        EXPECT_EQ(Sender, Preview.IxoPrinter());
        if (++statuses != 2) return;
        try {
            Preview.SendPagesToPrinter(1, 1);
        } catch (const Exception &e) {
            refused = e.Message();
        }
    });
    Preview.SendPagesToPrinter(0, 0);
    EXPECT_EQ(refused, QStringLiteral("Printing in progress."));
    EXPECT_EQ(statuses, 7); // before, five pages, after
    EXPECT_EQ(PagesPerJob(), std::vector<size_t>{5});
    // The status event served one run; the printer is gone with it.
    EXPECT_FALSE(Preview.PrintStatus());
    EXPECT_EQ(Preview.IxoPrinter(), nullptr);
}

TEST_F(PreviewTest, PrinterErrors)
{
    Preview.LoadFromIxoFile(MakeDoc(2));
    auto ui = std::make_unique<TScriptedUI>();
    TScriptedUI *script = ui.get();
    TUIServiceScope scope(std::move(ui));

    // A job that cannot start: the exception reaches the caller and the
    // preview can print again.
    Fake->FailBeginDoc = QStringLiteral("Printer offline");
    Preview.SetPrintStatus([](TObject *) {});
    EXPECT_THROW(Preview.SendPagesToPrinter(0, 0), Exception);
    EXPECT_FALSE(Preview.PrintStatus());
    EXPECT_EQ(Preview.IxoPrinter(), nullptr);
    Fake->FailBeginDoc.clear();

    // A job refused when it ends is reported to the user, not dropped.
    Fake->FailEndDoc = QStringLiteral("Job rejected by the printer");
    Preview.SendPagesToPrinter(0, 0);
    ASSERT_EQ(script->Requests().size(), 1u);
    EXPECT_EQ(script->Requests()[0].What, TScriptedUI::Kind::Error);
    EXPECT_EQ(script->Requests()[0].Text, QStringLiteral("Job rejected by the printer."));
    Fake->FailEndDoc.clear();
    Preview.SendPagesToPrinter(0, 0);
    EXPECT_EQ(script->Requests().size(), 1u);
}

TEST_F(PreviewTest, PaintBoxInputReachesThePreview)
{
    std::vector<QString> got;
    auto where = [&](const char *what, TObject *Sender, int32_t X, int32_t Y) {
        got.push_back(QStringLiteral("%1 %2 %3 %4")
                          .arg(QLatin1String(what))
                          .arg(Sender == &Preview ? QStringLiteral("preview") : QStringLiteral("other"))
                          .arg(X)
                          .arg(Y));
    };
    Preview.OnClick = [&](TObject *Sender) { where("click", Sender, 0, 0); };
    Preview.OnDblClick = [&](TObject *Sender) { where("dblclick", Sender, 0, 0); };
    Preview.OnMouseDown = [&](TObject *Sender, TMouseButton, TShiftState, int32_t X, int32_t Y) {
        where("down", Sender, X, Y);
    };
    Preview.OnMouseMove = [&](TObject *Sender, TShiftState, int32_t X, int32_t Y) { where("move", Sender, X, Y); };
    Preview.OnMouseUp = [&](TObject *Sender, TMouseButton, TShiftState, int32_t X, int32_t Y) {
        where("up", Sender, X, Y);
    };
    TPaintBox *box = Preview.PaintBox2();
    box->MouseDown(mbLeft, ssLeft, 10, 20);
    box->MouseMove(ssLeft, 11, 21);
    box->MouseUp(mbLeft, 0, 12, 22);
    Preview.PaintBox()->DblClick();
    // One press and release on a box is one click of the preview.
    EXPECT_EQ(got, (std::vector<QString>{QStringLiteral("down preview 10 20"), QStringLiteral("move preview 11 21"),
                                         QStringLiteral("click preview 0 0"), QStringLiteral("up preview 12 22"),
                                         QStringLiteral("dblclick preview 0 0")}));
}

// The viewer may be closed from the message loop the printer runs after each
// page; the print then stops without touching the freed preview.
TEST_F(PreviewTest, FreedWhilePrinting)
{
    auto *preview = new TIxoPreview(nullptr);
    preview->LoadFromIxoFile(MakeDoc(4));
    int statuses = 0;
    preview->SetPrintStatus([&](TObject *) {
        if (++statuses == 2) delete preview;
    });
    preview->SendPagesToPrinter(0, 0);
    EXPECT_EQ(statuses, 2);
}
