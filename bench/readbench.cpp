// readbench: reading large report definitions. Each benchmark makes one
// definition's text before it is timed (a report page with its five main
// bands and N levels, N labels on its detail band, or N groups, each with
// a header and a footer band and their levels), then reads it into a form
// and frees the form, as the designer opens a file and closes it again.
#include "bench/BenchSupport.h"
#include "framework/classes/Filer.h"
#include "framework/forms/Forms.h"
#include "framework/messages/Messages.h"

#include <QString>

#include <memory>

namespace ixo {
namespace {

enum class TKind { Levels, Labels, Groups };

QString Band(const QString &name, const QString &level, const QString &inside = {})
{
    return QStringLiteral("      object %1: TVrnBand\n"
                          "        Height = 20\n"
                          "        Updatelevel = %2\n")
               .arg(name, level) +
           inside + QStringLiteral("      end\n      object %1: TVrnLevel\n      end\n").arg(level);
}

QString Definition(TKind kind, int n)
{
    QString labels, page;
    for (int i = 0; i < n; ++i) {
        const QString k = QString::number(i);
        switch (kind) {
        case TKind::Levels:
            page += QStringLiteral("      object Level%1: TVrnLevel\n      end\n").arg(k);
            break;
        case TKind::Labels:
            labels +=
                QStringLiteral("        object Label%1: TVrnTextLabel\n"
                               "          Left = %2\n          Top = 1\n          Width = 60\n          Height = 17\n"
                               "          Caption = 'label %1'\n"
                               "        end\n")
                    .arg(k)
                    .arg(i % 700);
            break;
        case TKind::Groups:
            page += QStringLiteral("      object Group%1: TVrnGroup\n"
                                   "        Header = GroupHead%1\n        Footer = GroupFoot%1\n"
                                   "        Variable = Value\n        Level = %1\n"
                                   "      end\n")
                        .arg(k) +
                    Band(QStringLiteral("GroupHead") + k, QStringLiteral("GroupHeadLevel") + k) +
                    Band(QStringLiteral("GroupFoot") + k, QStringLiteral("GroupFootLevel") + k);
            break;
        }
    }
    return QStringLiteral("object ReportForm: TForm\n"
                          "  object Report: TVrnReport\n"
                          "    object ReportPage: TVrnGrouppage\n"
                          "      Head = HeadBand\n      PageHead = PageHeadBand\n      Detail = DetailBand\n"
                          "      PageFoot = PageFootBand\n      Foot = FootBand\n") +
           Band(QStringLiteral("HeadBand"), QStringLiteral("HeadLevel")) +
           Band(QStringLiteral("PageHeadBand"), QStringLiteral("PageHeadLevel")) +
           Band(QStringLiteral("DetailBand"), QStringLiteral("DetailLevel"), labels) +
           Band(QStringLiteral("PageFootBand"), QStringLiteral("PageFootLevel")) +
           Band(QStringLiteral("FootBand"), QStringLiteral("FootLevel")) +
           QStringLiteral("      object Value: TVrnExprVar\n        UpdateLevel = DetailLevel\n      end\n") + page +
           QStringLiteral("    end\n  end\nend\n");
}

void BM_Read(benchmark::State &state, TKind kind)
{
    const QString text = Definition(kind, int(state.range(0)));
    int components = 0;
    for (auto _ : state) {
        auto form = std::make_unique<TForm>(nullptr);
        TReader reader(text);
        reader.ReadRootComponent(form.get());
        components = form->ComponentCount();
        form.reset();
        ProcessMessages();
    }
    state.counters["components"] = components;
    state.counters["components/s"] =
        benchmark::Counter(double(components) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["text_MB"] = double(text.size()) / (1024.0 * 1024.0);
}

void Sizes(benchmark::internal::Benchmark *b, std::initializer_list<int64_t> sizes)
{
    for (int64_t n : sizes)
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

BENCHMARK_CAPTURE(BM_Read, Levels, TKind::Levels)->Apply([](auto *b) { Sizes(b, {10000, 20000, 40000}); });
BENCHMARK_CAPTURE(BM_Read, Labels, TKind::Labels)->Apply([](auto *b) { Sizes(b, {5000, 20000}); });
BENCHMARK_CAPTURE(BM_Read, Groups, TKind::Groups)->Apply([](auto *b) { Sizes(b, {1000, 3000}); });

} // namespace
} // namespace ixo

int main(int argc, char **argv)
{
    return ixo::bench::BenchMain(argc, argv, {});
}
