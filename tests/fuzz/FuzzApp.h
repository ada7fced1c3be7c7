#pragma once
// What every fuzz entry needs before its first input: the GUI application
// (offscreen unless a platform is set), its font database read once, and the
// fake spooler, so that no input reaches a real printer. Made once per
// process, from LLVMFuzzerInitialize so that libFuzzer does not count it
// against the first input's time; the replays that make an application of
// their own keep theirs.
#include "framework/printers/FakePrinterBackend.h"
#include "framework/printers/Printers.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace ixo::fuzz {

inline void EnsureApp()
{
    [[maybe_unused]] static const bool ready = [] {
        if (!QCoreApplication::instance()) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "ixo_fuzz";
            static char *argv[] = {name, nullptr};
            new QGuiApplication(argc, argv); // lives as long as the process
        }
        QImage image(16, 16, QImage::Format_ARGB32);
        QPainter painter(&image);
        painter.drawText(0, 12, QStringLiteral("Ag"));
        SetPrinterBackend(std::make_unique<TFakePrinterBackend>());
        return true;
    }();
}

} // namespace ixo::fuzz
