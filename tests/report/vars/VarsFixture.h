#pragma once
// A report page with numbered levels and helpers that drive variables the
// way a run does: values made at Initialize, recomputed level by level.
#include "framework/db/DB.h"
#include "framework/db/Fields.h"
#include "framework/db/MemDataSet.h"
#include "report/IxoDS.h"
#include "report/VrnVar.h"
#include "tests/report/model/ModelFixture.h"

#include <gtest/gtest.h>
#include <ostream>

void PrintTo(const QString &s, std::ostream *os);

namespace ixo::test {

struct VarsFixture : ::testing::Test {
    ReportFixture F;
    TComponent *Form = F.Form.get();
    TVrnGrouppage *Page = F.Page;

    // A level of the page, numbered as the run numbers it (its index in the level list).
    TVrnLevel *AddLevel(const QString &name, bool isHeader = false, TVrnPage *page = nullptr)
    {
        auto *level = new TVrnLevel(Form);
        level->SetName(name);
        level->SetParent(page ? page : Page);
        level->SetIsHeader(isHeader);
        level->SetLevel(ListCount(level->Page()->Levels()) - 1);
        return level;
    }
    template <class V> V *AddVar(const QString &name, TVrnLevel *level = nullptr)
    {
        auto *var = new V(Form);
        var->SetName(name);
        var->SetParent(Page);
        var->SetUpdateLevel(level);
        return var;
    }
    // Starts a run for the variables: running and initialized.
    static void Start(std::initializer_list<TVrnVar *> vars)
    {
        for (TVrnVar *var : vars) {
            var->SetRunning(true);
            var->Initialize();
        }
    }
};

// The message of the exception `fn` raises, or "(nothing raised)".
template <class Fn> QString RaisedMessage(Fn &&fn)
{
    try {
        fn();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QStringLiteral("(nothing raised)");
}

} // namespace ixo::test
