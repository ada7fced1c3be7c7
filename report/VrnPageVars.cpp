// The page's level bookkeeping: which variables a due level recomputes,
// resets or takes back, and the reset marks of the totals.
#include "report/VrnPage.h"

#include <QVarLengthArray>

namespace ixo {

namespace {
// Copies of the members, on the stack for the usual page: a handler run by
// an update may add or remove variables, and the engine walks these lists
// several times per record.
template <class T> using TWalk = QVarLengthArray<T *, 64>;

template <class T> TWalk<T> Members(const TVrnList<T> &list)
{
    TWalk<T> members;
    if (list) members.append(list->data(), qsizetype(list->size()));
    return members;
}

// The variables of `list` on `level`. A null level has none: a band without
// a level steps no variable.
TWalk<TVrnVar> VarsOfLevel(const TVrnList<TVrnVar> &list, const TVrnLevel *level)
{
    TWalk<TVrnVar> vars;
    if (!level || !list) return vars;
    for (TVrnVar *var : *list)
        if (var->UpdateLevel() == level) vars.append(var);
    return vars;
}

// The variables' current values become their last ones; then each takes
// its next value through `next` (computed or reset).
void StepLevel(const TWalk<TVrnVar> &vars, void (TVrnVar::*next)())
{
    for (TVrnVar *var : vars)
        var->UpdateLast();
    for (TVrnVar *var : vars)
        var->SetUpdateMode(umNeedUpdate);
    for (TVrnVar *var : vars)
        (var->*next)();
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
    StepLevel(VarsOfLevel(FVarList, level), &TVrnVar::UpdateData);
}

void TVrnPage::ResetDataLevel(TVrnLevel *level)
{
    StepLevel(VarsOfLevel(FVarList, level), &TVrnVar::ResetData);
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
    for (TVrnTotalvar *total : Members(FTotalVars))
        total->ResetLevel(level);
}

void TVrnPage::UpdateData()
{
    for (TVrnVar *var : Members(FVarList))
        var->UpdateData();
}

} // namespace ixo
