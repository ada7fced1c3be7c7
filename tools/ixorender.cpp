// ixorender [--dpi N] FILE.ixo PAGES OUT.png: plays pages of a document file
// into images, on white paper of each page's size and orientation, and saves
// them as PNG files. PAGES is "all", a page "3", a range "2-4" or a list of
// them "1,3-5". With one page the image goes to OUT.png; with more, each page
// n goes to OUT-n.png. The resolution defaults to 96 pixels per inch.
// Pages are drawn as a printer with no unprintable margins would print them,
// a band of rows at a time, so that a page at a high resolution needs no
// image of its whole size (see StripPixels). A page is played in 16-bit
// device coordinates: no side of its image can be longer than 32767 pixels
// (a 14-inch page at most 2340 pixels per inch).
// Exit code 1 when the file cannot be read, the page list does not fit the
// document, a page is too large for the resolution or an image cannot be
// written; 2 for a bad command line (a resolution out of its range and a
// malformed page list among them).
#include "StandardOptions.h"
#include "framework/gdi/PainterDC.h"
#include "framework/messages/QtStart.h"
#include "framework/printers/DevMode.h"
#include "framework/rtl/Streams.h"
#include "output/IxoFile.h"
#include "output/IxoSetup.h"
#include "output/IxoUtil.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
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
                         "  --dpi N    pixels per inch, 1 to 2400 (96 when not given); no side of a page's\n"
                         "             image can be longer than 32767 pixels\n"
                         "  --help     this text\n"
                         "  --version  the library's version\n";

const TToolSyntax Syntax{"ixorender",
                         {{"--dpi", true}},
                         {"the document (.ixo)", "the pages to draw (all, 3, 2-4 or 1,3-5)", "the image file (.png)"},
                         UsageText,
                         {UsageText}};

// The longest side of an image a page is drawn into: the player's device
// coordinates are 16-bit.
constexpr int32_t MaxSide = 32767;

// The pixels of one band of a page's image: 64 MB at most are drawn at once.
constexpr int32_t StripPixels = 16 * 1024 * 1024;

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

// The paper of one page in inches: each page carries its own set-up; widths
// and lengths are those of the portrait sheet.
void PageInches(TIxoIxoFile &doc, int32_t page, double &width, double &height)
{
    TIxoPrinterSetup setup;
    doc.GetPagePrinterInfo(setup, page);
    width = setup.Width();
    height = setup.Length();
    if (setup.Orientation() == DMORIENT_LANDSCAPE) std::swap(width, height);
}

int32_t Pixels(double inches, int32_t dpi)
{
    return int32_t(std::lround(inches * dpi));
}

// Throws, naming the page and the largest resolution it can be drawn at,
// for a page whose image would have a side longer than MaxSide.
void CheckPageSize(int32_t page, double width, double height, int32_t dpi)
{
    const double longest = std::max(width, height);
    if (Pixels(longest, dpi) <= MaxSide) return;
    int32_t most = int32_t(MaxSide / longest);
    while (most > 0 && Pixels(longest, most) > MaxSide)
        --most;
    const std::string size = QStringLiteral("%1 x %2 inches").arg(width).arg(height).toStdString();
    const std::string pixels = std::to_string(Pixels(width, dpi)) + " x " + std::to_string(Pixels(height, dpi));
    throw std::runtime_error("page " + std::to_string(page) + " (" + size + ") at " + std::to_string(dpi) +
                             " pixels per inch would be " + pixels + " pixels, but no side can be longer than " +
                             std::to_string(MaxSide) + " pixels: " +
                             (most > 0 ? "this page can be drawn at up to " + std::to_string(most) + " pixels per inch"
                                       : "this page cannot be drawn"));
}

// A PNG file written a band of rows at a time: 8-bit RGB, rows unfiltered,
// one zlib stream over all of them in IDAT chunks, the resolution in pHYs.
class TPngWriter {
public:
    TPngWriter(TStream &out, int32_t width, int32_t height, int32_t dpi) : FOut(out), FWidth(width)
    {
        if (deflateInit(&FZip, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::bad_alloc();
        static const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        FOut.WriteBuffer(signature, sizeof signature);
        // 8 bits a sample of RGB, deflate, no filter method but the first,
        // no interlace.
        uint8_t header[13] = {0, 0, 0, 0, 0, 0, 0, 0, 8, 2, 0, 0, 0};
        qToBigEndian(uint32_t(width), header);
        qToBigEndian(uint32_t(height), header + 4);
        Chunk("IHDR", header, sizeof header);
        // Dots per metre, as the image of the page has them.
        uint8_t phys[9] = {0, 0, 0, 0, 0, 0, 0, 0, 1};
        qToBigEndian(uint32_t(dpi * 10000 / 254), phys);
        qToBigEndian(uint32_t(dpi * 10000 / 254), phys + 4);
        Chunk("pHYs", phys, sizeof phys);
        FRow.resize(1 + size_t(width) * 3);
        FRow[0] = 0; // the row unfiltered
    }
    ~TPngWriter() { deflateEnd(&FZip); }
    TPngWriter(const TPngWriter &) = delete;
    TPngWriter &operator=(const TPngWriter &) = delete;

    // The first `rows` rows of `image` (32-bit RGB, FWidth wide).
    void WriteRows(const QImage &image, int32_t rows)
    {
        for (int32_t y = 0; y < rows; ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            uint8_t *out = FRow.data() + 1;
            for (int32_t x = 0; x < FWidth; ++x) {
                *out++ = uint8_t(qRed(in[x]));
                *out++ = uint8_t(qGreen(in[x]));
                *out++ = uint8_t(qBlue(in[x]));
            }
            Deflate(FRow.data(), FRow.size(), Z_NO_FLUSH);
        }
    }

    void Finish()
    {
        Deflate(nullptr, 0, Z_FINISH);
        if (FUsed > 0) Chunk("IDAT", FData.data(), FUsed);
        Chunk("IEND", nullptr, 0);
    }

private:
    void Chunk(const char *type, const uint8_t *data, size_t size)
    {
        uint8_t head[8];
        qToBigEndian(uint32_t(size), head);
        std::memcpy(head + 4, type, 4);
        uint8_t crc[4];
        uLong sum = crc32(0, head + 4, 4);
        if (size > 0) sum = crc32(sum, data, uInt(size)); // a null `data` would start the sum afresh
        qToBigEndian(uint32_t(sum), crc);
        FOut.WriteBuffer(head, sizeof head);
        if (size > 0) FOut.WriteBuffer(data, int64_t(size));
        FOut.WriteBuffer(crc, sizeof crc);
    }

    // Compressed bytes gather in FData; each full megabyte is one IDAT chunk.
    void Deflate(const uint8_t *data, size_t size, int flush)
    {
        FZip.next_in = const_cast<uint8_t *>(data);
        FZip.avail_in = uInt(size);
        for (;;) {
            FZip.next_out = FData.data() + FUsed;
            FZip.avail_out = uInt(FData.size() - FUsed);
            const int result = deflate(&FZip, flush);
            if (result == Z_STREAM_ERROR) throw std::runtime_error("cannot compress the image");
            FUsed = FData.size() - FZip.avail_out;
            if (FUsed == FData.size()) {
                Chunk("IDAT", FData.data(), FUsed);
                FUsed = 0;
                continue;
            }
            if (flush == Z_FINISH ? result == Z_STREAM_END : FZip.avail_in == 0) return;
        }
    }

    TStream &FOut;
    int32_t FWidth;
    z_stream FZip{};
    std::vector<uint8_t> FRow;
    std::vector<uint8_t> FData = std::vector<uint8_t>(1024 * 1024);
    size_t FUsed = 0;
};

// One page into a PNG file, drawn band after band: each band plays the page
// again on one image of a band's rows, made white again and shifted up to them.
void RenderPage(TIxoIxoFile &doc, int32_t page, int32_t dpi, int32_t width, int32_t height, TStream &out)
{
    TPngWriter png(out, width, height, dpi);
    const int32_t band = std::min(height, std::max(1, StripPixels / width));
    // A printer's page: what the sheet would show, with sizes given in
    // inches converted as a printer converts them.
    TImageDC dc(width, band, TDeviceCaps::Printer(dpi, width, height));
    for (int32_t top = 0; top < height; top += band) {
        if (top > 0) dc.Image().fill(Qt::white);
        dc.SetViewportOrgEx(0, -top);
        doc.PlayPage(&dc, page);
        png.WriteRows(dc.Image(), std::min(band, height - top));
    }
    png.Finish();
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<TToolArgument> args;
    int exitCode = 0;
    if (!ReadToolArguments(argc, argv, Syntax, args, exitCode)) return exitCode;
    int32_t dpi = 96;
    QStringList operands;
    for (const TToolArgument &a : args) {
        if (a.Option.isEmpty()) {
            operands << a.Value;
            continue;
        }
        // As the usage has it: the options come before the file.
        if (!operands.isEmpty())
            return ToolUsageError(Syntax, QStringLiteral("%1 goes before the file %2").arg(a.Option, operands[0]));
        bool ok = false;
        dpi = a.Value.toInt(&ok);
        if (!ok || dpi < 1 || dpi > 2400)
            return ToolUsageError(Syntax, QStringLiteral("the resolution must be 1 to 2400 pixels per inch"));
    }
    const QString &file = operands[0], &pageSpec = operands[1], &out = operands[2];
    std::vector<TPageRange> ranges;
    try {
        ranges = ParsePageList(pageSpec);
    } catch (const std::invalid_argument &e) {
        return ToolUsageError(Syntax, QString::fromStdString(e.what()));
    }

    // Images only: never a window, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareQtStart(false);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    // What the program is doing, for the message should memory run out.
    QString doing = QStringLiteral("reading ") + file;
    try {
        TIxoIxoFile doc;
        doc.LoadFromFile(file);
        const std::vector<int32_t> pages = Pages(ranges, doc.PageCount());
        // Every page is known to fit before any file is written.
        for (int32_t page : pages) {
            double width = 0, height = 0;
            PageInches(doc, page, width, height);
            CheckPageSize(page, width, height, dpi);
        }
        for (int32_t page : pages) {
            doing = QStringLiteral("drawing page %1").arg(page);
            double inchesWide = 0, inchesHigh = 0;
            PageInches(doc, page, inchesWide, inchesHigh);
            // A sheet narrower than a pixel still gets one.
            const int32_t width = std::max(1, Pixels(inchesWide, dpi)), height = std::max(1, Pixels(inchesHigh, dpi));
            const QString name = pages.size() == 1 ? out : PageFileName(out, page);
            // Saved as every file of the library is: links followed, a
            // device written through, a regular file replaced only whole.
            SaveFileReplacing(name, [&](TStream &stream) { RenderPage(doc, page, dpi, width, height, stream); });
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
