// The report engine under load: a list report of four fields a row (order,
// date, product, amount) with "Page N of M" at the foot of every page, 50
// rows a page, run from the first record to a saved document file.
//
//   SqlReport/N/P     N pages from the sales database (examples/sales) of
//                     the report example, through a forward-only query, in
//                     P passes (2: the first counts the pages)
//   MemoryReport/N/P  the same report fed by an in-memory walk (OnDataStart
//                     and OnDataSkip) over rows read from that database
//                     before the run: layout and output without the data
//                     access
//
// Each run goes in a fresh process (this program started again) after a
// warm-up run of 20 pages; the time is the run's own (TVrnReport::Run), by
// the wall clock. Counters: pages/s and rows/s, cpu_s (the run's CPU
// seconds), peak_growth_MB (how far the peak resident memory rose above its
// level before the run, as outputbench measures it) and file_MB.
//
// Run: build/release/bench/reportbench [--benchmark_filter=SqlReport]
// The database of 5 000 000 orders is made once in the temporary folder
// (reportbench-5000000.db, about 250 MB, 10 seconds) and kept there.
#include "bench/BenchSupport.h"
#include "examples/sales/SalesData.h"
#include "framework/db/Fields.h"
#include "framework/db/SqlDataSets.h"
#include "framework/forms/Forms.h"
#include "framework/rtl/SysUtils.h"
#include "report/VrnBand.h"
#include "report/VrnCtrl.h"
#include "report/VrnFloat.h"
#include "report/VrnFormat.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnVar.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <sys/resource.h>

using namespace ixo;

namespace {

constexpr int32_t RowsPerPage = 50;
constexpr int64_t MaxPages = 100000;

using bench::ProcStatusKb;
using bench::ResetPeakMemory;

QTemporaryDir &Dir()
{
    static QTemporaryDir dir;
    return dir;
}

// The sales database with rows enough for the largest run.
const QString &Database()
{
    static const QString file = [] {
        const QString name =
            QDir(GetTempPath()).filePath(QStringLiteral("reportbench-%1.db").arg(MaxPages * RowsPerPage));
        sales::EnsureSalesDatabase(name, MaxPages * RowsPerPage);
        return name;
    }();
    return file;
}

// One order as the in-memory walk hands it out.
struct TRow {
    int64_t Id;
    TDateTime Date;
    QString Product;
    double Amount;
};

// The first rows of the database, read once; the in-memory walk cycles
// through them.
const std::vector<TRow> &MemoryRows()
{
    static const std::vector<TRow> rows = [] {
        std::vector<TRow> out;
        TQuery q(nullptr);
        q.SetDatabaseName(Database());
        q.SetSQLText(QStringLiteral("SELECT id, date, product, amount FROM orders ORDER BY id LIMIT 4096"));
        q.Open();
        for (; !q.Eof(); q.Next())
            out.push_back({q.Fields(0)->AsLargeInt(), q.Fields(1)->AsDateTime(), q.Fields(2)->AsString(),
                           q.Fields(3)->AsFloat()});
        return out;
    }();
    return rows;
}

// The list report on a form of its own: an A4 page, a header of column
// titles, the four fields in the detail band and "Page N of M" below.
class TListReport {
public:
    // `rows` rows from the database, or from the in-memory walk.
    TListReport(int64_t rows, bool fromDatabase, int32_t passes)
    {
        Form = std::make_unique<TForm>(nullptr);
        Report = Make<TVrnReport>(Form.get());
        Report->SetPrompt(false);
        Report->SetSuppressStatus(true);
        Report->SetParentFont(false);
        Report->Font().SetName(QStringLiteral("Arial"));
        Report->Font().SetSize(10);
        Page = Make<TVrnGrouppage>(Report);
        Page->AddMainBands();
        Page->Foot()->SetVisible(false);
        Page->SetTwoPass(passes == 2);
        TVrnPageSetup *setup = Page->PageSetup();
        setup->SetUnits(unitMiliMeters);
        setup->SetSize(psA4);
        for (auto set : {&TVrnPageSetup::SetLeftMargin, &TVrnPageSetup::SetRightMargin, &TVrnPageSetup::SetTopMargin,
                         &TVrnPageSetup::SetBottomMargin})
            (setup->*set)(15);
        setup->SetDestination(destFile);
        Page->SetIxoFileName(Dir().filePath(QStringLiteral("list.ixo")));

        // 1009 printable pixels: a 25-pixel header, a 30-pixel footer and 50
        // rows of 19, with 4 pixels to spare.
        Page->PageHead()->SetHeight(25);
        Page->Detail()->SetHeight(19);
        Page->PageFoot()->SetHeight(30);
        const struct {
            const char *Title;
            int32_t Left, Width;
            TVrnHorizontalAlign Align;
        } columns[] = {{"Order", 0, 80, laRight},
                       {"Date", 110, 100, laLeft},
                       {"Product", 230, 250, laLeft},
                       {"Amount", 560, 120, laRight}};
        TVrnVar *vars[4];
        for (int i = 0; i < 4; ++i) {
            auto *title = Make<TVrnTextLabel>(Page->PageHead());
            title->SetBounds(columns[i].Left, 4, columns[i].Width, 18);
            title->SetCaption(QString::fromLatin1(columns[i].Title));
            title->SetAlignHorizontal(columns[i].Align);
            vars[i] = fromDatabase ? FieldVar(i) : MemoryVar(i);
            auto *label = Make<TVrnvarlabel>(Page->Detail());
            label->SetBounds(columns[i].Left, 0, columns[i].Width, 18);
            label->SetVariable(vars[i]);
            label->SetAlignHorizontal(columns[i].Align);
            if (i == 1) label->DataFormat()->SetDisplayFormat(QStringLiteral("d mmm yyyy"));
            if (i == 3) {
                label->DataFormat()->SetFloatFormat(ffNumber);
                label->DataFormat()->SetDigits(2);
            }
        }
        auto *pageOf = Make<TVrnExprVar>(Page);
        pageOf->SetUpdateLevel(Page->PageFoot()->Updatelevel());
        pageOf->SetDataType(dtypeString);
        pageOf->OnGetData = [this](TVrnVar *var) {
            var->SetAsString(QStringLiteral("Page %1 of %2").arg(Page->PageNumber()).arg(Page->PageCount()));
        };
        auto *pageLabel = Make<TVrnvarlabel>(Page->PageFoot());
        pageLabel->SetBounds(0, 8, 680, 18);
        pageLabel->SetVariable(pageOf);
        pageLabel->SetAlignHorizontal(laCenter);

        if (fromDatabase) {
            Query->SetDatabaseName(Database());
            Query->SetUniDirectional(true);
            Query->SetSQLText(QStringLiteral("SELECT id, date, product, amount FROM orders ORDER BY id LIMIT :rows"));
            Query->ParamByName(QStringLiteral("rows")).SetValue(QVariant(qint64(rows)));
        } else {
            // The walk: the page asks for the first record and the next one;
            // the variables read the current one.
            Page->OnDataStart = [this, rows](TObject *) {
                Current = 0;
                Page->SetDataIsFinished(rows == 0);
            };
            Page->OnDataSkip = [this, rows](TObject *) { Page->SetDataIsFinished(++Current >= rows); };
        }
    }

    void Run() { Report->Run(); }
    int32_t Pages() const { return Page->PageCount(); }
    QString FileName() const { return Page->IxoFileName(); }

private:
    template <class T> T *Make(TWinControl *parent)
    {
        auto *c = new T(Form.get());
        c->SetName(QStringLiteral("C%1").arg(++Made));
        c->SetParent(parent);
        return c;
    }
    TVrnVar *FieldVar(int column)
    {
        if (!Query) {
            Query = new TQuery(Form.get());
            Source = new TDataSource(Form.get());
            Source->SetDataSet(Query);
            Page->SetDataSource(Source);
        }
        static const char *const fields[] = {"id", "date", "product", "amount"};
        auto *var = Make<TVrnDBVar>(Page);
        var->SetUpdateLevel(Page->Detail()->Updatelevel());
        var->SetDataSource(Source);
        var->SetDataField(QString::fromLatin1(fields[column]));
        return var;
    }
    TVrnVar *MemoryVar(int column)
    {
        static const TVrnDataTypes types[] = {dtypeInteger, dtypeDateTime, dtypeString, dtypeFloat};
        auto *var = Make<TVrnExprVar>(Page);
        var->SetUpdateLevel(Page->Detail()->Updatelevel());
        var->SetDataType(types[column]);
        var->OnGetData = [this, column](TVrnVar *v) {
            const std::vector<TRow> &rows = MemoryRows();
            const TRow &row = rows[size_t(Current % int64_t(rows.size()))];
            switch (column) {
            case 0:
                v->SetAsInteger(int32_t(row.Id + Current / int64_t(rows.size()) * int64_t(rows.size())));
                break;
            case 1:
                v->SetAsDateTime(row.Date);
                break;
            case 2:
                v->SetAsString(row.Product);
                break;
            default:
                v->SetAsFloat(row.Amount);
                break;
            }
        };
        return var;
    }

    std::unique_ptr<TForm> Form;
    TVrnReport *Report = nullptr;
    TVrnGrouppage *Page = nullptr;
    TQuery *Query = nullptr;
    TDataSource *Source = nullptr;
    int64_t Current = 0;
    int Made = 0;
};

// Seconds of CPU time this process has used.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Run in a fresh process (this program started again with
// --run=sql|memory,PAGES,PASSES), so that the memory a run takes is not
// hidden in what an earlier one freed: the report is built and warmed up by
// a run of 20 pages, then run; prints the run's seconds, CPU seconds, pages,
// file bytes and peak resident growth in kB.
int RunChild(const QString &arg)
{
    const QStringList parts = arg.split(u',');
    if (parts.size() != 3) return 2;
    const bool fromDatabase = parts[0] == QLatin1String("sql");
    const int64_t pages = parts[1].toLongLong();
    const int32_t passes = parts[2].toInt();
    if (fromDatabase)
        (void)Database();
    else
        (void)MemoryRows();
    {
        TListReport warm(20 * RowsPerPage, fromDatabase, passes);
        warm.Run();
        QFile::remove(warm.FileName());
    }
    TListReport report(pages * RowsPerPage, fromDatabase, passes);
    const bool canMeasure = ResetPeakMemory();
    const int64_t before = ProcStatusKb("VmRSS");
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    report.Run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = CpuSeconds() - cpu0;
    const long long growth = canMeasure ? static_cast<long long>(ProcStatusKb("VmHWM") - before) : -1;
    std::printf("%.6f %.6f %d %lld %lld\n", seconds, cpu, report.Pages(),
                static_cast<long long>(QFile(report.FileName()).size()), growth);
    QFile::remove(report.FileName());
    return 0;
}

void RunReport(benchmark::State &state, const char *kind)
{
    const int64_t pages = state.range(0);
    const int64_t passes = state.range(1);
    (void)Database();
    double seconds = 0, cpu = 0;
    int made = 0;
    long long fileBytes = 0, growthKb = 0;
    for (auto _ : state) {
        const QString command = QString::fromLocal8Bit(qgetenv("IXO_BENCH_SELF")) +
                                QStringLiteral(" --run=%1,%2,%3").arg(QLatin1String(kind)).arg(pages).arg(passes);
        FILE *child = ::popen(command.toLocal8Bit().constData(), "r");
        if (!child || std::fscanf(child, "%lf %lf %d %lld %lld", &seconds, &cpu, &made, &fileBytes, &growthKb) != 5) {
            state.SkipWithError("the child process gave no figures");
            if (child) ::pclose(child);
            return;
        }
        ::pclose(child);
        state.SetIterationTime(seconds);
    }
    if (made != pages) {
        state.SkipWithError(QStringLiteral("%1 pages, not %2").arg(made).arg(pages).toUtf8().constData());
        return;
    }
    state.counters["pages/s"] = double(pages) / seconds;
    state.counters["rows/s"] = double(pages * RowsPerPage) / seconds;
    state.counters["cpu_s"] = cpu;
    state.counters["peak_growth_MB"] = double(growthKb) / 1024.0;
    state.counters["file_MB"] = double(fileBytes) / (1024.0 * 1024.0);
}

void BM_SqlReport(benchmark::State &state)
{
    RunReport(state, "sql");
}

void BM_MemoryReport(benchmark::State &state)
{
    RunReport(state, "memory");
}

void Runs(benchmark::internal::Benchmark *b)
{
    for (int64_t passes : {2, 1})
        for (int64_t pages : {1000, 10000, 100000})
            b->Args({pages, passes});
    b->ArgNames({"pages", "passes"})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
}

BENCHMARK(BM_SqlReport)->Apply(Runs);
BENCHMARK(BM_MemoryReport)->Apply(Runs);

} // namespace

int main(int argc, char **argv)
{
    return bench::BenchMain(argc, argv, {{"--run=", RunChild}});
}
