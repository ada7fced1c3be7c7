// readbench: reading large report definitions. Each benchmark makes one
// definition's text before it is timed: a report page with its five main
// bands and their levels, and then N components of one family where a
// definition holds them (see TKind), each family cycling through every class
// of it that a definition can hold. One iteration reads the text into a form
// and frees the form, as the designer opens a file and closes it again.
#include "bench/BenchSupport.h"
#include "framework/classes/Filer.h"
#include "framework/forms/Forms.h"
#include "framework/messages/Messages.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace ixo {
namespace {

enum class TKind {
    Levels,       // levels on the page
    Labels,       // text labels on the detail band
    Groups,       // groups, each with a header and a footer band and their levels
    LabelKinds,   // every class of label, on the detail band
    Variables,    // every class of variable, on the page
    BandKinds,    // every class of band, on the page
    Guides,       // data-source guides on the page
    QueryPairs,   // a query and a data source of it, on the form
    DataKinds,    // databases, tables, in-memory datasets and fields, on the form
    Reports,      // empty reports, on the form
    PagedReports, // reports each with a page of its own, on the form
    Panels,       // panels, on the form
    Controls,     // buttons, report buttons, scroll boxes and plain components, on the form
};

QString Band(const QString &name, const QString &level, const QString &inside = {})
{
    return QStringLiteral("      object %1: TVrnBand\n"
                          "        Height = 20\n"
                          "        Updatelevel = %2\n")
               .arg(name, level) +
           inside + QStringLiteral("      end\n      object %1: TVrnLevel\n      end\n").arg(level);
}

// One object of `cls` named `name` at `indent`, with the property lines given.
QString Object(int indent, const QString &name, const char *cls, const QStringList &props = {})
{
    const QString pad(indent, u' ');
    QString text = pad + QStringLiteral("object %1: %2\n").arg(name, QLatin1String(cls));
    for (const QString &line : props)
        text += pad + QStringLiteral("  ") + line + u'\n';
    return text + pad + QStringLiteral("end\n");
}

template <size_t N> const char *Cycle(const char *const (&classes)[N], int i)
{
    return classes[size_t(i) % N];
}

QString Definition(TKind kind, int n)
{
    static const char *const labelClasses[] = {
        "TVrnTextLabel",    "TVrnvarlabel",    "TVrnCheckLabel",   "TVrnTotalvarLabel",
        "TVrnLine",         "TVrnShape",       "TVrnImageLabel",   "TVrnVerticalDivider",
        "TVrnBarCodeLabel", "TVrnCustomLabel", "TVrnRichTextLabel"};
    static const char *const varClasses[] = {"TVrnExprVar", "TVrnDBVar", "TVrnTotalvar", "TVrnDateTimeVar",
                                             "TVrnPageVar"};
    static const char *const bandClasses[] = {"TVrnBand",        "TVrnSubBand",      "TVrnOverlayBand",
                                              "TVrnSubDataBand", "TVrnDataHeadBand", "TVrnDataFootBand"};
    static const char *const dataClasses[] = {"TDatabase",     "TTable",      "TMemDataSet",    "TStringField",
                                              "TIntegerField", "TFloatField", "TDateTimeField", "TBooleanField"};
    static const char *const controlClasses[] = {"TButton", "TBitBtn", "TVrnReportButton", "TScrollBox", "TComponent"};
    QString labels, page, form;
    for (int i = 0; i < n; ++i) {
        const QString k = QString::number(i);
        switch (kind) {
        case TKind::Levels:
            page += Object(6, QStringLiteral("Level") + k, "TVrnLevel");
            break;
        case TKind::Labels:
            labels += Object(8, QStringLiteral("Label") + k, "TVrnTextLabel",
                             {QStringLiteral("Left = %1").arg(i % 700), QStringLiteral("Top = 1"),
                              QStringLiteral("Width = 60"), QStringLiteral("Height = 17"),
                              QStringLiteral("Caption = 'label %1'").arg(k)});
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
        case TKind::LabelKinds:
            labels += Object(8, QStringLiteral("Label") + k, Cycle(labelClasses, i),
                             {QStringLiteral("Left = %1").arg(i % 700), QStringLiteral("Top = 1"),
                              QStringLiteral("Width = 60"), QStringLiteral("Height = 17")});
            break;
        case TKind::Variables:
            page += Object(6, QStringLiteral("Var") + k, Cycle(varClasses, i));
            break;
        case TKind::BandKinds:
            page += Object(6, QStringLiteral("Band") + k, Cycle(bandClasses, i), {QStringLiteral("Height = 20")});
            break;
        case TKind::Guides:
            page += Object(6, QStringLiteral("Guide") + k, "TVrnDataSourceGuide");
            break;
        case TKind::QueryPairs:
            form += Object(2, QStringLiteral("Query") + k, "TQuery", {QStringLiteral("SQL.Strings = ('select 1')")}) +
                    Object(2, QStringLiteral("Source") + k, "TDataSource", {QStringLiteral("DataSet = Query") + k});
            break;
        case TKind::DataKinds:
            form += Object(2, QStringLiteral("Data") + k, Cycle(dataClasses, i));
            break;
        case TKind::Reports:
            form += Object(2, QStringLiteral("Report") + k, "TVrnReport");
            break;
        case TKind::PagedReports:
            form += QStringLiteral("  object Report%1: TVrnReport\n"
                                   "    object Page%1: TVrnGrouppage\n    end\n"
                                   "  end\n")
                        .arg(k);
            break;
        case TKind::Panels:
            form += Object(2, QStringLiteral("Panel") + k, "TPanel");
            break;
        case TKind::Controls:
            form += Object(2, QStringLiteral("Control") + k, Cycle(controlClasses, i));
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
           QStringLiteral("    end\n  end\n") + form + QStringLiteral("end\n");
}

void BM_Read(benchmark::State &state, TKind kind)
{
    const QString text = Definition(kind, int(state.range(0)));
    int components = 0;
    for (auto _ : state) {
        auto form = std::make_unique<TForm>(nullptr);
        try {
            TReader reader(text);
            reader.ReadRootComponent(form.get());
        } catch (const Exception &e) {
            state.SkipWithError(qPrintable(e.Message()));
            break;
        }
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
BENCHMARK_CAPTURE(BM_Read, LabelKinds, TKind::LabelKinds)->Apply([](auto *b) { Sizes(b, {5000, 20000}); });
BENCHMARK_CAPTURE(BM_Read, Variables, TKind::Variables)->Apply([](auto *b) { Sizes(b, {5000, 20000}); });
BENCHMARK_CAPTURE(BM_Read, BandKinds, TKind::BandKinds)->Apply([](auto *b) { Sizes(b, {5000, 20000}); });
BENCHMARK_CAPTURE(BM_Read, Guides, TKind::Guides)->Apply([](auto *b) { Sizes(b, {5000, 20000}); });
BENCHMARK_CAPTURE(BM_Read, QueryPairs, TKind::QueryPairs)->Apply([](auto *b) { Sizes(b, {5000, 10000, 20000}); });
BENCHMARK_CAPTURE(BM_Read, DataKinds, TKind::DataKinds)->Apply([](auto *b) { Sizes(b, {5000, 20000}); });
BENCHMARK_CAPTURE(BM_Read, Reports, TKind::Reports)->Apply([](auto *b) { Sizes(b, {5000, 20000}); });
BENCHMARK_CAPTURE(BM_Read, PagedReports, TKind::PagedReports)->Apply([](auto *b) { Sizes(b, {2000, 8000}); });
BENCHMARK_CAPTURE(BM_Read, Panels, TKind::Panels)->Apply([](auto *b) { Sizes(b, {5000, 20000}); });
BENCHMARK_CAPTURE(BM_Read, Controls, TKind::Controls)->Apply([](auto *b) { Sizes(b, {5000, 20000}); });

} // namespace
} // namespace ixo

int main(int argc, char **argv)
{
    return ixo::bench::BenchMain(argc, argv, {});
}
