/*
 * Builds the strip that stands under a band while a page is designed: a 15-pixel panel holding an
 * arrow paint box, a fixed-width name label and four check boxes placed 100 pixels apart. Each
 * child is owned and parented by the strip, so each is freed and shown with it. The strip keeps
 * two links to its band: a component reference that empties when the band goes, and a bare address
 * kept only for comparison. Holds tells whether a given object is one of the strip's four boxes.
 */
#include "report/VrnBandHead.h"

#include "framework/graphics/Graphics.h"
#include "report/VrnBand.h"

namespace ixo {

namespace {
// Every child is made one pixel shorter (14) than this, so each fits inside the strip.
constexpr int32_t kHeadHeight = 15;

// Shared by the name label and every check box, so all text on the strip uses the same font.
void SmallFont(TControl &control)
{
    control.Font().SetName(QStringLiteral("Arial"));
    control.Font().SetSize(7);
}

TCheckBox *MakeCheck(TVrnBandHead *head, const char *caption, int32_t left)
{
    auto *box = new TCheckBox(head);
    box->SetParent(head);
    SmallFont(*box);
    box->SetCaption(QString::fromLatin1(caption));
    // Each box is 75 wide, which leaves a 25-pixel gap before the next box at left + 100.
    box->SetBounds(left, 0, 75, kHeadHeight - 1);
    return box;
}
} // namespace

TVrnBandHead::TVrnBandHead(TComponent *owner) : TPanel(owner)
{
    SetCaption(QStringLiteral(" "));
    SetBevelOuter(bvNone);
    // Keeps the panel's current position and width and changes only its height.
    SetBounds(Left(), Top(), Width(), kHeadHeight);

    FArrow = new TPaintBox(this);
    FArrow->SetParent(this);
    FArrow->SetBounds(25, 0, kHeadHeight - 1, kHeadHeight - 1);

    FNameLabel = new TLabel(this);
    FNameLabel->SetParent(this);
    // Its width stays put whatever the band's name.
    FNameLabel->SetAutoSize(false);
    SmallFont(*FNameLabel);
    FNameLabel->SetTransparent(true);
    FNameLabel->SetBounds(50, 0, 100, kHeadHeight - 1);
    FNameLabel->SetCaption(QStringLiteral("Band Label"));

    FVisibleCheck = MakeCheck(this, "Visible", 175);
    FNewPagecheck = MakeCheck(this, "New Page", 275);
    FNewPageRepeatcheck = MakeCheck(this, "Repeat", 375);
    FStretchCheck = MakeCheck(this, "Stretch", 475);
}

TVrnBand *TVrnBandHead::Band() const
{
    return FBand.Get();
}

void TVrnBandHead::SetBand(TVrnBand *band)
{
    // Both links are set together, and null clears both; FBandId keeps the address after FBand has
    // emptied, which is what IsHeadOf compares.
    FBand = band;
    FBandId = band;
}

bool TVrnBandHead::Holds(const TObject *box) const
{
    // Compares pointer identity only; a null object is never one of the boxes.
    return box && (box == FVisibleCheck || box == FNewPagecheck || box == FNewPageRepeatcheck || box == FStretchCheck);
}

} // namespace ixo
