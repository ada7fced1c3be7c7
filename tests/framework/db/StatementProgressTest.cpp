// The handler of statements that run long: told of the running dataset,
// able to stop it, and keeping the connection that runs it to itself.
#include "framework/db/SqlDataSets.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ixo;

void PrintTo(const QString &s, std::ostream *os);

namespace {

const QString Endless =
    QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c");

// Installs a handler for a scope.
struct HandlerScope {
    explicit HandlerScope(TStatementProgressHandler handler) : Previous(SetStatementProgressHandler(std::move(handler)))
    {
    }
    ~HandlerScope() { SetStatementProgressHandler(std::move(Previous)); }
    TStatementProgressHandler Previous;
};

struct StatementProgress : ::testing::Test {
    TComponent Owner{nullptr};
    TDatabase *Db = nullptr;
    void SetUp() override
    {
        Db = new TDatabase(&Owner);
        Db->SetDatabaseName(QStringLiteral(":memory:"));
    }
    TQuery *Query(const char *name, const QString &sql, bool ownConnection = false)
    {
        auto *q = new TQuery(&Owner);
        q->SetName(QString::fromLatin1(name));
        if (ownConnection)
            q->SetDatabaseName(QStringLiteral(":memory:"));
        else
            q->SetDatabase(Db);
        q->SetSQLText(sql);
        return q;
    }
};

} // namespace

// A statement that never ends is stopped by the handler's answer: the
// query stays closed with an error that names it, the handler hears the
// end, and the connection serves the next statement.
TEST_F(StatementProgress, TheHandlerSeesTheRunningQueryAndStopsIt)
{
    std::vector<TStatementProgress> calls;
    HandlerScope scope([&](const TStatementProgress &p) {
        calls.push_back(p);
        return calls.size() >= 3;
    });
    TQuery *endless = Query("Endless", Endless);
    try {
        endless->Open();
        FAIL() << "the statement was not stopped";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Endless: Cannot read the rows: interrupted"));
    }
    EXPECT_FALSE(endless->Active());
    ASSERT_EQ(calls.size(), 4u);
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].DataSet, endless);
        EXPECT_EQ(calls[i].Done, i == 3);
        if (i > 0) {
            EXPECT_GE(calls[i].Elapsed, calls[i - 1].Elapsed);
        }
    }

    // A statement that ends within the first thousand steps is not told of.
    calls.clear();
    TQuery *quick = Query("Quick", QStringLiteral("SELECT 42 AS n"));
    quick->Open();
    EXPECT_EQ(quick->FieldByName(QStringLiteral("n"))->AsInteger(), 42);
    EXPECT_TRUE(calls.empty());
    quick->Close();

    // Without a handler nothing is called.
    SetStatementProgressHandler({});
    TQuery *counted = Query("Counted", QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                                      "WHERE x < 100000) SELECT count(*) AS n FROM c"));
    counted->Open();
    EXPECT_EQ(counted->FieldByName(QStringLiteral("n"))->AsInteger(), 100000);
    EXPECT_TRUE(calls.empty());
}

// While the handler lets other work run, the running statement's connection
// is refused to every other dataset (SQLite's progress handler must leave
// it alone); a dataset on a connection of its own runs.
TEST_F(StatementProgress, TheRunningConnectionIsRefusedMeanwhile)
{
    TQuery *endless = Query("Endless", Endless);
    TQuery *same = Query("Same", QStringLiteral("SELECT 1 AS n"));
    TQuery *own = Query("Own", QStringLiteral("SELECT 2 AS n"), true);
    QString refused;
    int ownValue = 0;
    bool first = true;
    HandlerScope scope([&](const TStatementProgress &p) {
        if (p.DataSet != endless || !first) return true;
        first = false;
        try {
            same->Open();
        } catch (const EDatabaseError &e) {
            refused = e.Message();
        }
        own->Open();
        ownValue = own->FieldByName(QStringLiteral("n"))->AsInteger();
        own->Close();
        return true;
    });
    EXPECT_THROW(endless->Open(), EDatabaseError);
    EXPECT_EQ(refused, QStringLiteral("Same: the database is busy with the statement of Endless"));
    EXPECT_FALSE(same->Active());
    EXPECT_EQ(ownValue, 2);
    // Once it has stopped, the connection is free again.
    same->Open();
    EXPECT_EQ(same->FieldByName(QStringLiteral("n"))->AsInteger(), 1);
}
