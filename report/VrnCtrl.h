#pragma once
// The printable items of a report. What the object model needs of them: the
// border kinds that bands share, and the label base with its place on a band
// (a label lives on a band and is listed by the band and by the band's page).
#include "framework/forms/Controls.h"

namespace ixo {

class TVrnBand;
class TVrnPage;
class TVrnVar;

enum TVrnBorderType : uint8_t { btNone, btSingle, btUnderLine, btSmall };

class TVrnLabel : public TGraphicControl {
    IXO_CLASS(TVrnLabel, TGraphicControl)
public:
    explicit TVrnLabel(TComponent *owner);
    // Leaves its band's lists while the band is still whole.
    ~TVrnLabel() override;

    // Only a band can hold a label; any other parent is refused with EAbort.
    void SetParent(TWinControl *parent) override;
    // The band's page (or the parent itself when that is a page), else null.
    TVrnPage *Page() const;
    TVrnBand *Band() const;

    // Whether the label shows or reads the variable: each label kind that
    // refers to a variable answers for its own reference. The page asks it
    // before a variable may go (VarUsed).
    virtual bool UsesVariable(const TVrnVar *var) const;
};

} // namespace ixo
