#pragma once
// The run's destination dialog, status window and report button on the run
// fixture's report (three pages of detail over the fake printer, answered
// by the scripted UI).
#include "framework/forms/Dialogs.h"
#include "framework/forms/ExtCtrls.h"
#include "framework/forms/StdCtrls.h"
#include "output/IxoMeter.h"
#include "report/VrnBtn.h"
#include "report/VrnDest.h"
#include "report/VrnStat.h"
#include "tests/report/run/RunFixture.h"

#include <functional>

namespace ixo::test {

class DialogsTest : public RunTest {
protected:
    // Screen runs leave a viewer open and return.
    void SetUp() override
    {
        RunTest::SetUp();
        Setup().PreviewSettings()->SetModalPreview(mpNonModal);
    }
    void TearDown() override
    {
        // Windows closed with caFree go once the message loop runs.
        Application->ProcessMessages();
        RunTest::TearDown();
    }
    // The run's own dialog and status window, which the run fixture takes away.
    void WithRunWindows() { VrnRunWindows = SavedWindows; }

    // Shows the destination dialog on `setup`; `act` works on it as the user
    // would. Returns the modal result.
    int ShowDestination(TVrnPageSetup &setup, const std::function<void(TVrnReportDestination &)> &act)
    {
        std::unique_ptr<TVrnReportDestination> dialog(CreateForm<TVrnReportDestination>(nullptr));
        dialog->PageSetup = &setup;
        AnswerDestination(act);
        return dialog->ShowModal();
    }
    // The next destination dialog is answered by `act`.
    void AnswerDestination(const std::function<void(TVrnReportDestination &)> &act)
    {
        Ui->AnswerWith(QStringLiteral("TVrnReportDestination"), [act](TObject *o, TDialogValues &) {
            act(*static_cast<TVrnReportDestination *>(o));
            return int(mrNone);
        });
    }

    // The status windows open now.
    static std::vector<TFormPrintStatus *> StatusWindows()
    {
        std::vector<TFormPrintStatus *> out;
        for (int i = 0; i < Application->ComponentCount(); ++i)
            if (auto *w = dynamic_cast<TFormPrintStatus *>(Application->Components(i))) out.push_back(w);
        return out;
    }
};

} // namespace ixo::test
