// The controls' input path at design time: a designing control's mouse and
// keys, from the entry points and as messages from code, reach its root's
// designer first; helpers get theirs as at run time; designing controls
// are shown while hidden; windows hear of their moves.
#include "framework/classes/DesignerHook.h"
#include "framework/forms/ExtCtrls.h"
#include "framework/forms/Forms.h"
#include "framework/forms/StdCtrls.h"
#include "framework/gdi/RecordingDC.h"
#include "framework/messages/Messages.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace ixo;

namespace {

// A designer that logs what it is handed: "Name msg wparam (x,y) shift".
class TLogDesigner final : public IDesignerHook {
public:
    // Marking the form designing before installing this designer is what makes the controls the
    // form owns, such as Panel1, report Designing in the tests.
    explicit TLogDesigner(TForm &form) : FForm(form)
    {
        form.SetDesigning(true);
        form.SetDesigner(this);
    }
    // Clears the form's designer so the form keeps no pointer to this object once it is gone;
    // FForm must still be alive here, which the fixture's member order ensures.
    ~TLogDesigner() override { FForm.SetDesigner(nullptr); }
    TComponent *GetRoot() override { return &FForm; }
    void Modified() override {}
    void Notification(TComponent *, TOperation) override {}
    void ValidateRename(TComponent *, const QString &, const QString &) override {}
    void ComponentRenamed(TComponent *, const QString &) override {}
    // Logs the sender's name, the message id and wparam in hex, the point unpacked from lparam,
    // and the shift state current while the designer runs; key messages carry no point, so they
    // log (0,0).
    bool IsDesignMsg(TComponent *sender, TMessage &m) override
    {
        const TPoint p = LParamToPoint(m.LParam);
        Log << QStringLiteral("%1 %2 %3 (%4,%5) %6")
                   .arg(sender->Name())
                   .arg(m.Msg, 0, 16)
                   .arg(m.WParam, 0, 16)
                   .arg(p.X)
                   .arg(p.Y)
                   .arg(InputShiftState());
        // Take decides whether the input counts as handled: true stops it before the control's own
        // events, false lets it go on as at run time.
        return Take;
    }
    QStringList Log;
    bool Take = true;

private:
    TForm &FForm;
};

// Logs a control's own mouse and key handling.
void Watch(TControl *c, QStringList &log)
{
    // The name is copied into each lambda, but log is captured by reference, so the list must
    // outlive the control's events; the fixture's own member does.
    const QString name = c->Name();
    c->OnMouseDown = [&log, name](TObject *, TMouseButton b, TShiftState, int32_t x, int32_t y) {
        log << QStringLiteral("%1 down %2 (%3,%4)").arg(name).arg(int(b)).arg(x).arg(y);
    };
    c->OnMouseUp = [&log, name](TObject *, TMouseButton, TShiftState, int32_t, int32_t) { log << name + " up"; };
    c->OnMouseMove = [&log, name](TObject *, TShiftState, int32_t, int32_t) { log << name + " move"; };
    c->OnDblClick = [&log, name](TObject *) { log << name + " double"; };
    c->OnClick = [&log, name](TObject *) { log << name + " click"; };
    // Only windowed controls have key events, so a graphic control gets just the mouse handlers.
    if (auto *w = c->AsWinControl()) {
        w->OnKeyDown = [&log, name](TObject *, uint16_t &key, TShiftState) {
            log << name + " key " + QString::number(key);
        };
        w->OnKeyPress = [&log, name](TObject *, QChar &key) { log << name + " char " + key; };
    }
}

// Records the move and size messages it hears.
template <class Base> class TMoveRecorder : public Base {
public:
    using Base::Base;
    QStringList Log;

protected:
    // Heard is published only for WM_MOVE and WM_SIZE, so any message that is not a move is logged
    // as a size; lparam carries the new position or the new size as a point.
    void Heard(TMessage &m)
    {
        const TPoint p = LParamToPoint(m.LParam);
        Log << QStringLiteral("%1 %2,%3").arg(m.Msg == WM_MOVE ? "move" : "size").arg(p.X).arg(p.Y);
    }
};

class TMoveWatcher : public TMoveRecorder<TPanel> {
    IXO_CLASS(TMoveWatcher, TMoveRecorder<TPanel>)
public:
    explicit TMoveWatcher(TComponent *owner) : TMoveRecorder<TPanel>(owner) {}
    static void Publish(TPublisher<TMoveWatcher> &p)
    {
        p.Message(WM_MOVE, &TMoveWatcher::Heard);
        p.Message(WM_SIZE, &TMoveWatcher::Heard);
    }
};

class TGraphicMoveWatcher : public TMoveRecorder<TPaintBox> {
    IXO_CLASS(TGraphicMoveWatcher, TMoveRecorder<TPaintBox>)
public:
    explicit TGraphicMoveWatcher(TComponent *owner) : TMoveRecorder<TPaintBox>(owner) {}
    // Publishes WM_MOVE, yet the last move case expects it to hear nothing, so no move message
    // reaches a graphic control at all.
    static void Publish(TPublisher<TGraphicMoveWatcher> &p) { p.Message(WM_MOVE, &TGraphicMoveWatcher::Heard); }
};

class DesignRouting : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.SetName(QStringLiteral("Form1"));
        // The 300-pixel width is what the alTop panel stretches to in the last test.
        form.SetBounds(0, 0, 300, 200);
        panel = new TPanel(&form); // designing: the form owns it
        panel->SetName(QStringLiteral("Panel1"));
        panel->SetParent(&form);
        panel->SetBounds(10, 10, 100, 50);
        helper = new TPanel(nullptr); // shown on the form, owned by nobody
        helper->SetName(QStringLiteral("Helper"));
        helper->SetParent(&form);
        helper->SetBounds(150, 10, 100, 50);
        Watch(panel, own);
        Watch(helper, own);
    }
    TForm form{nullptr};
    // Declared after form, so it is built on a live form and destroyed before it, while its
    // destructor can still reach FForm.
    TLogDesigner designer{form};
    TPanel *panel = nullptr;
    TPanel *helper = nullptr;
    QStringList own;
};

} // namespace

TEST_F(DesignRouting, ADesigningControlsInputReachesTheDesignerFirst)
{
    // Both controls have the form as parent; only ownership differs, and only the owned panel is
    // designing.
    ASSERT_TRUE(panel->Designing());
    ASSERT_FALSE(helper->Designing());
    // In the move case x = 70000 reaches the designer as 4464, that is 70000 − 65536, because the
    // point travels through lparam with 16 bits for each coordinate.
    const struct {
        const char *what;
        std::function<bool()> input; // true when the input was taken
        const char *designer;        // what the designer is handed, or null
        const char *control;         // what the control itself does, or null
    } cases[] = {
        {"press", [&] { return panel->DoMouseDown(mbLeft, ssShift | ssLeft, 3, -4); }, "Panel1 201 5 (3,-4) 9",
         nullptr},
        {"right release", [&] { return panel->DoMouseUp(mbRight, ssCtrl, 7, 8); }, "Panel1 205 8 (7,8) 4", nullptr},
        {"move", [&] { return panel->DoMouseMove(0, 70000, 2); }, "Panel1 200 0 (4464,2) 0", nullptr},
        {"middle double click", [&] { return panel->DoDblClick(mbMiddle, 0, 1, 2); }, "Panel1 209 0 (1,2) 0", nullptr},
        {"key",
         [&] {
             uint16_t key = VK_DELETE;
             // A taken key is zeroed so nothing after the designer sees it; the case passes only
             // when DoKeyDown reports it taken and the key is 0.
             return panel->DoKeyDown(key, ssCtrl) && key == 0;
         },
         "Panel1 100 2e (0,0) 4", nullptr},
        {"key up",
         [&] {
             uint16_t key = VK_F11;
             return panel->DoKeyUp(key, 0);
         },
         "Panel1 101 7a (0,0) 0", nullptr},
        {"character",
         [&] {
             QChar c('x');
             // A taken character is cleared to a null QChar, as a taken key is zeroed.
             return panel->DoKeyPress(c) && c.isNull();
         },
         "Panel1 102 78 (0,0) 0", nullptr},
        {"double click performed", [&] { return panel->Perform(WM_LBUTTONDBLCLK, 0, PointToLParam(5, 6)) == 0; },
         "Panel1 203 0 (5,6) 0", nullptr},
        {"key posted",
         [&] {
             // PostMessage only queues the key; ProcessMessages delivers it, and it reaches the
             // designer as a direct call would. Posting gives no result, so the lambda returns
             // true.
             PostMessage(panel, WM_KEYDOWN, VK_F11);
             ProcessMessages();
             return true;
         },
         "Panel1 100 7a (0,0) 0", nullptr},
        // A helper without owner: as at run time, the designer hears nothing.
        {"helper press", [&] { return !helper->DoMouseDown(mbLeft, 0, 3, 4); }, nullptr, "Helper down 0 (3,4)"},
        {"helper key",
         [&] {
             uint16_t key = 'A';
             // Not taken, so DoKeyDown returns false and the helper's own OnKeyDown logs the key
             // in decimal, 65 for 'A'.
             return !helper->DoKeyDown(key, 0);
         },
         nullptr, "Helper key 65"},
        // Mouse messages sent by code to a control that is not designing do nothing.
        {"helper message", [&] { return helper->Perform(WM_LBUTTONDOWN) == 0; }, nullptr, nullptr},
    };
    // Each case starts from empty logs and must leave InputShiftState at 0, so the shift state set
    // for the designer does not outlive the call.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        designer.Log.clear();
        own.clear();
        EXPECT_TRUE(c.input());
        EXPECT_EQ(designer.Log, c.designer ? QStringList({c.designer}) : QStringList());
        EXPECT_EQ(own, c.control ? QStringList({c.control}) : QStringList());
        EXPECT_EQ(InputShiftState(), 0);
    }

    // What the designer leaves, the control handles as at run time.
    designer.Take = false;
    own.clear();
    // With Take false, DoDblClick reports nothing taken, and the panel's handlers see a mouse down
    // before the double click.
    EXPECT_FALSE(panel->DoDblClick(mbLeft, 0, 5, 6));
    EXPECT_EQ(own, QStringList({"Panel1 down 0 (5,6)", "Panel1 double"}));
}

TEST_F(DesignRouting, AWidgetsMouseGoesToTheDesignerAndANativeButtonStaysStill)
{
    auto *button = new TButton(&form);
    button->SetName(QStringLiteral("Button1"));
    button->SetParent(&form);
    button->SetBounds(10, 100, 80, 25);
    int clicks = 0;
    button->OnClick = [&](TObject *) { ++clicks; };
    form.Show();
    QWidget *w = button->Handle();
    ASSERT_TRUE(w);
    const QPointF at(5, 6), global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Sent straight to the button's widget: the designer gets the press and the release with the
    // widget-local point, and OnClick never runs, so the native button does not react.
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
    EXPECT_EQ(designer.Log, QStringList({"Button1 201 1 (5,6) 8", "Button1 202 0 (5,6) 0"}));
    EXPECT_EQ(clicks, 0);
    form.Hide();
}

TEST_F(DesignRouting, ADragGoesToTheControlUnderThePointerInAnyWindow)
{
    TForm tool(nullptr);
    tool.SetBounds(400, 300, 120, 100);
    auto *list = new TListBox(&tool);
    list->SetParent(&tool);
    list->SetBounds(0, 0, 120, 100);
    // dmAutomatic starts a drag on a left press, which the assert on DragControl checks.
    list->SetDragMode(dmAutomatic);
    std::vector<TPoint> over;
    TPoint dropped{-1, -1};
    panel->OnDragOver = [&](TObject *, TObject *source, int32_t x, int32_t y, TDragState, bool &accept) {
        over.push_back({x, y});
        accept = source == list;
    };
    panel->OnDragDrop = [&](TObject *, TObject *, int32_t x, int32_t y) { dropped = {x, y}; };
    form.Show();
    tool.Show();
    QWidget *from = list->Handle();
    const QPoint target = panel->Handle()->mapToGlobal(QPoint(7, 8));
    // Makes sure no other window covers the target point, or the drop would land on that window
    // instead.
    ASSERT_EQ(QApplication::widgetAt(target), panel->Handle());
    const QPointF start(3, 3);
    QMouseEvent press(QEvent::MouseButtonPress, start, from->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(from, &press);
    ASSERT_EQ(DragControl(), list);
    // The list keeps the mouse; the drag follows the pointer into the designed form.
    const QPointF local = from->mapFromGlobal(QPointF(target));
    QMouseEvent move(QEvent::MouseMove, local, QPointF(target), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local, QPointF(target), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // The events still go to the list's widget, with points local to it; the drag follows the
    // global point to the control under it.
    QApplication::sendEvent(from, &move);
    QApplication::sendEvent(from, &release);
    // OnDragOver runs once, with the point in the panel's coordinates, the same point mapped to
    // global at the start.
    EXPECT_EQ(over, std::vector<TPoint>({{7, 8}}));
    EXPECT_EQ(dropped, (TPoint{7, 8}));
    // A drag onto a designing control does not pass through the designer.
    EXPECT_TRUE(designer.Log.isEmpty());
    tool.Hide();
    form.Hide();
}

TEST_F(DesignRouting, DesigningControlsShowWhileHiddenAndWindowsHearOfTheirMoves)
{
    // Hidden, a designing control is still painted, found and laid out; a helper is not.
    panel->SetAlign(alTop);
    panel->SetVisible(false);
    helper->SetVisible(false);
    EXPECT_TRUE(panel->Displayed());
    EXPECT_FALSE(helper->Displayed());
    // alTop keeps the height of 50 and stretches the panel across the form's full 300-pixel width
    // at the top, even though it is hidden.
    EXPECT_EQ(panel->BoundsRect(), Rect(0, 0, 300, 50));
    EXPECT_EQ(form.ControlAtPos({20, 20}), panel);
    // The point lies below the panel's 0–50 band, and the hidden helper is not found there.
    EXPECT_EQ(form.ControlAtPos({160, 60}), nullptr);
    TRecordingDC dc;
    form.PaintTo(&dc, 0, 0);
    // The panel is painted at origin 0,0 and clipped to its 300 by 50 bounds; the hidden helper
    // gets no viewport at its 150,10 position.
    EXPECT_TRUE(dc.Text().contains("SetViewportOrgEx 0 0\nIntersectClipRect 0 0 300 50\n")) << dc.Text().toStdString();
    EXPECT_FALSE(dc.Text().contains("SetViewportOrgEx 150 10")) << dc.Text().toStdString();

    // A window hears of a move (before its new size), not of a resize
    // alone; a graphic control hears of neither.
    TMoveWatcher window(nullptr);
    // The window starts at 0,0 with size 100 by 50, and each case compares with the bounds the
    // previous case left: left 0→5 is a move only, width 100→120 a size only, both together a move
    // then a size, and the same rect again nothing.
    window.SetBounds(0, 0, 100, 50);
    TGraphicMoveWatcher graphic(nullptr);
    const struct {
        TControl *control;
        TRect bounds;
        QStringList heard;
    } cases[] = {
        {&window, Rect(5, 0, 105, 50), {"move 5,0"}},
        {&window, Rect(5, 0, 125, 50), {"size 120,50"}},
        {&window, Rect(-3, 7, 7, 27), {"move -3,7", "size 10,20"}},
        {&window, Rect(-3, 7, 7, 27), {}},
        {&graphic, Rect(9, 9, 19, 19), {}},
    };
    for (const auto &c : cases) {
        window.Log.clear();
        graphic.Log.clear();
        c.control->SetBoundsRect(c.bounds);
        EXPECT_EQ(c.control == &window ? window.Log : graphic.Log, c.heard) << c.bounds.Left << "," << c.bounds.Width();
    }
}
