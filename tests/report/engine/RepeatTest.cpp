// Bands repeated at the top of new pages: the headers of the open groups
// with the sub-data blocks inside them, and the detail band above the rest
// of its member list.
#include "EngineFixture.h"

namespace ixo {
namespace {

using test::EngineTest;

TEST_F(EngineTest, OpenGroupHeadersRepeatWithTheirSubDataBlocks)
{
    // The header of the open group and the column captions below it, which
    // a sub-data block lists, start every page again.
    SetPrintableHeight(150);
    Page->Foot()->SetVisible(false);
    TVrnDBVar *key = KeyedDetail({{"A", 1}, {"A", 2}, {"A", 3}, {"A", 4}, {"A", 5}, {"A", 6}});
    Show(Page->Detail(), Field(Page->DataSource(), QStringLiteral("amount")), 50);
    Text(Page->PageHead(), "PH");
    auto *group = new TVrnGroup(Form);
    group->SetName(QStringLiteral("Group"));
    group->SetParent(Page);
    group->AddBands(Page);
    group->SetVariable(key);
    TVrnBand *header = group->Header();
    header->SetNewPageRepeat(true);
    Text(header, "H");
    Show(header, key, 50);
    TVrnSubDataBand *captions = SubData(header, {{"c1", 0}, {"c2", 0}});
    captions->SetNewPageRepeat(true);
    auto *captionHead = AddBand<TVrnDataHeadBand>(captions, 20);
    captionHead->SetNewPageRepeat(true);
    Text(captionHead, "CH");
    // A data footer without the flag does not repeat.
    Text(AddBand<TVrnDataFootBand>(captions, 20), "CF");
    Page->PageFoot()->SetHeight(0);

    // Each break leaves the header's level listed once for the next one.
    QList<int> listed;
    Page->OnBeforeNewPage = [&](TVrnPage *page, bool &) {
        listed << int(
            std::count(page->UpdateBandLevelList().begin(), page->UpdateBandLevelList().end(), header->Updatelevel()));
    };
    EXPECT_EQ(RunTexts(), QStringList({"p1 PH", "p1 H A", "p1 CH", "p1 c1", "p1 c2", "p1 CF",  "p1 A 1", //
                                       "p2 PH", "p2 H A", "p2 CH", "p2 c1", "p2 c2", "p2 A 2", "p2 A 3",
                                       "p3 PH", "p3 H A", "p3 CH", "p3 c1", "p3 c2", "p3 A 4", "p3 A 5",
                                       "p4 PH", "p4 H A", "p4 CH", "p4 c1", "p4 c2", "p4 A 6"}));
    EXPECT_EQ(listed, QList<int>({0, 1, 1}));
}

TEST_F(EngineTest, TheDetailRepeatsAboveTheRestOfItsList)
{
    // The band below the detail breaks the page; the detail starts the new
    // page again above it. A detail that breaks the page itself is not
    // repeated: it prints after the break anyway.
    SetPrintableHeight(150);
    Page->Foot()->SetVisible(false);
    KeyedDetail({{"a", 1}, {"b", 2}, {"c", 3}});
    Page->Detail()->SetNewPageRepeat(true);
    Text(Page->PageHead(), "PH");
    auto *below = AddBand<TVrnSubBand>(Page->Detail(), 60);
    Text(below, "S");
    EXPECT_EQ(Run(), QStringList({"p1 48 PH", "p1 68 a", "p1 88 S", "p1 148 b", //
                                  "p2 48 PH", "p2 68 b", "p2 88 S", "p2 148 c", //
                                  "p3 48 PH", "p3 68 c", "p3 88 S"}));
}

} // namespace
} // namespace ixo
