#pragma once
// A statement of a dataset that runs long in the designer (a query set
// Active, a form opened with its queries active, a preview) can be stopped.
// Once it has run for a second, a window names the dataset, counts the
// seconds and offers Cancel, which stops the statement: the dataset raises
// an error that names it, and an opening leaves it closed. Meanwhile the
// designer's other windows paint and move but take no input; the window
// manager's close of one of them stops the statement too, and the close
// goes ahead once the statement has stopped and what it raised has been
// shown. The data layer's handler of long statements is installed for as
// long as this lives; programs without it (ixoreport) pay nothing.
#include "framework/db/SqlDataSets.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QLabel;
class QWidget;

namespace ixo {
class TModalStacking;
} // namespace ixo

namespace ixo::designer {

class TStatementWatch final : public QObject {
public:
    // How long a statement runs before the window shows.
    static constexpr int64_t ShowAfter = 1000;

    explicit TStatementWatch(QObject *parent = nullptr);
    ~TStatementWatch() override;
    // The window while a statement is shown as running, else null.
    QDialog *Window() const { return FWindow; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Progress(const TStatementProgress &progress);
    void Begin(TDBDataSet *dataSet);
    void End();
    void ShowTime(int64_t elapsed);
    // Once the loop that ran the statement runs again (after the message of
    // what it raised): the cancelled dataset may run again, and the closes
    // asked for meanwhile go ahead.
    void WhenBack();

    TStatementProgressHandler FPrevious;
    QPointer<QDialog> FWindow;
    QLabel *FText = nullptr;
    std::unique_ptr<TModalStacking> FStacking;
    TDBDataSet *FDataSet = nullptr;
    TDBDataSet *FStopped = nullptr; // cancelled, until the designer is back
    QString FName;
    bool FCancelled = false;
    bool FPumping = false;
    QElapsedTimer FPumped;
    int FLoopLevel = 0;
    std::vector<QPointer<QWidget>> FCloses;
};

} // namespace ixo::designer
