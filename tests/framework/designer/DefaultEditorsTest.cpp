// The editors a property gets by its kind: values by text and back, the
// values offered, refusals that leave the property alone, references through
// the designer, sub-objects, string lists through their dialog, names.
#include "TestLibrary.h"

#include "framework/designer/DefaultEditors.h"
#include "framework/designer/DesignSession.h"
#include "framework/designer/EditorRegistry.h"
#include "framework/messages/Messages.h"
#include "framework/ui/ScriptedUI.h"

#include <gtest/gtest.h>

using namespace ixo;
using namespace ixo::test;

namespace {

QStringList Values(TPropertyEditor &editor)
{
    QStringList out;
    editor.GetValues([&](const QString &v) { out << v; });
    return out;
}

// A form with a TTestKinds and two sources, a data module with a third.
class DefaultEditors : public ::testing::Test {
protected:
    // The ModifiedCounter is hooked in only after the modules and components exist and pending
    // messages have been handled, so the creation above does not enter its Count and each test
    // counts from zero.
    void SetUp() override
    {
        RegisterTestLibrary();
        form = session.NewModule();
        data = session.NewModule(TModuleKind::mkDataModule);
        kinds = Create<TTestKinds>(form);
        source1 = Create<TTestSource>(form);
        source2 = Create<TTestSource>(form);
        source3 = Create<TTestSource>(data);
        ProcessMessages();
        session.AddNotification(&modified);
    }
    // Members are destroyed in reverse order, so modified goes before session; removing it here
    // keeps the session from holding a pointer to a destroyed counter.
    void TearDown() override { session.RemoveNotification(&modified); }
    // EXPECT_NE records a bad property name but lets the call return nullptr, so each caller's
    // ASSERT_NE stops the test instead of dereferencing it; the editor is made for the form module
    // over this one instance.
    std::unique_ptr<TPropertyEditor> EditorFor(TPersistent *instance, const char *property)
    {
        const TPropInfo *prop = instance->ClassType()->FindProperty(property);
        EXPECT_NE(prop, nullptr) << property;
        return prop ? CreatePropertyEditor(form, {instance}, prop) : nullptr;
    }

    TDesignSession session;
    TDesignModule *form = nullptr;
    TDesignModule *data = nullptr;
    TTestKinds *kinds = nullptr;
    TTestSource *source1 = nullptr, *source2 = nullptr, *source3 = nullptr;
    ModifiedCounter modified;
};

} // namespace

// Each row types a text and reads back the editor's own form of it, e.g. "tsround" becomes
// "tsRound", " 42 " becomes "42", and "$000000FF" is shown as "clRed" because that value has a
// colour name, while a value without one stays in hex.
TEST_F(DefaultEditors, ValuesRoundTripByText)
{
    const struct {
        const char *property;
        const char *typed;
        const char *shown;
    } cases[] = {
        {"Shape", "tsround", "tsRound"},
        {"Visible", "false", "False"},
        {"Visible", "TRUE", "True"},
        {"Options", "[toShaded, toBold]", "[toBold,toShaded]"},
        {"Options", "[]", "[]"},
        {"Count", " 42 ", "42"},
        {"Small", "-32768", "-32768"},
        {"Ratio", "2.5", "2.5"},
        {"Caption", " spaced ", " spaced "},
        {"Color", "clred", "clRed"},
        {"Color", "$00123456", "$00123456"},
        {"Color", "$000000FF", "clRed"},
        {"Color", "clBtnFace", "clBtnFace"},
        {"OnChange", "KindsChange", "KindsChange"},
        {"OnChange", "", ""},
    };
    for (const auto &c : cases) {
        auto editor = EditorFor(kinds, c.property);
        ASSERT_NE(editor, nullptr);
        const int before = modified.Count;
        editor->SetValue(QString::fromUtf8(c.typed));
        EXPECT_EQ(editor->GetValue(), QString::fromUtf8(c.shown)) << c.property << " " << c.typed;
        // Each accepted SetValue notifies the session exactly once.
        EXPECT_EQ(modified.Count, before + 1) << c.property << " " << c.typed;
    }
    // The rows run in order on the same object, so each property keeps its last row: Color from
    // "clBtnFace", and Options from "[]", which stores 0.
    EXPECT_EQ(kinds->Color, clBtnFace);
    EXPECT_EQ(kinds->Options, 0);
    // An event set at design time holds the name alone: nothing to call.
    EditorFor(kinds, "OnChange")->SetValue("KindsChange");
    // The editor stores the handler name while the event stays empty, so converting it to bool
    // gives false.
    EXPECT_EQ(kinds->OnChange.HandlerName(), "KindsChange");
    EXPECT_FALSE(bool(kinds->OnChange));
}

TEST_F(DefaultEditors, RefusedTextsLeaveThePropertyAsItWasAndNothingModified)
{
    // The properties are first given values other than their defaults, so a refusal that reset
    // them would show; these direct assignments bypass the editors and are not counted as
    // modifications.
    kinds->SetCount(3);
    kinds->Small = 5;
    kinds->Shape = tsStar;
    kinds->Options = 1;
    kinds->Ratio = 1.5;
    kinds->Color = clNavy;
    kinds->OnChange = TNotifyEvent(TNotifyEvent::Function(), "KindsChange", nullptr);
    const struct {
        const char *property;
        const char *typed;
        const char *message;
    } cases[] = {
        {"Shape", "tsOval", "Invalid property value"},
        {"Options", "[toBold,toNone]", "Invalid property value"},
        {"Options", "toBold", "Invalid property value"},
        {"Count", "abc", "Invalid property value"},
        {"Count", "-1", "Count must not be negative"}, // the setter refuses
        {"Small", "40000", "Value must be between -32768 and 32767"},
        {"Ratio", "one", "Invalid property value"},
        {"Color", "clNoSuch", "Invalid property value"},
        {"OnChange", "1st", "'1st' is not a valid handler name"},
    };
    for (const auto &c : cases) {
        auto editor = EditorFor(kinds, c.property);
        ASSERT_NE(editor, nullptr);
        // The text is read before each attempt and compared after it, so a partly applied value
        // would fail the row.
        const QString before = editor->GetValue();
        try {
            editor->SetValue(QString::fromUtf8(c.typed));
            // This line is reached only if SetValue returned instead of throwing.
            ADD_FAILURE() << c.property << " took " << c.typed;
        } catch (const Exception &e) {
            // Texts that do not parse give the editor's generic message, while "-1" parses and is
            // refused by the setter with its own message, and "40000" is beyond the range of
            // Small's type.
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message)) << c.property;
        }
        EXPECT_EQ(editor->GetValue(), before) << c.property;
    }
    EXPECT_EQ(kinds->Count(), 3);
    // None of the refused texts notified the session.
    EXPECT_EQ(modified.Count, 0);
}

TEST_F(DefaultEditors, ValueListsAndAttributesByKind)
{
    const struct {
        const char *property;
        TPropertyAttributes attributes;
        QStringList values; // the first ones offered
    } cases[] = {
        {"Shape", paMultiSelect | paValueList | paSortList, {"tsSquare", "tsRound", "tsStar"}},
        {"Visible", paMultiSelect | paValueList | paSortList, {"False", "True"}},
        {"Color", paMultiSelect | paValueList, {"clBlack", "clMaroon"}},
        {"Options", paMultiSelect | paSubProperties, {}},
        {"Count", paMultiSelect, {}},
        {"Settings", paMultiSelect | paSubProperties | paReadOnly, {}},
        {"Lines", paMultiSelect | paDialog | paReadOnly, {}},
        {"Source", paMultiSelect | paValueList | paSortList, {"TestSource1"}},
        {"Name", 0, {}},
    };
    for (const auto &c : cases) {
        auto editor = EditorFor(kinds, c.property);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetAttributes(), c.attributes) << c.property;
        // mid keeps only as many offered values as the row lists, so only the start of each list
        // is compared, and an empty row checks nothing; Color is offered unsorted, so clBlack and
        // clMaroon come first and clBtnFace is checked below by contains.
        EXPECT_EQ(Values(*editor).mid(0, c.values.size()), c.values) << c.property;
    }
    EXPECT_TRUE(Values(*EditorFor(kinds, "Color")).contains("clBtnFace"));
}

TEST_F(DefaultEditors, ASetHasABooleanRowPerElement)
{
    auto set = EditorFor(kinds, "Options");
    std::vector<std::unique_ptr<TPropertyEditor>> elements;
    // Options has three elements, each with its own Boolean editor; index 1 is toFramed.
    set->GetProperties([&](std::unique_ptr<TPropertyEditor> e) { elements.push_back(std::move(e)); });
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[1]->GetName(), "toFramed");
    EXPECT_EQ(Values(*elements[1]), QStringList({"False", "True"}));

    // Element values take any case, "true" as well as "True", and the set is shown with its
    // elements in order and no spaces.
    elements[1]->SetValue("true");
    elements[2]->SetValue("True");
    EXPECT_EQ(set->GetValue(), "[toFramed,toShaded]");
    elements[2]->SetValue("False");
    EXPECT_EQ(set->GetValue(), "[toFramed]");
    EXPECT_EQ(elements[1]->GetValue(), "True");
    EXPECT_THROW(elements[0]->SetValue("maybe"), EPropertyError);
    // With toFramed alone set, and "maybe" refused without changing anything, the stored Options
    // is 2.
    EXPECT_EQ(kinds->Options, 2);
}

TEST_F(DefaultEditors, AReferenceListsAndFindsComponentsThroughTheDesigner)
{
    auto *sub = Create<TTestSubSource>(form);
    auto editor = EditorFor(kinds, "Source");
    // The root's first, in its order, then the other modules' by module name.
    EXPECT_EQ(Values(*editor),
              QStringList({"TestSource1", "TestSource2", "TestSubSource1", "DataModule1.TestSource1"}));

    // Names match without regard to case, another module's component is reached as
    // "Module.Component", a subclass of the property's class is accepted, and an empty text clears
    // the reference to nullptr.
    const struct {
        const char *typed;
        TTestSource *value;
        const char *shown;
    } cases[] = {
        {"testsource2", source2, "TestSource2"},
        {"datamodule1.testsource1", source3, "DataModule1.TestSource1"},
        {"TestSubSource1", sub, "TestSubSource1"},
        {"", nullptr, ""},
    };
    for (const auto &c : cases) {
        editor->SetValue(c.typed);
        EXPECT_EQ(kinds->Source.Get(), c.value) << c.typed;
        EXPECT_EQ(editor->GetValue(), c.shown) << c.typed;
    }

    // Unknown names, and components of another class, are refused; the value stays.
    kinds->Source = source1;
    const int before = modified.Count;
    // A component of the wrong class, a module name, a name missing from a module, and a name with
    // a leading space are all refused; unlike Count's " 42 ", the reference text is not trimmed.
    for (const char *typed : {"Nowhere", "TestKinds1", "DataModule1", "Form1.TestSource9", " TestSource2"}) {
        try {
            editor->SetValue(typed);
            ADD_FAILURE() << typed;
        } catch (const EPropertyError &e) {
            EXPECT_EQ(e.Message(), "Invalid Property") << typed;
        }
        EXPECT_EQ(kinds->Source.Get(), source1) << typed;
    }
    EXPECT_EQ(modified.Count, before);
}

TEST_F(DefaultEditors, ASubObjectIsShownByItsClassAndEditedBeneath)
{
    auto settings = EditorFor(kinds, "Settings");
    // A sub-object is shown as its class name in parentheses, and its own properties are edited
    // through child editors.
    EXPECT_EQ(settings->GetValue(), "(TTestSettings)");
    std::vector<std::unique_ptr<TPropertyEditor>> children;
    settings->GetProperties([&](std::unique_ptr<TPropertyEditor> e) { children.push_back(std::move(e)); });
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->GetName(), "Level");
    // The child editors work on the Settings object itself rather than on kinds, and each child
    // SetValue is counted as one modification.
    EXPECT_EQ(children[0]->GetComponent(0), kinds->Settings());

    const int before = modified.Count;
    children[0]->SetValue("7");
    children[1]->SetValue("TestSource2");
    EXPECT_EQ(kinds->Settings()->Level, 7);
    EXPECT_EQ(kinds->Settings()->Target.Get(), source2);
    EXPECT_EQ(modified.Count, before + 2);
}

TEST_F(DefaultEditors, AStringListIsEditedInItsDialog)
{
    kinds->Lines = {"old"};
    auto editor = EditorFor(kinds, "Lines");
    EXPECT_EQ(editor->GetValue(), "(TStrings)");
    auto ui = std::make_unique<TScriptedUI>();
    TScriptedUI *script = ui.get();
    TUIServiceScope scope(std::move(ui));
    // The scripted answers are used in order: the first Edit is cancelled and the second
    // confirmed.
    script->AnswerDialog(StringsDialogName, mrCancel, {{"Lines", QStringList({"dropped"})}})
        .AnswerDialog(StringsDialogName, mrOk, {{"Lines", QStringList({"first", "second"})}});

    editor->Edit();
    // The cancelled dialog's "dropped" list never reaches the property, and the cancel is not
    // counted as a modification.
    EXPECT_EQ(kinds->Lines, QStringList({"old"}));
    EXPECT_EQ(modified.Count, 0);
    editor->Edit();
    EXPECT_EQ(kinds->Lines, QStringList({"first", "second"}));
    EXPECT_EQ(modified.Count, 1);
    ASSERT_EQ(script->Requests().size(), 2u);
    // The second dialog still opened with {"old"}, which shows the cancelled edit left no trace.
    EXPECT_EQ(script->Requests()[1].Values.value("Lines").toStringList(), QStringList({"old"}));
}

TEST_F(DefaultEditors, ARefusedNameIsTheFrameworksComponentError)
{
    auto editor = EditorFor(kinds, "Name");
    editor->SetValue("Totals");
    EXPECT_EQ(kinds->Name(), "Totals");
    // Name errors come as EComponentError rather than EPropertyError: "testsource1" differs only
    // in case from TestSource1's name and is refused, as are a text with a space and an empty
    // text, and the name stays "Totals".
    EXPECT_THROW(editor->SetValue("testsource1"), EComponentError);
    EXPECT_THROW(editor->SetValue("not a name"), EComponentError);
    EXPECT_THROW(editor->SetValue(""), EComponentError);
    EXPECT_EQ(editor->GetValue(), "Totals");
}
