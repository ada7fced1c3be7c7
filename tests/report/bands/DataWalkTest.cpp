// The page's walk over its main dataset and a sub-data band's over its own:
// records reached, filters, progress, failing steps and the message 56400.
#include "BandsFixture.h"

#include "framework/db/Fields.h"
#include "framework/db/MemDataSet.h"
#include "framework/db/SqlDataSets.h"
#include "framework/messages/Messages.h"
#include "framework/ui/ScriptedUI.h"
#include "report/IxoDS.h"
#include "tests/common/TestUtil.h"

#include <sqlite3.h>

namespace ixo {
namespace {

const QString NoDataSourceText =
    QStringLiteral("The DataSource property on the TVrnGroupPage component is not filled in.  You need to set this "
                   "property to let the report know what database to skip thru.  Right click the glasses button, "
                   "this selects the TVrnGroupPage component.");

class DataWalkTest : public test::BandTest {
protected:
    // A dataset of ids 1..count behind a data source.
    TDataSource *Ids(int count)
    {
        auto *data = new TMemDataSet(Form);
        data->FieldDefs().Add(QStringLiteral("id"), ftInteger);
        for (int i = 1; i <= count; ++i)
            data->AppendRecord({qint64(i)});
        auto *source = new TDataSource(Form);
        source->SetDataSet(data);
        return source;
    }
    static int Id(TDataSet *ds) { return ds->FindField(QStringLiteral("id"))->AsInteger(); }

    // The page's walk as the engine runs it: the ids of the records each step
    // stands on, with at most `limit` steps.
    QList<int> Walk(int limit = 20)
    {
        QList<int> seen;
        Page->DataStart();
        while (!Page->DataIsFinished() && seen.size() < limit) {
            seen << (Page->DataSet() ? Id(Page->DataSet()) : 0);
            Page->DataSkip();
        }
        return seen;
    }
};

TEST_F(DataWalkTest, ProgressStopsShortOfTheEnd)
{
    Page->SetDataSource(Ids(4));
    Page->DataStart();
    EXPECT_EQ(Page->Records(), 4);
    QList<float> progress;
    while (!Page->DataIsFinished()) {
        // The message loop runs once per step.
        PostMessage(Page, WM_USER + 100);
        Page->DataSkip();
        EXPECT_EQ(PendingMessageCount(), 0);
        progress << Page->PercentDone();
    }
    EXPECT_EQ(progress, QList<float>({25, 50, 75, 99}));
    EXPECT_EQ(Page->Skipped(), 4);
    Page->DataFinish();
    EXPECT_EQ(Page->Skipped(), 4);

    // A walk that goes on past its count stays at 99.
    int steps = 0;
    Page->OnDataSkip = [&](TObject *) {
        if (++steps == 6) Page->SetDataIsFinished(true);
    };
    Page->DataStart();
    progress.clear();
    while (!Page->DataIsFinished()) {
        Page->DataSkip();
        progress << Page->PercentDone();
    }
    EXPECT_EQ(progress, QList<float>({25, 50, 75, 99, 99, 99}));

    // Without a count there is no progress.
    Page->SetNoRecordCount(true);
    Page->SetPercentDone(0);
    Page->DataStart();
    Page->DataSkip();
    EXPECT_EQ(Page->Records(), 0);
    EXPECT_EQ(Page->PercentDone(), 0);
    EXPECT_TRUE(Reported.isEmpty());
}

// A one-way query is walked with one run of its statement: counting its
// rows for the progress would run it once more, so its progress goes untold.
TEST_F(DataWalkTest, AOneWayQueryRunsOnceAndIsNotCounted)
{
    test::TempDir dir;
    const QString file = dir.File(QStringLiteral("ids.db"));
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE ids (id INTEGER); INSERT INTO ids VALUES (1), (2), (3);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    auto *db = new TDatabase(Form);
    db->SetDatabaseName(file);
    db->Open();
    int runs = 0;
    sqlite3_trace_v2(
        db->Handle(), SQLITE_TRACE_STMT,
        [](unsigned, void *count, void *, void *) {
            ++*static_cast<int *>(count);
            return 0;
        },
        &runs);
    for (bool oneWay : {true, false}) {
        SCOPED_TRACE(oneWay ? "one-way" : "buffered");
        runs = 0;
        auto *query = new TQuery(Form);
        query->SetDatabase(db);
        query->SetUniDirectional(oneWay);
        query->SetSQLText(QStringLiteral("SELECT id FROM ids ORDER BY id"));
        auto *source = new TDataSource(Form);
        source->SetDataSet(query);
        Page->SetDataSource(source);
        EXPECT_EQ(Walk(), QList<int>({1, 2, 3}));
        EXPECT_EQ(Page->Records(), oneWay ? 0 : 3);
        EXPECT_EQ(runs, 1);
        Page->DataSourceManager()->CloseDataSources();
    }
}

TEST_F(DataWalkTest, ThePageWithoutDataReportsOnceASingleRecordWalksOne)
{
    auto script = std::make_unique<TScriptedUI>();
    TScriptedUI *ui = script.get();
    TUIServiceScope scope(std::move(script));
    Application->OnException = nullptr;
    // No data source and every record: the message, shown once, and no record.
    EXPECT_TRUE(Walk().isEmpty());
    ASSERT_EQ(ui->Requests().size(), 1u);
    EXPECT_EQ(ui->Requests()[0].Text, NoDataSourceText);
    EXPECT_EQ(ui->Requests()[0].What, TScriptedUI::Kind::Error);

    // A single record without data: one record, no message.
    ui->Clear();
    int afterSkips = 0;
    Page->OnAfterDataSkip = [&](TVrnPage *) { ++afterSkips; };
    Page->SetDataRange(drSingleRecord);
    EXPECT_EQ(Walk(), QList<int>({0}));
    EXPECT_EQ(afterSkips, 1);
    EXPECT_EQ(Page->Records(), 1);
    EXPECT_TRUE(ui->Requests().empty());

    // A single record over an empty dataset: none; over a dataset the record
    // it stands on, not the first.
    Page->SetDataSource(Ids(0));
    EXPECT_TRUE(Walk().isEmpty());
    EXPECT_EQ(afterSkips, 1);
    Page->SetDataSource(Ids(3));
    Page->DataSet()->Open();
    Page->DataSet()->Next();
    EXPECT_EQ(Walk(), QList<int>({2}));
    EXPECT_EQ(afterSkips, 2);
    EXPECT_TRUE(ui->Requests().empty());
}

TEST_F(DataWalkTest, FilterRejectsRecordsTheFirstIncluded)
{
    Page->SetDataSource(Ids(6));
    QList<int> reached;
    Page->OnDataFilter = [&](TObject *sender, bool &accept) {
        EXPECT_EQ(sender, Page);
        EXPECT_FALSE(accept);
        accept = Id(Page->DataSet()) % 2 == 0;
    };
    Page->OnAfterDataSkip = [&](TVrnPage *page) { reached << Id(page->DataSet()); };
    EXPECT_EQ(Walk(), QList<int>({2, 4, 6}));
    EXPECT_EQ(reached, QList<int>({2, 4, 6}));
    EXPECT_EQ(Page->Skipped(), 6);

    // A filter that rejects every record leaves no record at all.
    Page->OnDataFilter = [](TObject *, bool &) {};
    EXPECT_TRUE(Walk().isEmpty());
    // One that fails ends the walk where it fails, reported.
    Page->OnDataFilter = [](TObject *, bool &) { throw Exception(QStringLiteral("filter failed")); };
    EXPECT_TRUE(Walk().isEmpty());
    EXPECT_EQ(Reported, QStringList{"filter failed"});
}

TEST_F(DataWalkTest, AFailingSkipGoesOnOnlyFromAnotherRecord)
{
    enum Fails { BeforeMoving, AfterMoving, InTheEvent };
    const struct {
        Fails F;
        QList<int> Seen;
        int Reports;
    } cases[] = {
        // A step that cannot leave its record would fail for ever: the walk ends.
        {BeforeMoving, {1, 2}, 1},
        // The cursor reached record 3 before the failure: the walk goes on from there.
        {AfterMoving, {1, 2, 3, 4}, 1},
        // A walk driven by its own event ends when the event fails.
        {InTheEvent, {1, 2}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.F));
        TDataSource *source = Ids(4);
        TDataSet *data = source->DataSet();
        Page->SetDataSource(source);
        Page->OnDataSkip = nullptr;
        Reported.clear();
        // Failing on the way from record 2 to record 3.
        auto failsHere = [data](int id) { return data->Active() && Id(data) == id; };
        if (c.F == BeforeMoving)
            data->BeforeScroll = [=](TDataSet *) {
                if (failsHere(2)) throw Exception(QStringLiteral("cannot move"));
            };
        if (c.F == AfterMoving)
            data->AfterScroll = [=](TDataSet *) {
                if (failsHere(3)) throw Exception(QStringLiteral("moved, then failed"));
            };
        if (c.F == InTheEvent)
            Page->OnDataSkip = [=](TObject *) {
                if (failsHere(2)) throw Exception(QStringLiteral("event failed"));
                data->Next();
            };
        EXPECT_EQ(Walk(), c.Seen);
        EXPECT_EQ(Reported.size(), c.Reports);
    }
}

TEST_F(DataWalkTest, EventsAreGuardedAndTheEndClosesWhenAsked)
{
    TDataSource *source = Ids(2);
    Page->SetDataSource(source);
    // A failing after-skip event is reported and the walk goes on.
    Page->OnAfterDataSkip = [](TVrnPage *) { throw Exception(QStringLiteral("after skip failed")); };
    EXPECT_EQ(Walk(), QList<int>({1, 2}));
    EXPECT_EQ(Reported, QStringList({"after skip failed", "after skip failed"}));
    Page->OnAfterDataSkip = nullptr;

    // The walk opened the dataset through the page's data sources; the end
    // closes it only when asked.
    EXPECT_TRUE(source->DataSet()->Active());
    Page->DataFinish();
    EXPECT_TRUE(source->DataSet()->Active());
    Page->SetCloseDataSet(true);
    Page->DataFinish();
    EXPECT_FALSE(source->DataSet()->Active());
    // OnDataFinish takes the place of closing; its failure is reported.
    source->DataSet()->Open();
    Page->OnDataFinish = [](TObject *) { throw Exception(QStringLiteral("finish failed")); };
    Page->DataFinish();
    EXPECT_TRUE(source->DataSet()->Active());

    // A failing start is reported and leaves no record.
    Page->OnDataStart = [](TObject *) { throw Exception(QStringLiteral("start failed")); };
    EXPECT_TRUE(Walk().isEmpty());
    EXPECT_EQ(Reported.mid(2), QStringList({"finish failed", "start failed"}));

    // A walk fed by its own events alone.
    int left = 3;
    Page->OnDataStart = [&](TObject *) { left = 3; };
    Page->OnDataSkip = [&](TObject *) { Page->SetDataIsFinished(--left == 0); };
    Page->SetDataSource(nullptr);
    EXPECT_EQ(Walk().size(), 3);
    // Without OnDataSkip and without a dataset there is nothing to step through.
    Page->OnDataSkip = nullptr;
    EXPECT_EQ(Walk().size(), 1);
}

// ---- sub-data bands ----

class SubDataWalkTest : public DataWalkTest {
protected:
    void SetUp() override
    {
        DataWalkTest::SetUp();
        Sub = new TVrnSubDataBand(Form);
        Sub->SetName(QStringLiteral("Sub"));
        Sub->SetParent(Page);
        Sub->SetBand(Band);
    }
    QList<int> SubWalk(int limit = 20)
    {
        QList<int> seen;
        Sub->DataStart();
        while (!Sub->DataIsFinished() && seen.size() < limit) {
            seen << (Sub->DataSet() ? Id(Sub->DataSet()) : 0);
            Sub->DataSkip();
        }
        return seen;
    }
    TVrnSubDataBand *Sub = nullptr;
};

TEST_F(SubDataWalkTest, RulesOfTheBandsOwnWalk)
{
    // No data source: nothing at all, and no message.
    EXPECT_TRUE(SubWalk().isEmpty());
    EXPECT_EQ(Sub->DataSet(), nullptr);

    // The data source is opened through the page's data sources.
    TDataSource *source = Ids(5);
    Sub->SetDataSource(source);
    EXPECT_EQ(SubWalk(), QList<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(Page->DataSourceManager()->DSList().size(), 1u);

    QList<int> reached;
    Sub->OnAfterDataSkip = [&](TVrnBand *band) { reached << Id(static_cast<TVrnSubDataBand *>(band)->DataSet()); };
    Sub->OnDataFilter = [&](TObject *, bool &accept) { accept = Id(source->DataSet()) % 2 == 0; };
    EXPECT_EQ(SubWalk(), QList<int>({2, 4}));
    EXPECT_EQ(reached, QList<int>({2, 4}));

    // A single record: the current one, when the filter takes it.
    Sub->SetDataRange(drSingleRecord);
    source->DataSet()->First();
    source->DataSet()->Next();
    EXPECT_EQ(SubWalk(), QList<int>({2}));
    source->DataSet()->Next();
    EXPECT_TRUE(SubWalk().isEmpty());

    // A failing OnDataSkip ends the band's walk after one report.
    Sub->SetDataRange(drAllRecords);
    Sub->OnDataFilter = nullptr;
    Sub->OnDataSkip = [](TObject *) { throw Exception(QStringLiteral("sub skip failed")); };
    EXPECT_EQ(SubWalk(), QList<int>({1}));
    EXPECT_EQ(Reported, QStringList{"sub skip failed"});
}

TEST_F(SubDataWalkTest, ADetailQueryGivesEachMasterRecordItsOwnRows)
{
    test::TempDir dir;
    const QString file = dir.File(QStringLiteral("data.db"));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE customers (id INTEGER, name TEXT);"
                           "INSERT INTO customers VALUES (1, 'Ann'), (2, 'Bob'), (3, 'Cy');"
                           "CREATE TABLE orders (id INTEGER, customer INTEGER);"
                           "INSERT INTO orders VALUES (10, 1), (11, 1), (30, 3), (31, 3), (32, 3);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    auto *customers = new TQuery(Form);
    customers->SetDatabaseName(file);
    customers->SetSQLText(QStringLiteral("SELECT id, name FROM customers ORDER BY id"));
    auto *customerSource = new TDataSource(Form);
    customerSource->SetDataSet(customers);
    auto *orders = new TQuery(Form);
    orders->SetDatabaseName(file);
    orders->SetUniDirectional(true);
    orders->SetSQLText(QStringLiteral("SELECT id FROM orders WHERE customer = :id ORDER BY id"));
    orders->SetDataSource(customerSource);
    auto *orderSource = new TDataSource(Form);
    orderSource->SetDataSet(orders);
    Page->SetDataSource(customerSource);
    Sub->SetDataSource(orderSource);

    // Both queries are closed: the walks open them, the definition does the rest.
    QStringList printed;
    Page->DataStart();
    while (!Page->DataIsFinished()) {
        QStringList rows;
        for (int id : SubWalk())
            rows << QString::number(id);
        printed << customers->FieldByName(QStringLiteral("name"))->AsString() + ":" + rows.join(QLatin1Char(','));
        Sub->DataFinish();
        Page->DataSkip();
    }
    EXPECT_EQ(printed, QStringList({"Ann:10,11", "Bob:", "Cy:30,31,32"}));
    EXPECT_EQ(Page->Records(), 3);
    EXPECT_TRUE(Reported.isEmpty()) << Reported.join(QLatin1Char('\n')).toStdString();
    Page->DataSourceManager()->CloseDataSources();
    EXPECT_FALSE(orders->Active());
    EXPECT_FALSE(customers->Active());
}

} // namespace
} // namespace ixo
