// The page set-up against the fake printers: sheet sizes, orientation, the
// printer bridge both ways, units, streaming and assignment. Printer
// snapshots are cached by name for the life of the process, so every test
// uses printers of its own names.
#include "report/PSetup.h"

#include "framework/classes/Filer.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/FakePrinterBackend.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/Exceptions.h"
#include "output/IxoSetup.h"

#include <gtest/gtest.h>

using namespace ixo;

namespace {

// Builds a printer name from the base and a counter, so that "Office" gives "Office-1" on the
// first call and "Office-2" on the next.
QString Fresh(const char *base)
{
    // One counter for all bases that is never reset, so no two calls in the process return the
    // same name.
    static int n = 0;
    return QStringLiteral("%1-%2").arg(QLatin1String(base)).arg(++n);
}

// A page stand-in: owns a set-up, publishes it and counts the refreshes it is asked for.
class TPSPage : public TComponent, public IVrnPageSetupHost {
    IXO_CLASS(TPSPage, TComponent)
public:
    // Links the set-up back to this page, so that its setters can reach PageSetupChanged and the
    // page's designing and loading state.
    explicit TPSPage(TComponent *owner = nullptr) : TComponent(owner) { FSetup.SetPage(this); }
    // Publishes the set-up under "PageSetup", which is why streamed text carries lines such as
    // "PageSetup.Size = psA4".
    static void Publish(TPublisher<TPSPage> &p) { p.Prop(QStringLiteral("PageSetup"), &TPSPage::PageSetup); }
    // Hands out a writable pointer from a const method, which the mutable member allows.
    TVrnPageSetup *PageSetup() const { return &FSetup; }
    // Counts each refresh the set-up asks for; the tests compare exact totals, so one call too
    // many or too few fails them.
    void PageSetupChanged() override { ++Refreshes; }
    // Turns the given state flags on or off, so a test can make the page look as if it were
    // loading or reading.
    void SetState(TComponentState flags, bool on) { on ? IncludeState(flags) : ExcludeState(flags); }
    int Refreshes = 0;

private:
    mutable TVrnPageSetup FSetup;
};

class PageSetupTest : public ::testing::Test {
protected:
    // Replaces the process-wide printer backend with a fake holding just these printers; TearDown
    // puts the real backend back.
    void Install(std::vector<TFakePrinter> printers, bool withDefault = true)
    {
        auto fake = std::make_unique<TFakePrinterBackend>();
        fake->Printers = std::move(printers);
        // The first printer becomes the default only when one is wanted and the list is not empty,
        // so Install({}) leaves no printer and no default.
        if (withDefault && !fake->Printers.empty()) fake->Default = fake->Printers.front().Name;
        SetPrinterBackend(std::move(fake));
    }
    // Letter, 600 dpi, 4.2 mm margins.
    void InstallOffice() { Install({TFakePrinterBackend::OfficePrinter(Fresh("Office"))}); }
    // Every paper with a quarter-inch unprintable margin at 200 dpi.
    void InstallQuarterInchMargins()
    {
        TFakePrinter p = TFakePrinterBackend::OfficePrinter(Fresh("Margins"));
        for (TPrinterPaper &paper : p.Caps.Papers)
            paper.Left = paper.Top = paper.Right = paper.Bottom = 63; // 0.25 in at 200 dpi after rounding
        // A single 200 by 200 resolution, so that reading the printer back yields 200 dpi, as
        // CopySettingsRaisesMarginsToThePrintableArea checks.
        p.Caps.Resolutions = {{200, 200}};
        // The printer's defaults are set to the same 200 dpi, matching the single resolution
        // above.
        p.Caps.Defaults.dmPrintQuality = 200;
        p.Caps.Defaults.dmYResolution = 200;
        Install({p});
    }
    // Restores the CUPS backend, so the fake printers of one test never reach a later test.
    void TearDown() override { SetPrinterBackend(std::make_unique<TCupsBackend>()); }
};

} // namespace

// ---- sheet sizes and orientation ----------------------------------------------------------------

TEST_F(PageSetupTest, SetSizeTakesTheSheetInTheSetUpsUnits)
{
    InstallOffice();
    struct Case {
        TVrnUnits Units;
        TVrnPaperOrientation Orientation;
        TVrnPaperSize Size;
        double Width, Height;
    };
    // Expected sheets in the set-up's units after orientation; for example A4 in inches is 210 /
    // 25.4 by 297 / 25.4, about 8.27 by 11.69.
    const Case cases[] = {
        {unitMiliMeters, poPortrait, psA4, 210, 297},
        {unitMiliMeters, poLandscape, psA4, 297, 210},
        {unitInches, poPortrait, psA4, 210 / 25.4, 297 / 25.4},
        {unitCentiMeters, poPortrait, psA4, 21, 29.7},
        {unitInches, poPortrait, psLetter, 8.5, 11},
        {unitInches, poLandscape, psLetter, 11, 8.5},
        {unitMiliMeters, poPortrait, psLetter, 215.9, 279.4},
        {unitInches, poPortrait, psLedger, 17, 11},
        {unitMiliMeters, poPortrait, psQuarto, 215, 275},
        {unitMiliMeters, poPortrait, psB4, 250, 354},
        {unitInches, poPortrait, psEnv_9, 3.875, 8.875},
        {unitInches, poPortrait, psESheet, 34, 44},
        // Sizes after "use current" take the library's paper table.
        {unitMiliMeters, poPortrait, psENV_DL, 110, 220},
        {unitMiliMeters, poLandscape, psENV_DL, 220, 110},
        {unitInches, poPortrait, ps9X11, 9, 11},
        {unitMiliMeters, poPortrait, psPENV_10_ROTATED, 458, 324},
    };
    // A fresh set-up for each case, so nothing carries over from the previous row.
    for (const Case &c : cases) {
        TVrnPageSetup ps;
        // Units and orientation go in before the size, so the sheet SetSize picks is expressed in
        // those units and turned for that orientation.
        ps.SetUnits(c.Units);
        ps.SetOrientation(c.Orientation);
        ps.SetSize(c.Size);
        // A label of size, units and orientation names, added to a failure so the failing row can
        // be told apart.
        const QString what = VrnPaperSizeNames()[c.Size] + QLatin1Char('/') + VrnUnitsNames()[c.Units] +
                             QLatin1Char('/') + VrnPaperOrientationNames()[c.Orientation];
        EXPECT_EQ(ps.Size(), c.Size);
        EXPECT_NEAR(ps.Width(), c.Width, 1e-9) << what.toStdString();
        EXPECT_NEAR(ps.Height(), c.Height, 1e-9) << what.toStdString();
    }
}

TEST_F(PageSetupTest, CustomAndUseCurrentKeepTheirSheetButTurnItForLandscape)
{
    InstallOffice();
    for (TVrnPaperSize target : {psCustom, psUseCurrent}) {
        TVrnPageSetup ps;
        ps.SetSize(psA5); // leave "use current", so that setting it again is a change
        // Landscape is set before the sheet; when the size is then set to custom or "use current",
        // the 5 by 7 sheet is expected to come back turned as 7 by 5.
        ps.SetOrientation(poLandscape);
        ps.SetWidth(5);
        ps.SetHeight(7);
        ps.SetSize(target);
        EXPECT_EQ(ps.Width(), 7) << int(target);
        EXPECT_EQ(ps.Height(), 5) << int(target);
    }
}

TEST_F(PageSetupTest, TurningANamedPaperKeepsItsSheetWhateverThePrinterHolds)
{
    InstallOffice(); // holds Letter
    TVrnPageSetup ps;
    ps.SetUnits(unitMiliMeters);
    ps.SetSize(psA4);
    ps.SetOrientation(poLandscape);
    EXPECT_DOUBLE_EQ(ps.Width(), 297);
    EXPECT_DOUBLE_EQ(ps.Height(), 210);
    ps.SetOrientation(poPortrait);
    EXPECT_DOUBLE_EQ(ps.Width(), 210);
    EXPECT_DOUBLE_EQ(ps.Height(), 297);

    ps.SetSize(psENV_DL);
    ps.SetOrientation(poLandscape);
    EXPECT_DOUBLE_EQ(ps.Width(), 220);
    EXPECT_DOUBLE_EQ(ps.Height(), 110);

    // "Use current" takes the printer's paper, turned against the printer's orientation.
    TVrnPageSetup current;
    current.SetOrientation(poLandscape);
    EXPECT_DOUBLE_EQ(current.Width(), 11);
    EXPECT_DOUBLE_EQ(current.Height(), 8.5);
    current.SetOrientation(poUseCurrent);
    EXPECT_DOUBLE_EQ(current.Width(), 8.5);
    EXPECT_DOUBLE_EQ(current.Height(), 11);

    // Custom keeps its own sheet.
    TVrnPageSetup custom;
    custom.SetSize(psCustom);
    custom.SetWidth(4);
    custom.SetHeight(6);
    // Landscape leaves a custom 4 by 6 sheet as it is, unlike the named papers above.
    custom.SetOrientation(poLandscape);
    EXPECT_EQ(custom.Width(), 4);
    EXPECT_EQ(custom.Height(), 6);
}

// ---- the printer bridge -------------------------------------------------------------------------------

TEST_F(PageSetupTest, WriteToAPSFlagsOnlyWhatIsNotUseCurrent)
{
    InstallOffice();
    TVrnPageSetup fresh;
    // The fake has a default printer, so the bridge has a printer to write to.
    ASSERT_TRUE(fresh.AnyPrinters());
    fresh.WriteToAPS();
    // A set-up whose values are all untouched sets none of the print-setting flags.
    for (int i = 0; i < IxoPrintSettingsCount; ++i)
        EXPECT_FALSE(fresh.IxoPrinterSetup()->PrintSet(i)) << i;

    TVrnPageSetup ps;
    ps.SetUnits(unitMiliMeters);
    ps.SetSize(psA4);
    ps.SetOrientation(poLandscape);
    ps.SetSource(psManual);
    ps.SetDuplex(pdDuplexLongEdge);
    ps.SetPrintQuality(pqDraft);
    ps.SetTrueTypeOption(ttBitmap);
    ps.SetCopies(3);
    ps.SetFormName(QStringLiteral("A4"));
    ps.WriteToAPS();
    TIxoPrinterSetup out;
    ps.GetIxoPrinterSetup(&out);
    // Pairs each flagged setting with its getter on the printer set-up and the raw value the test
    // expects that getter to return.
    struct Flag {
        TIxoPrintSettings Setting;
        int32_t (TIxoPrinterSetup::*Get)() const;
        int32_t Value;
    };
    const Flag flagged[] = {
        {apsOrientation, &TIxoPrinterSetup::Orientation, 2},
        {apsPaperSize, &TIxoPrinterSetup::PaperSize, 9},
        {apsDefaultSource, &TIxoPrinterSetup::Source, 4},
        {apsDuplex, &TIxoPrinterSetup::Duplex, 2},
        {apsPrintQuality, &TIxoPrinterSetup::PrintQuality, -1},
        {apsTTOption, &TIxoPrinterSetup::TTOption, 1},
        {apsCopies, &TIxoPrinterSetup::Copies, 3},
    };
    for (const Flag &f : flagged) {
        EXPECT_TRUE(out.PrintSet(f.Setting)) << int(f.Setting);
        // Calls the getter through the member pointer on the copy taken by GetIxoPrinterSetup.
        EXPECT_EQ((out.*f.Get)(), f.Value) << int(f.Setting);
    }
    EXPECT_TRUE(out.PrintSet(apsFormName));
    EXPECT_EQ(out.FormName(), QStringLiteral("A4"));
    // A named paper on a printer takes the printer's sheet: no lengths sent.
    EXPECT_FALSE(out.PrintSet(apsPaperLength));
    EXPECT_FALSE(out.PrintSet(apsPaperWidth));

    TVrnPageSetup custom;
    custom.SetSize(psCustom);
    custom.SetWidth(5);
    custom.SetHeight(7);
    custom.WriteToAPS();
    const TIxoPrinterSetup &aps = *custom.IxoPrinterSetup();
    // A custom paper goes out as paper size 256, with both lengths flagged; length carries the
    // height of 7 and width carries 5.
    EXPECT_EQ(aps.PaperSize(), 256);
    EXPECT_TRUE(aps.PrintSet(apsPaperLength) && aps.PrintSet(apsPaperWidth));
    EXPECT_EQ(aps.Length(), 7);
    EXPECT_EQ(aps.Width(), 5);
}

TEST_F(PageSetupTest, WithoutADefaultPrinterUseCurrentIsLetterWithBothSizesFlagged)
{
    // Printers, but none of them the default; and no printer at all.
    for (bool anyPrinter : {true, false}) {
        // Covers printers with none marked as default, and no printers at all; AnyPrinters is
        // expected to be false in both cases.
        if (anyPrinter)
            Install({TFakePrinterBackend::OfficePrinter(Fresh("NoDefault"))}, false);
        else
            Install({});
        TVrnPageSetup ps;
        EXPECT_FALSE(ps.AnyPrinters());
        ps.WriteToAPS();
        // Without a default printer, "use current" falls back to Letter, sent as 11 by 8.5 in the
        // default inches.
        EXPECT_EQ(ps.Size(), psLetter);
        const TIxoPrinterSetup &aps = *ps.IxoPrinterSetup();
        EXPECT_TRUE(aps.PrintSet(apsPaperLength) && aps.PrintSet(apsPaperWidth));
        EXPECT_EQ(aps.Length(), 11);
        EXPECT_EQ(aps.Width(), 8.5);
        // Loading settings without a printer is expected not to throw.
        EXPECT_NO_THROW(ps.LoadSettings());

        // Reading back without a printer leaves the density alone.
        TVrnPageSetup back;
        // A density set beforehand must survive CopySettings when no printer can supply one.
        back.SetPixelsPerUnit(123);
        back.CopySettings();
        EXPECT_EQ(back.Size(), psLetter);
        EXPECT_EQ(back.PixelsPerUnit(), 123);
    }
}

TEST_F(PageSetupTest, LoadAndCopySettingsRoundTripThroughThePrinter)
{
    InstallOffice();
    TVrnPageSetup ps;
    ps.SetUnits(unitMiliMeters);
    ps.SetSize(psA4);
    ps.SetSource(psLower);
    ps.SetDuplex(pdDuplexShortEdge);
    ps.SetCopies(3);
    // Hands the set-up to the printer, then changes it locally, so CopySettings must bring back
    // the printer's values.
    ps.LoadSettings();
    ps.SetSize(psLetter); // forgotten again by reading the printer back
    ps.SetSource(psManual);
    ps.CopySettings();
    EXPECT_EQ(ps.Size(), psA4);
    // The printer round trip may not reproduce the millimetre sheet exactly, hence the tolerance
    // of 0.05 mm.
    EXPECT_NEAR(ps.Width(), 210, 0.05);
    EXPECT_NEAR(ps.Height(), 297, 0.05);
    EXPECT_EQ(ps.Source(), psLower);
    EXPECT_EQ(ps.Duplex(), pdDuplexShortEdge);
    EXPECT_EQ(ps.Copies(), 3);
    // 600 dpi as a density per millimetre.
    EXPECT_DOUBLE_EQ(ps.PixelsPerUnit(), 600 / 25.4);
    EXPECT_EQ(ps.PixelsPerInch(), 600);
}

TEST_F(PageSetupTest, CopySettingsRaisesMarginsToThePrintableArea)
{
    InstallQuarterInchMargins();
    TVrnPageSetup ps;
    // Both margins are set below the quarter-inch printable area and are expected to be raised to
    // 0.25; the right and bottom margins stay at the default 0.5 because they are already outside
    // that area.
    ps.SetLeftMargin(0.1);
    ps.SetTopMargin(0.2);
    ps.CopySettings();
    EXPECT_DOUBLE_EQ(ps.LeftPrint(), 0.25);
    EXPECT_DOUBLE_EQ(ps.RightPrint(), 0.25);
    EXPECT_DOUBLE_EQ(ps.LeftMargin(), 0.25);
    EXPECT_DOUBLE_EQ(ps.TopMargin(), 0.25);
    EXPECT_DOUBLE_EQ(ps.RightMargin(), 0.5);
    EXPECT_DOUBLE_EQ(ps.BottomMargin(), 0.5);
    EXPECT_EQ(ps.PixelsPerInch(), 200);

    TVrnPageSetup off;
    // With margin adjustment off, a margin inside the unprintable area is kept as set.
    off.SetAdjustMargin(false);
    off.SetLeftMargin(0.1);
    off.CopySettings();
    EXPECT_DOUBLE_EQ(off.LeftMargin(), 0.1);

    TVrnPageSetup custom;
    custom.SetSize(psCustom);
    custom.SetWidth(5);
    custom.SetHeight(7);
    custom.SetLeftMargin(0.1);
    custom.WriteToAPS();
    // A custom sheet written and read back keeps its size, its sheet and its 0.1 margin; the
    // margin is not raised here.
    custom.ReadFromAPS();
    EXPECT_EQ(custom.Size(), psCustom);
    EXPECT_DOUBLE_EQ(custom.LeftMargin(), 0.1);
    EXPECT_EQ(custom.Width(), 5);
    EXPECT_EQ(custom.Height(), 7);
}

// ---- setters, units and the page ------------------------------------------------------------------

TEST_F(PageSetupTest, SettersRefreshADesignedPageOnlyOnARealChange)
{
    InstallOffice();
    TPSPage page;
    TVrnPageSetup &ps = *page.PageSetup();
    // The page is not designing yet, so even a change to the height refreshes nothing.
    ps.SetHeight(9); // not designed: no refresh
    EXPECT_EQ(page.Refreshes, 0);

    page.SetDesigning(true);
    // Each of these repeats the value the set-up already holds, so none of them counts as a
    // change.
    ps.SetHeight(9);
    ps.SetLeftMargin(0.5);
    ps.SetSource(ppsUseCurrent);
    ps.SetCopies(1);
    EXPECT_EQ(page.Refreshes, 0);
    // Seven setters, each making a real change, give exactly seven refreshes.
    ps.SetHeight(10);
    ps.SetLeftMargin(0.75);
    ps.SetSource(psLower);
    ps.SetCopies(2);
    ps.SetPrintQuality(pqDraft);
    ps.SetSize(psA4);
    ps.SetOrientation(poLandscape);
    EXPECT_EQ(page.Refreshes, 7);
    // Stored only.
    ps.SetColor(false);
    ps.SetTrueTypeOption(ttBitmap);
    ps.SetRangeStart(2);
    EXPECT_EQ(page.Refreshes, 7);

    // While the page is loading, a change to the height is stored without a refresh.
    page.SetState(csLoading, true);
    ps.SetHeight(12);
    EXPECT_EQ(page.Refreshes, 7);
}

TEST_F(PageSetupTest, CopiesOutsideTheRangeAreRefused)
{
    InstallOffice();
    TVrnPageSetup ps;
    // A known value first, so that each rejected call can be seen to leave it in place.
    ps.SetCopies(4);
    for (int bad : {-1, 10000, 65535, 65537}) {
        EXPECT_THROW(ps.SetCopies(bad), EConvertError) << bad;
        EXPECT_EQ(ps.Copies(), 4);
    }
    // Zero and 9999 are the accepted ends; the rejected values above lie on either side.
    ps.SetCopies(0);
    EXPECT_EQ(ps.Copies(), 0);
    ps.SetCopies(9999);
    EXPECT_EQ(ps.Copies(), 9999);

    // The same out-of-range copies read from text surfaces as EReadError, not EConvertError.
    TPSPage page;
    EXPECT_THROW(TextToComponent(QStringLiteral("object P: TPSPage\n  PageSetup.Copies = 10000\nend\n"), &page),
                 EReadError);
}

TEST_F(PageSetupTest, SetUnitsConvertsADesignedPageButNotOneBeingRead)
{
    InstallOffice();
    TPSPage page;
    page.SetDesigning(true);
    TVrnPageSetup &ps = *page.PageSetup();
    ps.SetSize(psLetter);
    // A designing page converts its lengths: the 0.5 in margins become 12.7 mm and 8.5 in becomes
    // 215.9 mm. The density per unit is rescaled too, so the per-inch figure stays 300.
    ps.SetUnits(unitMiliMeters);
    EXPECT_DOUBLE_EQ(ps.LeftMargin(), 12.7);
    EXPECT_DOUBLE_EQ(ps.BottomMargin(), 12.7);
    EXPECT_DOUBLE_EQ(ps.Width(), 215.9);
    EXPECT_DOUBLE_EQ(ps.Height(), 279.4);
    EXPECT_DOUBLE_EQ(ps.PixelsPerUnit(), 300 / 25.4);
    EXPECT_EQ(ps.PixelsPerInch(), 300);
    EXPECT_GT(page.Refreshes, 0);
    ps.SetUnits(unitCentiMeters);
    EXPECT_DOUBLE_EQ(ps.LeftMargin(), 1.27);
    EXPECT_EQ(ps.PixelsPerInch(), 300);

    TPSPage reading;
    // While loading and reading, the units change but the stored numbers stay in the units they
    // were read in.
    reading.SetState(csLoading | csReading, true);
    reading.PageSetup()->SetUnits(unitMiliMeters);
    EXPECT_EQ(reading.PageSetup()->Units(), unitMiliMeters);
    EXPECT_EQ(reading.PageSetup()->LeftMargin(), 0.5);
    EXPECT_EQ(reading.PageSetup()->Width(), 8.5);

    // Without a page, nothing is converted: the margin stays at 0.5 after the switch to
    // millimetres.
    TVrnPageSetup pageless;
    pageless.SetUnits(unitMiliMeters);
    EXPECT_EQ(pageless.LeftMargin(), 0.5);
}

// ---- streaming and assignment ----------------------------------------------------------------------

TEST_F(PageSetupTest, StreamRoundTripInMillimetres)
{
    InstallOffice();
    TPSPage page;
    TVrnPageSetup &ps = *page.PageSetup();
    // The name is what the streamed text's object header carries.
    page.SetName(QStringLiteral("P"));
    ps.SetUnits(unitMiliMeters);
    ps.SetSize(psA4);
    ps.SetOrientation(poLandscape);
    ps.SetLeftMargin(20);
    ps.SetRightMargin(0.5);
    ps.SetTopMargin(0.5);
    ps.SetBottomMargin(0.5);
    ps.SetSource(psOverride);
    ps.SetSourceNum(261);
    ps.SetCopies(3);
    ps.PreviewSettings()->SetPreviewOwner(TVrnPreviewOwner::poFormOwned);
    ps.PreviewSettings()->SetZoom(azWidth);
    const QString text = ComponentToText(&page);

    // Of the margins, only the left one set to 20 is expected in the text; the three set to 0.5
    // must be absent.
    EXPECT_TRUE(text.contains(QStringLiteral("PageSetup.LeftMargin = 20.0"))) << text.toStdString();
    for (const char *absent : {"RightMargin", "TopMargin", "BottomMargin", "PixelsPerUnit", "ModalPreview"})
        EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent;
    EXPECT_TRUE(text.contains(QStringLiteral("PageSetup.PreviewSettings.PreviewOwner = poFormOwned")));
    EXPECT_TRUE(text.contains(QStringLiteral("PageSetup.Size = psA4")));
    // The text must carry Units before Orientation, and Size before Height.
    const qsizetype units = text.indexOf(QStringLiteral("PageSetup.Units = unitMiliMeters"));
    ASSERT_GE(units, 0);
    EXPECT_LT(units, text.indexOf(QStringLiteral("PageSetup.Orientation")));
    EXPECT_LT(text.indexOf(QStringLiteral("PageSetup.Size")), text.indexOf(QStringLiteral("PageSetup.Height")));

    // An older form also carries the density, which is dropped.
    QString old = text;
    // Adds an old density line just before the final "end".
    old.insert(old.lastIndexOf(QStringLiteral("end")), QStringLiteral("  PageSetup.PixelsPerUnit = 11.811\n"));
    TPSPage back;
    TextToComponent(old, &back);
    const TVrnPageSetup &r = *back.PageSetup();
    EXPECT_EQ(r.Units(), unitMiliMeters);
    EXPECT_EQ(r.Size(), psA4);
    EXPECT_EQ(r.Orientation(), poLandscape);
    EXPECT_DOUBLE_EQ(r.Width(), 297);
    EXPECT_DOUBLE_EQ(r.Height(), 210);
    EXPECT_EQ(r.LeftMargin(), 20);
    EXPECT_EQ(r.RightMargin(), 0.5);
    // The streamed 11.811 is dropped; the density stays at 300.
    EXPECT_EQ(r.PixelsPerUnit(), 300);
    EXPECT_EQ(r.Source(), psOverride);
    EXPECT_EQ(r.SourceNum(), 261);
    EXPECT_EQ(r.Copies(), 3);
    EXPECT_EQ(r.PreviewSettings()->PreviewOwner(), TVrnPreviewOwner::poFormOwned);
    EXPECT_EQ(r.PreviewSettings()->Zoom(), azWidth);
    EXPECT_EQ(r.PreviewSettings()->WindowState(), wsMaximized);
    // Streaming the read-back page reproduces the original text, without the old density line.
    EXPECT_EQ(ComponentToText(&back), text);
}

TEST_F(PageSetupTest, AssignCopiesTheSettingsButNotAdjustMarginOrZoom)
{
    InstallOffice();
    TPSPage page;
    TVrnPageSetup &src = *page.PageSetup();
    src.SetDirectPrinter(true);
    // AdjustMargin is turned off on the source, yet the copy is expected to keep its own true
    // value.
    src.SetAdjustMargin(false);
    src.SetSource(psOverride);
    src.SetSourceNum(261);
    src.SetRangeEnd(5);
    src.SetLeftMargin(0.3);
    src.PreviewSettings()->SetModalPreview(mpModal);
    src.PreviewSettings()->SetZoom(azPage);

    TVrnPageSetup dst;
    // The destination's own zoom, which Assign is expected to leave in place.
    dst.PreviewSettings()->SetZoom(az50);
    dst.Assign(&src);
    EXPECT_TRUE(dst.DirectPrinter());
    EXPECT_TRUE(dst.AdjustMargin());
    EXPECT_EQ(dst.Source(), psOverride);
    EXPECT_EQ(dst.SourceNum(), 261);
    // For psOverride, SourceDtoW is expected to give the stored source number of 261.
    EXPECT_EQ(dst.SourceDtoW(dst.Source()), 261);
    EXPECT_EQ(dst.RangeEnd(), 5);
    EXPECT_EQ(dst.LeftMargin(), 0.3);
    // Assign also carries the page over, so the copy points at the source's page.
    EXPECT_EQ(dst.Page(), &page);
    EXPECT_EQ(dst.PreviewSettings()->ModalPreview(), mpModal);
    EXPECT_EQ(dst.PreviewSettings()->Zoom(), az50);

    TVrnPreviewSettings settings;
    // Assigning between a page set-up and preview settings is refused in either direction.
    EXPECT_THROW(dst.Assign(&settings), EConvertError);
    EXPECT_THROW(settings.Assign(&dst), EConvertError);
}
