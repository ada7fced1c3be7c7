// Group restarts: which values and totals the footers and headers of a
// break show, and which headers may start a new page.
#include "EngineFixture.h"

namespace ixo {
namespace {

class EngineGroupTest : public test::EngineTest {
protected:
    TVrnGroup *AddGroup(TVrnVar *var)
    {
        auto *group = new TVrnGroup(Form);
        group->SetName(QStringLiteral("Group") + QString::number(++Made));
        group->SetParent(Page);
        group->AddBands(Page);
        group->SetVariable(var);
        return group;
    }
};

TEST_F(EngineGroupTest, FootersShowThePreviousRecordAndHeadersTheNext)
{
    TVrnDBVar *key = KeyedDetail({{"A", 1}, {"A", 2}, {"B", 4}, {"a", 8}, {"A", 16}});
    TVrnDBVar *amount = Field(Page->DataSource(), QStringLiteral("amount"));
    TVrnTotalvar *total = TotalOf(amount);
    TVrnGroup *group = AddGroup(key);
    Text(group->Header(), "GH");
    Show(group->Header(), key, 50);
    Text(group->Footer(), "GF");
    Show(group->Footer(), key, 50);
    ShowTotal(group->Footer(), total, 100);
    Text(Page->Foot(), "RF");
    ShowTotal(Page->Foot(), total, 100);
    // The break is exact: "a" after "B" and "A" after "a" start groups.
    EXPECT_EQ(RunTexts(),
              QStringList({"p1 GH A", "p1 A", "p1 A", "p1 GF A 3.00", "p1 GH B", "p1 B", "p1 GF B 4.00", "p1 GH a",
                           "p1 a", "p1 GF a 8.00", "p1 GH A", "p1 A", "p1 GF A 16.00", "p1 RF 31.00"}));
}

TEST_F(EngineGroupTest, OnlyTheBrokenGroupsHeaderStartsAPageUnlessGroupPageBreaks)
{
    // Two levels, the inner header asking for a new page; the third record
    // breaks the outer group, which restarts the inner one with it.
    TVrnDBVar *key = KeyedDetail({{"A", 1}, {"A", 2}, {"B", 2}});
    TVrnDBVar *amount = Field(Page->DataSource(), QStringLiteral("amount"));
    TVrnGroup *outer = AddGroup(key);
    TVrnGroup *inner = AddGroup(amount);
    Text(outer->Header(), "H0");
    Show(outer->Header(), key, 50);
    Text(inner->Header(), "H1");
    Show(inner->Header(), amount, 50);
    inner->Header()->SetNewPage(true);
    const struct {
        bool GroupPageBreaks;
        QStringList Texts;
    } cases[] = {
        {false, {"p1 H0 A", "p1 H1 1", "p1 A", "p2 H1 2", "p2 A", "p2 H0 B", "p2 H1 2", "p2 B"}},
        {true, {"p1 H0 A", "p2 H1 1", "p2 A", "p3 H1 2", "p3 A", "p3 H0 B", "p4 H1 2", "p4 B"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.GroupPageBreaks);
        Page->SetGroupPageBreaks(c.GroupPageBreaks);
        EXPECT_EQ(RunTexts(), c.Texts);
        EXPECT_TRUE(inner->Header()->NewPage());
    }
}

TEST_F(EngineGroupTest, ADetailThatDoesNotPrintIsNotCountedAgainAtTheNextBreak)
{
    // One detail a page; the second record does not print, the third breaks
    // the page. Every record counts once in the total.
    SetPrintableHeight(70);
    TVrnDBVar *key = KeyedDetail({{"a", 1}, {"b", 2}, {"c", 4}});
    TVrnTotalvar *total = TotalOf(Field(Page->DataSource(), QStringLiteral("amount")));
    Page->Detail()->OnPrintWhen = [key](TVrnBand *, bool &result) { result = key->AsString() != QLatin1String("b"); };
    Text(Page->Foot(), "RF");
    ShowTotal(Page->Foot(), total, 100);
    EXPECT_EQ(RunTexts(), QStringList({"p1 a", "p2 c", "p3 RF 7.00"}));
}

} // namespace
} // namespace ixo
