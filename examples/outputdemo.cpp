// outputdemo: the page output layer from end to end.
//
// Records a five-page document through TIxoOutput and its TIxoCanvas (text
// in several fonts and alignments, justified memo text, lines, shapes,
// shading, check boxes, images, both barcodes, rich text and a landscape
// page), saves it as an .ixo file, prints it when a default printer exists
// and says where the file is.
//
//     outputdemo [--no-print] [FILE.ixo]
//
// Look at a page with `ixorender FILE.ixo 1 page.png`, at its records with
// `ixodump FILE.ixo`. Works without a display and without a printer.
#include "framework/graphics/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/pictures/Bitmap.h"
#include "framework/graphics/pictures/RasterImages.h"
#include "framework/messages/QtStart.h"
#include "framework/printers/DevMode.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/Exceptions.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoFile.h"
#include "output/IxoFiler.h"
#include "output/IxoMemoU.h"
#include "output/IxoOut.h"
#include "output/IxoSetup.h"
#include "output/IxoView.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

using namespace ixo;

namespace {

// Everything is placed in inches; the document records at this resolution.
constexpr int32_t Dpi = 300;
constexpr int32_t In(double inches)
{
    return int32_t(inches * Dpi + 0.5);
}

constexpr int PageCount = 5;

void SetFont(TIxoCanvas &c, const char *name, int32_t points, TFontStyles style = {}, TColor color = clBlack)
{
    TFont *f = c.Font();
    f->SetName(QString::fromLatin1(name));
    f->SetSize(points);
    f->SetStyle(style);
    f->SetColor(color);
}

void SetPen(TIxoCanvas &c, TColor color, int32_t width, TPenStyle style = psSolid)
{
    c.Pen()->SetColor(color);
    c.Pen()->SetWidth(width);
    c.Pen()->SetStyle(style);
}

void SetBrush(TIxoCanvas &c, TColor color, TBrushStyle style = bsSolid)
{
    c.Brush()->SetColor(color);
    c.Brush()->SetStyle(style);
}

// Text is drawn on the brush's colour unless the brush is clear, so every
// page starts with a clear one.
//
// A heading at the top of the page, a rule under it and "Page n of N" at the
// bottom, as a report's page header and footer bands would draw them.
void PageFrame(TIxoCanvas &c, double pageWidth, double pageHeight, int page, const char *title)
{
    SetBrush(c, clWhite, bsClear);
    SetFont(c, "Arial", 18, {fsBold}, clNavy);
    c.SetTextAlign(TA_LEFT | TA_TOP);
    c.Textout(In(0.75), In(0.5), QString::fromUtf8(title));
    SetPen(c, clNavy, In(0.02));
    c.MoveTo(In(0.75), In(0.9));
    c.LineTo(In(pageWidth - 0.75), In(0.9));

    SetFont(c, "Arial", 8, {}, clGray);
    c.SetTextAlign(TA_CENTER | TA_TOP);
    c.Textout(In(pageWidth / 2), In(pageHeight - 0.6), QStringLiteral("Page %1 of %2").arg(page).arg(PageCount));
    c.SetTextAlign(TA_LEFT | TA_TOP);
}

// A paragraph laid out by a memo at the document's resolution; returns its height.
int32_t PrintMemo(TIxoCanvas &c, double x, double y, double width, TIxoMemoAlignment alignment, const QString &text)
{
    TIxoMemo memo;
    memo.SetPixelsPerInch(Dpi);
    memo.SetFont(*c.Font());
    memo.SetWidth(In(width));
    memo.SetMemoAlignment(alignment);
    TMemoryStream source(text.toUtf8());
    memo.SetMemoStream(source);
    memo.Print(c, In(x), In(y));
    return memo.PrintHeight();
}

// Pictures are made here so the example needs no files of its own.
TPngImage MakeLogo()
{
    QImage img(96, 96, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 90, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(4, 4, 88, 88);
    p.setBrush(QColor(250, 190, 0));
    p.drawRect(30, 30, 36, 36);
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    TMemoryStream stream(bytes);
    TPngImage png;
    png.LoadFromStream(stream);
    return png;
}

TBitmap MakeGradient()
{
    QImage img(300, 90, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(255 * x / img.width(), 120, 255 - 255 * x / img.width()));
    TBitmap bmp;
    bmp.SetImage(img);
    return bmp;
}

// ---- the pages ------------------------------------------------------------------

// Fonts, alignments, lines, shapes, shading and check boxes.
void DrawingPage(TIxoCanvas &c)
{
    PageFrame(c, 8.5, 11, 1, "The canvas: text, lines and shapes");

    const struct {
        const char *Face;
        int32_t Size;
        TFontStyles Style;
    } fonts[] = {
        {"Arial", 12, {}},           {"Arial", 12, {fsBold, fsItalic}},
        {"Times New Roman", 14, {}}, {"Times New Roman", 14, {fsUnderline}},
        {"Courier New", 11, {}},
    };
    double y = 1.2;
    for (const auto &f : fonts) {
        SetFont(c, f.Face, f.Size, f.Style);
        c.Textout(In(0.75), In(y),
                  QStringLiteral("%1 %2 pt: The quick brown fox").arg(QLatin1String(f.Face)).arg(f.Size));
        y += 0.3;
    }

    // One column, three alignments: the x is the left edge, centre or right edge.
    SetFont(c, "Arial", 11);
    SetPen(c, clSilver, 1, psDash);
    c.MoveTo(In(4.25), In(2.8));
    c.LineTo(In(4.25), In(3.75));
    const struct {
        uint16_t Align;
        double X;
        const char *Text;
    } aligned[] = {{TA_LEFT, 0.75, "left at the margin"},
                   {TA_CENTER, 4.25, "centred on the page"},
                   {TA_RIGHT, 7.75, "right at the margin"}};
    y = 2.85;
    for (const auto &a : aligned) {
        c.SetTextAlign(uint16_t(a.Align | TA_TOP));
        c.Textout(In(a.X), In(y), QString::fromLatin1(a.Text));
        y += 0.3;
    }
    c.SetTextAlign(TA_LEFT | TA_TOP);

    // Shapes with a pen and a brush each.
    y = 4.0;
    SetPen(c, clBlack, In(0.01));
    SetBrush(c, clYellow);
    c.Rectangle(In(0.75), In(y), In(2.0), In(y + 0.8));
    SetBrush(c, clAqua);
    c.RoundRect(In(2.25), In(y), In(3.5), In(y + 0.8), In(0.25), In(0.25));
    SetBrush(c, clLime);
    c.Ellipse(In(3.75), In(y), In(5.0), In(y + 0.8));
    SetBrush(c, clFuchsia, bsDiagCross);
    const TPoint triangle[] = {{In(5.25), In(y + 0.8)}, {In(5.875), In(y)}, {In(6.5), In(y + 0.8)}};
    c.Polygon(triangle, 3);
    SetPen(c, clRed, In(0.015));
    const TPoint zigzag[] = {{In(6.75), In(y + 0.8)}, {In(7.0), In(y)}, {In(7.25), In(y + 0.8)}, {In(7.5), In(y)}};
    c.Polyline(zigzag, 4);

    // The six shades, each labelled.
    y = 5.2;
    SetFont(c, "Arial", 8);
    const struct {
        TIxoShadePercent Shade;
        const char *Name;
    } shades[] = {{spLight, "light"}, {spMedLight, "medium light"}, {spMedium, "medium"}, {spMedDark, "medium dark"},
                  {spDark, "dark"},   {spVeryDark, "very dark"}};
    double x = 0.75;
    SetPen(c, clBlack, 1);
    for (const auto &s : shades) {
        // The pattern's clear bits take the brush colour.
        SetBrush(c, clWhite);
        c.ShadeRect(TRect{In(x), In(y), In(x + 1.0), In(y + 0.5)}, s.Shade);
        SetBrush(c, clWhite, bsClear);
        c.Rectangle(In(x), In(y), In(x + 1.0), In(y + 0.5));
        c.Textout(In(x), In(y + 0.55), QString::fromLatin1(s.Name));
        x += 1.15;
    }

    // Check boxes: a form's answers.
    y = 6.3;
    SetFont(c, "Arial", 11);
    const struct {
        const char *Question;
        bool Checked;
        TIxoCheckStyle Style;
    } boxes[] = {{"Paid in full", true, acsCheck},
                 {"Shipped", true, acsCheck},
                 {"Cancelled", false, acsCross},
                 {"Returned", true, acsCross}};
    for (const auto &b : boxes) {
        const TRect box{In(0.75), In(y), In(0.95), In(y + 0.2)};
        SetBrush(c, clWhite, bsClear);
        SetPen(c, clBlack, In(0.01));
        c.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
        if (b.Checked) c.DrawCheckBox(box, b.Style, b.Style == acsCheck ? clGreen : clRed, In(0.02));
        c.Textout(In(1.1), In(y - 0.01), QString::fromLatin1(b.Question));
        y += 0.3;
    }

    // A grid of thin lines with a shaded header row: the simplest table.
    y = 7.7;
    const double colX[] = {0.75, 3.25, 5.0, 6.25, 7.75};
    const char *const header[] = {"Item", "Quantity", "Price", "Total"};
    const char *const rows[][4] = {{"Paper, A4, 500 sheets", "4", "5.20", "20.80"},
                                   {"Toner cartridge", "1", "64.00", "64.00"},
                                   {"Staples, box of 5000", "2", "3.15", "6.30"}};
    SetBrush(c, clSilver);
    c.FillRect(TRect{In(colX[0]), In(y), In(colX[4]), In(y + 0.3)});
    SetBrush(c, clWhite, bsClear);
    SetFont(c, "Arial", 10, {fsBold});
    for (int i = 0; i < 4; ++i)
        c.Textout(In(colX[i] + 0.08), In(y + 0.06), QString::fromLatin1(header[i]));
    SetFont(c, "Arial", 10);
    for (int r = 0; r < 3; ++r) {
        const double ry = y + 0.3 * (r + 1);
        c.Textout(In(colX[0] + 0.08), In(ry + 0.06), QString::fromLatin1(rows[r][0]));
        c.SetTextAlign(TA_RIGHT | TA_TOP);
        for (int i = 1; i < 4; ++i)
            c.Textout(In(colX[i + 1] - 0.08), In(ry + 0.06), QString::fromLatin1(rows[r][i]));
        c.SetTextAlign(TA_LEFT | TA_TOP);
    }
    SetPen(c, clGray, 1);
    for (int r = 0; r <= 4; ++r) {
        c.MoveTo(In(colX[0]), In(y + 0.3 * r));
        c.LineTo(In(colX[4]), In(y + 0.3 * r));
    }
    for (double cx : colX) {
        c.MoveTo(In(cx), In(y));
        c.LineTo(In(cx), In(y + 1.2));
    }
}

// Memo text in the four alignments; the justified paragraphs end flush left.
void MemoPage(TIxoCanvas &c)
{
    PageFrame(c, 8.5, 11, 2, "Memo text: wrapped and justified");
    const QString text = QStringLiteral(
        "A report is a document made of pages of bands: a title, page headers and footers, one detail band "
        "for each record of its data and group bands with totals around them. Every page is recorded into a "
        "device-independent document first, so the same pages can be previewed, printed, saved and exported.\n"
        "Memo text wraps at word boundaries to the width of its band. Justified text spreads the words of each "
        "line to both edges, except the last line of a paragraph, which stays flush left.");

    SetFont(c, "Times New Roman", 12);
    double y = 1.2;
    y += double(PrintMemo(c, 0.75, y, 7.0, maJustify, text)) / Dpi + 0.3;

    SetFont(c, "Arial", 10, {fsBold});
    c.Textout(In(0.75), In(y), QStringLiteral("The same text in narrow columns: left, centred and right"));
    y += 0.3;
    SetFont(c, "Arial", 9);
    const TIxoMemoAlignment columns[] = {maLeft, maCenter, maRight};
    double x = 0.75;
    int32_t tallest = 0;
    for (TIxoMemoAlignment a : columns) {
        tallest = std::max(tallest, PrintMemo(c, x, y, 2.2, a, text));
        x += 2.4;
    }
    y += double(tallest) / Dpi + 0.3;

    SetFont(c, "Courier New", 9);
    PrintMemo(c, 0.75, y, 7.0, maLeft,
              QStringLiteral("Tabs align columns in memo text:\nCode\tItem\tAmount\nA-100\tPaper\t20.80\n"
                             "B-220\tToner\t64.00"));
}

// Pictures, both barcodes and rich text.
void PicturesPage(TIxoCanvas &c)
{
    PageFrame(c, 8.5, 11, 3, "Pictures, barcodes and rich text");

    SetFont(c, "Arial", 10);
    TPngImage logo = MakeLogo();
    c.Textout(In(0.75), In(1.2), QStringLiteral("A PNG image stretched to one inch, and at two inches:"));
    c.StretchDraw(TRect{In(0.75), In(1.5), In(1.75), In(2.5)}, &logo);
    c.StretchDraw(TRect{In(2.0), In(1.5), In(4.0), In(3.5)}, &logo);
    TBitmap gradient = MakeGradient();
    c.Textout(In(4.5), In(1.2), QStringLiteral("A bitmap, drawn pixel for pixel:"));
    c.Draw(In(4.5), In(1.5), &gradient);

    c.Textout(In(0.75), In(3.8), QStringLiteral("Code 3 of 9:"));
    c.Textout(In(4.5), In(3.8), QStringLiteral("Interleaved 2 of 5:"));
    c.Textout(In(0.75), In(5.0), QStringLiteral("Vertical:"));
    // Bars are drawn with the brush. Narrow and wide elements in thousandths
    // of an inch; a horizontal code is Height tall, a vertical one Width wide.
    SetBrush(c, clBlack);
    c.Print3of9Barcode(In(0.75), In(4.1), 0, In(0.6), 10, 25, true, false, QStringLiteral("IXO-2026"));
    c.Print2of5Barcode(In(4.5), In(4.1), 0, In(0.6), 12, 30, true, false, QStringLiteral("0123456789"));
    c.Print3of9Barcode(In(0.75), In(5.3), In(0.6), 0, 10, 25, true, true, QStringLiteral("42"));

    SetBrush(c, clWhite, bsClear);
    SetFont(c, "Arial", 10);
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Arial;}{\\f2 Courier New;}}"
                           "{\\colortbl;\\red0\\green0\\blue0;\\red200\\green0\\blue0;\\red0\\green100\\blue0;}"
                           "\\f1\\fs28\\b Rich text\\b0\\par"
                           "\\f0\\fs22 Rich text keeps its own fonts: \\b bold\\b0 , \\i italic\\i0 , \\ul underlined"
                           "\\ul0 , \\cf2 red\\cf1  and \\cf3 green\\cf1 , \\f2 fixed pitch\\f0 , and its paragraphs "
                           "wrap to the rectangle they are drawn in.\\par"
                           "\\qc Centred paragraph.\\par\\qr Right-aligned paragraph.\\par}";
    TMemoryStream rtfStream(rtf);
    SetPen(c, clSilver, 1);
    c.Rectangle(In(3.0), In(5.0), In(7.75), In(7.5));
    c.RtfDraw(TRect{In(3.1), In(5.1), In(7.65), In(7.4)}, &rtfStream, -1, -1, true);
}

// The one landscape page: arcs, chords and pies, and rotated text.
void LandscapePage(TIxoCanvas &c)
{
    PageFrame(c, 11, 8.5, 4, "A landscape page: arcs, chords and pies");

    SetPen(c, clBlack, In(0.01));
    // A pie chart of four slices; the start and end points lie on the rays.
    const TRect pie{In(0.75), In(1.5), In(4.25), In(5.0)};
    const int32_t cx = (pie.Left + pie.Right) / 2, cy = (pie.Top + pie.Bottom) / 2;
    const struct {
        TColor Color;
        double From, To; // degrees, counter-clockwise from three o'clock
        const char *Label;
    } slices[] = {{clRed, 0, 130, "North 36%"},
                  {clBlue, 130, 220, "East 25%"},
                  {clGreen, 220, 300, "South 22%"},
                  {clYellow, 300, 360, "West 17%"}};
    SetFont(c, "Arial", 10);
    double ly = 1.6;
    for (const auto &s : slices) {
        const auto ray = [&](double deg) {
            const double r = deg * 3.14159265358979 / 180;
            return TPoint{cx + int32_t(std::cos(r) * In(2)), cy - int32_t(std::sin(r) * In(2))};
        };
        const TPoint a = ray(s.From), b = ray(s.To);
        SetBrush(c, s.Color);
        c.Pie(pie.Left, pie.Top, pie.Right, pie.Bottom, a.X, a.Y, b.X, b.Y);
        c.FillRect(TRect{In(4.75), In(ly), In(4.95), In(ly + 0.2)});
        SetBrush(c, clWhite, bsClear);
        c.Textout(In(5.05), In(ly - 0.01), QString::fromLatin1(s.Label));
        ly += 0.3;
    }

    SetBrush(c, clAqua);
    c.Chord(In(6.75), In(1.5), In(9.75), In(3.5), In(9.75), In(2.5), In(6.75), In(2.5));
    SetBrush(c, clWhite, bsClear);
    SetPen(c, clMaroon, In(0.03));
    c.Arc(In(6.75), In(3.0), In(9.75), In(5.0), In(6.75), In(4.0), In(9.75), In(4.0));

    SetFont(c, "Arial", 14, {fsBold}, clMaroon);
    c.SetFontAngle(90);
    c.Textout(In(10.2), In(7.5), QStringLiteral("Text at ninety degrees"));
    SetFont(c, "Arial", 11);
    c.Textout(In(0.75), In(6.0),
              QStringLiteral("Each page carries its own paper and orientation: this one is "
                             "landscape, the pages around it portrait."));
}

void ClosingPage(TIxoCanvas &c, const QString &fileName)
{
    PageFrame(c, 8.5, 11, 5, "What happens next");
    SetFont(c, "Times New Roman", 12);
    PrintMemo(c, 0.75, 1.2, 7.0, maJustify,
              QStringLiteral("This document was recorded into %1. Render any page to a PNG image with "
                             "ixorender, list its records with ixodump, or print it again.")
                  .arg(fileName));
}

// Prints the saved document on the default printer, when there is one. A
// printer problem is reported, never fatal: the document is saved already.
void PrintDocument(const QString &fileName)
{
    TIxoPrinterSetup probe;
    if (probe.PrinterCount() == 0) {
        std::printf("No default printer: not printed.\n");
        return;
    }
    try {
        TIxoIxoFile doc;
        doc.LoadFromFile(fileName);
        // The document printer plays every page on the printer with the
        // page's own paper and orientation.
        TIxoPrinter printer;
        doc.SendPages(&printer, 1, doc.PageCount());
        // A job the spooler refused ends without an exception: its message
        // is the printer's ExceptionText.
        if (!printer.ExceptionText().isEmpty()) {
            std::printf("Not printed: %s\n", qPrintable(printer.ExceptionText()));
            return;
        }
        TPrinter &p = Printer();
        std::printf("Printed %d pages on \"%s\".\n", doc.PageCount(),
                    qPrintable(p.Printers()[size_t(p.PrinterIndex())]));
    } catch (const std::exception &e) {
        std::printf("Not printed: %s\n", e.what());
    }
}

// Says where the document is and, when there is a display, opens it in the
// viewer window until the user closes it.
void ShowDocument(const QString &fileName)
{
    std::printf("The document is %s\n", qPrintable(QDir::toNativeSeparators(fileName)));
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    std::printf("Showing it in the viewer; close the window to end.\n");
    std::fflush(stdout);
    IxoFileView(fileName);
}

} // namespace

int main(int argc, char **argv)
{
    // No display: draw offscreen rather than fail to start.
    PrepareQtStart();
    QApplication app(argc, argv);

    bool print = true;
    QString fileName;
    for (const QString &arg : app.arguments().mid(1)) {
        if (arg == QLatin1String("--no-print"))
            print = false;
        else if (fileName.isEmpty() && !arg.startsWith(QLatin1Char('-')))
            fileName = arg;
        else {
            std::fprintf(stderr, "usage: outputdemo [--no-print] [FILE.ixo]\n");
            return 2;
        }
    }
    if (fileName.isEmpty()) fileName = QDir(GetTempPath()).filePath(QStringLiteral("outputdemo.ixo"));
    fileName = QFileInfo(fileName).absoluteFilePath();

    try {
        // A job that records into a document and writes it at EndDoc.
        TIxoOutput output;
        output.SetDestination(adIxoFile);
        output.SetFileName(fileName);
        output.SetDescription(QStringLiteral("IxoReport output demo"));
        output.SetPixelsPerInchX(Dpi);
        output.SetPixelsPerInchY(Dpi);
        TIxoPrinterSetup *setup = output.IxoPrinterSetup();
        setup->SetPaperSize(DMPAPER_LETTER);
        setup->SetWidth(8.5);
        setup->SetLength(11);
        setup->SetOrientation(DMORIENT_PORTRAIT);

        TIxoCanvas &canvas = *output.IxoCanvas();
        output.BeginDoc();
        DrawingPage(canvas);
        output.NewPage();
        MemoPage(canvas);
        output.NewPage();
        PicturesPage(canvas);
        // The set-up in force when a page starts travels with that page.
        setup->SetOrientation(DMORIENT_LANDSCAPE);
        output.NewPage();
        LandscapePage(canvas);
        setup->SetOrientation(DMORIENT_PORTRAIT);
        output.NewPage();
        ClosingPage(canvas, fileName);
        output.EndDoc();

        std::printf("Recorded %d pages.\n", output.IxoFile()->PageCount());
        if (print) PrintDocument(fileName);
        ShowDocument(fileName);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "outputdemo: %s\n", e.what());
        return 1;
    }
}
