/*
 * Stands in for the user: each message, question, input query or dialog is recorded in FRequests,
 * and the ones that need a decision take the next answer queued by Answer, AnswerInput,
 * AnswerDialog or AnswerWith. Answers are used strictly in queue order, and a mismatched kind or
 * dialog name raises EInvalidOperation. Once the queue is empty, FDefault (when set) answers every
 * request and is never used up. Texts lists the recorded texts in the order the requests were
 * made.
 */
#include "framework/ui/ScriptedUI.h"

#include "framework/rtl/Exceptions.h"
#include "framework/rtl/SysUtils.h"

namespace ixo {

namespace {
// Gives the wording used in the EInvalidOperation messages of Next.
const char *KindName(TScriptedUI::Kind k)
{
    switch (k) {
    case TScriptedUI::Kind::Message:
        return "message";
    case TScriptedUI::Kind::Error:
        return "error";
    case TScriptedUI::Kind::Question:
        return "question";
    case TScriptedUI::Kind::MessageBox:
        return "message box";
    case TScriptedUI::Kind::Input:
        return "input query";
    case TScriptedUI::Kind::Dialog:
        return "dialog";
    }
    return "";
}
} // namespace

TScriptedUI &TScriptedUI::Answer(int result)
{
    // A Question answer serves both MessageDlg and MessageBox, because Next maps MessageBox onto
    // Question.
    FAnswers.push_back({Kind::Question, result, {}, {}, {}, {}});
    return *this;
}

TScriptedUI &TScriptedUI::AnswerInput(bool ok, const QString &value)
{
    // InputQuery copies the value back only for mrOk, so a false ok leaves the caller's value
    // untouched.
    FAnswers.push_back({Kind::Input, ok ? mrOk : mrCancel, {}, value, {}, {}});
    return *this;
}

TScriptedUI &TScriptedUI::AnswerDialog(const QString &name, int result, const TDialogValues &values)
{
    FAnswers.push_back({Kind::Dialog, result, name, {}, values, {}});
    return *this;
}

QStringList TScriptedUI::Texts() const
{
    QStringList out;
    for (const auto &r : FRequests)
        out << r.Text;
    return out;
}

TScriptedUI &TScriptedUI::AnswerWith(const QString &name, TModalAction action)
{
    // mrNone is only a placeholder: RunDialog returns whatever the action returns instead.
    AnswerItem a{Kind::Dialog, mrNone, name, {}, {}, {}};
    a.Action = std::move(action);
    FAnswers.push_back(std::move(a));
    return *this;
}

TScriptedUI::AnswerItem TScriptedUI::Next(Kind kind, const QString &what, const QString &alias)
{
    // So one queued Answer serves either a MessageDlg or a MessageBox request.
    Kind want = kind == Kind::MessageBox ? Kind::Question : kind;
    if (FAnswers.empty()) {
        if (FDefault) {
            // The default is built fresh each time, with no name, value or dialog values, so a
            // defaulted dialog leaves its values unchanged.
            AnswerItem a{want, *FDefault, {}, {}, {}, {}};
            return a;
        }
        throw EInvalidOperation(QStringLiteral("Scripted UI: no answer left for the %1 \"%2\"")
                                    .arg(QString::fromLatin1(KindName(kind)), what));
    }
    // Copied before the checks, so a throw leaves the queue as it was.
    AnswerItem a = FAnswers.front();
    if (a.For != want)
        throw EInvalidOperation(
            QStringLiteral("Scripted UI: the next answer is for a %1, not for the %2 \"%3\"")
                .arg(QString::fromLatin1(KindName(a.For)), QString::fromLatin1(KindName(kind)), what));
    // A dialog answer matches, ASCII case-insensitively, either the dialog's name or its alias; an
    // empty alias matches nothing.
    if (kind == Kind::Dialog && !SameText(a.Name, what) && (alias.isEmpty() || !SameText(a.Name, alias)))
        throw EInvalidOperation(
            QStringLiteral("Scripted UI: the next answer is for the dialog %1, not for %2").arg(a.Name, what));
    FAnswers.pop_front();
    return a;
}

void TScriptedUI::ShowMessage(const QString &text)
{
    Request r;
    r.What = Kind::Message;
    r.Text = text;
    r.Buttons = MsgDlgBtn(mbOK);
    r.Result = mrOk;
    FRequests.push_back(r);
}

void TScriptedUI::ShowError(const QString &text, const QString &caption)
{
    Request r;
    r.What = Kind::Error;
    r.Text = text;
    r.Caption = caption;
    r.Buttons = MsgDlgBtn(mbOK);
    r.Result = mrOk;
    FRequests.push_back(r);
}

int TScriptedUI::MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int)
{
    Request r;
    r.What = Kind::Question;
    r.Text = text;
    r.DlgType = type;
    r.Buttons = buttons;
    FRequests.push_back(r);
    // A box with only OK, or with no buttons, needs no decision and consumes no answer.
    if (buttons == MsgDlgBtn(mbOK) || buttons == 0) return FRequests.back().Result = mrOk;
    int result = Next(Kind::Question, text).Result;
    FRequests.back().Result = result;
    return result;
}

int TScriptedUI::MessageBox(const QString &text, const QString &caption, uint32_t flags)
{
    Request r;
    r.What = Kind::MessageBox;
    r.Text = text;
    r.Caption = caption;
    r.Flags = flags;
    r.Buttons = ButtonsOfMessageBoxFlags(flags);
    FRequests.push_back(r);
    // The low four bits select the button set; MB_OK alone is answered IDOK without using the
    // queue.
    if ((flags & 0xF) == MB_OK) return FRequests.back().Result = IDOK;
    int result = Next(Kind::MessageBox, text).Result;
    FRequests.back().Result = result;
    return result;
}

bool TScriptedUI::InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    Request r;
    r.What = Kind::Input;
    r.Text = prompt;
    r.Caption = caption;
    // Records the value as it was before the answer.
    r.Values.insert(QStringLiteral("Value"), value);
    FRequests.push_back(r);
    AnswerItem a = Next(Kind::Input, prompt);
    FRequests.back().Result = a.Result;
    if (a.Result == mrOk) {
        value = a.Value;
        return true;
    }
    return false;
}

int TScriptedUI::ExecuteDialog(const QString &name, TDialogValues &values, const std::function<int(TDialogValues &)> &)
{
    return RunDialog(name, {}, nullptr, values);
}

int TScriptedUI::ExecuteModal(const QString &name, TObject *object, TDialogValues &values,
                              const std::function<int(TDialogValues &)> &)
{
    // The alias is the "Name" entry of the values, empty when that entry is missing.
    return RunDialog(name, values.value(QStringLiteral("Name")).toString(), object, values);
}

int TScriptedUI::RunDialog(const QString &name, const QString &alias, TObject *object, TDialogValues &values)
{
    Request r;
    r.What = Kind::Dialog;
    r.Text = name;
    r.Caption = alias;
    r.Values = values;
    FRequests.push_back(r);
    size_t index = FRequests.size() - 1;
    AnswerItem a = Next(Kind::Dialog, name, alias);
    int result = a.Result;
    // An action may open further dialogs, so the request is found again by index.
    if (a.Action)
        result = a.Action(object, values);
    else
        for (auto it = a.Values.cbegin(); it != a.Values.cend(); ++it)
            values.insert(it.key(), it.value());
    FRequests[index].Result = result;
    return result;
}

} // namespace ixo
