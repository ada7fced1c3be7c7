// Playing one page must cost the same in a short and in a long document:
// the player seeks to the page and makes each entry's objects once per page.
#include "framework/gdi/DeviceContext.h"
#include "output/IxoFile.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

using namespace ixo;

namespace {

void Record(TIxoIxoFile &doc, int32_t pages)
{
    doc.SetPixelsPerInchX(96);
    doc.SetPixelsPerInchY(96);
    doc.BeginDoc();
    for (int32_t p = 0; p < pages; ++p) {
        if (p > 0) doc.NewPage();
        for (int32_t i = 0; i < 50; ++i) {
            TIxoLogPen pen;
            pen.Width = uint16_t(1 + i % 3);
            pen.Mode = 4;
            doc.SetPen(pen);
            TIxoLogBrush brush;
            brush.Color = i % 5;
            doc.SetBrush(brush);
            doc.Rectangle(10, i * 20, 500, i * 20 + 15);
            doc.FillRect(Rect(12, i * 20 + 2, 498, i * 20 + 13));
            doc.MoveTo(10, i * 20 + 17);
            doc.LineTo(500, i * 20 + 17);
        }
    }
    doc.EndDoc();
}

void BM_PlayLastPage(benchmark::State &state)
{
    TIxoIxoFile doc;
    Record(doc, int32_t(state.range(0)));
    TNullDC dc(TDeviceCaps::Printer(600, 5100, 6600));
    for (auto _ : state)
        doc.PlayPage(&dc, doc.PageCount());
}
BENCHMARK(BM_PlayLastPage)->Arg(10)->Arg(1000);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
