#pragma once
// A report placed on a form in the design host, with the design package
// loaded: the report's design object is the package's. A stub band manager
// window records the messages that reach it, in order.
#include "design/Vrnrepds.h"
#include "framework/designer/DesignSession.h"
#include "framework/forms/Forms.h"
#include "framework/ui/ScriptedUI.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "tests/common/TestUtil.h"
#include "tests/framework/format/PrintQString.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace ixo {
inline void PrintTo(const TRect &r, std::ostream *os)
{
    *os << "(" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << ")";
}
} // namespace ixo

namespace ixo::test {

// The band manager's window as far as the design surface talks to it.
class TStubManager : public TForm {
    IXO_CLASS(TStubManager, TForm)
public:
    explicit TStubManager(TComponent *owner) : TForm(owner) {}
    static void Publish(TPublisher<TStubManager> &p);
    // Every message that arrived, with its WParam, in order.
    std::vector<std::pair<uint32_t, intptr_t>> Got;

private:
    void Note(TMessage &message);
};

class ReportSurface : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A report placed on the form at (10, 10), with its first page.
    TVrnReport *NewReport();
    // The design object of a report made in the designer.
    static TVrnReportDesign &DesignOf(TVrnReport *report);
    // The report's tool buttons, in the order they were made.
    static std::vector<TVrnNoScaleBtn *> Buttons(TVrnReport *report);
    // The button whose hint is `hint`.
    static TVrnNoScaleBtn *Button(TVrnReport *report, const QString &hint);
    // A click of the mouse button on the control, as the user makes it.
    static void Click(TControl *control, TMouseButton button = mbLeft);
    // A stub band manager given to the page.
    TStubManager *StubManager(TVrnPage *page);

    TScriptedUI *ui = nullptr;
    std::unique_ptr<TUIServiceScope> uiScope;
    TDesignSession session;
    TDesignModule *module = nullptr;
    TWinControl *form = nullptr;
    struct Modified : IDesignNotification {
        int Count = 0;
        void DesignerModified(TDesignModule &) override { ++Count; }
    } modified;
};

// The same with one report placed, and its page.
class PlacedReport : public ReportSurface {
protected:
    void SetUp() override;

    TVrnReport *report = nullptr;
    TVrnPage *page = nullptr;
};

} // namespace ixo::test
