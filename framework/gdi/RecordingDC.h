#pragma once
// A device context that writes every drawing and state call as one line of
// text with its exact integer arguments (logical units, as called), draws
// nothing itself and, when given one, passes each call on to another device
// context (record and draw). Measuring (GetTextMetricsW, GetTextExtentPoint32W,
// GetDeviceCaps) is answered from the configured capabilities with the same
// font engine as the painting device contexts, and is not logged.
//
// Line forms (colours as 0x00BBGGRR, other numbers decimal, text quoted with
// \" \\ and \uXXXX escapes for control characters):
//   SelectObject font <height> <width> <escapement> <orientation> <weight> <italic> <underline> <strikeout>
//                     <charset> <outprecision> <clipprecision> <quality> <pitchandfamily> "<face>"
//   SelectObject pen <style> <width> <color>
//   SelectObject brush <style> <color> <hatch>
//   SelectObject brush pattern <width> <height> <row bytes in hex ...>   (1-bits = background colour)
//   SelectObject bitmap <width> <height> <bitsperpixel>
//   SelectObject stock <index>
//   SetTextColor <color> | SetBkColor <color> | SetBkMode <mode> | SetTextAlign <flags> | SetROP2 <mode>
//   SetMapMode <mode> | SetWindowExtEx <x> <y> | SetViewportExtEx <x> <y> | SetWindowOrgEx <x> <y>
//   SetViewportOrgEx <x> <y> | SaveDC | RestoreDC <level>
//   MoveToEx <x> <y> | LineTo <x> <y> | Polyline <n> <x> <y> ... | Polygon <n> <x> <y> ...
//   Rectangle <l> <t> <r> <b> | Ellipse <l> <t> <r> <b> | RoundRect <l> <t> <r> <b> <w> <h>
//   FillRect <l> <t> <r> <b> <brush description as after SelectObject>
//   Arc|Chord|Pie <l> <t> <r> <b> <x3> <y3> <x4> <y4>
//   TextOutW <x> <y> "<text>"
//   ExtTextOutW <x> <y> <options> <l> <t> <r> <b>|none "<text>" [dx <a> <b> ...]
//   SelectClipRgn none | SelectClipRgn <l> <t> <r> <b> ... (device rectangles of the region)
//   IntersectClipRect <l> <t> <r> <b> | ExcludeClipRect <l> <t> <r> <b>
//   BitBlt <x> <y> <w> <h> <xsrc> <ysrc> <rop> | StretchBlt <x> <y> <w> <h> <xsrc> <ysrc> <wsrc> <hsrc> <rop>
//   StretchDIBits <x> <y> <w> <h> <xsrc> <ysrc> <wsrc> <hsrc> <bitcount> <dibwidth> <dibheight> <rop>
//   DrawImage <l> <t> <r> <b> <imagewidth> <imageheight>
#include "framework/IxoCoreExport.h"
#include "framework/gdi/DeviceContext.h"

#include <QStringList>

namespace ixo {

class IXO_CORE_EXPORT TRecordingDC : public TDeviceContext {
public:
    explicit TRecordingDC(const TDeviceCaps &caps = TDeviceCaps::Display(800, 800), TDeviceContext *forward = nullptr);

    const QStringList &Lines() const { return FLines; }
    // All lines, each ended by "\n".
    QString Text() const;
    void Clear() { FLines.clear(); }
    // Calls are passed on to this device context too (nullptr: none). Not owned.
    void SetForward(TDeviceContext *dc) { FForward = dc; }
    TDeviceContext *Forward() const { return FForward; }

    // How an object appears in the log ("font ...", "pen ...", "stock 13").
    static QString Describe(HGDIOBJ obj);
    static QString Quote(const QString &text);

    HGDIOBJ SelectObject(HGDIOBJ obj) override;
    int32_t SelectClipRgn(HRGN rgn) override;
    int32_t IntersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    int32_t ExcludeClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    COLORREF SetTextColor(COLORREF color) override;
    COLORREF SetBkColor(COLORREF color) override;
    int32_t SetBkMode(int32_t mode) override;
    uint32_t SetTextAlign(uint32_t flags) override;
    int32_t SetROP2(int32_t mode) override;
    int32_t SetMapMode(int32_t mode) override;
    bool SetWindowExtEx(int32_t x, int32_t y, TSize *old = nullptr) override;
    bool SetViewportExtEx(int32_t x, int32_t y, TSize *old = nullptr) override;
    bool SetWindowOrgEx(int32_t x, int32_t y, TPoint *old = nullptr) override;
    bool SetViewportOrgEx(int32_t x, int32_t y, TPoint *old = nullptr) override;
    int32_t SaveDC() override;
    bool RestoreDC(int32_t level) override;
    bool MoveToEx(int32_t x, int32_t y, TPoint *old = nullptr) override;
    bool LineTo(int32_t x, int32_t y) override;
    bool Polyline(const TPoint *points, int32_t count) override;
    bool Polygon(const TPoint *points, int32_t count) override;
    bool Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    bool RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height) override;
    bool Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    int32_t FillRect(const TRect &rect, HBRUSH brush) override;
    bool Arc(int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4, int32_t y4) override;
    bool Chord(int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4, int32_t y4) override;
    bool Pie(int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4, int32_t y4) override;
    bool TextOutW(int32_t x, int32_t y, const char16_t *text, int32_t count) override;
    using TDeviceContext::TextOutW;
    bool ExtTextOutW(int32_t x, int32_t y, uint32_t options, const TRect *rect, const char16_t *text, int32_t count,
                     const int32_t *dx = nullptr) override;
    bool BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, TDeviceContext *src, int32_t xSrc, int32_t ySrc,
                uint32_t rop) override;
    bool StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, TDeviceContext *src, int32_t xSrc,
                    int32_t ySrc, int32_t wSrc, int32_t hSrc, uint32_t rop) override;
    int32_t StretchDIBits(int32_t xDest, int32_t yDest, int32_t destWidth, int32_t destHeight, int32_t xSrc,
                          int32_t ySrc, int32_t srcWidth, int32_t srcHeight, const void *bits, const BITMAPINFO *info,
                          uint32_t usage, uint32_t rop) override;
    bool DrawImage(const TRect &dest, const QImage &image) override;

private:
    void Log(const QString &line) { FLines.append(line); }
    QStringList FLines;
    TDeviceContext *FForward = nullptr;
};

} // namespace ixo
