// When a group restarts, and its header and footer printed on their own.
#include "framework/messages/Application.h"
#include "report/VrnBand.h"
#include "report/VrnData.h"
#include "report/VrnPage.h"

namespace ixo {

namespace {
QString TextOf(const TVrnData *data)
{
    return data ? data->AsString() : QString();
}
} // namespace

bool TVrnGroup::CheckBroken()
{
    FBroken = false;
    // DataNow computes a value that is due; the comparison is exact, so
    // "a" followed by "A" starts a new group.
    if (TVrnVar *var = FVariable.Get()) FBroken = TextOf(var->DataNow()) != TextOf(var->DataLast());
    if (OnCheckBroken) {
        try {
            OnCheckBroken(this);
        } catch (...) {
            Application->HandleException(this);
        }
    }
    return FBroken;
}

void TVrnGroup::PrintHead(TVrnPage *oPage)
{
    if (FShowHead)
        if (TVrnBand *header = FHeader.Get()) header->Print(oPage);
    FBroken = false;
}

void TVrnGroup::PrintFoot(TVrnPage *oPage)
{
    if (FShowFoot)
        if (TVrnBand *footer = FFooter.Get()) footer->Print(oPage);
}

} // namespace ixo
