#pragma once
// TIxoPreviewStatus: the modeless window shown while the viewer prints. It
// follows the document printer's page and lets the user stop the print.
#include "framework/IxoCoreExport.h"
#include "framework/forms/Forms.h"

namespace ixo {

class TButton;
class TLabel;
class TPanel;
class TIxoPreview;

class IXO_CORE_EXPORT TIxoPreviewStatus : public TForm {
    IXO_CLASS(TIxoPreviewStatus, TForm)
public:
    explicit TIxoPreviewStatus(TComponent *AOwner);

    // The preview whose print the window follows.
    TComponentRef<TIxoPreview> Preview;

    TLabel *Label1 = nullptr;
    TLabel *lbPage = nullptr;
    // The page being printed.
    TPanel *PageNumber = nullptr;
    TButton *AbortButton = nullptr;

    // For the preview's PrintStatus: shows the page the document printer is at.
    void UpdateStatus(TObject *Sender);
    // Asks whether to abort: Yes throws the job away, No ends it after the
    // pages printed so far, Cancel goes on printing.
    void AbortButtonClick(TObject *Sender);
};

} // namespace ixo
