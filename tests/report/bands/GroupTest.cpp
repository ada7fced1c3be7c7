// When a group restarts, and its header and footer printed on their own.
#include "BandsFixture.h"

#include "report/VrnVar.h"

namespace ixo {
namespace {

// Each test drives one group whose key variable reads Values at index Record; Record starts at -1,
// so the first Next loads the first value.
class GroupTest : public test::BandTest {
protected:
    void SetUp() override
    {
        BandTest::SetUp();
        Level = new TVrnLevel(Form);
        Level->SetName(QStringLiteral("DetailLevel"));
        Level->SetParent(Page);
        Var = new TVrnExprVar(Form);
        Var->SetName(QStringLiteral("Key"));
        Var->SetParent(Page);
        Var->SetUpdateLevel(Level);
        Var->SetDataType(dtypeString);
        // QStringList::value gives an empty string for an index out of range, so before the first
        // Next the key reads as empty.
        Var->OnGetData = [this](TVrnVar *v) { v->SetAsString(Values.value(Record)); };
        Var->SetRunning(true);
        Var->Initialize();
        Group = new TVrnGroup(Form);
        Group->SetName(QStringLiteral("Group1"));
        Group->SetParent(Page);
        Group->AddBands(Page);
        Group->SetVariable(Var);
    }
    // The next record's values, the way the engine loads them.
    void Next()
    {
        // The record moves first, so the level update makes the key variable read the new value
        // and not the previous one.
        ++Record;
        Page->UpdateDataLevel(Level);
    }

    TVrnLevel *Level = nullptr;
    TVrnExprVar *Var = nullptr;
    TVrnGroup *Group = nullptr;
    QStringList Values;
    int Record = -1;
};

TEST_F(GroupTest, BreaksOnAnyDifferenceOfTheValuesText)
{
    // Traced: a to a is no break; a to A breaks, so case counts; b to "b " with a trailing space
    // breaks too.
    Values = {"a", "a", "A", "b", "b "};
    QList<bool> breaks;
    // The first record only loads a value to compare against; nothing is recorded for it.
    Next();
    for (int i = 1; i < Values.size(); ++i) {
        Next();
        breaks << Group->IsBroken();
    }
    EXPECT_EQ(breaks, QList<bool>({false, true, true, true}));
}

TEST_F(GroupTest, OnCheckBrokenHasTheLastWordAndItsErrorsAreReported)
{
    Values = {"a", "a", "b", "c"};
    int calls = 0;
    // Calls one to three meet the records a to a, a to b and b to c: the handler forces a break on
    // equal values, clears one on different values, then throws.
    Group->OnCheckBroken = [&](TObject *sender) {
        ++calls;
        auto *group = static_cast<TVrnGroup *>(sender);
        if (calls == 1) group->SetBroken(true); // same value, broken anyway
        if (calls == 2) group->SetBroken(false);
        if (calls == 3) throw Exception(QStringLiteral("check failed"));
    };
    Next();
    Next();
    EXPECT_TRUE(Group->CheckBroken());
    Next();
    EXPECT_FALSE(Group->CheckBroken());
    // A failing handler is reported once; the value's own answer stands.
    Next();
    EXPECT_TRUE(Group->CheckBroken());
    EXPECT_EQ(Reported, QStringList{"check failed"});
    EXPECT_TRUE(Group->Broken());

    // Without a variable only the handler can break the group.
    Group->SetVariable(nullptr);
    // With the variable gone the handler still runs, a fourth time, but sets nothing, so the
    // answer is false although Broken was true before.
    EXPECT_FALSE(Group->CheckBroken());
    EXPECT_EQ(calls, 4);
}

TEST_F(GroupTest, HeaderAndFooterPrintAsFixedBandsUnlessHidden)
{
    QStringList printed;
    Group->Header()->OnBeforePrint = [&](TVrnBand *) { printed << "header"; };
    Group->Footer()->OnBeforePrint = [&](TVrnBand *) { printed << "footer"; };
    Group->SetBroken(true);
    Group->PrintHead(Page);
    EXPECT_FALSE(Group->Broken());
    Group->PrintFoot(Page);
    Group->SetShowHead(false);
    Group->SetShowFoot(false);
    Group->SetBroken(true);
    Group->PrintHead(Page);
    Group->PrintFoot(Page);
    EXPECT_FALSE(Group->Broken()) << "the header's turn clears it, printed or not";
    // Only the first, shown pair reached OnBeforePrint.
    EXPECT_EQ(printed, QStringList({"header", "footer"}));
}

} // namespace
} // namespace ixo
