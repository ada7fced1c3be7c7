#pragma once
// The strip a page shows under each of its bands while it is designed: an
// arrow, the band's name and check boxes for the band's Visible, NewPage,
// NewPageRepeat and Stretch flags.
//
// Strips are made without owner: they are no part of the designed form, are
// never written with it, and take their clicks as at run time. The page
// makes one when a band joins it, frees it when the band leaves, and wires
// the check boxes to its flip handlers.
#include "framework/IxoCoreExport.h"
#include "framework/forms/ExtCtrls.h"
#include "framework/forms/StdCtrls.h"

namespace ixo {

class TVrnBand;

class IXO_CORE_EXPORT TVrnBandHead : public TPanel {
    IXO_CLASS(TVrnBandHead, TPanel)
public:
    // 15 pixels high, without bevel, caption " "; its parts 14 pixels high
    // along its top edge.
    explicit TVrnBandHead(TComponent *owner);

    TLabel *NameLabel() const { return FNameLabel; }
    TPaintBox *Arrow() const { return FArrow; }
    TCheckBox *VisibleCheck() const { return FVisibleCheck; }
    TCheckBox *NewPagecheck() const { return FNewPagecheck; }
    TCheckBox *NewPageRepeatcheck() const { return FNewPageRepeatcheck; }
    TCheckBox *StretchCheck() const { return FStretchCheck; }

    // The band the strip stands under; null once that band is gone.
    TVrnBand *Band() const;
    void SetBand(TVrnBand *band);
    // Whether the strip stands under the band at that address; also answers
    // for a band that is being freed (matched by address only).
    bool IsHeadOf(const void *band) const { return band && band == FBandId; }
    // Which of the four boxes this is: the strip's own, or null.
    bool Holds(const TObject *box) const;

private:
    TLabel *FNameLabel;
    TPaintBox *FArrow;
    TCheckBox *FVisibleCheck;
    TCheckBox *FNewPagecheck;
    TCheckBox *FNewPageRepeatcheck;
    TCheckBox *FStretchCheck;
    TComponentRef<TVrnBand> FBand;
    const void *FBandId = nullptr; // compared only
};

} // namespace ixo
