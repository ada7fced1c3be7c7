// The output job and its canvas: what each destination records or draws, the
// font/pen/brush selection protocol, the printer page set-up and the end of a
// job. Documents are checked through their dump, drawing on a device through
// the recording device context, printing through the fake printer backend.
#include "output/IxoOut.h"

#include "framework/gdi/RecordingDC.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/pictures/Bitmap.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/FakePrinterBackend.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoFile.h"
#include "output/IxoSetup.h"
#include "output/IxoStr.h"
#include "tests/common/DocTestUtil.h"
#include "tests/common/TestUtil.h"

#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace ixo;

namespace {

using ixo::test::Fresh;

// The page records of a document as dump lines ("p1 4 Select index=0"),
// without the printer set-up records.
QStringList Records(TIxoIxoFile &doc)
{
    // Keeps the dump lines that are page records: they begin with "p", a page digit and a
    // space-separated record kind, and a kind starting with "101" (the printer set-up records) is
    // dropped, so "p1 4 Select index=0" stays and the tests see only what the canvas drew.
    QStringList out;
    for (const QString &line : IxoDumpIxoFile(doc))
        if (line.startsWith(u'p') && line.contains(u' ') && line.at(1).isDigit() &&
            !line.section(u' ', 1, 1).startsWith(QStringLiteral("101")))
            out << line;
    return out;
}

// Object lines keep the dump's order, so the list's position matches the object index, e.g.
// "object 0 pen ..." then "object 1 brush ...".
QStringList Objects(TIxoIxoFile &doc)
{
    return IxoDumpIxoFile(doc).filter(QRegularExpression(QStringLiteral("^object ")));
}

class OutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets one fake printer, named freshly so it is not shared with earlier tests,
        // and it is also the default, so a job without a chosen printer lands there.
        auto fake = std::make_unique<TFakePrinterBackend>();
        TFakePrinter p = TFakePrinterBackend::OfficePrinter(Fresh("Office"));
        // Half an inch of unprintable margin on every side of Letter.
        p.Caps.Papers[0].Left = p.Caps.Papers[0].Top = p.Caps.Papers[0].Right = p.Caps.Papers[0].Bottom = 127;
        fake->Printers = {p};
        fake->Default = p.Name;
        // The raw pointer is taken before ownership moves into the backend; it stays valid only
        // until TearDown installs another backend.
        Fake = fake.get();
        SetPrinterBackend(std::move(fake));
        // The viewer unit's start-up installs hooks; these tests set their own.
        IxoViewerHooks = {};
    }
    void TearDown() override
    {
        // The offsets and their callback are globals that the printer tests set, so they are
        // cleared for every later test, including the start-up check that expects zeros.
        PrintOffsetX = PrintOffsetY = 0;
        OnPrintOffset = nullptr;
        IxoViewerHooks = {};
        SetPrinterBackend(std::make_unique<TCupsBackend>());
    }

    // A recording job with its first page open.
    std::unique_ptr<TIxoOutput> Recording(TIxoDestination dest = adIxoFile)
    {
        auto job = std::make_unique<TIxoOutput>();
        job->SetDestination(dest);
        // BeginDoc opens page 1, which is why every recording's records start with "p1 5
        // PageStart".
        job->BeginDoc();
        return job;
    }

    // Not owned; points into the backend installed in SetUp.
    TFakePrinterBackend *Fake = nullptr;
};

} // namespace

// ---- document destinations -------------------------------------------------------------

TEST_F(OutputTest, FontChangeRecordsTwoEqualSelections)
{
    auto job = Recording();
    TIxoCanvas &c = *job->IxoCanvas();
    TFont f;
    f.SetName(QStringLiteral("Arial"));
    f.SetSize(12);
    c.SetFont(&f);
    c.SetFont(&f); // no change: nothing
    job->EndDoc();
    // The first SetFont records two selections of the same object (its change notification and the
    // call itself); the unchanged repeat adds none, and only one font object is stored.
    EXPECT_EQ(Records(*job->IxoFile()),
              QStringList({"p1 5 PageStart", "p1 4 Select index=0", "p1 4 Select index=0", "p1 6 PageEnd"}));
    ASSERT_EQ(job->IxoFile()->ObjectCount(), 1);
    EXPECT_EQ(int(job->IxoFile()->Objects(0)->LogFont.Size), 12);
    EXPECT_EQ(job->IxoFile()->Objects(0)->LogFont.FaceName(), QStringLiteral("Arial"));
}

TEST_F(OutputTest, SetPenAndSetBrushRecordOnceWhenCurrentTwiceWhenChanged)
{
    auto job = Recording();
    TIxoCanvas &c = *job->IxoCanvas();
    TPen pen;
    pen.SetColor(clRed);
    c.SetPen(&pen); // a change: its notification and the call itself
    c.SetPen(&pen); // already current: the call alone
    TBrush brush;
    brush.SetStyle(bsClear);
    brush.SetColor(clGreen);
    c.SetBrush(&brush);
    c.SetBrush(&brush);
    job->EndDoc();
    // Pen and brush differ from the font: a change gives two selections and a repeat of the
    // current one gives a third, so each object is selected three times. Colours are dumped as
    // decimal TColor values.
    EXPECT_EQ(Records(*job->IxoFile()),
              QStringList({"p1 5 PageStart", "p1 4 Select index=0", "p1 4 Select index=0", "p1 4 Select index=0",
                           "p1 4 Select index=1", "p1 4 Select index=1", "p1 4 Select index=1", "p1 6 PageEnd"}));
    EXPECT_EQ(Objects(*job->IxoFile()),
              QStringList({"object 0 pen color=255 style=0 width=1 mode=4", "object 1 brush color=32768 style=1"}));
}

TEST_F(OutputTest, FontAngleLastsUntilTheFontChanges)
{
    auto job = Recording();
    TIxoCanvas &c = *job->IxoCanvas();
    TFont f;
    f.SetName(QStringLiteral("Arial"));
    c.SetFont(&f);
    c.SetFontAngle(90);
    // The escapement is in tenths of a degree, so 90 degrees becomes 900.
    EXPECT_EQ(c.LogFont().lfEscapement, 900);
    f.SetSize(20);
    c.SetFont(&f);
    // Setting a font, even the same one changed in size, drops the angle back to 0.
    EXPECT_EQ(c.LogFont().lfEscapement, 0);
    job->EndDoc();
    TIxoIxoFile &doc = *job->IxoFile();
    // Three objects: the first font at 0, a rotated copy of the same size at 900, and the 20-point
    // font at 0. Selections follow the same rule as above: 0 twice, the rotation once, the new
    // font twice.
    ASSERT_EQ(doc.ObjectCount(), 3);
    EXPECT_EQ(int(doc.Objects(0)->LogFont.Escapement), 0);
    EXPECT_EQ(int(doc.Objects(1)->LogFont.Escapement), 900);
    EXPECT_EQ(int(doc.Objects(1)->LogFont.Size), int(doc.Objects(0)->LogFont.Size));
    EXPECT_EQ(int(doc.Objects(2)->LogFont.Escapement), 0);
    EXPECT_EQ(int(doc.Objects(2)->LogFont.Size), 20);
    EXPECT_EQ(Records(doc).filter(QStringLiteral(" Select ")),
              QStringList({"p1 4 Select index=0", "p1 4 Select index=0", "p1 4 Select index=1", "p1 4 Select index=2",
                           "p1 4 Select index=2"}));
}

TEST_F(OutputTest, DrawingOperationsRecordTheirArgumentsUnchanged)
{
    auto job = Recording();
    // The percentage is stored on the document when the page ends, so it reads 40 after NewPage
    // and the job reports 100 once EndDoc completes.
    job->SetLoadPercent(40);
    TIxoCanvas &c = *job->IxoCanvas();
    c.Textout(10, 20, QString()); // recorded although empty
    c.TextRect(TRect{1, 2, 3, 4}, 5, 6, QStringLiteral("ab"));
    // The arc is recorded as a generic shape of type 0, its x and y arguments split into x1..x4
    // and y1..y4.
    c.Arc(1, 2, 3, 4, 5, 6, 7, 8);
    const TPoint pts[] = {{1, 2}, {3, 4}};
    c.Polyline(pts, 2);
    // A colour of -1 is kept as it is rather than turned into a system colour.
    c.SetBkColor(-1);
    // The two flags are written as 1 and 0.
    c.Print2of5Barcode(1, 2, 3, 4, 5, 6, true, false, QStringLiteral("12"));
    TMemoryStream empty;
    c.DrawBitmap(1, 1, &empty);               // nothing for an empty stream
    c.RtfDraw(TRect{}, nullptr, 0, 0, false); // nor for none
    job->NewPage();
    EXPECT_FLOAT_EQ(job->IxoFile()->PercentDone(), 40);
    // Negative coordinates on the second page pass through unchanged.
    c.Ellipse(-5, -6, 7, 8);
    job->EndDoc();
    EXPECT_FLOAT_EQ(job->LoadPercent(), 100);
    EXPECT_EQ(Records(*job->IxoFile()),
              QStringList({"p1 5 PageStart", "p1 21 Textout x=10 y=20 text=\"\"",
                           "p1 27 TextRect rect=(1,2,3,4) x=5 y=6 text=\"ab\"",
                           "p1 42 DrawShapeType type=0 x1=1 x2=3 x3=5 x4=7 y1=2 y2=4 y3=6 y4=8",
                           "p1 43 PolyDrawType type=1 points=[(1,2) (3,4)]", "p1 35 SetBkColor color=-1",
                           "p1 45 Print2of5Barcode left=1 top=2 width=3 height=4 narrow=5 wide=6 inches=1 vertical=0 "
                           "bardata=\"12\"",
                           "p1 6 PageEnd", "p2 5 PageStart", "p2 31 Ellipse x1=-5 y1=-6 x2=7 y2=8", "p2 6 PageEnd"}));
}

TEST_F(OutputTest, NewPageRecordsTheSetupChangedForIt)
{
    auto job = Recording();
    // A set-up changed on an open page applies from the next page: page 2 reads orientation 2
    // while page 1 keeps 1.
    job->IxoPrinterSetup()->SetOrientation(2);
    job->NewPage();
    job->EndDoc();
    TIxoPrinterSetup ps;
    ASSERT_TRUE(job->IxoFile()->GetPagePrinterInfo(ps, 2));
    EXPECT_EQ(ps.Orientation(), 2);
    ASSERT_TRUE(job->IxoFile()->GetPagePrinterInfo(ps, 1));
    EXPECT_EQ(ps.Orientation(), 1);
}

TEST_F(OutputTest, FileIsWrittenOnlyWithANameAndCreateFile)
{
    test::TempDir dir;
    // Both values of CreateFile with the same name: the file exists afterwards only when it is
    // true, and it is removed so the next pass starts without it.
    for (const bool create : {true, false}) {
        TIxoOutput job;
        job.SetDestination(adIxoFile);
        job.SetCreateFile(create);
        job.SetFileName(dir.File(QStringLiteral("out.ixo")));
        job.BeginDoc();
        EXPECT_EQ(job.IxoFile()->CreateFile(), create);
        job.EndDoc();
        EXPECT_EQ(QFileInfo::exists(job.FileName()), create);
        QFile::remove(job.FileName());
    }
    // An empty name: recorded in memory, no file, no error.
    TIxoOutput job;
    job.SetDestination(adIxoFile);
    job.SetDescription(QStringLiteral("Sales"));
    job.BeginDoc();
    EXPECT_FALSE(job.IxoFile()->CreateFile());
    job.EndDoc();
    EXPECT_EQ(job.IxoFile()->PageCount(), 1);
    EXPECT_EQ(IxoHeaderDescription(job.IxoFile()->IxoFileHeader), QStringLiteral("Sales"));
}

TEST_F(OutputTest, UnwritableFileRaisesFromEndDoc)
{
    TIxoOutput job;
    job.SetDestination(adIxoFile);
    job.SetFileName(QStringLiteral("/nonexistent-folder/x/out.ixo"));
    job.BeginDoc();
    // BeginDoc with an unreachable path does not fail; the stream error appears only when EndDoc
    // writes the file.
    EXPECT_THROW(job.EndDoc(), EStreamError);
}

// Before BeginDoc there is no document, after EndDoc it is complete: the
// canvas leaves both alone.
TEST_F(OutputTest, DrawingOutsideTheRecordingDoesNothing)
{
    TIxoOutput job;
    job.SetDestination(adIxoFile);
    TIxoCanvas &c = *job.IxoCanvas();
    // The canvas is bound to the job but no document exists yet, so text, a font and a page start
    // before BeginDoc record nothing.
    c.SetIxoOutput(&job);
    c.Textout(1, 1, QStringLiteral("early"));
    TFont f;
    f.SetSize(30);
    c.SetFont(&f);
    job.StartPage();
    EXPECT_EQ(job.IxoFile(), nullptr);

    job.BeginDoc();
    job.EndDoc();
    // The size of a finished document; a late Textout, NewPage and second EndDoc must leave it and
    // the page count of 1 untouched.
    const int64_t size = job.IxoFile()->Stream()->Size();
    c.Textout(1, 1, QStringLiteral("late"));
    job.NewPage();
    job.EndDoc();
    EXPECT_EQ(job.IxoFile()->Stream()->Size(), size);
    EXPECT_EQ(job.IxoFile()->PageCount(), 1);
}

TEST_F(OutputTest, NowhereRecordsNothingButFollowsTheFont)
{
    // With no destination there is neither a document nor a printer job, yet the canvas still
    // tracks the selected font.
    auto job = Recording(adNoWhere);
    EXPECT_EQ(job->IxoFile(), nullptr);
    TIxoCanvas &c = *job->IxoCanvas();
    TFont f;
    f.SetName(QStringLiteral("Courier New"));
    f.SetSize(10);
    c.SetFont(&f);
    c.Textout(0, 0, QStringLiteral("x"));
    c.Rectangle(0, 0, 10, 10);
    job->NewPage();
    job->EndDoc();
    EXPECT_EQ(job->IxoFile(), nullptr);
    EXPECT_EQ(c.LogFont().FaceName(), QStringLiteral("Courier New"));
    // The height is negative points scaled by the canvas resolution, e.g. 10 points at 96 pixels
    // per inch gives -MulDiv(10, 96, 72) = -13.
    EXPECT_EQ(c.LogFont().lfHeight, -MulDiv(10, c.PixelsPerInchY(), 72));
    EXPECT_TRUE(Fake->Jobs.empty());
}

// A job started again frees the document it still holds.
TEST_F(OutputTest, RestartReplacesTheDocument)
{
    auto job = Recording();
    job->IxoCanvas()->Textout(0, 0, QStringLiteral("first"));
    job->EndDoc();
    // The second BeginDoc replaces the document, so the "first" text is gone and only an empty
    // page remains.
    job->BeginDoc();
    job->EndDoc();
    EXPECT_EQ(Records(*job->IxoFile()), QStringList({"p1 5 PageStart", "p1 6 PageEnd"}));
}

TEST_F(OutputTest, GraphicsOnADeviceTakeTheBrushAndFontColours)
{
    TRecordingDC dc;
    TIxoCanvas c;
    c.SetHandle(&dc);
    c.Font()->SetColor(clRed);
    c.Brush()->SetColor(clBtnFace); // through the system colour table
    // Clear drops whatever setting the colours wrote, so the comparison below sees only the
    // drawing calls.
    dc.Clear();
    TBitmap bmp;
    bmp.SetImage(QImage(3, 2, QImage::Format_RGB32));
    TBitmap empty;
    // An empty bitmap and a null pointer both draw nothing, not even the colour set-up.
    c.Draw(5, 6, &empty); // nothing at all
    c.Draw(5, 6, nullptr);
    EXPECT_TRUE(dc.Lines().isEmpty());
    // Each draw sets the background from the brush and the text colour from the font, then draws
    // inside SaveDC/RestoreDC; "5 6 8 8 3 2" is the 3 by 2 image placed with its right and bottom
    // at 5+3 and 6+2.
    c.Draw(5, 6, &bmp);
    c.StretchDraw(TRect{0, 0, 30, 20}, &bmp);
    // clBtnFace is 0x00C8D0D4 in the system colour table.
    EXPECT_EQ(dc.Text().toStdString(), R"(SetBkColor 0x00C8D0D4
SetTextColor 0x000000FF
SaveDC
DrawImage 5 6 8 8 3 2
RestoreDC 1
SetBkColor 0x00C8D0D4
SetTextColor 0x000000FF
SaveDC
DrawImage 0 0 30 20 3 2
RestoreDC 1
)");
    c.SetHandle(nullptr);
}

TEST_F(OutputTest, GraphicsRecordTheirKindAndSavedBytes)
{
    auto job = Recording();
    TIxoCanvas &c = *job->IxoCanvas();
    TBitmap bmp;
    bmp.SetImage(QImage(3, 2, QImage::Format_RGB32));
    TBitmap empty;
    c.Draw(1, 2, &bmp);
    c.Draw(1, 2, nullptr);
    c.StretchDraw(TRect{0, 0, 9, 9}, &empty);
    c.StretchDraw(TRect{0, 0, 9, 9}, &bmp);
    job->EndDoc();
    const QStringList r = Records(*job->IxoFile());
    // A null and an empty graphic record nothing, so the four records are PageStart, Draw,
    // StretchDraw and PageEnd.
    ASSERT_EQ(r.size(), 4);
    EXPECT_TRUE(r[1].startsWith(QStringLiteral("p1 32 Draw x=1 y=2 kind=1 graphic="))) << r[1].toStdString();
    EXPECT_TRUE(r[2].startsWith(QStringLiteral("p1 33 StretchDraw rect=(0,0,9,9) kind=1 graphic=")))
        << r[2].toStdString();
}

// ---- preview ---------------------------------------------------------------------------

namespace {
// Stands in for the viewer window: holds the document it is shown and counts
// the ends of its generating state.
class FakeViewer : public TComponent {
public:
    using TComponent::TComponent;
    // Shared ownership lets the test inspect the document after the job has let go of it.
    std::shared_ptr<TIxoIxoFile> Shown;
    int Finished = 0;
};
} // namespace

TEST_F(OutputTest, PreviewSharesTheDocumentWithTheViewerAndLetsGoAtTheEnd)
{
    auto viewer = std::make_unique<FakeViewer>(nullptr);
    // The Create hook receives the job's document and returns the component the job keeps as its
    // viewer.
    IxoViewerHooks.Create = [&](std::shared_ptr<TIxoIxoFile> doc) {
        viewer->Shown = std::move(doc);
        return viewer.get();
    };
    IxoViewerHooks.Finish = [&](TComponent *v) {
        EXPECT_EQ(v, viewer.get());
        ++viewer->Finished;
    };
    auto job = Recording(adPreview);
    EXPECT_EQ(job->IxoViewer(), viewer.get());
    ASSERT_NE(viewer->Shown, nullptr);
    // Viewer and job hold the same document while it is still being generated.
    EXPECT_EQ(viewer->Shown, job->IxoFile());
    EXPECT_TRUE(viewer->Shown->Running());
    job->IxoCanvas()->Textout(0, 0, QStringLiteral("x"));
    job->EndDoc();
    // At EndDoc the job drops its reference and calls Finish once.
    EXPECT_EQ(job->IxoFile(), nullptr);
    EXPECT_EQ(viewer->Finished, 1);
    EXPECT_FALSE(viewer->Shown->Running());
    // PageStart, the Textout and PageEnd.
    EXPECT_EQ(Records(*viewer->Shown).size(), 3);
    // A use count of 1 shows the viewer is now the only owner.
    EXPECT_EQ(viewer->Shown.use_count(), 1);
    // Drawing and paging after the end reach nothing.
    job->IxoCanvas()->Textout(0, 0, QStringLiteral("late"));
    job->NewPage();
    job->EndDoc();
    // Destroying the job after its end does not call Finish a second time.
    job.reset();
    EXPECT_EQ(viewer->Shown->PageCount(), 1);
    EXPECT_EQ(viewer->Finished, 1);
}

TEST_F(OutputTest, PreviewClosedWhileRecordingLeavesTheDocumentWithTheJob)
{
    auto viewer = std::make_unique<FakeViewer>(nullptr);
    // This viewer ignores the document it is offered, so only the job holds it.
    IxoViewerHooks.Create = [&](std::shared_ptr<TIxoIxoFile>) { return viewer.get(); };
    bool finished = false;
    IxoViewerHooks.Finish = [&](TComponent *) { finished = true; };
    auto job = Recording(adPreview);
    // The viewer is destroyed during recording; the job notices and forgets it.
    viewer.reset();
    EXPECT_EQ(job->IxoViewer(), nullptr);
    job->EndDoc();
    // With no viewer left EndDoc has nothing to finish and the job keeps its complete one-page
    // document.
    EXPECT_FALSE(finished);
    ASSERT_NE(job->IxoFile(), nullptr);
    EXPECT_EQ(job->IxoFile()->PageCount(), 1);
}

// A job that goes before its end (an error in the run) or starts again
// leaves its viewer a complete document and ends its generating state.
TEST_F(OutputTest, PreviewViewerKeepsTheDocumentOfAnUnfinishedJob)
{
    std::vector<std::unique_ptr<FakeViewer>> viewers;
    IxoViewerHooks.Create = [&](std::shared_ptr<TIxoIxoFile> doc) {
        viewers.push_back(std::make_unique<FakeViewer>(nullptr));
        viewers.back()->Shown = std::move(doc);
        return viewers.back().get();
    };
    IxoViewerHooks.Finish = [&](TComponent *v) { ++static_cast<FakeViewer *>(v)->Finished; };
    auto job = Recording(adPreview);
    job->IxoCanvas()->Textout(0, 0, QStringLiteral("first"));
    // Starting again closes the first document, finishes the first viewer and creates a second
    // viewer for the new document.
    job->BeginDoc(); // started again without EndDoc
    ASSERT_EQ(viewers.size(), 2u);
    EXPECT_EQ(viewers[0]->Finished, 1);
    EXPECT_FALSE(viewers[0]->Shown->Running());
    EXPECT_EQ(Records(*viewers[0]->Shown).size(), 3);
    // Freeing the job without EndDoc still finishes the second viewer and leaves it a one-page
    // document.
    job.reset(); // freed without EndDoc
    EXPECT_EQ(viewers[1]->Finished, 1);
    EXPECT_FALSE(viewers[1]->Shown->Running());
    EXPECT_EQ(viewers[1]->Shown->PageCount(), 1);
}

// The engine's "the job forgets its document": the job lets go, whoever
// holds the document keeps it, and nothing more is recorded into it.
TEST_F(OutputTest, ReleasingTheDocumentHandsTheJobsReferenceOver)
{
    auto job = Recording(adIxoFile);
    const std::shared_ptr<TIxoIxoFile> shown = job->IxoFile();
    job->IxoCanvas()->Textout(0, 0, QStringLiteral("x"));
    job->EndDoc();
    // Release hands over the job's reference: the same document comes back, the job's pointer is
    // cleared and a second release gives null.
    std::shared_ptr<TIxoIxoFile> released = job->ReleaseIxoFile();
    EXPECT_EQ(released, shown);
    EXPECT_EQ(job->IxoFile(), nullptr);
    EXPECT_EQ(job->ReleaseIxoFile(), nullptr);
    // After release the canvas no longer records, so the document keeps its three records even
    // once job and released copy are gone.
    job->IxoCanvas()->Textout(0, 0, QStringLiteral("late"));
    job.reset();
    released.reset();
    EXPECT_EQ(Records(*shown).size(), 3);
}

// ---- a canvas on a device context ---------------------------------------------------------

TEST_F(OutputTest, CanvasOnADeviceContextDrawsThroughGdi)
{
    TRecordingDC dc;
    TIxoCanvas c;
    c.SetHandle(&dc);
    // Binding the device context writes nothing to it until something is selected.
    EXPECT_TRUE(dc.Lines().isEmpty()); // binding selects nothing

    TFont f;
    f.SetName(QStringLiteral("Arial"));
    f.SetSize(9);
    f.SetColor(clBlue);
    // A font change selects the font twice, each time followed by its colour; 0x00FF0000 is blue
    // in the device's BGR order.
    c.SetFont(&f);
    TBrush b;
    b.SetStyle(bsClear);
    c.SetBrush(&b);
    // Empty text draws nothing on a device, while a document records it.
    c.Textout(1, 2, QString()); // nothing on a device
    // A clear brush sets background mode 1; the solid yellow brush below sets mode 2.
    c.TextRect(TRect{0, 0, 50, 20}, 3, 4, QStringLiteral("clear"));
    b.SetStyle(bsSolid);
    b.SetColor(clYellow);
    c.SetBrush(&b);
    c.TextRect(TRect{0, 0, 50, 20}, 3, 4, QStringLiteral("solid"));
    // The background colour goes straight to the device.
    c.SetBkColor(0x123456);
    // A real change of brush selects it twice: once from its notification,
    // once more from SetBrush (which re-makes the handle).
    EXPECT_EQ(dc.Text().toStdString(), R"(SelectObject font -12 0 0 0 400 0 0 0 1 0 0 0 0 "Arial"
SetTextColor 0x00FF0000
SelectObject font -12 0 0 0 400 0 0 0 1 0 0 0 0 "Arial"
SetTextColor 0x00FF0000
SelectObject brush 1 0x00FFFFFF 0
SetBkColor 0x00FFFFFF
SetBkMode 1
SelectObject stock 5
SelectObject brush 1 0x00FFFFFF 0
SetBkColor 0x00FFFFFF
SetBkMode 1
ExtTextOutW 3 4 4 0 0 50 20 "clear"
SelectObject stock 5
SelectObject brush 0 0x0000FFFF 0
SetBkColor 0x0000FFFF
SetBkMode 2
SelectObject stock 5
SelectObject brush 0 0x0000FFFF 0
SetBkColor 0x0000FFFF
SetBkMode 2
ExtTextOutW 3 4 6 0 0 50 20 "solid"
SetBkColor 0x00123456
)");
    c.SetHandle(nullptr);
}

TEST_F(OutputTest, BarcodePrintsWithTheCanvasBrush)
{
    TRecordingDC dc;
    TIxoCanvas c;
    c.SetHandle(&dc);
    TBrush b;
    b.SetColor(clBlack);
    c.SetBrush(&b);
    dc.Clear();
    // Width 0 and height 50 with narrow bars of 2: the first bar spans x 10 to 12 and y 20 to 70.
    c.Print3of9Barcode(10, 20, 0, 50, 2, 5, false, false, QStringLiteral("A"));
    ASSERT_FALSE(dc.Lines().isEmpty());
    // Every bar is a FillRect with the canvas's black solid brush.
    for (const QString &line : dc.Lines())
        EXPECT_TRUE(line.startsWith(QStringLiteral("FillRect ")) &&
                    line.endsWith(QStringLiteral("brush 0 0x00000000 0")))
            << line.toStdString();
    EXPECT_TRUE(dc.Lines().first().startsWith(QStringLiteral("FillRect 10 20 12 70 ")))
        << dc.Lines().first().toStdString();
    c.SetHandle(nullptr);
}

TEST_F(OutputTest, RichTextIsDrawnOnADeviceAndRecordedInADocument)
{
    TMemoryStream rtf;
    const QByteArray text("{\\rtf1 Hello {\\b world}}");
    rtf.WriteBuffer(text.constData(), text.size());

    TRecordingDC dc;
    TIxoCanvas c;
    c.SetHandle(&dc);
    c.RtfDraw(TRect{10, 10, 400, 100}, &rtf, 0, -1, false);
    EXPECT_TRUE(dc.Text().contains(QStringLiteral("Hello"))) << dc.Text().toStdString();
    EXPECT_TRUE(dc.Text().contains(QStringLiteral("world"))) << dc.Text().toStdString();
    c.SetHandle(nullptr);

    auto job = Recording();
    job->IxoCanvas()->RtfDraw(TRect{10, 10, 400, 100}, &rtf, 2, 7, true);
    job->EndDoc();
    const QStringList r = Records(*job->IxoFile());
    ASSERT_EQ(r.size(), 3);
    EXPECT_TRUE(r[1].startsWith(QStringLiteral("p1 40 RtfDraw length=%1 rect=(10,10,400,100) setdeffont=1 startpos=2 "
                                               "endpos=7 rtf=")
                                    .arg(text.size() + 25)))
        << r[1].toStdString();
}

// ---- printer destination -----------------------------------------------------------------

TEST_F(OutputTest, PrinterPageOriginIsThePaperCornerShiftedByTheOffsets)
{
    // 600 dpi, half an inch of margin: 300 pixels.
    int calls = 0;
    // Called once per page start, so the second page sees the lower offset.
    OnPrintOffset = [&] {
        ++calls;
        PrintOffsetX = 300;                  // one inch
        PrintOffsetY = calls == 1 ? 0 : 150; // the second page half an inch lower
    };
    TIxoOutput job;
    job.BeginDoc();
    // The fake printer reports 600 pixels per inch, and its margins give half an inch of
    // unprintable area.
    EXPECT_EQ(job.PixelsPerInchX(), 600);
    EXPECT_DOUBLE_EQ(job.IxoPrinterSetup()->LeftPrintArea(), 0.5);
    TPoint org;
    ASSERT_TRUE(job.Handle()->GetViewportOrgEx(org));
    // Traced from the numbers: the margin moves the origin by -300 pixels and an offset of 300 by
    // +600, giving 300; with no Y offset the origin is -300.
    EXPECT_EQ(org.X, 600 - 300);
    EXPECT_EQ(org.Y, -300);
    EXPECT_EQ(job.Handle()->GetMapMode(), MM_ANISOTROPIC);
    job.NewPage();
    ASSERT_TRUE(job.Handle()->GetViewportOrgEx(org));
    // The second page's offset of 150 adds 300 pixels, cancelling the margin to 0.
    EXPECT_EQ(org.Y, 300 - 300);
    EXPECT_EQ(calls, 2);
    job.EndDoc();
    ASSERT_EQ(Fake->Jobs.size(), 1u);
    // A job without a description is titled "Untitled Report".
    EXPECT_EQ(Fake->Jobs[0].Title, QStringLiteral("Untitled Report"));
    EXPECT_EQ(Fake->Jobs[0].Pages.size(), 2u);
    EXPECT_TRUE(Fake->Jobs[0].Ended);
    EXPECT_TRUE(job.ExceptionText().isEmpty());
}

TEST_F(OutputTest, PrinterDrawingReachesThePage)
{
    TIxoOutput job;
    job.SetDescription(QStringLiteral("Invoices"));
    job.BeginDoc();
    TIxoCanvas &c = *job.IxoCanvas();
    // On the printer the canvas draws straight on the job's device context at the printer's
    // resolution.
    EXPECT_EQ(c.Handle(), job.Handle());
    EXPECT_EQ(c.PixelsPerInchY(), 600);
    TBrush b;
    b.SetColor(clBlack);
    c.SetBrush(&b);
    // One inch square one inch from the paper's corner: half an inch into the printable area.
    c.Rectangle(600, 600, 1200, 1200);
    job.EndDoc();
    // EndDoc unbinds the canvas from the device context.
    EXPECT_EQ(c.Handle(), nullptr);
    ASSERT_EQ(Fake->Jobs.size(), 1u);
    EXPECT_EQ(Fake->Jobs[0].Title, QStringLiteral("Invoices"));
    const QRect drawn = Fake->Jobs[0].Pages[0].Drawn;
    // The rectangle starts 600 pixels from the paper corner, which is 300 into the printable area
    // after the 300-pixel margin.
    EXPECT_EQ(drawn.topLeft(), QPoint(300, 300));
    EXPECT_NEAR(drawn.width(), 600, 1);
}

TEST_F(OutputTest, PrinterErrorAtEndDocIsKeptAsText)
{
    // The failure raised by the printer at EndDoc is caught and kept as text; the printer still
    // leaves its printing state.
    Fake->FailEndDoc = QStringLiteral("Printer on fire");
    TIxoOutput job;
    job.BeginDoc();
    EXPECT_NO_THROW(job.EndDoc());
    EXPECT_EQ(job.ExceptionText(), QStringLiteral("Printer on fire"));
    EXPECT_FALSE(Printer().Printing());
    // A new job starts without the old error.
    Fake->FailEndDoc.clear();
    // BeginDoc clears the kept error, so a clean job reports none.
    job.BeginDoc();
    job.EndDoc();
    EXPECT_TRUE(job.ExceptionText().isEmpty());
}

TEST_F(OutputTest, PrinterErrorAtBeginDocPasses)
{
    Fake->FailBeginDoc = QStringLiteral("Job refused");
    TIxoOutput job;
    // A failure at BeginDoc is not caught and reaches the caller.
    EXPECT_THROW(job.BeginDoc(), Exception);
}

TEST_F(OutputTest, AbortOnEachDestination)
{
    // Each destination gets a two-page job that is aborted instead of ended.
    for (const TIxoDestination dest : {adPrinter, adIxoFile, adPreview, adNoWhere}) {
        SCOPED_TRACE(int(dest));
        TIxoOutput job;
        job.SetDestination(dest);
        job.BeginDoc();
        job.IxoCanvas()->Textout(100, 100, QStringLiteral("x"));
        job.NewPage();
        job.Abort();
        EXPECT_EQ(job.IxoCanvas()->Handle(), nullptr);
        EXPECT_FALSE(Printer().Printing());
        // The printer job is marked aborted and never ended.
        if (dest == adPrinter) {
            ASSERT_EQ(Fake->Jobs.size(), 1u);
            EXPECT_TRUE(Fake->Jobs[0].Aborted);
            EXPECT_FALSE(Fake->Jobs[0].Ended);
        } else if (dest == adNoWhere) {
            EXPECT_EQ(job.IxoFile(), nullptr);
        } else {
            // A complete, playable document: saved and loaded back.
            ASSERT_NE(job.IxoFile(), nullptr);
            EXPECT_FALSE(job.IxoFile()->Running());
            TMemoryStream saved;
            // Round-tripping through a stream checks that the aborted document is closed properly
            // with page 2 ending.
            job.IxoFile()->SaveToStream(saved);
            saved.SetPosition(0);
            TIxoIxoFile loaded;
            loaded.LoadFromStream(saved);
            EXPECT_EQ(loaded.PageCount(), 2);
            EXPECT_EQ(Records(loaded).last(), QStringLiteral("p2 6 PageEnd"));
        }
    }
}

TEST(OutputStartup, OffsetsAreClearedAtStartup)
{
    // TearDown clears these after every fixture test, so they read zero whatever ran before.
    EXPECT_EQ(PrintOffsetX, 0);
    EXPECT_EQ(PrintOffsetY, 0);
    EXPECT_FALSE(OnPrintOffset);
}

TEST_F(OutputTest, BmpImagesOnADeviceDrawThroughTheImageUnit)
{
    TMemoryStream bmp;
    bmp.LoadFromFile(ixo::test::DataDir() + QStringLiteral("/pictures/bmp24.bmp"));
    TRecordingDC dc;
    TIxoCanvas c;
    c.SetHandle(&dc);
    dc.Clear();
    // The stream is left at its end on purpose; both draws must still find the image.
    bmp.SetPosition(bmp.Size()); // the canvas rewinds the stream itself
    c.DrawBitmap(4, 7, &bmp);
    c.StretchDrawBitmap(TRect{10, 20, 50, 60}, &bmp);
    // Both the plain and the stretched draw end as one StretchDIBits each, starting at their own
    // positions.
    QStringList blits = dc.Lines().filter(QStringLiteral("StretchDIBits"));
    ASSERT_EQ(blits.size(), 2) << dc.Text().toStdString();
    EXPECT_TRUE(blits[0].startsWith(QStringLiteral("StretchDIBits 4 7 "))) << blits[0].toStdString();
    EXPECT_TRUE(blits[1].startsWith(QStringLiteral("StretchDIBits 10 20 "))) << blits[1].toStdString();
    c.SetHandle(nullptr);
}
