#include "tools/designer/StatementWatch.h"

#include "framework/ui/UIService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace ixo::designer {

namespace {

// Input that would act on the designer while a statement runs.
bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// The top-level widget a window of the window system shows.
QWidget *WidgetOf(QWindow *window)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return w;
    return nullptr;
}

} // namespace

TStatementWatch::TStatementWatch(QObject *parent) : QObject(parent)
{
    FPrevious = SetStatementProgressHandler([this](const TStatementProgress &p) { return Progress(p); });
}

TStatementWatch::~TStatementWatch()
{
    SetStatementProgressHandler(std::move(FPrevious));
    if (FDataSet) End();
}

bool TStatementWatch::Progress(const TStatementProgress &p)
{
    if (p.Done) {
        if (p.DataSet == FDataSet) End();
        return false;
    }
    // What was cancelled stays stopped until the designer is back where it
    // ran (the types of a closed query are read many times over by one
    // opening of the band manager).
    if (p.DataSet == FStopped) return true;
    // Another statement that runs while the window is up (from what the
    // windows did meanwhile) stops with it.
    if (FDataSet && p.DataSet != FDataSet) return FCancelled;
    if (p.Elapsed < ShowAfter) return false;
    if (!FDataSet) Begin(p.DataSet);
    if (FCancelled) return true;
    // The windows are served a few dozen times a second, not at every call.
    if (FPumping || (FPumped.isValid() && FPumped.elapsed() < 30)) return false;
    ShowTime(p.Elapsed);
    FPumping = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    FPumping = false;
    FPumped.start();
    return FCancelled;
}

void TStatementWatch::Begin(TDBDataSet *dataSet)
{
    FDataSet = dataSet;
    FName = dataSet->Name().isEmpty() ? dataSet->ClassName() : dataSet->Name();
    FCancelled = false;
    FLoopLevel = QThread::currentThread()->loopLevel();
    QWidget *host = QApplication::activeWindow();
    auto *window = new QDialog(host);
    window->setObjectName(QStringLiteral("StatementWindow"));
    window->setWindowTitle(QStringLiteral("IxoReport Designer"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(window);
    FText = new QLabel(window);
    layout->addWidget(FText);
    auto *busy = new QProgressBar(window);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    layout->addWidget(busy);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), window);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Cancel, Escape and the window manager's close stop the statement.
    connect(cancel, &QPushButton::clicked, window, &QDialog::reject);
    connect(window, &QDialog::rejected, this, [this] { FCancelled = true; });
    FWindow = window;
    ShowTime(ShowAfter);
    window->adjustSize();
    window->setMinimumWidth(std::max(window->width(), 360));
    FStacking = std::make_unique<TModalStacking>(window);
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    window->show();
    window->activateWindow();
    cancel->setFocus();
}

void TStatementWatch::ShowTime(int64_t elapsed)
{
    if (FText) FText->setText(QStringLiteral("%1 is running its statement (%2 s).").arg(FName).arg(elapsed / 1000));
}

void TStatementWatch::End()
{
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    if (FWindow) {
        FWindow->hide();
        FWindow->deleteLater();
    }
    FStacking.reset();
    FWindow = nullptr;
    FText = nullptr;
    if (FCancelled) FStopped = FDataSet;
    FDataSet = nullptr;
    FPumped.invalidate();
    if (FStopped || !FCloses.empty()) WhenBack();
}

void TStatementWatch::WhenBack()
{
    QTimer::singleShot(50, this, [this] {
        if (FDataSet || QThread::currentThread()->loopLevel() > FLoopLevel) {
            WhenBack();
            return;
        }
        FStopped = nullptr;
        const auto closes = std::exchange(FCloses, {});
        for (const QPointer<QWidget> &w : closes)
            if (w && w->isVisible()) w->close();
    });
}

bool TStatementWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (!FWindow) return false;
    const bool ours = watched->isWidgetType()
                          ? FWindow->isAncestorOf(static_cast<QWidget *>(watched)) || watched == FWindow.data()
                          : watched == FWindow->windowHandle();
    if (ours) return false;
    if (event->type() == QEvent::MouseButtonPress && watched->isWindowType()) {
        // A click on another window brings this one forward, with the keys.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) FWindow->raise();
        FWindow->activateWindow();
        return true;
    }
    if (event->type() == QEvent::Close && watched->isWindowType()) {
        // The window manager's close of another window: the statement
        // stops, and the window closes once it has.
        event->ignore();
        FCancelled = true;
        if (QWidget *w = WidgetOf(static_cast<QWindow *>(watched)))
            if (std::find(FCloses.begin(), FCloses.end(), w) == FCloses.end()) FCloses.emplace_back(w);
        return true;
    }
    return IsInput(event->type());
}

} // namespace ixo::designer
