// Forms: showing, closing with each close action, freeing themselves,
// modal forms answered by the scripted UI service or run in a real local
// loop, key preview and the default and cancel buttons.
#include "framework/forms/Forms.h"
#include "framework/classes/Filer.h"
#include "framework/forms/Buttons.h"
#include "framework/forms/ExtCtrls.h"
#include "framework/forms/StdCtrls.h"
#include "framework/graphics/Screen.h"
#include "framework/messages/Application.h"
#include "framework/messages/Messages.h"
#include "framework/ui/ScriptedUI.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

using namespace ixo;

namespace {

// A small dialog built in code: an edit and OK / Cancel buttons.
class TAskForm : public TForm {
    IXO_CLASS(TAskForm, TForm)
public:
    explicit TAskForm(TComponent *owner) : TForm(owner)
    {
        SetName(QStringLiteral("AskForm"));
        SetBounds(0, 0, 240, 100);
        Edit = new TEdit(this);
        Edit->SetName(QStringLiteral("Edit1"));
        Edit->SetParent(this);
        OkButton = new TButton(this);
        OkButton->SetName(QStringLiteral("OkButton"));
        OkButton->SetParent(this);
        OkButton->SetModalResult(mrOk);
        OkButton->SetDefault(true);
        CancelButton = new TButton(this);
        CancelButton->SetParent(this);
        CancelButton->SetModalResult(mrCancel);
        CancelButton->SetCancel(true);
        OkButton->SetBounds(10, 60, 75, 25);
        CancelButton->SetBounds(100, 60, 75, 25);
    }
    TEdit *Edit;
    TButton *OkButton;
    TButton *CancelButton;
};

struct ScriptScope {
    ScriptScope()
    {
        auto ui = std::make_unique<TScriptedUI>();
        Script = ui.get();
        Scope = std::make_unique<TUIServiceScope>(std::move(ui));
    }
    TScriptedUI *Script;
    std::unique_ptr<TUIServiceScope> Scope;
};

TEST(Forms, ShowCreatesTheWidgetAndCloseHides)
{
    std::vector<QString> events;
    TForm form(nullptr);
    form.OnShow = [&](TObject *) { events.push_back(QStringLiteral("show")); };
    form.OnHide = [&](TObject *) { events.push_back(QStringLiteral("hide")); };
    form.OnClose = [&](TObject *, TCloseAction &a) { events.push_back(QStringLiteral("close %1").arg(int(a))); };
    form.SetCaption(QStringLiteral("Viewer"));
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(form.HandleAllocated());
    form.Show();
    ASSERT_TRUE(form.HandleAllocated());
    EXPECT_TRUE(form.Handle()->isVisible());
    EXPECT_EQ(form.Handle()->windowTitle(), QStringLiteral("Viewer"));
    form.Close();
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(form.Handle()->isVisible());
    EXPECT_EQ(events,
              (std::vector<QString>{QStringLiteral("show"), QStringLiteral("close 1"), QStringLiteral("hide")}));
}

// A maximised window is placed and sized by the window system: the form
// takes its size from the window, and a later change of the form (its
// caption, a control) does not size the window back, which would take it
// out of the maximised state.
TEST(Forms, AMaximisedWindowKeepsTheWindowSystemsSize)
{
    TForm form(nullptr);
    form.SetBounds(20, 30, 300, 200);
    form.SetWindowState(wsMaximized);
    form.Show();
    QWidget *window = form.Handle()->window();
    Application->ProcessMessages();
    ASSERT_TRUE(window->isMaximized());
    ASSERT_NE(window->width(), 300);
    EXPECT_EQ(form.Width(), window->width());
    form.SetCaption(QStringLiteral("Maximised"));
    TPanel panel(&form);
    panel.SetParent(&form);
    panel.SetAlign(alClient);
    Application->ProcessMessages();
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(form.Width(), window->width());
    EXPECT_EQ(panel.Width(), form.ClientWidth());
    // Back to normal, the window takes the form's size again.
    form.SetWindowState(wsNormal);
    form.SetBounds(20, 30, 300, 200);
    Application->ProcessMessages();
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(window->width(), 300);
    form.Hide();
}

TEST(Forms, CloseActions)
{
    TForm form(nullptr);
    TCloseAction next = caNone;
    bool canClose = true;
    form.OnClose = [&](TObject *, TCloseAction &a) { a = next; };
    form.OnCloseQuery = [&](TObject *, bool &can) { can = canClose; };
    form.Show();
    form.Close(); // caNone: stays
    EXPECT_TRUE(form.Visible());
    next = caMinimize;
    form.Close();
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.WindowState(), wsMinimized);
    canClose = false;
    next = caHide;
    form.Close(); // refused by OnCloseQuery
    EXPECT_TRUE(form.Visible());
    canClose = true;
    form.Close();
    EXPECT_FALSE(form.Visible());
}

TEST(Forms, FreesItselfOnceAfterClose)
{
    int destroyed = 0;
    auto *form = new TForm(nullptr);
    form->OnDestroy = [&](TObject *) { ++destroyed; };
    form->OnClose = [](TObject *, TCloseAction &a) { a = caFree; };
    TComponentRef<TForm> ref(form);
    form->Show();
    form->Close();
    EXPECT_TRUE(ref); // freed when the event loop runs again
    ProcessMessages();
    EXPECT_FALSE(ref);
    EXPECT_EQ(destroyed, 1);

    // Freed by its owner before the release is delivered: freed once all the same.
    auto *owner = new TComponent(nullptr);
    auto *second = new TForm(owner);
    second->OnDestroy = [&](TObject *) { ++destroyed; };
    second->OnClose = [](TObject *, TCloseAction &a) { a = caFree; };
    second->Show();
    second->Close();
    owner->Free();
    ProcessMessages();
    EXPECT_EQ(destroyed, 2);
}

TEST(Forms, ClosingTheWindowRunsTheFormsClose)
{
    TForm form(nullptr);
    int closes = 0;
    form.OnClose = [&](TObject *, TCloseAction &a) {
        ++closes;
        a = caNone;
    };
    form.Show();
    form.Handle()->close(); // the window system's close button
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(form.Visible());
    EXPECT_TRUE(form.Handle()->isVisible());
}

TEST(Forms, ModalAnsweredByTheScript)
{
    ScriptScope s;
    auto *form = CreateForm<TAskForm>(nullptr);
    std::vector<QString> events;
    form->OnShow = [&](TObject *) { events.push_back(QStringLiteral("show")); };
    form->OnClose = [&](TObject *, TCloseAction &) { events.push_back(QStringLiteral("close")); };
    s.Script->AnswerWith(QStringLiteral("AskForm"), [](TObject *o, TDialogValues &) {
        auto *f = dynamic_cast<TAskForm *>(o);
        f->Edit->TypeText(QStringLiteral("12"));
        f->OkButton->Click();
        return int(mrNone); // the form's own ModalResult counts
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(form->Edit->Text(), QStringLiteral("12"));
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->HandleAllocated()); // a scripted form never gets a widget
    EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("show"), QStringLiteral("close")}));
    ASSERT_EQ(s.Script->Requests().size(), 1u);
    EXPECT_EQ(s.Script->Requests()[0].Text, QStringLiteral("TAskForm"));

    // By class name, with a plain result.
    s.Script->AnswerDialog(QStringLiteral("TAskForm"), mrCancel);
    EXPECT_EQ(form->ShowModal(), mrCancel);

    // No answer: a loud failure, never a hang; the form is left closed.
    EXPECT_THROW(form->ShowModal(), EInvalidOperation);
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->Modal());

    // A form that refuses to close after the script answered.
    form->OnClose = [](TObject *, TCloseAction &a) { a = caNone; };
    s.Script->AnswerDialog(QStringLiteral("AskForm"), mrOk);
    EXPECT_THROW(form->ShowModal(), EInvalidOperation);

    form->Show();
    EXPECT_THROW(form->ShowModal(), EInvalidOperation); // visible already
    form->Free();
}

TEST(Forms, ModalFormWithCloseActionFreeIsReleased)
{
    ScriptScope s;
    auto *form = CreateForm<TAskForm>(nullptr);
    TComponentRef<TAskForm> ref(form);
    form->OnClose = [](TObject *, TCloseAction &a) { a = caFree; };
    s.Script->AnswerDialog(QStringLiteral("AskForm"), mrOk);
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_TRUE(ref);
    ProcessMessages();
    EXPECT_FALSE(ref);
}

TEST(Forms, ModalRunsALocalLoopWithTheQtService)
{
    // The default service: a real window and a local event loop, ended by a click.
    TAskForm form(nullptr);
    form.SetPosition(poScreenCenter);
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(form.OkButton->HandleAllocated());
        form.OkButton->Handle()->setFocus();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(form.OkButton->Handle(), &key);
        QApplication::sendEvent(form.OkButton->Handle(), &up);
    });
    // A safety net so that a broken loop fails instead of hanging.
    QTimer::singleShot(5000, [&] {
        if (form.Modal()) form.SetModalResult(mrAbort);
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_FALSE(form.Handle()->isVisible());
    // Centred on the screen.
    EXPECT_EQ(form.Left(), (Screen().Width() - form.Width()) / 2);
}

// A window that stays on top would cover a modal window: while one is
// shown, the windows that stay on top step down and the modal window takes
// their place; what they are set to meanwhile (a tool window stepping down
// and up as windows are activated) waits for its end. Stacking itself is
// the window manager's: tests/designer/DesktopTest.cpp looks at it.
TEST(Forms, AModalWindowStaysAboveTheWindowsThatStayOnTop)
{
    const auto onTop = [](TCustomForm &form) {
        return form.Handle()->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    };
    TForm tool(nullptr), other(nullptr), plain(nullptr);
    tool.SetFormStyle(fsStayOnTop);
    other.SetFormStyle(fsStayOnTop);
    for (TForm *f : {&tool, &other, &plain})
        f->Show();
    TAskForm modal(nullptr);
    bool during[5] = {};
    QTimer::singleShot(0, [&] {
        during[0] = onTop(modal);
        during[1] = onTop(tool) || onTop(other) || onTop(plain);
        // Set meanwhile: taken at the end, not now.
        tool.SetFormStyle(fsNormal);
        tool.SetFormStyle(fsStayOnTop);
        other.SetFormStyle(fsNormal);
        plain.SetFormStyle(fsStayOnTop);
        during[2] = onTop(tool) || onTop(other) || onTop(plain);
        // The modal form keeps its place through its own changes.
        modal.SetBounds(modal.Left() + 10, modal.Top(), modal.Width(), modal.Height());
        during[3] = onTop(modal);
        during[4] = modal.Handle()->isVisible();
        modal.SetModalResult(mrOk);
    });
    EXPECT_EQ(modal.ShowModal(), mrOk);
    EXPECT_TRUE(during[0]);
    EXPECT_FALSE(during[1]);
    EXPECT_FALSE(during[2]);
    EXPECT_TRUE(during[3]);
    EXPECT_TRUE(during[4]);
    EXPECT_TRUE(onTop(tool));
    EXPECT_FALSE(onTop(other));
    EXPECT_TRUE(onTop(plain));
    EXPECT_FALSE(onTop(modal));
    // With nothing on top, a modal window is left in its own band.
    plain.SetFormStyle(fsNormal);
    tool.SetFormStyle(fsNormal);
    bool lifted = true;
    QTimer::singleShot(0, [&] {
        lifted = onTop(modal);
        modal.SetModalResult(mrOk);
    });
    modal.ShowModal();
    EXPECT_FALSE(lifted);
    for (TForm *f : {&tool, &other, &plain})
        f->Hide();
}

TEST(Forms, KeyPreviewAndDefaultButtons)
{
    TAskForm form(nullptr);
    std::vector<uint16_t> formKeys, editKeys;
    form.OnKeyDown = [&](TObject *, uint16_t &key, TShiftState) {
        formKeys.push_back(key);
        if (key == VK_NEXT) key = 0; // handled: the edit does not see it
    };
    form.Edit->OnKeyDown = [&](TObject *, uint16_t &key, TShiftState) { editKeys.push_back(key); };
    uint16_t k = VK_NEXT;
    form.Edit->DoKeyDown(k, 0);
    EXPECT_TRUE(formKeys.empty()); // no preview yet
    form.SetKeyPreview(true);
    k = VK_NEXT;
    EXPECT_TRUE(form.Edit->DoKeyDown(k, 0));
    k = VK_LEFT;
    EXPECT_FALSE(form.Edit->DoKeyDown(k, ssCtrl));
    EXPECT_EQ(formKeys, (std::vector<uint16_t>{VK_NEXT, VK_LEFT}));
    EXPECT_EQ(editKeys, (std::vector<uint16_t>{VK_NEXT, VK_LEFT}));

    // Through the widget: a Page Down key event on the edit.
    form.Show();
    QKeyEvent pgdn(QEvent::KeyPress, Qt::Key_PageDown, Qt::ControlModifier);
    QApplication::sendEvent(form.Edit->Handle(), &pgdn);
    EXPECT_EQ(formKeys.back(), VK_NEXT);
    EXPECT_EQ(editKeys.size(), 2u);

    // Enter and Escape press the default and cancel buttons.
    QChar enter = QLatin1Char('\r');
    form.Edit->DoKeyPress(enter);
    EXPECT_EQ(form.ModalResult(), mrOk);
    QChar esc = QLatin1Char('\x1b');
    form.Edit->DoKeyPress(esc);
    EXPECT_EQ(form.ModalResult(), mrCancel);
    form.Hide();
}

TEST(Forms, FormStyleAndBorder)
{
    TForm form(nullptr);
    form.SetFormStyle(fsStayOnTop);
    form.SetBorderStyle(bsDialog);
    form.SetBorderIcons(0);
    form.Show();
    EXPECT_TRUE(form.Handle()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.Handle()->windowFlags() & Qt::WindowType_Mask, Qt::Dialog);
    form.SetWindowState(wsMaximized);
    EXPECT_TRUE(form.Handle()->isVisible());
    form.Hide();
}

TEST(Forms, MDIChildrenLiveInTheMainFormsArea)
{
    auto *host = new TForm(nullptr);
    host->SetFormStyle(fsMDIForm);
    Application->SetMainForm(host);
    auto *child = new TForm(nullptr);
    child->SetFormStyle(fsMDIChild);
    child->Show();
    ASSERT_EQ(host->MDIChildCount(), 1);
    EXPECT_EQ(host->MDIChildren(0), child);
    EXPECT_TRUE(child->HandleAllocated());
    EXPECT_NE(child->Handle()->parentWidget(), nullptr); // inside the MDI area, not a window of its own
    // An MDI child minimises on close by default.
    child->Close();
    EXPECT_EQ(child->WindowState(), wsMinimized);
    child->Free();
    Application->SetMainForm(nullptr);
    host->Free();
}

} // namespace

namespace {

TEST(Forms, StreamedWithTheirControls)
{
    RegisterClasses<TForm, TPanel, TButton>();
    TForm form(nullptr);
    form.SetName(QStringLiteral("Viewer"));
    auto *bar = new TPanel(&form);
    bar->SetName(QStringLiteral("ToolBar"));
    bar->SetParent(&form);
    bar->SetAlign(alTop);
    bar->SetHeight(37);
    auto *close = new TButton(&form);
    close->SetName(QStringLiteral("btnClose"));
    close->SetParent(bar);
    close->SetCaption(QStringLiteral("&Close"));
    close->SetBounds(8, 6, 60, 25);
    QString text = ComponentToText(&form);
    EXPECT_NE(text.indexOf(QStringLiteral("object ToolBar: TPanel")), -1) << text.toStdString();
    EXPECT_NE(text.indexOf(QStringLiteral("Align = alTop")), -1) << text.toStdString();

    TForm copy(nullptr);
    TextToComponent(text, &copy);
    auto *bar2 = dynamic_cast<TPanel *>(copy.FindComponent(QStringLiteral("ToolBar")));
    auto *close2 = dynamic_cast<TButton *>(copy.FindComponent(QStringLiteral("btnClose")));
    ASSERT_TRUE(bar2 && close2);
    EXPECT_EQ(bar2->Parent(), &copy);
    EXPECT_EQ(close2->Parent(), bar2);
    EXPECT_EQ(close2->Caption(), QStringLiteral("&Close"));
    EXPECT_EQ(close2->Left(), 8);
    EXPECT_EQ(bar2->Height(), 37);
    EXPECT_EQ(bar2->Width(), copy.Width());
}

} // namespace
