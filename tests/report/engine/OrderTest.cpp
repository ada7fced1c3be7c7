// The print order of the bands and the member lists built from it, and
// overlays printed when a page begins and when it ends.
#include "EngineFixture.h"

namespace ixo {
namespace {

using test::EngineTest;

class EngineOrderTest : public EngineTest {
protected:
    template <class T> T *Named(const QString &name, TVrnBand *on, int32_t order)
    {
        T *band = AddBand<T>(on, 20);
        band->SetName(name);
        band->SetOrderDirect(order);
        return band;
    }
    static QStringList Names(const TVrnBandList &list)
    {
        QStringList names;
        for (const auto &ref : list)
            names << ref->Name();
        return names;
    }
    QStringList BandNames() const
    {
        QStringList names;
        for (TVrnBand *band : ListCopy(Page->Bands()))
            names << band->Name();
        return names;
    }
};

TEST_F(EngineOrderTest, BandsArePlacedByOrderWithTheTieRulesOfEachKind)
{
    TVrnBand *detail = Page->Detail();
    // Equal orders: the last sub band and the last overlay win, the first
    // sub-data band does.
    auto *above1 = Named<TVrnSubBand>("Above1", detail, 0);
    auto *above2 = Named<TVrnSubBand>("Above2", detail, 0);
    above1->SetAbove(true);
    above2->SetAbove(true);
    Named<TVrnSubBand>("Below1", detail, 1);
    Named<TVrnSubBand>("Below2", detail, 0);
    Named<TVrnSubDataBand>("Data1", detail, 5);
    auto *data2 = Named<TVrnSubDataBand>("Data2", detail, 5);
    Named<TVrnDataFootBand>("DataFoot", data2, 0);
    Named<TVrnDataHeadBand>("DataHead", data2, 0);
    Named<TVrnOverlayBand>("Last", nullptr, 0)->SetFirst(false);
    Named<TVrnOverlayBand>("First1", nullptr, 0);
    Named<TVrnOverlayBand>("First2", nullptr, 0);
    // A sub band hangs on a main band only: one on a sub band is dropped.
    Named<TVrnSubBand>("Dropped", above1, 0);
    // Groups by level; the one that stood first wins among equal levels.
    for (const char *name : {"G5", "G1", "G1b"}) {
        auto *group = new TVrnGroup(Form);
        group->SetName(QString::fromLatin1(name));
        group->SetParent(Page);
        group->AddBands(Page);
        group->SetLevelDirect(QString::fromLatin1(name).mid(1, 1).toInt());
    }

    Page->OrderBands();
    EXPECT_EQ(BandNames(),
              QStringList({"ReportHeaderBand", "PageHeaderBand", "G1Header", "G1bHeader", "G5Header", "Above2",
                           "Above1",           "DetailBand",     "Data1",    "DataHead",  "Data2",    "DataFoot",
                           "Below2",           "Below1",         "G5Footer", "G1bFooter", "G1Footer", "PageFooterBand",
                           "ReportFooterBand", "First2",         "First1",   "Last"}));
    QStringList groups;
    for (TVrnGroup *group : ListCopy(Page->Groups()))
        groups << QStringLiteral("%1=%2").arg(group->Name()).arg(group->Level());
    EXPECT_EQ(groups, QStringList({"G1=0", "G1b=1", "G5=2"}));
    // Renumbered as picked.
    EXPECT_EQ(above2->Order(), 0);
    EXPECT_EQ(above1->Order(), 1);
    EXPECT_EQ(data2->Order(), 1);

    // Each band's member list: itself and what hangs on it, in print order.
    Page->MakeList();
    ASSERT_TRUE(Page->MemberList(detail));
    EXPECT_EQ(Names(*Page->MemberList(detail)),
              QStringList({"Above2", "Above1", "DetailBand", "Data1", "Data2", "Below2", "Below1"}));
    EXPECT_EQ(Names(*Page->MemberList(data2)), QStringList({"DataHead", "Data2", "DataFoot"}));
    EXPECT_EQ(Names(*Page->MainList()),
              QStringList({"ReportHeaderBand", "PageHeaderBand", "G1Header", "G1bHeader", "G5Header", "DetailBand",
                           "G1Footer", "G1bFooter", "G5Footer", "PageFooterBand", "ReportFooterBand"}));
    EXPECT_EQ(Names(Page->OverLayList()), QStringList({"First2", "First1", "Last"}));
}

TEST_F(EngineOrderTest, OverlaysPrintWhenAPageBeginsOrEnds)
{
    SetPrintableHeight(70);
    Page->Foot()->SetVisible(false);
    KeyedDetail({{"a", 1}, {"b", 2}});
    Text(Page->PageHead(), "PH");
    Text(Page->PageFoot(), "PF");
    // Offsets from the printable area, or from the paper's corner.
    auto *first = Named<TVrnOverlayBand>("First", nullptr, 0);
    first->SetTopOffset(30);
    Text(first, "begin");
    auto *last = Named<TVrnOverlayBand>("Last", nullptr, 0);
    last->SetFirst(false);
    last->SetUseMargins(false);
    last->SetTopOffset(5);
    Text(last, "end");
    EXPECT_EQ(Run(), QStringList({"p1 78 begin", "p1 48 PH", "p1 68 a", "p1 98 PF", "p1 5 end", //
                                  "p2 78 begin", "p2 48 PH", "p2 68 b", "p2 98 PF", "p2 5 end"}));
}

} // namespace
} // namespace ixo
