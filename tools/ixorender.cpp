// ixorender [--dpi N] FILE.ixo PAGES OUT.png: plays pages of a document file
// into images, on white paper of each page's size and orientation, and saves
// them as PNG files. PAGES is "all", a page "3", a range "2-4" or a list of
// them "1,3-5". With one page the image goes to OUT.png; with more, each page
// n goes to OUT-n.png. The resolution defaults to 96 pixels per inch.
// Pages are drawn as a printer with no unprintable margins would print them.
// Exit code 1 when the file cannot be read, the page list does not fit the
// document or an image cannot be written; 2 for a bad command line (a
// resolution out of its range and a malformed page list among them).
#include "StandardOptions.h"
#include "framework/gdi/PainterDC.h"
#include "framework/messages/QtStart.h"
#include "framework/printers/DevMode.h"
#include "framework/rtl/Streams.h"
#include "output/IxoFile.h"
#include "output/IxoSetup.h"
#include "output/IxoUtil.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace ixo;

namespace {

const char UsageText[] = "usage: ixorender [--dpi N] FILE.ixo PAGES OUT.png\n"
                         "Draws pages of a document file into PNG images (OUT-n.png for page n when more than one).\n"
                         "  PAGES      all, 3, 2-4 or 1,3-5\n"
                         "  --dpi N    pixels per inch, 1 to 2400 (96 when not given)\n"
                         "  --help     this text\n"
                         "  --version  the library's version\n";

int Usage()
{
    std::fputs(UsageText, stderr);
    return 2;
}

// The ranges of a page list, in its order; none for "all". Throws for a
// malformed list, before any file is read.
struct TPageRange {
    int32_t From, To;
};

std::vector<TPageRange> ParsePageList(const QString &spec)
{
    std::vector<TPageRange> ranges;
    if (spec == QLatin1String("all")) return ranges;
    for (const QString &part : spec.split(QLatin1Char(','))) {
        const QStringList ends = part.split(QLatin1Char('-'));
        bool ok1 = false, ok2 = true;
        const int32_t from = ends[0].toInt(&ok1);
        const int32_t to = ends.size() == 2 ? ends[1].toInt(&ok2) : from;
        if (ends.size() > 2 || !ok1 || !ok2 || from < 1 || to < from)
            throw std::invalid_argument("bad page list \"" + spec.toStdString() + "\" (all, 3, 2-4 or 1,3-5)");
        ranges.push_back({from, to});
    }
    return ranges;
}

// The page numbers of the ranges (all pages for none). Throws for a page the
// document does not have.
std::vector<int32_t> Pages(std::vector<TPageRange> ranges, int32_t pageCount)
{
    if (pageCount < 1) throw std::runtime_error("the document has no pages");
    if (ranges.empty()) ranges.push_back({1, pageCount});
    std::vector<int32_t> pages;
    for (const TPageRange &r : ranges) {
        if (r.To > pageCount)
            throw std::runtime_error("page " + std::to_string(r.To) + " is outside 1 .. " + std::to_string(pageCount));
        for (int32_t p = r.From; p <= r.To; ++p)
            pages.push_back(p);
    }
    return pages;
}

QString PageFileName(const QString &out, int32_t page)
{
    const QFileInfo fi(out);
    const QString suffix = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    const QString base = out.left(out.size() - suffix.size());
    return QStringLiteral("%1-%2%3").arg(base).arg(page).arg(suffix);
}

// The paper of one page in pixels: each page carries its own set-up; widths
// and lengths are those of the portrait sheet.
void PageSize(TIxoIxoFile &doc, int32_t page, int32_t dpi, int32_t &width, int32_t &height)
{
    TIxoPrinterSetup setup;
    doc.GetPagePrinterInfo(setup, page);
    double w = setup.Width(), h = setup.Length();
    if (setup.Orientation() == DMORIENT_LANDSCAPE) std::swap(w, h);
    width = int32_t(std::lround(w * dpi));
    height = int32_t(std::lround(h * dpi));
}

} // namespace

int main(int argc, char **argv)
{
    if (AnswerStandardOption(argc, argv, "ixorender", {UsageText})) return 0;
    // Images only: never a window, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareQtStart(false);
    QGuiApplication app(argc, argv);

    QStringList args = app.arguments().mid(1);
    int32_t dpi = 96;
    if (args.size() >= 2 && args[0] == QLatin1String("--dpi")) {
        bool ok = false;
        dpi = args[1].toInt(&ok);
        if (!ok || dpi < 1 || dpi > 2400) {
            std::fprintf(stderr, "ixorender: the resolution must be 1 to 2400 pixels per inch\n");
            return 2;
        }
        args = args.mid(2);
    }
    if (args.size() != 3) return Usage();
    const QString &file = args[0], &pageSpec = args[1], &out = args[2];
    std::vector<TPageRange> ranges;
    try {
        ranges = ParsePageList(pageSpec);
    } catch (const std::invalid_argument &e) {
        std::fprintf(stderr, "ixorender: %s\n", e.what());
        return 2;
    }

    // What the program is doing, for the message should memory run out.
    QString doing = QStringLiteral("reading ") + file;
    try {
        TIxoIxoFile doc;
        doc.LoadFromFile(file);
        const std::vector<int32_t> pages = Pages(ranges, doc.PageCount());
        for (int32_t page : pages) {
            doing = QStringLiteral("drawing page %1").arg(page);
            int32_t width = 0, height = 0;
            PageSize(doc, page, dpi, width, height);
            // A printer's page: what the sheet would show, with sizes given in
            // inches converted as a printer converts them.
            TImageDC dc(width, height, TDeviceCaps::Printer(dpi, width, height));
            doc.PlayPage(&dc, page);
            const QString name = pages.size() == 1 ? out : PageFileName(out, page);
            // Saved as every file of the library is: links followed, a
            // device written through, a regular file replaced only whole.
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (!dc.Image().save(&buffer, "PNG")) {
                std::fprintf(stderr, "ixorender: cannot make the image of page %d\n", page);
                return 1;
            }
            SaveFileReplacing(name, [&png](TStream &stream) { stream.WriteBytes(png); });
            std::printf("page %d: %s (%d x %d)\n", page, qPrintable(name), width, height);
        }
        return 0;
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "ixorender: Out of memory while %s\n", qPrintable(doing));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ixorender: %s\n", e.what());
        return 1;
    }
}
