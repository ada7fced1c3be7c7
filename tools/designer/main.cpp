// The report designer: design a report on a form with the mouse, bind it to
// a database, save the form, open it again and preview or print the report.
//
//     ixodesigner [--open FORM.ixr] [--screenshot OUT.png]
//
// --screenshot writes the screen about a second after the window appears
// and quits (run it under Xvfb, see the README); a definition that cannot be
// opened then ends it at once with exit code 1 and the reason on the
// standard error. Without --screenshot, a platform that shows no window
// (offscreen, minimal) is refused at once with exit code 1.
#include "framework/messages/Application.h"
#include "framework/messages/QtStart.h"
#include "framework/rtl/UnitInit.h"
#include "framework/ui/UIService.h"
#include "output/IxoUtil.h"
#include "tools/StandardOptions.h"
#include "tools/designer/DesignerWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace ixo;

namespace {
const char Usage[] = "usage: ixodesigner [--open FORM.ixr] [--screenshot OUT.png]\n";
const char Help[] = "Designs report definitions (.ixr): place bands and labels with the mouse, bind them to a\n"
                    "database, save, preview and print. Needs a display.\n"
                    "  --open FORM.ixr       opens a saved definition\n"
                    "  --screenshot OUT.png  writes the screen about a second after the window appears and quits\n"
                    "  --help                this text\n"
                    "  --version             the library's version\n";
} // namespace

int main(int argc, char **argv)
{
    if (AnswerStandardOption(argc, argv, "ixodesigner", {Usage, Help})) return 0;
    // Windows need a display; a session without a runtime folder gets one.
    if (!PrepareQtStart(false)) return 1;
    QApplication app(argc, argv);
    TUnitScope units;
    QString open, shot;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--open") && i + 1 < argc)
            open = QString::fromLocal8Bit(argv[++i]);
        else if (arg == QLatin1String("--screenshot") && i + 1 < argc)
            shot = QString::fromLocal8Bit(argv[++i]);
        else {
            std::fputs(Usage, stderr);
            return 2;
        }
    }
    // A platform that shows nothing (offscreen, minimal) would run the
    // designer where nobody can see or close it; a screenshot needs no one.
    if (shot.isEmpty() && !UIService().ShowsWindows()) {
        std::fprintf(stderr, "ixodesigner: cannot show its windows: the platform \"%s\" shows none\n",
                     qPrintable(QGuiApplication::platformName()));
        return 1;
    }
    Application->SetTitle(QStringLiteral("IxoReport Designer"));
    auto window = std::make_unique<designer::TDesignerWindow>();
    window->show();
    if (!open.isEmpty()) {
        // For a screenshot nobody is there to close a message box: the
        // reason goes to the standard error, with the file's name.
        QString failure;
        if (!shot.isEmpty())
            Application->OnException = [&failure](TObject *, const Exception &e) { failure = e.Message(); };
        const bool opened = window->OpenFile(open) != nullptr;
        Application->OnException = nullptr;
        if (!opened && !shot.isEmpty()) {
            if (!failure.contains(open)) failure = open + QStringLiteral(": ") + failure;
            std::fprintf(stderr, "ixodesigner: %s\n", qPrintable(failure));
            return 1;
        }
    }
    if (!shot.isEmpty()) {
        // Give the window system time to map and paint the windows, then grab the whole screen.
        QTimer::singleShot(1000, [&] {
            QScreen *screen = QGuiApplication::primaryScreen();
            const bool ok = screen && screen->grabWindow(0).save(shot);
            std::fprintf(ok ? stdout : stderr, ok ? "Screenshot written to %s\n" : "Could not write %s\n",
                         qPrintable(shot));
            std::fflush(stdout);
            // The modules go without questions: nothing was edited.
            window.reset();
            Application->Terminate();
        });
    }
    const int result = Application->Run();
    window.reset();
    return result;
}
