// Editing a designed form through the controls' input entry points: select,
// move and resize with the mouse and the keys, palette drops, component
// editors by double click and context menu, the design hit test, helpers
// the form does not own, drags from tool windows, deletion, and what the
// designer draws.
#include "EditedForm.h"

#include "framework/designer/DesignSession.h"
#include "framework/designer/DesignSurface.h"
#include "framework/forms/Clipbrd.h"
#include "framework/forms/Forms.h"
#include "framework/forms/StdCtrls.h"
#include "framework/gdi/RecordingDC.h"
#include "framework/messages/Messages.h"
#include "framework/ui/ScriptedUI.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ixo;
using namespace ixo::test;

namespace {

void Click(TControl *c, TShiftState shift, int32_t x, int32_t y)
{
    c->DoMouseDown(mbLeft, shift, x, y);
    c->DoMouseUp(mbLeft, shift, x, y);
}

} // namespace

TEST_F(EditedForm, PressesSelectDragsMoveAndHandlesResize)
{
    // A press selects; with Shift it adds or takes out. No change to the form.
    EXPECT_TRUE(sized2->DoMouseDown(mbLeft, 0, 5, 5));
    EXPECT_TRUE(sized2->DoMouseUp(mbLeft, 0, 5, 5));
    EXPECT_EQ(Selection(), QStringList({"Sized2"}));
    Click(panel1, ssShift, 250, 150);
    Click(sized1, ssShift, 1, 1);
    EXPECT_EQ(Selection(), QStringList({"Sized2", "Panel1", "Sized1"}));
    Click(sized1, ssShift, 1, 1);
    EXPECT_EQ(Selection(), QStringList({"Sized2", "Panel1"}));
    EXPECT_EQ(modified.Count, 0);

    // A drag from a selected control moves the selection, one SetBounds per
    // control per step; what lies in a moving panel goes with it.
    sized2->DoMouseDown(mbLeft, 0, 5, 5); // (405, 15) on the form
    form->DoMouseMove(ssLeft, 415, 18);
    form->DoMouseMove(ssLeft, 425, 22);
    form->DoMouseMove(ssLeft, 425, 22); // no motion, no step
    EXPECT_TRUE(module->Editor().InGesture());
    form->DoMouseUp(mbLeft, 0, 425, 22);
    EXPECT_FALSE(module->Editor().InGesture());
    EXPECT_EQ(Selection(), QStringList({"Sized2", "Panel1"}));
    EXPECT_EQ(sized2->BoundsRect(), Bounds(420, 17, 60, 30));
    EXPECT_EQ(panel1->BoundsRect(), Bounds(30, 17, 300, 200));
    EXPECT_EQ(sized2->Sets, 2);
    EXPECT_EQ(panel1->Sets, 2);
    EXPECT_EQ(panel2->Sets + sized1->Sets, 0);
    EXPECT_EQ(modified.Count, 1);

    // The handles of the one selected control; the bottom right one, taken
    // outside the control, resizes it.
    module->SelectComponent(sized2);
    const std::vector<TGrabHandleRect> handles = module->Editor().Handles();
    ASSERT_EQ(handles.size(), 8u);
    EXPECT_EQ(handles[ghTopLeft].Rect, Bounds(418, 15, 5, 5));
    EXPECT_EQ(handles[ghBottomRight].Rect, Bounds(478, 45, 5, 5));
    sized2->Sets = 0;
    form->DoMouseDown(mbLeft, 0, 481, 48);
    form->DoMouseMove(ssLeft, 491, 53);
    form->DoMouseUp(mbLeft, 0, 491, 53);
    EXPECT_EQ(sized2->BoundsRect(), Bounds(420, 17, 70, 35));
    EXPECT_EQ(sized2->Sets, 1);
    EXPECT_EQ(modified.Count, 2);
    EXPECT_EQ(Selection(), QStringList({"Sized2"}));

    // A press and release without motion changes nothing.
    Click(sized2, 0, 10, 10);
    EXPECT_EQ(sized2->Sets, 1);
    EXPECT_EQ(modified.Count, 2);
    // Several selected controls have no handles.
    Click(hit, ssShift, 2, 2);
    EXPECT_TRUE(module->Editor().Handles().empty());
}

TEST_F(EditedForm, ARubberBandSelectsTheDesigningControlsItTouches)
{
    form->DoMouseDown(mbLeft, 0, 600, 300);
    EXPECT_EQ(Selection(), QStringList({"Form1"}));
    form->DoMouseMove(ssLeft, 430, 20);
    EXPECT_EQ(module->Editor().RubberBand(), Rect(430, 20, 600, 300));
    form->DoMouseUp(mbLeft, 0, 430, 20);
    // The helper at (500, 10) lies in the band too, but is not the form's.
    EXPECT_EQ(Selection(), QStringList({"Sized2", "Editable1", "Hit1"}));
    EXPECT_TRUE(module->Editor().RubberBand().IsEmpty());

    // A band over nothing leaves the form selected.
    form->DoMouseDown(mbLeft, 0, 600, 400);
    form->DoMouseMove(ssLeft, 620, 420);
    form->DoMouseUp(mbLeft, 0, 620, 420);
    EXPECT_EQ(Selection(), QStringList({"Form1"}));
    EXPECT_EQ(modified.Count, 0);
}

TEST_F(EditedForm, KeysMoveResizeSelectParentsAndDelete)
{
    module->SelectComponent(sized2);
    const struct {
        uint16_t key;
        TShiftState shift;
        TRect bounds;
    } cases[] = {
        {VK_RIGHT, ssCtrl, Bounds(401, 10, 60, 30)},         {VK_UP, ssCtrl, Bounds(401, 9, 60, 30)},
        {VK_RIGHT, ssShift, Bounds(401, 9, 61, 30)},         {VK_DOWN, ssShift, Bounds(401, 9, 61, 31)},
        {VK_LEFT, ssShift, Bounds(401, 9, 60, 31)},          {VK_LEFT, 0, Bounds(401, 9, 60, 31)},
        {VK_LEFT, ssCtrl | ssShift, Bounds(401, 9, 60, 31)}, {'A', ssCtrl, Bounds(401, 9, 60, 31)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " shift " << int(c.shift));
        const TRect before = sized2->BoundsRect();
        const int changes = modified.Count;
        uint16_t key = c.key;
        EXPECT_TRUE(form->DoKeyDown(key, c.shift)); // every key is the designer's
        EXPECT_EQ(key, 0);
        EXPECT_EQ(sized2->BoundsRect(), c.bounds);
        EXPECT_EQ(modified.Count - changes, before == c.bounds ? 0 : 1);
    }

    // Escape climbs the parents up to the form.
    module->SelectComponent(sized1);
    QStringList climbed;
    for (int i = 0; i < 4; ++i) {
        uint16_t key = VK_ESCAPE;
        sized1->DoKeyDown(key, 0);
        climbed << Selection().join(',');
    }
    EXPECT_EQ(climbed, QStringList({"Panel2", "Panel1", "Form1", "Form1"}));
    module->SelectComponent(source);
    form->Perform(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(Selection(), QStringList({"Form1"}));

    // Delete, also as a key message sent by code, frees the selection with its children.
    module->SelectComponent(panel2);
    TComponentRef<TControl> child(sized1);
    form->Perform(WM_KEYDOWN, VK_DELETE);
    EXPECT_EQ(module->GetRoot()->FindComponent("Panel2"), nullptr);
    EXPECT_FALSE(child);
    EXPECT_EQ(panel1->ControlCount(), 0);
    EXPECT_EQ(Selection(), QStringList({"Form1"}));
}

TEST_F(EditedForm, PaletteDropsGoIntoTheInnermostDesigningContainer)
{
    auto ui = std::make_unique<TScriptedUI>();
    TScriptedUI *script = ui.get();
    TUIServiceScope scope(std::move(ui));
    TComponent *root = module->GetRoot();
    QTemporaryDir dir;
    module->SaveToFile(dir.filePath("Form1.xfm"));
    ASSERT_FALSE(module->IsModified());

    // A parent that refuses the new component: nothing of it stays, nothing
    // is shown or told, and the palette keeps its choice.
    session.SetPaletteClass(&TTestBox::StaticClass());
    const int count = root->ComponentCount();
    EXPECT_TRUE(panel2->DoMouseDown(mbLeft, 0, 100, 60));
    ProcessMessages();
    EXPECT_EQ(root->ComponentCount(), count);
    EXPECT_FALSE(module->IsModified());
    EXPECT_EQ(modified.Count, 0);
    EXPECT_TRUE(script->Requests().empty());
    EXPECT_EQ(session.PaletteClass(), &TTestBox::StaticClass());

    // The point decides: a press that the form gets at a point of Panel2
    // (beside Sized1) drops into Panel2.
    session.SetPaletteClass(&TTestSized::StaticClass());
    form->DoMouseDown(mbLeft, 0, 130, 90);
    form->DoMouseUp(mbLeft, 0, 130, 90);
    auto *made = dynamic_cast<TTestSized *>(root->FindComponent("TestSized1"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Parent(), panel2);
    EXPECT_EQ(made->BoundsRect(), Bounds(100, 60, 185, 41));
    EXPECT_EQ(Selection(), QStringList({"TestSized1"}));
    EXPECT_EQ(session.PaletteClass(), nullptr);
    EXPECT_EQ(modified.Count, 1);

    // A class for forms only is welcome on the form; a hidden designing
    // panel still takes drops, as the designer shows it.
    session.SetPaletteClass(&TTestBox::StaticClass());
    form->DoMouseDown(mbLeft, 0, 600, 400);
    EXPECT_EQ(root->FindComponent("TestBox1")->GetParentComponent(), form);
    sized2->SetVisible(false);
    session.SetPaletteClass(&TTestSized::StaticClass());
    sized2->DoMouseDown(mbLeft, 0, 3, 4);
    EXPECT_EQ(root->FindComponent("TestSized2")->GetParentComponent(), sized2);
    // A component that is no control has no parent; the designer lists it apart.
    session.SetPaletteClass(&TTestSource::StaticClass());
    panel1->DoMouseDown(mbLeft, 0, 50, 50);
    EXPECT_EQ(Selection(), QStringList({"TestSource1"}));
    EXPECT_EQ(NonVisualComponents(root), std::vector<TComponent *>({source, root->FindComponent("TestSource1")}));
    EXPECT_THROW(session.SetPaletteClass(&TPanel::StaticClass()), EDesignError);
}

TEST_F(EditedForm, DoubleClicksAndTheirMessagesRunAFreshEditorsEdit)
{
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"double click", [&] { editable->DoDblClick(mbLeft, 0, 5, 5); }},
        {"performed", [&] { editable->Perform(WM_LBUTTONDBLCLK); }},
        {"sent", [&] { SendMessage(editable, WM_LBUTTONDBLCLK); }},
        {"posted",
         [&] {
             PostMessage(editable, WM_LBUTTONDBLCLK);
             ProcessMessages();
         }},
    };
    for (const auto &[name, way] : ways) {
        SCOPED_TRACE(name);
        const int made = TTestEditableEditor::Made;
        TTestEditableEditor::Calls.clear();
        way();
        EXPECT_EQ(TTestEditableEditor::Made, made + 1);
        EXPECT_EQ(TTestEditableEditor::Alive, 0);
        EXPECT_EQ(TTestEditableEditor::Calls, QStringList({"Editable1.Open"}));
    }
    // A control without an editor of its own: nothing.
    const int made = TTestEditableEditor::Made;
    TTestEditableEditor::Calls.clear();
    sized2->DoDblClick(mbLeft, 0, 5, 5);
    EXPECT_EQ(TTestEditableEditor::Made, made);
    EXPECT_TRUE(TTestEditableEditor::Calls.isEmpty());
}

TEST_F(EditedForm, ARightClickOffersTheVerbsThenTheHostsItems)
{
    std::vector<TDesignMenuItem> shown;
    TPoint at;
    module->Editor().OnContextMenu = [&](const std::vector<TDesignMenuItem> &items, TPoint p) {
        shown = items;
        at = p;
    };
    auto menu = [&] {
        QStringList out;
        for (const TDesignMenuItem &i : shown)
            out << i.Caption + (i.Enabled ? "" : " (off)");
        return out;
    };
    Clipboard().SetAsText(QStringLiteral("no form text"));
    editable->DoMouseDown(mbRight, 0, 5, 6);
    EXPECT_EQ(Selection(), QStringList({"Editable1"}));
    editable->DoMouseUp(mbRight, 0, 5, 6);
    EXPECT_EQ(at, editable->ClientToScreen({5, 6}));
    EXPECT_EQ(menu(), QStringList({"Open", "Reset", "Cut", "Copy", "Paste (off)", "Delete", "Select parent"}));

    // A verb runs on a fresh editor; the host's items do their work.
    TTestEditableEditor::Calls.clear();
    module->Editor().ExecuteMenuItem(shown[1]);
    EXPECT_EQ(TTestEditableEditor::Calls, QStringList({"Editable1.Reset"}));
    EXPECT_EQ(TTestEditableEditor::Alive, 0);
    module->Editor().ExecuteMenuItem(shown[3]); // Copy
    EXPECT_TRUE(Clipboard().AsText().startsWith("object Editable1: TTestEditable"));
    module->Editor().ExecuteMenuItem(shown[6]); // Select parent
    EXPECT_EQ(Selection(), QStringList({"Form1"}));

    // On the form alone there is nothing to cut, copy or delete; a
    // selected control keeps its selection company under a right click.
    form->DoMouseDown(mbRight, 0, 600, 400);
    form->DoMouseUp(mbRight, 0, 600, 400);
    EXPECT_EQ(menu(), QStringList({"Cut (off)", "Copy (off)", "Paste", "Delete (off)", "Select parent (off)"}));
    Click(sized2, 0, 1, 1);
    Click(hit, ssShift, 1, 1);
    sized2->DoMouseDown(mbRight, 0, 1, 1);
    sized2->DoMouseUp(mbRight, 0, 1, 1);
    EXPECT_EQ(Selection(), QStringList({"Sized2", "Hit1"}));
    EXPECT_EQ(menu(), QStringList({"Cut", "Copy", "Paste", "Delete", "Select parent"}));
}

TEST_F(EditedForm, TheDesignHitTestAndHelpersKeepTheirMouse)
{
    int downs = 0, hitClicks = 0, clicks = 0;
    hit->OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int32_t, int32_t) { ++downs; };
    hit->OnClick = [&](TObject *) { ++hitClicks; };
    helper->OnClick = [&](TObject *) { ++clicks; };

    // Its right half is the control's own: the click reaches it, the selection stays.
    EXPECT_FALSE(hit->DoMouseDown(mbLeft, 0, 30, 5));
    EXPECT_FALSE(hit->DoMouseUp(mbLeft, 0, 30, 5));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(hitClicks, 1);
    EXPECT_EQ(Selection(), QStringList({"Form1"}));
    // Its left half is the designer's.
    EXPECT_TRUE(hit->DoMouseDown(mbLeft, 0, 5, 5));
    hit->DoMouseUp(mbLeft, 0, 5, 5);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(hitClicks, 1);
    EXPECT_EQ(Selection(), QStringList({"Hit1"}));
    // The hit test hears where the mouse goes, also when it only moves, and
    // a gesture keeps the mouse over the control's own half.
    hit->DoMouseMove(0, 12, 7);
    ASSERT_FALSE(hit->Asked.empty());
    EXPECT_EQ(hit->Asked.back(), (TPoint{12, 7}));
    EXPECT_TRUE(hit->DoMouseDown(mbLeft, 0, 5, 5));
    EXPECT_TRUE(hit->DoMouseMove(ssLeft, 35, 5));
    EXPECT_EQ(hit->Asked.back(), (TPoint{35, 5}));
    EXPECT_TRUE(hit->DoMouseUp(mbLeft, 0, 5, 5)); // where the pointer is, now that the box has moved
    EXPECT_EQ(hit->BoundsRect(), Bounds(430, 200, 40, 20));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(modified.Count, 1);
    modified.Count = 0;

    // A helper that the form shows but does not own clicks as at run time.
    EXPECT_FALSE(helper->DoMouseDown(mbLeft, 0, 3, 3));
    EXPECT_FALSE(helper->DoMouseUp(mbLeft, 0, 3, 3));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Selection(), QStringList({"Hit1"}));
    EXPECT_EQ(modified.Count, 0);
}

TEST_F(EditedForm, DragsFromAToolWindowReachTheDesigningControl)
{
    TForm tool(nullptr);
    auto *list = new TListBox(&tool);
    list->SetParent(&tool);
    list->SetDragMode(dmAutomatic);
    std::vector<std::pair<TPoint, TDragState>> over;
    TPoint dropped{-1, -1};
    sized2->OnDragOver = [&](TObject *, TObject *source, int32_t x, int32_t y, TDragState state, bool &accept) {
        over.push_back({{x, y}, state});
        accept = source == list;
    };
    sized2->OnDragDrop = [&](TObject *, TObject *source, int32_t x, int32_t y) {
        if (source == list) dropped = {x, y};
    };
    EXPECT_FALSE(list->DoMouseDown(mbLeft, 0, 3, 3)); // not designing: its own drag starts
    ASSERT_EQ(DragControl(), list);
    EXPECT_TRUE(DragMoveTo(sized2, {7, 8}));
    EXPECT_TRUE(DragMoveTo(sized2, {9, 8}));
    EndDragging(true);
    ASSERT_EQ(over.size(), 2u);
    EXPECT_EQ(over[0], std::make_pair(TPoint{7, 8}, dsDragEnter));
    EXPECT_EQ(over[1], std::make_pair(TPoint{9, 8}, dsDragMove));
    EXPECT_EQ(dropped, (TPoint{9, 8}));
    EXPECT_EQ(Selection(), QStringList({"Form1"}));
}

TEST(FormEditing, DeletionRefusesWhatAnAncestorIntroduced)
{
    RegisterEditingLibrary();
    auto ui = std::make_unique<TScriptedUI>();
    TScriptedUI *script = ui.get();
    TUIServiceScope scope(std::move(ui));
    TDesignSession session;
    TDesignSession::TOpenOptions onBase;
    onBase.AncestorText = QStringLiteral("object Base: TBaseForm\n  object Old1: TTestSized\n  end\nend\n");
    TDesignModule *m = session.OpenModule(QStringLiteral("inherited Child: TChildForm\n"
                                                         "  inherited Old1: TTestSized\n  end\n"
                                                         "  object New1: TTestSized\n  end\n"
                                                         "end\n"),
                                          onBase);
    TComponent *root = m->GetRoot();
    TComponentRef<TComponent> old1(root->FindComponent("Old1")), new1(root->FindComponent("New1"));
    ASSERT_TRUE(old1 && new1);

    auto list = CreateSelectionList();
    list->Add(new1);
    list->Add(old1);
    m->SetSelections(*list);
    m->Editor().DeleteSelection();
    EXPECT_EQ(script->Texts(),
              QStringList({"Selection contains a component introduced in an ancestor form which cannot be deleted"}));
    EXPECT_TRUE(old1 && new1);

    m->SelectComponent(new1);
    m->Editor().CutSelection();
    EXPECT_FALSE(new1);
    EXPECT_EQ(script->Texts().size(), 1);
    // What an ancestor introduced is copied as a new component.
    m->SelectComponent(old1);
    m->Editor().CopySelection();
    EXPECT_TRUE(Clipboard().AsText().startsWith("object Old1: TTestSized\n"));
}

TEST_F(EditedForm, TheDesignerDrawsHiddenControlsButNoZeroSizedOnes)
{
    const struct {
        TControl *control;
        bool visible;
        TRect bounds;
        bool drawn;
    } cases[] = {
        {sized2, true, Bounds(400, 10, 60, 30), true},   {sized2, false, Bounds(400, 10, 60, 30), true},
        {sized2, true, Bounds(400, 10, 0, 30), false},   {hit, false, Bounds(400, 200, 40, 0), false},
        {helper, false, Bounds(500, 10, 30, 30), false}, {helper, true, Bounds(500, 10, 30, 30), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control->ClassName().toStdString() + (c.visible ? " visible " : " hidden ") +
                     std::to_string(c.bounds.Width()) + "x" + std::to_string(c.bounds.Height()));
        c.control->SetVisible(c.visible);
        c.control->SetBoundsRect(c.bounds);
        EXPECT_EQ(DrawnInDesigner(c.control), c.drawn);
        // Drawn where the form paints, and found at its place.
        TRecordingDC dc;
        form->PaintTo(&dc, 0, 0);
        const QString origin = QStringLiteral("SetViewportOrgEx %1 %2\n").arg(c.bounds.Left).arg(c.bounds.Top);
        EXPECT_EQ(dc.Text().contains(origin), c.drawn) << dc.Text().toStdString();
        EXPECT_EQ(form->ControlAtPos({c.bounds.Left + 1, c.bounds.Top + 1}) == c.control, c.drawn);
        c.control->SetVisible(true);
    }
}

TEST(DesignSurface, HandlesResizeFromTheirEdges)
{
    const TRect b = Bounds(10, 20, 40, 30); // right 50, bottom 50
    EXPECT_EQ(GrabHandles(b)[ghRight].Rect, Bounds(48, 33, 5, 5));
    EXPECT_EQ(GrabHandles(b)[ghBottomLeft].Rect, Bounds(8, 48, 5, 5));
    const struct {
        TGrabHandle handle;
        int32_t dx, dy;
        TRect result;
    } cases[] = {
        {ghTopLeft, 5, -5, Rect(15, 15, 50, 50)},
        {ghTop, 5, -5, Rect(10, 15, 50, 50)},
        {ghTopRight, 5, 5, Rect(10, 25, 55, 50)},
        {ghRight, -5, 5, Rect(10, 20, 45, 50)},
        {ghBottomRight, 3, 4, Rect(10, 20, 53, 54)},
        {ghBottom, 3, -4, Rect(10, 20, 50, 46)},
        {ghBottomLeft, -3, 4, Rect(7, 20, 50, 54)},
        {ghLeft, 3, 4, Rect(13, 20, 50, 50)},
        // Past the opposite edge: the size stops at 0.
        {ghLeft, 60, 0, Rect(50, 20, 50, 50)},
        {ghBottom, 0, -45, Rect(10, 20, 50, 20)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ResizedBounds(b, c.handle, c.dx, c.dy), c.result) << int(c.handle) << " " << c.dx << "," << c.dy;
}
