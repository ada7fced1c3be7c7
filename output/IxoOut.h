#pragma once
// The output job and its canvas, through which everything is drawn.
//
// TIxoOutput is one job: a destination (printer, recorded document, preview
// window or nowhere), the printer set-up of the job and a canvas, bracketed by
// BeginDoc ... NewPage ... EndDoc (or Abort). TIxoCanvas keeps the current
// font, pen and brush as framework objects and as logical records, and sends
// every drawing operation to its device context (printer destination, or a
// canvas used on its own), to the recorder of the job's document (document
// and preview destinations), or nowhere.
#include "framework/IxoCoreExport.h"
#include "framework/classes/Component.h"
#include "framework/gdi/GdiTypes.h"
#include "output/IxoTypes.h"
#include "output/IxoUtil.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace ixo {

class TBrush;
class TFont;
class TGdiBrush;
class TGdiFont;
class TGdiPen;
class TGraphic;
class TIxoIxoFile;
class TIxoOutput;
class TIxoPrinterSetup;
class TPen;
class TPrinter;
class TStream;
using HFONT = TGdiFont *;
using HPEN = TGdiPen *;
using HBRUSH = TGdiBrush *;

enum TIxoDestination : uint8_t { adPrinter, adIxoFile, adPreview, adNoWhere };

// Called each time a printer page is set up, just before PrintOffsetX and
// PrintOffsetY are read, so that an application can set them per page.
using TIxoPrintOffsetEvent = std::function<void()>;

// A shift of everything drawn on a printer page, in 1/300 inch, added to the
// device origin. Cleared by the unit's start-up.
IXO_CORE_EXPORT extern int32_t PrintOffsetX;
IXO_CORE_EXPORT extern int32_t PrintOffsetY;
IXO_CORE_EXPORT extern TIxoPrintOffsetEvent OnPrintOffset;

// The preview destination's window lives in the viewer unit, which installs
// these hooks; this unit only knows the window as a component.
struct IXO_CORE_EXPORT TIxoViewerHooks {
    // Makes a viewer owned by the application, puts it into its generating
    // state, gives it Doc (the job still records into it; both hold it) and
    // shows it modeless. nullptr: no viewer.
    std::function<TComponent *(std::shared_ptr<TIxoIxoFile> Doc)> Create;
    // The recording is complete (at EndDoc, or when the job goes or starts
    // again without one): the viewer leaves its generating state. Not called
    // once the viewer is gone.
    std::function<void(TComponent *Viewer)> Finish;
};
IXO_CORE_EXPORT extern TIxoViewerHooks IxoViewerHooks;

// ---- TIxoCanvas ------------------------------------------------------------------

class IXO_CORE_EXPORT TIxoCanvas : public TObject {
public:
    TIxoCanvas();
    ~TIxoCanvas() override;
    TIxoCanvas(const TIxoCanvas &) = delete;
    TIxoCanvas &operator=(const TIxoCanvas &) = delete;

    TIxoOutput *IxoOutput() const { return FIxoOutput; }
    void SetIxoOutput(TIxoOutput *Value) { FIxoOutput = Value; }

    TFont *Font() const { return FFont.get(); }
    TBrush *Brush() const { return FBrush.get(); }
    TPen *Pen() const { return FPen.get(); }
    // Copies into the canvas font; its change notification does the rest.
    void SetFont(const TFont *Value);
    // Copy into the canvas brush or pen, then select or record it, also when
    // the copy changed nothing (a real change records it twice).
    void SetBrush(const TBrush *Value);
    void SetPen(const TPen *Value);

    HDC Handle() const { return FHandle; }
    // Drops the GDI handles (selecting the stock objects into the old device
    // context), gives font, pen and brush the stock objects' values without
    // telling anybody, and stores the handle; selects and records nothing.
    void SetHandle(HDC Value);

    TIxoDestination Destination() const { return FDestination; }
    void SetDestination(TIxoDestination Value) { FDestination = Value; }
    int32_t PixelsPerInchX() const { return FPixelsPerInchX; }
    void SetPixelsPerInchX(int32_t Value) { FPixelsPerInchX = Value; }
    int32_t PixelsPerInchY() const { return FPixelsPerInchY; }
    void SetPixelsPerInchY(int32_t Value) { FPixelsPerInchY = Value; }

    const LOGFONTW &LogFont() const { return FLogFont; }
    // Takes the record, with its height made from the canvas font's size at
    // PixelsPerInchY, drops the GDI font and selects or records the font.
    void SetLogFont(const LOGFONTW &Value);
    const LOGPEN &LogPen() const { return FLogPen; }
    void SetLogPen(const LOGPEN &Value);
    const LOGBRUSH &LogBrush() const { return FLogBrush; }
    void SetLogBrush(const LOGBRUSH &Value);

    // GDI objects made from the logical records on first use; owned. Setting
    // one deletes the old (after selecting the stock object in its place).
    HFONT SelectFont();
    void SetSelectFont(HFONT Value);
    HBRUSH SelectBrush();
    void SetSelectBrush(HBRUSH Value);
    HPEN SelectPen();
    void SetSelectPen(HPEN Value);

    // The change notifications of font, pen and brush.
    void UpdateFont();
    void UpdatePen();
    void UpdateBrush();
    // Selects the font into the device context with its colour, or records it.
    void FontChanged();
    // Degrees; lasts until the canvas font next changes.
    void SetFontAngle(int32_t Angle);

    // --- drawing
    void SetTextAlign(uint16_t Flags);
    void Textout(int32_t x, int32_t y, const QString &Text);
    void MoveTo(int32_t x, int32_t y);
    void LineTo(int32_t x, int32_t y);
    void PTextOut(int32_t x, int32_t y, const char16_t *Text, int32_t Count);
    void ExtTextout(int32_t x, int32_t y, uint16_t Options, const TRect &Rect, const char16_t *Text, uint16_t Count);
    // Clipped to Rect; the rectangle is filled with the background colour
    // unless the brush is clear.
    void TextRect(const TRect &Rect, int32_t x, int32_t y, const QString &Text);
    void FillRect(const TRect &Rect);
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
    void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Nothing for a nil or empty graphic.
    void Draw(int32_t x, int32_t y, TGraphic *Graphic);
    void StretchDraw(const TRect &Rect, TGraphic *Graphic);
    void ShadeRect(const TRect &Rect, TIxoShadePercent Shade);
    void SetBkColor(int32_t bkColor);
    void TextJustify(const TRect &Rect, int32_t x, int32_t y, const QString &Text, bool EndParagraph,
                     const TRect &FullRect);
    // A stream holding a BMP file image; nothing for a nil or empty stream.
    void DrawBitmap(int32_t X, int32_t Y, TStream *Stream);
    void StretchDrawBitmap(const TRect &Rect, TStream *Stream);
    // A stream holding rich text; nothing for a nil or empty stream.
    void RtfDraw(const TRect &Rect, TStream *Stream, int32_t StartPos, int32_t EndPos, bool SetDefFont);
    void DrawCheckBox(const TRect &Rect, TIxoCheckStyle CheckStyle, TColor Color, int32_t Thickness);
    void DrawShapeType(TIxoDrawType dt, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                       int32_t x4, int32_t y4);
    void Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4);
    void Chord(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4);
    void Pie(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4);
    void PolyDrawType(TIxoPolyType pt, const TPoint *Points, int32_t Count);
    void Polygon(const TPoint *Points, int32_t Count);
    void Polyline(const TPoint *Points, int32_t Count);
    void Print3of9Barcode(int32_t Left, int32_t Top, int32_t Width, int32_t Height, int32_t NarrowWidth,
                          int32_t WideWidth, bool Inches, bool Vertical, const QString &BarData);
    void Print2of5Barcode(int32_t Left, int32_t Top, int32_t Width, int32_t Height, int32_t NarrowWidth,
                          int32_t WideWidth, bool Inches, bool Vertical, const QString &BarData);

private:
    // The document to record into: only while the job's document is being
    // recorded (not before BeginDoc, not once handed to the viewer or ended).
    TIxoIxoFile *Recorder() const;
    bool OnDevice() const { return FDestination == adPrinter; }
    // Background colour from the brush and text colour from the font, as
    // pictures take their two colours from them.
    void SetPictureColors();
    void AttachNotifications();
    void DetachNotifications();
    // The document's records of the font and the brush, and the entries
    // they were last selected as. A report selects the font three times and
    // the brush twice for every label: the record is made from the font
    // again only once the font has changed (its change count), and selected
    // again by its entry's index, without the document comparing it, while
    // it has not changed since (TIxoIxoFile::SelectAgain).
    struct TSelection {
        uint64_t Serial = 0; // the document's TableSerial
        int32_t Index = -1;
    };
    // FFontRecord from the font (when it changed) and FLogFont.
    void UpdateFontRecord();
    // The record's colour and size from the font, noting the font's state.
    void SetFontRecordValues();
    // The record's fields that come from FLogFont.
    void SetFontRecordFields();
    void SelectFontRecord(TIxoIxoFile &Doc);
    // FBrushRecord from the brush, then selected.
    void SelectBrushRecord(TIxoIxoFile &Doc);
    // FLogFont's height: the canvas font's size (FSizePoints) at PixelsPerInchY.
    int32_t LogFontHeight();

    TIxoOutput *FIxoOutput = nullptr;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TPen> FPen;
    HDC FHandle = nullptr;
    TIxoDestination FDestination = adPrinter;
    int32_t FPixelsPerInchX;
    int32_t FPixelsPerInchY;
    LOGFONTW FLogFont;
    LOGPEN FLogPen;
    LOGBRUSH FLogBrush;
    HFONT FSelectFont = nullptr;
    HBRUSH FSelectBrush = nullptr;
    HPEN FSelectPen = nullptr;
    // The font's record, with the font's change count its name, colour and
    // size were taken at.
    TIxoLogFont FFontRecord;
    uint64_t FFontRecordStamp = 0;
    bool FFontRecordMade = false;
    bool FFontRecordChanged = true; // since FFontSelection
    TSelection FFontSelection;
    TIxoLogBrush FBrushRecord;
    bool FBrushRecordChanged = true; // since FBrushSelection
    TSelection FBrushSelection;
    int32_t FSizePoints = 0;
    // Sizes in points and heights of FLogFont by the font's height and
    // resolution and PixelsPerInchY.
    struct TFontSize {
        int32_t FontHeight, PixelsPerInch, FontPixelsPerInch, Points, Height;
        bool Made = false;
    };
    std::array<TFontSize, 4> FFontSizes{};
    uint8_t FFontSizeNext = 0;
};

// ---- TIxoOutput ------------------------------------------------------------------

class IXO_CORE_EXPORT TIxoOutput : public TObject {
public:
    TIxoOutput();
    ~TIxoOutput() override;
    TIxoOutput(const TIxoOutput &) = delete;
    TIxoOutput &operator=(const TIxoOutput &) = delete;

    // Starts the job and opens its first page. Printer errors pass to the caller.
    void BeginDoc();
    void StartPage();
    void EndPage();
    // EndPage, then StartPage.
    void NewPage();
    // Ends the job. A printer error is kept in ExceptionText, not raised; a
    // document file that cannot be written raises.
    void EndDoc();
    // Throws a printer job away; a recorded document is completed as by EndDoc.
    void Abort();
    // Printer destination: resolution, mapping mode and the origin at the
    // paper's corner shifted by the print offsets.
    void FixupPage();

    TPrinter *Printer() const { return FPrinter; }
    TIxoDestination Destination() const { return FDestination; }
    void SetDestination(TIxoDestination Value);
    TIxoCanvas *IxoCanvas() const { return FIxoCanvas.get(); }
    // The printer's device context on the printer destination.
    HDC Handle() const;
    void SetHandle(HDC Value) { FHandle = Value; }
    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &Value) { FFileName = Value; }
    // The recorded document while the job holds it: made by BeginDoc on the
    // document and preview destinations, nil once the job has let go of it.
    // Whoever keeps a copy of the reference shares the document (IxoFile.h).
    const std::shared_ptr<TIxoIxoFile> &IxoFile() const { return FIxoFile; }
    // The job lets go of its document (IxoFile becomes nil) and hands its
    // reference to the caller: the document lives on while the caller, a
    // viewer or a printer still holds it, and goes otherwise. The canvas
    // records nothing until the next BeginDoc.
    std::shared_ptr<TIxoIxoFile> ReleaseIxoFile();
    TIxoPrinterSetup *IxoPrinterSetup() const { return FIxoPrinterSetup.get(); }
    void SetIxoPrinterSetup(const TIxoPrinterSetup *Value);
    int32_t PixelsPerInchX() const { return FPixelsPerInchX; }
    void SetPixelsPerInchX(int32_t Value) { FPixelsPerInchX = Value; }
    int32_t PixelsPerInchY() const { return FPixelsPerInchY; }
    void SetPixelsPerInchY(int32_t Value) { FPixelsPerInchY = Value; }
    float LoadPercent() const { return FLoadPercent; }
    void SetLoadPercent(float Value) { FLoadPercent = Value; }
    // The preview window of the running or last preview job; nil once closed.
    TComponent *IxoViewer() const { return FIxoViewer.Get(); }
    const QString &Description() const { return FDescription; }
    void SetDescription(const QString &Value) { FDescription = Value; }
    bool CreateFile() const { return FCreateFile; }
    void SetCreateFile(bool Value) { FCreateFile = Value; }
    const QString &ExceptionText() const { return FExceptionText; }

private:
    // Lets go of the document; a preview viewer still showing it while it is
    // recorded gets it completed first.
    void DropDocument();

    TPrinter *FPrinter;
    TIxoDestination FDestination = adPrinter;
    std::unique_ptr<TIxoCanvas> FIxoCanvas;
    HDC FHandle = nullptr;
    QString FFileName;
    std::shared_ptr<TIxoIxoFile> FIxoFile;
    std::unique_ptr<TIxoPrinterSetup> FIxoPrinterSetup;
    int32_t FPixelsPerInchX;
    int32_t FPixelsPerInchY;
    float FLoadPercent = 0;
    TComponentRef<TComponent> FIxoViewer;
    QString FDescription;
    bool FCreateFile = true;
    QString FExceptionText;
};

} // namespace ixo
