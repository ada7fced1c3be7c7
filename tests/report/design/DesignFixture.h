#pragma once
// A report designed in the design host: a form module of a session, the
// report's design object replaced by a stub that records what the report's
// objects ask of it, and a stub band manager window that counts the
// messages a page sends and posts it.
#include "framework/designer/DesignSession.h"
#include "framework/forms/Forms.h"
#include "framework/messages/Messages.h"
#include "framework/ui/ScriptedUI.h"
#include "report/VrnBand.h"
#include "report/VrnBandHead.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "tests/common/TestUtil.h"
#include "tests/framework/format/PrintQString.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

namespace ixo::test {

// What a design object of the design-time package would be told.
class TStubDesign : public TVrnRptDsgn {
public:
    void RepositionButtons() override { Calls << QStringLiteral("RepositionButtons"); }
    void SetMinMax() override { Calls << QStringLiteral("SetMinMax"); }
    void CreatePageManager() override
    {
        Calls << QStringLiteral("CreatePageManager");
        if (OnCreatePageManager) OnCreatePageManager();
    }
    void RulerXY(int32_t x, int32_t y) override { Ruler.push_back({x, y}); }
    void RulerUpdate() override { Calls << QStringLiteral("RulerUpdate"); }
    void RulerInvalid() override { Calls << QStringLiteral("RulerInvalid"); }
    bool VrnDropOK(TObject *src) override
    {
        Asked.push_back(src);
        return AcceptDrops;
    }
    void VrnDroplabels(TObject *src, TObject *sender, int32_t x, int32_t y) override
    {
        Dropped.push_back({src, sender, {x, y}});
    }
    int Count(const QString &call) const { return int(Calls.count(call)); }

    struct Drop {
        TObject *Source;
        TObject *Sender;
        TPoint At;
    };
    QStringList Calls;
    std::vector<TPoint> Ruler;
    std::vector<TObject *> Asked;
    std::vector<Drop> Dropped;
    bool AcceptDrops = true;
    std::function<void()> OnCreatePageManager;
};

// The band manager's window as far as a page talks to it.
class TStubManager : public TWinControl {
    IXO_CLASS(TStubManager, TWinControl)
public:
    explicit TStubManager(TComponent *owner) : TWinControl(owner) {}
    static void Publish(TPublisher<TStubManager> &p);
    // The times each message arrived.
    std::map<uint32_t, int> Got;
    // Answers WM_VRN_SETDATALISTS (fills the page's data-source lists).
    std::function<void()> OnSetDataLists;

private:
    void Note(TMessage &message);
};

// The strips' check boxes in order Visible, New Page, Repeat, Stretch.
std::vector<TCheckBox *> Checks(TVrnBandHead *head);

class DesignedReport : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A report placed on the form at (10, 10) and what its posted messages made.
    TVrnReport *NewReport();
    // The stub design object of a report made in the designer.
    TStubDesign &DesignOf(TVrnReport *report);
    template <class T> T *Make(const QString &name, TWinControl *parent)
    {
        auto *c = new T(module->GetRoot());
        c->SetName(name);
        if constexpr (std::is_base_of_v<TControl, T>)
            if (parent) c->SetParent(parent);
        return c;
    }
    // The page's five main bands in layout order.
    static std::vector<TVrnBand *> MainBands(TVrnPage *page);

    // Declared before the session: the reports the session frees still
    // reach their design objects on the way.
    std::vector<std::unique_ptr<TStubDesign>> designs;
    TVrnDesignCreate savedCreate;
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

} // namespace ixo::test
