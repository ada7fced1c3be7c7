#pragma once
// TIxoViewer: the preview window. One or two previews of recorded documents
// with a toolbar, menus, keyboard paging, open/save/export, printing, and a
// generating state while a report is still being recorded into the document
// shown. The window frees itself when closed.
#include "framework/IxoCoreExport.h"
#include "framework/forms/Forms.h"
#include "output/IxoPrev.h"

#include <functional>

namespace ixo {

class TPanel;
class TLabel;
class TSpeedButton;
class TComboBox;
class TMainMenu;
class TMenuItem;
class TOpenDialog;
class TSaveDialog;
class TPrinterSetupDialog;
class TIxoMeter;
class TIxoFile;
class TIxoViewer;

enum TIxoViewerModeFlag : uint8_t { vmGenerating = 1, vmPrinting = 2 };
using TIxoViewerMode = uint8_t;

using TIxoViewEvent = std::function<void(TIxoViewer *Viewer)>;

// Initial directory of the open and save dialogs of every new viewer.
IXO_CORE_EXPORT extern QString IxoViewerDir;
// Called with every new viewer as the last step of its creation.
IXO_CORE_EXPORT extern TIxoViewEvent IxoViewEvent;

class IXO_CORE_EXPORT TIxoViewer : public TForm {
    IXO_CLASS(TIxoViewer, TForm)
public:
    // A complete viewer, also when made with new; CreateForm then runs
    // IxoViewEvent with it.
    explicit TIxoViewer(TComponent *AOwner);
    ~TIxoViewer() override;

    // Shows AF in the current preview from page 1 and enters the generating
    // state. The viewer holds its own reference to AF (documents are shared,
    // IxoFile.h), so AF may still be recorded by its job, and the job or the
    // caller may let go of it at any time; the viewer lets go of it when it
    // closes. The generating state ends once AF is no longer recorded
    // (UpdatePage), with Stop or closing, or with SetGenerating(false).
    void SetIxoFile(std::shared_ptr<TIxoFile> AF);

    bool Generating() const { return FGenerating; }
    void SetGenerating(bool Value);
    TIxoViewerMode ViewerMode() const { return FViewerMode; }
    // Selects the zoom box's item and applies it as the user's choice would.
    void SetZoom(TIxoZoom Zoom);
    // Meter, page label and caption.
    void UpdatePage();
    void UpdateStatus(TObject *Sender);
    float GetLoadPercent() const;
    void SelectPreview(TIxoPreview *P);
    void UpdateControls();

    // Commands, as the toolbar and menus run them.
    void OpenFile();
    void CloseFile();
    void SaveFile();
    void FirstPageClick();
    void PriorPageClick();
    void NextPageClick();
    void LastPageClick();
    void GotoPageClick();
    // Moves to page N of the current preview (clamped), as the go-to dialog does.
    void GotoPage(int32_t N);
    // Printer set-up of the current preview's settings.
    void PrinterSetupClick();
    // Prints through the print dialog; PrintAll prints every page with each
    // page's own settings and no dialog (a right click on the print button).
    void PrintClick();
    void PrintAll();
    void ToggleSynchronized();
    void ToggleTwoPages();
    void ToggleToolbar();
    void KeyboardHelp();
    // The user's Stop.
    void StopClick();
    // The form's key handling (KeyPreview); a handled key is set to 0.
    void FormKeyDown(TObject *Sender, uint16_t &Key, TShiftState Shift);
    // The save filter: the document format, then one entry per export filter.
    static QString BuildSaveFilter();

    TIxoPreview *CurrentPreview() const { return FCurrentPreview; }

    // Called with the viewer when the user stops generation or closes the
    // window while generating.
    TNotifyEvent OnAbort;

    TPanel *ToolBar = nullptr;
    TSpeedButton *btnOpen = nullptr;
    TSpeedButton *btnSave = nullptr;
    TSpeedButton *sendprinter = nullptr;
    TSpeedButton *btnClose = nullptr;
    TComboBox *ZoomValues = nullptr;
    TSpeedButton *firstpage = nullptr;
    TSpeedButton *PreviousPage = nullptr;
    TLabel *PageNum = nullptr;
    TSpeedButton *NextPage = nullptr;
    TSpeedButton *LastPage = nullptr;
    TIxoMeter *LoadMeter = nullptr;
    TSpeedButton *Stop = nullptr;
    TIxoPreview *LeftPreview = nullptr;
    TIxoPreview *RightPreview = nullptr;
    TPanel *Divider = nullptr;
    TPanel *CursorPosition = nullptr;
    TPrinterSetupDialog *PrinterSetup = nullptr;
    TOpenDialog *OpenFileDialog = nullptr;
    TSaveDialog *SaveFileDialog = nullptr;
    TMainMenu *MainMenu1 = nullptr;
    TMenuItem *File1 = nullptr, *Open1 = nullptr, *Close1 = nullptr, *Save1 = nullptr, *PrintSetup1 = nullptr,
              *Print1 = nullptr, *mitemExit = nullptr;
    TMenuItem *Options1 = nullptr, *Synchronized = nullptr, *ViewToolbar = nullptr, *TwoPages = nullptr;
    TMenuItem *Navigate1 = nullptr, *Next1 = nullptr, *Back1 = nullptr, *FirstPage1 = nullptr, *LastPage1 = nullptr,
              *GotoPage1 = nullptr;
    TMenuItem *Help1 = nullptr, *KeyboardHelp1 = nullptr;

protected:
    void DoClose(TCloseAction &Action) override;

private:
    void BuildControls();
    void BuildMenus();
    void ApplyTexts();
    void ZoomChange();
    void SaveTypeChange();
    void ToolBarDblClick();
    void ToolBarMouseDown(TMouseButton Button, TShiftState Shift);
    void DividerMouseDown(int32_t X);
    void DividerMouseMove(int32_t X);
    void DividerMouseUp();
    void PreviewScrolled(TIxoPreview *Source, bool Horizontal);
    TIxoPreview *OtherPreview() const;
    TIxoPreview *OtherPreview(const TIxoPreview *P) const { return P == LeftPreview ? RightPreview : LeftPreview; }
    void ExportTo(int FilterIndex, const QString &FileName);
    void AbortGeneration();
    void RunPrint(TIxoPreview *P, bool IgnoreSettings, int32_t StartPage, int32_t EndPage);
    // Runs one of the viewer's dialogs (Form: the form that shows it, null
    // for a common dialog). A close asked for meanwhile cancels the dialog
    // and happens once it is gone. False when the command is to stop there:
    // the viewer is closing or gone.
    bool RunDialog(TCustomForm *Form, const std::function<void()> &Show);

    TIxoPreview *FCurrentPreview = nullptr;
    bool FGenerating = false;
    TIxoViewerMode FViewerMode = 0;
    bool ShowFirst = true;
    bool MouseIsDown = false;
    bool FCloseWhenPrinted = false;
    int FDialogDepth = 0;
    bool FCloseAfterDialog = false;
    TComponentRef<TCustomForm> FDialogForm;
    int32_t FDragX = 0; // the drag line's x in the client area
};

// Why no viewer can be shown here (a platform that shows no windows, such
// as the offscreen one, and no UI service that answers them); empty when one
// can. A viewer nobody can see would be waited on for ever.
IXO_CORE_EXPORT QString IxoPreviewRefusal();
// Raises IxoPreviewRefusal's reason, if any.
IXO_CORE_EXPORT void IxoCheckPreview();

// Shows the document file in a viewer, modally, and frees the viewer.
// Raises at once where no viewer can be shown.
IXO_CORE_EXPORT void IxoFileView(const QString &FileName);
// Prints every page of the document file with each page's printer settings.
// False when the print spooler refused the job at its end: the user has then
// been shown the printer's message. Other failures (a file that cannot be
// read, a printer that cannot start the job) raise.
IXO_CORE_EXPORT bool IxoFilePrint(const QString &FileName);

} // namespace ixo
