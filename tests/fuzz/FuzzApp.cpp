/*
 * Prepares, once per process, the offscreen GUI application, fonts and fake printer that fuzz
 * entries need, and calls it from LLVMFuzzerInitialize.
 */
#include "tests/fuzz/FuzzApp.h"

#include "framework/printers/FakePrinterBackend.h"
#include "framework/printers/Printers.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace ixo::fuzz {

void EnsureApp()
{
    // The static is initialised once, so each later EnsureApp call does nothing; an existing
    // application is kept.
    [[maybe_unused]] static const bool ready = [] {
        if (!QCoreApplication::instance()) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "ixo_fuzz";
            static char *argv[] = {name, nullptr};
            new QGuiApplication(argc, argv); // lives as long as the process
        }
        // Drawing text once loads the fonts here rather than during the first input.
        QImage image(16, 16, QImage::Format_ARGB32);
        QPainter painter(&image);
        painter.drawText(0, 12, QStringLiteral("Ag"));
        SetPrinterBackend(std::make_unique<TFakePrinterBackend>());
        return true;
    }();
}

} // namespace ixo::fuzz

// libFuzzer calls this once before the first input.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ixo::fuzz::EnsureApp();
    return 0;
}
