// Totals by level: what a level reads after a series of records, nulls,
// the kinds a total adds up, reset marks, and the checks of levels.
#include "VarsFixture.h"

#include <optional>

namespace ixo {
namespace {

// Header is created with AddLevel's extra true argument and is read in the first test. Amount and
// Total both update with Detail, and Total totals Amount.
struct TotalVarTest : test::VarsFixture {
    TVrnLevel *Header = AddLevel(QStringLiteral("HeaderLevel"), true);
    TVrnLevel *Group = AddLevel(QStringLiteral("GroupLevel"));
    TVrnLevel *Detail = AddLevel(QStringLiteral("DetailLevel"));
    TVrnExprVar *Amount = AddVar<TVrnExprVar>(QStringLiteral("Amount"), Detail);
    TVrnTotalvar *Total = AddVar<TVrnTotalvar>(QStringLiteral("Total"), Detail);
    // The values the next records give; nullopt is a null value.
    std::vector<std::optional<double>> Values;
    // Index of the next value to hand out. Values.at throws if more updates run than there are
    // values.
    size_t Row = 0;

    // The default argument lets CurrencyTotalTest reuse the whole setup with currency values.
    explicit TotalVarTest(TVrnDataTypes type = dtypeFloat)
    {
        Amount->SetDataType(type);
        Total->SetVariable(Amount);
        // A nullopt makes the value null. A currency variable gets an exact Currency made from the
        // double, and any other kind gets a float.
        Amount->OnGetData = [this](TVrnVar *v) {
            const std::optional<double> value = Values.at(Row++);
            if (!value) return v->SetIsNull(true);
            if (v->DataType() == dtypeCurrency) return v->SetAsCurrency(Currency::FromDouble(*value));
            v->SetAsFloat(*value);
        };
    }
    // Start runs again with Row back at 0, and Detail is updated once for each value, so each
    // value becomes one record.
    void Run(std::vector<std::optional<double>> values)
    {
        Values = std::move(values);
        Row = 0;
        Start({Amount, Total});
        for (size_t i = 0; i < Values.size(); ++i)
            Page->UpdateDataLevel(Detail);
    }
    double Read(TVrnLevel *level, TVrnTotalType type) { return Total->Getlevel(level, type)->AsFloat(); }
};

TEST_F(TotalVarTest, ALevelReadsItsTotalsAndAHeaderLevelReadsNothing)
{
    // Worked numbers: the sum is 5+3+7 = 15 either way. When the null counts as 0, the count is 4,
    // the minimum 0 and the average 15/4 = 3.75. When nulls are ignored, they are 3, 3 and 15/3 =
    // 5.
    for (bool ignoreNulls : {false, true}) {
        SCOPED_TRACE(ignoreNulls ? "nulls ignored" : "nulls count as 0");
        Total->SetIgnoreNulls(ignoreNulls);
        Run({5.0, 3.0, 7.0, std::nullopt});
        for (TVrnLevel *level : {Group, Detail}) {
            EXPECT_EQ(Read(level, ttSum), 15.0);
            EXPECT_EQ(Read(level, ttCount), ignoreNulls ? 3.0 : 4.0);
            EXPECT_EQ(Read(level, ttMax), 7.0);
            EXPECT_EQ(Read(level, ttMin), ignoreNulls ? 3.0 : 0.0);
            EXPECT_EQ(Read(level, ttAverage), ignoreNulls ? 5.0 : 3.75);
        }
        // The level built with AddLevel's true flag reads zero for every total.
        EXPECT_EQ(Read(Header, ttSum), 0.0);
        EXPECT_EQ(Read(Header, ttCount), 0.0);
    }
}

TEST_F(TotalVarTest, BooleanAndTextValuesAreCountedAndSumOnlyTrue)
{
    // The handler ignores Values, which only fix the record count. It gives "True", "False",
    // "True" for rows 0, 1 and 2. All three are counted, but only the boolean kind sums the two
    // trues.
    Amount->OnGetData = [this](TVrnVar *v) { v->SetAsString(Row++ % 2 ? "False" : "True"); };
    for (TVrnDataTypes type : {dtypeBoolean, dtypeString}) {
        SCOPED_TRACE(int(type));
        Amount->SetDataType(type);
        Run({0.0, 0.0, 0.0});
        EXPECT_EQ(Read(Detail, ttCount), 3.0);
        EXPECT_EQ(Read(Detail, ttSum), type == dtypeBoolean ? 2.0 : 0.0);
    }
}

struct CurrencyTotalTest : TotalVarTest {
    CurrencyTotalTest() : TotalVarTest(dtypeCurrency) {}
};

TEST_F(CurrencyTotalTest, CurrencyTotalsAreExact)
{
    // The sum is 1234568.4901 and the minimum is 0.1. The raw Currency values 12345684901 and 1000
    // show four exact decimal places, with no binary rounding from the doubles.
    Run({0.1, 0.2, 0.3, 1234567.8901});
    EXPECT_TRUE(Total->IsCurrency());
    EXPECT_EQ(Total->DataType(), dtypeCurrency);
    EXPECT_EQ(Total->Getlevel(Detail, ttSum)->AsCurrency().Value, 12345684901);
    EXPECT_EQ(Total->Getlevel(Detail, ttMin)->AsCurrency().Value, 1000);
}

TEST_F(TotalVarTest, AMarkedLevelKeepsItsTotalUntilTheMarkIsApplied)
{
    // Three ways to apply a pending reset: the next accumulation, a reset of Detail, or an
    // explicit ResetMarkedLevel.
    const std::function<void()> applies[] = {
        [this] { Page->UpdateDataLevel(Detail); }, // the next accumulation
        [this] { Page->ResetDataLevel(Detail); },
        [this] { Total->ResetMarkedLevel(Group); },
    };
    for (size_t way = 0; way < std::size(applies); ++way) {
        SCOPED_TRACE(way);
        Run({5.0, 3.0, 7.0});
        // A fourth value, so that the first way has a record to accumulate.
        Values.push_back(10.0);
        // ResetTotalLevel only marks Group. Its 15 stays readable until the mark is applied.
        Page->ResetTotalLevel(Group);
        EXPECT_TRUE(Total->ResetNowList()[size_t(Group->Level())]);
        EXPECT_EQ(Read(Group, ttSum), 15.0); // still printable with the band
        applies[way]();
        EXPECT_FALSE(Total->ResetNowList()[size_t(Group->Level())]);
        // In the first way, the reset happens before the 10 is added, so Group reads a sum of 10
        // and a count of 1. In the other ways nothing is added, so Group reads 0. Detail, never
        // marked, reaches 25 or stays at 15.
        EXPECT_EQ(Read(Group, ttSum), way == 0 ? 10.0 : 0.0);
        EXPECT_EQ(Read(Group, ttCount), way == 0 ? 1.0 : 0.0);
        EXPECT_EQ(Read(Detail, ttSum), way == 0 ? 25.0 : 15.0); // unmarked levels go on
    }
}

TEST_F(TotalVarTest, UpdateAtLevelCopiesTheTotalAndKeepsTheMarks)
{
    Run({5.0, 3.0});
    // ResetLevel only marks. UpdateAtlevel then copies Group's current 5+3 = 8 into its last
    // values without clearing the mark.
    Total->ResetLevel(Group);
    Total->UpdateAtlevel(Group);
    EXPECT_EQ(Total->GetLevelLast(Group, ttSum)->AsFloat(), 8.0);
    EXPECT_TRUE(Total->ResetNowList()[size_t(Group->Level())]);
    EXPECT_EQ(Total->GetLevelLast(Detail, ttSum)->AsFloat(), 5.0); // from the last UpdateLast
    // ResetAtlevel clears Detail's current totals at once, with no mark.
    Total->ResetAtlevel(Detail);
    EXPECT_EQ(Read(Detail, ttCount), 0.0);
}

TEST_F(TotalVarTest, ATotalHasNoSingleValue)
{
    Run({5.0});
    // A total holds values only per level and per total type, so single-value reads raise, while
    // Getlevel reads work.
    EXPECT_EQ(test::RaisedMessage([&] { Total->AsFloat(); }), QStringLiteral("Invalid access to totalvar: Total"));
    EXPECT_EQ(test::RaisedMessage([&] { Total->IsNull(); }), QStringLiteral("Invalid access to totalvar: Total"));
    EXPECT_EQ(test::RaisedMessage([&] { Read(Detail, ttSum); }), QStringLiteral("(nothing raised)"));

    // A total of a total fails at its first accumulation.
    auto *outer = AddVar<TVrnTotalvar>(QStringLiteral("Outer"), Detail);
    // Outer accumulates by reading Total's single value, so its first update raises that read's
    // error.
    outer->SetVariable(Total);
    Start({outer});
    Values.push_back(1.0);
    EXPECT_EQ(test::RaisedMessage([&] { Page->UpdateDataLevel(Detail); }),
              QStringLiteral("Invalid access to totalvar: Total"));
}

TEST_F(CurrencyTotalTest, AChainOfTotalsIsCheckedAgainWhenASourceChanges)
{
    // Outer -> Middle -> Total -> Amount (a currency), none initialized.
    auto *middle = AddVar<TVrnTotalvar>(QStringLiteral("Middle"), Detail);
    auto *outer = AddVar<TVrnTotalvar>(QStringLiteral("Outer"), Detail);
    // Each total takes its kind through the chain down to Amount's currency, even though none of
    // them was initialized.
    middle->SetVariable(Total);
    outer->SetVariable(middle);
    EXPECT_EQ(outer->DataType(), dtypeCurrency);
    EXPECT_TRUE(middle->IsCurrency());
    EXPECT_TRUE(outer->Active());

    // Closing the chain into a loop after it was checked is seen.
    Total->SetVariable(outer);
    const QString loop = QStringLiteral("The total variable Outer totals itself through a loop of totals: "
                                        "Outer -> Middle -> Total -> Outer");
    // The loop is found when the kind is asked for and when Initialize runs. The message follows
    // the path from Outer back to Outer, and Outer is left inactive.
    EXPECT_EQ(test::RaisedMessage([&] { outer->DataType(); }), loop);
    EXPECT_EQ(test::RaisedMessage([&] { outer->Initialize(); }), loop);
    EXPECT_FALSE(outer->Active());

    // And so is opening it again, and a link going away.
    Total->SetVariable(Amount);
    // With the chain open again, the kind resolves once more. Freeing Middle breaks the link, so
    // Initialize passes quietly but Outer stays inactive.
    EXPECT_EQ(outer->DataType(), dtypeCurrency);
    middle->Free();
    EXPECT_EQ(test::RaisedMessage([&] { outer->Initialize(); }), QStringLiteral("(nothing raised)"));
    EXPECT_FALSE(outer->Active());
}

TEST_F(TotalVarTest, LevelsOfOtherPagesAndLevelsBeyondTheTotalsAreRefused)
{
    Run({5.0});
    auto *otherPage = new TVrnGrouppage(Form);
    otherPage->SetParent(F.Report);
    TVrnLevel *foreign = AddLevel(QStringLiteral("ForeignLevel"), false, otherPage);
    TVrnLevel *late = AddLevel(QStringLiteral("LateLevel")); // came after the totals were built
    // A level of another page, a level added after Start built the totals, and null are all
    // refused by reading, resetting and copying. The read error names the total.
    for (TVrnLevel *level : {foreign, late, static_cast<TVrnLevel *>(nullptr)}) {
        const QString message = test::RaisedMessage([&] { Total->Getlevel(level, ttSum); });
        EXPECT_TRUE(message.contains(QStringLiteral("Total"))) << message.toStdString();
        EXPECT_NE(message, QStringLiteral("(nothing raised)"));
        EXPECT_NE(test::RaisedMessage([&] { Total->ResetLevel(level); }), QStringLiteral("(nothing raised)"));
        EXPECT_NE(test::RaisedMessage([&] { Total->UpdateAtlevel(level); }), QStringLiteral("(nothing raised)"));
    }
    // The update walks only the levels that have totals.
    Values.push_back(1.0);
    EXPECT_NO_THROW(Page->UpdateDataLevel(Detail));
    // 5 from the run plus the new 1. The refused levels did not disturb the update.
    EXPECT_EQ(Read(Detail, ttSum), 6.0);
}

TEST_F(TotalVarTest, TheTotalledVariableGoingIsForgotten)
{
    // Amount counts as used because Total refers to it.
    EXPECT_TRUE(Page->VarUsed(Amount));
    Amount->Free();
    // Freeing the totalled variable clears the link and deactivates the total, but the total stays
    // in its page's list.
    EXPECT_EQ(Total->Variable(), nullptr);
    EXPECT_FALSE(Total->Active());
    ASSERT_TRUE(Page->TotalVars());
    EXPECT_EQ(Page->TotalVars()->size(), 1u);

    // Moved straight to another page, it leaves this page's lists.
    auto *otherPage = new TVrnGrouppage(Form);
    otherPage->SetParent(F.Report);
    // Reparenting removes the total from this page's lists. An emptied list reads as no list at
    // all, and freeing the total leaves the other page's lists the same way.
    Total->SetParent(otherPage);
    EXPECT_FALSE(Page->TotalVars());
    ASSERT_TRUE(otherPage->TotalVars());
    Total->Free();
    EXPECT_FALSE(otherPage->TotalVars());
    EXPECT_FALSE(otherPage->VarList());
}

} // namespace
} // namespace ixo
