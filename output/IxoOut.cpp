/*
 * Routes report drawing either to a device context or into a recorded document. TIxoOutput runs
 * the job. BeginDoc picks the destination (printer, document file, preview or nowhere), starts the
 * printer job or creates the TIxoIxoFile, and hands the canvas this output, the handle and the
 * resolution. StartPage, EndPage and NewPage follow, and the job closes with EndDoc or Abort.
 * TIxoCanvas keeps a framework font, pen and brush whose change notifications rebuild logical
 * records. Most drawing calls go to GDI on the handle when OnDevice is true, otherwise to the
 * running document found through Recorder, and do nothing when neither applies. Font and brush
 * selections are cached per document, so a document gets a new entry only when a record has
 * changed.
 */
#include "output/IxoOut.h"

#include "output/IxoImg.h"

#include "framework/gdi/DeviceContext.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Screen.h"
#include "framework/graphics/pictures/Graphic.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/Exceptions.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoCtrl.h"
#include "output/IxoFile.h"
#include "output/IxoRtfP.h"
#include "output/IxoSetup.h"
#include "output/IxoUnits.h"

#include <cstddef>
#include <cstring>

namespace ixo {

// These offsets are in units of 1/300 inch: FixupPage scales them with MulDiv(offset, device
// resolution, 300). OnPrintOffset may set them just before they are read.
int32_t PrintOffsetX = 0;
int32_t PrintOffsetY = 0;
// Constructed with the unit registrations, before the library's start-up
// work runs (and clears them).
TIxoPrintOffsetEvent OnPrintOffset __attribute__((init_priority(1000)));
// When set, Create opens a viewer over a preview document, and Finish hands a completed document
// to that viewer. Both are checked for null before every use.
TIxoViewerHooks IxoViewerHooks __attribute__((init_priority(1000)));

// The unit's start-up step resets both offsets and clears the offset callback. No finalisation
// step is given.
IXO_UNIT(
    uoOutput, "IxoOut",
    [] {
        PrintOffsetX = 0;
        PrintOffsetY = 0;
        OnPrintOffset = nullptr;
    },
    nullptr);

// ---- TIxoBarCode::Print -----------------------------------------------------------

void TIxoBarCode::Print(TIxoCanvas &ixoCanvas, int32_t x, int32_t y, const QString &str) const
{
    // Draws with the canvas's logical brush, created on demand by SelectBrush, directly onto the
    // canvas handle.
    PrintDC(ixoCanvas.Handle(), ixoCanvas.SelectBrush(), x, y, str);
}

// ---- TIxoCanvas ---------------------------------------------------------------------

TIxoCanvas::TIxoCanvas()
    : FFont(std::make_unique<TFont>()), FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>()),
      FPixelsPerInchX(Screen().PixelsPerInch()), FPixelsPerInchY(Screen().PixelsPerInch())
{
    // From here on, every change to the font, pen or brush rebuilds the matching record.
    AttachNotifications();
}

TIxoCanvas::~TIxoCanvas()
{
    // SetHandle(nullptr) selects stock objects back and deletes the created ones. Its exceptions
    // are swallowed because a destructor must not throw. Anything left behind when it fails
    // partway is deleted below.
    try {
        SetHandle(nullptr);
    } catch (...) {
    }
    DetachNotifications();
    if (FSelectFont) DeleteObject(FSelectFont);
    if (FSelectPen) DeleteObject(FSelectPen);
    if (FSelectBrush) DeleteObject(FSelectBrush);
}

void TIxoCanvas::AttachNotifications()
{
    // Each lambda captures this. DetachNotifications clears them, both in the destructor and while
    // SetHandle swaps in stock objects.
    FFont->OnChange = [this](TObject *) { UpdateFont(); };
    FPen->OnChange = [this](TObject *) { UpdatePen(); };
    FBrush->OnChange = [this](TObject *) { UpdateBrush(); };
}

void TIxoCanvas::DetachNotifications()
{
    FFont->OnChange = nullptr;
    FPen->OnChange = nullptr;
    FBrush->OnChange = nullptr;
}

TIxoIxoFile *TIxoCanvas::Recorder() const
{
    // Recording happens only for the file and preview destinations, only with an output attached,
    // and only while its document exists and reports Running. Otherwise, off-device drawing calls
    // do nothing.
    if ((FDestination != adIxoFile && FDestination != adPreview) || !FIxoOutput) return nullptr;
    TIxoIxoFile *doc = FIxoOutput->IxoFile().get();
    return doc && doc->Running() ? doc : nullptr;
}

void TIxoCanvas::SetFont(const TFont *Value)
{
    // No explicit update follows here, unlike SetBrush and SetPen. The font record changes only
    // through FFont's OnChange handler (UpdateFont), if Assign raises it.
    FFont->Assign(Value);
}

void TIxoCanvas::SetBrush(const TBrush *Value)
{
    FBrush->Assign(Value);
    // On a device, UpdateBrush rebuilds FLogBrush and selects the new brush. For a document, only
    // the brush record is compared and selected.
    if (OnDevice())
        UpdateBrush();
    else if (TIxoIxoFile *doc = Recorder())
        SelectBrushRecord(*doc);
}

void TIxoCanvas::SetPen(const TPen *Value)
{
    FPen->Assign(Value);
    if (OnDevice())
        UpdatePen();
    else if (TIxoIxoFile *doc = Recorder())
        doc->SetPen(*FPen);
}

void TIxoCanvas::SetHandle(HDC Value)
{
    // Notifications stay off while stock objects are put in. Otherwise the handle changes below
    // would run UpdateFont, UpdatePen and UpdateBrush against the old or new context.
    DetachNotifications();
    // Re-attached also when a stock object cannot be taken.
    struct Reattach {
        TIxoCanvas *C;
        ~Reattach() { C->AttachNotifications(); }
    } reattach{this};
    // These must run while FHandle is still the old context. Each SetSelect call selects a stock
    // object into FHandle before deleting its own object.
    SetSelectFont(nullptr);
    SetSelectPen(nullptr);
    SetSelectBrush(nullptr);
    FFont->SetHandle(AsFont(GetStockObject(SYSTEM_FONT)));
    FPen->SetHandle(AsPen(GetStockObject(BLACK_PEN)));
    FBrush->SetHandle(AsBrush(GetStockObject(NULL_BRUSH)));
    // Stored last, so later selections and drawing go to the new context. A null value means
    // document or no output.
    FHandle = Value;
}

void TIxoCanvas::SetLogFont(const LOGFONTW &Value)
{
    FLogFont = Value;
    // The face's own height is always replaced by one derived from the point size at the canvas's
    // vertical resolution.
    FLogFont.lfHeight = LogFontHeight();
    SetSelectFont(nullptr);
    FontChanged();
}

int32_t TIxoCanvas::LogFontHeight()
{
    // Labels take turns among a few fonts: their sizes are kept by what
    // they are made from.
    // The font's height was just stored, alone, and is read alone (a load
    // taking it with the resolution beside it waits for the store to
    // complete): the entries keep the two apart, so that the compiler does
    // not read them as a pair.
    const int32_t height = FFont->Height();
    // A cache hit needs the same font height, canvas resolution and font resolution. Besides
    // returning the height, it sets FSizePoints, which SetFontRecordValues relies on.
    for (const TFontSize &f : FFontSizes)
        if (f.Made && f.FontHeight == height && f.PixelsPerInch == FPixelsPerInchY &&
            f.FontPixelsPerInch == FFont->PixelsPerInch()) {
            FSizePoints = f.Points;
            return f.Height;
        }
    const int32_t fontPpi = FFont->PixelsPerInch();
    // On a miss, the next slot is overwritten in round-robin order. Example: 12 points at 600
    // pixels per inch gives -MulDiv(12, 600, 72) = -100. The negative LOGFONT height asks for the
    // character height.
    TFontSize &f = FFontSizes[FFontSizeNext++ % FFontSizes.size()];
    f.FontHeight = height;
    f.FontPixelsPerInch = fontPpi;
    f.PixelsPerInch = FPixelsPerInchY;
    f.Points = FFont->Size();
    f.Height = -MulDiv(f.Points, FPixelsPerInchY, 72);
    f.Made = true;
    FSizePoints = f.Points;
    return f.Height;
}

void TIxoCanvas::UpdateFontRecord()
{
    // The face name is rewritten only when no record exists yet or the font's change count has
    // moved. The remaining LOGFONT fields are compared on every call.
    if (!FFontRecordMade || FFontRecordStamp != FFont->ChangeCount()) {
        FFontRecord.SetFaceName(FFont->Name());
        SetFontRecordValues();
    }
    SetFontRecordFields();
}

void TIxoCanvas::SetFontRecordValues()
{
    LogFontHeight(); // FSizePoints
    FFontRecord.Color = FFont->Color();
    FFontRecord.Size = uint16_t(FSizePoints);
    FFontRecordStamp = FFont->ChangeCount();
    FFontRecordMade = true;
    // The record is marked changed unconditionally, so the next SelectFontRecord writes a new font
    // entry instead of reselecting the old one.
    FFontRecordChanged = true;
}

void TIxoCanvas::SetFontRecordFields()
{
    // Field by field: the record was just stored that way.
    TIxoLogFont &r = FFontRecord;
    const LOGFONTW &lf = FLogFont;
    // If any field differs from FLogFont, all of them are copied and the record is marked changed.
    // If none differs, the cached document selection stays usable.
    if (r.Italic != lf.lfItalic || r.Underline != lf.lfUnderline || r.StrikeOut != lf.lfStrikeOut ||
        r.Escapement != uint16_t(lf.lfEscapement) || r.Weight != uint16_t(lf.lfWeight) || r.CharSet != lf.lfCharSet ||
        r.OutPrecision != lf.lfOutPrecision || r.ClipPrecision != lf.lfClipPrecision || r.Quality != lf.lfQuality ||
        r.PitchAndFamily != lf.lfPitchAndFamily) {
        IxoSetLogFontFields(r, lf);
        FFontRecordChanged = true;
    }
}

void TIxoCanvas::SelectFontRecord(TIxoIxoFile &Doc)
{
    // With an unchanged record, SelectAgain may reselect the entry remembered by its index and
    // table serial. If it declines, the record is written again and the new serial and index are
    // remembered.
    if (!FFontRecordChanged && Doc.SelectAgain(aotFont, FFontSelection.Index, FFontSelection.Serial)) return;
    Doc.SetLogFont(FFontRecord);
    FFontSelection = {Doc.TableSerial(), Doc.CurrFont()};
    FFontRecordChanged = false;
}

void TIxoCanvas::SelectBrushRecord(TIxoIxoFile &Doc)
{
    // As TIxoIxoFile::SetBrush(TBrush &) makes it.
    const int32_t color = FBrush->Color();
    const uint8_t style = FBrush->Style();
    // Only colour and style are compared. Either one differing marks the record for writing.
    if (color != FBrushRecord.Color || style != FBrushRecord.Style) {
        FBrushRecord.Color = color;
        FBrushRecord.Style = style;
        FBrushRecordChanged = true;
    }
    if (!FBrushRecordChanged && Doc.SelectAgain(aotBrush, FBrushSelection.Index, FBrushSelection.Serial)) return;
    Doc.SetBrush(FBrushRecord);
    // The table serial is stored with the index, so SelectAgain can tell whether the remembered
    // entry still belongs to the document's current table.
    FBrushSelection = {Doc.TableSerial(), Doc.CurrBrush()};
    FBrushRecordChanged = false;
}

void TIxoCanvas::SetLogPen(const LOGPEN &Value)
{
    FLogPen = Value;
    // Dropping the cached HPEN makes SelectPen build a new pen from FLogPen the next time it is
    // asked.
    SetSelectPen(nullptr);
}

void TIxoCanvas::SetLogBrush(const LOGBRUSH &Value)
{
    FLogBrush = Value;
    SetSelectBrush(nullptr);
}

HFONT TIxoCanvas::SelectFont()
{
    // The font is created lazily from FLogFont. The canvas owns the handle and deletes it in
    // SetSelectFont or the destructor.
    if (!FSelectFont) FSelectFont = CreateFontIndirectW(FLogFont);
    return FSelectFont;
}

void TIxoCanvas::SetSelectFont(HFONT Value)
{
    if (FSelectFont) {
        // A stock font is selected first, so the font about to be deleted is no longer selected
        // into the context.
        SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
        DeleteObject(FSelectFont);
    }
    FSelectFont = Value;
}

HBRUSH TIxoCanvas::SelectBrush()
{
    if (!FSelectBrush) FSelectBrush = CreateBrushIndirect(FLogBrush);
    return FSelectBrush;
}

void TIxoCanvas::SetSelectBrush(HBRUSH Value)
{
    if (FSelectBrush) {
        // Same order as for the font: the stock NULL_BRUSH goes in before the owned brush is
        // deleted.
        SelectObject(FHandle, GetStockObject(NULL_BRUSH));
        DeleteObject(FSelectBrush);
    }
    FSelectBrush = Value;
}

HPEN TIxoCanvas::SelectPen()
{
    if (!FSelectPen) FSelectPen = CreatePenIndirect(FLogPen);
    return FSelectPen;
}

void TIxoCanvas::SetSelectPen(HPEN Value)
{
    if (FSelectPen) {
        SelectObject(FHandle, GetStockObject(BLACK_PEN));
        DeleteObject(FSelectPen);
    }
    FSelectPen = Value;
}

// The logical records come from the framework objects themselves, so that
// the document destinations never make a GDI object.
void TIxoCanvas::UpdateFont()
{
    // On a device, or with no running document, FLogFont is simply rebuilt, which also reselects
    // the font on the device.
    TIxoIxoFile *doc = OnDevice() ? nullptr : Recorder();
    if (!doc) {
        SetLogFont(FFont->LogFont());
        if (OnDevice()) FontChanged();
        return;
    }
    // What SetLogFont(FFont->LogFont()) does, then the selection again; the
    // record's name is copied from FLogFont, which has just taken it from
    // the font, both cut to 31 characters and NUL-filled alike.
    FFont->GetLogFont(FLogFont);
    FLogFont.lfHeight = LogFontHeight();
    SetSelectFont(nullptr);
    static_assert(sizeof FFontRecord.Name == sizeof FLogFont.lfFaceName);
    // Copies the whole face-name array into the record's Name at its byte offset. The
    // static_assert guarantees that both arrays have the same size.
    std::memcpy(reinterpret_cast<char *>(&FFontRecord) + offsetof(TIxoLogFont, Name), FLogFont.lfFaceName,
                sizeof FLogFont.lfFaceName);
    // Unlike UpdateFontRecord, the values here are always rewritten and the record is marked
    // changed.
    SetFontRecordValues();
    SetFontRecordFields();
    SelectFontRecord(*doc);
    SelectFontRecord(*doc);
}

void TIxoCanvas::UpdatePen()
{
    // Rebuilds FLogPen and drops the cached HPEN. On a device, SelectPen then creates the new pen
    // before it is selected. A document receives the framework pen itself.
    SetLogPen(FPen->LogPen());
    if (OnDevice())
        SelectObject(FHandle, SelectPen());
    else if (TIxoIxoFile *doc = Recorder())
        doc->SetPen(*FPen);
}

void TIxoCanvas::UpdateBrush()
{
    SetLogBrush(FBrush->LogBrush());
    if (OnDevice()) {
        SelectObject(FHandle, SelectBrush());
        ixo::SetBkColor(FHandle, FLogBrush.lbColor);
        // The brush also decides text backgrounds. A solid brush makes them opaque in the brush
        // colour; any other style leaves them transparent.
        SetBkMode(FHandle, FLogBrush.lbStyle == BS_SOLID ? OPAQUE : TRANSPARENT);
    } else if (TIxoIxoFile *doc = Recorder()) {
        SelectBrushRecord(*doc);
    }
}

void TIxoCanvas::FontChanged()
{
    if (OnDevice()) {
        // On a device, the font is created on demand and its colour becomes the text colour. For a
        // document, the record is refreshed and then selected.
        SelectObject(FHandle, SelectFont());
        SetTextColor(FHandle, ColorToColorRef(FFont->Color()));
    } else if (TIxoIxoFile *doc = Recorder()) {
        UpdateFontRecord();
        SelectFontRecord(*doc);
    }
}

void TIxoCanvas::SetFontAngle(int32_t Angle)
{
    // SetLogFont of FLogFont at the angle, in place.
    FLogFont.lfEscapement = Angle * 10;
    FLogFont.lfHeight = LogFontHeight();
    SetSelectFont(nullptr);
    FontChanged();
}

// ---- drawing

void TIxoCanvas::SetTextAlign(uint16_t Flags)
{
    if (OnDevice())
        ixo::SetTextAlign(FHandle, Flags);
    else if (TIxoIxoFile *doc = Recorder())
        doc->SetTextAlign(Flags);
}

void TIxoCanvas::Textout(int32_t x, int32_t y, const QString &Text)
{
    if (OnDevice()) {
        // Empty text is skipped on a device, but a document still receives the call.
        if (!Text.isEmpty()) TextOutW(FHandle, x, y, Text);
    } else if (TIxoIxoFile *doc = Recorder()) {
        doc->Textout(x, y, Text);
    }
}

void TIxoCanvas::MoveTo(int32_t x, int32_t y)
{
    if (OnDevice())
        MoveToEx(FHandle, x, y, nullptr);
    else if (TIxoIxoFile *doc = Recorder())
        doc->MoveTo(x, y);
}

void TIxoCanvas::LineTo(int32_t x, int32_t y)
{
    if (OnDevice())
        ixo::LineTo(FHandle, x, y);
    else if (TIxoIxoFile *doc = Recorder())
        doc->LineTo(x, y);
}

void TIxoCanvas::PTextOut(int32_t x, int32_t y, const char16_t *Text, int32_t Count)
{
    if (OnDevice())
        TextOutW(FHandle, x, y, Text, Count);
    else if (TIxoIxoFile *doc = Recorder())
        doc->PTextout(x, y, Text, Count);
}

void TIxoCanvas::ExtTextout(int32_t x, int32_t y, uint16_t Options, const TRect &Rect, const char16_t *Text,
                            uint16_t Count)
{
    if (OnDevice())
        ExtTextOutW(FHandle, x, y, Options, &Rect, Text, Count, nullptr);
    else if (TIxoIxoFile *doc = Recorder())
        doc->ExtTextout(x, y, Options, Rect, Text, Count);
}

void TIxoCanvas::TextRect(const TRect &Rect, int32_t x, int32_t y, const QString &Text)
{
    if (OnDevice()) {
        // A clear brush leaves the text background unpainted. Otherwise ETO_OPAQUE also fills the
        // rectangle with the background colour. Output is clipped to the rectangle in both cases.
        const uint32_t options = FBrush->Style() == bsClear ? ETO_CLIPPED : ETO_CLIPPED | ETO_OPAQUE;
        ExtTextOutW(FHandle, x, y, options, &Rect, reinterpret_cast<const char16_t *>(Text.utf16()),
                    int32_t(Text.size()), nullptr);
    } else if (TIxoIxoFile *doc = Recorder()) {
        doc->TextRect(Rect, x, y, Text);
    }
}

void TIxoCanvas::FillRect(const TRect &Rect)
{
    if (OnDevice())
        ixo::FillRect(FHandle, Rect, SelectBrush());
    else if (TIxoIxoFile *doc = Recorder())
        doc->FillRect(Rect);
}

void TIxoCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (OnDevice())
        ixo::Rectangle(FHandle, x1, y1, x2, y2);
    else if (TIxoIxoFile *doc = Recorder())
        doc->Rectangle(x1, y1, x2, y2);
}

void TIxoCanvas::RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3)
{
    if (OnDevice())
        ixo::RoundRect(FHandle, x1, y1, x2, y2, x3, y3);
    else if (TIxoIxoFile *doc = Recorder())
        doc->RoundRect(x1, y1, x2, y2, x3, y3);
}

void TIxoCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (OnDevice())
        ixo::Ellipse(FHandle, x1, y1, x2, y2);
    else if (TIxoIxoFile *doc = Recorder())
        doc->Ellipse(x1, y1, x2, y2);
}

void TIxoCanvas::SetPictureColors()
{
    // Called before each picture is drawn on a device, so the picture sees the brush colour as
    // background and the font colour as text colour.
    ixo::SetBkColor(FHandle, ColorToColorRef(FBrush->Color()));
    SetTextColor(FHandle, ColorToColorRef(FFont->Color()));
}

namespace {
TIxoGraphicKind GraphicKind(const TGraphic &Graphic)
{
    // Matches the runtime class name exactly. Any other class, including subclasses of these
    // three, is recorded as gkOther.
    const QString name = Graphic.ClassName();
    if (name == QLatin1String("TIcon")) return gkIcon;
    if (name == QLatin1String("TBitmap")) return gkBitmap;
    if (name == QLatin1String("TMetafile")) return gkMetafile;
    return gkOther;
}
} // namespace

void TIxoCanvas::Draw(int32_t x, int32_t y, TGraphic *Graphic)
{
    // A null or empty graphic draws nothing, whichever the destination.
    if (!Graphic || Graphic->Empty()) return;
    if (OnDevice()) {
        SetPictureColors();
        IxoDrawBitMap(FHandle, x, y, Graphic);
    } else if (TIxoIxoFile *doc = Recorder()) {
        TMemoryStream data;
        // The document receives the graphic's saved bytes together with its kind, never a device
        // object.
        Graphic->SaveToStream(data);
        doc->Draw(x, y, GraphicKind(*Graphic), data);
    }
}

void TIxoCanvas::StretchDraw(const TRect &Rect, TGraphic *Graphic)
{
    if (!Graphic || Graphic->Empty()) return;
    if (OnDevice()) {
        SetPictureColors();
        IxoStretchDrawBitMap(FHandle, Rect, Graphic);
    } else if (TIxoIxoFile *doc = Recorder()) {
        TMemoryStream data;
        Graphic->SaveToStream(data);
        doc->StretchDraw(Rect, GraphicKind(*Graphic), data);
    }
}

void TIxoCanvas::ShadeRect(const TRect &Rect, TIxoShadePercent Shade)
{
    if (OnDevice())
        IxoShadeRect(FHandle, Rect, Shade);
    else if (TIxoIxoFile *doc = Recorder())
        doc->ShadeRect(Rect, Shade);
}

void TIxoCanvas::SetBkColor(int32_t bkColor)
{
    if (OnDevice())
        ixo::SetBkColor(FHandle, COLORREF(bkColor));
    else if (TIxoIxoFile *doc = Recorder())
        doc->SetBkColor(bkColor);
}

void TIxoCanvas::TextJustify(const TRect &Rect, int32_t x, int32_t y, const QString &Text, bool EndParagraph,
                             const TRect &FullRect)
{
    if (OnDevice())
        IxoTextJustify(FHandle, Rect, x, y, Text, EndParagraph, FullRect);
    else if (TIxoIxoFile *doc = Recorder())
        doc->TextJustify(Rect, x, y, Text, EndParagraph, FullRect);
}

void TIxoCanvas::DrawBitmap(int32_t X, int32_t Y, TStream *Stream)
{
    // Null or empty streams are ignored. The stream is rewound before loading, because its
    // position may be anywhere when it arrives.
    if (!Stream || Stream->Size() == 0) return;
    if (OnDevice()) {
        SetPictureColors();
        TIxoBitmap bitmap;
        Stream->SetPosition(0);
        bitmap.LoadFromStream(Stream);
        bitmap.Draw(FHandle, X, Y);
    } else if (TIxoIxoFile *doc = Recorder()) {
        doc->DrawBitmap(X, Y, *Stream);
    }
}

void TIxoCanvas::StretchDrawBitmap(const TRect &Rect, TStream *Stream)
{
    if (!Stream || Stream->Size() == 0) return;
    if (OnDevice()) {
        SetPictureColors();
        TIxoBitmap bitmap;
        Stream->SetPosition(0);
        bitmap.LoadFromStream(Stream);
        bitmap.StretchDraw(FHandle, Rect);
    } else if (TIxoIxoFile *doc = Recorder()) {
        doc->StretchDrawBitmap(Rect, *Stream);
    }
}

void TIxoCanvas::RtfDraw(const TRect &Rect, TStream *Stream, int32_t StartPos, int32_t EndPos, bool SetDefFont)
{
    if (!Stream || Stream->Size() == 0) return;
    // On a device, a TIxoRtfDraw is given the canvas font, the character range, both resolutions,
    // the output rectangle and the handle before loading and printing. A document records only the
    // arguments and the stream.
    if (OnDevice()) {
        TIxoRtfDraw rtf;
        rtf.SetFont(FFont.get());
        rtf.SetDefaultFont = SetDefFont;
        rtf.SetRangeStart(StartPos);
        rtf.SetRangeEnd(EndPos);
        rtf.SetPixelsPerInchX(FPixelsPerInchX);
        rtf.SetPixelsPerInchY(FPixelsPerInchY);
        rtf.SetOutRect(Rect);
        rtf.SetHandle(FHandle);
        rtf.LoadFromStream(*Stream);
        SetPictureColors();
        rtf.Print();
    } else if (TIxoIxoFile *doc = Recorder()) {
        doc->RtfDraw(Rect, *Stream, StartPos, EndPos, SetDefFont);
    }
}

void TIxoCanvas::DrawCheckBox(const TRect &Rect, TIxoCheckStyle CheckStyle, TColor Color, int32_t Thickness)
{
    if (OnDevice())
        IxoDrawCheckBox(FHandle, Rect, CheckStyle, Color, Thickness);
    else if (TIxoIxoFile *doc = Recorder())
        doc->DrawCheckBox(Rect, CheckStyle, Color, Thickness);
}

void TIxoCanvas::DrawShapeType(TIxoDrawType dt, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                               int32_t x4, int32_t y4)
{
    if (OnDevice())
        IxoDrawShapeType(FHandle, dt, x1, y1, x2, y2, x3, y3, x4, y4);
    else if (TIxoIxoFile *doc = Recorder())
        doc->DrawShapeType(dt, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TIxoCanvas::Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4)
{
    // Arc, Chord and Pie differ only in the shape type they pass to DrawShapeType.
    DrawShapeType(dtArc, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TIxoCanvas::Chord(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4)
{
    DrawShapeType(dtChord, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TIxoCanvas::Pie(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4)
{
    DrawShapeType(dtPie, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TIxoCanvas::PolyDrawType(TIxoPolyType pt, const TPoint *Points, int32_t Count)
{
    if (OnDevice())
        IxoPolyDrawType(FHandle, pt, Points, Count);
    else if (TIxoIxoFile *doc = Recorder())
        doc->PolyDrawType(pt, Points, Count);
}

void TIxoCanvas::Polygon(const TPoint *Points, int32_t Count)
{
    PolyDrawType(ptPolygon, Points, Count);
}

void TIxoCanvas::Polyline(const TPoint *Points, int32_t Count)
{
    PolyDrawType(ptPolyLine, Points, Count);
}

namespace {
// Configures either barcode type in the same order (bar widths, orientation, units, size) and then
// prints through the canvas handle and brush.
void PrintBarcode(TIxoBarCode &bc, TIxoCanvas &canvas, int32_t Left, int32_t Top, int32_t Width, int32_t Height,
                  int32_t NarrowWidth, int32_t WideWidth, bool Inches, bool Vertical, const QString &BarData)
{
    bc.SetNarrowWidth(NarrowWidth);
    bc.SetWideWidth(WideWidth);
    bc.SetVertical(Vertical);
    bc.SetWidthInInches_1000(Inches);
    bc.SetWidth(Width);
    bc.SetHeight(Height);
    bc.Print(canvas, Left, Top, BarData);
}
} // namespace

void TIxoCanvas::Print3of9Barcode(int32_t Left, int32_t Top, int32_t Width, int32_t Height, int32_t NarrowWidth,
                                  int32_t WideWidth, bool Inches, bool Vertical, const QString &BarData)
{
    // A barcode object is built only for a device. A document records the parameters and the data.
    if (OnDevice()) {
        TIxo3of9BarCode bc;
        PrintBarcode(bc, *this, Left, Top, Width, Height, NarrowWidth, WideWidth, Inches, Vertical, BarData);
    } else if (TIxoIxoFile *doc = Recorder()) {
        doc->Print3of9Barcode(Left, Top, Width, Height, NarrowWidth, WideWidth, Inches, Vertical, BarData);
    }
}

void TIxoCanvas::Print2of5Barcode(int32_t Left, int32_t Top, int32_t Width, int32_t Height, int32_t NarrowWidth,
                                  int32_t WideWidth, bool Inches, bool Vertical, const QString &BarData)
{
    if (OnDevice()) {
        TIxo2of5BarCode bc;
        PrintBarcode(bc, *this, Left, Top, Width, Height, NarrowWidth, WideWidth, Inches, Vertical, BarData);
    } else if (TIxoIxoFile *doc = Recorder()) {
        doc->Print2of5Barcode(Left, Top, Width, Height, NarrowWidth, WideWidth, Inches, Vertical, BarData);
    }
}

// ---- TIxoOutput -----------------------------------------------------------------------

TIxoOutput::TIxoOutput()
    : FPrinter(&ixo::Printer()), FIxoCanvas(std::make_unique<TIxoCanvas>()),
      FIxoPrinterSetup(std::make_unique<TIxoPrinterSetup>()), FPixelsPerInchX(Screen().PixelsPerInch()),
      FPixelsPerInchY(Screen().PixelsPerInch())
{
}

TIxoOutput::~TIxoOutput()
{
    // The canvas first: it lets go of the device context and may still look
    // at the document.
    FIxoCanvas.reset();
    try {
        // DropDocument may end the document and call the viewer's Finish hook. Its exceptions are
        // swallowed because this is a destructor.
        DropDocument();
    } catch (...) {
    }
    FIxoFile.reset();
}

void TIxoOutput::DropDocument()
{
    // The viewer keeps the document; once the job goes nobody records into it
    // any more, so it is complete.
    const std::shared_ptr<TIxoIxoFile> doc = std::move(FIxoFile);
    TComponent *viewer = FIxoViewer.Get();
    // The document is moved out of the member first, so the member is empty whatever happens next.
    // The document is ended and handed over only while it is still running and both a viewer and a
    // Finish hook exist.
    if (doc && doc->Running() && viewer && IxoViewerHooks.Finish) {
        doc->EndDoc();
        IxoViewerHooks.Finish(viewer);
    }
}

std::shared_ptr<TIxoIxoFile> TIxoOutput::ReleaseIxoFile()
{
    // Moved from, the member is empty.
    return std::move(FIxoFile);
}

void TIxoOutput::SetDestination(TIxoDestination Value)
{
    // An unchanged destination is ignored. Otherwise the canvas is told as well, so that its
    // Recorder test follows the new destination.
    if (Value == FDestination) return;
    FDestination = Value;
    FIxoCanvas->SetDestination(Value);
}

HDC TIxoOutput::Handle() const
{
    // On the printer destination the printer is asked for its handle on every call. Other
    // destinations use the stored handle, which is null for documents.
    return FDestination == adPrinter ? FPrinter->Handle() : FHandle;
}

void TIxoOutput::SetIxoPrinterSetup(const TIxoPrinterSetup *Value)
{
    FIxoPrinterSetup->Assign(Value);
}

void TIxoOutput::FixupPage()
{
    // Applies to printers only. The resolution is read from the device, MM_ANISOTROPIC allows
    // separate x and y scaling, and the viewport origin is moved by the print offset minus the
    // unprintable margin.
    if (FDestination != adPrinter) return;
    HDC dc = Handle();
    FPixelsPerInchX = GetDeviceCaps(dc, LOGPIXELSX);
    FPixelsPerInchY = GetDeviceCaps(dc, LOGPIXELSY);
    SetMapMode(dc, MM_ANISOTROPIC);
    // The callback runs before the offsets are read, so it can set PrintOffsetX and PrintOffsetY
    // for this page.
    if (OnPrintOffset) OnPrintOffset();
    const TPoint res = IxoGetResolution(dc);
    // Example: PrintOffsetX 30 at a 600 resolution gives MulDiv(30, 600, 300) = 60. A left print
    // area of 0.25 inch at 600 pixels per inch subtracts 150, so the origin x is -90.
    const int32_t x =
        MulDiv(PrintOffsetX, res.X, 300) - int32_t(Round(FPixelsPerInchX * FIxoPrinterSetup->LeftPrintArea()));
    const int32_t y =
        MulDiv(PrintOffsetY, res.Y, 300) - int32_t(Round(FPixelsPerInchY * FIxoPrinterSetup->TopPrintArea()));
    SetViewportOrgEx(dc, x, y, nullptr);
}

void TIxoOutput::BeginDoc()
{
    FLoadPercent = 0;
    // The document of the last run goes before a new one is made.
    if (FDestination == adIxoFile || FDestination == adPreview) DropDocument();
    FIxoViewer = nullptr;
    FExceptionText.clear();
    switch (FDestination) {
    case adPrinter:
        FIxoPrinterSetup->SetData();
        FIxoPrinterSetup->GetData();
        // An empty description gives the default job title.
        FPrinter->SetTitle(FDescription.isEmpty() ? QStringLiteral("Untitled Report") : FDescription);
        FPrinter->BeginDoc();
        FHandle = FPrinter->Handle();
        FixupPage();
        break;
    case adIxoFile:
    case adPreview: {
        auto doc = std::make_unique<TIxoIxoFile>();
        // A file is written only for the file destination, with a non-empty name and FCreateFile
        // set. A preview never creates one.
        doc->SetCreateFile(FDestination == adIxoFile && !FFileName.isEmpty() && FCreateFile);
        doc->SetFileName(FFileName);
        doc->SetDescription(FDescription);
        FHandle = nullptr;
        // A paper of the page's own size is what the document records; the
        // sheet a printer answers with is only where it will be printed.
        TIxoPrinterSetup &ps = *FIxoPrinterSetup;
        // A user-defined paper size, with its length and width, is saved before the
        // SetData/GetData round trip and put back afterwards.
        const bool custom = ps.PaperSize() == DMPAPER_USER;
        const double length = ps.Length(), width = ps.Width();
        ps.SetData();
        ps.GetData();
        if (custom) {
            ps.SetPaperSize(DMPAPER_USER);
            ps.SetLength(length);
            ps.SetWidth(width);
        }
        doc->SetIxoPrinterSetup(FIxoPrinterSetup.get());
        doc->SetPixelsPerInchX(FPixelsPerInchX);
        doc->SetPixelsPerInchY(FPixelsPerInchY);
        doc->BeginDoc();
        // The document is stored before Create is called, so the viewer receives the shared
        // pointer the job holds.
        FIxoFile = std::move(doc);
        // The viewer shows the document while it is recorded; the job lets
        // go of it at EndDoc.
        if (FDestination == adPreview && IxoViewerHooks.Create) FIxoViewer = IxoViewerHooks.Create(FIxoFile);
        break;
    }
    case adNoWhere:
        break;
    }
    // Runs for every destination after the switch. The canvas gets this output, the new handle
    // (null for documents) and the resolutions FixupPage may have read.
    FIxoCanvas->SetIxoOutput(this);
    FIxoCanvas->SetHandle(Handle());
    FIxoCanvas->SetPixelsPerInchX(FPixelsPerInchX);
    FIxoCanvas->SetPixelsPerInchY(FPixelsPerInchY);
}

void TIxoOutput::StartPage()
{
    switch (FDestination) {
    case adPrinter:
        ixo::StartPage(Handle());
        // Each printer page reapplies the mapping and offsets, and the font is selected into the
        // context again.
        FixupPage();
        FIxoCanvas->FontChanged();
        break;
    case adIxoFile:
    case adPreview:
        // Pages are recorded only while the document runs. Each page takes the current printer
        // setup and load percentage.
        if (FIxoFile && FIxoFile->Running()) {
            FIxoFile->SetIxoPrinterSetup(FIxoPrinterSetup.get());
            FIxoFile->NewPage();
            FIxoFile->SetPercentDone(FLoadPercent);
        }
        break;
    case adNoWhere:
        break;
    }
}

void TIxoOutput::EndPage()
{
    if (FDestination == adPrinter) ixo::EndPage(Handle());
}

void TIxoOutput::NewPage()
{
    EndPage();
    StartPage();
}

void TIxoOutput::EndDoc()
{
    FLoadPercent = 100;
    // The canvas lets go of the handle, deleting its created objects, before the printer job or
    // document ends.
    FIxoCanvas->SetHandle(nullptr);
    switch (FDestination) {
    case adPrinter:
        // A printer failure at EndDoc is kept in FExceptionText instead of being thrown.
        try {
            FPrinter->EndDoc();
        } catch (const Exception &e) {
            FExceptionText = e.Message();
        }
        break;
    case adIxoFile:
    case adPreview:
        // A document that never started, or has already finished, is left alone.
        if (!FIxoFile || !FIxoFile->Running()) break;
        FIxoFile->EndDoc();
        FIxoFile->SetPercentDone(100);
        if (FDestination == adPreview) {
            // The document is the viewer's now. With the viewer closed while
            // it was recorded, the job keeps it, so that it is not lost.
            if (TComponent *viewer = FIxoViewer.Get(); viewer && IxoViewerHooks.Finish) {
                FIxoFile.reset();
                IxoViewerHooks.Finish(viewer);
            }
        }
        break;
    case adNoWhere:
        break;
    }
}

void TIxoOutput::Abort()
{
    FIxoCanvas->SetHandle(nullptr);
    if (FDestination == adPrinter) {
        // The handle is fetched before FPrinter->Abort and then passed to AbortDoc. Every other
        // destination ends normally through EndDoc, so an aborted preview still reaches its
        // viewer.
        HDC dc = Handle();
        FPrinter->Abort();
        AbortDoc(dc);
    } else {
        EndDoc();
    }
}

} // namespace ixo
