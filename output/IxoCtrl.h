#pragma once
// Linear barcodes drawn as filled rectangles straight onto a device context:
// Code 39 and interleaved 2 of 5. No human-readable text, quiet zone or check
// character; callers leave their own margins around the position they pass.
#include "framework/IxoCoreExport.h"
#include "framework/gdi/DeviceContext.h"

#include <QString>

namespace ixo {

class TIxoCanvas;

// Code 39 characters and their first 8 elements (MSB first, 1 = wide); the
// 9th element is wide when the first 8 hold fewer than three wide ones.
IXO_CORE_EXPORT extern const char16_t Bar3of9Char[45];
IXO_CORE_EXPORT extern const uint8_t Bar3of9Code[44];
// Interleaved 2 of 5 digits and their five elements in bits 7..3.
IXO_CORE_EXPORT extern const char16_t Bar2of5Char[11];
IXO_CORE_EXPORT extern const uint8_t Bar2of5Code[10];

class IXO_CORE_EXPORT TIxoBarCode {
public:
    TIxoBarCode() = default;
    virtual ~TIxoBarCode() = default;

    // The extent along the code's direction in device pixels of `handle`.
    virtual int32_t BarCodeLength(HDC handle, const QString &code) const = 0;
    // Draws through the canvas's device context with its current brush.
    void Print(TIxoCanvas &ixoCanvas, int32_t x, int32_t y, const QString &str) const;
    // Draws the code with its first element's top-left corner at (x, y).
    virtual void PrintDC(HDC handle, HBRUSH brushHandle, int32_t x, int32_t y, const QString &str) const = 0;

    int32_t NarrowWidth() const { return FNarrowWidth; }
    void SetNarrowWidth(int32_t v) { FNarrowWidth = v; }
    int32_t WideWidth() const { return FWideWidth; }
    void SetWideWidth(int32_t v) { FWideWidth = v; }
    bool Vertical() const { return FVertical; }
    void SetVertical(bool v) { FVertical = v; }
    int32_t Height() const { return FHeight; }
    void SetHeight(int32_t v) { FHeight = v; }
    int32_t Width() const { return FWidth; }
    void SetWidth(int32_t v) { FWidth = v; }
    bool WidthInInches_1000() const { return FWidthInInches_1000; }
    void SetWidthInInches_1000(bool v) { FWidthInInches_1000 = v; }

protected:
    // Narrow and wide element widths in device pixels of `handle`.
    void ElementWidths(HDC handle, int32_t &narrow, int32_t &wide) const;
    // Paints a bar of width e at (x, y) (when `bar`) and advances past it.
    void Element(HDC handle, HBRUSH brush, int32_t &x, int32_t &y, int32_t e, bool bar) const;
    void FillBarRect(HDC handle, HBRUSH brush, int32_t x, int32_t y, int32_t w, int32_t h) const;

private:
    int32_t FNarrowWidth = 1;
    int32_t FWideWidth = 3;
    bool FVertical = false;
    int32_t FHeight = 0;
    int32_t FWidth = 0;
    bool FWidthInInches_1000 = false;
};

class IXO_CORE_EXPORT TIxo3of9BarCode : public TIxoBarCode {
public:
    int32_t BarCodeLength(HDC handle, const QString &code) const override;
    void PrintDC(HDC handle, HBRUSH brushHandle, int32_t x, int32_t y, const QString &str) const override;
    // The character's nine elements as "0"/"1", or "" when it is not in the table.
    static QString CharCode(QChar c);
};

class IXO_CORE_EXPORT TIxo2of5BarCode : public TIxoBarCode {
public:
    int32_t BarCodeLength(HDC handle, const QString &code) const override;
    void PrintDC(HDC handle, HBRUSH brushHandle, int32_t x, int32_t y, const QString &str) const override;

    static int32_t FindCode(QChar c, const char16_t *table, int32_t count);
    // Ten elements for a digit pair: a's as bars ("2" wide, "0" narrow)
    // interleaved with b's as spaces ("3" wide, "1" narrow); "" for a non-digit.
    static QString GetBarString(QChar a, QChar b);
    static bool IsAllDigits(const QString &s);

private:
    void DrawPattern(HDC handle, HBRUSH brush, int32_t &x, int32_t &y, const QString &pattern, int32_t narrow,
                     int32_t wide) const;
    void DrawElement(HDC handle, HBRUSH brush, int32_t &x, int32_t &y, QChar element, int32_t narrow,
                     int32_t wide) const;
};

} // namespace ixo
