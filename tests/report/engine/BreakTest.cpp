// Room tests and page breaks: where a band no longer fits, bands that ask
// for a new page, OnBeforeNewPage, and the room a stretching band is given.
#include "EngineFixture.h"

namespace ixo {
namespace {

using test::EngineTest;

// A stretching band that fills the room to the page footer with its first
// piece and ends with an empty one: it breaks the page and prints nothing
// below the new page's header. Records the room of each piece.
class TSpillBand : public TVrnSubBand {
public:
    using TVrnSubBand::TVrnSubBand;
    int32_t PrintHeight(TVrnPage *, int32_t Space) override
    {
        Rooms.push_back(Space);
        SetEndPrint(Rooms.size() % 2 == 0);
        return EndPrint() ? 0 : Space;
    }
    std::vector<int32_t> Rooms;
};

// A stretching band that records the room each piece is given.
class TRoomBand : public TVrnBand {
public:
    using TVrnBand::TVrnBand;
    int32_t PrintHeight(TVrnPage *page, int32_t Space) override
    {
        Rooms.push_back(Space);
        return TVrnBand::PrintHeight(page, Space);
    }
    std::vector<int32_t> Rooms;
};

// The number of lines with `text` on each page.
QList<int> PerPage(const QStringList &lines, const QString &text)
{
    QList<int> counts;
    for (const QString &line : lines) {
        const int page = line.section(QLatin1Char(' '), 0, 0).mid(1).toInt();
        while (counts.size() < page)
            counts << 0;
        if (line.section(QLatin1Char(' '), 2) == text) ++counts[page - 1];
    }
    return counts;
}

TEST_F(EngineTest, ABandReachingTheFooterLineStartsANewPage)
{
    // 250 pixels a page: a 20-pixel page header, details of 20 and the
    // footer. With a 50-pixel footer the ninth detail would end exactly on
    // the footer line; one pixel less and it fits.
    const struct {
        int Footer;
        QList<int> Details;
        int FooterTop;
    } cases[] = {{50, {8, 8, 2}, 248}, {49, {9, 9}, 249}};
    SetPrintableHeight(250);
    Page->Head()->SetVisible(false);
    Page->Foot()->SetVisible(false);
    Page->SetDataSource(Rows(std::vector<std::pair<QString, double>>(18, {"k", 1})));
    Text(Page->PageHead(), "PH");
    Text(Page->Detail(), "D");
    Text(Page->PageFoot(), "PF");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Footer);
        Page->PageFoot()->SetHeight(c.Footer);
        const QStringList lines = Run();
        EXPECT_EQ(PerPage(lines, "D"), c.Details);
        // Each page: its header at the top, its details from right below it,
        // its footer ending on the printable bottom.
        QStringList frame;
        for (int page = 1; page <= c.Details.size(); ++page)
            frame << QStringLiteral("p%1 48 PH").arg(page) << QStringLiteral("p%1 68 D").arg(page)
                  << QStringLiteral("p%1 %2 PF").arg(page).arg(c.FooterTop);
        for (const QString &line : frame)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    }
}

TEST_F(EngineTest, ABandAskingForANewPageLeavesNoEmptyPage)
{
    SetPrintableHeight(250);
    Page->Foot()->SetVisible(false);
    KeyedDetail({{"a", 1}, {"b", 2}, {"c", 3}});
    Page->Detail()->SetNewPage(true);
    Text(Page->PageHead(), "PH");

    // The first detail stands right below the first page header, also when
    // an overlay printed before it; each later one starts a page.
    auto *overlay = AddBand<TVrnOverlayBand>(nullptr, 10);
    overlay->SetTopOffset(150);
    Text(overlay, "O");
    EXPECT_EQ(RunTexts(), QStringList({"p1 O", "p1 PH", "p1 a", "p2 O", "p2 PH", "p2 b", "p3 O", "p3 PH", "p3 c"}));
    overlay->Free();

    // A band above the detail fills each page and breaks it, printing
    // nothing below the next page's header: the detail then stands there.
    auto *spill = AddBand<TSpillBand>(Page->Detail(), 10);
    spill->SetAbove(true);
    spill->SetStretch(true);
    EXPECT_EQ(RunTexts(), QStringList({"p1 PH", "p2 PH", "p2 a", "p3 PH", "p3 b", "p4 PH", "p4 c"}));
    EXPECT_EQ(spill->Rooms, std::vector<int32_t>({210, 210, 190, 210, 190, 210}));
}

TEST_F(EngineTest, OnBeforeNewPageRefusesOnlyByMakingRoom)
{
    // Two details a page; the third asks for a break.
    SetPrintableHeight(80);
    Page->Foot()->SetVisible(false);
    Page->PageFoot()->SetVisible(false);
    KeyedDetail({{"a", 1}, {"b", 2}, {"c", 3}});
    Text(Page->PageHead(), "PH");
    const struct {
        const char *Name;
        bool Assigned, Refuse;
        int MoveUp;
        QString Third;
    } cases[] = {
        {"no handler", false, false, 0, "p2 68 c"},
        {"refusal alone", true, true, 0, "p2 68 c"},
        {"refusal with room", true, true, 1, "p1 107 c"},
        {"room alone", true, false, 1, "p2 68 c"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        int calls = 0;
        Page->OnBeforeNewPage = nullptr;
        if (c.Assigned)
            Page->OnBeforeNewPage = [&](TVrnPage *page, bool &doNewPage) {
                ++calls;
                EXPECT_TRUE(doNewPage);
                doNewPage = !c.Refuse;
                page->SetYPos(page->YPos() - c.MoveUp);
            };
        const QStringList lines = Run();
        EXPECT_EQ(lines.mid(0, 3), QStringList({"p1 48 PH", "p1 68 a", "p1 88 b"}));
        EXPECT_EQ(lines.last(), c.Third);
        EXPECT_EQ(calls, c.Assigned ? 1 : 0);
    }
}

TEST_F(EngineTest, AStretchingBandIsNeverGivenARoomBelowZero)
{
    // The page header ends one pixel below the footer line: the detail starts
    // there, where no room is left. It prints a piece at the top of each page
    // rather than all of it past the footer.
    SetPrintableHeight(250);
    Page->Foot()->SetVisible(false);
    Page->PageFoot()->SetHeight(50);
    Page->PageHead()->SetHeight(201);
    auto *band = new TRoomBand(Form);
    band->SetName(QStringLiteral("StretchDetail"));
    band->SetParent(Page);
    band->SetHeight(17);
    band->SetStretch(true);
    band->SetUpdatelevel(Page->Detail()->Updatelevel());
    Page->Detail()->Free();
    Page->SetDetail(band);
    Page->SetDataSource(Rows({{"k", 1}}));
    auto *memo = Text(band, "one\ntwo\nthree");
    memo->SetWrapText(true);
    memo->SetStretch(true);
    EXPECT_EQ(RunTexts(), QStringList({"p1 one", "p2 two", "p3 three"}));
    for (int32_t room : band->Rooms)
        EXPECT_GE(room, 0);
}

TEST_F(EngineTest, AStretchingBandThatCanNeitherGoOnNorBreakPrintsItsRest)
{
    // An overlay cannot break its page; standing below the footer line it
    // has no room, and its lines print there all the same.
    Page->Foot()->SetVisible(false);
    KeyedDetail({{"a", 1}});
    auto *overlay = AddBand<TVrnOverlayBand>(nullptr, 17);
    overlay->SetFirst(false);
    overlay->SetStretch(true);
    overlay->SetTopOffset(990);
    TVrnTextLabel *memo = Text(overlay, "one\ntwo\nthree");
    memo->SetWrapText(true);
    memo->SetStretch(true);
    EXPECT_EQ(RunTexts(), QStringList({"p1 a", "p1 one", "p1 two", "p1 three"}));
}

} // namespace
} // namespace ixo
