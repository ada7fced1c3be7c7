// Expression, date-time and page variables, and reads before the values exist.
#include "VarsFixture.h"

#include "framework/rtl/Lists.h"

namespace ixo {
namespace {

// Next advances Detail, the fixture's only level, the way the engine does when it moves to the
// next record.
struct ExprVarTest : test::VarsFixture {
    TVrnLevel *Detail = AddLevel(QStringLiteral("DetailLevel"));
    void Next() { Page->UpdateDataLevel(Detail); }
};

// With no OnGetData set, a due update has nothing to compute, so the application's value survives
// two updates in both the current and the DataLast slot.
TEST_F(ExprVarTest, WithoutAHandlerTheApplicationsValueStays)
{
    auto *var = AddVar<TVrnExprVar>(QStringLiteral("Expr1"), Detail);
    var->SetDataType(dtypeString);
    Start({var});
    var->SetAsString(QStringLiteral("set by the application"));
    Next();
    Next();
    EXPECT_EQ(var->AsString(), QStringLiteral("set by the application"));
    EXPECT_EQ(var->DataLast()->AsString(), QStringLiteral("set by the application"));
}

TEST_F(ExprVarTest, WithAHandlerEveryDueUpdateStartsEmpty)
{
    auto *var = AddVar<TVrnExprVar>(QStringLiteral("Expr1"), Detail);
    var->SetDataType(dtypeString);
    QStringList seen;
    int calls = 0;
    // The handler records what the variable holds on entry and sets a value only on its first
    // call. The second update therefore shows that the current value is cleared before every
    // handler call: it reads "first", then empty, while DataLast keeps "first".
    var->OnGetData = [&](TVrnVar *v) {
        seen << v->AsString(); // its own value is read without error
        if (++calls == 1) v->SetAsString(QStringLiteral("first"));
    };
    Start({var});
    var->SetAsString(QStringLiteral("set by the application"));
    Next();
    EXPECT_EQ(var->AsString(), QStringLiteral("first"));
    Next();
    EXPECT_EQ(var->AsString(), QString());
    EXPECT_EQ(var->DataLast()->AsString(), QStringLiteral("first"));
    // Both entries are empty, so the application's value was already cleared before the first
    // call.
    EXPECT_EQ(seen, QStringList({QString(), QString()}));
    // Nothing is due: reads do not call the handler again.
    var->AsString();
    // Two calls, one per Next: neither the read inside the handler nor the read above triggered
    // another update.
    EXPECT_EQ(calls, 2);
}

TEST_F(ExprVarTest, UpdatingItselfFromItsHandlerIsACircularReference)
{
    auto *var = AddVar<TVrnExprVar>(QStringLiteral("Expr1"), Detail);
    var->SetDataType(dtypeInteger);
    // UpdateData on the variable whose own update is running re-enters that update, and this is
    // reported with the variable's name.
    var->OnGetData = [](TVrnVar *v) { v->UpdateData(); };
    Start({var});
    EXPECT_EQ(test::RaisedMessage([&] { Next(); }), QStringLiteral("Circular variable reference for variable: Expr1"));
}

TEST_F(ExprVarTest, EveryKindReadBeforeItsValuesExistRaises)
{
    std::vector<TVrnVar *> vars = {AddVar<TVrnExprVar>(QStringLiteral("E")), AddVar<TVrnDBVar>(QStringLiteral("D")),
                                   AddVar<TVrnDateTimeVar>(QStringLiteral("T")),
                                   AddVar<TVrnPageVar>(QStringLiteral("P"))};
    TStringList lines;
    TMemoryStream stream;
    // Every accessor and mutator, tried on each of the four kinds before Start has created their
    // values. Each entry must raise the same message naming the variable.
    const std::function<void(TVrnVar *)> reads[] = {
        [](TVrnVar *v) { v->AsString(); },
        [](TVrnVar *v) { v->AsInteger(); },
        [](TVrnVar *v) { v->AsFloat(); },
        [](TVrnVar *v) { v->AsCurrency(); },
        [](TVrnVar *v) { v->AsDateTime(); },
        [](TVrnVar *v) { v->AsBoolean(); },
        [](TVrnVar *v) { v->AsStream(); },
        [](TVrnVar *v) { v->AsStrings(); },
        [](TVrnVar *v) { v->IsNull(); },
        [](TVrnVar *v) { v->DataNow(); },
        [](TVrnVar *v) { v->SetAsString("x"); },
        [&](TVrnVar *v) { v->SetAsStrings(lines); },
        [&](TVrnVar *v) { v->SetAsStream(stream); },
        [](TVrnVar *v) { v->UpdateLast(); },
        [](TVrnVar *v) { v->ReverseUpdate(); },
        [](TVrnVar *v) { v->Reset(); },
    };
    for (TVrnVar *var : vars) {
        const QString expected = QStringLiteral("Datatype is bad for variable: ") + var->Name();
        for (size_t i = 0; i < std::size(reads); ++i) {
            EXPECT_EQ(test::RaisedMessage([&] { reads[i](var); }), expected) << "read " << i;
            // Marking the variable as due sends the next call through the update path first. The
            // message must not change because of that.
            var->SetUpdateMode(umNeedUpdate); // a due update raises the same
            EXPECT_EQ(test::RaisedMessage([&] { reads[i](var); }), expected) << "due read " << i;
        }
    }
}

TEST_F(ExprVarTest, TheDateTimeIsTheRunsStartAndThePageVariableCounts)
{
    auto *when = AddVar<TVrnDateTimeVar>(QStringLiteral("When"), Detail);
    auto *page = AddVar<TVrnPageVar>(QStringLiteral("PageNo"), Detail);
    const TDateTime before = Now();
    Start({when, page});
    // The value is taken once at Start. It is not earlier than the time read just before, it
    // equals DataLast, and the loop checks that it stays fixed across updates.
    const TDateTime started = when->AsDateTime();
    EXPECT_GE(started, before);
    EXPECT_EQ(when->DataLast()->AsDateTime(), started);
    EXPECT_EQ(page->AsInteger(), 0);
    // The page count reads 0 after Start and rises by exactly one with each Detail update: 1, 2,
    // 3.
    for (int record = 1; record <= 3; ++record) {
        Next();
        EXPECT_EQ(page->AsInteger(), record);
        EXPECT_EQ(when->AsDateTime(), started);
    }
    // Leaving the run starts the count again.
    page->SetRunning(false);
    EXPECT_EQ(page->AsInteger(), 0);
}

} // namespace
} // namespace ixo
