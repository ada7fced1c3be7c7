/*
 * Tests message dispatch, the posted-message queue, application-level exception handling and the
 * pluggable UI service. Handlers are published per class by message id, and a derived class's
 * table is searched before its parent's, with DefaultHandler taking ids that no table lists.
 * Posted messages wait in one queue until ProcessMessages drains it, and messages whose target was
 * freed in the meantime are dropped. Exceptions from handlers and from HandleException go to
 * Application's OnException, or otherwise to the current UI service, which a scope can replace
 * with a scripted one that answers prompts in order. gLog is shared, so each test clears it first.
 */
#include "framework/messages/Messages.h"
#include "framework/classes/Component.h"
#include "framework/messages/Application.h"
#include "framework/ui/ScriptedUI.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace ixo;

namespace {

// Handlers append one line each here, so tests can compare the order of deliveries.
QStringList gLog;

class TTarget : public TComponent {
    IXO_CLASS(TTarget, TComponent)
public:
    explicit TTarget(TComponent *owner) : TComponent(owner) {}
    static void Publish(TPublisher<TTarget> &p)
    {
        // WM_USER is 0x400, so these ids are 0x400 and 0x404, the values the handlers log.
        p.Message(WM_USER + 0, &TTarget::UpdateVarList);
        p.Message(WM_USER + 4, &TTarget::AddBands);
    }
    void UpdateVarList(TMessage &m)
    {
        gLog << QStringLiteral("%1 0x400 %2 %3").arg(Name()).arg(m.WParam).arg(m.LParam);
        // The Result set here becomes SendMessage's return value.
        m.Result = 42;
    }
    void AddBands(TMessage &m)
    {
        gLog << QStringLiteral("%1 0x404").arg(Name());
        // A WParam of 99 makes the handler throw, which tests the exception routing.
        if (m.WParam == 99) throw Exception("handler failed");
    }
    // The message id is logged in decimal, so WM_USER + 7 appears as 1031.
    void DefaultHandler(TMessage &m) override { gLog << QStringLiteral("%1 default %2").arg(Name()).arg(m.Msg); }
};

// A derived class adds a handler and overrides one of its parent's.
class TDerivedTarget : public TTarget {
    IXO_CLASS(TDerivedTarget, TTarget)
public:
    using TTarget::TTarget;
    // This entry replaces the parent's 0x404 handler, while 0x400 is still found in TTarget's
    // table.
    static void Publish(TPublisher<TDerivedTarget> &p) { p.Message(WM_USER + 4, &TDerivedTarget::MyAddBands); }
    void MyAddBands(TMessage &) { gLog << QStringLiteral("%1 derived 0x404").arg(Name()); }
};

} // namespace

TEST(Messages, SendDispatchesByIdThroughTheClassChain)
{
    gLog.clear();
    TTarget t(nullptr);
    t.SetName("T");
    TDerivedTarget d(nullptr);
    d.SetName("D");
    EXPECT_EQ(SendMessage(&t, WM_USER, 5, 6), 42);
    EXPECT_EQ(SendMessage(&d, WM_USER, 1, 2), 42);
    SendMessage(&d, WM_USER + 4);
    SendMessage(&t, WM_USER + 7);
    // A null target is not dispatched and gives 0.
    EXPECT_EQ(SendMessage(nullptr, WM_USER), 0);
    EXPECT_EQ(gLog, QStringList({"T 0x400 5 6", "D 0x400 1 2", "D derived 0x404", "T default 1031"}));
}

TEST(Messages, PostedInOrderAndDroppedForFreedTargets)
{
    gLog.clear();
    TComponent owner(nullptr);
    auto *a = new TTarget(&owner);
    a->SetName("A");
    auto *b = new TTarget(&owner);
    b->SetName("B");
    // Posting only queues the message. Delivery happens in ProcessMessages, in posting order.
    EXPECT_TRUE(PostMessage(a, WM_USER, 1));
    EXPECT_TRUE(PostMessage(b, WM_USER, 2));
    EXPECT_TRUE(PostMessage(a, WM_USER + 4));
    EXPECT_TRUE(PostMessage(b, WM_USER + 4));
    EXPECT_TRUE(PostMessage(a, WM_USER, 3));
    EXPECT_TRUE(gLog.isEmpty()); // nothing before the loop runs
    // b's two messages still count until the queue is processed.
    EXPECT_EQ(PendingMessageCount(), 5);
    // Freeing b drops its two queued messages, so only a's three are delivered.
    b->Free();
    EXPECT_FALSE(PostMessage(nullptr, WM_USER));
    ProcessMessages();
    EXPECT_EQ(gLog, QStringList({"A 0x400 1 0", "A 0x404", "A 0x400 3 0"}));
    EXPECT_EQ(PendingMessageCount(), 0);
    // A target freed by a handler of an earlier message is dropped too.
    gLog.clear();
    auto *c = new TTarget(&owner);
    c->SetName("C");
    PostMessage(a, WM_USER + 4);
    PostMessage(c, WM_USER, 7);
    // a is freed while its message is queued, so only C's message is delivered.
    // Application->ProcessMessages drains the same queue.
    a->Free();
    Application->ProcessMessages();
    EXPECT_EQ(gLog, QStringList({"C 0x400 7 0"}));
}

TEST(Messages, HandlerExceptionGoesToApplication)
{
    gLog.clear();
    QStringList caught;
    // The sender passed to OnException is the target whose handler threw.
    Application->OnException = [&](TObject *sender, const Exception &e) {
        caught << QStringLiteral("%1: %2").arg(static_cast<TComponent *>(sender)->Name(), e.Message());
    };
    TTarget t(nullptr);
    t.SetName("T");
    PostMessage(&t, WM_USER + 4, 99);
    // The exception does not stop the queue, and the next message is still delivered.
    PostMessage(&t, WM_USER, 1);
    ProcessMessages();
    Application->OnException = nullptr;
    EXPECT_EQ(caught, QStringList({"T: handler failed"}));
    EXPECT_EQ(gLog, QStringList({"T 0x404", "T 0x400 1 0"}));
}

TEST(Application, HandleExceptionShowsThroughTheUIServiceUnlessAbort)
{
    auto ui = std::make_unique<TScriptedUI>();
    TScriptedUI *script = ui.get();
    TUIServiceScope scope(std::move(ui));
    Application->SetTitle("Ixo");
    try {
        throw EConvertError("Bad value");
    } catch (...) {
        // With no OnException set, the error goes to the UI service with the application title as
        // its caption. A period is added where the text lacks one.
        Application->HandleException(nullptr);
    }
    try {
        Abort();
    } catch (...) {
        // Abort records no request, so only two errors reach the service.
        Application->HandleException(nullptr);
    }
    try {
        throw std::runtime_error("plain failure.");
    } catch (...) {
        Application->HandleException(nullptr);
    }
    ASSERT_EQ(script->Requests().size(), 2u);
    EXPECT_EQ(script->Requests()[0].What, TScriptedUI::Kind::Error);
    EXPECT_EQ(script->Requests()[0].Text, "Bad value.");
    EXPECT_EQ(script->Requests()[0].Caption, "Ixo");
    EXPECT_EQ(script->Requests()[1].Text, "plain failure.");
    // OnException takes over when set.
    QString seen;
    // While OnException is set, it receives the exception and the UI service gets nothing.
    Application->OnException = [&](TObject *, const Exception &e) { seen = e.Message(); };
    try {
        throw Exception("to the handler");
    } catch (...) {
        Application->HandleException(nullptr);
    }
    Application->OnException = nullptr;
    EXPECT_EQ(seen, "to the handler");
    EXPECT_EQ(script->Requests().size(), 2u);
    // Application.MessageBox goes through the service too.
    script->Answer(IDCANCEL);
    // MB_YESNOCANCEL is recorded as mbYesNoCancel, and the queued IDCANCEL is returned.
    EXPECT_EQ(Application->MessageBox("Yes - Discard\rNo - Retain", "Abort Report?", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(script->Requests().back().Caption, "Abort Report?");
    EXPECT_EQ(script->Requests().back().Buttons, mbYesNoCancel);
}

TEST(Application, OwnsComponentsAndMainForm)
{
    auto *form = new TComponent(Application);
    form->SetName("MainForm1");
    Application->SetMainForm(form);
    EXPECT_EQ(Application->MainForm(), form);
    // The lookup by name ignores case.
    EXPECT_EQ(Application->FindComponent("mainform1"), form);
    form->Free();
    // Freeing the form clears Application's MainForm.
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_FALSE(Application->Terminated());
}

TEST(ScriptedUI, AnswersInOrderAndRecords)
{
    auto ui = std::make_unique<TScriptedUI>();
    TScriptedUI *script = ui.get();
    TUIServiceScope scope(std::move(ui));
    // Answers are consumed in the order the prompts arrive.
    script->Answer(mrYes)
        .Answer(mrCancel)
        .Answer(IDNO)
        .AnswerInput(true, "Band2")
        .AnswerDialog("TIxoSetupDialog", mrOk, {{"Copies", 3}});

    ShowMessage("Hello");
    EXPECT_EQ(MessageDlg("Delete the band?", mtConfirmation, mbYesNo), mrYes);
    EXPECT_EQ(MessageDlg("Save changes?", mtConfirmation, mbYesNoCancel), mrCancel);
    // A dialog with only an OK button consumes no answer.
    EXPECT_EQ(MessageDlg("Just so you know", mtInformation, MsgDlgBtn(mbOK)), mrOk); // needs no answer
    EXPECT_EQ(UIService().MessageBox("Replace?", "Ixo", MB_YESNO | MB_ICONQUESTION), IDNO);
    QString name = "Band1";
    EXPECT_TRUE(InputQuery("Rename", "New name:", name));
    EXPECT_EQ(name, "Band2");
    TDialogValues values{{"Copies", 1}, {"Collate", true}};
    bool realShown = false;
    // The scripted dialog answer matches the class name without regard to case and merges its
    // values over the given ones. Copies becomes 3, Collate stays, and the real callback is not
    // run.
    int r = UIService().ExecuteDialog("tixosetupdialog", values, [&](TDialogValues &) {
        realShown = true;
        return int(mrOk);
    });
    EXPECT_EQ(r, mrOk);
    EXPECT_FALSE(realShown);
    EXPECT_EQ(values.value("Copies").toInt(), 3);
    EXPECT_EQ(values.value("Collate").toBool(), true);
    EXPECT_EQ(script->PendingAnswers(), 0);

    // InputQuery records its prompt, not its caption.
    EXPECT_EQ(script->Texts(), QStringList({"Hello", "Delete the band?", "Save changes?", "Just so you know",
                                            "Replace?", "New name:", "tixosetupdialog"}));
    const auto &req = script->Requests();
    EXPECT_EQ(req[1].What, TScriptedUI::Kind::Question);
    EXPECT_EQ(req[1].Buttons, mbYesNo);
    EXPECT_EQ(req[1].Result, mrYes);
    EXPECT_EQ(req[4].Caption, "Ixo");
    EXPECT_EQ(req[4].Buttons, mbYesNo);
    // The request keeps the values as they were before the scripted answer was applied.
    EXPECT_EQ(req[6].Values.value("Copies").toInt(), 1); // as the dialog was opened

    // Out of answers, or the wrong kind next: a clear failure.
    try {
        // With no answer left, the service raises EInvalidOperation instead of returning a guess.
        MessageDlg("One more?", mtConfirmation, mbYesNo);
        FAIL();
    } catch (const EInvalidOperation &e) {
        EXPECT_EQ(e.Message(), "Scripted UI: no answer left for the question \"One more?\"");
    }
    script->AnswerDialog("TOther", mrOk);
    TDialogValues v;
    // The next queued answer names a different dialog, so the request fails.
    EXPECT_THROW(UIService().ExecuteDialog("TIxoSetupDialog", v, nullptr), EInvalidOperation);
    script->Clear();
    // After Clear, the default answer serves any prompt that has no queued answer.
    script->SetDefaultAnswer(mrNo);
    EXPECT_EQ(MessageDlg("Default?", mtConfirmation, mbYesNo), mrNo);
}

TEST(UIService, ScopeRestoresThePreviousService)
{
    TUIService *before = &UIService();
    {
        TUIServiceScope scope(std::make_unique<TScriptedUI>());
        EXPECT_NE(&UIService(), before);
        EXPECT_NE(dynamic_cast<TScriptedUI *>(&UIService()), nullptr);
    }
    // Leaving the scope puts the previous service back.
    EXPECT_EQ(&UIService(), before);
    TDialogValues v;
    // The default service runs the real dialog's callback.
    EXPECT_EQ(UIService().ExecuteDialog("TAny", v,
                                        [](TDialogValues &vals) {
                                            vals["X"] = 1;
                                            return int(mrOk);
                                        }),
              mrOk);
    EXPECT_EQ(v.value("X").toInt(), 1);
}

// On a platform that shows no window (offscreen, as here) the real UI service
// writes the application's error to the standard error and returns at once,
// and a question gets its safe answer: nothing waits on a modal box nobody
// can see or answer.
TEST(ApplicationWithoutDisplay, ErrorsGoToTheStandardErrorAndNothingWaits)
{
    // ASSERT_FALSE checks that no OnException is left set, so the error reaches the service
    // itself.
    const TUIServiceScope real(std::make_unique<TQtUIService>());
    ASSERT_FALSE(Application->OnException);
    ::testing::internal::CaptureStderr();
    Application->HandleException(nullptr,
                                 std::make_exception_ptr(Exception(QStringLiteral("Orders: no such column: id"))));
    // Yes/No/Cancel gets mrCancel without waiting, and the question text is written to the
    // standard error.
    EXPECT_EQ(MessageDlg(QStringLiteral("Save the changes?"), mtConfirmation, mbYesNoCancel), int(mrCancel));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Orders: no such column: id.\nSave the changes?\n");
}
