// The page's level bookkeeping: which variables a due level recomputes,
// resets or takes back, and the reset marks of the totals.
#include "report/VrnPage.h"

namespace ixo {

namespace {
// The variables of `list` on `level`, copied: a handler run by an update may
// add or remove variables.
std::vector<TVrnVar *> VarsOfLevel(const TVrnList<TVrnVar> &list, const TVrnLevel *level)
{
    std::vector<TVrnVar *> vars;
    for (TVrnVar *var : ListCopy(list))
        if (var->UpdateLevel() == level) vars.push_back(var);
    return vars;
}
} // namespace

void TVrnPage::UpdateVars(TVrnLevel *level)
{
    for (TVrnVar *var : VarsOfLevel(FVarList, level))
        var->UpdateLast();
}

void TVrnPage::VarMarkUpdate(TVrnLevel *level, TVrnUpdateMode mode)
{
    for (TVrnVar *var : VarsOfLevel(FVarList, level))
        var->SetUpdateMode(mode);
}

void TVrnPage::UpdateDataLevel(TVrnLevel *level)
{
    UpdateVars(level);
    VarMarkUpdate(level, umNeedUpdate);
    for (TVrnVar *var : VarsOfLevel(FVarList, level))
        var->UpdateData();
}

void TVrnPage::ResetDataLevel(TVrnLevel *level)
{
    UpdateVars(level);
    VarMarkUpdate(level, umNeedUpdate);
    for (TVrnVar *var : VarsOfLevel(FVarList, level))
        var->ResetData();
}

void TVrnPage::ReverseUpdateDataLevel(TVrnLevel *level)
{
    for (TVrnVar *var : VarsOfLevel(FVarList, level))
        var->ReverseUpdate();
}

void TVrnPage::ResetTotalLevel(TVrnLevel *level)
{
    // A band without a level has no totals to start again.
    if (!level) return;
    for (TVrnTotalvar *total : ListCopy(FTotalVars))
        total->ResetLevel(level);
}

void TVrnPage::UpdateData()
{
    for (TVrnVar *var : ListCopy(FVarList))
        var->UpdateData();
}

} // namespace ixo
