#include "output/IxoRtfP.h"

#include "framework/graphics/Graphics.h"
#include "framework/richtext/RichText.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"

#include <algorithm>
#include <limits>

namespace ixo {

namespace {

// Rich text larger than this is read only this far.
constexpr int64_t kMaxRichTextBytes = 64 * 1024 * 1024;
// Measuring moves the bottom up in steps of this many twips until the text
// laid out ends inside the rectangle.
constexpr int64_t kBottomStep = 140;
// Drawing lays out this many twips below the rectangle, so that a slice
// measured to fit is never cut by rounding.
constexpr int32_t kPrintExtension = 5000;

bool IsScreenDC(HDC dc)
{
    return (GetDeviceCaps(dc, TECHNOLOGY) & 1) != 0;
}

int32_t ClampInt(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

template <typename F> class TFinally {
public:
    explicit TFinally(F f) : FFunc(std::move(f)) {}
    ~TFinally() { FFunc(); }
    TFinally(const TFinally &) = delete;
    TFinally &operator=(const TFinally &) = delete;

private:
    F FFunc;
};

} // namespace

TIxoRtfDraw::TIxoRtfDraw() : FRichEdit(std::make_unique<TRichText>()), FFont(std::make_unique<TFont>())
{
    Reset();
}

TIxoRtfDraw::~TIxoRtfDraw() = default;

void TIxoRtfDraw::Reset()
{
    FPosition = 0;
    FHandle = nullptr;
    FTextLength = 0;
    FRichEdit->Clear();
    FPixelsPerInchX = 0;
    FPixelsPerInchY = 0;
    FRangeStart = -1;
    FRangeEnd = -1;
    FPrintCount = 0;
    FHeight = 0;
    SetDefaultFont = false;
}

void TIxoRtfDraw::LoadFromStream(TStream &Stream)
{
    FRichEdit->Clear();
    Stream.SetPosition(0);
    const int64_t size = std::min(Stream.Size(), kMaxRichTextBytes);
    QByteArray data(qsizetype(std::max<int64_t>(size, 0)), Qt::Uninitialized);
    data.resize(qsizetype(Stream.Read(data.data(), data.size())));
    FRichEdit->Load(data);
    FHeight = 0;
    FTextLength = 0;
    FPrintCount = 0;
    GetTextLength();
}

void TIxoRtfDraw::SetPosition(int32_t Value)
{
    FPosition = Value;
    FPrintCount = 0;
    FHeight = 0;
}

void TIxoRtfDraw::SetFont(const TFont *Value)
{
    if (Value) FFont->Assign(Value);
}

int32_t TIxoRtfDraw::GetTextLength()
{
    if (FTextLength == 0) FTextLength = FRichEdit->TextLength();
    return FTextLength;
}

int32_t TIxoRtfDraw::GetPrintCount()
{
    if (FPrintCount == 0) SetCountHeight();
    return FPrintCount;
}

int32_t TIxoRtfDraw::GetHeight()
{
    if (FHeight == 0) SetCountHeight();
    return FHeight;
}

TRect TIxoRtfDraw::ScaleRect(const TRect &Rect) const
{
    TRect r;
    r.Left = MulDiv(Rect.Left, 1440, FPixelsPerInchX);
    r.Top = MulDiv(Rect.Top, 1440, FPixelsPerInchY);
    r.Right = r.Left + MulDiv(Rect.Right - Rect.Left + 1, 1440, FPixelsPerInchX) - 1;
    r.Bottom = r.Top + MulDiv(Rect.Bottom - Rect.Top + 1, 1440, FPixelsPerInchY) - 1;
    return r;
}

TRect TIxoRtfDraw::PScaleRect(const TRect &Rect, HDC) const
{
    // Layout does not depend on the device, so a screen needs no correction.
    return ScaleRect(Rect);
}

void TIxoRtfDraw::SetCountHeight()
{
    if (FPosition >= GetTextLength()) return;
    if (SetDefaultFont) FRichEdit->SetDefAttributes(*FFont);
    TFormatRange fr;
    fr.rc = fr.rcPage = ScaleRect(FOutRect);
    fr.chrg.cpMin = std::max(FPosition, FRangeStart);
    fr.chrg.cpMax = FRangeEnd;
    const int64_t limit = fr.rc.Bottom;
    TFinally done([&] {
        // A rectangle too small for anything ends below its own top: its
        // height is 0, not negative.
        const int32_t height = MulDiv(fr.rc.Bottom - fr.rc.Top + 1, FPixelsPerInchY, 1440);
        FHeight = std::max(0, std::min(height, FOutRect.Bottom - FOutRect.Top - 1));
        FRichEdit->FormatRange(nullptr, false);
    });
    FRichEdit->FormatRange(nullptr, false);
    FPrintCount = FRichEdit->FormatRange(&fr, false);
    int64_t bottom = fr.rc.Bottom;
    while (bottom > limit) {
        FRichEdit->FormatRange(nullptr, false);
        int64_t moved = bottom - kBottomStep;
        // At or above the top only the first line is laid out, whatever the
        // bottom: go straight to the last step instead of walking there.
        if (moved <= fr.rc.Top && moved > limit)
            moved -= ((moved - limit + kBottomStep - 1) / kBottomStep) * kBottomStep;
        fr.rc.Bottom = ClampInt(moved);
        FPrintCount = FRichEdit->FormatRange(&fr, false);
        fr.rc.Bottom = ClampInt(moved);
        bottom = moved;
    }
    FPrintCount -= fr.chrg.cpMin;
}

void TIxoRtfDraw::Print()
{
    if (!FHandle || FPosition >= GetTextLength()) return;
    HDC dc = FHandle;
    const int32_t saved = SaveDC(dc);
    // Drawing runs no event loop: a document played into a preview must not
    // be re-entered (or freed) by the events of its own window mid-page.
    TFinally done([&] {
        FRichEdit->FormatRange(nullptr, false);
        FHeight = 0;
        FPrintCount = 0;
        RestoreDC(dc, saved);
    });
    if (SetDefaultFont) FRichEdit->SetDefAttributes(*FFont);
    TFormatRange fr;
    fr.hdc = dc;
    // Drawn at the resolution OutRect is given in, not the device's own: a
    // preview at a zoom plays records at the zoomed resolution, and the rich
    // text has to grow and move with everything else on the page.
    fr.ResolutionX = FPixelsPerInchX;
    fr.ResolutionY = FPixelsPerInchY;
    fr.rc = fr.rcPage = PScaleRect(FOutRect, dc);
    if (!IsScreenDC(dc)) SetMapMode(dc, MM_TEXT);
    fr.rc.Bottom = ClampInt(int64_t(fr.rc.Bottom) + kPrintExtension);
    fr.chrg.cpMin = std::max(FPosition, FRangeStart);
    fr.chrg.cpMax = FRangeEnd;
    FRichEdit->FormatRange(nullptr, false);
    FPosition = FRichEdit->FormatRange(&fr, true);
}

} // namespace ixo
