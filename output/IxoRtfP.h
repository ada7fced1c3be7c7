#pragma once
// The rich-text renderer: measures how much of a rich text, from a character
// position, fits a rectangle, and draws a character range into a device
// context. The canvas and document playback draw rich-text records with it
// (one Print each); the rich-text label measures with it (Height,
// PrintCount, TextLength) and moves Position to split a text into slices.
//
// OutRect, Height and the resolutions are pixels at PixelsPerInchX/Y; layout
// itself is in twips on the reference device of TRichText (RichText.h), so
// measuring and drawing agree whatever the destination. Print draws at
// PixelsPerInchX/Y, so text scales with a zoomed resolution like the rest of
// a page.
#include "framework/IxoCoreExport.h"
#include "framework/gdi/DeviceContext.h"

#include <memory>

namespace ixo {

class TFont;
class TRichText;
class TStream;

class IXO_CORE_EXPORT TIxoRtfDraw {
public:
    TIxoRtfDraw();
    virtual ~TIxoRtfDraw();
    TIxoRtfDraw(const TIxoRtfDraw &) = delete;
    TIxoRtfDraw &operator=(const TIxoRtfDraw &) = delete;

    // Back to the created state; OutRect and Font stay.
    void Reset();
    // Loads the whole stream (rewound first) as the text, rich or plain;
    // clears Height, TextLength and PrintCount. Position stays.
    void LoadFromStream(TStream &Stream);

    TRichText &RichEdit() { return *FRichEdit; }

    int32_t Position() const { return FPosition; }
    // Also clears PrintCount and Height.
    void SetPosition(int32_t Value);
    const TRect &OutRect() const { return FOutRect; }
    void SetOutRect(const TRect &Value) { FOutRect = Value; }
    HDC Handle() const { return FHandle; }
    void SetHandle(HDC Value) { FHandle = Value; }
    int32_t TextLength() { return GetTextLength(); }
    int32_t PixelsPerInchX() const { return FPixelsPerInchX; }
    void SetPixelsPerInchX(int32_t Value) { FPixelsPerInchX = Value; }
    int32_t PixelsPerInchY() const { return FPixelsPerInchY; }
    void SetPixelsPerInchY(int32_t Value) { FPixelsPerInchY = Value; }
    int32_t RangeStart() const { return FRangeStart; }
    void SetRangeStart(int32_t Value) { FRangeStart = Value; }
    int32_t RangeEnd() const { return FRangeEnd; }
    void SetRangeEnd(int32_t Value) { FRangeEnd = Value; }
    // Characters from Position that fit OutRect (0 = not measured yet).
    int32_t PrintCount() { return GetPrintCount(); }
    void SetPrintCount(int32_t Value) { FPrintCount = Value; }
    // Height in pixels of that text (0 = not measured yet).
    int32_t Height() { return GetHeight(); }
    TFont *Font() const { return FFont.get(); }
    // Copies the font (Assign).
    void SetFont(const TFont *Value);

    // When set, the text's default character attributes take Font before
    // every measuring and printing.
    bool SetDefaultFont = false;

    // OutRect-style pixels to twips at PixelsPerInchX/Y (sizes inclusive).
    TRect ScaleRect(const TRect &Rect) const;
    // The same; no device needs a correction here.
    TRect PScaleRect(const TRect &Rect, HDC DC) const;

    // Draws from Position into Handle and moves Position past what it drew.
    void Print();

private:
    int32_t GetTextLength();
    int32_t GetPrintCount();
    int32_t GetHeight();
    void SetCountHeight();

    std::unique_ptr<TRichText> FRichEdit;
    int32_t FPosition = 0;
    TRect FOutRect;
    HDC FHandle = nullptr;
    int32_t FTextLength = 0;
    int32_t FPixelsPerInchX = 0;
    int32_t FPixelsPerInchY = 0;
    int32_t FRangeStart = -1;
    int32_t FRangeEnd = -1;
    int32_t FPrintCount = 0;
    int32_t FHeight = 0;
    std::unique_ptr<TFont> FFont;
};

} // namespace ixo
