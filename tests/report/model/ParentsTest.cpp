// Which parent each object of a report accepts. A refused parent raises the
// silent abort and leaves the old parent in place.
#include "ModelFixture.h"

#include "framework/classes/Filer.h"
#include "framework/forms/ExtCtrls.h"
#include "report/IxoPage.h"
#include "report/VrnVar.h"

#include <gtest/gtest.h>

#include <functional>

namespace ixo {
namespace {

// The order of the enumerators is the index into both Case::accepts and the parents array built in
// the loop.
enum ParentKind { pkPage, pkGroupPage, pkReport, pkPanel };

struct Case {
    const char *name;
    // A factory with one shared signature, so that one table can create objects of different
    // classes.
    std::function<TControl *(TComponent *owner)> make;
    bool accepts[4]; // page, group page, report, panel
};

// Adapts any control class with an owner constructor to the factory signature used by Case.
template <class T> TControl *Make(TComponent *owner)
{
    return new T(owner);
}

// The table is the whole rule set: the bands, levels and guide accept pages, the group page
// accepts only the report, and the variable accepts every parent kind. Each pair of class and
// parent kind is tried on fresh objects.
TEST(Parents, EachClassAcceptsOnlyItsParents)
{
    const Case cases[] = {
        {"TVrnBand", Make<TVrnBand>, {true, true, false, false}},
        {"TVrnSubBand", Make<TVrnSubBand>, {false, true, false, false}},
        {"TVrnOverlayBand", Make<TVrnOverlayBand>, {false, true, false, false}},
        {"TVrnSubDataBand", Make<TVrnSubDataBand>, {false, true, false, false}},
        {"TVrnDataHeadBand", Make<TVrnDataHeadBand>, {false, true, false, false}},
        {"TVrnDataFootBand", Make<TVrnDataFootBand>, {false, true, false, false}},
        {"TVrnLevel", Make<TVrnLevel>, {true, true, false, false}},
        {"TVrnGroup", Make<TVrnGroup>, {false, true, false, false}},
        {"TVrnDataSourceGuide", Make<TVrnDataSourceGuide>, {false, true, false, false}},
        {"TVrnGrouppage", Make<TVrnGrouppage>, {false, false, true, false}},
        {"TVrnVar", Make<TVrnVar>, {true, true, true, true}},
    };
    for (const Case &c : cases) {
        for (int kind = pkPage; kind <= pkPanel; ++kind) {
            SCOPED_TRACE(std::string(c.name) + " on parent kind " + std::to_string(kind));
            // The form lives on the stack, so each iteration destroys it together with everything
            // it owns, and no case sees objects left over from another.
            TForm form(nullptr);
            auto *report = new TVrnReport(&form);
            report->SetParent(&form);
            auto *groupPage = new TVrnGrouppage(&form);
            groupPage->SetParent(report);
            auto *plainPage = new TVrnPage(&form);
            plainPage->SetParent(report);
            auto *panel = new TPanel(&form);
            panel->SetParent(&form);
            TWinControl *parents[] = {plainPage, groupPage, report, panel};

            // The child is owned by the form but starts with no parent.
            TControl *child = c.make(&form);
            // Start from a parent the class accepts (or none), then try the one under test.
            TWinControl *old = nullptr;
            // This picks the first accepted parent other than the one under test, so a refusal can
            // be told apart from a parent that never changed. Example: TVrnSubBand tested on
            // pkPage starts on the group page (k = 1), and setting the plain page must throw.
            // TVrnGrouppage tested on pkReport finds no other accepted parent, so old stays null.
            for (int k = pkPage; k <= pkPanel; ++k)
                if (c.accepts[k] && k != kind) {
                    old = parents[k];
                    break;
                }
            // Clearing the parent is accepted by every class in the table, so this step never
            // throws.
            child->SetParent(old);
            ASSERT_EQ(child->Parent(), old);
            if (c.accepts[kind]) {
                EXPECT_NO_THROW(child->SetParent(parents[kind]));
                EXPECT_EQ(child->Parent(), parents[kind]);
            } else {
                // A refusal must raise EAbort and must leave the parent chosen above unchanged.
                EXPECT_THROW(child->SetParent(parents[kind]), EAbort);
                EXPECT_EQ(child->Parent(), old);
            }
        }
    }
}

// A variable enters its page's VarList while the page is its parent and leaves it when moved
// elsewhere. The page's list pointer becomes null again, not an empty list.
TEST(Parents, VariableRegistersOnlyWithAPage)
{
    test::ReportFixture f;
    auto *var = new TVrnVar(f.Form.get());
    var->SetParent(f.Page);
    ASSERT_TRUE(f.Page->VarList());
    // The list holds just this variable, because the fixture page has no other variables.
    EXPECT_EQ(f.Page->VarList()->front(), var);
    auto *panel = new TPanel(f.Form.get());
    panel->SetParent(f.Form.get());
    // A panel is an accepted parent for a variable, so this move succeeds and takes the variable
    // off the page.
    var->SetParent(panel);
    EXPECT_EQ(var->Parent(), panel);
    EXPECT_FALSE(f.Page->VarList());
}

TEST(Parents, RefusedParentInsideAStreamIsAReadErrorAndLeavesNothing)
{
    // A sub band written on a plain page: the stream is refused as a whole.
    const QString text = QStringLiteral("object F: TForm\n"
                                        "  object R: TVrnReport\n"
                                        "    object P: TVrnPage\n"
                                        "      object Sub: TVrnSubBand\n"
                                        "      end\n"
                                        "    end\n"
                                        "  end\n"
                                        "end\n");
    TForm form(nullptr);
    try {
        // This reads into an existing form. The refusal of Sub on the plain page surfaces from the
        // reader as an EReadError that names the refused object.
        TextToComponent(text, &form);
        FAIL() << "read without error";
    } catch (const EReadError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Sub"))) << e.Message().toStdString();
    }
    // No component or control may remain, not even the report and page read before Sub. The reader
    // undoes everything it had built.
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(form.ControlCount(), 0);
}

TEST(Parents, ADefinitionHoldingARefusedParentSaysWhatIsRefused)
{
    const struct {
        const char *Inner, *Message;
    } cases[] = {
        {"        object N0: TVrnBand\n        end\n", "Line 7: Error reading N0: a band cannot hold a band"},
        {"        object N0: TVrnLevel\n        end\n", "Line 7: Error reading N0: a band cannot hold a level"},
        {"        object N0: TVrnGrouppage\n        end\n",
         "Line 7: Error reading N0: a band cannot hold a group page"},
        {"        object N0: TVrnSubBand\n        end\n", "Line 7: Error reading N0: a band cannot hold a sub band"},
        {"        object N0: TVrnGroup\n        end\n", "Line 7: Error reading N0: a band cannot hold a group"},
    };
    // Each case reads into a fresh form, so a failed read leaves nothing for the next case to trip
    // over.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Message);
        const QString text = QStringLiteral("object F: TForm\n"
                                            "  object R: TVrnReport\n"
                                            "    object P: TVrnGrouppage\n"
                                            "      object B: TVrnBand\n"
                                            "      end\n"
                                            "      object Outer: TVrnBand\n") +
                             QLatin1String(c.Inner) + QStringLiteral("      end\n    end\n  end\nend\n");
        // The form is created inside the loop, so it is destroyed after each case.
        TForm form(nullptr);
        try {
            TextToComponent(text, &form);
            ADD_FAILURE() << "read without error";
        } catch (const EReadError &e) {
            EXPECT_EQ(e.Message().toStdString(), c.Message);
        }
    }
    // A kind only a group page holds, on a plain page.
    TForm form(nullptr);
    // The report has no parent here, which is enough for the page to accept it and for the overlay
    // band's refusal to be checked.
    auto *report = new TVrnReport(&form);
    auto *page = new TVrnPage(&form);
    page->SetParent(report);
    auto *sub = new TVrnOverlayBand(&form);
    try {
        sub->SetParent(page);
        ADD_FAILURE() << "accepted";
    } catch (const EAbort &e) {
        // Even though EAbort is the silent abort, it still carries a message that names the
        // refused kind.
        EXPECT_EQ(e.Message(), QStringLiteral("only a group page can hold an overlay band"));
    }
}

} // namespace
} // namespace ixo
