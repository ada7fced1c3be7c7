/*
 * Reports the primary screen's resolution, size and font families through Qt, with test overrides
 * taking precedence when set. Without a GUI application there is no primary screen, so resolution
 * falls back to 96 and size to 0. Screen() is one process-wide instance, so overrides affect every
 * caller until reset, and TScreenPixelsPerInchScope saves and restores its override.
 */
#include "framework/graphics/Screen.h"

#include "framework/rtl/SysUtils.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace ixo {

namespace {
QScreen *Primary()
{
    // A plain core application is not a QGuiApplication, so this gives null.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
}
} // namespace

int32_t TScreen::PixelsPerInch() const
{
    if (FTestPixelsPerInch > 0) return FTestPixelsPerInch;
    QScreen *s = Primary();
    if (!s || QGuiApplication::platformName() == QLatin1String("offscreen")) return 96;
    // The logical DPI is rounded; a result of 0 or below falls back to 96.
    const int32_t ppi = int32_t(Round(s->logicalDotsPerInchY()));
    return ppi > 0 ? ppi : 96;
}

// The previous value is saved before it is replaced, so nested scopes restore in reverse order.
TScreenPixelsPerInchScope::TScreenPixelsPerInchScope(int32_t ppi) : FPrevious(Screen().FTestPixelsPerInch)
{
    Screen().SetTestPixelsPerInch(ppi);
}

TScreenPixelsPerInchScope::~TScreenPixelsPerInchScope()
{
    Screen().SetTestPixelsPerInch(FPrevious);
}

int32_t TScreen::Width() const
{
    if (FTestWidth > 0) return FTestWidth;
    QScreen *s = Primary();
    return s ? s->geometry().width() : 0;
}

int32_t TScreen::Height() const
{
    if (FTestHeight > 0) return FTestHeight;
    QScreen *s = Primary();
    return s ? s->geometry().height() : 0;
}

const QStringList &TScreen::Fonts() const
{
    static QStringList fonts;
    // Filled once; without a screen the list stays empty and is queried again on the next call.
    if (fonts.isEmpty() && Primary()) {
        fonts = QFontDatabase::families();
        fonts.sort(Qt::CaseInsensitive);
    }
    return fonts;
}

TScreen &Screen()
{
    static TScreen screen;
    return screen;
}

} // namespace ixo
