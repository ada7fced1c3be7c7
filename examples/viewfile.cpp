// viewfile: shows a saved document in the viewer window.
//
//     viewfile FILE.ixo [--screenshot out.png]
//
// Make a document with `outputdemo --no-print FILE.ixo`. Under Xvfb,
// --screenshot grabs the screen a second and a half after the viewer is
// made and closes it.
#include "framework/forms/Forms.h"
#include "framework/messages/QtStart.h"
#include "framework/rtl/UnitInit.h"
#include "output/IxoView.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>

using namespace ixo;

int main(int argc, char **argv)
{
    // Windows need a display; a session without a runtime folder gets one.
    if (!PrepareQtStart(false)) return 1;
    QApplication app(argc, argv);
    TUnitScope units;
    QString file, shot;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--screenshot") && i + 1 < argc)
            shot = QString::fromLocal8Bit(argv[++i]);
        else
            file = arg;
    }
    if (file.isEmpty()) {
        std::fprintf(stderr, "usage: viewfile FILE.ixo [--screenshot out.png]\n");
        return 2;
    }
    TComponentRef<TIxoViewer> viewer;
    IxoViewEvent = [&](TIxoViewer *v) {
        viewer = v;
        if (shot.isEmpty()) return;
        // Counted from the viewer's creation, so that a slow start does not
        // take the picture before the window manager has placed the window.
        // The viewer runs modally: the timer fires inside its loop.
        QTimer::singleShot(1500, [&] {
            QScreen *screen = QGuiApplication::primaryScreen();
            const bool ok = screen && screen->grabWindow(0).save(shot);
            std::fprintf(ok ? stdout : stderr, ok ? "Screenshot written to %s\n" : "Could not write %s\n",
                         qPrintable(shot));
            if (viewer) viewer->Close();
        });
    };
    try {
        IxoFileView(file);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
