#pragma once
// The screen as the framework reports it: resolution, size and the installed
// font families. Headless (the offscreen platform, or no GUI application) it
// reports 96 pixels per inch.
#include "framework/IxoCoreExport.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>

namespace ixo {

class TScreenPixelsPerInchScope;

class IXO_CORE_EXPORT TScreen {
public:
    int32_t PixelsPerInch() const;
    // For tests of what depends on the screen's resolution: PixelsPerInch
    // reports `ppi` from now on (0 goes back to the real value).
    void SetTestPixelsPerInch(int32_t ppi) { FTestPixelsPerInch = ppi > 0 ? ppi : 0; }
    int32_t Width() const;  // pixels; 0 without a screen
    int32_t Height() const; // pixels; 0 without a screen
    // For tests of what depends on the screen's size: Width and Height
    // report these from now on (0 goes back to the real size).
    void SetTestSize(int32_t width, int32_t height)
    {
        FTestWidth = std::max(width, 0);
        FTestHeight = std::max(height, 0);
    }
    // Font family names, sorted; read once.
    const QStringList &Fonts() const;

private:
    friend class TScreenPixelsPerInchScope;
    int32_t FTestPixelsPerInch = 0;
    int32_t FTestWidth = 0, FTestHeight = 0;
};

// Sets the screen's test resolution for a scope and puts the previous one back.
class IXO_CORE_EXPORT TScreenPixelsPerInchScope {
public:
    explicit TScreenPixelsPerInchScope(int32_t ppi);
    ~TScreenPixelsPerInchScope();
    TScreenPixelsPerInchScope(const TScreenPixelsPerInchScope &) = delete;
    TScreenPixelsPerInchScope &operator=(const TScreenPixelsPerInchScope &) = delete;

private:
    int32_t FPrevious;
};

IXO_CORE_EXPORT TScreen &Screen();

} // namespace ixo
