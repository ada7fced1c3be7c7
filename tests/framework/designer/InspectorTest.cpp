// The inspector model over a module's selection: its rows, what several
// selected components share, edits by text, refusals, the events view, and
// a library's own editor.
#include "TestLibrary.h"

#include "framework/designer/DesignSession.h"
#include "framework/designer/Inspector.h"
#include "framework/messages/Messages.h"

#include <gtest/gtest.h>

using namespace ixo;
using namespace ixo::test;

namespace {

// Keeps the rows' names in their shown order, so the tests compare row order as well as content.
QStringList Names(const std::vector<TInspectorRow> &rows)
{
    QStringList out;
    for (const TInspectorRow &row : rows)
        out << row.Name;
    return out;
}

// A form with two TTestKinds, a TTestOtherKinds, a source and a sub-source.
class Inspector : public ::testing::Test {
protected:
    // The counter joins the session only after all five components exist; the tests read it as a
    // difference from a count taken just before each edit.
    void SetUp() override
    {
        RegisterTestLibrary();
        form = session.NewModule();
        k1 = Create<TTestKinds>(form);
        k2 = Create<TTestKinds>(form);
        other = Create<TTestOtherKinds>(form);
        source = Create<TTestSource>(form);
        sub = Create<TTestSubSource>(form);
        session.AddNotification(&modified);
    }
    // The counter is a member destroyed before the session, so removing it here keeps the session
    // from holding a pointer to it while the session itself goes away.
    void TearDown() override { session.RemoveNotification(&modified); }
    // Hands the whole list to the module in one call, so the inspector sees one selection of
    // several components.
    void Select(const std::vector<TPersistent *> &items)
    {
        auto list = CreateSelectionList();
        for (TPersistent *item : items)
            list->Add(item);
        form->SetSelections(*list);
    }
    // A missing row fails the test and gives back a marker text instead of dereferencing null, so
    // the caller's comparison fails as well without a crash.
    QString Value(const char *path)
    {
        const TInspectorRow *row = inspector.FindRow(path);
        EXPECT_NE(row, nullptr) << path;
        return row ? row->Value : QStringLiteral("<no row>");
    }

    TDesignSession session;
    // Built from the session, which must therefore be declared above it: members are constructed
    // in declaration order.
    TInspectorModel inspector{session};
    TDesignModule *form = nullptr;
    TTestKinds *k1 = nullptr, *k2 = nullptr;
    TTestOtherKinds *other = nullptr;
    TTestSource *source = nullptr;
    TTestSource *sub = nullptr;
    ModifiedCounter modified;
};

} // namespace

TEST_F(Inspector, RowsOfTheSelectionSortedAndRefreshedOnChanges)
{
    int told = 0;
    inspector.OnChange = [&] { ++told; };
    // Before anything is selected, the model has no rows.
    EXPECT_TRUE(inspector.Rows().empty());
    form->SelectComponent(k1);
    EXPECT_GT(told, 0);
    EXPECT_EQ(inspector.Module(), form);
    EXPECT_EQ(Names(inspector.Rows()), QStringList({"Caption", "Color", "Count", "Lines", "Name", "Options", "Ratio",
                                                    "Settings", "Shape", "Small", "Source", "Tag", "Visible"}));
    // The lowercase path still finds the Name row; lookups by path ignore case here and again with
    // "options" and "link".
    EXPECT_EQ(Value("name"), "TestKinds1");
    EXPECT_EQ(Value("Color"), "clWhite");
    EXPECT_EQ(Value("Settings"), "(TTestSettings)");
    // A sub-object row allows several selected components and has sub-rows, but its own text
    // cannot be set.
    EXPECT_EQ(inspector.FindRow("Settings")->Attributes, paMultiSelect | paSubProperties | paReadOnly);
    EXPECT_EQ(inspector.GetValues("Shape"), QStringList({"tsRound", "tsSquare", "tsStar"})); // sorted for the list

    // A change by code shows once the designer is told.
    k1->SetCount(9);
    // The change made by code above shows only once the module reports a modification.
    form->Modified();
    EXPECT_EQ(Value("Count"), "9");

    // Sub-object rows edit the sub-object and stay open across refreshes.
    inspector.Expand("Settings");
    inspector.Expand("options");
    const TInspectorRow *settings = inspector.FindRow("Settings");
    ASSERT_TRUE(settings->Expanded);
    EXPECT_EQ(Names(settings->Children), QStringList({"Level", "Target"}));
    EXPECT_EQ(settings->Children[0].Path, "Settings.Level");
    EXPECT_EQ(settings->Children[0].Level, 1);
    inspector.SetValue("Settings.Level", "4");
    inspector.SetValue("Settings.Target", "TestSource1");
    // A set's elements show as child rows taking True or False; the parent row then reads as the
    // set, here "[toShaded]".
    inspector.SetValue("Options.toShaded", "True");
    EXPECT_EQ(k1->Settings()->Level, 4);
    EXPECT_EQ(k1->Settings()->Target.Get(), source);
    EXPECT_EQ(Value("Settings.Level"), "4");
    EXPECT_EQ(Value("Options"), "[toShaded]");
    // Collapsing removes the child rows, so their paths are no longer found.
    inspector.Collapse("Settings");
    EXPECT_EQ(inspector.FindRow("Settings.Level"), nullptr);

    // Renaming shows; another selection gives its own rows.
    inspector.SetValue("Name", "Totals");
    EXPECT_EQ(Value("Name"), "Totals");
    form->SelectComponent(other);
    // TTestOtherKinds has a smaller property list, and the rows follow the new selection.
    EXPECT_EQ(Names(inspector.Rows()), QStringList({"Caption", "Count", "Name", "Shape", "Source", "Tag"}));

    // A closing module takes its rows with it.
    session.CloseModule(form);
    form = nullptr;
    // Closing the module clears the model's module and its rows.
    EXPECT_EQ(inspector.Module(), nullptr);
    EXPECT_TRUE(inspector.Rows().empty());
}

TEST_F(Inspector, SeveralSelectedShareTheirCommonPropertiesAndOneSetChangesEach)
{
    k1->SetCount(1);
    k2->SetCount(2);
    other->Count = 1;
    k1->Shape = tsRound;
    k2->Shape = tsRound;
    Select({k1, k2, other});
    // No Name for several; Shape has other identifiers on the other kind, Source another class.
    EXPECT_EQ(Names(inspector.Rows()), QStringList({"Caption", "Count", "Tag"}));
    // The counts are 1, 2 and 1, so the shared row shows empty.
    EXPECT_EQ(Value("Count"), "");
    EXPECT_EQ(Value("Tag"), "0");

    const int before = modified.Count;
    // One typed value changes all three components and counts as a single modification.
    inspector.SetValue("Count", "5");
    EXPECT_EQ(modified.Count, before + 1);
    EXPECT_EQ(k1->Count(), 5);
    EXPECT_EQ(k2->Count(), 5);
    EXPECT_EQ(other->Count, 5);
    EXPECT_EQ(Value("Count"), "5");

    // Two of a kind share more; what differs shows empty until set.
    Select({k1, k2});
    EXPECT_TRUE(Names(inspector.Rows()).contains("Settings"));
    EXPECT_FALSE(Names(inspector.Rows()).contains("Name"));
    EXPECT_EQ(Value("Shape"), "tsRound");
    // k2's level now differs from k1's, so the shared sub-row below shows empty until it is set.
    k2->Settings()->Level = 3;
    inspector.Expand("Settings");
    EXPECT_EQ(Value("Settings.Level"), "");
    inspector.SetValue("Settings.Level", "6");
    EXPECT_EQ(k1->Settings()->Level, 6);
    EXPECT_EQ(k2->Settings()->Level, 6);
    EXPECT_EQ(Value("Settings.Level"), "6");
}

TEST_F(Inspector, AnEditRefusedLeavesEverySelectedAsItWasAndMarksNothing)
{
    other->Count = 7; // set first, then given back when the next refuses
    k1->SetCount(8);
    k1->Source = source;
    const struct {
        std::vector<TPersistent *> selection;
        const char *path;
        const char *typed;
        const char *message;
    } cases[] = {
        {{other, k1}, "Count", "-1", "Count must not be negative"},
        {{other, k1}, "Count", "x", "Invalid property value"},
        {{k1}, "Source", "Nowhere", "Invalid Property"},
        {{k1}, "Settings", "(TTestSettings)", "Property Settings is read-only"},
        {{k1}, "Nowhere", "1", "Property Nowhere is not shown"},
    };
    // Each refusal must throw the given message, report no modification, and leave every component
    // with its earlier values.
    for (const auto &c : cases) {
        Select(c.selection);
        const int before = modified.Count;
        try {
            inspector.SetValue(c.path, c.typed);
            ADD_FAILURE() << c.path << " took " << c.typed;
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message)) << c.path;
        }
        EXPECT_EQ(modified.Count, before) << c.path;
        // In the first two cases `other` is listed before k1, yet it keeps 7, so a partial edit
        // does not survive a later refusal.
        EXPECT_EQ(other->Count, 7);
        EXPECT_EQ(k1->Count(), 8);
        EXPECT_EQ(k1->Source.Get(), source);
    }
}

TEST_F(Inspector, TheEventsViewListsEventsByHandlerName)
{
    // A second model on the same session follows the same selection but lists only events, and the
    // property view keeps no event rows.
    TInspectorModel events(session, TInspectorView::ivEvents);
    form->SelectComponent(k1);
    EXPECT_EQ(Names(events.Rows()), QStringList({"OnChange"}));
    EXPECT_FALSE(Names(inspector.Rows()).contains("OnChange"));
    events.SetValue("OnChange", "KindsChange");
    // An event row's text is the handler's name, stored on the event itself.
    EXPECT_EQ(k1->OnChange.HandlerName(), "KindsChange");
    EXPECT_EQ(events.FindRow("OnChange")->Value, "KindsChange");

    Select({k1, k2});
    EXPECT_EQ(events.FindRow("OnChange")->Value, ""); // they differ
    // Setting an empty text clears the handler on every selected component.
    events.SetValue("OnChange", "");
    EXPECT_TRUE(k1->OnChange.HandlerName().isEmpty());
    Select({k1, other});
    // k1 and `other` share no event, so this view has no rows.
    EXPECT_TRUE(events.Rows().empty());
}

TEST_F(Inspector, ALibrarysEditorForANamedPropertyOfADerivedClassIsTheOneUsed)
{
    form->SelectComponent(sub);
    // The sub-source's Link lists only some components, yet the next line shows that typing
    // accepts any component name the designer can find.
    EXPECT_EQ(inspector.GetValues("Link"), QStringList({"TestSource1", "TestSubSource1"}));
    inspector.SetValue("link", "TestKinds2"); // listed or not, any component the designer finds
    EXPECT_EQ(sub->Link.Get(), k2);

    form->SelectComponent(source);
    // The plain source lists every component of the form, sorted by name.
    EXPECT_EQ(inspector.GetValues("Link"),
              QStringList({"TestKinds1", "TestKinds2", "TestOtherKinds1", "TestSource1", "TestSubSource1"}));
    // The two get different editors: Link is not theirs in common.
    Select({source, sub});
    // Since the two selected components use different editors for Link, the row is not shared,
    // while Text is still common to both.
    EXPECT_EQ(inspector.FindRow("Link"), nullptr);
    EXPECT_NE(inspector.FindRow("Text"), nullptr);
}
