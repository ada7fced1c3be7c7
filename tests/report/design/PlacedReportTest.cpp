// A report placed in the design host: its first page and main bands from
// the posted messages, the strips under the bands, the layout of the bands
// (also after scrolling), what reaches the design object and the form's
// designer, and a report saved there and opened again.
#include "DesignFixture.h"

#include "framework/classes/Filer.h"
#include "report/VrnUtil.h"

#include <gtest/gtest.h>

namespace ixo::test {
namespace {

using PlacedReport = DesignedReport;

// Every band's strip stands right under it, as wide as the band.
void ExpectStripsUnderBands(TVrnPage *page)
{
    for (TVrnBand *band : ListCopy(page->Bands())) {
        SCOPED_TRACE(band->Name().toStdString());
        TVrnBandHead *head = page->BandHeadOf(band);
        ASSERT_NE(head, nullptr);
        EXPECT_TRUE(head->Visible());
        EXPECT_EQ(head->Top(), band->Top() + band->Height());
        EXPECT_EQ(head->Left(), band->Left());
        EXPECT_EQ(head->Width(), band->Width());
    }
}

TEST_F(PlacedReport, GetsItsPageAndMainBandsFromThePostedMessages)
{
    auto *report =
        static_cast<TVrnReport *>(module->CreateComponent(TVrnReport::StaticClass(), module->GetRoot(), 10, 10, 0, 0));
    EXPECT_EQ(report->Page(), nullptr); // nothing before the messages run
    RunPosted();
    ASSERT_EQ(ListCount(report->Pages()), 1);
    TVrnPage *page = report->Page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Name(), QStringLiteral("ReportPage"));
    EXPECT_EQ(page->Owner(), module->GetRoot());
    ASSERT_EQ(ListCount(page->Bands()), 5);

    struct Expected {
        const char *Name, *BandName;
        int32_t Height, Top;
        bool IsHeader, Visible;
    };
    // Laid out top to bottom, each band followed by its 15-pixel strip.
    const Expected expected[] = {
        {"ReportHeaderBand", "Report Header", 5, 0, true, false},
        {"PageHeaderBand", "Page Header", 20, 20, true, true},
        {"DetailBand", "Detail", 20, 55, false, true},
        {"PageFooterBand", "Page Footer", 20, 90, false, true},
        {"ReportFooterBand", "Report Footer", 20, 125, false, true},
    };
    const std::vector<TVrnBand *> bands = MainBands(page);
    for (size_t i = 0; i < bands.size(); ++i) {
        const Expected &e = expected[i];
        TVrnBand *band = bands[i];
        SCOPED_TRACE(e.Name);
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(band, page->Bands()->at(i));
        EXPECT_EQ(band->Name(), QString::fromLatin1(e.Name));
        EXPECT_EQ(band->BandName(), QString::fromLatin1(e.BandName));
        EXPECT_EQ(band->Height(), e.Height);
        EXPECT_EQ(band->Top(), e.Top);
        EXPECT_EQ(band->Visible(), e.Visible);
        EXPECT_EQ(band->Caption(), QStringLiteral(" "));
        EXPECT_EQ(band->Owner(), module->GetRoot());
        ASSERT_NE(band->Updatelevel(), nullptr);
        EXPECT_EQ(band->Updatelevel()->Name(), band->Name() + QStringLiteral("level"));
        EXPECT_EQ(band->Updatelevel()->IsHeader(), e.IsHeader);
        // Its strip: made without owner, named, ticked from the band.
        TVrnBandHead *head = page->BandHeadOf(band);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->Owner(), nullptr);
        EXPECT_EQ(head->Parent(), page);
        EXPECT_EQ(head->Height(), 15);
        EXPECT_EQ(head->NameLabel()->Caption(), QString::fromLatin1(e.BandName));
        EXPECT_EQ(head->VisibleCheck()->Checked(), e.Visible);
    }
    EXPECT_EQ(page->BandHeads().size(), 5u);
    ExpectStripsUnderBands(page);

    TVrnReport *second = NewReport();
    ASSERT_NE(second->Page(), nullptr);
    EXPECT_EQ(second->Page()->Name(), QStringLiteral("ReportPage1"));
    EXPECT_EQ(second->Page()->Detail()->Name(), QStringLiteral("DetailBand1"));
}

TEST_F(PlacedReport, APageFreedBeforeItsBandsComeIsLeftAlone)
{
    auto *report =
        static_cast<TVrnReport *>(module->CreateComponent(TVrnReport::StaticClass(), module->GetRoot(), 10, 10, 0, 0));
    ProcessMessages(); // the page comes; its bands are still to come
    ASSERT_NE(report->Page(), nullptr);
    report->Page()->Free();
    EXPECT_NO_THROW(RunPosted());
    EXPECT_EQ(report->Page(), nullptr);
}

TEST_F(PlacedReport, LaysOutFiveBandsOrMoreAndKeepsStripsUnderThemWhenScrolled)
{
    TVrnPage *page = NewReport()->Page();
    // Four bands: nothing is laid out, the band stays where it is put.
    page->Foot()->Free();
    ASSERT_EQ(ListCount(page->Bands()), 4);
    EXPECT_EQ(page->BandHeads().size(), 4u);
    page->Detail()->SetTop(300);
    EXPECT_EQ(page->Detail()->Top(), 300);
    // A fifth band puts every band back in line.
    auto *band = Make<TVrnBand>(QStringLiteral("Extra"), page);
    band->SetHeight(30);
    EXPECT_EQ(page->Detail()->Top(), 55);
    EXPECT_EQ(band->Top(), 125);
    ExpectStripsUnderBands(page);

    // Taller than the page: it scrolls, and every strip stays under its band.
    page->Detail()->SetHeight(400);
    page->ScrollMessage(false, SB_THUMBPOSITION, 100);
    const int32_t pos = page->VertScrollBar().Position();
    ASSERT_GT(pos, 0);
    EXPECT_EQ(page->Head()->Top(), -pos);
    EXPECT_EQ(page->Detail()->Top(), 55 - pos);
    ExpectStripsUnderBands(page);
    TStubDesign &design = DesignOf(page->Report());
    design.Calls.clear();
    page->ScrollMessage(true, SB_THUMBPOSITION, 40);
    const int32_t hpos = page->HorzScrollBar().Position();
    ASSERT_GT(hpos, 0);
    EXPECT_EQ(page->Detail()->Left(), -hpos);
    ExpectStripsUnderBands(page);
    // The report places its design buttons after a scroll.
    EXPECT_GE(design.Count(QStringLiteral("RepositionButtons")), 1);
}

TEST_F(PlacedReport, DesignObjectAndDesignerHearOfTheReportsChanges)
{
    TVrnReport *report = NewReport();
    TVrnPage *page = report->Page();
    TStubDesign &design = DesignOf(report);

    // Minimized and restored: the design object adapts the display, the form is modified.
    design.Calls.clear();
    modified.Count = 0;
    report->SetMinimized(true);
    EXPECT_EQ(design.Count(QStringLiteral("SetMinMax")), 1);
    EXPECT_GE(design.Count(QStringLiteral("RepositionButtons")), 1);
    EXPECT_EQ(modified.Count, 1);
    report->SetMinimized(false);
    EXPECT_EQ(report->Width(), report->SWidth());

    // A set-up change: the buttons placed, the bands laid out, the rulers told.
    design.Calls.clear();
    page->PageSetup()->SetLeftMargin(1.0);
    EXPECT_GE(design.Count(QStringLiteral("RepositionButtons")), 1);
    EXPECT_EQ(design.Count(QStringLiteral("RulerInvalid")), 1);

    // A page owned by something other than the form reaches its designer too.
    auto *holder = Make<TComponent>(QStringLiteral("Holder"), nullptr);
    auto *other = new TVrnGrouppage(holder);
    modified.Count = 0;
    other->DesignerModified();
    EXPECT_EQ(modified.Count, 1);
}

TEST_F(PlacedReport, SavedAndOpenedAgainKeepsItsBandsAndStripsInStep)
{
    TVrnPage *page = NewReport()->Page();
    page->Detail()->SetNewPage(true);
    page->Detail()->SetStretch(true);
    page->Detail()->SetHeight(40);
    const QString text = module->SaveToText();
    // Nothing of the design time is written: no strip, no check box.
    EXPECT_FALSE(text.contains(QStringLiteral("TVrnBandHead")));
    EXPECT_FALSE(text.contains(QStringLiteral("TCheckBox")));
    EXPECT_FALSE(text.contains(QStringLiteral("TPaintBox")));
    session.CloseModule(module);
    RunPosted();

    module = session.OpenModule(text);
    RunPosted();
    auto *report = dynamic_cast<TVrnReport *>(module->GetRoot()->FindComponent(QStringLiteral("VrnReport1")));
    ASSERT_NE(report, nullptr);
    page = report->Page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ListCount(page->Bands()), 5); // no second set of bands
    EXPECT_EQ(DesignOf(report).Count(QStringLiteral("RulerUpdate")), 1);
    TVrnBandHead *detail = page->BandHeadOf(page->Detail());
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->NewPagecheck()->Checked());
    EXPECT_TRUE(detail->StretchCheck()->Checked());
    EXPECT_FALSE(page->BandHeadOf(page->PageHead())->NewPageRepeatcheck()->Visible());
    EXPECT_EQ(page->Foot()->Top(), 145);
    ExpectStripsUnderBands(page);
}

} // namespace
} // namespace ixo::test
