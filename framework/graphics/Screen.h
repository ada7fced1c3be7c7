#pragma once
// The screen as the framework reports it: resolution, size and the installed
// font families. Headless (the offscreen platform, or no GUI application) it
// reports 96 pixels per inch.
#include <QStringList>

#include <cstdint>

namespace ixo {

class TScreen {
public:
    int32_t PixelsPerInch() const;
    int32_t Width() const;  // pixels; 0 without a screen
    int32_t Height() const; // pixels; 0 without a screen
    // Font family names, sorted; read once.
    const QStringList &Fonts() const;
};

TScreen &Screen();

} // namespace ixo
