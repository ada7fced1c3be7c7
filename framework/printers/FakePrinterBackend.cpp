/*
 * Stands in for the spooler in tests. StartJob appends a TFakeJobLog to Jobs and returns a
 * TFakeJob that keeps only the backend and that log's index. Each StartPage records a TFakePageLog
 * and opens a fresh recorded page, EndPage stores the bounding box of what was drawn, and End or
 * Abort mark the log. The Fail* fields make the matching step throw EPrinter, and the two
 * factories build printers whose capabilities the output layer can page through.
 */
#include "framework/printers/FakePrinterBackend.h"

#include "framework/rtl/Exceptions.h"

#include <QPainter>
#include <QPicture>

namespace ixo {

namespace {

// A recorded page that reports the job's resolution and printable size, so
// text and coordinates come out as on the printer.
class TFakePage : public QPicture {
public:
    explicit TFakePage(const TPageGeometry &g) : FPage(g) {}

protected:
    // Answers from the job's page so a painter on the picture lays out as on the printer;
    // millimetres are pixels over dpi times 25.4, truncated: 5100 pixels at 600 dpi give
    // 5100*254/6000 = 215.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return FPage.PrintableWidth;
        case PdmHeight:
            return FPage.PrintableHeight;
        case PdmWidthMM:
            return FPage.PrintableWidth * 254 / (FPage.DpiX * 10);
        case PdmHeightMM:
            return FPage.PrintableHeight * 254 / (FPage.DpiY * 10);
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return FPage.DpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return FPage.DpiY;
        default:
            return QPicture::metric(m);
        }
    }

private:
    TPageGeometry FPage;
};

class TFakeJob : public TPrintJob {
public:
    // The log is reached through its index on every call because Jobs may reallocate when a later
    // job is pushed, which would leave a reference into it dangling.
    TFakeJob(TFakePrinterBackend &backend, size_t index) : FBackend(backend), FIndex(index) {}
    ~TFakeJob() override { FPainter.reset(); }

    void StartPage(const TDevMode &devMode, const TPageGeometry &page) override
    {
        TFakeJobLog &log = FBackend.Jobs[FIndex];
        // Pages.size() + 1 is the number of the page being opened, so FailPage 2 lets page 1
        // through and throws on page 2 before that page is logged.
        if (FBackend.FailPage > 0 && int(log.Pages.size()) + 1 == FBackend.FailPage)
            throw EPrinter(FBackend.FailPageText);
        // The old painter is ended before FDevice is replaced, so it never outlives the page it
        // paints on.
        FPainter.reset();
        FDevice = std::make_unique<TFakePage>(page);
        FPainter = std::make_unique<QPainter>(FDevice.get());
        log.Pages.push_back(TFakePageLog{devMode, page, QRect()});
    }

    void EndPage() override
    {
        if (!FPainter) return;
        FPainter->end();
        // QPicture's bounding rect of the recorded commands; a page with nothing drawn keeps the
        // empty QRect it was logged with.
        FBackend.Jobs[FIndex].Pages.back().Drawn = FDevice->boundingRect();
        FPainter.reset();
    }

    void End() override
    {
        // An open page is recorded first, so a FailEndDoc failure still logs it while Ended stays
        // false.
        EndPage();
        if (!FBackend.FailEndDoc.isEmpty()) throw EPrinter(FBackend.FailEndDoc);
        FBackend.Jobs[FIndex].Ended = true;
    }

    void Abort() noexcept override
    {
        FPainter.reset();
        TFakeJobLog &log = FBackend.Jobs[FIndex];
        // A job whose End succeeded is not also marked aborted; a failed End followed by Abort is.
        if (!log.Ended) log.Aborted = true;
    }

    QPainter *Painter() override { return FPainter.get(); }
    QPaintDevice *Device() override { return FDevice.get(); }

private:
    TFakePrinterBackend &FBackend;
    size_t FIndex;
    std::unique_ptr<TFakePage> FDevice;
    std::unique_ptr<QPainter> FPainter;
};

// One margin for all four sides.
TPrinterPaper Paper(const char *name, uint16_t code, int32_t w, int32_t l, int32_t margin, const char *keyword)
{
    return TPrinterPaper{QString::fromLatin1(name), code, w, l, margin, margin, margin, margin, keyword};
}

} // namespace

TFakePrinter TFakePrinterBackend::OfficePrinter(const QString &name)
{
    TFakePrinter p;
    p.Name = name;
    TPrinterCaps &c = p.Caps;
    c.Driver = QStringLiteral("Fake");
    c.Port = name;
    c.Papers = {Paper("Letter", 1, 2159, 2794, 42, "na_letter_8.5x11in"),
                Paper("Legal", 5, 2159, 3556, 42, "na_legal_8.5x14in"),
                Paper("A4", 9, 2100, 2970, 50, "iso_a4_210x297mm"),
                Paper("ENV 10", 20, 1048, 2413, 42, "na_number-10_4.125x9.5in")};
    c.Bins = {{QStringLiteral("Upper tray"), 1, "top"},
              {QStringLiteral("Lower tray"), 2, "bottom"},
              {QStringLiteral("Manual feed"), 4, "manual"}};
    c.Resolutions = {{300, 300}, {600, 600}, {1200, 1200}};
    c.MaxCopies = 99;
    c.Duplex = true;
    c.Color = true;
    TDevMode &d = c.Defaults;
    d.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_COLOR |
                 DM_DUPLEX | DM_YRESOLUTION | DM_TTOPTION | DM_COLLATE | DM_FORMNAME;
    d.dmOrientation = DMORIENT_PORTRAIT;
    d.dmPaperSize = DMPAPER_LETTER;
    d.dmScale = 100;
    d.dmCopies = 1;
    d.dmDefaultSource = DMBIN_UPPER;
    d.dmPrintQuality = 600;
    d.dmColor = DMCOLOR_COLOR;
    d.dmDuplex = DMDUP_SIMPLEX;
    d.dmYResolution = 600;
    d.dmTTOption = DMTT_DOWNLOAD;
    d.dmCollate = DMCOLLATE_TRUE;
    d.dmFormName = QStringLiteral("Letter");
    return p;
}

TFakePrinter TFakePrinterBackend::CustomSizePrinter(const QString &name)
{
    TFakePrinter p = OfficePrinter(name);
    TPrinterCaps &c = p.Caps;
    // Zero width and length: the custom paper has no size of its own, so page geometry takes the
    // size from the device mode.
    c.Papers.push_back(Paper("Custom", DMPAPER_USER, 0, 0, 42, ""));
    // 254 tenths of a millimetre is one inch; the maxima are Letter's width and Legal's length.
    c.CustomMinWidth = c.CustomMinLength = 254;
    c.CustomMaxWidth = 2159;
    c.CustomMaxLength = 3556;
    return p;
}

std::vector<QString> TFakePrinterBackend::PrinterNames()
{
    std::vector<QString> names;
    for (const TFakePrinter &p : Printers)
        names.push_back(p.Name);
    return names;
}

QString TFakePrinterBackend::DefaultPrinter()
{
    return Default;
}

TPrinterCaps TFakePrinterBackend::Capabilities(const QString &printer)
{
    // An unknown name gives default-constructed capabilities: no papers, MaxCopies 1.
    for (const TFakePrinter &p : Printers)
        if (p.Name == printer) return p.Caps;
    return {};
}

std::unique_ptr<TPrintJob> TFakePrinterBackend::StartJob(const QString &printer, const QString &title,
                                                         const TDevMode &devMode, const TPrinterCaps &)
{
    // Throws before logging, so a failed start leaves no entry in Jobs.
    if (!FailBeginDoc.isEmpty()) throw EPrinter(FailBeginDoc);
    Jobs.push_back(TFakeJobLog{printer, title, devMode, {}, false, false});
    return std::make_unique<TFakeJob>(*this, Jobs.size() - 1);
}

} // namespace ixo
