// The bands a page and a group build, and the references between bands,
// levels, variables and guides.
#include "ModelFixture.h"

#include "framework/messages/Application.h"
#include "framework/rtl/StrTable.h"
#include "report/IxoPage.h"
#include "report/VrnVar.h"

#include <gtest/gtest.h>

namespace ixo {
namespace {

// The five rows trace the layout AddMainBands gives: each band's top is the previous band's top
// plus its height plus 15. For example, the report header at 20 with height 5 puts the page header
// at 40, and from there each 20-high band sits 35 below the one before.
TEST(Bands, AddMainBandsBuildsTheFiveBandsWithTheirLevels)
{
    test::ReportFixture f;
    f.Page->SetBounds(0, 0, 500, 400);
    const int32_t width = f.Page->Width();
    f.Page->AddMainBands();
    struct Row {
        TVrnBand *band;
        const char *name, *bandName, *levelName;
        int32_t height, top;
        bool isHeader, visible;
    };
    const Row rows[] = {
        {f.Page->Head(), "ReportHeaderBand", "Report Header", "ReportHeaderBandlevel", 5, 20, true, false},
        {f.Page->PageHead(), "PageHeaderBand", "Page Header", "PageHeaderBandlevel", 20, 40, true, true},
        {f.Page->Detail(), "DetailBand", "Detail", "DetailBandlevel", 20, 75, false, true},
        {f.Page->PageFoot(), "PageFooterBand", "Page Footer", "PageFooterBandlevel", 20, 110, false, true},
        {f.Page->Foot(), "ReportFooterBand", "Report Footer", "ReportFooterBandlevel", 20, 145, false, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(r.band);
        EXPECT_EQ(r.band->Name(), QString::fromLatin1(r.name));
        EXPECT_EQ(r.band->BandName(), QString::fromLatin1(r.bandName));
        EXPECT_EQ(r.band->Height(), r.height);
        EXPECT_EQ(r.band->Top(), r.top);
        // Every band is three units narrower than the page, whatever width the page was given.
        EXPECT_EQ(r.band->Width(), width - 3);
        EXPECT_EQ(r.band->Visible(), r.visible);
        // The caption is a single space, not empty.
        EXPECT_EQ(r.band->Caption(), QStringLiteral(" "));
        EXPECT_EQ(r.band->Owner(), f.Form.get());
        EXPECT_EQ(r.band->Parent(), f.Page);
        TVrnLevel *level = r.band->Updatelevel();
        ASSERT_TRUE(level);
        EXPECT_EQ(level->Name(), QString::fromLatin1(r.levelName));
        EXPECT_EQ(level->IsHeader(), r.isHeader);
        EXPECT_EQ(level->Page(), f.Page);
    }
    // One level per band: five bands give five levels.
    EXPECT_EQ(ListCount(f.Page->Bands()), 5);
    EXPECT_EQ(ListCount(f.Page->Levels()), 5);

    // A second call on the same form numbers the names.
    f.Page->AddMainBands();
    EXPECT_EQ(f.Page->Detail()->Name(), QStringLiteral("DetailBand1"));
    EXPECT_EQ(f.Page->Detail()->Updatelevel()->Name(), QStringLiteral("DetailBand1level"));
    EXPECT_EQ(ListCount(f.Page->Bands()), 10);
}

TEST(Bands, GroupBandsAreNamedFromTheGroupAndGoWithIt)
{
    test::ReportFixture f;
    // This band only takes the name GHeader, so the group's header must become GHeader1. Its level
    // follows it as GHeader1Level; group levels end in "Level", unlike the "level" of the main
    // bands.
    auto *taken = new TVrnBand(f.Form.get());
    taken->SetName(QStringLiteral("GHeader"));
    auto *group = new TVrnGroup(f.Form.get());
    group->SetName(QStringLiteral("G"));
    group->SetParent(f.Page);
    group->AddBands(f.Page);
    TVrnBand *header = group->Header();
    TVrnBand *footer = group->Footer();
    ASSERT_TRUE(header && footer);
    EXPECT_EQ(header->Name(), QStringLiteral("GHeader1"));
    EXPECT_EQ(header->Updatelevel()->Name(), QStringLiteral("GHeader1Level"));
    EXPECT_TRUE(header->Updatelevel()->IsHeader());
    // The footer's name is free, so it keeps the plain group name plus Footer.
    EXPECT_EQ(footer->Name(), QStringLiteral("GFooter"));
    EXPECT_FALSE(footer->Updatelevel()->IsHeader());
    EXPECT_EQ(header->Height(), 20);
    EXPECT_EQ(header->BandName(), QStringLiteral("G Header"));
    EXPECT_EQ(footer->BandName(), QStringLiteral("G Footer"));

    // The band names are read from the group's current name, so renaming the group renames them.
    group->SetName(QStringLiteral("Customer"));
    EXPECT_EQ(header->BandName(), QStringLiteral("Customer Header"));
    EXPECT_EQ(footer->BandName(), QStringLiteral("Customer Footer"));

    group->SetLevel(4);
    EXPECT_EQ(group->GroupName(), QStringLiteral("Group: 4"));
    // A group takes no bounds: whatever is set, its rectangle stays empty.
    group->SetBounds(10, 10, 50, 50);
    EXPECT_EQ(group->BoundsRect(), Rect(0, 0, 0, 0));

    // DeleteBands frees the bands and their levels from the form. The page's lists then go back to
    // null, which is how an empty list is kept.
    group->DeleteBands();
    EXPECT_EQ(group->Header(), nullptr);
    EXPECT_EQ(group->Footer(), nullptr);
    EXPECT_FALSE(f.Page->Bands());
    EXPECT_FALSE(f.Page->Levels());
    EXPECT_EQ(f.Form->FindComponent(QStringLiteral("GHeader1")), nullptr);
    EXPECT_EQ(f.Form->FindComponent(QStringLiteral("GFooterLevel")), nullptr);
}

TEST(Bands, DeletingAGroupOrPageIsNeverRefused)
{
    test::ReportFixture f(true);
    auto *group = new TVrnGroup(f.Form.get());
    group->SetName(QStringLiteral("G"));
    group->SetParent(f.Page);
    group->AddBands(f.Page);
    // OkDelete answers false, yet SafeDelete below still removes the group.
    EXPECT_FALSE(group->OkDelete());
    group->SafeDelete(); // takes its bands and levels along
    EXPECT_FALSE(f.Page->Groups());
    EXPECT_FALSE(f.Page->Bands());
    EXPECT_FALSE(f.Page->Levels());

    auto *second = new TVrnGroup(f.Form.get());
    second->SetParent(f.Page);
    second->AddBands(f.Page);
    // Deleting the page also takes the second group, which was given no name, with its bands and
    // levels.
    f.Page->SafeDelete();
    EXPECT_FALSE(f.Report->Pages());
    EXPECT_EQ(f.Form->ComponentCount(), 1); // only the report is left
    // The refusal's text stays in the string table, though nothing shows it.
    EXPECT_EQ(LoadStr(56410), QStringLiteral("You cannot delete this Group Page"));
}

// MainBand walks the SetBand chain: sub2 leads to sub1, which leads to the detail band. An overlay
// band is its own main band.
TEST(Bands, MainBandFollowsAttachedBandsAndSurvivesBrokenChains)
{
    test::ReportFixture f;
    f.Page->AddMainBands();
    auto *sub1 = new TVrnSubBand(f.Form.get());
    sub1->SetParent(f.Page);
    sub1->SetBand(f.Page->Detail());
    auto *sub2 = new TVrnSubBand(f.Form.get());
    sub2->SetParent(f.Page);
    sub2->SetBand(sub1);
    auto *overlay = new TVrnOverlayBand(f.Form.get());
    overlay->SetParent(f.Page);
    EXPECT_EQ(sub2->MainBand(), f.Page->Detail());
    EXPECT_EQ(overlay->MainBand(), overlay);

    auto *loose = new TVrnDataHeadBand(f.Form.get());
    loose->SetParent(f.Page);
    // A data header band with no band to hang on has no main band.
    EXPECT_EQ(loose->MainBand(), nullptr);

    auto *a = new TVrnSubBand(f.Form.get());
    auto *b = new TVrnSubBand(f.Form.get());
    // The two sub bands point at each other. The walk must stop and give null rather than loop.
    a->SetBand(b);
    b->SetBand(a);
    EXPECT_EQ(a->MainBand(), nullptr);

    // Freeing a band clears what hangs on it, whatever its owner.
    auto *foreign = new TVrnBand(nullptr);
    foreign->SetParent(f.Page);
    sub1->SetBand(foreign);
    f.Page->Detail()->ReserveSpace()->SetBand(foreign);
    delete foreign;
    // With its band gone, sub1 ends the chain, so sub2 finds no main band either. The reserve
    // falls to 0 because no space was set.
    EXPECT_EQ(sub1->Band(), nullptr);
    EXPECT_EQ(sub2->MainBand(), nullptr);
    EXPECT_EQ(f.Page->Detail()->ReserveSpace()->Band(), nullptr);
    EXPECT_EQ(f.Page->Detail()->ReserveSpace()->Reserve(), 0);
}

TEST(Bands, FreeingALevelClearsWhatPointsAtIt)
{
    test::ReportFixture f;
    f.Page->AddMainBands();
    auto *level = new TVrnLevel(nullptr); // another owner: heard through the free notification
    level->SetParent(f.Page);
    // The band, the variable and the guide all hold the same level before it is freed.
    auto *band = new TVrnBand(f.Form.get());
    band->SetParent(f.Page);
    band->SetUpdatelevel(level);
    auto *var = new TVrnVar(f.Form.get());
    var->SetParent(f.Page);
    var->SetUpdateLevel(level);
    auto *guide = new TVrnDataSourceGuide(f.Form.get());
    guide->SetParent(f.Page);
    guide->SetUpdateLevel(level);
    delete level;
    EXPECT_EQ(band->Updatelevel(), nullptr);
    EXPECT_EQ(var->UpdateLevel(), nullptr);
    // The guide falls back to the detail band's level.
    EXPECT_EQ(guide->UpdateLevel(), f.Page->Detail()->Updatelevel());

    // Freeing that level leaves the guide without one.
    f.Page->Detail()->Updatelevel()->Free();
    EXPECT_EQ(guide->UpdateLevel(), nullptr);
}

// Reserve is the space plus the band's height times the band count, and with no band it is the
// space alone. For example, 30 × 2 + 5 gives 65. 30000 × 100000 is 3,000,000,000, past the 32-bit
// maximum of 2,147,483,647, so only a 64-bit product gives the expected value.
TEST(Bands, ReserveIsComputedIn64Bits)
{
    test::ReportFixture f;
    auto *band = new TVrnBand(f.Form.get());
    auto *other = new TVrnBand(f.Form.get());
    other->SetHeight(30);
    TVrnReserveSpace *rs = band->ReserveSpace();
    // A new reserve counts one band.
    EXPECT_EQ(rs->BandCount(), 1);
    rs->SetSpace(5);
    EXPECT_EQ(rs->Reserve(), 5);
    rs->SetBand(other);
    rs->SetBandCount(2);
    EXPECT_EQ(rs->Reserve(), 65);
    other->SetHeight(30000);
    rs->SetBandCount(100000);
    EXPECT_EQ(rs->Reserve(), int64_t(30000) * 100000 + 5);
}

TEST(Bands, PrintEventsPassExceptionsToTheApplication)
{
    test::ReportFixture f;
    auto *band = new TVrnBand(f.Form.get());
    int calls = 0;
    // The handler throws. BeforePrint must hand the exception to Application->OnException and not
    // let it out.
    band->OnBeforePrint = [&](TVrnBand *) {
        ++calls;
        throw Exception(QStringLiteral("boom"));
    };
    QString reported;
    Application->OnException = [&](TObject *, const Exception &e) { reported = e.Message(); };
    EXPECT_NO_THROW(band->BeforePrint());
    EXPECT_NO_THROW(band->AfterPrint()); // no handler: nothing
    // Clearing the global handler keeps later tests from writing into this test's local string
    // after it has gone.
    Application->OnException = nullptr;
    // The handler ran once, from BeforePrint only.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reported, QStringLiteral("boom"));
}

} // namespace
} // namespace ixo
