// The page output layer under load, on two kinds of page:
//   simple  a frame, ten lines of text in one font and a rule (a plain list)
//   label   what a report draws: 170 labels, each taking a brush, a font, the
//           alignment and a font angle before its text (about 700 records)
// The text of the pages is made before the timed region.
//
//   Record        pages per second through TIxoOutput and its canvas, and the
//                 growth of the peak resident memory while recording
//   PeakMemory    the peak resident memory of a fresh process that records
//                 100 000 label pages (the page data spills to a file)
//   Save, Load    writing a recorded document to an .ixo file, reading it back
//   Open          opening a 100 000-page label document: time, and the bytes
//                 the process wrote meanwhile (a copy of the page data would
//                 show here)
//   PlayPage      the last page of a simple document into a 96 dpi image
//   PlayRandom    random pages of a 100 000-page label document, recorded and
//                 spilled to its file, into a 96 dpi image
//   FirstPlay     the first page a fresh process plays, after a preview was
//                 made (the font engine warmed) and without
//   MeasureText   GetTextExtentPoint32W of a 30-character string, font selected
//   DistinctFaces making N fonts of distinct face names: cost per face and
//                 the faces the cache keeps
//
// Run: build/release/bench/outputbench [--benchmark_filter=Record]
#include "bench/BenchSupport.h"
#include "framework/gdi/FontEngine.h"
#include "framework/gdi/PainterDC.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoFile.h"
#include "output/IxoOut.h"
#include "output/IxoPrev.h"
#include "output/IxoStr.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace ixo;

namespace {

constexpr int32_t Dpi = 300;

using bench::ProcStatusKb;
using bench::ResetPeakMemory;

// Bytes this process has written so far (/proc/self/io "wchar").
int64_t BytesWritten()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value;
    while (io >> key >> value)
        if (key == "wchar:") return value;
    return -1;
}

// Page texts, made once and cycled through: recording does not format text.
constexpr int TextPages = 64;
constexpr int LabelsPerPage = 170;

const std::vector<QString> &SimpleTexts()
{
    static const std::vector<QString> texts = [] {
        std::vector<QString> t;
        for (int p = 0; p < TextPages; ++p)
            for (int line = 0; line < 10; ++line)
                t.push_back(QStringLiteral("Line %1 of page %2").arg(line + 1).arg(p + 1));
        return t;
    }();
    return texts;
}

const std::vector<QString> &LabelTexts()
{
    static const std::vector<QString> texts = [] {
        std::vector<QString> t;
        for (int p = 0; p < TextPages; ++p)
            for (int i = 0; i < LabelsPerPage; ++i)
                t.push_back(i % 4 == 0 ? QStringLiteral("%1").arg(p * 1000 + i * 37, 8)
                                       : QStringLiteral("Customer %1, order %2").arg(i).arg(p * 7 + i));
        return t;
    }();
    return texts;
}

void SimplePage(TIxoCanvas &c, int32_t page)
{
    const QString *text = &SimpleTexts()[size_t(page % TextPages) * 10];
    c.Font()->SetName(QStringLiteral("Arial"));
    c.Font()->SetSize(10);
    c.Pen()->SetWidth(1);
    c.Rectangle(Dpi / 2, Dpi / 2, 8 * Dpi, 10 * Dpi + Dpi / 2);
    for (int line = 0; line < 10; ++line)
        c.Textout(Dpi, Dpi + line * Dpi / 5, text[line]);
    c.MoveTo(Dpi, 4 * Dpi);
    c.LineTo(7 * Dpi, 4 * Dpi);
}

// The fonts and brushes of a report's labels, made once as a report's labels are.
struct TLabelStyles {
    TFont Fonts[4];
    TBrush Brushes[2];
    TLabelStyles()
    {
        const char *const names[] = {"Arial", "Arial", "Times New Roman", "Courier New"};
        for (int i = 0; i < 4; ++i) {
            Fonts[i].SetName(QString::fromLatin1(names[i]));
            Fonts[i].SetSize(i == 2 ? 12 : 10);
            if (i == 1) Fonts[i].SetStyle(TFontStyles{fsBold});
        }
        Brushes[0].SetColor(clWhite);
        Brushes[0].SetStyle(bsSolid);
        Brushes[1].SetStyle(bsClear);
    }
};

// A report page: labels in rows of five columns, a rule under every row.
void LabelPage(TIxoCanvas &c, int32_t page)
{
    static const TLabelStyles styles;
    const QString *text = &LabelTexts()[size_t(page % TextPages) * LabelsPerPage];
    const int32_t rowHeight = Dpi / 6;
    for (int i = 0; i < LabelsPerPage; ++i) {
        const int col = i % 5, row = i / 5;
        const int32_t x = Dpi / 2 + col * (3 * Dpi / 2), y = Dpi / 2 + row * rowHeight;
        c.SetBrush(&styles.Brushes[col == 0 ? 0 : 1]);
        c.SetFont(&styles.Fonts[col == 0 ? 1 : col == 4 ? 3 : col % 3 == 0 ? 2 : 0]);
        c.SetTextAlign(col == 3 ? TA_RIGHT : TA_LEFT);
        c.SetFontAngle(0);
        c.TextRect(Rect(x, y, x + 3 * Dpi / 2 - 4, y + rowHeight), col == 3 ? x + 3 * Dpi / 2 - 6 : x + 2, y, text[i]);
        if (col == 4) {
            c.MoveTo(Dpi / 2, y + rowHeight);
            c.LineTo(8 * Dpi, y + rowHeight);
        }
    }
}

using TPageMaker = void (*)(TIxoCanvas &, int32_t);

// Records a document of Pages pages; writes it to FileName when one is given.
void Record(TIxoOutput &out, int32_t pages, TPageMaker page, const QString &fileName = {})
{
    out.SetDestination(adIxoFile);
    out.SetFileName(fileName);
    out.SetCreateFile(!fileName.isEmpty());
    out.SetPixelsPerInchX(Dpi);
    out.SetPixelsPerInchY(Dpi);
    out.BeginDoc();
    for (int32_t p = 1; p <= pages; ++p) {
        if (p > 1) out.NewPage();
        page(*out.IxoCanvas(), p);
    }
    out.EndDoc();
}

QTemporaryDir &Dir()
{
    static QTemporaryDir dir;
    return dir;
}

// A saved document of each kind and size, recorded once.
const QString &DocumentFile(int32_t pages, bool labels = false)
{
    static std::map<std::pair<int32_t, bool>, QString> files;
    QString &name = files[{pages, labels}];
    if (name.isEmpty()) {
        name = Dir().filePath(QStringLiteral("%1%2.ixo").arg(labels ? "labels" : "doc").arg(pages));
        TIxoOutput out;
        Record(out, pages, labels ? LabelPage : SimplePage, name);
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

template <TPageMaker Page> void BM_Record(benchmark::State &state)
{
    const auto pages = int32_t(state.range(0));
    (void)(Page == LabelPage ? LabelTexts() : SimpleTexts());
    const bool canMeasure = ResetPeakMemory();
    const int64_t before = ProcStatusKb("VmRSS");
    for (auto _ : state) {
        TIxoOutput out;
        Record(out, pages, Page);
        benchmark::DoNotOptimize(out.IxoFile()->PageCount());
    }
    state.counters["pages/s"] =
        benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
    if (canMeasure) state.counters["peak_growth_MB"] = double(ProcStatusKb("VmHWM") - before) / 1024.0;
}

// Run in a fresh process (this program started again with --peak-record=N):
// records N label pages and prints the peak resident memory in kB.
int PeakRecordChild(int32_t pages)
{
    (void)LabelTexts();
    TIxoOutput out;
    Record(out, pages, LabelPage);
    std::printf("%lld %lld\n", static_cast<long long>(ProcStatusKb("VmHWM")),
                static_cast<long long>(out.IxoFile()->Stream()->Size()));
    return 0;
}

QString SelfCommand(const QString &args)
{
    return QString::fromLocal8Bit(qgetenv("IXO_BENCH_SELF")) + u' ' + args;
}

void BM_PeakMemory(benchmark::State &state)
{
    const auto pages = int32_t(state.range(0));
    long long peakKb = 0, dataBytes = 0;
    for (auto _ : state) {
        FILE *child =
            ::popen(SelfCommand(QStringLiteral("--peak-record=%1").arg(pages)).toLocal8Bit().constData(), "r");
        if (!child || std::fscanf(child, "%lld %lld", &peakKb, &dataBytes) != 2) {
            state.SkipWithError("the child process gave no figure");
            if (child) ::pclose(child);
            return;
        }
        ::pclose(child);
    }
    state.counters["peak_MB"] = double(peakKb) / 1024.0;
    state.counters["page_data_MB"] = double(dataBytes) / (1024.0 * 1024.0);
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

void BM_Open(benchmark::State &state)
{
    const QString &file = DocumentFile(int32_t(state.range(0)), true);
    int64_t written = 0;
    for (auto _ : state) {
        const int64_t before = BytesWritten();
        TIxoIxoFile doc;
        doc.LoadFromFile(file);
        written = BytesWritten() - before;
        benchmark::DoNotOptimize(doc.PageCount());
    }
    state.counters["file_MB"] = double(QFile(file).size()) / (1024.0 * 1024.0);
    state.counters["written_MB"] = double(written) / (1024.0 * 1024.0);
}

void BM_PlayPage(benchmark::State &state)
{
    TIxoIxoFile &doc = LoadedDocument(int32_t(state.range(0)));
    TImageDC dc(816, 1056, 96);
    for (auto _ : state)
        doc.PlayPage(&dc, doc.PageCount());
}

// A recorded label document of 100 000 pages: its page data spilled to the
// stream's file, as a preview of a long run plays it.
TIxoIxoFile &RecordedLabels(int32_t pages)
{
    static std::map<int32_t, std::unique_ptr<TIxoOutput>> outs;
    std::unique_ptr<TIxoOutput> &out = outs[pages];
    if (!out) {
        out = std::make_unique<TIxoOutput>();
        Record(*out, pages, LabelPage);
    }
    return *out->IxoFile();
}

void BM_PlayRandom(benchmark::State &state)
{
    TIxoIxoFile &doc = RecordedLabels(int32_t(state.range(0)));
    TImageDC dc(816, 1056, 96);
    std::mt19937 rng(27);
    for (auto _ : state)
        doc.PlayPage(&dc, 1 + int32_t(rng() % uint32_t(doc.PageCount())));
}

// Run in a fresh process (--first-play=FILE[,warm]): opens the document,
// makes a preview when asked (which warms the font engine), then prints the
// milliseconds the first page and the second page take to play.
int FirstPlayChild(const QString &arg)
{
    const QString file = arg.section(u',', 0, 0);
    const bool warm = arg.section(u',', 1, 1) == QLatin1String("warm");
    TIxoIxoFile doc;
    doc.LoadFromFile(file);
    std::unique_ptr<TIxoPreview> preview;
    if (warm) preview = std::make_unique<TIxoPreview>(nullptr);
    TImageDC dc(816, 1056, 96);
    auto play = [&](int32_t page) {
        const auto t0 = std::chrono::steady_clock::now();
        doc.PlayPage(&dc, page);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    const double first = play(doc.PageCount() / 2);
    const double second = play(doc.PageCount() / 3);
    std::printf("%.3f %.3f\n", first, second);
    return 0;
}

void BM_FirstPlay(benchmark::State &state)
{
    const bool warm = state.range(0) != 0;
    const QString &file = DocumentFile(1000, true);
    double first = 0, second = 0;
    for (auto _ : state) {
        const QString args = QStringLiteral("--first-play=%1%2").arg(file, warm ? QStringLiteral(",warm") : QString());
        FILE *child = ::popen(SelfCommand(args).toLocal8Bit().constData(), "r");
        if (!child || std::fscanf(child, "%lf %lf", &first, &second) != 2) {
            state.SkipWithError("the child process gave no figure");
            if (child) ::pclose(child);
            return;
        }
        ::pclose(child);
    }
    state.counters["first_ms"] = first;
    state.counters["second_ms"] = second;
}

void BM_MeasureText(benchmark::State &state)
{
    TImageDC dc(816, 1056, 96);
    TFont font;
    font.SetName(QStringLiteral("Arial"));
    font.SetSize(10);
    HFONT handle = CreateFontIndirectW(font.LogFont());
    SelectObject(&dc, handle);
    const QString text = QStringLiteral("Customer 1234, order 5678 (ok)");
    TSize size;
    for (auto _ : state) {
        dc.GetTextExtentPoint32W(text, size);
        benchmark::DoNotOptimize(size);
    }
    state.counters["chars"] = double(text.size());
    SelectObject(&dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(handle);
}

// Fonts of N distinct face names, each measured once: the cost per face must
// not grow with N, nor the faces kept.
void BM_DistinctFaces(benchmark::State &state)
{
    const auto faces = int32_t(state.range(0));
    static int32_t round = 0;
    double firstUs = 0, lastUs = 0;
    for (auto _ : state) {
        ++round;
        TNullDC dc;
        auto t0 = std::chrono::steady_clock::now();
        for (int32_t i = 0; i < faces; ++i) {
            if (i == faces - 1000) t0 = std::chrono::steady_clock::now();
            LOGFONTW lf;
            lf.lfHeight = -13;
            lf.SetFaceName(QStringLiteral("Face %1 %2").arg(round).arg(i));
            HFONT f = CreateFontIndirectW(lf);
            SelectObject(&dc, f);
            TSize size;
            dc.GetTextExtentPoint32W(QStringLiteral("Abc"), size);
            SelectObject(&dc, GetStockObject(SYSTEM_FONT));
            DeleteObject(f);
            if (i == 999)
                firstUs =
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / 1000;
        }
        lastUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / 1000;
    }
    state.counters["us_per_face_first1000"] = firstUs;
    state.counters["us_per_face_last1000"] = lastUs;
    state.counters["faces_cached"] = TFontEngine::CachedFaces();
    state.counters["rss_MB"] = double(ProcStatusKb("VmRSS")) / 1024.0;
}

void Sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_TEMPLATE(BM_Record, SimplePage)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_Record, LabelPage)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Apply(Sizes);
BENCHMARK(BM_Load)->Apply(Sizes);
BENCHMARK(BM_Open)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayPage)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayRandom)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstPlay)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureText)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_DistinctFaces)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::BenchMain(argc, argv,
                            {{"--peak-record=", [](const QString &v) { return PeakRecordChild(v.toInt()); }},
                             {"--first-play=", FirstPlayChild}});
}
