#include "output/IxoPlay.h"
#include "output/IxoPlayPictures.h"

#include "framework/gdi/DeviceContext.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/pictures/Graphic.h"
#include "framework/graphics/pictures/Metafile.h"
#include "framework/graphics/pictures/RasterImages.h"
#include "framework/printers/DevMode.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoCtrl.h"
#include "output/IxoFile.h"
#include "output/IxoFiler.h"
#include "output/IxoImg.h"
#include "output/IxoRtfP.h"
#include "output/IxoStr.h"
#include "output/IxoUnits.h"
#include "output/IxoUtil.h"
#include "output/IxoXport.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ixo {

// ---- custom record handlers ----------------------------------------------------------

namespace {

// A plain pointer, never a static object: start-up runs before this
// library's static objects are constructed.
std::vector<TIxoRecType> *GRecTypes = nullptr;

void InitFileUnit()
{
    DuplexNewJob = false;
    if (!GRecTypes) GRecTypes = new std::vector<TIxoRecType>;
}

void FreeFileUnit()
{
    delete GRecTypes;
    GRecTypes = nullptr;
}

// Codes are read as unsigned 16-bit numbers: only 0 .. 32767 can match.
TIxoRecordPrintEvent FindRecType(int32_t code)
{
    if (GRecTypes && code >= 0)
        for (const TIxoRecType &t : *GRecTypes)
            if (t.RecordType == code) return t.RecordPrintEvent;
    return nullptr;
}

} // namespace

IXO_UNIT(uoFile, "IxoFile", InitFileUnit, FreeFileUnit);

void IxoAddRecordType(int16_t RecordType, TIxoRecordPrintEvent RecordPrintEvent)
{
    if (!GRecTypes)
        throw EInvalidOperation(QStringLiteral("Custom record types can be added only while the library is loaded"));
    GRecTypes->push_back(TIxoRecType{RecordType, RecordPrintEvent});
}

// ---- the player ----------------------------------------------------------------------

namespace {

// From document pixels to the device's pixels, asked of the device context
// for every record (a printer's resolution may change between pages).
struct TPlayScale {
    int32_t DestX, DestY, FromX, FromY;

    TPlayScale(const TIxoIxoFile &doc, HDC dc)
    {
        DestX = GetDeviceCaps(dc, LOGPIXELSX);
        if (doc.HorzScale() != 100) DestX = MulDiv(DestX, doc.HorzScale(), 100);
        DestY = GetDeviceCaps(dc, LOGPIXELSY);
        if (doc.VertScale() != 100) DestY = MulDiv(DestY, doc.VertScale(), 100);
        FromX = doc.PixelsPerInchX();
        FromY = doc.PixelsPerInchY();
    }
    // Record coordinates are 16-bit and stay so once scaled: a device
    // coordinate beyond 32767 wraps.
    int32_t X(int32_t v) const { return int16_t(MulDiv(v, DestX, FromX)); }
    int32_t Y(int32_t v) const { return int16_t(MulDiv(v, DestY, FromY)); }
    int32_t X32(int32_t v) const { return MulDiv(v, DestX, FromX); }
    int32_t Y32(int32_t v) const { return MulDiv(v, DestY, FromY); }
    TRect R(const TIxoFieldValue &f) const
    {
        TRect r;
        r.Left = X32(f.V[0]);
        r.Top = Y32(f.V[1]);
        r.Right = r.Left + X32(f.V[2] - f.V[0]);
        r.Bottom = r.Top + Y32(f.V[3] - f.V[1]);
        return r;
    }
};

// The bytes of a stream field as a stream of their own, standing at 0.
std::unique_ptr<TMemoryStream> FieldStream(TStream &s, const TIxoFieldValue &f)
{
    QByteArray bytes;
    if (f.DataLen > 0) {
        bytes.resize(qsizetype(f.DataLen));
        s.Seek(f.DataPos, TSeekOrigin::soBeginning);
        s.ReadBuffer(bytes.data(), f.DataLen);
    }
    return std::make_unique<TMemoryStream>(std::move(bytes));
}

} // namespace

class TIxoPlayer {
public:
    TIxoPlayer(TIxoIxoFile &doc, HDC dc) : Doc(doc), DC(dc), S(*doc.Stream()), Scale(doc, dc)
    {
        TIxoExportFilter *f = doc.ExportFilter();
        Filter = doc.Exporting() && f && !f->IsGraphicExport() ? f : nullptr;
    }

    static void PlayPage(TIxoIxoFile &doc, HDC dc, int32_t page);
    static void PlayRecord(TIxoIxoFile &doc, int32_t code, HDC dc);
    int32_t Page = 0;      // the page played, 0 when not known
    int64_t SelectPos = 0; // where the selection being played begins

private:
    // Plays a record read by IxoReadRecord and leaves the stream after it.
    void Play(const TIxoRecord &r);
    // The entry with its objects made at the destination resolution.
    TIxoIxoFileObject *Use(int32_t index);
    void Select(int32_t index);
    QString Text(const TIxoFieldValue &f);
    void Shape(const TIxoRecord &r);
    void Graphic(const TIxoRecord &r);
    void Bitmap(const TIxoRecord &r);
    void RichText(const TIxoRecord &r);
    void Polygon(const TIxoRecord &r);
    void Barcode(const TIxoRecord &r);
    // Counts a picture's decoded pixels against the page's allowance.
    void ChargePixels(int64_t width, int64_t height);
    static void EndPage(TIxoIxoFile &doc, HDC dc);

    TIxoIxoFile &Doc;
    HDC DC;
    TStream &S;
    TPlayScale Scale;
    TIxoExportFilter *Filter = nullptr;
};

// Shapes are outlined with a copy of the last pen whose width is scaled like
// an x coordinate; text and lines keep the entry's own pen.
class TScaledPen {
public:
    TScaledPen(HDC dc, TIxoIxoFileObject *entry, const TPlayScale &scale) : FDC(dc), FEntry(entry)
    {
        if (!FEntry) return;
        const TGdiPen *pen = AsPen(FEntry->SelectPen);
        if (!pen) return;
        LOGPEN lp = pen->Log;
        lp.lopnWidth.X = scale.X(lp.lopnWidth.X);
        FPen = CreatePenIndirect(lp);
        SelectObject(FDC, FPen);
    }
    ~TScaledPen()
    {
        if (!FPen) return;
        SelectObject(FDC, FEntry->SelectPen);
        DeleteObject(FPen);
    }
    TScaledPen(const TScaledPen &) = delete;
    TScaledPen &operator=(const TScaledPen &) = delete;

private:
    HDC FDC;
    TIxoIxoFileObject *FEntry;
    HPEN FPen = nullptr;
};

TIxoIxoFileObject *TIxoPlayer::Use(int32_t index)
{
    TIxoIxoFileObject *o = Doc.Objects(index);
    const bool made = o->Font || o->Pen || o->Brush;
    o->CreateObject(Scale.DestY);
    if (!made && (o->Font || o->Pen || o->Brush)) Doc.FPlayObjects.push_back(index);
    return o;
}

QString TIxoPlayer::Text(const TIxoFieldValue &f)
{
    if (f.Kind == TIxoFieldKind::CountedText || (f.Kind == TIxoFieldKind::String && IxoUnicodeStrings(Doc.Version()))) {
        // Straight into the text: one allocation per string.
        const int64_t n = f.DataLen / 2;
        if (n <= 0) return {};
        QString text(qsizetype(n), Qt::Uninitialized);
        S.Seek(f.DataPos, TSeekOrigin::soBeginning);
        S.ReadBuffer(text.data(), n * 2);
        return text;
    }
    return IxoReadStringField(S, f, Doc.Version());
}

void TIxoPlayer::Select(int32_t index)
{
    // The loader refuses such a file, but a page after a record of an
    // application's own kind is not checked there.
    if (index < 0 || index >= Doc.ObjectCount())
        throw Exception(IxoUnknownObjectText(Page, SelectPos, index, Doc.ObjectCount()));
    TIxoIxoFileObject *o = Doc.Objects(index);
    if (o->ObjectType == aotNone) return;
    o = Use(index);
    switch (o->ObjectType) {
    case aotFont:
        if (Filter) {
            Filter->SetLogFont(*o->Font, o->LogFont);
        } else {
            SelectObject(DC, o->SelectFont);
            SetTextColor(DC, ColorToColorRef(o->LogFont.Color));
        }
        Doc.SetLastFont(index);
        break;
    case aotPen:
        if (Filter)
            Filter->SetPen(*o->Pen);
        else
            SelectObject(DC, o->SelectPen);
        Doc.SetLastPen(index);
        break;
    case aotBrush:
        if (Filter) {
            Filter->SetBrush(*o->Brush);
        } else {
            SelectObject(DC, o->SelectBrush);
            SetBkColor(DC, ColorToColorRef(o->LogBrush.Color));
            SetBkMode(DC, BrushStyleFromOrdinal(o->LogBrush.Style) == bsSolid ? OPAQUE : TRANSPARENT);
        }
        Doc.SetLastBrush(index);
        break;
    case aotNone:
        break;
    }
}

void TIxoPlayer::Play(const TIxoRecord &r)
{
    const TIxoFieldValue *f = r.Fields;
    switch (r.Code) {
    case ircSelectObject:
        SelectPos = r.Pos;
        Select(f[0].V[0]);
        break;
    case ircPageStart:
    case ircPageEnd:
        break;
    case ircSetTextAlign:
        if (Filter)
            Filter->SetTextAlign(uint16_t(f[0].V[0]));
        else
            SetTextAlign(DC, uint16_t(f[0].V[0]));
        break;
    case ircTextout: {
        const QString text = Text(f[2]);
        if (Filter)
            Filter->Textout(Scale.X(f[0].V[0]), Scale.Y(f[1].V[0]), text);
        else
            TextOutW(DC, Scale.X(f[0].V[0]), Scale.Y(f[1].V[0]), text);
        break;
    }
    case ircMoveTo:
        if (Filter)
            Filter->MoveTo(Scale.X(f[0].V[0]), Scale.Y(f[1].V[0]));
        else
            MoveToEx(DC, Scale.X(f[0].V[0]), Scale.Y(f[1].V[0]), nullptr);
        break;
    case ircLineTo:
        if (Filter)
            Filter->LineTo(Scale.X(f[0].V[0]), Scale.Y(f[1].V[0]));
        else
            LineTo(DC, Scale.X(f[0].V[0]), Scale.Y(f[1].V[0]));
        break;
    case ircPTextout: {
        const QString text = Text(f[2]);
        const auto *t = reinterpret_cast<const char16_t *>(text.utf16());
        if (Filter)
            Filter->PTextout(Scale.X(f[0].V[0]), Scale.Y(f[1].V[0]), t, int32_t(text.size()));
        else
            TextOutW(DC, Scale.X(f[0].V[0]), Scale.Y(f[1].V[0]), t, int32_t(text.size()));
        break;
    }
    case ircExtTextout: {
        const QString text = Text(f[4]);
        const auto *t = reinterpret_cast<const char16_t *>(text.utf16());
        const TRect rect = Scale.R(f[3]);
        const uint16_t options = uint16_t(f[2].V[0]);
        if (Filter)
            Filter->ExtTextout(Scale.X(f[0].V[0]), Scale.Y(f[1].V[0]), options, rect, t, uint16_t(text.size()));
        else
            ExtTextOutW(DC, Scale.X(f[0].V[0]), Scale.Y(f[1].V[0]), options, &rect, t, int32_t(text.size()), nullptr);
        break;
    }
    case ircTextRect: {
        const QString text = Text(f[3]);
        const TRect rect = Scale.R(f[0]);
        if (Filter) {
            Filter->TextRect(rect, Scale.X(f[1].V[0]), Scale.Y(f[2].V[0]), text);
        } else {
            uint32_t options = ETO_CLIPPED;
            if (Doc.LastBrush() >= 0 && BrushStyleFromOrdinal(Doc.Objects(Doc.LastBrush())->LogBrush.Style) != bsClear)
                options |= ETO_OPAQUE;
            ExtTextOutW(DC, Scale.X(f[1].V[0]), Scale.Y(f[2].V[0]), options, &rect,
                        reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()), nullptr);
        }
        break;
    }
    case ircFillRect: {
        if (Doc.LastBrush() < 0) break;
        TRect rect = Scale.R(f[0]);
        if (Filter) {
            Filter->FillRect(rect);
        } else {
            // A rule thinner than a screen pixel must still show in the preview.
            if (IxoIsScreen(DC)) {
                if (rect.Right < rect.Left + 1) rect.Right = rect.Left + 1;
                if (rect.Bottom < rect.Top + 1) rect.Bottom = rect.Top + 1;
            }
            FillRect(DC, rect, Use(Doc.LastBrush())->SelectBrush);
        }
        break;
    }
    case ircRectangle:
    case ircRoundRect:
    case ircEllipse:
    case ircDrawShapeType:
        Shape(r);
        break;
    case ircDraw:
    case ircStretchDraw:
        Graphic(r);
        break;
    case ircShadeRect: {
        const TRect rect = Scale.R(f[0]);
        const auto shade = static_cast<TIxoShadePercent>(f[1].V[0]);
        if (Filter)
            Filter->ShadeRect(rect, shade);
        else
            IxoShadeRect(DC, rect, shade);
        break;
    }
    case ircSetBkColor:
        if (Filter)
            Filter->SetBkColor(f[0].V[0]);
        else
            SetBkColor(DC, COLORREF(f[0].V[0]));
        break;
    case ircTextJustify: {
        if (Doc.LastFont() < 0) break;
        const QString text = Text(f[3]);
        const TRect rect = Scale.R(f[0]);
        // Files of the first version have no FullRect: the text's own rectangle is it.
        const TRect full = r.FieldCount > 5 ? Scale.R(f[5]) : rect;
        const bool endParagraph = f[4].V[0] != 0;
        if (Filter)
            Filter->TextJustify(rect, Scale.X(f[1].V[0]), Scale.Y(f[2].V[0]), text, endParagraph, full);
        else
            IxoTextJustify(DC, rect, Scale.X(f[1].V[0]), Scale.Y(f[2].V[0]), text, endParagraph, full);
        break;
    }
    case ircDrawBitmap:
    case ircStretchDrawBitmap:
        Bitmap(r);
        break;
    case ircRtfDraw:
        RichText(r);
        break;
    case ircDrawCheckBox: {
        const TRect rect = Scale.R(f[0]);
        const auto style = static_cast<TIxoCheckStyle>(f[1].V[0]);
        const int32_t thickness = Scale.X(f[3].V[0]);
        if (Filter)
            Filter->DrawCheckBox(rect, style, TColor(f[2].V[0]), thickness);
        else
            IxoDrawCheckBox(DC, rect, style, TColor(f[2].V[0]), thickness);
        break;
    }
    case ircPolyDrawType:
        Polygon(r);
        break;
    case ircPrint3of9Barcode:
    case ircPrint2of5Barcode:
        Barcode(r);
        break;
    case ircPrinterInfo:
        S.Seek(f[0].DataPos, TSeekOrigin::soBeginning);
        S.ReadBuffer(&Doc.IxoFilePrinterInfo, sizeof Doc.IxoFilePrinterInfo);
        break;
    case ircPrinterSetup:
        // From the record's length word; the set-up reads no further than it.
        S.Seek(f[0].DataPos - 4, TSeekOrigin::soBeginning);
        {
            TIxoPrinterSetup &aps = *Doc.IxoPrinterSetup();
            bool sheetGiven = true;
            if (aps.ReadFromStream(S, &sheetGiven) && !sheetGiven && aps.PaperSize() == DMPAPER_USER)
                Doc.InheritCustomSheet(aps, Doc.FPlayPage);
        }
        break;
    default:
        break;
    }
    S.Seek(r.End, TSeekOrigin::soBeginning);
}

void TIxoPlayer::Shape(const TIxoRecord &r)
{
    const TIxoFieldValue *f = r.Fields;
    const TPlayScale &s = Scale;
    if (Filter) {
        switch (r.Code) {
        case ircRectangle:
            Filter->Rectangle(s.X(f[0].V[0]), s.Y(f[1].V[0]), s.X(f[2].V[0]), s.Y(f[3].V[0]));
            break;
        case ircRoundRect:
            Filter->RoundRect(s.X(f[0].V[0]), s.Y(f[1].V[0]), s.X(f[2].V[0]), s.Y(f[3].V[0]), s.X(f[4].V[0]),
                              s.Y(f[5].V[0]));
            break;
        case ircEllipse:
            Filter->Ellipse(s.X(f[0].V[0]), s.Y(f[1].V[0]), s.X(f[2].V[0]), s.Y(f[3].V[0]));
            break;
        default: // fields: type, x1, x2, x3, x4, y1, y2, y3, y4
            Filter->DrawShapeType(static_cast<TIxoDrawType>(f[0].V[0]), s.X32(f[1].V[0]), s.Y32(f[5].V[0]),
                                  s.X32(f[2].V[0]), s.Y32(f[6].V[0]), s.X32(f[3].V[0]), s.Y32(f[7].V[0]),
                                  s.X32(f[4].V[0]), s.Y32(f[8].V[0]));
            break;
        }
        return;
    }
    TScaledPen pen(DC, Doc.LastPen() >= 0 ? Use(Doc.LastPen()) : nullptr, s);
    switch (r.Code) {
    case ircRectangle:
        Rectangle(DC, s.X(f[0].V[0]), s.Y(f[1].V[0]), s.X(f[2].V[0]), s.Y(f[3].V[0]));
        break;
    case ircRoundRect:
        RoundRect(DC, s.X(f[0].V[0]), s.Y(f[1].V[0]), s.X(f[2].V[0]), s.Y(f[3].V[0]), s.X(f[4].V[0]), s.Y(f[5].V[0]));
        break;
    case ircEllipse:
        Ellipse(DC, s.X(f[0].V[0]), s.Y(f[1].V[0]), s.X(f[2].V[0]), s.Y(f[3].V[0]));
        break;
    default:
        IxoDrawShapeType(DC, static_cast<TIxoDrawType>(f[0].V[0]), s.X32(f[1].V[0]), s.Y32(f[5].V[0]), s.X32(f[2].V[0]),
                         s.Y32(f[6].V[0]), s.X32(f[3].V[0]), s.Y32(f[7].V[0]), s.X32(f[4].V[0]), s.Y32(f[8].V[0]));
        break;
    }
}

void TIxoPlayer::Polygon(const TIxoRecord &r)
{
    const TIxoFieldValue &pts = r.Fields[1];
    const int32_t n = pts.V[0];
    // Most polygons are small: their points stay on the stack.
    std::array<TPoint, 64> local;
    std::vector<TPoint> heap;
    TPoint *p = local.data();
    if (n > int32_t(local.size())) {
        heap.resize(size_t(n));
        p = heap.data();
    }
    // The record's pairs of 32-bit x, y are laid out as TPoint is.
    static_assert(sizeof(TPoint) == 8);
    S.Seek(pts.DataPos, TSeekOrigin::soBeginning);
    S.ReadBuffer(p, int64_t(n) * 8);
    for (int32_t i = 0; i < n; ++i)
        p[i] = TPoint{Scale.X32(p[i].X), Scale.Y32(p[i].Y)};
    const auto type = static_cast<TIxoPolyType>(r.Fields[0].V[0]);
    if (Filter) {
        Filter->PolyDrawType(type, p, n);
        return;
    }
    TScaledPen pen(DC, Doc.LastPen() >= 0 ? Use(Doc.LastPen()) : nullptr, Scale);
    IxoPolyDrawType(DC, type, p, n);
}

namespace {

int64_t gPictureBudget = IxoPlayPictureBytes;

// What keeping a picture costs (see IxoPlayPictureBytes).
int64_t PictureBytes(const QByteArray &bytes, int64_t pixels)
{
    return 2 * int64_t(bytes.size()) + 4 * pixels;
}

// The pictures of one document (see IxoForgetPlayPictures), the latest used last.
class TPlayPictures {
public:
    std::shared_ptr<TGraphic> Find(const QByteArray &bytes, const QSize &drawnFor, bool whole, int64_t &pixels)
    {
        for (auto it = FEntries.begin(); it != FEntries.end(); ++it) {
            if (it->Whole != whole || it->DrawnFor != drawnFor || it->Bytes != bytes) continue;
            std::rotate(it, it + 1, FEntries.end());
            pixels = FEntries.back().Pixels;
            return FEntries.back().Graphic;
        }
        return nullptr;
    }
    void Add(const QByteArray &bytes, const QSize &drawnFor, bool whole, std::shared_ptr<TGraphic> graphic,
             int64_t pixels)
    {
        const int64_t cost = PictureBytes(bytes, pixels);
        if (pixels > IxoPlayPicturePixels || cost > gPictureBudget) return;
        while (!FEntries.empty() && (FPixels + pixels > IxoPlayPicturePixels || FBytes + cost > gPictureBudget ||
                                     FEntries.size() >= size_t(IxoPlayPictures))) {
            FPixels -= FEntries.front().Pixels;
            FBytes -= PictureBytes(FEntries.front().Bytes, FEntries.front().Pixels);
            FEntries.erase(FEntries.begin());
        }
        FEntries.push_back({bytes, drawnFor, whole, std::move(graphic), pixels});
        FPixels += pixels;
        FBytes += cost;
    }
    int64_t Held() const { return FBytes; }

private:
    struct TEntry {
        QByteArray Bytes;
        QSize DrawnFor;
        bool Whole = false;
        std::shared_ptr<TGraphic> Graphic;
        int64_t Pixels = 0;
    };
    std::vector<TEntry> FEntries;
    int64_t FPixels = 0;
    int64_t FBytes = 0;
};

// By document; playing runs on the thread of the application's windows.
std::unordered_map<const TIxoIxoFile *, TPlayPictures> &PlayPictures()
{
    static auto *pictures = new std::unordered_map<const TIxoIxoFile *, TPlayPictures>;
    return *pictures;
}

} // namespace

void IxoForgetPlayPictures(const TIxoIxoFile *IxoFile)
{
    PlayPictures().erase(IxoFile);
}

int64_t IxoPlayPicturesHeld(const TIxoIxoFile *IxoFile)
{
    auto it = PlayPictures().find(IxoFile);
    return it == PlayPictures().end() ? 0 : it->second.Held();
}

int64_t IxoSetPlayPictureBudget(int64_t Bytes)
{
    return std::exchange(gPictureBudget, Bytes);
}

void TIxoPlayer::Graphic(const TIxoRecord &r)
{
    // Record 32: x, y, kind, stream; record 33: rect, kind, stream. The kind
    // is not needed: the bytes tell what they are.
    const bool stretch = r.Code == ircStretchDraw;
    const TIxoFieldValue &data = r.Fields[stretch ? 2 : 3];
    auto bytes = FieldStream(S, data);
    const TRect box = stretch ? Scale.R(r.Fields[0]) : TRect{};
    // Drawn on a device, a picture needs no more pixels than it covers there;
    // an export filter gets it whole.
    std::function<QSize(QSize)> drawSize;
    // What the decoded pixels depend on besides the bytes: the box, or the
    // scale the picture's own size is drawn at.
    QSize drawnFor;
    if (!Filter) {
        drawSize = [&](QSize own) {
            const int64_t w = stretch ? int64_t(box.Right) - box.Left : Scale.X32(own.width());
            const int64_t h = stretch ? int64_t(box.Bottom) - box.Top : Scale.Y32(own.height());
            return QSize(int(std::min<int64_t>(std::abs(w), INT32_MAX)),
                         int(std::min<int64_t>(std::abs(h), INT32_MAX)));
        };
        drawnFor = stretch ? drawSize(QSize()) : QSize(-Scale.X32(1 << 16), -Scale.Y32(1 << 16));
    }
    TPlayPictures &pictures = PlayPictures()[&Doc];
    int64_t pixels = 0;
    std::shared_ptr<TGraphic> g = pictures.Find(bytes->Data(), drawnFor, Filter != nullptr, pixels);
    if (!g) {
        g = IxoGetGraphic(bytes.get(), drawSize);
        if (!g) return;
        if (const auto *raster = dynamic_cast<const TRasterImage *>(g.get()))
            pixels = int64_t(raster->DecodedSize().width()) * raster->DecodedSize().height();
        else if (!dynamic_cast<const TMetafile *>(g.get())) // a metafile draws its records, it decodes no pixels
            pixels = int64_t(std::max(g->Width(), 0)) * std::max(g->Height(), 0);
        pictures.Add(bytes->Data(), drawnFor, Filter != nullptr, g, pixels);
    }
    // Every page pays for its pictures, decoded for it or before.
    ChargePixels(pixels, 1);
    TRect rect = box;
    if (!stretch) {
        rect.Left = Scale.X(r.Fields[0].V[0]);
        rect.Top = Scale.Y(r.Fields[1].V[0]);
        rect.Right = rect.Left + Scale.X32(g->Width());
        rect.Bottom = rect.Top + Scale.Y32(g->Height());
    }
    if (Filter)
        Filter->StretchDraw(rect, *g);
    else
        IxoStretchDrawBitMap(DC, rect, g.get());
}

void TIxoPlayer::ChargePixels(int64_t width, int64_t height)
{
    Doc.FPlayPixels += std::max<int64_t>(width, 0) * std::max<int64_t>(height, 0);
    if (Doc.FPlayPixels > IxoMaxPagePicturePixels)
        throw EInvalidGraphic(QStringLiteral("The pictures of this page need more than %1 million pixels: the page "
                                             "is not drawn beyond them")
                                  .arg(IxoMaxPagePicturePixels / 1000000));
}

void TIxoPlayer::Bitmap(const TIxoRecord &r)
{
    const bool stretch = r.Code == ircStretchDrawBitmap;
    auto bytes = FieldStream(S, r.Fields[stretch ? 1 : 2]);
    if (Filter) {
        if (stretch)
            Filter->StretchDrawBitmap(Scale.R(r.Fields[0]), *bytes);
        else
            Filter->DrawBitmap(Scale.X(r.Fields[0].V[0]), Scale.Y(r.Fields[1].V[0]), *bytes);
        return;
    }
    TIxoBitmap bmp;
    bmp.SetPixelsPerInch(MulDiv(Doc.PixelsPerInchX(), 100, Doc.VertScale()));
    bmp.LoadFromStream(bytes.get());
    ChargePixels(bmp.Width(), bmp.Height());
    if (stretch)
        bmp.StretchDraw(DC, Scale.R(r.Fields[0]));
    else
        bmp.Draw(DC, Scale.X(r.Fields[0].V[0]), Scale.Y(r.Fields[1].V[0]));
}

void TIxoPlayer::RichText(const TIxoRecord &r)
{
    // Fields: length word (not used), rect, SetDefFont, StartPos, EndPos, stream.
    if (Doc.LastFont() < 0) return;
    const TIxoFieldValue *f = r.Fields;
    const TRect rect = Scale.R(f[1]);
    const bool setDefFont = f[2].V[0] != 0;
    auto bytes = FieldStream(S, f[5]);
    if (Filter) {
        Filter->RtfDraw(rect, *bytes, f[3].V[0], f[4].V[0], setDefFont);
        return;
    }
    TIxoRtfDraw rtf;
    rtf.SetFont(Use(Doc.LastFont())->Font.get());
    rtf.SetDefaultFont = setDefFont;
    rtf.SetRangeStart(f[3].V[0]);
    rtf.SetRangeEnd(f[4].V[0]);
    rtf.SetPixelsPerInchX(Scale.DestX);
    rtf.SetPixelsPerInchY(Scale.DestY);
    rtf.SetOutRect(rect);
    rtf.SetHandle(DC);
    rtf.LoadFromStream(*bytes);
    rtf.Print();
}

void TIxoPlayer::Barcode(const TIxoRecord &r)
{
    // Fields: left, top, width, height, narrow, wide, inches, vertical, bar data.
    if (Doc.LastBrush() < 0) return;
    const TIxoFieldValue *f = r.Fields;
    const QString data = Text(f[8]);
    const bool inches = f[6].V[0] != 0;
    const bool vertical = f[7].V[0] != 0;
    const int32_t left = Scale.X(f[0].V[0]);
    const int32_t top = Scale.Y(f[1].V[0]);
    const int32_t width = Scale.X(f[2].V[0]);
    const int32_t height = Scale.Y(f[3].V[0]);
    int32_t narrow = f[4].V[0];
    int32_t wide = f[5].V[0];
    // Widths in thousandths of an inch are the printer's to convert; the
    // screen gets them scaled like any other size.
    if (!inches || IxoIsScreen(DC)) {
        narrow = vertical ? Scale.Y(narrow) : Scale.X(narrow);
        wide = vertical ? Scale.Y(wide) : Scale.X(wide);
    }
    const bool code39 = r.Code == ircPrint3of9Barcode;
    if (Filter) {
        if (code39)
            Filter->Print3of9Barcode(left, top, width, height, narrow, wide, inches, vertical, data);
        else
            Filter->Print2of5Barcode(left, top, width, height, narrow, wide, inches, vertical, data);
        return;
    }
    TIxo3of9BarCode bc39;
    TIxo2of5BarCode bc25;
    TIxoBarCode &bc = code39 ? static_cast<TIxoBarCode &>(bc39) : static_cast<TIxoBarCode &>(bc25);
    bc.SetWidth(width);
    bc.SetHeight(height);
    bc.SetWidthInInches_1000(inches);
    bc.SetVertical(vertical);
    bc.SetNarrowWidth(narrow);
    bc.SetWideWidth(wide);
    bc.PrintDC(DC, Use(Doc.LastBrush())->SelectBrush, left, top, data);
}

void TIxoPlayer::EndPage(TIxoIxoFile &doc, HDC dc)
{
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    for (const int32_t i : doc.FPlayObjects)
        if (i < doc.ObjectCount()) doc.Objects(i)->DeleteObject();
    doc.FPlayObjects.clear();
}

void TIxoPlayer::PlayPage(TIxoIxoFile &doc, HDC dc, int32_t page)
{
    const int32_t count = doc.PageCount();
    if (count == 0 || !doc.Stream()) return;
    // The last page of a recording in progress is not complete yet.
    if (doc.Running() && (page < 1 || page > count - 1)) return;
    // EListError for a page outside the document.
    const int32_t start = doc.PagePos(page > 0 ? page - 1 : -1);

    TStream &s = *doc.Stream();
    const int64_t keep = s.Position();
    const int64_t size = s.Size();
    const float version = doc.Version();
    // Each page plays on its own: what an earlier page selected is gone.
    doc.SetLastFont(-1);
    doc.SetLastPen(-1);
    doc.SetLastBrush(-1);
    doc.FPlayPixels = 0;
    struct TPlaying {
        TIxoIxoFile &Doc;
        TPlaying(TIxoIxoFile &d, int32_t page) : Doc(d) { Doc.FPlayPage = page; }
        ~TPlaying() { Doc.FPlayPage = 0; }
        TPlaying(const TPlaying &) = delete;
        TPlaying &operator=(const TPlaying &) = delete;
    } const playing(doc, page);
    try {
        s.Seek(start, TSeekOrigin::soBeginning);
        TIxoRecord r;
        for (;;) {
            const int64_t pos = s.Position();
            if (size - pos < 2) break;
            const TIxoReadResult res = IxoReadRecord(s, size, version, r);
            // A code read at the very end of the page data is not played.
            if (r.Code == ircPageEnd || pos + 2 >= size) break;
            // Only past a record of an application's own kind, which the
            // loader could not step over, is damage found here.
            if (res == TIxoReadResult::Damaged) throw EReadError(IxoDamagedRecordText(page, pos, r.Code, size));
            if (res == TIxoReadResult::Custom) {
                if (TIxoRecordPrintEvent handler = FindRecType(uint16_t(r.Code))) handler(dc, &doc);
                continue;
            }
            TIxoPlayer player(doc, dc);
            player.Page = page;
            player.Play(r);
        }
    } catch (...) {
        // A failed page leaves the device context and the document as a
        // finished one does: a recording in progress goes on at the end.
        EndPage(doc, dc);
        if (doc.Stream()) doc.Stream()->Seek(keep, TSeekOrigin::soBeginning);
        throw;
    }
    EndPage(doc, dc);
    s.Seek(keep, TSeekOrigin::soBeginning);
}

void TIxoPlayer::PlayRecord(TIxoIxoFile &doc, int32_t code, HDC dc)
{
    if (!doc.Stream()) throw EReadError(QStringLiteral("Stream read error"));
    TStream &s = *doc.Stream();
    const int64_t pos = s.Position();
    const TIxoRecordLayout *layout = IxoRecordLayout(int16_t(code), doc.Version());
    if (code < 0 || code > 0xFFFF || !layout) {
        if (TIxoRecordPrintEvent handler = FindRecType(code)) handler(dc, &doc);
        return;
    }
    // The record is read again from its code, so that its fields are read
    // only as far as the page data holds them.
    uint16_t before = 0;
    if (pos >= 2) {
        s.Seek(pos - 2, TSeekOrigin::soBeginning);
        s.ReadBuffer(&before, 2);
    }
    if (pos < 2 || before != uint16_t(code))
        throw EInvalidOperation(QStringLiteral("The record's code is not at the page data's position"));
    s.Seek(pos - 2, TSeekOrigin::soBeginning);
    TIxoRecord r;
    if (IxoReadRecord(s, s.Size(), doc.Version(), r) != TIxoReadResult::Ok)
        throw EReadError(QStringLiteral("Stream read error"));
    TIxoPlayer(doc, dc).Play(r);
}

// ---- TIxoIxoFile -----------------------------------------------------------------------

void TIxoIxoFile::PlayPage(HDC DC, int32_t Page)
{
    TIxoPlayer::PlayPage(*this, DC, Page);
}

void TIxoIxoFile::PlayRecord(int32_t RecType, HDC DC)
{
    TIxoPlayer::PlayRecord(*this, RecType, DC);
}

} // namespace ixo
