#pragma once
// TIxoPreview: a scroll box that shows one page of a recorded document at a
// zoom and prints pages of it. The page is played into an off-screen bitmap
// of the client area's size and copied in one go, and the window's own
// erasing is suppressed, so a repaint never shows a half-drawn or blank page.
//
// TIxoZoom: the zoom modes shared by the preview, the viewer and the
// engine's preview settings.
#include "framework/IxoCoreExport.h"
#include "framework/forms/Forms.h"

#include <memory>

namespace ixo {

class TStream;
class TPaintBox;
class TIxoFile;
class TIxoFiler;
class TIxoDeviceContext;
class TIxoPrinter;
class TIxoPrinterSetup;

// Seven fixed percentages (200 .. 10) and three fits that follow the
// control's size.
enum TIxoZoom : uint8_t { az200, az150, az100, az75, az50, az25, az10, azWidth, azHeight, azPage };

// The percentage of a fixed mode; 0 for the fits.
IXO_CORE_EXPORT int32_t IxoZoomPercent(TIxoZoom Mode);

class IXO_CORE_EXPORT TIxoPreview : public TScrollBox {
    IXO_CLASS(TIxoPreview, TScrollBox)
public:
    explicit TIxoPreview(TComponent *AOwner);
    ~TIxoPreview() override;

    // The filer loads the document; page 1 is shown when it has pages (Page
    // stays -1 for a document without pages).
    void LoadFromStream(TStream &Stream);
    void LoadFromFile(const QString &FileName);
    // Shows AF from page 1, the filer holding a reference to it; nothing for
    // nullptr.
    void LoadFromIxoFile(std::shared_ptr<TIxoFile> AF);
    void SaveToFile(const QString &FileName);
    void SaveToStream(TStream &Stream);

    int32_t Page() const { return FPage; }
    // Pages outside 1 .. PageCount are ignored. A new page brings its
    // printer set-up, which is also applied to the printer, and its size.
    virtual void SetPage(int32_t Value);
    void NextPage();
    void PriorPage();
    void FirstPage();
    void LastPage();

    // Percent.
    int32_t Zoom() const { return FZoom; }
    void SetZoom(int32_t Value);
    TIxoZoom IxoZoom() const { return FIxoZoom; }
    void SetIxoZoom(TIxoZoom Value);
    // Fit the page's width, height, or whole page into the control; at least
    // 1 percent, and nothing for a page without a paper size.
    void ZoomWidth();
    void ZoomHeight();
    void ZoomPage();

    // Prints the page shown, or the pages StartPage .. EndPage (EndPage 0 or
    // less: to the last page). A second print while one runs raises
    // "Printing in progress."; a printer error at the end of the job is shown
    // to the user.
    void SendPageToPrinter();
    void SendPagesToPrinter(int32_t StartPage, int32_t EndPage);

    // The paint boxes' clicks and mouse events, handed on to the preview's own.
    virtual void ClickedMe(TObject *Sender);
    virtual void DblClickedMe(TObject *Sender);
    virtual void PrevMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    virtual void PrevMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y);
    virtual void PrevMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    // The paint boxes' OnPaint once a document is loaded.
    virtual void PaintPage(TObject *Sender);

    // The printer set-up of the page shown, also the one printing starts from.
    TIxoPrinterSetup *IxoPrinterSetup() const { return FIxoPrinterSetup.get(); }
    void SetIxoPrinterSetup(const TIxoPrinterSetup *Value);
    TIxoFiler *Filer() const { return FFiler.get(); }
    TPaintBox *PaintBox() const { return FPaintBox; }
    TPaintBox *PaintBox2() const { return FPaintBox2; }
    TIxoDeviceContext *IxoDC() const { return FIxoDC.get(); }
    // The document's, 0 without one.
    float LoadPercent() const;
    bool IgnorePrinterSettings() const { return FIgnorePrinterSettings; }
    void SetIgnorePrinterSettings(bool Value) { FIgnorePrinterSettings = Value; }
    // The document printer of the print under way; nullptr otherwise.
    TIxoPrinter *IxoPrinter() const { return FIxoPrinter.get(); }
    // Handed to the document printer for the next print only.
    const TNotifyEvent &PrintStatus() const { return FPrintStatus; }
    void SetPrintStatus(TNotifyEvent Value) { FPrintStatus = std::move(Value); }
    // The document's; empty and ignored without one.
    QString Description() const;
    void SetDescription(const QString &Value);
    int32_t PageCount() const;

    // After every scroll message; the preview is the sender.
    TNotifyEvent OnVertScroll;
    TNotifyEvent OnHorzScroll;

    static void Publish(TPublisher<TIxoPreview> &p);

protected:
    void WMHScroll(TMessage &Message);
    void WMVScroll(TMessage &Message);
    void WMSize(TMessage &Message);
    void WMEraseBkgnd(TMessage &Message);
    void WMGetDlgCode(TMessage &Message);

private:
    void StartPainting();
    void LoadCurrentAPS();
    void SizePage();

    std::unique_ptr<TIxoPrinterSetup> FIxoPrinterSetup;
    std::unique_ptr<TIxoFiler> FFiler;
    TPaintBox *FPaintBox = nullptr;
    TPaintBox *FPaintBox2 = nullptr;
    std::unique_ptr<TIxoDeviceContext> FIxoDC;
    int32_t FPage = 1;
    int32_t FZoom = 100;
    TIxoZoom FIxoZoom = az100;
    bool FIgnorePrinterSettings = false;
    bool FPrinting = false;
    std::unique_ptr<TIxoPrinter> FIxoPrinter;
    TNotifyEvent FPrintStatus;
    bool FPainting = false;
};

} // namespace ixo
