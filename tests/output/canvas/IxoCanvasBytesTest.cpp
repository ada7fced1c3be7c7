// What the canvas records for a report's labels must not change with the way
// it gets there: a label-heavy recording through the canvas is pinned by the
// hash of its page data and object table.
#include "framework/graphics/Graphics.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/FakePrinterBackend.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/Streams.h"
#include "output/IxoFile.h"
#include "output/IxoOut.h"
#include "output/IxoStr.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

using namespace ixo;

namespace {

QByteArray PageDataAndObjects(TIxoIxoFile &doc)
{
    TMemoryStream out;
    TIxoStream &data = *doc.Stream();
    const int64_t size = data.Size();
    data.SetPosition(0);
    out.CopyFrom(data, size);
    for (int32_t i = 0; i < doc.ObjectCount(); ++i)
        doc.Objects(i)->Write(out);
    return out.Data();
}

// Labels as a report draws them (brush, font, alignment, angle, text), with
// the canvas font also changed in place, the font's resolution changed
// without a notification and the canvas's resolution changed between pages.
void RecordLabels(TIxoOutput &job)
{
    TFont fonts[5];
    const char *const names[] = {"Arial", "Arial", "Times New Roman", "Courier New",
                                 "A face name longer than thirty-one characters"};
    for (int i = 0; i < 5; ++i) {
        fonts[i].SetName(QString::fromLatin1(names[i]));
        fonts[i].SetSize(8 + i);
    }
    fonts[1].SetStyle(TFontStyles{fsBold, fsItalic});
    fonts[3].SetColor(clRed);
    fonts[4].SetPixelsPerInch(300);
    fonts[4].SetPitch(fpFixed);
    TBrush brushes[3];
    brushes[0].SetColor(clWhite);
    brushes[1].SetStyle(bsClear);
    brushes[2].SetStyle(bsDiagCross);
    TPen pen;
    pen.SetWidth(2);

    job.SetDestination(adIxoFile);
    job.SetPixelsPerInchX(300);
    job.SetPixelsPerInchY(300);
    job.BeginDoc();
    TIxoCanvas &c = *job.IxoCanvas();
    // Before any font is taken: the stock font's values with the record made
    // from the canvas's first font.
    c.SetFontAngle(0);
    for (int page = 0; page < 4; ++page) {
        if (page > 0) job.NewPage();
        if (page == 2) c.SetPixelsPerInchY(96);
        for (int i = 0; i < 120; ++i) {
            const int k = (i * 7 + page) % 11;
            c.SetBrush(&brushes[k % 3]);
            c.SetFont(&fonts[k % 5]);
            c.SetTextAlign(uint16_t(k % 4 == 0 ? TA_RIGHT : TA_LEFT));
            c.SetFontAngle(k % 6 == 0 ? 90 : 0);
            c.TextRect(Rect(10, i * 20, 600, i * 20 + 18), 12, i * 20,
                       QStringLiteral("Label %1 on page %2").arg(i).arg(page));
            if (i % 15 == 0) {
                c.SetPen(&pen);
                c.MoveTo(10, i * 20);
                c.LineTo(600, i * 20);
                // The canvas font changed in place, then its resolution
                // without telling anybody: the next angle takes both.
                c.Font()->SetColor(TColor(i));
                c.Font()->SetPixelsPerInch(page % 2 ? 144 : 72);
                c.SetFontAngle(45);
                c.Textout(5, i * 20, QStringLiteral("rule"));
            }
        }
    }
    job.EndDoc();
}

} // namespace

// Recorded with the page data spilling to the file every few hundred
// bytes, the document is the same: records written in place and records
// written through the stream land alike.
void RecordLabelsSpilling(TIxoOutput &job)
{
    const int32_t old = IxoMaximumMemoryUsage;
    IxoMaximumMemoryUsage = 300;
    struct Restore {
        int32_t Old;
        ~Restore() { IxoMaximumMemoryUsage = Old; }
    } restore{old};
    RecordLabels(job);
}

TEST(IxoCanvas, LabelDocumentBytesArePinned)
{
    // No printer: every page's set-up record is the same on every machine.
    SetPrinterBackend(std::make_unique<TFakePrinterBackend>());
    struct Restore {
        ~Restore() { SetPrinterBackend(std::make_unique<TCupsBackend>()); }
    } restore;
    TIxoOutput job;
    RecordLabels(job);
    TIxoIxoFile &doc = *job.IxoFile();
    const QByteArray bytes = PageDataAndObjects(doc);
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString(),
              "b0bfa50e821bae91f41bc612f725453ca603371f5ef5bdca20073ad051eaf89a")
        << "size " << bytes.size() << ", objects " << doc.ObjectCount();

    TIxoOutput spilling;
    RecordLabelsSpilling(spilling);
    EXPECT_EQ(PageDataAndObjects(*spilling.IxoFile()), bytes);
}
