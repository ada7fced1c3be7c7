// reportdemo: a report over a SQLite database, from the records to the
// viewer, a document file, RTF and the printer.
//
// The sales report (examples/sales/SalesReport.h) lists every customer's
// orders with a group per customer, its order count and amount total, the
// grand total and "Page N of M" at the foot of every page. Its database of
// customers and orders is made on the first run, from a fixed seed, in the
// temporary folder (or at --db PATH), and used again by the next runs.
//
//     reportdemo [--rows N] [--db PATH] [--definition] [--ixo FILE.ixo]
//                [--rtf FILE.rtf] [--print]
//
//   --rows N        orders in the database (2000 by default, about 40 a customer)
//   --db PATH       the database file (made there when it is not there yet)
//   --definition    reads the report from its definition, sales.ixr, which
//                   the program carries, instead of building it in code
//   --ixo FILE      saves the document to FILE and page 1 to FILE's name with
//                   ".png"; without a display this happens anyway, to
//                   reportdemo.ixo in the temporary folder
//   --rtf FILE      writes the report as RTF
//   --print         prints it on the default printer
//
// With a display and no --ixo the report is shown in the viewer; the program
// ends when the viewer is closed. It says where each file went.
#include "examples/sales/SalesData.h"
#include "examples/sales/SalesReport.h"
#include "framework/gdi/PainterDC.h"
#include "framework/messages/QtStart.h"
#include "framework/printers/DevMode.h"
#include "framework/printers/Printers.h"
#include "output/IxoFile.h"
#include "output/IxoSetup.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <exception>
#include <utility>

using namespace ixo;

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: reportdemo [--rows N] [--db PATH] [--definition] [--ixo FILE.ixo] [--rtf FILE.rtf] "
                         "[--print]\n");
    return 2;
}

struct TOptions {
    int64_t Rows = 2000;
    QString Database;
    bool Definition = false;
    QString IxoFile;
    QString RtfFile;
    bool Print = false;
};

// False for a bad command line.
bool ParseOptions(const QStringList &args, TOptions &o)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--definition")) {
            o.Definition = true;
        } else if (arg == QLatin1String("--print")) {
            o.Print = true;
        } else if (arg == QLatin1String("--rows") && hasValue) {
            bool ok = false;
            o.Rows = args[++i].toLongLong(&ok);
            if (!ok || o.Rows < 1 || o.Rows > 100000000) {
                std::fprintf(stderr, "reportdemo: --rows takes 1 to 100000000\n");
                return false;
            }
        } else if (arg == QLatin1String("--db") && hasValue) {
            o.Database = args[++i];
        } else if (arg == QLatin1String("--ixo") && hasValue) {
            o.IxoFile = args[++i];
        } else if (arg == QLatin1String("--rtf") && hasValue) {
            o.RtfFile = args[++i];
        } else {
            return false;
        }
    }
    return true;
}

QString Absolute(const QString &fileName)
{
    return QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
}

// Page 1 of the document file as the tools' ixorender draws it: on white
// paper of the page's size, at 96 pixels per inch.
void RenderFirstPage(const QString &ixoFile, const QString &pngFile)
{
    TIxoIxoFile doc;
    doc.LoadFromFile(ixoFile);
    TIxoPrinterSetup setup;
    doc.GetPagePrinterInfo(setup, 1);
    double w = setup.Width(), h = setup.Length();
    if (setup.Orientation() == DMORIENT_LANDSCAPE) std::swap(w, h);
    constexpr int32_t dpi = 96;
    const auto width = int32_t(std::lround(w * dpi)), height = int32_t(std::lround(h * dpi));
    TImageDC dc(width, height, TDeviceCaps::Printer(dpi, width, height));
    doc.PlayPage(&dc, 1);
    if (!dc.Image().save(pngFile, "PNG")) throw Exception(QStringLiteral("cannot write %1").arg(pngFile));
}

// The run to a document file, and page 1 beside it.
void SaveDocument(sales::TSalesForm &form, const QString &fileName)
{
    TVrnPage &page = *form.Page();
    page.PageSetup()->SetDestination(destFile);
    page.SetIxoFileName(fileName);
    form.Report()->Run();
    std::printf("The document is %s (%d pages).\n", qPrintable(Absolute(fileName)), page.PageCount());
    const QFileInfo info(fileName);
    const QString png = info.dir().filePath(info.completeBaseName() + QStringLiteral(".png"));
    RenderFirstPage(fileName, png);
    std::printf("Page 1 is %s.\n", qPrintable(Absolute(png)));
}

void WriteRtf(sales::TSalesForm &form, const QString &fileName)
{
    TVrnPage &page = *form.Page();
    page.SetOutputType(otRichText);
    page.SetRtfFile(fileName);
    try {
        form.Report()->Run();
    } catch (...) {
        page.SetOutputType(otNormal);
        throw;
    }
    page.SetOutputType(otNormal);
    std::printf("The RTF file is %s.\n", qPrintable(Absolute(fileName)));
}

// A missing printer or one that fails is told, never fatal: the other
// outputs are there already.
void PrintReport(sales::TSalesForm &form)
{
    TVrnPage &page = *form.Page();
    if (!page.PageSetup()->AnyPrinters()) {
        std::printf("No default printer: not printed.\n");
        return;
    }
    page.PageSetup()->SetDestination(destPrinter);
    try {
        form.Report()->Run();
        TPrinter &printer = Printer();
        std::printf("Printed %d pages on \"%s\".\n", page.PageCount(),
                    qPrintable(printer.Printers()[size_t(printer.PrinterIndex())]));
    } catch (const std::exception &e) {
        std::printf("Not printed: %s\n", e.what());
    }
}

// The viewer, until the user closes it.
void ShowReport(sales::TSalesForm &form)
{
    TVrnPage &page = *form.Page();
    page.PageSetup()->SetDestination(destScreen);
    page.PageSetup()->PreviewSettings()->SetModalPreview(mpModal);
    std::printf("Showing the report in the viewer; close the window to end.\n");
    std::fflush(stdout);
    form.Report()->Run();
}

} // namespace

int main(int argc, char **argv)
{
    // No display: draw offscreen rather than fail to start.
    PrepareQtStart();
    QApplication app(argc, argv);

    TOptions options;
    if (!ParseOptions(app.arguments().mid(1), options)) return Usage();
    const bool display = QGuiApplication::platformName() != QLatin1String("offscreen");
    const QString temp = GetTempPath();
    if (options.Database.isEmpty())
        options.Database = QDir(temp).filePath(QStringLiteral("reportdemo-%1.db").arg(options.Rows));
    if (options.IxoFile.isEmpty() && !display) options.IxoFile = QDir(temp).filePath(QStringLiteral("reportdemo.ixo"));

    try {
        if (sales::EnsureSalesDatabase(options.Database, options.Rows))
            std::printf("Made the database %s (%lld orders).\n", qPrintable(Absolute(options.Database)),
                        static_cast<long long>(options.Rows));
        else
            std::printf("The database is %s.\n", qPrintable(Absolute(options.Database)));

        sales::TSalesForm form(nullptr);
        if (options.Definition)
            sales::ReadSalesReport(form);
        else
            sales::BuildSalesReport(form);
        form.SetDatabaseName(options.Database);
        std::printf("The report is %s.\n",
                    options.Definition ? "read from its definition, sales.ixr" : "built in code");

        if (!options.IxoFile.isEmpty()) SaveDocument(form, options.IxoFile);
        if (!options.RtfFile.isEmpty()) WriteRtf(form, options.RtfFile);
        if (options.Print) PrintReport(form);
        if (display && options.IxoFile.isEmpty()) ShowReport(form);
        return 0;
    } catch (const std::exception &e) {
        // What was said so far comes first, also when the output is piped.
        std::fflush(stdout);
        std::fprintf(stderr, "reportdemo: %s\n", e.what());
        return 1;
    }
}
