// The report designer: design a report on a form with the mouse, bind it to
// a database, save the form, open it again and preview or print the report.
//
//     ixodesigner [--open FORM.ixr] [--screenshot OUT.png]
//
// An option's value may also follow it after "=" (--open=FORM.ixr).
// --screenshot writes the screen about a second after the window appears
// and quits (run it under Xvfb, see the README; without a display it draws
// on Qt's offscreen platform); a definition that cannot be opened, or a
// picture that cannot be written, then ends it with exit code 1 and the
// reason on the standard error. Without --screenshot, no display or a
// platform that shows no window (offscreen, minimal) is refused at once with
// exit code 1. A usage error ends it with exit code 2 before anything of
// the display is asked.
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
#include <vector>

using namespace ixo;

namespace {
const char Usage[] = "usage: ixodesigner [--open FORM.ixr] [--screenshot OUT.png]\n";
const char Help[] = "Designs report definitions (.ixr): place bands and labels with the mouse, bind them to a\n"
                    "database, save, preview and print. Needs a display.\n"
                    "  --open FORM.ixr       opens a saved definition\n"
                    "  --screenshot OUT.png  writes the screen about a second after the window appears and quits\n"
                    "  --help                this text\n"
                    "  --version             the library's version\n"
                    "An option's value may also be given as --option=VALUE.\n";
const TToolSyntax Syntax{"ixodesigner", {{"--open", true}, {"--screenshot", true}}, {}, Usage, {Usage, Help}};
} // namespace

int main(int argc, char **argv)
{
    std::vector<TToolArgument> args;
    int exitCode = 0;
    if (!ReadToolArguments(argc, argv, Syntax, args, exitCode)) return exitCode;
    QString open, shot;
    for (const TToolArgument &a : args) {
        if (a.Value.isEmpty()) return ToolUsageError(Syntax, QStringLiteral("%1 needs a file name").arg(a.Option));
        (a.Option == QLatin1String("--open") ? open : shot) = a.Value;
    }
    // Windows need a display; a session without a runtime folder gets one.
    // A picture alone is drawn without one, on the offscreen platform.
    if (!PrepareQtStart(!shot.isEmpty())) return 1;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    TUnitScope units;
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
    bool shotWritten = true;
    if (!shot.isEmpty()) {
        // Give the window system time to map and paint the windows, then grab the whole screen.
        QTimer::singleShot(1000, [&] {
            QScreen *screen = QGuiApplication::primaryScreen();
            shotWritten = screen && screen->grabWindow(0).save(shot);
            std::fprintf(shotWritten ? stdout : stderr,
                         shotWritten ? "Screenshot written to %s\n" : "Could not write %s\n", qPrintable(shot));
            std::fflush(stdout);
            // The modules go without questions: nothing was edited.
            window.reset();
            Application->Terminate();
        });
    }
    const int result = Application->Run();
    window.reset();
    return shotWritten ? result : 1;
}
