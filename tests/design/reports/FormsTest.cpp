// The design-time reports' forms read their definitions whole: every class,
// property, reference and handler resolves, and each holds its report with
// one page.
#include "ReportsFixture.h"

#include "design/DesignForms.h"
#include "design/IxoOView.h"
#include "design/VRNVREP.h"
#include "design/ixodiag.h"
#include "framework/classes/PropInfo.h"

#include <functional>

namespace ixo::test {
namespace {

// Every event of the form's components that names a handler has it bound.
QStringList UnboundHandlers(const TComponent &form)
{
    // Each component the form owns is checked through its published properties, and only
    // method-kind ones count. A handler is unbound when the definition gave it a name but nothing
    // was assigned. Entries read "Component.Property", so an empty list means every named handler
    // resolved.
    QStringList unbound;
    for (int i = 0; i < form.ComponentCount(); ++i) {
        TComponent *c = form.Components(i);
        for (const TPropInfo *prop : GetPropList(c)) {
            if (prop->Kind != TPropKind::pkMethod) continue;
            const TMethod method = GetMethodProp(c, prop);
            if (!method.Name.isEmpty() && !method.Assigned) unbound << c->Name() + QLatin1Char('.') + prop->Name;
        }
    }
    return unbound;
}

TEST_F(DesignReports, TheReportFormsReadTheirDefinitionsWhole)
{
    // One row per form: the name its definition is stored under, the caption it must read back,
    // how to build it, and how to reach the report it holds.
    const struct {
        const char *Definition, *Caption;
        std::function<std::unique_ptr<TForm>()> Make;
        std::function<TVrnReport *(TForm &)> Report;
    } forms[] = {
        {"IxoOView", "IxoOverview", [] { return std::make_unique<TIxoOverview>(nullptr); },
         [](TForm &f) { return static_cast<TIxoOverview &>(f).VrnReport1(); }},
        {"VRNVREP", "VRNVREPForm", [] { return std::make_unique<TVRNVREPForm>(nullptr); },
         [](TForm &f) { return static_cast<TVRNVREPForm &>(f).VRNVRpt(); }},
        {"ixodiag", "IxoDiagForm", [] { return std::make_unique<TIxoDiagForm>(nullptr); },
         [](TForm &f) { return static_cast<TIxoDiagForm &>(f).VrnReport1(); }},
    };
    for (const auto &f : forms) {
        SCOPED_TRACE(f.Definition);
        EXPECT_FALSE(DesignFormText(QLatin1String(f.Definition)).isEmpty());
        std::unique_ptr<TForm> form;
        // Building the form reads its definition. ASSERT returns from the whole test, so a form
        // that throws leaves the later rows unchecked.
        ASSERT_NO_THROW(form = f.Make());
        EXPECT_EQ(form->Caption(), QLatin1String(f.Caption));
        TVrnReport *held = f.Report(*form);
        ASSERT_NE(held, nullptr);
        // The held report must come back hidden and with exactly one page.
        EXPECT_FALSE(held->Visible());
        EXPECT_EQ(ListCount(held->Pages()), 1);
        EXPECT_EQ(UnboundHandlers(*form), QStringList());
    }
    // The definition lookup must tell case apart: "ixoview" differs from "IxoOView" only by case
    // and must find nothing.
    EXPECT_TRUE(DesignFormText(QStringLiteral("ixoview")).isEmpty());
    // This `form` is the fixture's designed form, since the loop's local is out of scope here.
    // Reading an unknown definition into it must throw EReadError.
    EXPECT_THROW(ReadDesignForm(form, QStringLiteral("Missing")), EReadError);
}

} // namespace
} // namespace ixo::test
