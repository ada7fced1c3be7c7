// Custom labels: the application draws the label in its OnDraw event, or a
// descendant in DrawLabel, between the label's background and its border.
#include "framework/classes/PropInfo.h"
#include "report/VrnCtrl.h"

namespace ixo {

void TVrnCustomLabel::Publish(TPublisher<TVrnCustomLabel> &p)
{
    p.Prop("OnDraw", &TVrnCustomLabel::OnDraw);
    PublishTransparent(p);
    PublishBorderType(p);
    PublishShade(p);
    StoreColorOnlyWhenOwn(p);
}

void TVrnCustomLabel::DrawLabel(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t)
{
    if (OnDraw) OnDraw(this, &IxoCanvas, Rect);
}

void TVrnCustomLabel::PrintLabel(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t Space)
{
    InitPrint(IxoCanvas, Rect);
    // Not guarded: a failing drawing ends the print, as any other failure does.
    DrawLabel(IxoCanvas, Rect, Space);
    PrintBorder(IxoCanvas, Rect);
}

} // namespace ixo
