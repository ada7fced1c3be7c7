#pragma once
// A scripted UI service for tests: it answers questions and dialogs from a
// script, in order, and records everything that was shown or asked.
//
//     auto ui = std::make_unique<TScriptedUI>();
//     ui->Answer(mrYes).AnswerDialog("TPrintDialog", mrOk, {{"Copies", 2}});
//     TScriptedUI *script = ui.get();
//     TUIServiceScope scope(std::move(ui));
//     ...
//     EXPECT_EQ(script->Requests()[0].Text, "Delete the band?");
//
// Boxes with only an OK button (ShowMessage, ShowError, MessageDlg with
// [mbOK], MessageBox MB_OK) need no answer. A question or dialog with no
// answer left, or whose next answer is of the wrong kind, raises
// EInvalidOperation naming what was asked, unless a default answer is set.
#include "framework/IxoTestingExport.h"
#include "framework/ui/UIService.h"

#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

namespace ixo {

class IXO_TESTING_EXPORT TScriptedUI : public TUIService {
public:
    enum class Kind { Message, Error, Question, MessageBox, Input, Dialog };
    struct Request {
        Kind What = Kind::Message;
        QString Text; // message or prompt text; the dialog's name for a dialog
        QString Caption;
        TMsgDlgType DlgType = mtCustom;
        TMsgDlgButtons Buttons = 0;
        uint32_t Flags = 0;   // MessageBox flags
        TDialogValues Values; // a dialog's values as it was opened
        int Result = 0;       // what was answered
    };

    // The next answer to a question (MessageDlg: a TModalResult; MessageBox: IDOK..IDNO).
    TScriptedUI &Answer(int result);
    // The next answer to an InputQuery.
    TScriptedUI &AnswerInput(bool ok, const QString &value = {});
    // The next answer to a modal dialog: its name must match (case ignored);
    // `values` are merged into the dialog's values.
    TScriptedUI &AnswerDialog(const QString &name, int result, const TDialogValues &values = {});
    // The next answer to a modal form or dialog object named `name` (its class
    // name, or for a form also its Name): `action` gets the form or dialog
    // and the values it opened with; it may set controls and click buttons,
    // and returns the modal result (mrNone: whatever the form's ModalResult
    // became). For ExecuteDialog the object is null.
    using TModalAction = std::function<int(TObject *object, TDialogValues &values)>;
    TScriptedUI &AnswerWith(const QString &name, TModalAction action);
    // Answer with `result` when the script has run out instead of raising.
    void SetDefaultAnswer(std::optional<int> result) { FDefault = result; }

    const std::vector<Request> &Requests() const { return FRequests; }
    // The texts of everything shown or asked, in order.
    QStringList Texts() const;
    int PendingAnswers() const { return int(FAnswers.size()); }
    void Clear()
    {
        FRequests.clear();
        FAnswers.clear();
    }

    void ShowMessage(const QString &text) override;
    void ShowError(const QString &text, const QString &caption) override;
    int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx = 0) override;
    int MessageBox(const QString &text, const QString &caption, uint32_t flags) override;
    bool InputQuery(const QString &caption, const QString &prompt, QString &value) override;
    int ExecuteDialog(const QString &name, TDialogValues &values,
                      const std::function<int(TDialogValues &)> &show) override;
    int ExecuteModal(const QString &name, TObject *object, TDialogValues &values,
                     const std::function<int(TDialogValues &)> &show) override;

private:
    struct AnswerItem {
        Kind For = Kind::Question; // Question also answers MessageBox
        int Result = 0;
        QString Name;
        QString Value;
        TDialogValues Values;
        TModalAction Action;
    };
    AnswerItem Next(Kind kind, const QString &what, const QString &alias = {});
    int RunDialog(const QString &name, const QString &alias, TObject *object, TDialogValues &values);
    std::deque<AnswerItem> FAnswers;
    std::vector<Request> FRequests;
    std::optional<int> FDefault;
};

} // namespace ixo
