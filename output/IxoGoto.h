#pragma once
// TIxoGotoPage: asks the viewer's user for a page number.
#include "framework/IxoCoreExport.h"
#include "framework/forms/Forms.h"

namespace ixo {

class TButton;
class TLabel;
class TMaskEdit;

class IXO_CORE_EXPORT TIxoGotoPage : public TForm {
    IXO_CLASS(TIxoGotoPage, TForm)
public:
    explicit TIxoGotoPage(TComponent *AOwner);

    TLabel *Label1 = nullptr;
    // Up to six digits.
    TMaskEdit *PageNum = nullptr;
    // Go (mrOk) and Cancel (mrCancel).
    TButton *Button1 = nullptr;
    TButton *Button2 = nullptr;
    // The pages there are to go to; 0 when unknown. A page outside 1 to
    // PageCount is named to the user with the range before Go moves to the
    // nearest one.
    int32_t PageCount = 0;

    // The page the entry asks for among PageCount pages: a number below 1
    // gives the first page, one at or past the count the last. False for an
    // empty entry, which counts as a cancel.
    bool ChosenPage(int32_t PageCount, int32_t &Page) const;

    // Go with an empty entry closes the dialog as a cancel; a page that is
    // not there is explained first.
    void Button1Click(TObject *Sender);
};

} // namespace ixo
