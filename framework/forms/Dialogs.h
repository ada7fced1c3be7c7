#pragma once
// Common dialogs: open and save, printer set-up, print, font and colour.
//
// Execute goes through the UI service (ExecuteModal with the dialog's class
// name and the dialog itself): the Qt service shows the real dialog, a
// scripted service answers with values ("FileName", "FilterIndex", ...) or
// an action that works on the dialog object. Values the answer changes are
// taken in the order a user would make them: the file name, then the type
// (which runs OnTypeChange, whose handler may change the name again).
#include "framework/IxoCoreExport.h"
#include "framework/classes/Component.h"
#include "framework/classes/Events.h"
#include "framework/graphics/Color.h"
#include "framework/ui/UIService.h"

#include <QStringList>
#include <memory>

class QFileDialog;

namespace ixo {

class TFont;

class IXO_CORE_EXPORT TCommonDialog : public TComponent {
    IXO_CLASS(TCommonDialog, TComponent)
public:
    explicit TCommonDialog(TComponent *owner);
    // True when the user confirmed (OK, Open, Save, Print).
    virtual bool Execute() = 0;
    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &value) { FTitle = value; }
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int value) { FHelpContext = value; }
    // True while Execute runs.
    bool Executing() const { return FExecuting; }

    TNotifyEvent OnShow;
    TNotifyEvent OnClose;

protected:
    // Runs the dialog through the UI service; `show` is the Qt dialog.
    int Run(QVariantMap &values, const std::function<int(QVariantMap &)> &show);
    bool FExecuting = false;

private:
    QString FTitle;
    int FHelpContext = 0;
};

enum TOpenOption : uint32_t {
    ofReadOnly = 1u << 0,
    ofOverwritePrompt = 1u << 1,
    ofHideReadOnly = 1u << 2,
    ofNoChangeDir = 1u << 3,
    ofShowHelp = 1u << 4,
    ofNoValidate = 1u << 5,
    ofAllowMultiSelect = 1u << 6,
    ofExtensionDifferent = 1u << 7,
    ofPathMustExist = 1u << 8,
    ofFileMustExist = 1u << 9,
    ofCreatePrompt = 1u << 10,
    ofShareAware = 1u << 11,
    ofNoReadOnlyReturn = 1u << 12,
    ofNoTestFileCreate = 1u << 13,
    ofEnableSizing = 1u << 19,
};
using TOpenOptions = uint32_t;

// One "Name|*.a;*.b" pair of a filter.
struct IXO_CORE_EXPORT TFilterEntry {
    QString Name;
    QStringList Masks;
};
// Splits "Name|*.a;*.b|Name2|*.c" into entries (a trailing name without masks gets none).
IXO_CORE_EXPORT std::vector<TFilterEntry> ParseFilter(const QString &filter);

class IXO_CORE_EXPORT TOpenDialog : public TCommonDialog {
    IXO_CLASS(TOpenDialog, TCommonDialog)
public:
    explicit TOpenDialog(TComponent *owner);
    ~TOpenDialog() override;
    bool Execute() override;

    // While the dialog is open this also sets the name in its file-name field.
    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &value);
    const QStringList &Files() const { return FFiles; }
    const QString &Filter() const { return FFilter; }
    void SetFilter(const QString &value) { FFilter = value; }
    // From 1; changing it while the dialog is open runs OnTypeChange.
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int value);
    const QString &InitialDir() const { return FInitialDir; }
    void SetInitialDir(const QString &value) { FInitialDir = value; }
    // Added (with a dot) to a chosen name without an extension.
    const QString &DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const QString &value) { FDefaultExt = value; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions value) { FOptions = value; }

    TNotifyEvent OnTypeChange;

protected:
    virtual bool IsSave() const { return false; }
    bool DoExecute(const QString &className);

private:
    int ShowQt(QVariantMap &values);
    QString FFileName;
    QStringList FFiles;
    QString FFilter;
    int FFilterIndex = 1;
    QString FInitialDir;
    QString FDefaultExt;
    TOpenOptions FOptions = ofHideReadOnly | ofEnableSizing;
    QFileDialog *FDialog = nullptr;
};

class IXO_CORE_EXPORT TSaveDialog : public TOpenDialog {
    IXO_CLASS(TSaveDialog, TOpenDialog)
public:
    explicit TSaveDialog(TComponent *owner);
    bool Execute() override;

protected:
    bool IsSave() const override { return true; }
};

// The set-up of the process-wide printer: the printer chosen, its paper,
// orientation, source and copies are written into Printer(), where callers
// read them back.
class IXO_CORE_EXPORT TPrinterSetupDialog : public TCommonDialog {
    IXO_CLASS(TPrinterSetupDialog, TCommonDialog)
public:
    explicit TPrinterSetupDialog(TComponent *owner);
    bool Execute() override;
};

enum TPrintRange : uint8_t { prAllPages, prSelection, prPageNums };
enum TPrintDialogOption : uint32_t {
    poPrintToFile = 1u << 0,
    poPageNums = 1u << 1,
    poSelection = 1u << 2,
    poWarning = 1u << 3,
    poHelp = 1u << 4,
    poDisablePrintToFile = 1u << 5,
};
using TPrintDialogOptions = uint32_t;

// The print dialog: range and copies; copies and collation go to the printer too.
class IXO_CORE_EXPORT TPrintDialog : public TCommonDialog {
    IXO_CLASS(TPrintDialog, TCommonDialog)
public:
    explicit TPrintDialog(TComponent *owner);
    bool Execute() override;
    int Copies() const { return FCopies; }
    void SetCopies(int value) { FCopies = value; }
    bool Collate() const { return FCollate; }
    void SetCollate(bool value) { FCollate = value; }
    int FromPage() const { return FFromPage; }
    void SetFromPage(int value) { FFromPage = value; }
    int ToPage() const { return FToPage; }
    void SetToPage(int value) { FToPage = value; }
    int MinPage() const { return FMinPage; }
    void SetMinPage(int value) { FMinPage = value; }
    int MaxPage() const { return FMaxPage; }
    void SetMaxPage(int value) { FMaxPage = value; }
    TPrintRange PrintRange() const { return FPrintRange; }
    void SetPrintRange(TPrintRange value) { FPrintRange = value; }
    TPrintDialogOptions Options() const { return FOptions; }
    void SetOptions(TPrintDialogOptions value) { FOptions = value; }
    bool PrintToFile() const { return FPrintToFile; }

private:
    int FCopies = 0;
    bool FCollate = false;
    int FFromPage = 0, FToPage = 0, FMinPage = 0, FMaxPage = 0;
    TPrintRange FPrintRange = prAllPages;
    TPrintDialogOptions FOptions = 0;
    bool FPrintToFile = false;
};

class IXO_CORE_EXPORT TFontDialog : public TCommonDialog {
    IXO_CLASS(TFontDialog, TCommonDialog)
public:
    explicit TFontDialog(TComponent *owner);
    ~TFontDialog() override;
    TFont &Font() { return *FFont; }
    bool Execute() override;

private:
    std::unique_ptr<TFont> FFont;
};

class IXO_CORE_EXPORT TColorDialog : public TCommonDialog {
    IXO_CLASS(TColorDialog, TCommonDialog)
public:
    explicit TColorDialog(TComponent *owner);
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    bool Execute() override;

private:
    TColor FColor = clBlack;
};

} // namespace ixo
