// The page's level bookkeeping on a page with two levels: what the engine
// relies on when it moves to the next record, resets a level and takes a
// level back around a page break.
#include "VarsFixture.h"

namespace ixo {
namespace {

struct LevelTest : test::VarsFixture {
    TVrnLevel *Group = AddLevel(QStringLiteral("GroupLevel"));
    TVrnLevel *Detail = AddLevel(QStringLiteral("DetailLevel"));
    TVrnExprVar *Customer = Counter(QStringLiteral("Customer"), Group, 100);
    TVrnExprVar *Line = Counter(QStringLiteral("Line"), Detail, 0);

    // A variable whose every update gives the next number from `start` + 1.
    TVrnExprVar *Counter(const QString &name, TVrnLevel *level, int start)
    {
        auto *var = AddVar<TVrnExprVar>(name, level);
        var->SetDataType(dtypeInteger);
        var->OnGetData = [next = start](TVrnVar *v) mutable { v->SetAsInteger(++next); };
        return var;
    }
    // Current and previous value.
    static std::pair<int, int> Values(TVrnVar *var) { return {var->AsInteger(), var->DataLast()->AsInteger()}; }
    using P = std::pair<int, int>;
};

TEST_F(LevelTest, UpdatingALevelMovesOnlyItsVariables)
{
    Start({Customer, Line});
    Page->UpdateDataLevel(Group);
    Page->UpdateDataLevel(Detail);
    Page->UpdateDataLevel(Detail);
    EXPECT_EQ(Values(Customer), P(101, 0));
    EXPECT_EQ(Values(Line), P(2, 1));

    // A page break takes the level back and then forward again.
    Page->ReverseUpdateDataLevel(Detail);
    EXPECT_EQ(Values(Line), P(1, 1));
    EXPECT_EQ(Values(Customer), P(101, 0));
    Page->UpdateDataLevel(Detail);
    EXPECT_EQ(Values(Line), P(3, 1));

    // A reset keeps the last value and leaves an empty, null current one.
    Page->ResetDataLevel(Group);
    EXPECT_TRUE(Customer->IsNull());
    EXPECT_EQ(Values(Customer), P(0, 101));
    EXPECT_EQ(Values(Line), P(3, 1));

    // Every variable of the page, when due.
    Page->VarMarkUpdate(Group, umNeedUpdate);
    Page->VarMarkUpdate(Detail, umNeedUpdate);
    Page->UpdateData();
    EXPECT_EQ(Values(Customer), P(102, 101));
    EXPECT_EQ(Values(Line), P(4, 1));
}

TEST_F(LevelTest, AMarkedVariableIsComputedAtItsFirstRead)
{
    Start({Customer, Line});
    Page->UpdateVars(Detail);
    Page->VarMarkUpdate(Detail, umNeedUpdate);
    EXPECT_EQ(Line->UpdateMode(), umNeedUpdate);
    EXPECT_EQ(Customer->UpdateMode(), umNoUpdate);
    EXPECT_EQ(Line->AsInteger(), 1);
    EXPECT_EQ(Line->UpdateMode(), umNoUpdate);
    EXPECT_EQ(Line->AsInteger(), 1);
}

TEST_F(LevelTest, ResettingTotalsMarksEveryTotalOfThePage)
{
    auto *lines = AddVar<TVrnTotalvar>(QStringLiteral("Lines"), Detail);
    lines->SetVariable(Line);
    auto *customers = AddVar<TVrnTotalvar>(QStringLiteral("Customers"), Group);
    customers->SetVariable(Customer);
    Start({Customer, Line, lines, customers});
    Page->ResetTotalLevel(Group);
    EXPECT_EQ(lines->ResetNowList(), TVrnTotalvar::TMarks({true, false}));
    EXPECT_EQ(customers->ResetNowList(), TVrnTotalvar::TMarks({true, false}));
    // A previous mark follows the level's values back and forth.
    Page->UpdateVars(Detail);
    Page->ResetTotalLevel(Detail);
    Page->ReverseUpdateDataLevel(Detail);
    EXPECT_EQ(lines->ResetNowList(), TVrnTotalvar::TMarks({true, false}));
    EXPECT_NO_THROW(Page->ResetTotalLevel(nullptr));
}

} // namespace
} // namespace ixo
