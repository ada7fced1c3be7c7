#pragma once
// The help window of the Data Control Center: a fixed text on how the
// window's lists, marks and buttons work, with an Exit button.
#include "framework/designer/IxoDesignExport.h"
#include "framework/forms/Forms.h"

namespace ixo {

class TButton;
class TMemo;
class TPanel;

class IXO_DESIGN_EXPORT TVrnVarHelp : public TForm {
    IXO_CLASS(TVrnVarHelp, TForm)
public:
    explicit TVrnVarHelp(TComponent *owner);

    TPanel *Panel1;
    TButton *ExitButton;
    TMemo *Memo1;

    // The client area fits the Exit button and is 440 high; on a screen of
    // more than 96 pixels per inch the font becomes 7 points and the window
    // 70 pixels wider.
    void FormCreate(TObject *Sender);
    void ExitButtonClick(TObject *Sender);
};

} // namespace ixo
