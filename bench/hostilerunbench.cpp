// hostilerunbench: report definitions made to be costly to run, read and
// run as ixoreport runs them (no prompt, no status window). Each benchmark
// makes the definition's text before it is timed: a report page with a
// detail band that prints once, for the one row of a query on an empty
// database in memory, and
// - TotalChainUp/N: an expression variable and N total variables, each
//   totalling the one before it (the first totals the expression variable);
//   TotalChainDown/N: each totalling the one after it (the last totals the
//   expression variable);
// - RtfFonts/N and DocumentFonts/N: N text labels on the detail band, each
//   in a face of its own, run to rich text or to a document file;
// - DBVars/N: N field variables of the page's one data source, over a query
//   of 300 rows (`ms_a_record`: the run's time over its records).
// One iteration reads the text into a new form (`read_s`), runs the report
// (`run_s`) and frees the form; `failed` is 1 when the run ended with a
// message (a chain longer than a run accepts).
#include "bench/BenchSupport.h"
#include "framework/classes/Filer.h"
#include "framework/forms/Forms.h"
#include "framework/messages/Application.h"
#include "framework/messages/Messages.h"
#include "report/PSetup.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

namespace ixo {
namespace {

enum class TKind { TotalChainUp, TotalChainDown, RtfFonts, DocumentFonts, DBVars };

// The rows of the query that DBVars walks.
constexpr int kDBVarRows = 300;

QString Definition(TKind kind, int n)
{
    QString page, band;
    page.reserve(n * 110);
    band.reserve(n * 200);
    if (kind == TKind::TotalChainUp || kind == TKind::TotalChainDown) {
        page += QStringLiteral("      object Amount: TVrnExprVar\n        UpdateLevel = DetailLevel\n      end\n");
        for (int i = 0; i < n; ++i) {
            const int source = kind == TKind::TotalChainUp ? i - 1 : i + 1;
            page += QStringLiteral("      object T%1: TVrnTotalvar\n"
                                   "        Variable = %2\n        UpdateLevel = DetailLevel\n"
                                   "      end\n")
                        .arg(i)
                        .arg(source < 0 || source == n ? QStringLiteral("Amount") : QStringLiteral("T%1").arg(source));
        }
    } else if (kind == TKind::DBVars) {
        for (int i = 0; i < n; ++i)
            page += QStringLiteral("      object V%1: TVrnDBVar\n"
                                   "        DataField = 'n'\n        DataSource = Source\n"
                                   "        UpdateLevel = DetailLevel\n"
                                   "      end\n")
                        .arg(i);
    } else {
        for (int i = 0; i < n; ++i)
            band += QStringLiteral("        object Label%1: TVrnTextLabel\n"
                                   "          Left = %2\n          Top = 1\n          Width = 60\n"
                                   "          Height = 17\n          Font.Name = 'Face %1'\n"
                                   "          Caption = 'label %1'\n"
                                   "        end\n")
                        .arg(i)
                        .arg(i % 700);
    }
    const QString rows = kind == TKind::DBVars
                             ? QStringLiteral("with recursive r(n) as (select 1 union all select n + 1 from r "
                                              "where n < %1) select n from r")
                                   .arg(kDBVarRows)
                             : QStringLiteral("select 1 as n");
    return QStringLiteral("object ReportForm: TForm\n"
                          "  object Report: TVrnReport\n"
                          "    object ReportPage: TVrnGrouppage\n"
                          "      Detail = DetailBand\n"
                          "      DataSource = Source\n"
                          "      object DetailBand: TVrnBand\n"
                          "        Height = 20\n"
                          "        Updatelevel = DetailLevel\n") +
           band +
           QStringLiteral("      end\n"
                          "      object DetailLevel: TVrnLevel\n"
                          "      end\n") +
           page +
           QStringLiteral("    end\n  end\n"
                          "  object Db: TDatabase\n    DatabaseName = ':memory:'\n  end\n"
                          "  object Rows: TQuery\n    Database = Db\n    SQL.Strings = (\n      '") +
           rows +
           QStringLiteral("')\n  end\n"
                          "  object Source: TDataSource\n    DataSet = Rows\n  end\n"
                          "end\n");
}

double Since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Run(benchmark::State &state, TKind kind)
{
    const QString text = Definition(kind, int(state.range(0)));
    const QString out =
        QDir::temp().filePath(QStringLiteral("hostilerunbench-%1.out").arg(QCoreApplication::applicationPid()));
    const TVrnRunWindows saved = std::exchange(VrnRunWindows, {});
    QStringList reported;
    Application->OnException = [&reported](TObject *, const Exception &e) { reported << e.Message(); };
    double read = 0, run = 0;
    for (auto _ : state) {
        reported.clear();
        auto form = std::make_unique<TForm>(nullptr);
        auto t0 = std::chrono::steady_clock::now();
        TReader reader(text);
        reader.ReadRootComponent(form.get());
        read = Since(t0);
        auto *report = dynamic_cast<TVrnReport *>(form->FindComponent(QStringLiteral("Report")));
        TVrnPage *page = report->Pages()->front();
        report->SetPrompt(false);
        report->SetSuppressStatus(true);
        if (kind == TKind::RtfFonts) {
            page->SetOutputType(otRichText);
            page->SetRtfFile(out);
        } else {
            page->SetOutputType(otNormal);
            page->PageSetup()->SetDestination(destFile);
            page->SetIxoFileName(out);
        }
        t0 = std::chrono::steady_clock::now();
        try {
            report->Run();
        } catch (const Exception &e) {
            reported << e.Message();
        }
        run = Since(t0);
        form.reset();
        ProcessMessages();
    }
    Application->OnException = nullptr;
    VrnRunWindows = saved;
    QFile::remove(out);
    state.counters["read_s"] = read;
    state.counters["run_s"] = run;
    if (kind == TKind::DBVars) state.counters["ms_a_record"] = run * 1000 / kDBVarRows;
    state.counters["failed"] = reported.isEmpty() ? 0 : 1;
    if (!reported.isEmpty()) state.SetLabel(reported.first().left(100).toStdString());
}

void Sizes(benchmark::internal::Benchmark *b, std::initializer_list<int64_t> sizes)
{
    for (int64_t n : sizes)
        b->Arg(n);
    b->Unit(benchmark::kSecond)->Iterations(1);
}

BENCHMARK_CAPTURE(BM_Run, TotalChainUp, TKind::TotalChainUp)->Apply([](auto *b) { Sizes(b, {1000, 5000, 100000}); });
BENCHMARK_CAPTURE(BM_Run, TotalChainDown, TKind::TotalChainDown)->Apply([](auto *b) {
    Sizes(b, {1000, 5000, 100000});
});
BENCHMARK_CAPTURE(BM_Run, RtfFonts, TKind::RtfFonts)->Apply([](auto *b) { Sizes(b, {5000, 20000}); });
BENCHMARK_CAPTURE(BM_Run, DocumentFonts, TKind::DocumentFonts)->Apply([](auto *b) { Sizes(b, {5000, 20000}); });
BENCHMARK_CAPTURE(BM_Run, DBVars, TKind::DBVars)->Apply([](auto *b) { Sizes(b, {5000, 10000, 20000}); });

} // namespace
} // namespace ixo

int main(int argc, char **argv)
{
    return ixo::bench::BenchMain(argc, argv, {});
}
