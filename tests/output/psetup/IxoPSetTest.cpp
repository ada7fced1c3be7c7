// Printer capabilities, device-mode settings and the printer set-up against
// the fake printer backend. Snapshots are cached by printer name for the life
// of the process, so every test uses printers of its own names.
#include "output/IxoPSet.h"
#include "output/IxoSetup.h"

#include "framework/printers/CupsBackend.h"
#include "framework/printers/FakePrinterBackend.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/Exceptions.h"
#include "tests/common/DocTestUtil.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace ixo;

namespace {

using ixo::test::Fresh;

class PrinterSettingsTest : public ::testing::Test {
protected:
    // Installs the printers and makes the first one the default.
    TFakePrinterBackend &Install(std::vector<TFakePrinter> printers, bool withDefault = true)
    {
        auto fake = std::make_unique<TFakePrinterBackend>();
        fake->Printers = std::move(printers);
        if (withDefault && !fake->Printers.empty()) fake->Default = fake->Printers.front().Name;
        Fake = fake.get();
        SetPrinterBackend(std::move(fake));
        return *Fake;
    }
    TFakePrinterBackend &InstallOffice() { return Install({TFakePrinterBackend::OfficePrinter(Fresh("Office"))}); }
    void TearDown() override { SetPrinterBackend(std::make_unique<TCupsBackend>()); }

    // The selected printer's own device mode.
    TDevMode &DevMode()
    {
        QString device, driver, port;
        TDevMode *dm = nullptr;
        Printer().GetPrinter(device, driver, port, dm);
        EXPECT_NE(dm, nullptr);
        return *dm;
    }

    TFakePrinterBackend *Fake = nullptr;
};

// A printer without paper size in its defaults, with a custom-size paper, an
// envelope without a standard code and a bin without a standard code.
TFakePrinter OddPrinter(const QString &name)
{
    TFakePrinter p = TFakePrinterBackend::OfficePrinter(name);
    p.Caps.Papers[3].Name = QStringLiteral("Envelope #10");
    p.Caps.Papers[3].Code = 257;
    p.Caps.Papers.push_back({QStringLiteral("Custom size"), DMPAPER_USER, 1000, 2000, 0, 0, 0, 0, "custom"});
    p.Caps.Bins = {{QStringLiteral("Tray 1"), 1, "tray-1"}, {QStringLiteral("LOWER Tray"), 260, "tray-2"}};
    p.Caps.Defaults.dmFields &= ~(DM_PAPERSIZE | DM_FORMNAME);
    return p;
}

} // namespace

// ---- names and matching -------------------------------------------------------------------

TEST(PrinterNames, PaperAndBinNames)
{
    const std::pair<int, const char *> papers[] = {
        {1, "Letter"},
        {2, "LETTER SMALL"},
        {5, "Legal"},
        {9, "A4"},
        {16, "10 14"},
        {20, "ENV 10"},
        {26, "E SHEET"},
        {27, "ENV_DL"},
        {39, "FANFOLD_US"},
        {44, "9X11"},
        {69, "DBL_JAPANESE_POSTCARD"},
        {93, "P16K"},
        {105, "PENV_10"},
        {118, "PENV_10_ROTATED"},
        {256, "Custom"},
        {0, "Letter"},
        {48, "Letter"},
        {49, "Letter"},
        {71, "Letter"},
        {91, "Letter"},
        {106, "Letter"},
        {119, "Letter"},
        {255, "Letter"},
        {300, "Letter"},
        {-1, "Letter"},
    };
    for (const auto &[code, name] : papers)
        EXPECT_EQ(TIxoPrinterInfo::GetPaperName(code), QLatin1String(name)) << code;

    const std::pair<int, const char *> bins[] = {
        {1, "Upper"},
        {2, "Lower"},
        {4, "Manual"},
        {6, "Envelope Manual"},
        {9, "Small Format"},
        {11, "Large Capacity"},
        {14, "Cassette"},
        {15, "Form Source"},
        {12, "Override Bin #12"},
        {0, "Override Bin #0"},
        {260, "Override Bin #260"},
    };
    for (const auto &[code, name] : bins)
        EXPECT_EQ(TIxoPrinterInfo::GetBinName(code), QLatin1String(name)) << code;
}

TEST(PrinterNames, CompareStringsMatchesEveryWordByContainment)
{
    struct Case {
        const char *a, *b;
        bool match;
    };
    const Case cases[] = {
        {"ENV 10", "Envelope #10", true}, // containment, not whole words
        {"Lower", "LOWER Tray", true},
        {"a4", "A4 Small", true},
        {"LETTER SMALL", "Letter", false},
        {"ENV 10", "Envelope #9", false},
        {"", "anything", false},
        {"A  B", "A B", false}, // an empty word between two blanks
        {" A", "A", false},
        {"A ", "A", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TIxoPrinterInfo::CompareStrings(QLatin1String(c.a), QLatin1String(c.b)), c.match)
            << c.a << " / " << c.b;
}

// ---- the snapshot -----------------------------------------------------------------------------

TEST_F(PrinterSettingsTest, SnapshotOfTheCurrentPrinter)
{
    TFakePrinter office = TFakePrinterBackend::OfficePrinter(Fresh("Office"));
    TFakePrinter other = TFakePrinterBackend::OfficePrinter(Fresh("Other"));
    other.Caps.Duplex = false;
    Install({office, other});

    TIxoPrinterInfo info;
    EXPECT_EQ(info.PrinterName(), office.Name);
    EXPECT_EQ(info.Copies(), 99);
    EXPECT_TRUE(info.Duplex());
    EXPECT_EQ(info.TrueType(), 0);
    ASSERT_EQ(info.BinList().size(), 3u);
    EXPECT_EQ(info.BinList()[1].binName, QStringLiteral("Lower tray"));
    EXPECT_EQ(info.BinList()[1].binNumber, 2);
    ASSERT_EQ(info.PaperList().size(), 4u);
    EXPECT_EQ(info.PaperList()[2].PaperName, QStringLiteral("A4"));
    EXPECT_EQ(info.PaperList()[2].PaperNum, 9);
    EXPECT_EQ(info.PaperList()[2].PaperSize, QPoint(2100, 2970));
    ASSERT_EQ(info.Resolutions().size(), 3u);
    EXPECT_EQ(info.Resolutions()[2].HorzRes, 1200);
    EXPECT_EQ(info.DeviceMode, nullptr); // not held after the snapshot
    EXPECT_FALSE(info.PrinterChanged());

    // The first-seen settings: every field of the defaults, flagged; no paper
    // length or width (the nested lookup had no paper list).
    const TIxoPrinterSettings &first = info.PrinterSettings();
    EXPECT_EQ(first.PaperSize(), 1);
    EXPECT_EQ(first.PrintQuality(), 600);
    EXPECT_EQ(first.FormName(), QStringLiteral("Letter"));
    EXPECT_FALSE(first.PrintSet(apsFormName));
    EXPECT_TRUE(first.PrintSet(apsCollate));
    EXPECT_FALSE(first.PrintSet(apsPaperLength));
    EXPECT_EQ(first.PaperLength(), 0);

    Printer().SetPrinterIndex(1);
    EXPECT_TRUE(info.PrinterChanged());
    TIxoPrinterInfo second;
    EXPECT_EQ(second.PrinterName(), other.Name);
    EXPECT_FALSE(second.Duplex());

    TIxoPrinterInfo copy;
    copy.Assign(&info);
    EXPECT_EQ(copy.PrinterName(), office.Name);
    EXPECT_TRUE(copy.Duplex());
    EXPECT_EQ(copy.PaperList().size(), 4u);
    EXPECT_EQ(copy.PrinterSettings().PrintQuality(), 600);
}

TEST_F(PrinterSettingsTest, ListsAreSizedByThePrinterAndNamesCutToTheirFields)
{
    TFakePrinter big = TFakePrinterBackend::OfficePrinter(Fresh("Big"));
    big.Caps.Bins.clear();
    for (int i = 0; i < 300; ++i)
        big.Caps.Bins.push_back({QStringLiteral("Bin number %1 with a long name").arg(i), uint16_t(256 + i), {}});
    big.Caps.Papers.push_back({QString(70, QLatin1Char('p')), 9, 2100, 2970, 0, 0, 0, 0, {}});
    Install({big});

    TIxoPrinterInfo info;
    ASSERT_EQ(info.BinList().size(), 300u);
    EXPECT_EQ(info.BinList()[299].binNumber, 555);
    EXPECT_EQ(info.BinList()[299].binName, QStringLiteral("Bin number 299 with a l")); // 23 characters
    ASSERT_EQ(info.PaperList().size(), 5u);
    EXPECT_EQ(info.PaperList()[4].PaperName, QString(63, QLatin1Char('p')));
}

TEST_F(PrinterSettingsTest, CacheKeepsTheFirstSeenSettings)
{
    InstallOffice();
    {
        TIxoPrinterInfo first;
    }
    DevMode().dmOrientation = DMORIENT_LANDSCAPE;
    TIxoPrinterInfo later;
    EXPECT_EQ(later.PrinterSettings().Orientation(), DMORIENT_PORTRAIT);
}

TEST_F(PrinterSettingsTest, Lookups)
{
    Install({OddPrinter(Fresh("Odd"))});
    TIxoPrinterInfo info;
    EXPECT_EQ(info.GetPaperByNum(5)->PaperName, QStringLiteral("Legal"));
    EXPECT_EQ(info.GetPaperByNum(8), nullptr);
    EXPECT_EQ(info.GetPaperByName(QStringLiteral("legal"))->PaperNum, 5);
    EXPECT_EQ(info.GetPaperByName(QStringLiteral("Leg")), nullptr);
    EXPECT_EQ(info.GetPaperByNum(20), nullptr);
    EXPECT_EQ(info.FindPaperByName(TIxoPrinterInfo::GetPaperName(20))->PaperName, QStringLiteral("Envelope #10"));
    // No bin of code 2: the first bin whose name holds the word LOWER.
    EXPECT_EQ(info.FindBinByNum(2)->binNumber, 260);
    EXPECT_EQ(info.FindBinByNum(1)->binName, QStringLiteral("Tray 1"));
    EXPECT_EQ(info.FindBinByNum(5), nullptr);

    // Resolutions 300, 600, 1200: the last later entry at least as large.
    EXPECT_EQ(info.GetResolution(600, 600)->HorzRes, 1200);
    EXPECT_EQ(info.GetResolution(2400, 2400)->HorzRes, 300);
    EXPECT_EQ(info.GetResolution(0, 0)->HorzRes, 1200);
    info.Resolutions().clear();
    EXPECT_EQ(info.GetResolution(0, 0), nullptr);
}

// ---- reading the device mode -----------------------------------------------------------------

TEST_F(PrinterSettingsTest, GetValuesReadsTheDeviceMode)
{
    Install({OddPrinter(Fresh("Odd"))});
    TDevMode &dm = DevMode();
    dm.dmFields |= DM_PAPERSIZE;
    dm.dmPaperSize = DMPAPER_A4;

    TIxoPrinterSettings s;
    s.GetValues();
    EXPECT_EQ(s.Orientation(), 1);
    EXPECT_EQ(s.PaperSize(), 9);
    EXPECT_EQ(s.PaperLength(), 2970);
    EXPECT_EQ(s.PaperWidth(), 2100);
    EXPECT_EQ(s.DefaultSource(), 1);
    EXPECT_EQ(s.TTOption(), 2);
    for (int i = 0; i < IxoPrintSettingsCount; ++i)
        EXPECT_EQ(s.PrintSet(i), i != apsFormName) << i;

    // Landscape: length and width from the paper's width and length.
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    TIxoPrinterSettings land;
    land.GetValues();
    EXPECT_EQ(land.PaperLength(), 2100);
    EXPECT_EQ(land.PaperWidth(), 2970);

    // No orientation field, fresh settings (orientation 0): the landscape order.
    dm.dmFields &= ~DM_ORIENTATION;
    TIxoPrinterSettings none;
    none.GetValues();
    EXPECT_FALSE(none.PrintSet(apsOrientation));
    EXPECT_EQ(none.PaperLength(), 2100);

    // A form name replaces the paper found by code, also by none.
    dm.dmFields |= DM_FORMNAME;
    dm.dmFormName = QStringLiteral("legal");
    TIxoPrinterSettings byName;
    byName.GetValues();
    EXPECT_EQ(byName.FormName(), QStringLiteral("legal"));
    EXPECT_FALSE(byName.PrintSet(apsFormName));
    EXPECT_EQ(byName.PaperLength(), 2159);
    dm.dmFormName = QStringLiteral("No such form");
    TIxoPrinterSettings noPaper;
    noPaper.GetValues();
    EXPECT_FALSE(noPaper.PrintSet(apsPaperLength));

    // Custom paper: length and width from the device mode.
    dm.dmFields = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
    dm.dmPaperSize = DMPAPER_USER;
    dm.dmPaperLength = 1234;
    dm.dmPaperWidth = -5;
    TIxoPrinterSettings custom;
    custom.GetValues();
    EXPECT_TRUE(custom.CustomPaperSize());
    EXPECT_EQ(custom.PaperLength(), 1234);
    EXPECT_EQ(custom.PaperWidth(), -5);
}

// ---- writing the device mode -----------------------------------------------------------------

TEST_F(PrinterSettingsTest, UnflaggedSettingsReturnToTheirFirstSeenValues)
{
    InstallOffice();
    {
        TIxoPrinterInfo first;
    } // the printer is seen: portrait, letter, 1 copy
    TDevMode &dm = DevMode();
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    dm.dmCopies = 7;
    dm.dmPaperSize = DMPAPER_LEGAL;
    dm.dmFields &= ~DM_COLLATE;

    TIxoPrinterSettings s;
    s.SetValues(false);
    EXPECT_EQ(dm.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(dm.dmCopies, 1);
    EXPECT_TRUE(dm.Has(DM_COLLATE));
    EXPECT_EQ(dm.dmPaperSize, DMPAPER_LEGAL); // paper only when this object asks for it
    // Print quality 600 is a resolution: never written, so it stays as it is.
    dm.dmPrintQuality = 300;
    s.SetValues(false);
    EXPECT_EQ(dm.dmPrintQuality, 300);
}

TEST_F(PrinterSettingsTest, PaperByFormNameCodeAndStandardName)
{
    Install({OddPrinter(Fresh("Odd"))});
    {
        TIxoPrinterInfo first;
    }
    TDevMode &dm = DevMode();

    TIxoPrinterSettings byName;
    byName.SetFormName(QStringLiteral("a4"));
    byName.SetValues(false);
    EXPECT_TRUE(dm.Has(DM_FORMNAME) && dm.Has(DM_PAPERSIZE));
    EXPECT_EQ(dm.dmFormName, QStringLiteral("A4")); // the driver's name
    EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);

    // An unknown form falls back to the code; the form name becomes the
    // name of the paper found.
    TIxoPrinterSettings fallback;
    fallback.SetFormName(QStringLiteral("Nothing like it"));
    fallback.SetPaperSize(DMPAPER_LEGAL);
    fallback.SetValues(false);
    EXPECT_EQ(dm.dmFormName, QStringLiteral("Legal"));
    EXPECT_EQ(dm.dmPaperSize, DMPAPER_LEGAL);

    // A code the printer lacks: the word match of its standard name.
    TIxoPrinterSettings words;
    words.SetPaperSize(20); // "ENV 10"
    words.SetValues(false);
    EXPECT_EQ(dm.dmPaperSize, 257);
    EXPECT_FALSE(dm.Has(DM_FORMNAME)); // the form name flag is not set here

    // No paper code known anywhere and no match: both bits cleared.
    TIxoPrinterSettings nothing;
    nothing.SetFormName(QStringLiteral("Nothing like it"));
    nothing.SetValues(false);
    EXPECT_FALSE(dm.Has(DM_FORMNAME));
    EXPECT_FALSE(dm.Has(DM_PAPERSIZE));
}

TEST_F(PrinterSettingsTest, LengthAndWidthOnlyForCustomPaper)
{
    Install({OddPrinter(Fresh("Odd"))});
    {
        TIxoPrinterInfo first;
    }
    TDevMode &dm = DevMode();

    TIxoPrinterSettings a4;
    a4.SetPaperSize(DMPAPER_A4);
    a4.SetPaperLength(1000);
    a4.SetPaperWidth(500);
    a4.SetValues(false);
    EXPECT_FALSE(dm.Has(DM_PAPERLENGTH) || dm.Has(DM_PAPERWIDTH));
    a4.SetCustomPaperSize(true);
    a4.SetValues(false);
    EXPECT_EQ(dm.dmPaperLength, 1000);
    EXPECT_EQ(dm.dmPaperWidth, 500);

    dm.dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
    TIxoPrinterSettings custom;
    custom.SetPaperSize(DMPAPER_USER);
    custom.SetPaperLength(70000); // low 16 bits: 70000 - 65536
    custom.SetValues(false);
    EXPECT_EQ(dm.dmPaperSize, DMPAPER_USER);
    EXPECT_EQ(dm.dmPaperLength, 70000 - 65536);
    EXPECT_FALSE(dm.Has(DM_PAPERWIDTH)); // neither flagged nor seen
}

// A page of custom paper asks for it only where the printer takes custom
// sizes and this one; anywhere else no paper is asked for and the printer
// keeps its own sheet (never a listed sheet that happens to hold the page,
// nor one that is only called "Custom"). A length or width left from an
// earlier custom page does not resize the next paper.
TEST_F(PrinterSettingsTest, ACustomPaperGoesOnlyToAPrinterThatTakesIt)
{
    TFakePrinter office = TFakePrinterBackend::OfficePrinter(Fresh("Office"));
    office.Caps.Papers.push_back({QStringLiteral("Custom 4 x 6"), 257, 1016, 1524, 0, 0, 0, 0, "custom_4x6"});
    const TFakePrinter custom = TFakePrinterBackend::CustomSizePrinter(Fresh("Custom sizes"));
    const struct {
        const TFakePrinter *Printer;
        double Width, Length; // inches
        bool Sent;
    } cases[] = {
        {&office, 4.5, 4, false}, {&office, 4, 9, false},   {&custom, 4.5, 4, true},
        {&custom, 8.5, 14, true}, {&custom, 20, 20, false}, // larger than the printer takes
        {&custom, 0.5, 4, false},                           // narrower
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Printer->Name.toStdString() + " " + std::to_string(c.Width) + " x " + std::to_string(c.Length));
        Install({*c.Printer});
        TDevMode &dm = DevMode();
        TIxoPrinterSetup ps;
        ps.SetPaperSize(DMPAPER_USER);
        ps.SetLength(c.Length);
        ps.SetWidth(c.Width);
        ps.SetData();
        EXPECT_EQ(dm.Has(DM_PAPERSIZE), c.Sent);
        EXPECT_EQ(dm.Has(DM_PAPERLENGTH) || dm.Has(DM_PAPERWIDTH), c.Sent);
        const TPageGeometry page = Printer().PageGeometry();
        if (c.Sent) {
            EXPECT_EQ(page.PaperCode, DMPAPER_USER);
            EXPECT_EQ(page.PaperWidth, qRound(c.Width * 254));
            EXPECT_EQ(page.PaperLength, qRound(c.Length * 254));
        } else {
            EXPECT_EQ(page.PaperCode, DMPAPER_LETTER); // the printer's own sheet
        }

        TIxoPrinterSetup a4;
        a4.SetPaperSize(DMPAPER_A4);
        a4.SetData();
        EXPECT_FALSE(dm.Has(DM_PAPERLENGTH) || dm.Has(DM_PAPERWIDTH));
        EXPECT_EQ(Printer().PageGeometry().PaperWidth, 2100);
    }
}

TEST_F(PrinterSettingsTest, ValuesTheRulesRejectAreSkipped)
{
    Install({OddPrinter(Fresh("Odd"))});
    {
        TIxoPrinterInfo first;
    }
    TDevMode &dm = DevMode();

    TIxoPrinterSettings s;
    s.SetOrientation(3);
    s.SetPrintQuality(-3);
    s.SetColor(0);
    s.SetDefaultSource(2); // found by the word LOWER: bin 260
    s.SetDuplex(9);        // duplex is written whatever the value
    s.SetYResolution(1200);
    s.SetTTOption(3);
    s.SetValues(false);
    EXPECT_EQ(dm.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(dm.dmPrintQuality, DMRES_MEDIUM);
    EXPECT_EQ(dm.dmColor, DMCOLOR_COLOR);
    EXPECT_EQ(dm.dmDefaultSource, 260);
    EXPECT_EQ(dm.dmDuplex, 9);
    EXPECT_EQ(dm.dmYResolution, 600);
    EXPECT_EQ(dm.dmTTOption, DMTT_DOWNLOAD);

    TIxoPrinterSettings noBin;
    noBin.SetDefaultSource(DMBIN_ENVELOPE);
    noBin.SetPrintQuality(300);
    noBin.SetValues(false);
    EXPECT_EQ(dm.dmDefaultSource, 260);
    EXPECT_EQ(dm.dmPrintQuality, DMRES_MEDIUM);
}

TEST_F(PrinterSettingsTest, ResetStartsFromTheDriverDefaults)
{
    InstallOffice();
    {
        TIxoPrinterInfo first;
    }
    TDevMode &dm = DevMode();
    dm.dmPaperSize = DMPAPER_LEGAL;
    dm.dmScale = 50;

    TIxoPrinterSettings s;
    s.SetCopies(3);
    s.SetValues(true);
    EXPECT_EQ(dm.dmPaperSize, DMPAPER_LETTER);
    EXPECT_EQ(dm.dmScale, 100);
    EXPECT_EQ(dm.dmCopies, 3);

    dm.dmScale = 50;
    IxoResetPrinter();
    EXPECT_EQ(dm.dmScale, 100);
    EXPECT_EQ(dm.dmCopies, 1);
}

TEST_F(PrinterSettingsTest, CopiesAreWhatThePrinterCanMake)
{
    InstallOffice(); // makes at most 99 copies
    {
        TIxoPrinterInfo first;
    }
    TDevMode &dm = DevMode();
    const std::pair<int32_t, int16_t> cases[] = {{42, 42}, {99, 99}, {500, 99}, {32767, 99}, {0, 1}, {-4, 1}};
    for (const auto &[asked, made] : cases) {
        SCOPED_TRACE(asked);
        TIxoPrinterSettings s;
        s.SetCopies(asked);
        s.SetValues(false);
        EXPECT_EQ(dm.dmCopies, made);
    }
}

TEST_F(PrinterSettingsTest, ARunningJobTakesTheChangeOnItsNextPage)
{
    InstallOffice();
    Printer().BeginDoc();
    TIxoPrinterSettings s;
    s.SetOrientation(DMORIENT_LANDSCAPE);
    s.SetValues(false);
    IxoResetPrinter(); // nothing while printing
    Printer().NewPage();
    Printer().EndDoc();
    ASSERT_EQ(Fake->Jobs.size(), 1u);
    ASSERT_EQ(Fake->Jobs[0].Pages.size(), 2u);
    EXPECT_EQ(Fake->Jobs[0].Pages[0].DevMode.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(Fake->Jobs[0].Pages[1].DevMode.dmOrientation, DMORIENT_LANDSCAPE);
}

// ---- the printer set-up on a printer ---------------------------------------------------------

TEST_F(PrinterSettingsTest, SetDataAppliesFlaggedSettingsAndReadsBack)
{
    InstallOffice();
    TIxoPrinterSetup ps;
    ps.SetOrientation(2);
    ps.SetPaperSize(DMPAPER_A4);
    ps.SetCollatedCopies(false);
    ps.SetData();
    const TDevMode &dm = DevMode();
    EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(dm.dmCollate, DMCOLLATE_TRUE); // collation never reaches the printer

    // Read back in inches, landscape: the A4 sheet turned.
    EXPECT_DOUBLE_EQ(ps.Length(), 2100 / 254.0);
    EXPECT_DOUBLE_EQ(ps.Width(), 2970 / 254.0);
    EXPECT_EQ(ps.PrintQuality(), 600);
    EXPECT_EQ(ps.FormName(), QString()); // a paper chosen by code leaves no form name
    EXPECT_FALSE(ps.CollatedCopies());
    EXPECT_EQ(ps.PixelsPerInchX(), 600);
}

TEST_F(PrinterSettingsTest, PrintableAreaMargins)
{
    // Margins of 10, 20, 30 and 40 mm at 254 dpi: 100, 200, 300, 400 pixels.
    TFakePrinter p = TFakePrinterBackend::OfficePrinter(Fresh("Margins"));
    p.Caps.Papers = {{QStringLiteral("A4"), 9, 2100, 2970, 100, 200, 300, 400, {}}};
    p.Caps.Resolutions = {{254, 254}};
    p.Caps.Defaults.dmPaperSize = DMPAPER_A4;
    p.Caps.Defaults.dmFormName = QStringLiteral("A4");
    p.Caps.Defaults.dmPrintQuality = 254;
    p.Caps.Defaults.dmYResolution = 254;
    Install({p});

    TIxoPrinterSetup ps;
    ps.GetData();
    EXPECT_DOUBLE_EQ(ps.LeftPrintArea(), 100 / 254.0);
    EXPECT_DOUBLE_EQ(ps.TopPrintArea(), 200 / 254.0);
    EXPECT_DOUBLE_EQ(ps.RightPrintArea(), 300 / 254.0);
    EXPECT_DOUBLE_EQ(ps.BottomPrintArea(), 400 / 254.0);
    EXPECT_EQ(ps.PixelsPerInchY(), 254);

    // Assign leaves the target's margins alone.
    TIxoPrinterSetup fresh;
    fresh.Assign(&ps);
    EXPECT_EQ(fresh.LeftPrintArea(), 0.0);
    ps.Assign(&fresh);
    EXPECT_DOUBLE_EQ(ps.LeftPrintArea(), 100 / 254.0);
}

TEST_F(PrinterSettingsTest, PrinterCountNeedsADefaultPrinter)
{
    Install({TFakePrinterBackend::OfficePrinter(Fresh("A")), TFakePrinterBackend::OfficePrinter(Fresh("B"))}, false);
    TIxoPrinterSetup ps;
    EXPECT_EQ(ps.PrinterCount(), 0);
    EXPECT_EQ(IxoGetPrinterCount(), 2);
    // Without a selected or default printer there is no current printer to
    // read: a clear error, after which the next lookup works again.
    EXPECT_THROW(ps.GetData(), EPrinter);
    Fake->Default = Fake->Printers[1].Name;
    EXPECT_EQ(ps.PrinterCount(), 2);
    TIxoPrinterInfo info;
    EXPECT_EQ(info.PrinterName(), Fake->Printers[1].Name);
}

TEST_F(PrinterSettingsTest, NoPrinterInstalled)
{
    Install({});
    TIxoPrinterSetup ps;
    ps.SetOrientation(2);
    ps.SetData();
    EXPECT_EQ(ps.PrinterSettings().Orientation(), 2);
    EXPECT_TRUE(ps.PrinterSettings().PrintSet(apsOrientation));
    EXPECT_EQ(ps.Orientation(), 2);
    EXPECT_EQ(ps.Length(), 11.0);
    EXPECT_EQ(ps.PrinterCount(), 0);
    TIxoPrinterInfo info;
    EXPECT_TRUE(info.PaperList().empty());
    EXPECT_FALSE(info.PrinterChanged());
    IxoResetPrinter();
}

// ---- a real queue --------------------------------------------------------------------------------

TEST(PrinterSetupCups, PdfQueue)
{
    SetPrinterBackend(std::make_unique<TCupsBackend>());
    struct Restore {
        ~Restore() { SetPrinterBackend(std::make_unique<TCupsBackend>()); }
    } restore;
    const std::vector<QString> &names = Printer().Printers();
    const auto pdf = std::find(names.begin(), names.end(), QStringLiteral("PDF"));
    if (pdf == names.end()) GTEST_SKIP() << "no CUPS scheduler with a \"PDF\" queue (scripts/start-cups sets one up)";
    Printer().SetPrinterIndex(int(pdf - names.begin()));

    TIxoPrinterInfo info;
    EXPECT_EQ(info.PrinterName(), QStringLiteral("PDF"));
    ASSERT_NE(info.GetPaperByNum(DMPAPER_A4), nullptr);
    ASSERT_NE(info.GetPaperByNum(DMPAPER_LETTER), nullptr);

    TIxoPrinterSetup ps;
    ps.SetPaperSize(DMPAPER_A4);
    ps.SetOrientation(2);
    ps.SetData();
    EXPECT_EQ(ps.PaperSize(), DMPAPER_A4);
    EXPECT_EQ(ps.Orientation(), 2);
    EXPECT_NEAR(ps.Length(), 210 / 25.4, 0.01);
    EXPECT_NEAR(ps.Width(), 297 / 25.4, 0.01);
    // The cups-pdf queue prints to the edge.
    EXPECT_EQ(ps.LeftPrintArea(), 0.0);
    EXPECT_EQ(ps.BottomPrintArea(), 0.0);

    ps.SetPaperSize(DMPAPER_LETTER);
    ps.SetOrientation(1);
    ps.SetDataReset();
    EXPECT_EQ(ps.PaperSize(), DMPAPER_LETTER);
    EXPECT_NEAR(ps.Length(), 11.0, 0.01);
}
