// Copy, cut and paste in the designer: the text on the clipboard, renaming
// on paste with the references following, where pasted components go, what
// their parents refuse, and text that is no form text.
#include "EditedForm.h"

#include "framework/designer/DesignSession.h"
#include "framework/forms/Clipbrd.h"
#include "framework/messages/Messages.h"
#include "framework/ui/ScriptedUI.h"

#include <gtest/gtest.h>

using namespace ixo;
using namespace ixo::test;

namespace {

// Posts itself a message whenever the designer writes it; the message finds
// the clipboard's text and retypes the note in it.
class TClipNote : public TGraphicControl {
    IXO_CLASS(TClipNote, TGraphicControl)
public:
    explicit TClipNote(TComponent *owner) : TGraphicControl(owner) {}
    // Publish routes WM_USER + 13 to Retype, which is the message WriteState posts.
    static void Publish(TPublisher<TClipNote> &p) { p.Message(WM_USER + 13, &TClipNote::Retype); }
    // The message is posted only in design mode, and it runs only when messages are processed,
    // which is after CopySelection has finished putting its text on the clipboard.
    void WriteState(TWriter &writer) override
    {
        TGraphicControl::WriteState(writer);
        if (Designing()) PostMessage(this, WM_USER + 13);
    }
    // Seen is shared by every TClipNote and holds the clipboard text at the moment Retype last
    // ran.
    static inline QString Seen;

private:
    // Retype swaps the class name in the text so the test can see that the posted message ran
    // after the copy and that it could still change the clipboard.
    void Retype(TMessage &)
    {
        Seen = Clipboard().AsText();
        Clipboard().SetAsText(QString(Seen).replace(QStringLiteral(": TClipNote"), QStringLiteral(": TTestSized")));
    }
};

// SelectOnly replaces the module's selection with exactly the listed components, in the listed
// order.
void SelectOnly(TDesignModule *module, std::initializer_list<TComponent *> components)
{
    auto list = CreateSelectionList();
    for (TComponent *c : components)
        list->Add(c);
    module->SetSelections(*list);
}

} // namespace

TEST_F(EditedForm, CopyPutsItsTextOnTheClipboardBeforePostedMessagesRun)
{
    auto *note = new TClipNote(module->GetRoot());
    note->SetName(QStringLiteral("Note1"));
    note->SetBounds(1, 2, 30, 10);
    note->SetParent(panel1);
    Clipboard().SetAsText(QStringLiteral("before"));
    // Sized1 lies in Panel2: copied inside it, once.
    SelectOnly(module, {note, panel2, sized1});
    module->Editor().CopySelection();
    const QString copied = Clipboard().AsText();
    EXPECT_EQ(copied, QStringLiteral("object Note1: TClipNote\n"
                                     "  Left = 1\n"
                                     "  Top = 2\n"
                                     "  Width = 30\n"
                                     "  Height = 10\n"
                                     "  Color = -16777211\n"
                                     "end\n"
                                     "object Panel2: TTestSized\n"
                                     "  Left = 20\n"
                                     "  Top = 20\n"
                                     "  Width = 150\n"
                                     "  Height = 100\n"
                                     "  Color = -16777201\n"
                                     "  object Sized1: TTestSized\n"
                                     "    Left = 5\n"
                                     "    Top = 5\n"
                                     "    Width = 40\n"
                                     "    Height = 20\n"
                                     "    Color = -16777201\n"
                                     "  end\n"
                                     "end\n"));
    ProcessMessages();
    // Seen equals the copied text, so the clipboard was already filled when the posted message
    // ran; the text the clipboard now holds is the retyped one.
    EXPECT_EQ(TClipNote::Seen, copied);
    EXPECT_TRUE(Clipboard().AsText().startsWith("object Note1: TTestSized\n"));

    // The form alone copies nothing.
    module->SelectComponent(nullptr);
    module->Editor().CopySelection();
    EXPECT_TRUE(Clipboard().AsText().startsWith("object Note1: TTestSized\n"));
}

TEST_F(EditedForm, PastedComponentsTakeFreeNamesAndTheirReferencesFollow)
{
    TComponent *root = module->GetRoot();
    auto *source2 = new TTestSource(root);
    source2->SetName(QStringLiteral("Source2"));
    source->Link = source2;
    source2->Link = panel1; // out of the copy: stays with the form's Panel1
    SelectOnly(module, {source, source2});
    module->Editor().CopySelection();

    module->Editor().Paste();
    // The names are taken because the originals still exist, so each copy gets a suffix: Source1
    // becomes Source11 and Source2 becomes Source21; a second paste of Panel2 further down takes
    // Panel22 because Panel21 is already used.
    EXPECT_EQ(Selection(), QStringList({"Source11", "Source21"}));
    auto *copy1 = dynamic_cast<TTestSource *>(root->FindComponent("Source11"));
    auto *copy2 = dynamic_cast<TTestSource *>(root->FindComponent("Source21"));
    ASSERT_TRUE(copy1 && copy2);
    // A reference between two copied components is redirected to the copies, a reference to a
    // component outside the copy keeps its target, and the originals are unchanged.
    EXPECT_EQ(copy1->Link.Get(), copy2);
    EXPECT_EQ(copy2->Link.Get(), panel1);
    EXPECT_EQ(source->Link.Get(), source2);
    EXPECT_TRUE(copy1->Designing());

    // A panel with what it holds goes into the selected panel; beside a
    // selected graphic control, into that one's parent.
    module->SelectComponent(panel2);
    module->Editor().CopySelection();
    module->SelectComponent(panel1);
    module->Editor().Paste();
    EXPECT_EQ(Selection(), QStringList({"Panel21"}));
    auto *panelCopy = dynamic_cast<TTestSized *>(root->FindComponent("Panel21"));
    ASSERT_NE(panelCopy, nullptr);
    EXPECT_EQ(panelCopy->Parent(), panel1);
    ASSERT_EQ(panelCopy->ControlCount(), 1);
    EXPECT_EQ(panelCopy->Controls(0)->Name(), "Sized11");
    // The copied child is nested under the pasted panel but owned by the form's root, like every
    // other component of the form.
    EXPECT_EQ(panelCopy->Controls(0)->Owner(), root);
    module->SelectComponent(hit);
    module->Editor().Paste();
    EXPECT_EQ(root->FindComponent("Panel22")->GetParentComponent(), form);

    // Into a form that has none of the names, they stay.
    TDesignModule *other = session.NewModule();
    other->Editor().Paste();
    // In a module where the names are free, the pasted components keep their original names.
    EXPECT_NE(other->GetRoot()->FindComponent("Panel2"), nullptr);
    EXPECT_NE(other->GetRoot()->FindComponent("Sized1"), nullptr);
}

TEST_F(EditedForm, CutThenPasteLeavesOutWhatItsParentRefuses)
{
    auto ui = std::make_unique<TScriptedUI>();
    TScriptedUI *script = ui.get();
    TUIServiceScope scope(std::move(ui));
    TComponent *root = module->GetRoot();
    auto *box = new TTestBox(root); // sits on forms only
    box->SetName(QStringLiteral("Box1"));
    box->SetParent(form);
    SelectOnly(module, {box, sized2});
    module->Editor().CutSelection();
    // Cutting removes both components from the form while leaving their text pasteable.
    EXPECT_EQ(root->FindComponent("Box1"), nullptr);
    EXPECT_EQ(root->FindComponent("Sized2"), nullptr);
    EXPECT_TRUE(module->Editor().CanPaste());

    const int count = root->ComponentCount();
    module->SelectComponent(panel1);
    module->Editor().Paste();
    // Only Sized2 comes back, inside the selected Panel1; Box1 is dropped because it sits only on
    // forms.
    EXPECT_EQ(root->ComponentCount(), count + 1);
    EXPECT_EQ(root->FindComponent("Box1"), nullptr);
    EXPECT_EQ(root->FindComponent("Sized2")->GetParentComponent(), panel1);
    EXPECT_EQ(Selection(), QStringList({"Sized2"}));
    // Leaving out the refused component asks nothing of the user, since the scripted UI received
    // no requests.
    EXPECT_TRUE(script->Requests().empty());
}

TEST_F(EditedForm, OnlyFormTextPastesAndBadFormTextLeavesNothing)
{
    TComponent *root = module->GetRoot();
    const int count = root->ComponentCount();
    const struct {
        const char *text;
        bool formText;
    } cases[] = {
        {"", false},
        {"some words", false},
        {"  object Box: TNoSuchClass\nend\n", true},
        {"object A1: TTestSized\nend\nobject B1: TTestSized\n  Bogus = 1\nend\n", true},
        {"object A1: TTestSized\nend\ninherited Panel1: TTestSized\nend\n", true},
        {"object A1: TTestSized\nend\nend\n", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Clipboard().SetAsText(QString::fromLatin1(c.text));
        // Only text that starts as form text, even after leading spaces, can be pasted; empty text
        // and plain words cannot, and pasting them does nothing.
        EXPECT_EQ(module->Editor().CanPaste(), c.formText);
        if (c.formText)
            EXPECT_THROW(module->Editor().Paste(), Exception);
        else
            module->Editor().Paste();
        // Every bad form text throws as a whole, and the component count and the selection
        // afterwards show that not even the valid first object A1 was left behind.
        EXPECT_EQ(root->ComponentCount(), count);
        EXPECT_EQ(Selection(), QStringList({"Form1"}));
    }
}
