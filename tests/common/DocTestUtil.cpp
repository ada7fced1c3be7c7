/*
 * Builds in-memory test documents with a given number and orientation of pages, makes unique
 * names, and installs a fake printer backend with one office printer as the default.
 */
#include "tests/common/DocTestUtil.h"

#include "framework/graphics/Graphics.h"
#include "framework/printers/DevMode.h"
#include "framework/printers/FakePrinterBackend.h"
#include "framework/printers/Printers.h"
#include "output/IxoFile.h"
#include "output/IxoSetup.h"

namespace ixo::test {

// The counter lasts across calls: base "doc" gives "doc-1", then "doc-2".
QString Fresh(const char *base)
{
    static int n = 0;
    return QStringLiteral("%1-%2").arg(QLatin1String(base)).arg(++n);
}

// One Letter page at 600 dpi per orientation entry; landscape swaps the width to 11 and the length
// to 8.5 inches, and each page gets a black filled rectangle.
std::shared_ptr<TIxoIxoFile> MakeDoc(const std::vector<int16_t> &orientations, const QString &description, bool finish)
{
    auto doc = std::make_shared<TIxoIxoFile>();
    doc->SetPixelsPerInchX(600);
    doc->SetPixelsPerInchY(600);
    doc->SetDescription(description);
    TIxoPrinterSetup &ps = *doc->IxoPrinterSetup();
    TBrush black;
    black.SetColor(clBlack);
    for (size_t i = 0; i < orientations.size(); ++i) {
        const bool landscape = orientations[i] == DMORIENT_LANDSCAPE;
        ps.SetPaperSize(DMPAPER_LETTER);
        ps.SetOrientation(orientations[i]);
        ps.SetWidth(landscape ? 11 : 8.5);
        ps.SetLength(landscape ? 8.5 : 11);
        // The setup is written before BeginDoc or NewPage starts the page.
        if (i == 0)
            doc->BeginDoc();
        else
            doc->NewPage();
        doc->SetBrush(black);
        doc->FillRect(Rect(600, 600, 1200, 1200));
    }
    // Without finish the document stays open for more pages.
    if (finish) {
        doc->EndDoc();
        doc->SetPercentDone(100);
    }
    return doc;
}

std::shared_ptr<TIxoIxoFile> MakeDoc(int pages, const QString &description, bool finish)
{
    return MakeDoc(std::vector<int16_t>(size_t(pages), DMORIENT_PORTRAIT), description, finish);
}

TFakePrinterBackend &InstallFakePrinter(const QString &name)
{
    auto fake = std::make_unique<TFakePrinterBackend>();
    TFakePrinter p = TFakePrinterBackend::OfficePrinter(name);
    fake->Printers = {p};
    fake->Default = p.Name;
    // Taken before the move, since fake is empty afterwards.
    TFakePrinterBackend &backend = *fake;
    SetPrinterBackend(std::move(fake));
    return backend;
}

} // namespace ixo::test
