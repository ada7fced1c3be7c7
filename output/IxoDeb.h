#pragma once
// A diagnostic log for applications: a window with a list of text lines that
// DebugStatus and DebugTime append to. It is off unless the environment
// variable IXODEBUG is "YES" (any letter case) when the library starts, or an
// application switches it on; while it is off nothing is shown. The library
// itself never writes to it.
//
// The window appears with the first line, belongs to the application object
// and only hides when the user closes it; the next line brings it back with
// everything logged so far. A double click on the list saves the lines to a
// text file chosen in a save dialog.
//
// Only the user-interface thread may log: the window is made of framework
// controls.
#include "framework/IxoCoreExport.h"
#include "framework/classes/Component.h"
#include "framework/forms/Forms.h"
#include "framework/forms/StdCtrls.h"
#include "framework/rtl/SysUtils.h"

#include <QString>
#include <functional>

namespace ixo {

class TForm;
class TListBox;

class IXO_CORE_EXPORT TStatList : public TComponent {
    IXO_CLASS(TStatList, TComponent)
public:
    // Creates the window at once (CreateForm).
    explicit TStatList(TComponent *owner);
    ~TStatList() override;

    // A new form "IxoDebugForm" (no owner) holding the list "IxoDebugList",
    // which fills it; the form is shown.
    void CreateForm();
    // Shows the window (making it again if it is gone) and adds `text` as its last line.
    void ShowStatus(const QString &text);
    // Asks for a file name and saves the lines of the list box `sender`, one
    // a line. The file is replaced only once it is completely written; a
    // failure raises EFCreateError or EWriteError and leaves any earlier file
    // as it was. Raises EInvalidCast when `sender` is not a list box.
    void SaveToLog(TObject *sender);

    // The window and its list, or null while there is none. Out of line: the
    // two classes are only declared here.
    TForm *Form() const;
    TListBox *List() const;

private:
    TComponentRef<TListBox> MyList;
    TComponentRef<TForm> MyForm;
};

// Appends a line while the log is on; does nothing while it is off.
IXO_CORE_EXPORT void DebugStatus(const QString &text);
// Logs "   Elapsed: " with the time since the previous DebugTime (zero for the
// first one after start-up or ResetTime), then the clock time followed by
// "   " and `text`, both as "hh:nn:ss:zzz" (so elapsed times wrap at 24
// hours). The time base moves on even while the log is off.
IXO_CORE_EXPORT void DebugTime(const QString &text);
// The next DebugTime reports an elapsed time of zero.
IXO_CORE_EXPORT void ResetTime();

IXO_CORE_EXPORT void EnableIxoDebug();
IXO_CORE_EXPORT void DisableIxoDebug();
// Inverts the switch and returns its new state.
IXO_CORE_EXPORT bool ToggleIxoDebug();
IXO_CORE_EXPORT bool IsDebugEnabled();

// The log's window object, or null until the first line is logged.
IXO_CORE_EXPORT TStatList *DebugStatList();

// The clock DebugTime reads; an empty function (the default) reads Now().
// Returns the previous clock.
using TDebugClock = std::function<TDateTime()>;
IXO_CORE_EXPORT TDebugClock SetDebugClock(TDebugClock clock);

} // namespace ixo
