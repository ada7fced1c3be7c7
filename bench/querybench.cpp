// A slow query, opened on its own and run in a report: how often its
// statement runs for one opening, and what that costs.
//
// The statement is a recursive common table expression of 1 500 000 numbers
// grouped into 50 rows (about a second of SQLite's time on its own): the
// grouping makes its first row cost as much as all of them, and its columns
// declare no type, so that their types can only come from a row.
//
//   OpenQuery/U   opening the query (U = 1: one-way), First, reading every
//                 row and closing it, as an application does
//   ReportRun/U   a report of one label a row over the query, run to a
//                 document file without a status window
//   ToolRun/U     the same report as ixoreport runs a definition: inside a
//                 read-only scope, and after the run each field variable's
//                 dataset, closed again, is asked for its field definitions,
//                 as its check for variables that name missing fields asks
//
// Counters: runs (how often the statement started, counted by SQLite's
// statement trace on the connection) and rows.
//
// Run: build/release/bench/querybench
#include "bench/BenchSupport.h"
#include "framework/db/DB.h"
#include "framework/db/SqlDataSets.h"
#include "framework/forms/Forms.h"
#include "report/PSetup.h"
#include "report/VrnBand.h"
#include "report/VrnCtrl.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnVar.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <sqlite3.h>

using namespace ixo;

namespace {

const char SlowQuery[] = "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 1500000) "
                         "SELECT n % 50 AS k, count(*) AS cnt, sum(n) AS total FROM c GROUP BY k ORDER BY k";

QTemporaryDir &Dir()
{
    static QTemporaryDir dir;
    return dir;
}

// An empty database: the query needs no table, the connection a file.
QString Database()
{
    static const QString file = [] {
        const QString name = QDir(Dir().path()).filePath(QStringLiteral("query.db"));
        sqlite3 *db = nullptr;
        sqlite3_open_v2(name.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(db, "CREATE TABLE t(a INTEGER)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return name;
    }();
    return file;
}

// Counts the statements that start running on a connection.
int TraceStart(unsigned, void *context, void *, void *sql)
{
    // Trigger programs report themselves as comments; a statement's own start has its text.
    const char *text = static_cast<const char *>(sql);
    if (text && !(text[0] == '-' && text[1] == '-')) ++*static_cast<int64_t *>(context);
    return 0;
}

struct TSlowQuery {
    explicit TSlowQuery(TComponent *owner, bool oneWay)
    {
        Db = new TDatabase(owner);
        Db->SetName(QStringLiteral("Db"));
        Db->SetDatabaseName(Database());
        Db->Open();
        sqlite3_trace_v2(Db->Handle(), SQLITE_TRACE_STMT, TraceStart, &Runs);
        Query = new TQuery(owner);
        Query->SetName(QStringLiteral("Slow"));
        Query->SetDatabase(Db);
        Query->SetUniDirectional(oneWay);
        Query->SetSQLText(QString::fromLatin1(SlowQuery));
    }
    TDatabase *Db;
    TQuery *Query;
    int64_t Runs = 0;
};

void BM_OpenQuery(benchmark::State &state)
{
    TComponent owner(nullptr);
    TSlowQuery slow(&owner, state.range(0) != 0);
    int64_t rows = 0;
    for (auto _ : state) {
        slow.Query->Open();
        slow.Query->First();
        while (!slow.Query->Eof()) {
            ++rows;
            slow.Query->Next();
        }
        slow.Query->Close();
    }
    state.counters["runs"] = double(slow.Runs) / double(state.iterations());
    state.counters["rows"] = double(rows) / double(state.iterations());
}
BENCHMARK(BM_OpenQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// A report of one label a row over the slow query, to a document file.
struct TSlowReport {
    TSlowReport(bool oneWay) : Form(std::make_unique<TForm>(nullptr)), Slow(Form.get(), oneWay)
    {
        auto *source = new TDataSource(Form.get());
        source->SetDataSet(Slow.Query);
        Report = new TVrnReport(Form.get());
        Report->SetName(QStringLiteral("Report"));
        Report->SetParent(Form.get());
        Report->SetPrompt(false);
        Report->SetSuppressStatus(true);
        Page = new TVrnGrouppage(Form.get());
        Page->SetName(QStringLiteral("ReportPage"));
        Page->SetParent(Report);
        Page->AddMainBands();
        Page->SetDataSource(source);
        Page->PageSetup()->SetDestination(destFile);
        Page->SetIxoFileName(QDir(Dir().path()).filePath(QStringLiteral("slow.ixo")));
        auto *var = new TVrnDBVar(Form.get());
        var->SetName(QStringLiteral("Total"));
        var->SetParent(Page);
        var->SetUpdateLevel(Page->Detail()->Updatelevel());
        var->SetDataSource(source);
        var->SetDataField(QStringLiteral("total"));
        auto *label = new TVrnvarlabel(Form.get());
        label->SetName(QStringLiteral("TotalLabel"));
        label->SetParent(Page->Detail());
        label->SetBounds(0, 0, 200, 18);
        label->SetVariable(var);
    }
    std::unique_ptr<TForm> Form;
    TSlowQuery Slow;
    TVrnReport *Report;
    TVrnGrouppage *Page;
};

void BM_ReportRun(benchmark::State &state)
{
    TSlowReport slow(state.range(0) != 0);
    for (auto _ : state)
        slow.Report->Run();
    state.counters["runs"] = double(slow.Slow.Runs) / double(state.iterations());
    state.counters["pages"] = double(slow.Page->PageCount());
}
BENCHMARK(BM_ReportRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ToolRun(benchmark::State &state)
{
    const TReadOnlyDataScope readOnly;
    TSlowReport slow(state.range(0) != 0);
    int64_t missing = 0;
    for (auto _ : state) {
        slow.Report->Run();
        // ixoreport's check for variables that name fields their datasets lack.
        for (int i = 0; i < slow.Form->ComponentCount(); ++i) {
            auto *var = dynamic_cast<TVrnDBVar *>(slow.Form->Components(i));
            if (!var || var->DataField().isEmpty() || !var->DataSource()) continue;
            TDataSet *dataSet = var->DataSource()->DataSet();
            if (!dataSet->Active()) dataSet->FieldDefs().Update();
            if (!dataSet->FindField(var->DataField()) && dataSet->FieldDefs().IndexOf(var->DataField()) < 0) ++missing;
        }
    }
    state.counters["runs"] = double(slow.Slow.Runs) / double(state.iterations());
    state.counters["missing"] = double(missing);
}
BENCHMARK(BM_ToolRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return bench::BenchMain(argc, argv, {});
}
