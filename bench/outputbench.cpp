// The page output layer under load: documents of 100, 10 000 and 100 000
// simple pages (a few lines of text, a frame and a rule each).
//
//   Record    pages per second through TIxoOutput and its canvas, and the
//             growth of the peak resident memory while recording (the page
//             data spills to a temporary file past IxoMaximumMemoryUsage,
//             so this should not follow the page count)
//   Save      writing a recorded document to an .ixo file
//   Load      reading it back
//   PlayPage  playing the document's last page into a 96 dpi image (seeks
//             to the page: should not follow the document's length)
//
// Run: build/release/bench/outputbench [--benchmark_filter=Record]
#include "framework/gdi/PainterDC.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoFile.h"
#include "output/IxoOut.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

using namespace ixo;

namespace {

constexpr int32_t Dpi = 300;

// "VmHWM" (peak) or "VmRSS" (current) of this process in kB.
int64_t ProcStatusKb(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::stoll(line.substr(prefix.size()));
    return -1;
}

// Lets VmHWM start again from the current resident size.
bool ResetPeakMemory()
{
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
    refs.flush();
    return bool(refs);
}

void SimplePage(TIxoCanvas &c, int32_t page)
{
    c.Font()->SetName(QStringLiteral("Arial"));
    c.Font()->SetSize(10);
    c.Pen()->SetWidth(1);
    c.Rectangle(Dpi / 2, Dpi / 2, 8 * Dpi, 10 * Dpi + Dpi / 2);
    for (int line = 0; line < 10; ++line)
        c.Textout(Dpi, Dpi + line * Dpi / 5, QStringLiteral("Line %1 of page %2").arg(line + 1).arg(page));
    c.MoveTo(Dpi, 4 * Dpi);
    c.LineTo(7 * Dpi, 4 * Dpi);
}

// Records a document of Pages pages; writes it to FileName when one is given.
void Record(TIxoOutput &out, int32_t pages, const QString &fileName = {})
{
    out.SetDestination(adIxoFile);
    out.SetFileName(fileName);
    out.SetPixelsPerInchX(Dpi);
    out.SetPixelsPerInchY(Dpi);
    out.BeginDoc();
    for (int32_t p = 1; p <= pages; ++p) {
        if (p > 1) out.NewPage();
        SimplePage(*out.IxoCanvas(), p);
    }
    out.EndDoc();
}

QTemporaryDir &Dir()
{
    static QTemporaryDir dir;
    return dir;
}

// A saved document of each size, recorded once.
const QString &DocumentFile(int32_t pages)
{
    static std::map<int32_t, QString> files;
    QString &name = files[pages];
    if (name.isEmpty()) {
        name = Dir().filePath(QStringLiteral("doc%1.ixo").arg(pages));
        TIxoOutput out;
        Record(out, pages, name);
    }
    return name;
}

// A loaded document of each size, kept for the benchmarks that use one.
TIxoIxoFile &LoadedDocument(int32_t pages)
{
    static std::map<int32_t, std::unique_ptr<TIxoIxoFile>> docs;
    std::unique_ptr<TIxoIxoFile> &doc = docs[pages];
    if (!doc) {
        doc = std::make_unique<TIxoIxoFile>();
        doc->LoadFromFile(DocumentFile(pages));
    }
    return *doc;
}

void BM_Record(benchmark::State &state)
{
    const auto pages = int32_t(state.range(0));
    const bool canMeasure = ResetPeakMemory();
    const int64_t before = ProcStatusKb("VmRSS");
    for (auto _ : state) {
        TIxoOutput out;
        Record(out, pages);
        benchmark::DoNotOptimize(out.IxoFile()->PageCount());
    }
    state.counters["pages/s"] =
        benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
    if (canMeasure) state.counters["peak_growth_MB"] = double(ProcStatusKb("VmHWM") - before) / 1024.0;
}

void BM_Save(benchmark::State &state)
{
    TIxoIxoFile &doc = LoadedDocument(int32_t(state.range(0)));
    const QString target = Dir().filePath(QStringLiteral("saved.ixo"));
    for (auto _ : state)
        doc.SaveToFile(target);
    state.counters["MB"] = double(QFile(target).size()) / (1024.0 * 1024.0);
}

void BM_Load(benchmark::State &state)
{
    const QString &file = DocumentFile(int32_t(state.range(0)));
    for (auto _ : state) {
        TIxoIxoFile doc;
        doc.LoadFromFile(file);
        benchmark::DoNotOptimize(doc.PageCount());
    }
}

void BM_PlayPage(benchmark::State &state)
{
    TIxoIxoFile &doc = LoadedDocument(int32_t(state.range(0)));
    TImageDC dc(816, 1056, 96);
    for (auto _ : state)
        doc.PlayPage(&dc, doc.PageCount());
}

void Sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Record)->Apply(Sizes);
BENCHMARK(BM_Save)->Apply(Sizes);
BENCHMARK(BM_Load)->Apply(Sizes);
BENCHMARK(BM_PlayPage)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
