#pragma once
// The question the fast-label window asks when a row of dropped labels
// would pass the page's printable width: wrap the row, shrink the labels,
// delete those past the edge, or leave the row as it is. Shown modally and
// freed by its caller; Canceled stays set unless Ok closed it.
#include "framework/designer/IxoDesignExport.h"
#include "framework/forms/Forms.h"

namespace ixo {

class TButton;
class TLabel;
class TRadioButton;

class IXO_DESIGN_EXPORT TIxoFastAskForm : public TForm {
    IXO_CLASS(TIxoFastAskForm, TForm)
public:
    explicit TIxoFastAskForm(TComponent *owner);

    // Set from the start; only Ok clears it.
    bool Canceled = true;

    TLabel *Label1 = nullptr;
    TLabel *Label2 = nullptr;
    TRadioButton *Wrap = nullptr;
    TRadioButton *Shrink = nullptr;
    TRadioButton *Delete = nullptr;
    TRadioButton *Ignore = nullptr;
    TButton *OkBtn = nullptr;
    TButton *CancelBtn = nullptr;

    // The client area reaches 15 pixels past the Cancel button.
    void FormCreate(TObject *Sender);
    void OkBtnClick(TObject *Sender);
    void CancelBtnClick(TObject *Sender);
};

} // namespace ixo
