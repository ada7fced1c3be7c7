/*
 * Tests TPrinter and the GDI-style calls around its handle against a fake backend that logs every
 * job and page. SetUp installs two fake printers, with "Office" as the default, and keeps a raw
 * pointer to the backend so tests can read its job log and switch on failures. Tests cover printer
 * selection, the count-then-fill convention of DeviceCapabilities, the device mode record each
 * printer keeps, per-page geometry in the job log, which calls are allowed in which state, forced
 * failures, and the printer handle. ComputePageGeometry gets its own table-driven test.
 */
#include "framework/gdi/DeviceContext.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/FakePrinterBackend.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/Exceptions.h"
#include "framework/rtl/SysUtils.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace ixo {
namespace {

// A small printer without bins or duplex: A4 only, no margins, 300 dpi.
TFakePrinter PlainPrinter(const QString &name)
{
    TFakePrinter p;
    p.Name = name;
    p.Caps.Driver = QStringLiteral("Fake");
    p.Caps.Port = name;
    // The paper fields are the name, code 9, width and length in tenths of a millimetre, four zero
    // margins, and the IPP media keyword.
    p.Caps.Papers = {TPrinterPaper{QStringLiteral("A4"), 9, 2100, 2970, 0, 0, 0, 0, "iso_a4_210x297mm"}};
    p.Caps.Resolutions = {{300, 300}};
    p.Caps.Defaults.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
    p.Caps.Defaults.dmPaperSize = DMPAPER_A4;
    p.Caps.Defaults.dmOrientation = DMORIENT_PORTRAIT;
    return p;
}

// Every test starts from a new fake backend, so job indexes in Fake->Jobs count from zero within
// each test.
class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto fake = std::make_unique<TFakePrinterBackend>();
        fake->Printers = {PlainPrinter(QStringLiteral("Plain")),
                          TFakePrinterBackend::OfficePrinter(QStringLiteral("Office"))};
        fake->Default = QStringLiteral("Office");
        // The pointer is taken before the move, because the unique_ptr is empty afterwards; the
        // installed backend owns the object.
        Fake = fake.get();
        SetPrinterBackend(std::move(fake));
    }
    // A CUPS backend is put back so the fake, which Fake points into, is not left installed after
    // the test.
    void TearDown() override { SetPrinterBackend(std::make_unique<TCupsBackend>()); }

    // This returns the selected printer's own device mode record; the tests check that repeated
    // calls return the same pointer.
    TDevMode *DevMode()
    {
        QString device, driver, port;
        TDevMode *dm = nullptr;
        Printer().GetPrinter(device, driver, port, dm);
        return dm;
    }

    // Fake does not own the backend and is valid only while the backend installed in SetUp is
    // current.
    TFakePrinterBackend *Fake = nullptr;
};

TEST_F(PrinterTest, PrinterListIndexAndDefault)
{
    TPrinter &p = Printer();
    EXPECT_EQ(p.Printers(), (std::vector<QString>{QStringLiteral("Plain"), QStringLiteral("Office")}));
    EXPECT_EQ(p.PrinterIndex(), 1); // -1 at start selects the default
    p.SetPrinterIndex(0);
    EXPECT_EQ(p.PrinterIndex(), 0);
    // Index 2 is one past the last printer and -2 is below -1; both raise and leave the selection
    // at 0, as the next check shows.
    EXPECT_THROW(p.SetPrinterIndex(2), EPrinter);
    EXPECT_THROW(p.SetPrinterIndex(-2), EPrinter);
    EXPECT_EQ(p.PrinterIndex(), 0);
    // Passing -1 selects the default printer again, which is Office at index 1.
    p.SetPrinterIndex(-1);
    EXPECT_EQ(p.PrinterIndex(), 1);
    // The profile string is device, driver and port separated by commas; the fake's port is the
    // printer's name.
    EXPECT_EQ(GetProfileDevice(), QStringLiteral("Office,Fake,Office"));

    QString device, driver, port;
    TDevMode *dm = nullptr;
    p.GetPrinter(device, driver, port, dm);
    EXPECT_EQ(device, QStringLiteral("Office"));
    EXPECT_EQ(driver, QStringLiteral("Fake"));
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->dmDeviceName, QStringLiteral("Office"));

    // A default that names no installed printer counts as none.
    Fake->Default = QStringLiteral("Gone");
    // Reset reads the backend again, so the changed default takes effect.
    p.Reset();
    EXPECT_THROW(p.PrinterIndex(), EPrinter);
    EXPECT_THROW(p.SetPrinterIndex(-1), EPrinter);
    EXPECT_EQ(GetProfileDevice(), QString());
    p.SetPrinterIndex(0); // the printers themselves are still there
    EXPECT_EQ(p.PrinterIndex(), 0);
}

TEST_F(PrinterTest, NoPrinterInstalled)
{
    // This backend has no printers at all. Fake now points at a destroyed object and is not used
    // again in this test.
    SetPrinterBackend(std::make_unique<TFakePrinterBackend>());
    TPrinter &p = Printer();
    EXPECT_TRUE(p.Printers().empty());
    EXPECT_EQ(GetProfileDevice(), QString());
    EXPECT_THROW(p.PrinterIndex(), EPrinter);
    EXPECT_THROW(p.SetPrinterIndex(0), EPrinter);
    EXPECT_THROW(p.BeginDoc(), EPrinter);
    EXPECT_FALSE(p.Printing());
    QString device = QStringLiteral("x"), driver, port;
    // dm is set to a non-null junk pointer so the test can see GetPrinter clear it to nullptr.
    TDevMode *dm = reinterpret_cast<TDevMode *>(&device);
    p.GetPrinter(device, driver, port, dm);
    EXPECT_EQ(dm, nullptr);
    EXPECT_TRUE(device.isEmpty());
    EXPECT_EQ(p.DeviceCapabilities(QStringLiteral("Office"), {}, DC_PAPERS, nullptr), -1);
    EXPECT_THROW(p.SetPrinter(QStringLiteral("Office"), {}, {}, nullptr), EPrinter);
    // ResetDC reports false when there is no printer, instead of raising.
    EXPECT_FALSE(p.ResetDC());
    EXPECT_EQ(p.Canvas(), nullptr);
    p.Abort();                                // nothing to abort, nothing raised
    const TPageGeometry g = p.PageGeometry(); // Letter at 300 dpi, no printer needed
    EXPECT_EQ(g.PhysicalWidth, 2550);
}

TEST_F(PrinterTest, DeviceCapabilities)
{
    TPrinter &p = Printer();
    const QString office = QStringLiteral("Office");
    // Each query returns a single value here: the most copies (99 for Office), or duplex as 1 or
    // 0.
    EXPECT_EQ(p.DeviceCapabilities(office, office, DC_COPIES, nullptr), 99);
    EXPECT_EQ(p.DeviceCapabilities(office, office, DC_DUPLEX, nullptr), 1);
    EXPECT_EQ(p.DeviceCapabilities(QStringLiteral("Plain"), {}, DC_DUPLEX, nullptr), 0);
    EXPECT_EQ(p.DeviceCapabilities(QStringLiteral("Plain"), {}, DC_BINS, nullptr), 0);
    // An unknown printer and an unknown capability index (999) both give -1.
    EXPECT_EQ(p.DeviceCapabilities(QStringLiteral("Nobody"), {}, DC_PAPERS, nullptr), -1);
    EXPECT_EQ(p.DeviceCapabilities(office, {}, 999, nullptr), -1);

    // With a null buffer the call only counts; with a buffer it fills it and returns the same
    // count.
    ASSERT_EQ(p.DeviceCapabilities(office, {}, DC_PAPERS, nullptr), 4);
    uint16_t codes[4] = {};
    EXPECT_EQ(p.DeviceCapabilities(office, {}, DC_PAPERS, codes), 4);
    EXPECT_EQ(std::vector<uint16_t>(codes, codes + 4), (std::vector<uint16_t>{1, 5, 9, 20}));
    // DC_PAPERSIZE writes a width and length pair for each paper, so 4 papers need 8 values, e.g.
    // Legal at entries 2 and 3 is 2159 x 3556.
    int32_t sizes[8] = {};
    p.DeviceCapabilities(office, {}, DC_PAPERSIZE, sizes);
    EXPECT_EQ(std::vector<int32_t>(sizes, sizes + 8),
              (std::vector<int32_t>{2159, 2794, 2159, 3556, 2100, 2970, 1048, 2413}));
    // Names are written in fixed-width entries of kPaperNameLength characters, so entry i starts
    // at i * kPaperNameLength.
    char16_t names[4 * kPaperNameLength];
    p.DeviceCapabilities(office, {}, DC_PAPERNAMES, names);
    EXPECT_EQ(QString::fromUtf16(names + 2 * kPaperNameLength), QStringLiteral("A4"));
    EXPECT_EQ(QString::fromUtf16(names + 3 * kPaperNameLength), QStringLiteral("ENV 10"));

    ASSERT_EQ(p.DeviceCapabilities(office, {}, DC_BINS, nullptr), 3);
    uint16_t bins[3] = {};
    p.DeviceCapabilities(office, {}, DC_BINS, bins);
    EXPECT_EQ(std::vector<uint16_t>(bins, bins + 3), (std::vector<uint16_t>{1, 2, 4}));
    char16_t binNames[3 * kBinNameLength];
    p.DeviceCapabilities(office, {}, DC_BINNAMES, binNames);
    EXPECT_EQ(QString::fromUtf16(binNames + kBinNameLength), QStringLiteral("Lower tray"));

    // Resolutions are written as x, y pairs: 3 of them fill 6 values.
    ASSERT_EQ(p.DeviceCapabilities(office, {}, DC_ENUMRESOLUTIONS, nullptr), 3);
    int32_t res[6] = {};
    p.DeviceCapabilities(office, {}, DC_ENUMRESOLUTIONS, res);
    EXPECT_EQ(std::vector<int32_t>(res, res + 6), (std::vector<int32_t>{300, 300, 600, 600, 1200, 1200}));
}

TEST_F(PrinterTest, LongNamesAreCutToTheirEntry)
{
    // The 40-character name is longer than one bin name entry.
    Fake->Printers[1].Caps.Bins[0].Name = QString(40, QLatin1Char('b'));
    Printer().Reset();
    char16_t names[3 * kBinNameLength + 1];
    // A sentinel after the third entry detects any write beyond the buffer.
    names[3 * kBinNameLength] = u'#';
    Printer().DeviceCapabilities(QStringLiteral("Office"), {}, DC_BINNAMES, names);
    // The name is cut to kBinNameLength - 1 characters plus a terminator, so reading from the
    // start stops at the end of the first entry.
    EXPECT_EQ(QString::fromUtf16(names), QString(kBinNameLength - 1, QLatin1Char('b')));
    EXPECT_EQ(names[3 * kBinNameLength], u'#'); // nothing written past the last entry
}

TEST_F(PrinterTest, DeviceModeIsThePrintersOwnForTheProcess)
{
    TPrinter &p = Printer();
    TDevMode *dm = DevMode();
    ASSERT_NE(dm, nullptr);
    // Office's defaults are Letter and one copy.
    EXPECT_EQ(dm->dmPaperSize, DMPAPER_LETTER);
    EXPECT_EQ(dm->dmCopies, 1);
    // The changes are made directly through the pointer; no call is needed to store them.
    dm->dmOrientation = DMORIENT_LANDSCAPE;
    dm->dmPaperSize = DMPAPER_A4;
    dm->dmFields |= DM_COPIES;
    dm->dmCopies = 3;
    EXPECT_EQ(DevMode(), dm); // the same record, changes kept
    EXPECT_EQ(DevMode()->dmCopies, 3);

    // Another printer has its own record; coming back finds the changes.
    p.SetPrinterIndex(0);
    // Plain's record still holds its own defaults, A4 portrait.
    EXPECT_EQ(DevMode()->dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(DevMode()->dmOrientation, DMORIENT_PORTRAIT);
    p.SetPrinterIndex(1);
    EXPECT_EQ(DevMode()->dmOrientation, DMORIENT_LANDSCAPE);

    // SetPrinter with a record copies it; without one the driver's defaults return.
    TDevMode copy = *dm;
    copy.dmScale = 50;
    // The copy's device name is not taken: the record keeps the printer's name, as the check below
    // shows.
    copy.dmDeviceName = QStringLiteral("whatever");
    p.SetPrinter(QStringLiteral("Office"), {}, {}, &copy);
    EXPECT_EQ(dm->dmScale, 50);
    EXPECT_EQ(dm->dmDeviceName, QStringLiteral("Office"));
    // With no record the same object is reset to the driver's defaults in place, so landscape, 3
    // copies and scale 50 are all undone.
    p.SetPrinter(QStringLiteral("Office"), {}, {}, nullptr);
    EXPECT_EQ(DevMode(), dm); // a pointer handed out earlier stays valid
    EXPECT_EQ(dm->dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(dm->dmCopies, 1);
    EXPECT_EQ(dm->dmScale, 100);

    p.SetPrinter(QStringLiteral("Plain"), {}, {}, nullptr);
    EXPECT_EQ(p.PrinterIndex(), 0);
    EXPECT_THROW(p.SetPrinter(QStringLiteral("Nobody"), {}, {}, nullptr), EPrinter);
}

TEST_F(PrinterTest, JobLogWithPerPageSettings)
{
    TPrinter &p = Printer();
    TDevMode *dm = DevMode();
    p.SetTitle(QStringLiteral("Sales"));
    p.BeginDoc();
    EXPECT_TRUE(p.Printing());
    // BeginDoc opens page 1 itself.
    EXPECT_EQ(p.PageNumber(), 1);
    ASSERT_NE(p.Canvas(), nullptr);
    p.Canvas()->drawLine(10, 20, 110, 20);

    // A change of the device mode reaches the running job only through ResetDC.
    dm->dmOrientation = DMORIENT_LANDSCAPE;
    dm->dmPaperSize = DMPAPER_A4;
    // This NewPage comes before ResetDC, so page 2 still has Letter portrait, equal to page 1.
    p.NewPage();
    EXPECT_TRUE(p.ResetDC());
    p.NewPage();
    p.Canvas()->drawRect(0, 0, 50, 50);
    EXPECT_EQ(p.PageNumber(), 3);
    p.EndDoc();
    EXPECT_FALSE(p.Printing());

    ASSERT_EQ(Fake->Jobs.size(), 1u);
    const TFakeJobLog &job = Fake->Jobs[0];
    EXPECT_EQ(job.Printer, QStringLiteral("Office"));
    EXPECT_EQ(job.Title, QStringLiteral("Sales"));
    EXPECT_TRUE(job.Ended);
    EXPECT_FALSE(job.Aborted);
    ASSERT_EQ(job.Pages.size(), 3u);

    // Letter portrait at 600 dpi with 4.2 mm margins all round.
    const TPageGeometry &g1 = job.Pages[0].Page;
    EXPECT_EQ(g1, job.Pages[1].Page);
    EXPECT_EQ(g1.PaperCode, DMPAPER_LETTER);
    EXPECT_EQ(g1.DpiX, 600);
    // Letter is 2159 x 2794 tenths of a millimetre; at 600 dpi that is 2159 * 600 / 254 = 5100 by
    // 6600 pixels. The 4.2 mm margin is 42 * 600 / 254 = 99.2, which rounds to 99.
    EXPECT_EQ(g1.PhysicalWidth, 5100);
    EXPECT_EQ(g1.PhysicalHeight, 6600);
    EXPECT_EQ(g1.OffsetX, 99);
    EXPECT_EQ(g1.PrintableWidth, 5100 - 2 * 99);
    EXPECT_EQ(job.Pages[0].Drawn.topLeft(), QPoint(10, 20));
    EXPECT_EQ(job.Pages[0].Drawn.width(), 100);
    // Nothing was drawn on page 2, so its drawn area is empty.
    EXPECT_TRUE(job.Pages[1].Drawn.isEmpty());

    // A4 landscape, 5 mm margins.
    const TPageGeometry &g3 = job.Pages[2].Page;
    EXPECT_EQ(job.Pages[2].DevMode.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(g3.PaperCode, DMPAPER_A4);
    EXPECT_EQ(g3.Orientation, DMORIENT_LANDSCAPE);
    // Landscape swaps the paper's sides, so A4 reads as 2970 x 2100.
    EXPECT_EQ(g3.PaperWidth, 2970);
    EXPECT_EQ(g3.PaperLength, 2100);
    // 2970 * 600 / 254 = 7015.7, which rounds to 7016, and 2100 * 600 / 254 = 4960.6, which rounds
    // to 4961.
    EXPECT_EQ(g3.PhysicalWidth, 7016);
    EXPECT_EQ(g3.PhysicalHeight, 4961);
    // The 5 mm margin gives 50 * 600 / 254 = 118.1, so 118.
    EXPECT_EQ(g3.OffsetY, 118);
    EXPECT_FALSE(job.Pages[2].Drawn.isEmpty());

    // The next job starts with the device mode as it is now.
    p.BeginDoc();
    p.EndDoc();
    ASSERT_EQ(Fake->Jobs.size(), 2u);
    // A job with nothing drawn still logs one page.
    EXPECT_EQ(Fake->Jobs[1].DevMode.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(Fake->Jobs[1].Pages.size(), 1u);
}

TEST_F(PrinterTest, PageCallsAndStates)
{
    TPrinter &p = Printer();
    // Page and end calls with no job running raise.
    EXPECT_THROW(p.NewPage(), EPrinter);
    EXPECT_THROW(p.EndDoc(), EPrinter);
    p.BeginDoc();
    // A second BeginDoc, or changing the printer during a job, raises.
    EXPECT_THROW(p.BeginDoc(), EPrinter);
    EXPECT_THROW(p.SetPrinterIndex(0), EPrinter);
    p.StartPage(); // the first page is already open
    p.EndPage();
    // The second EndPage finds no open page and adds nothing, so the job has two pages: the one
    // closed here and the one StartPage opens next.
    p.EndPage();
    p.StartPage();
    p.EndDoc();
    ASSERT_EQ(Fake->Jobs.size(), 1u);
    EXPECT_EQ(Fake->Jobs[0].Pages.size(), 2u);

    p.BeginDoc();
    p.NewPage();
    // An aborted job is logged as aborted, not ended, and Aborted() stays true until the next
    // BeginDoc clears it.
    p.Abort();
    EXPECT_FALSE(p.Printing());
    EXPECT_TRUE(p.Aborted());
    EXPECT_TRUE(Fake->Jobs[1].Aborted);
    EXPECT_FALSE(Fake->Jobs[1].Ended);
    p.BeginDoc();
    EXPECT_FALSE(p.Aborted());
    p.EndDoc();
}

TEST_F(PrinterTest, FailuresOnDemand)
{
    TPrinter &p = Printer();
    // The backend's failure text becomes the EPrinter message, and no job is logged.
    Fake->FailBeginDoc = QStringLiteral("Printer offline");
    try {
        p.BeginDoc();
        FAIL() << "BeginDoc did not raise";
    } catch (const EPrinter &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Printer offline"));
    }
    EXPECT_FALSE(p.Printing());
    EXPECT_TRUE(Fake->Jobs.empty());
    Fake->FailBeginDoc.clear();

    // With FailPage at 2, opening the second page fails, but the job stays running until it is
    // aborted.
    Fake->FailPage = 2;
    p.BeginDoc();
    EXPECT_THROW(p.NewPage(), EPrinter);
    EXPECT_TRUE(p.Printing());
    p.Abort();
    EXPECT_TRUE(Fake->Jobs[0].Aborted);
    Fake->FailPage = 1; // the first page fails inside BeginDoc: no job is left running
    EXPECT_THROW(p.BeginDoc(), EPrinter);
    EXPECT_FALSE(p.Printing());
    EXPECT_TRUE(Fake->Jobs[1].Aborted);
    Fake->FailPage = 0;

    // A failing EndDoc still leaves the printer idle, and the job is not marked as ended.
    Fake->FailEndDoc = QStringLiteral("Out of paper");
    p.BeginDoc();
    try {
        p.EndDoc();
        FAIL() << "EndDoc did not raise";
    } catch (const EPrinter &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Out of paper"));
    }
    EXPECT_FALSE(p.Printing());
    EXPECT_FALSE(Fake->Jobs[2].Ended);
    Fake->FailEndDoc.clear();
    p.BeginDoc(); // idle again: a new job starts
    p.EndDoc();
    EXPECT_TRUE(Fake->Jobs[3].Ended);
}

TEST_F(PrinterTest, HandleReportsThePageAndDrawsOnIt)
{
    TPrinter &p = Printer();
    TDevMode *dm = DevMode();
    // The handle exists while idle and reports the page the next job would print.
    HDC dc = p.Handle();
    ASSERT_NE(dc, nullptr);
    // Idle: the page the next job would print, Letter at 600 dpi with 4.2 mm margins.
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 600);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 5100);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 6600);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 99);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), 99);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 5100 - 2 * 99);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 6600 - 2 * 99);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    Rectangle(dc, 0, 0, 10, 10); // no job: nothing to draw on, nothing breaks

    dm->dmOrientation = DMORIENT_LANDSCAPE;
    EXPECT_EQ(GetDeviceCaps(p.Handle(), PHYSICALWIDTH), 6600); // a settings change shows at the next read
    EXPECT_EQ(p.Handle(), dc);

    p.BeginDoc();
    EXPECT_EQ(p.Handle(), dc); // same resolution: the same handle
    // During a job, drawing through the handle lands on the open page and shows up in that page's
    // Drawn area.
    Rectangle(dc, 10, 20, 110, 70);
    p.EndPage();
    Rectangle(dc, 500, 500, 600, 600); // between pages: nowhere
    dm->dmOrientation = DMORIENT_PORTRAIT;
    // ResetDC comes before StartPage, so page 2 opens in portrait, 5100 pixels wide.
    p.ResetDC();
    p.StartPage();
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 5100);
    p.EndDoc();
    ASSERT_EQ(Fake->Jobs.size(), 1u);
    const std::vector<TFakePageLog> &pages = Fake->Jobs[0].Pages;
    ASSERT_EQ(pages.size(), 2u);
    // Device (0, 0) is the corner of the printable area; GDI leaves out the
    // right and bottom edges.
    EXPECT_EQ(pages[0].Drawn.topLeft(), QPoint(10, 20));
    // The right edge at 110 is left out, so the drawn area ends at 110 at most.
    EXPECT_LE(pages[0].Drawn.right(), 110);
    EXPECT_TRUE(pages[1].Drawn.isEmpty());

    // A job at another resolution gets a handle made for it; the old one still answers.
    dm->dmPrintQuality = 300;
    dm->dmYResolution = 300;
    p.BeginDoc();
    HDC dc300 = p.Handle();
    EXPECT_NE(dc300, dc);
    EXPECT_EQ(GetDeviceCaps(dc300, LOGPIXELSX), 300);
    // Letter at 300 dpi: 2159 * 300 / 254 = 2550.
    EXPECT_EQ(GetDeviceCaps(dc300, PHYSICALWIDTH), 2550);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
    // A resolution change inside the job is not taken: its text was measured at 300.
    dm->dmPrintQuality = 1200;
    dm->dmYResolution = 1200;
    p.ResetDC();
    p.NewPage();
    EXPECT_EQ(GetDeviceCaps(dc300, LOGPIXELSX), 300);
    p.EndDoc();
    // The second page of the 300 dpi job is still logged at 300 dpi after the attempted change to
    // 1200.
    EXPECT_EQ(Fake->Jobs[1].Pages[1].Page.DpiX, 300);
}

TEST_F(PrinterTest, PageCallsOnTheHandle)
{
    TPrinter &p = Printer();
    TDevMode *dm = DevMode();
    HDC dc = p.Handle();
    // Page calls on the handle return 0 when no job is running.
    EXPECT_EQ(StartPage(dc), 0); // not printing
    p.BeginDoc();
    TNullDC other;
    // Calls on a handle that is not the printer's return 0, or nullptr for ResetDCW.
    EXPECT_EQ(EndPage(&other), 0); // not the printer's handle
    EXPECT_EQ(ResetDCW(&other, dm), nullptr);
    EXPECT_EQ(EndPage(dc), 1);
    TDevMode landscape = *dm;
    landscape.dmOrientation = DMORIENT_LANDSCAPE;
    // ResetDCW takes its settings from a separate record, so the job's page changes while the
    // printer's record keeps portrait.
    EXPECT_EQ(ResetDCW(dc, &landscape), dc);
    EXPECT_EQ(StartPage(dc), 1);
    // Landscape Letter is 2794 * 600 / 254 = 6600 pixels wide.
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 6600);
    // AbortDoc ends the job as aborted; both pages stay in the log.
    EXPECT_EQ(AbortDoc(dc), 1);
    EXPECT_FALSE(p.Printing());
    ASSERT_EQ(Fake->Jobs.size(), 1u);
    EXPECT_EQ(Fake->Jobs[0].Pages.size(), 2u);
    EXPECT_TRUE(Fake->Jobs[0].Aborted);
    EXPECT_EQ(dm->dmOrientation, DMORIENT_PORTRAIT); // the printer's own settings are untouched
}

TEST(PageGeometry, FromDeviceMode)
{
    TPrinterCaps caps = TFakePrinterBackend::OfficePrinter(QStringLiteral("x")).Caps;
    // Distinct margins on the first paper, Letter, make it visible how landscape turns them.
    caps.Papers[0].Left = 10, caps.Papers[0].Top = 20, caps.Papers[0].Right = 30, caps.Papers[0].Bottom = 40;
    // Each case gives the device mode fields to set, then the expected paper code, x and y dpi,
    // paper width and length in tenths of a millimetre, and the left, top, right and bottom
    // margins.
    struct Case {
        const char *what;
        uint32_t fields;
        int16_t orientation, paper, length, width, quality, yres;
        QString form;
        int16_t code;
        int32_t dpiX, dpiY, paperW, paperL, ml, mt, mr, mb;
    } cases[] = {
        {"defaults", 0, 0, 0, 0, 0, 0, 0, {}, 1, 600, 600, 2159, 2794, 10, 20, 30, 40},
        {"landscape turns margins", DM_ORIENTATION, 2, 0, 0, 0, 0, 0, {}, 1, 600, 600, 2794, 2159, 20, 30, 40, 10},
        {"paper by code", DM_PAPERSIZE, 0, 5, 0, 0, 0, 0, {}, 5, 600, 600, 2159, 3556, 42, 42, 42, 42},
        {"form name", DM_FORMNAME, 0, 0, 0, 0, 0, 0, QStringLiteral("a4"), 9, 600, 600, 2100, 2970, 50, 50, 50, 50},
        {"code not offered", DM_PAPERSIZE, 0, 8, 0, 0, 0, 0, {}, 8, 600, 600, 2970, 4200, 0, 0, 0, 0},
        // A custom size keeps the margins of the printer's default paper.
        {"custom size",
         DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH,
         0,
         256,
         1500,
         1000,
         0,
         0,
         {},
         256,
         600,
         600,
         1000,
         1500,
         10,
         20,
         30,
         40},
        {"resolution",
         DM_PRINTQUALITY | DM_YRESOLUTION,
         0,
         0,
         0,
         0,
         300,
         150,
         {},
         1,
         300,
         150,
         2159,
         2794,
         10,
         20,
         30,
         40},
        {"named quality keeps default",
         DM_PRINTQUALITY,
         0,
         0,
         0,
         0,
         -4,
         0,
         {},
         1,
         600,
         600,
         2159,
         2794,
         10,
         20,
         30,
         40},
        {"at most 1200 dpi", DM_PRINTQUALITY, 0, 0, 0, 0, 2400, 0, {}, 1, 1200, 1200, 2159, 2794, 10, 20, 30, 40},
    };
    // The cases cover these rules. Landscape moves each margin one side round (left takes the old
    // top, and so on). A form name is matched regardless of case. A code the printer does not
    // offer (8) takes its size from the table and gets no margins. A custom size keeps the default
    // paper's margins. A negative quality keeps 600 dpi. 2400 dpi is cut to 1200.
    for (const Case &c : cases) {
        TDevMode dm;
        dm.dmFields = c.fields;
        dm.dmOrientation = c.orientation;
        dm.dmPaperSize = c.paper;
        dm.dmPaperLength = c.length;
        dm.dmPaperWidth = c.width;
        dm.dmPrintQuality = c.quality;
        dm.dmYResolution = c.yres;
        dm.dmFormName = c.form;
        const TPageGeometry g = ComputePageGeometry(dm, caps);
        EXPECT_EQ(g.PaperCode, c.code) << c.what;
        EXPECT_EQ(g.DpiX, c.dpiX) << c.what;
        EXPECT_EQ(g.DpiY, c.dpiY) << c.what;
        EXPECT_EQ(g.PaperWidth, c.paperW) << c.what;
        EXPECT_EQ(g.PaperLength, c.paperL) << c.what;
        EXPECT_EQ(QList<int32_t>({g.MarginLeft, g.MarginTop, g.MarginRight, g.MarginBottom}),
                  QList<int32_t>({c.ml, c.mt, c.mr, c.mb}))
            << c.what;
        // For the defaults case this is 2159 * 600 / 254 = 5100. In the resolution case the y
        // offset is 20 * 150 / 254 = 11.8, which rounds to 12.
        EXPECT_EQ(g.PhysicalWidth, MulDiv(c.paperW, c.dpiX, 254)) << c.what;
        EXPECT_EQ(g.OffsetY, MulDiv(c.mt, c.dpiY, 254)) << c.what;
        // The printable height is the physical height minus the top offset and minus the bottom
        // margin in pixels.
        EXPECT_EQ(g.PrintableHeight, g.PhysicalHeight - g.OffsetY - MulDiv(c.mb, c.dpiY, 254)) << c.what;
    }
}

} // namespace
} // namespace ixo
