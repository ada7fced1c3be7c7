/*
 * The log's state lives in three file-level values (the switch, the lazily made TStatList and the
 * time of the previous DebugTime) that the exported functions read and change. DebugStatus makes
 * the TStatList, owned by Application, on the first line logged while the switch is on, and hands
 * each line to ShowStatus. DebugTime reads the replaceable clock, logs through DebugStatus and
 * moves the time base on. InitDebug runs once at unit start-up: it reads IXODEBUG and resets the
 * time base.
 */
#include "output/IxoDeb.h"

#include "framework/forms/Dialogs.h"
#include "framework/forms/Forms.h"
#include "framework/forms/StdCtrls.h"
#include "framework/messages/Application.h"
#include "framework/rtl/Exceptions.h"
#include "framework/rtl/FormatDateTime.h"
#include "framework/rtl/Streams.h"
#include "output/IxoUnits.h"

#include <memory>

namespace ixo {

namespace {

// Plain values only: the unit's start-up may run before this library's
// ordinary static objects are constructed.
bool DebugEnabled = false;
TStatList *DebugStatListPtr = nullptr;
TDateTime LastDebugTime = 0;

TDebugClock &Clock()
{
    // Built on the first call rather than with the library's static objects, so SetDebugClock and
    // DebugTime can run from start-up code.
    static TDebugClock clock;
    return clock;
}

QString DebugTimeText(TDateTime value)
{
    return FormatDateTime(QStringLiteral("hh:nn:ss:zzz"), value);
}

void InitDebug()
{
    DebugStatListPtr = nullptr;
    // Only "YES" after upper-casing turns the log on: "yes" does, while "1" or "true" leave it
    // off.
    DebugEnabled = GetEnvironmentVariable(QStringLiteral("IXODEBUG")).toUpper() == QLatin1String("YES");
    ResetTime();
}

IXO_UNIT(uoDebug, "IxoDeb", InitDebug, nullptr);

} // namespace

// ---- TStatList -----------------------------------------------------------------------

TStatList::TStatList(TComponent *owner) : TComponent(owner)
{
    CreateForm();
}

TStatList::~TStatList()
{
    // The application frees the log when it goes; a later line makes a new one.
    if (DebugStatListPtr == this) DebugStatListPtr = nullptr;
    delete MyList.Get();
    delete MyForm.Get();
}

TForm *TStatList::Form() const
{
    return MyForm.Get();
}

TListBox *TStatList::List() const
{
    return MyList.Get();
}

void TStatList::CreateForm()
{
    auto *form = new TForm(nullptr);
    MyForm = form;
    form->SetName(QStringLiteral("IxoDebugForm"));
    auto *list = new TListBox(form);
    MyList = list;
    list->SetName(QStringLiteral("IxoDebugList"));
    list->SetParent(form);
    list->SetAlign(alClient);
    list->OnDblClick = [this](TObject *sender) { SaveToLog(sender); };
    form->Show();
}

void TStatList::ShowStatus(const QString &text)
{
    // When either reference is null, whatever form is left is deleted and both are made again, so
    // the list always sits on the current form.
    if (!MyForm || !MyList) {
        delete MyForm.Get();
        CreateForm();
    }
    MyForm->Show();
    MyList->Items().Add(text);
    MyForm->Refresh();
}

void TStatList::SaveToLog(TObject *sender)
{
    auto *list = dynamic_cast<TListBox *>(sender);
    if (!list) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    auto dialog = std::make_unique<TSaveDialog>(nullptr);
    // A cancelled dialog writes nothing.
    if (!dialog->Execute()) return;
    const QString fileName = dialog->FileName();
    const QByteArray bytes = list->Items().Text().toUtf8();
    SaveFileReplacing(fileName, [&bytes](TStream &out) { out.WriteBytes(bytes); });
}

// ---- the log -------------------------------------------------------------------------

void DebugStatus(const QString &text)
{
    if (!DebugEnabled) return;
    if (!DebugStatListPtr) DebugStatListPtr = new TStatList(Application);
    DebugStatListPtr->ShowStatus(text);
}

void DebugTime(const QString &text)
{
    const TDebugClock &clock = Clock();
    // An empty clock function falls back to Now().
    const TDateTime now = clock ? clock() : Now();
    // On the first call after ResetTime the elapsed time comes out as zero.
    if (LastDebugTime == 0) LastDebugTime = now;
    // With a previous stamp of 10:00:00.000 and now 10:00:01.250, this logs "   Elapsed:
    // 00:00:01:250".
    DebugStatus(QStringLiteral("   Elapsed: ") + DebugTimeText(now - LastDebugTime));
    DebugStatus(DebugTimeText(now) + QStringLiteral("   ") + text);
    LastDebugTime = now;
}

void ResetTime()
{
    LastDebugTime = 0;
}

void EnableIxoDebug()
{
    DebugEnabled = true;
}

void DisableIxoDebug()
{
    DebugEnabled = false;
}

bool ToggleIxoDebug()
{
    DebugEnabled = !DebugEnabled;
    return DebugEnabled;
}

bool IsDebugEnabled()
{
    return DebugEnabled;
}

TStatList *DebugStatList()
{
    return DebugStatListPtr;
}

TDebugClock SetDebugClock(TDebugClock clock)
{
    // The current clock is moved out before the new one goes in, so the caller can pass the
    // returned clock back later to restore it.
    TDebugClock previous = std::move(Clock());
    Clock() = std::move(clock);
    return previous;
}

} // namespace ixo
