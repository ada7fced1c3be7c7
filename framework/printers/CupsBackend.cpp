/*
 * Connects the printer layer to the CUPS scheduler. Queue names, the default queue and
 * capabilities are read from CUPS destinations and translated into the device-mode vocabulary:
 * paper codes, bins, resolutions, duplex, copies and colour. A print job paints its pages through
 * a QPainter on a QPdfWriter into a private temporary file. End then turns the device mode into
 * CUPS options and submits the file; Abort, which the destructor also calls, throws the file away.
 * TDests fetches a fresh destination list for each call that needs one and frees it on scope exit.
 */
#include "framework/printers/CupsBackend.h"

#include "framework/printers/PaperSizes.h"
#include "framework/rtl/Exceptions.h"
#include "framework/rtl/SysUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cups/cups.h>
#include <unistd.h>

namespace ixo {

namespace {

// The destinations of the scheduler, freed on scope exit.
class TDests {
public:
    TDests() { FCount = cupsGetDests2(CUPS_HTTP_DEFAULT, &FDests); }
    ~TDests() { cupsFreeDests(FCount, FDests); }
    TDests(const TDests &) = delete;
    TDests &operator=(const TDests &) = delete;
    cups_dest_t *Find(const QString &name) const
    {
        // An empty name finds nothing. A null name would make cupsGetDest return the default
        // destination, which is what Default asks for.
        return name.isEmpty() ? nullptr : cupsGetDest(name.toUtf8().constData(), nullptr, FCount, FDests);
    }
    cups_dest_t *Default() const { return cupsGetDest(nullptr, nullptr, FCount, FDests); }
    int Count() const { return FCount; }
    cups_dest_t *At(int i) const { return &FDests[i]; }

private:
    cups_dest_t *FDests = nullptr;
    int FCount = 0;
};

int32_t HundredthsToTenths(int v)
{
    // CUPS sizes are in hundredths of a millimetre, the device mode's in tenths: 21000 becomes
    // 2100.
    return int32_t(Round(v / 10.0));
}

int16_t SidesToDuplex(const char *sides)
{
    // A missing value, or any value other than the two two-sided keywords, counts as simplex.
    if (!sides) return DMDUP_SIMPLEX;
    const QByteArray s(sides);
    if (s == "two-sided-long-edge") return DMDUP_VERTICAL;
    if (s == "two-sided-short-edge") return DMDUP_HORIZONTAL;
    return DMDUP_SIMPLEX;
}

bool Supports(ipp_attribute_t *attr, const char *value)
{
    return attr && ippContainsString(attr, value);
}

int32_t ResolutionDpi(int value, ipp_res_t units)
{
    // Dots per centimetre become dots per inch: 118 becomes 299.72, rounded to 300.
    return units == IPP_RES_PER_CM ? int32_t(Round(value * 2.54)) : value;
}

class TCupsJob : public TPrintJob {
public:
    TCupsJob(const QString &printer, const QString &title, const TDevMode &devMode, const TPrinterCaps &caps)
        : FPrinter(printer), FTitle(title), FDevMode(devMode), FCaps(caps)
    {
        // The print file is written through the descriptor that made it
        // (O_EXCL, mode 0600): it is never opened again by its name, which
        // another user of the temporary folder could have replaced.
        const TempFile tmp = CreateTempFile(QStringLiteral("ixoprint"), {}, true);
        FFile = tmp.Name;
        // With AutoCloseHandle, FOut owns the descriptor. On failure it is closed and the file
        // removed here, since no job will exist to do it.
        if (!FOut.open(tmp.Fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(tmp.Fd);
            QFile::remove(FFile);
            throw EPrinter(QStringLiteral("Cannot write the print file"));
        }
        FWriter = std::make_unique<QPdfWriter>(&FOut);
        // The program that prints is the document's creator.
        FWriter->setCreator(QCoreApplication::applicationName());
        FWriter->setTitle(title);
    }

    ~TCupsJob() override { Abort(); }

    void StartPage(const TDevMode &, const TPageGeometry &page) override
    {
        // Only the first page sets the job's medium.
        if (FMedia.isEmpty()) FMedia = MediaKeyword(page);
        // The page's device origin is the corner of the printable area: the
        // writer's margins are the printer's unprintable margins.
        const QPageLayout layout(
            QPageSize(QSizeF(page.PaperWidth / 10.0, page.PaperLength / 10.0), QPageSize::Millimeter, QString(),
                      QPageSize::ExactMatch),
            QPageLayout::Portrait,
            QMarginsF(page.MarginLeft / 10.0, page.MarginTop / 10.0, page.MarginRight / 10.0, page.MarginBottom / 10.0),
            QPageLayout::Millimeter);
        // The writer runs at the larger resolution; the scale below adjusts the other axis.
        FWriter->setResolution(std::max(page.DpiX, page.DpiY));
        // The first page's layout is set before begin so that the first page gets it. Later pages
        // set the layout and then start the new page with it.
        if (!FPainter.isActive()) {
            FWriter->setPageLayout(layout);
            if (!FPainter.begin(FWriter.get())) throw EPrinter(QStringLiteral("Cannot write the print file"));
        } else {
            FWriter->setPageLayout(layout);
            FWriter->newPage();
        }
        // Reset on every page, so the scale never compounds from page to page.
        FPainter.resetTransform();
        // Each axis is scaled by its own dpi over the larger one: 600 by 300 gives factors 1 and
        // 0.5.
        if (page.DpiX != page.DpiY)
            FPainter.scale(double(page.DpiX) / std::max(page.DpiX, page.DpiY),
                           double(page.DpiY) / std::max(page.DpiX, page.DpiY));
    }

    void EndPage() override {}

    void End() override
    {
        // A print file that could not be completed is never submitted: the
        // spooler would fail it later, or print a part, with nobody told.
        const bool painted = !FPainter.isActive() || FPainter.end();
        // The writer is destroyed before the flush, so all its output has reached FOut by then.
        FWriter.reset();
        // fsync puts the file on disk before the spooler is handed its name.
        const bool flushed = FOut.flush() && ::fsync(FOut.handle()) == 0;
        // The error text is taken before close, since close follows.
        const QString why = FOut.errorString();
        const bool written = painted && flushed && FOut.error() == QFileDevice::NoError;
        FOut.close();
        if (!written || FOut.error() != QFileDevice::NoError) {
            Abort();
            throw EPrinter(QStringLiteral("The print file could not be written completely: %1").arg(why));
        }
        std::vector<QByteArray> keep;
        cups_option_t *options = nullptr;
        int n = 0;
        auto add = [&](const char *name, const QByteArray &value) {
            keep.push_back(value);
            n = cupsAddOption(name, keep.back().constData(), n, &options);
        };
        const TDevMode &d = FDevMode;
        // Copies, and their collation, are sent only for more than one copy.
        if (d.Has(DM_COPIES) && d.dmCopies > 1) {
            add("copies", QByteArray::number(d.dmCopies));
            if (d.Has(DM_COLLATE))
                add("multiple-document-handling", d.dmCollate == DMCOLLATE_TRUE
                                                      ? "separate-documents-collated-copies"
                                                      : "separate-documents-uncollated-copies");
        }
        // Sides are sent only to a queue whose capabilities report duplex.
        if (d.Has(DM_DUPLEX) && FCaps.Duplex)
            add("sides", d.dmDuplex == DMDUP_VERTICAL     ? "two-sided-long-edge"
                         : d.dmDuplex == DMDUP_HORIZONTAL ? "two-sided-short-edge"
                                                          : "one-sided");
        // The bin code is turned back into the queue's keyword through the capability list; a code
        // the list lacks sends nothing.
        if (d.Has(DM_DEFAULTSOURCE))
            for (const TPrinterBin &bin : FCaps.Bins)
                if (bin.Code == uint16_t(d.dmDefaultSource)) {
                    add("media-source", bin.Keyword);
                    break;
                }
        // Colour values other than monochrome and colour send nothing.
        if (d.Has(DM_COLOR) && (d.dmColor == DMCOLOR_MONOCHROME || d.dmColor == DMCOLOR_COLOR))
            add("print-color-mode", d.dmColor == DMCOLOR_COLOR ? "color" : "monochrome");
        // Negative quality codes from DMRES_HIGH up to -1 map to IPP print-quality: high gives 5,
        // medium 4, any other 3.
        if (d.Has(DM_PRINTQUALITY) && d.dmPrintQuality < 0 && d.dmPrintQuality >= DMRES_HIGH)
            add("print-quality", d.dmPrintQuality == DMRES_HIGH ? "5" : d.dmPrintQuality == DMRES_MEDIUM ? "4" : "3");
        // The spooler's PDF filter puts every page of a job on one medium; the
        // job's medium is the first page's paper.
        if (!FMedia.isEmpty()) add("media", FMedia);

        // The file name is in the local 8-bit encoding the file system uses; an empty title is
        // sent as "Untitled".
        const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, FPrinter.toUtf8().constData(), FFile.toLocal8Bit().constData(),
                                      FTitle.isEmpty() ? "Untitled" : FTitle.toUtf8().constData(), n, options);
        cupsFreeOptions(n, options);
        // The print file is removed whatever the outcome. Clearing FFile keeps a later Abort, such
        // as the destructor's, from touching it.
        QFile::remove(FFile);
        FFile.clear();
        // A job id of 0 means the submission failed; CUPS's last error text is the message.
        if (id == 0) throw EPrinter(QString::fromUtf8(cupsLastErrorString()));
    }

    // Each step can be repeated, so Abort may follow End or another Abort.
    void Abort() noexcept override
    {
        if (FPainter.isActive()) FPainter.end();
        FWriter.reset();
        FOut.close();
        if (!FFile.isEmpty()) {
            QFile::remove(FFile);
            FFile.clear();
        }
    }

    QPainter *Painter() override { return &FPainter; }
    // Null once End or Abort has destroyed the writer.
    QPaintDevice *Device() override { return FWriter.get(); }

private:
    QString FPrinter;
    QString FTitle;
    TDevMode FDevMode;
    TPrinterCaps FCaps;
    // The printer's name of the page's paper; for any other size the size
    // itself where the queue takes custom sizes, else nothing: the queue
    // prints on the sheet it has.
    QByteArray MediaKeyword(const TPageGeometry &page) const
    {
        // The paper code is matched first, and only an entry that has a keyword counts.
        for (const TPrinterPaper &p : FCaps.Papers)
            if (p.Code == uint16_t(page.PaperCode) && !p.Keyword.isEmpty()) return p.Keyword;
        if (!FCaps.TakesCustomSize(page.PaperWidth, page.PaperLength)) return {};
        return CustomMediaName(page.PaperWidth, page.PaperLength);
    }

    QString FFile;
    QFile FOut;
    QByteArray FMedia;
    std::unique_ptr<QPdfWriter> FWriter;
    QPainter FPainter;
};

// The queue's range of custom sizes, in hundredths of a millimetre: a range
// among the media sizes it supports, else the custom_min_ and custom_max_
// names among its media. False when it takes no custom size.
bool CustomSizeRange(http_t *http, cups_dest_t *dest, cups_dinfo_t *info, int (&min)[2], int (&max)[2])
{
    // The first media-size entry whose two dimensions are both ranges with positive maxima gives
    // the range.
    if (ipp_attribute_t *sizes = cupsFindDestSupported(http, dest, info, "media-size")) {
        for (int i = 0; i < ippGetCount(sizes); ++i) {
            ipp_t *size = ippGetCollection(sizes, i);
            ipp_attribute_t *x = size ? ippFindAttribute(size, "x-dimension", IPP_TAG_ZERO) : nullptr;
            ipp_attribute_t *y = size ? ippFindAttribute(size, "y-dimension", IPP_TAG_ZERO) : nullptr;
            if (!x || !y || ippGetValueTag(x) != IPP_TAG_RANGE || ippGetValueTag(y) != IPP_TAG_RANGE) continue;
            min[0] = ippGetRange(x, 0, &max[0]);
            min[1] = ippGetRange(y, 0, &max[1]);
            if (max[0] > 0 && max[1] > 0) return true;
        }
    }
    bool low = false, high = false;
    if (ipp_attribute_t *media = cupsFindDestSupported(http, dest, info, "media")) {
        for (int i = 0; i < ippGetCount(media); ++i) {
            const char *name = ippGetString(media, i, nullptr);
            // 11 is the length of each prefix. pwgMediaForPWG reads the size from the PWG name, in
            // hundredths of a millimetre.
            const bool isMin = name && std::strncmp(name, "custom_min_", 11) == 0;
            const bool isMax = name && std::strncmp(name, "custom_max_", 11) == 0;
            if (!isMin && !isMax) continue;
            const pwg_media_t *pwg = pwgMediaForPWG(name);
            if (!pwg || pwg->width <= 0 || pwg->length <= 0) continue;
            int(&to)[2] = isMin ? min : max;
            to[0] = pwg->width;
            to[1] = pwg->length;
            (isMin ? low : high) = true;
        }
    }
    // Without a maximum there is no range. Without a minimum, the range starts at zero.
    if (!high) return false;
    if (!low) min[0] = min[1] = 0;
    return true;
}

int32_t ClampedTenths(int hundredths)
{
    // Negative values become 0, and the top of the range is held below INT32_MAX.
    return int32_t(Round(std::clamp(hundredths, 0, INT32_MAX - 10) / 10.0));
}

} // namespace

QByteArray CustomMediaName(int32_t width, int32_t length)
{
    // Inches to four places: a ten-thousandth of an inch is finer than the
    // tenth of a millimetre the size is held in.
    auto inches = [](int32_t tenths) {
        // Tenths of a millimetre become inches: 2159 becomes "8.5000", and 2794 becomes "11.0000".
        QByteArray n = QByteArray::number(tenths / 254.0, 'f', 4);
        // Trailing zeros go, then a bare point: "8.5000" becomes "8.5" and "11.0000" becomes "11",
        // giving "Custom.8.5x11in".
        while (n.endsWith('0'))
            n.chop(1);
        if (n.endsWith('.')) n.chop(1);
        return n;
    };
    return "Custom." + inches(width) + "x" + inches(length) + "in";
}

uint16_t BinCodeOfMediaSource(const QByteArray &k)
{
    if (k == "top" || k == "upper" || k == "main") return DMBIN_UPPER;
    if (k == "bottom" || k == "lower") return DMBIN_LOWER;
    if (k == "middle") return DMBIN_MIDDLE;
    if (k == "manual" || k == "by-pass-tray") return DMBIN_MANUAL;
    if (k == "envelope") return DMBIN_ENVELOPE;
    if (k == "auto") return DMBIN_AUTO;
    if (k == "large-capacity") return DMBIN_LARGECAPACITY;
    // 0 marks a keyword with no standard bin; the caller then gives it a user code.
    return 0;
}

std::vector<QString> TCupsBackend::PrinterNames()
{
    TDests dests;
    std::vector<QString> names;
    for (int i = 0; i < dests.Count(); ++i)
        if (!dests.At(i)->instance) names.push_back(QString::fromUtf8(dests.At(i)->name));
    return names;
}

QString TCupsBackend::DefaultPrinter()
{
    // The newline keeps the two variables apart: "a" with "" differs from "" with "a".
    const QByteArray environment = qgetenv("LPDEST") + '\n' + qgetenv("PRINTER");
    const auto now = std::chrono::steady_clock::now();
    // The cached name is reused for 500 ms, and only while LPDEST and PRINTER keep the same
    // values.
    if (now < FDefaultUntil && environment == FDefaultEnvironment) return FDefault;
    TDests dests;
    cups_dest_t *d = dests.Default();
    FDefault = d ? QString::fromUtf8(d->name) : QString();
    FDefaultEnvironment = environment;
    FDefaultUntil = now + std::chrono::milliseconds(500);
    return FDefault;
}

TPrinterCaps TCupsBackend::Capabilities(const QString &printer)
{
    TPrinterCaps caps;
    TDests dests;
    cups_dest_t *dest = dests.Find(printer);
    // An unknown printer yields empty capabilities.
    if (!dest) return caps;
    caps.Driver = QStringLiteral("CUPS");
    caps.Port = printer;
    TDevMode &d = caps.Defaults;
    // These are baseline defaults; whatever the queue reports below replaces them.
    d.dmFields = DM_ORIENTATION | DM_SCALE | DM_COPIES | DM_COLOR | DM_DUPLEX | DM_TTOPTION | DM_COLLATE;
    d.dmOrientation = DMORIENT_PORTRAIT;
    d.dmScale = 100;
    d.dmCopies = 1;
    d.dmColor = DMCOLOR_MONOCHROME;
    d.dmDuplex = DMDUP_SIMPLEX;
    d.dmTTOption = DMTT_DOWNLOAD;
    d.dmCollate = DMCOLLATE_TRUE;

    http_t *http = CUPS_HTTP_DEFAULT;
    cups_dinfo_t *info = cupsCopyDestInfo(http, dest);
    // Without destination info, only the baseline defaults are returned.
    if (!info) return caps;

    const unsigned flags = CUPS_MEDIA_FLAGS_DEFAULT;
    const int mediaCount = cupsGetDestMediaCount(http, dest, info, flags);
    // Sizes that match no standard paper get codes from 257 upward, in the order CUPS lists them,
    // above every standard code.
    uint16_t nextCustom = 257;
    for (int i = 0; i < mediaCount; ++i) {
        cups_size_t size;
        if (!cupsGetDestMediaByIndex(http, dest, info, i, flags, &size)) continue;
        TPrinterPaper p;
        p.Keyword = size.media;
        int code = PaperCodeBySize(size.width, size.length);
        if (code > 0) {
            bool seen = false;
            for (const TPrinterPaper &q : caps.Papers)
                seen = seen || q.Code == code;
            // A second medium with a standard size already listed is skipped, so the first keyword
            // for each code is the one kept.
            if (seen) continue;
            p.Code = uint16_t(code);
            p.Name = StandardPaperName(code);
            PaperSizeTenthsMM(code, p.Width, p.Length);
        } else {
            p.Code = nextCustom++;
            const char *shown = cupsLocalizeDestMedia(http, dest, info, flags, &size);
            p.Name = QString::fromUtf8(shown ? shown : size.media);
            p.Width = HundredthsToTenths(size.width);
            p.Length = HundredthsToTenths(size.length);
        }
        p.Left = HundredthsToTenths(size.left);
        p.Top = HundredthsToTenths(size.top);
        p.Right = HundredthsToTenths(size.right);
        p.Bottom = HundredthsToTenths(size.bottom);
        caps.Papers.push_back(p);
    }
    int min[2] = {0, 0}, max[2] = {0, 0};
    // A queue that takes custom sizes also gets a DMPAPER_USER entry, with no keyword or size of
    // its own.
    if (CustomSizeRange(http, dest, info, min, max)) {
        caps.CustomMinWidth = ClampedTenths(min[0]);
        caps.CustomMinLength = ClampedTenths(min[1]);
        caps.CustomMaxWidth = ClampedTenths(max[0]);
        caps.CustomMaxLength = ClampedTenths(max[1]);
        TPrinterPaper custom;
        custom.Name = StandardPaperName(DMPAPER_USER);
        custom.Code = DMPAPER_USER;
        caps.Papers.push_back(custom);
    }
    cups_size_t def;
    if (cupsGetDestMediaDefault(http, dest, info, flags, &def)) {
        for (const TPrinterPaper &p : caps.Papers)
            if (p.Keyword == def.media || (p.Code <= 256 && p.Code == PaperCodeBySize(def.width, def.length))) {
                d.dmFields |= DM_PAPERSIZE | DM_FORMNAME;
                d.dmPaperSize = int16_t(p.Code);
                // The name is cut to leave room for the terminator in a CCHFORMNAME field.
                d.dmFormName = p.Name.left(CCHFORMNAME - 1);
                break;
            }
    }

    if (ipp_attribute_t *a = cupsFindDestSupported(http, dest, info, "media-source")) {
        const char *defSource = nullptr;
        // The default bin comes from the media-source default, or else from the media-source
        // member of the default media-col.
        if (ipp_attribute_t *da = cupsFindDestDefault(http, dest, info, "media-source"))
            defSource = ippGetString(da, 0, nullptr);
        else if (ipp_attribute_t *col = cupsFindDestDefault(http, dest, info, "media-col"))
            if (ipp_t *media = ippGetCollection(col, 0))
                if (ipp_attribute_t *src = ippFindAttribute(media, "media-source", IPP_TAG_ZERO))
                    defSource = ippGetString(src, 0, nullptr);
        for (int i = 0; i < ippGetCount(a); ++i) {
            const char *kw = ippGetString(a, i, nullptr);
            if (!kw) continue;
            TPrinterBin bin;
            bin.Keyword = kw;
            bin.Code = BinCodeOfMediaSource(bin.Keyword);
            // A keyword with no standard bin gets DMBIN_USER plus its index in the list.
            if (bin.Code == 0) bin.Code = uint16_t(DMBIN_USER + i);
            // Without a translation of its own a standard bin takes the standard name.
            const char *shown = cupsLocalizeDestValue(http, dest, info, "media-source", kw);
            // A standard bin with no translation of its own (none, or the bare keyword) takes the
            // standard name.
            if ((!shown || bin.Keyword == shown) && bin.Code < DMBIN_USER)
                bin.Name = StandardBinName(bin.Code);
            else
                bin.Name = QString::fromUtf8(shown ? shown : kw);
            if (defSource && bin.Keyword == defSource) {
                d.dmFields |= DM_DEFAULTSOURCE;
                d.dmDefaultSource = int16_t(bin.Code);
            }
            caps.Bins.push_back(bin);
        }
    }

    if (ipp_attribute_t *a = cupsFindDestSupported(http, dest, info, "printer-resolution")) {
        for (int i = 0; i < ippGetCount(a); ++i) {
            int y = 0;
            ipp_res_t units = IPP_RES_PER_INCH;
            const int x = ippGetResolution(a, i, &y, &units);
            caps.Resolutions.emplace_back(ResolutionDpi(x, units), ResolutionDpi(y, units));
        }
    }
    if (ipp_attribute_t *a = cupsFindDestDefault(http, dest, info, "printer-resolution")) {
        int y = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        const int x = ippGetResolution(a, 0, &y, &units);
        if (x > 0 && y > 0) {
            d.dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
            // Resolutions above 32767 are held at 32767 to fit the 16-bit fields.
            d.dmPrintQuality = int16_t(std::min(ResolutionDpi(x, units), 32767));
            d.dmYResolution = int16_t(std::min(ResolutionDpi(y, units), 32767));
        }
    }

    ipp_attribute_t *sides = cupsFindDestSupported(http, dest, info, "sides");
    caps.Duplex = Supports(sides, "two-sided-long-edge") || Supports(sides, "two-sided-short-edge");
    if (ipp_attribute_t *a = cupsFindDestDefault(http, dest, info, "sides"))
        d.dmDuplex = SidesToDuplex(ippGetString(a, 0, nullptr));

    if (ipp_attribute_t *a = cupsFindDestSupported(http, dest, info, "copies")) {
        int upper = 1;
        const int lower = ippGetRange(a, 0, &upper);
        // A range gives its upper bound (the larger of the two ends). A single integer gives that
        // value, but at least 1.
        caps.MaxCopies = ippGetValueTag(a) == IPP_TAG_RANGE ? std::max(lower, upper) : std::max(1, ippGetInteger(a, 0));
    }

    ipp_attribute_t *colors = cupsFindDestSupported(http, dest, info, "print-color-mode");
    caps.Color = Supports(colors, "color");
    if (ipp_attribute_t *a = cupsFindDestDefault(http, dest, info, "print-color-mode")) {
        const char *mode = ippGetString(a, 0, nullptr);
        d.dmColor = mode && QByteArray(mode) == "color" ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    }
    cupsFreeDestInfo(info);
    return caps;
}

std::unique_ptr<TPrintJob> TCupsBackend::StartJob(const QString &printer, const QString &title, const TDevMode &devMode,
                                                  const TPrinterCaps &caps)
{
    TDests dests;
    // The printer must exist when the job starts, not only when it was chosen.
    if (!dests.Find(printer)) throw EPrinter(QStringLiteral("Printer selected is not valid"));
    return std::make_unique<TCupsJob>(printer, title, devMode, caps);
}

} // namespace ixo
