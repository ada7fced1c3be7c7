// hostileplaybench: playing documents made to be costly to draw, each in a
// fresh process (so that no font or picture the process made before helps):
//   Faces/N        one page whose N characters each use a face of their
//                  own, none of them installed
//   SamePng/N      N pages that each draw the same 2000 x 2000 PNG (a logo
//                  on every page of a report)
//   DistinctPngs/N N pages that each draw a PNG of their own, 2000 x 2000
//   Gurmukhi       an enhanced metafile with Gurmukhi text in a face that
//                  lacks it, turned a quarter round
//   DistinctMetafiles/N  N pages that each draw an enhanced metafile of
//                  their own, 12 MB each (a large comment record)
// Every page is played on a 96-dpi screen image; `play_ms` is the wall time
// of playing them all, `cpu_ms` the CPU time of the child process, `peak_MB`
// how far its peak resident size rose while it loaded the document from its
// file and played it.
//
// Run: build/release/bench/hostileplaybench
// One case alone (for a profiler): hostileplaybench --play=faces,30000
// The pictures kept with no bound on their bytes (as before they had one):
// hostileplaybench --play=metafiles,40,unbounded
#include "bench/BenchSupport.h"
#include "framework/gdi/PainterDC.h"
#include "framework/graphics/pictures/Metafile.h"
#include "framework/rtl/Streams.h"
#include "output/IxoFile.h"
#include "output/IxoPlay.h"
#include "output/IxoPlayPictures.h"
#include "tests/common/HandMadeIxo.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <ctime>

using namespace ixo;
using namespace ixo::test;

namespace {

QByteArray Png(QRgb colour)
{
    // Not one colour: a gradient, so that the file is not trivially packed.
    QImage img(2000, 2000, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = qRgb((qRed(colour) + x) & 255, (qGreen(colour) + y) & 255, qBlue(colour));
    }
    return Picture(img, "PNG");
}

QByteArray ManyFaces(int faces)
{
    QList<QByteArray> objects;
    QByteArray records;
    for (int i = 0; i < faces; ++i) {
        objects << FontEntry(QStringLiteral("No Such Face %1").arg(i));
        records += TextRecord(i, i % 700, i / 700 % 50 * 20, u'x');
    }
    return HandMadeDocument(objects, {records});
}

QByteArray Pngs(int pages, bool same)
{
    QList<QByteArray> list;
    const QByteArray logo = Png(qRgb(40, 120, 200));
    for (int i = 0; i < pages; ++i)
        list << StretchDraw(100, 100, 292, 292, same ? logo : Png(qRgb(i * 5, 120, 200)));
    return HandMadeDocument({}, list);
}

uint32_t U32(QByteArray &out, uint32_t v)
{
    out += QByteArray(reinterpret_cast<const char *>(&v), 4);
    return v;
}

// EMR record: type, size, body (padded to four bytes).
QByteArray Emr(uint32_t type, QByteArray body)
{
    while (body.size() % 4)
        body += '\0';
    QByteArray r;
    U32(r, type);
    U32(r, uint32_t(8 + body.size()));
    return r + body;
}

QByteArray GurmukhiMetafile()
{
    const QString text = QStringLiteral("ਪੰਜਾਬੀ ਭਾਸ਼ਾ ਗੁਰਮੁਖੀ ਲਿਪੀ");
    QList<QByteArray> records;
    // A 40-pixel Arial (which has no Gurmukhi) turned 90 degrees.
    QByteArray font;
    U32(font, 1);
    for (int32_t v : {-40, 0, 900, 900, 400})
        U32(font, uint32_t(v));
    font += QByteArray(8, '\0');
    QByteArray face = QByteArray(reinterpret_cast<const char *>(u"Arial"), 10);
    face.resize(64, '\0');
    font += face;
    font.resize(332 - 8, '\0');
    records << Emr(82, font);
    QByteArray select;
    U32(select, 1);
    records << Emr(37, select);
    for (int line = 0; line < 10; ++line) {
        QByteArray t;
        for (int32_t v : {0, 0, 1000, 1000, 1}) // bounds, graphics mode
            U32(t, uint32_t(v));
        const float scale = 1.0f;
        t += QByteArray(reinterpret_cast<const char *>(&scale), 4);
        t += QByteArray(reinterpret_cast<const char *>(&scale), 4);
        // EMRTEXT: reference point, count, string offset (from the record's
        // start), options, rectangle, no advances.
        for (int32_t v : {50 + line * 60, 900, int32_t(text.size()), 76, 0, 0, 0, 0, 0, 0})
            U32(t, uint32_t(v));
        t += QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        records << Emr(84, t);
    }
    QByteArray eof;
    for (uint32_t v : {0u, 16u, 20u})
        U32(eof, v);
    records << Emr(14, eof);

    QByteArray body;
    qsizetype total = 108;
    for (const QByteArray &r : records)
        total += r.size();
    QByteArray head;
    for (int32_t v : {0, 0, 999, 999, 0, 0, 26458, 26458}) // bounds; frame in 0.01 mm
        U32(head, uint32_t(v));
    U32(head, 0x464D4520);
    U32(head, 0x10000);
    U32(head, uint32_t(total));
    U32(head, uint32_t(records.size() + 1));
    head += Le16(2) + Le16(0);
    for (int32_t v : {0, 0, 0, 1000, 1000, 265, 265, 0, 0, 0, 264583, 264583})
        U32(head, uint32_t(v));
    body = Emr(1, head);
    for (const QByteArray &r : records)
        body += r;
    return body;
}

// An enhanced metafile of `bytes` bytes, most of them one comment record
// that holds `mark`.
QByteArray BigMetafile(int bytes, char mark)
{
    QByteArray comment;
    U32(comment, uint32_t(bytes - 108 - 8 - 20 - 4));
    comment += QByteArray(bytes - 108 - 8 - 20 - 4, mark);
    QByteArray records = Emr(70, comment);
    QByteArray eof;
    for (uint32_t v : {0u, 16u, 20u})
        U32(eof, v);
    records += Emr(14, eof);
    QByteArray head;
    for (int32_t v : {0, 0, 999, 999, 0, 0, 26458, 26458})
        U32(head, uint32_t(v));
    U32(head, 0x464D4520);
    U32(head, 0x10000);
    U32(head, uint32_t(108 + records.size()));
    U32(head, 3);
    head += Le16(2) + Le16(0);
    for (int32_t v : {0, 0, 0, 1000, 1000, 265, 265, 0, 0, 0, 264583, 264583})
        U32(head, uint32_t(v));
    return Emr(1, head) + records;
}

QByteArray Metafiles(int pages)
{
    QList<QByteArray> list;
    for (int i = 0; i < pages; ++i)
        list << StretchDraw(100, 100, 292, 292, BigMetafile(12 << 20, char('A' + i % 50)));
    return HandMadeDocument({}, list);
}

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The child's part: makes the case's bytes, then plays them and prints the
// wall and CPU milliseconds of the playing.
int PlayCase(const QString &value)
{
    const QStringList args = value.split(u',');
    const QString kind = args.value(0);
    const int n = args.value(1).toInt();
    QByteArray bytes;
    if (kind == QLatin1String("faces"))
        bytes = ManyFaces(n);
    else if (kind == QLatin1String("samepng") || kind == QLatin1String("pngs"))
        bytes = Pngs(n, kind == QLatin1String("samepng"));
    else if (kind == QLatin1String("gurmukhi"))
        bytes = GurmukhiMetafile();
    else if (kind == QLatin1String("metafiles"))
        bytes = Metafiles(n);
    else
        return 2;
    if (args.value(2) == QLatin1String("unbounded")) IxoSetPlayPictureBudget(INT64_MAX);
    // The document is read from its file, as ixorender reads one, so that
    // its own bytes are not counted.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("case.ixo"));
    {
        TFileStream out(file, fmCreate);
        out.WriteBuffer(bytes.constData(), bytes.size());
    }
    bytes.clear();
    bytes.squeeze();
    bench::ResetPeakMemory();
    const int64_t rss0 = bench::ProcStatusKb("VmRSS");
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = CpuMs();
    if (kind == QLatin1String("gurmukhi")) {
        TMemoryStream in;
        in.LoadFromFile(file);
        TMetafile mf;
        mf.LoadFromStream(in);
        TImageDC image(816, 1056);
        mf.Draw(&image, Rect(0, 0, 816, 1056));
    } else {
        TIxoIxoFile doc;
        doc.LoadFromFile(file);
        for (int32_t page = 1; page <= doc.PageCount(); ++page) {
            TImageDC screen(816, 1056);
            doc.PlayPage(&screen, page);
        }
    }
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%.1f %.1f %.1f\n", wall, CpuMs() - c0, double(bench::ProcStatusKb("VmHWM") - rss0) / 1024.0);
    return 0;
}

void BM_Play(benchmark::State &state, const char *kind)
{
    double wall = 0, cpu = 0, peak = 0;
    for (auto _ : state) {
        const QString cmd = QString::fromLocal8Bit(qgetenv("IXO_BENCH_SELF")) +
                            QStringLiteral(" --play=%1,%2").arg(QLatin1String(kind)).arg(state.range(0));
        FILE *child = ::popen(cmd.toLocal8Bit().constData(), "r");
        if (!child || std::fscanf(child, "%lf %lf %lf", &wall, &cpu, &peak) != 3) {
            state.SkipWithError("the child process gave no figure");
            if (child) ::pclose(child);
            return;
        }
        ::pclose(child);
    }
    state.counters["play_ms"] = wall;
    state.counters["cpu_ms"] = cpu;
    state.counters["peak_MB"] = peak;
}

BENCHMARK_CAPTURE(BM_Play, Faces, "faces")->Arg(1000)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, SamePng, "samepng")->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, DistinctPngs, "pngs")->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, Gurmukhi, "gurmukhi")->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, DistinctMetafiles, "metafiles")->Arg(40)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return ixo::bench::BenchMain(argc, argv, {{"--play=", PlayCase}});
}
