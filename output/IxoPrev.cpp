#include "output/IxoPrev.h"

#include "framework/forms/ExtCtrls.h"
#include "framework/gdi/DeviceContext.h"
#include "framework/gdi/FontEngine.h"
#include "framework/gdi/PainterDC.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Screen.h"
#include "framework/messages/Application.h"
#include "framework/printers/DevMode.h"
#include "framework/rtl/Exceptions.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoFile.h"
#include "output/IxoFiler.h"
#include "output/IxoSetup.h"
#include "output/IxoUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ixo {

int32_t IxoZoomPercent(TIxoZoom Mode)
{
    static const int32_t Percent[] = {200, 150, 100, 75, 50, 25, 10};
    return Mode <= az10 ? Percent[Mode] : 0;
}

namespace {

// A paper size taken from a document's settings, in pixels at a zoom: a
// missing, negative or unreadable size gives an empty page, and a giant one
// stops at the coordinate range instead of overflowing.
int32_t PaperPixels(int32_t ppi, int32_t zoom, double inches)
{
    if (!std::isfinite(inches) || inches <= 0) return 0;
    const double px = ppi * (zoom * inches / 100);
    if (!(px < double(std::numeric_limits<int32_t>::max()))) return std::numeric_limits<int32_t>::max();
    return px > 0 ? int32_t(Round(px)) : 0;
}

// rnd(extent * 100 / (ppi * inches)) - 2 for a fit zoom, at least 1 percent;
// 0 when the paper has no usable size (nothing to fit).
int32_t FitZoom(int32_t extent, int32_t ppi, double inches)
{
    if (!std::isfinite(inches) || inches <= 0 || ppi <= 0) return 0;
    const double z = extent * 100.0 / (ppi * inches);
    if (!(z < 1e9)) return int32_t(1e9);
    return int32_t(std::max<int64_t>(Round(z) - 2, 1));
}

} // namespace

TIxoPreview::TIxoPreview(TComponent *AOwner)
    : TScrollBox(AOwner), FIxoPrinterSetup(std::make_unique<TIxoPrinterSetup>()), FFiler(std::make_unique<TIxoFiler>()),
      FIxoDC(std::make_unique<TIxoDeviceContext>())
{
    auto wire = [this](TPaintBox *box) {
        box->SetBounds(0, 0, box->Width(), box->Height());
        box->OnClick = [this](TObject *Sender) { ClickedMe(Sender); };
        box->OnDblClick = [this](TObject *Sender) { DblClickedMe(Sender); };
        box->OnMouseDown = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
            PrevMouseDown(Sender, Button, Shift, X, Y);
        };
        box->OnMouseMove = [this](TObject *Sender, TShiftState Shift, int32_t X, int32_t Y) {
            PrevMouseMove(Sender, Shift, X, Y);
        };
        box->OnMouseUp = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
            PrevMouseUp(Sender, Button, Shift, X, Y);
        };
        box->SetParent(this);
    };
    FPaintBox = new TPaintBox(this);
    wire(FPaintBox);
    FPaintBox2 = new TPaintBox(this);
    // At design time the client-sized box would only stand in the designer's way.
    if (!Designing()) FPaintBox2->SetAlign(alClient);
    wire(FPaintBox2);
    // The font configuration and the first glyph tables load here rather than
    // inside the first paint, so the first page shows as fast as any other.
    if (!Designing()) TFontEngine::WarmUp(Screen().PixelsPerInch());
}

TIxoPreview::~TIxoPreview()
{
    for (TPaintBox *box : {FPaintBox2, FPaintBox}) {
        box->SetParent(nullptr);
        delete box;
    }
    FPaintBox = FPaintBox2 = nullptr;
}

void TIxoPreview::Publish(TPublisher<TIxoPreview> &p)
{
    p.Prop("OnVertScroll", &TIxoPreview::OnVertScroll);
    p.Prop("OnHorzScroll", &TIxoPreview::OnHorzScroll);
    p.Message(WM_HSCROLL, &TIxoPreview::WMHScroll);
    p.Message(WM_VSCROLL, &TIxoPreview::WMVScroll);
    p.Message(WM_SIZE, &TIxoPreview::WMSize);
    p.Message(WM_ERASEBKGND, &TIxoPreview::WMEraseBkgnd);
    p.Message(WM_GETDLGCODE, &TIxoPreview::WMGetDlgCode);
}

// ---- the document ----------------------------------------------------------------

void TIxoPreview::StartPainting()
{
    FPaintBox->OnPaint = [this](TObject *Sender) { PaintPage(Sender); };
    FPaintBox2->OnPaint = [this](TObject *Sender) { PaintPage(Sender); };
}

void TIxoPreview::LoadFromStream(TStream &Stream)
{
    FFiler->LoadFromStream(Stream);
    StartPainting();
    FPage = -1;
    SetPage(1);
}

void TIxoPreview::LoadFromFile(const QString &FileName)
{
    FFiler->LoadFromFile(FileName);
    StartPainting();
    FPage = -1;
    SetPage(1);
}

void TIxoPreview::LoadFromIxoFile(std::shared_ptr<TIxoFile> AF)
{
    if (!AF) return;
    FPage = 1;
    FFiler->SetIxoFile(std::move(AF));
    StartPainting();
    LoadCurrentAPS();
    SizePage();
}

void TIxoPreview::SaveToFile(const QString &FileName)
{
    FFiler->SaveToFile(FileName);
}

void TIxoPreview::SaveToStream(TStream &Stream)
{
    FFiler->SaveToStream(Stream);
}

int32_t TIxoPreview::PageCount() const
{
    const TIxoFile *doc = FFiler->IxoFile().get();
    return doc ? doc->PageCount() : 0;
}

float TIxoPreview::LoadPercent() const
{
    const auto *doc = dynamic_cast<const TIxoIxoFile *>(FFiler->IxoFile().get());
    return doc ? doc->PercentDone() : 0;
}

QString TIxoPreview::Description() const
{
    const auto *doc = dynamic_cast<const TIxoIxoFile *>(FFiler->IxoFile().get());
    return doc ? doc->Description() : QString();
}

void TIxoPreview::SetDescription(const QString &Value)
{
    if (auto *doc = dynamic_cast<TIxoIxoFile *>(FFiler->IxoFile().get())) doc->SetDescription(Value);
}

void TIxoPreview::SetIxoPrinterSetup(const TIxoPrinterSetup *Value)
{
    FIxoPrinterSetup->Assign(Value);
}

// ---- pages -------------------------------------------------------------------------

void TIxoPreview::SetPage(int32_t Value)
{
    if (Value == FPage || !FFiler->IxoFile() || Value < 1 || Value > PageCount()) return;
    FPage = Value;
    LoadCurrentAPS();
    SizePage();
}

void TIxoPreview::NextPage()
{
    SetPage(FPage + 1);
}

void TIxoPreview::PriorPage()
{
    SetPage(FPage - 1);
}

void TIxoPreview::FirstPage()
{
    SetPage(1);
}

void TIxoPreview::LastPage()
{
    SetPage(PageCount());
}

void TIxoPreview::LoadCurrentAPS()
{
    auto *doc = dynamic_cast<TIxoIxoFile *>(FFiler->IxoFile().get());
    if (!doc || !doc->GetPagePrinterInfo(*FIxoPrinterSetup, FPage)) return;
    // A page of custom paper shows at its own size, also where the printer
    // has no such paper and would print it on a sheet of its own.
    TIxoPrinterSetup &ps = *FIxoPrinterSetup;
    const bool custom = ps.PaperSize() == DMPAPER_USER;
    const double length = ps.Length(), width = ps.Width();
    ps.SetDataReset();
    if (custom) {
        ps.SetPaperSize(DMPAPER_USER);
        ps.SetLength(length);
        ps.SetWidth(width);
    }
}

void TIxoPreview::SizePage()
{
    if (FPrinting || !FFiler->IxoFile()) return;
    const int32_t ppi = Screen().PixelsPerInch();
    const int32_t h = PaperPixels(ppi, FZoom, FIxoPrinterSetup->Length());
    const int32_t w = PaperPixels(ppi, FZoom, FIxoPrinterSetup->Width());
    if (FPaintBox->Height() == h && FPaintBox->Width() == w)
        Invalidate();
    else
        FPaintBox->SetBounds(FPaintBox->Left(), FPaintBox->Top(), w, h);
}

// ---- zoom -----------------------------------------------------------------------------

void TIxoPreview::SetZoom(int32_t Value)
{
    if (Value == FZoom) return;
    FZoom = Value;
    if (TIxoFile *doc = FFiler->IxoFile().get()) {
        doc->SetHorzScale(Value);
        doc->SetVertScale(Value);
    }
    SizePage();
}

void TIxoPreview::SetIxoZoom(TIxoZoom Value)
{
    FIxoZoom = Value;
    switch (Value) {
    case azWidth:
        ZoomWidth();
        break;
    case azHeight:
        ZoomHeight();
        break;
    case azPage:
        ZoomPage();
        break;
    default:
        if (const int32_t percent = IxoZoomPercent(Value)) SetZoom(percent);
        break;
    }
}

void TIxoPreview::ZoomWidth()
{
    if (const int32_t z = FitZoom(Width(), Screen().PixelsPerInch(), FIxoPrinterSetup->Width())) SetZoom(z);
}

void TIxoPreview::ZoomHeight()
{
    if (const int32_t z = FitZoom(Height(), Screen().PixelsPerInch(), FIxoPrinterSetup->Length())) SetZoom(z);
}

void TIxoPreview::ZoomPage()
{
    const double control = double(Height()) / Width() * 100;
    const double paper = FIxoPrinterSetup->Length() / FIxoPrinterSetup->Width() * 100;
    if (control > paper || std::isnan(control) || std::isnan(paper))
        ZoomWidth();
    else
        ZoomHeight();
}

// ---- messages -------------------------------------------------------------------------

void TIxoPreview::WMHScroll(TMessage &Message)
{
    TScrollBox::DefaultHandler(Message);
    if (OnHorzScroll) OnHorzScroll(this);
}

void TIxoPreview::WMVScroll(TMessage &Message)
{
    TScrollBox::DefaultHandler(Message);
    if (OnVertScroll) OnVertScroll(this);
}

void TIxoPreview::WMSize(TMessage &Message)
{
    if (FIxoZoom == azWidth || FIxoZoom == azHeight || FIxoZoom == azPage) SetIxoZoom(FIxoZoom);
    TScrollBox::DefaultHandler(Message);
}

void TIxoPreview::WMGetDlgCode(TMessage &Message)
{
    Message.Result = DLGC_WANTARROWS;
}

void TIxoPreview::WMEraseBkgnd(TMessage &Message)
{
    if (Designing() || !FFiler->IxoFile()) {
        TScrollBox::DefaultHandler(Message);
        return;
    }
    // Outside PaintPage the window is never erased: the paint boxes cover it
    // and erasing first is what would make it flicker.
    if (FPainting) {
        auto *dc = reinterpret_cast<TDeviceContext *>(Message.WParam);
        const int32_t level = dc->SaveDC();
        try {
            // The bitmap may have more pixels than the client area has
            // logical ones (a high-density screen).
            const int32_t ppi = Screen().PixelsPerInch();
            const int32_t px = GetDeviceCaps(dc, LOGPIXELSX), py = GetDeviceCaps(dc, LOGPIXELSY);
            auto scaled = [&](int32_t w, int32_t h) { return Rect(0, 0, MulDiv(w, px, ppi), MulDiv(h, py, ppi)); };
            TCanvas cv(dc);
            cv.Brush().SetStyle(bsSolid);
            cv.Brush().SetColor(clWhite);
            const TRect page = scaled(FPaintBox->Width(), FPaintBox->Height());
            cv.FillRect(page);
            dc->ExcludeClipRect(page.Left, page.Top, page.Right, page.Bottom);
            cv.Brush().SetColor(clBtnFace);
            cv.FillRect(scaled(ClientWidth(), ClientHeight()));
            cv.SetHandle(nullptr);
        } catch (...) {
            dc->RestoreDC(level);
            throw;
        }
        dc->RestoreDC(level);
    }
    Message.Result = 1;
}

// ---- mouse ------------------------------------------------------------------------------

namespace {
// The control whose handlers run for a paint box's event: the box's parent.
// Only its events run: the framework's own press and release handling (the
// click on release, capture, dragging) has already happened on the box, and
// running it again would click twice.
TControl *Target(TControl *self, TObject *Sender)
{
    auto *c = dynamic_cast<TControl *>(Sender);
    return c && c->Parent() ? static_cast<TControl *>(c->Parent()) : self;
}
} // namespace

void TIxoPreview::ClickedMe(TObject *)
{
    Click();
}

void TIxoPreview::DblClickedMe(TObject *)
{
    DblClick();
}

void TIxoPreview::PrevMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TControl *t = Target(this, Sender);
    if (t->OnMouseDown) t->OnMouseDown(t, Button, Shift, X, Y);
}

void TIxoPreview::PrevMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y)
{
    TControl *t = Target(this, Sender);
    if (t->OnMouseMove) t->OnMouseMove(t, Shift, X, Y);
}

void TIxoPreview::PrevMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TControl *t = Target(this, Sender);
    if (t->OnMouseUp) t->OnMouseUp(t, Button, Shift, X, Y);
}

// ---- painting -----------------------------------------------------------------------------

namespace {
// The memory device context the page is played into: the resolution of D's
// screen in device pixels, its logical resolution times its pixel ratio.
HDC CreatePageDC(HDC D)
{
    TDeviceCaps caps = D->Caps();
    const double ratio = caps.DevicePixelRatio > 0 ? caps.DevicePixelRatio : 1;
    caps.LogPixelsX = std::max(1, int32_t(Round(caps.LogPixelsX * ratio)));
    caps.LogPixelsY = std::max(1, int32_t(Round(caps.LogPixelsY * ratio)));
    caps.DevicePixelRatio = 1;
    return new TImageDC(1, 1, caps);
}
} // namespace

void TIxoPreview::PaintPage(TObject *Sender)
{
    if (FPainting) return;
    FPainting = true;
    struct TReset {
        bool &Flag;
        ~TReset() { Flag = false; }
    } reset{FPainting};
    if (FPrinting) return;

    // The device context the paint box is painted on, its origin at the box's
    // corner: the client area starts where the scrolled box's offset says.
    auto *box = dynamic_cast<TPaintBox *>(Sender);
    if (!box) box = FPaintBox;
    HDC D = box->Canvas().Handle();
    TIxoFile *doc = FFiler->IxoFile().get();
    if (!D || !doc) return;
    const int32_t cw = ClientWidth(), ch = ClientHeight();
    if (cw <= 0 || ch <= 0) return;

    const int32_t ppi = Screen().PixelsPerInch();
    const int32_t hx = MulDiv(HorzScrollBar().Position(), ppi, GetDeviceCaps(D, LOGPIXELSX));
    const int32_t vy = MulDiv(VertScrollBar().Position(), ppi, GetDeviceCaps(D, LOGPIXELSY));
    doc->SetHorzScale(FZoom);
    doc->SetVertScale(FZoom);

    // On a high-density screen the bitmap has the screen's pixels, not the
    // logical ones: the page is played at the screen's full resolution and
    // copied down to the logical client area, one bitmap pixel to one screen
    // pixel, so text and rules are as sharp as the screen allows. The zoom
    // keeps its meaning in logical pixels.
    HDC M = CreatePageDC(D);
    const int32_t bw = MulDiv(cw, GetDeviceCaps(M, LOGPIXELSX), GetDeviceCaps(D, LOGPIXELSX));
    const int32_t bh = MulDiv(ch, GetDeviceCaps(M, LOGPIXELSY), GetDeviceCaps(D, LOGPIXELSY));
    HBITMAP bitmap = CreateCompatibleBitmap(D, bw, bh);
    HGDIOBJ old = SelectObject(M, bitmap);
    try {
        Perform(WM_ERASEBKGND, reinterpret_cast<intptr_t>(M));
        FIxoDC->SetDC(M);
        IxoSetOrigin(M, ppi, ppi, -hx, -vy);
        if (doc->PageCount() > 0) FFiler->SendPage(FIxoDC.get(), FPage);
        if (bw == cw && bh == ch)
            BitBlt(D, -box->Left(), -box->Top(), cw, ch, M, hx, vy, SRCCOPY);
        else
            StretchBlt(D, -box->Left(), -box->Top(), cw, ch, M, MulDiv(hx, GetDeviceCaps(M, LOGPIXELSX), ppi),
                       MulDiv(vy, GetDeviceCaps(M, LOGPIXELSY), ppi), bw, bh, SRCCOPY);
    } catch (...) {
        FIxoDC->SetDC(nullptr);
        SelectObject(M, old);
        DeleteDC(M);
        DeleteObject(bitmap);
        throw;
    }
    FIxoDC->SetDC(nullptr);
    SelectObject(M, old);
    DeleteDC(M);
    DeleteObject(bitmap);
}

// ---- printing -----------------------------------------------------------------------------

void TIxoPreview::SendPageToPrinter()
{
    SendPagesToPrinter(FPage, FPage);
}

void TIxoPreview::SendPagesToPrinter(int32_t StartPage, int32_t EndPage)
{
    if (FPrinting) throw Exception(QStringLiteral("Printing in progress."));
    FPrinting = true;
    // The printer runs the message loop after every page; whatever runs
    // there may free the preview.
    const TComponentRef<TIxoPreview> self(this);
    auto finish = [this] {
        FIxoPrinter.reset();
        FPrinting = false;
        Invalidate();
        FPrintStatus = nullptr;
    };
    QString error;
    try {
        // The print holds the document: whatever runs in the message loop may
        // close the document in the preview or free the preview.
        if (const std::shared_ptr<TIxoFile> doc = FFiler->IxoFile()) {
            FIxoPrinter = std::make_unique<TIxoPrinter>();
            FIxoPrinter->SetIgnorePrinterSettings(FIgnorePrinterSettings);
            doc->SetIxoPrinterSetup(FIxoPrinterSetup.get());
            if (EndPage <= 0) EndPage = doc->PageCount();
            FIxoPrinter->OnStatus = FPrintStatus;
            doc->SendPages(FIxoPrinter.get(), std::max(StartPage, 1), EndPage);
            if (!self) return;
            error = FIxoPrinter->ExceptionText();
        }
    } catch (...) {
        if (self) finish();
        throw;
    }
    finish();
    // The job was handed over, but the printer refused it at the end: the
    // user has to learn that nothing came out.
    if (!error.isEmpty()) Application->ShowException(Exception(error));
}

} // namespace ixo
