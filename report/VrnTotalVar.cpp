// Total variables: per-level accumulators of another variable, with the
// reset marks that let a band print its level's total before it starts again.
#include "framework/rtl/FormatStr.h"
#include "framework/rtl/StrTable.h"
#include "report/VrnPage.h"
#include "report/VrnVar.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace ixo {

namespace {
constexpr int kInvalidTotalAccess = 56415;

std::unique_ptr<TVrnNumber> NewAccumulator(bool isCurrency)
{
    if (isCurrency) return std::make_unique<TVrnCurrency>();
    return std::make_unique<TVrnFloat>();
}

// Which sources the chain checks were made against: any total's source
// changing makes every chain checked before unchecked again.
uint64_t SourceGeneration = 1;
// Numbers the walks, so that a walk knows the totals it has passed.
uint64_t ChainWalks = 0;

const TVrnTotalvar *AsTotal(const TVrnVar *var)
{
    return dynamic_cast<const TVrnTotalvar *>(var);
}

// The names of a loop's totals, the repeated one last; a long chain shows
// its start and its end.
QString LoopNames(const std::vector<const TVrnTotalvar *> &chain, const TVrnTotalvar *repeated)
{
    constexpr size_t shown = 5;
    QStringList names;
    for (size_t i = 0; i < chain.size(); ++i) {
        if (chain.size() > 3 * shown && i == shown) {
            names << QStringLiteral("...");
            i = chain.size() - shown;
        }
        names << chain[i]->Name();
    }
    names << repeated->Name();
    return names.join(QStringLiteral(" -> "));
}
} // namespace

TVrnTotalvar::TVrnTotalvar(TComponent *owner) : TVrnVar(owner)
{
    FId = vidTotalVar;
}

TVrnTotalvar::~TVrnTotalvar()
{
    // A chain through this total is another chain now.
    ++SourceGeneration;
    DeleteLevels();
}

void TVrnTotalvar::Publish(TPublisher<TVrnTotalvar> &p)
{
    p.Prop("Variable", &TVrnTotalvar::Variable, &TVrnTotalvar::SetVariable);
    p.Prop("UpdateLevel", &TVrnVar::UpdateLevel, &TVrnVar::SetUpdateLevel);
    p.Prop("IgnoreNulls", &TVrnTotalvar::IgnoreNulls, &TVrnTotalvar::SetIgnoreNulls).Default(false);
}

void TVrnTotalvar::SetVariable(TVrnVar *value)
{
    if (FVariable.Holds(value)) return;
    FVariable.Set(value);
    ++SourceGeneration;
    // A totalled variable of another owner must still be forgotten when it goes.
    if (value) FreeNotification(value);
    if (auto *page = ParentPage()) page->VarChanged();
}

void TVrnTotalvar::Notification(TComponent *component, TOperation operation)
{
    TVrnVar::Notification(component, operation);
    if (operation == opRemove && FVariable.WasSetTo(component)) SetVariable(nullptr);
}

bool TVrnTotalvar::RefersTo(const TVrnVar *var) const
{
    return var && Variable() == var;
}

bool TVrnTotalvar::GetActive() const
{
    // Followed step by step: a chain may be longer than the stack is deep.
    TVrnVar *var = Variable();
    for (int32_t i = 0; i <= MaxSourceChain; ++i) {
        const TVrnTotalvar *total = AsTotal(var);
        if (!total) return var && var->Active();
        var = total->Variable();
    }
    // A loop, or a chain too long to run: nothing it totals is read.
    return false;
}

TVrnDataTypes TVrnTotalvar::GetDataType() const
{
    if (!FInitialized && Variable()) {
        CheckSourceChain();
        FIsCurrency = SourceIsCurrency();
    }
    return FIsCurrency ? dtypeCurrency : dtypeFloat;
}

void TVrnTotalvar::CheckSourceChain() const
{
    if (FChainChecked == SourceGeneration) return;
    const uint64_t walk = ++ChainWalks;
    std::vector<const TVrnTotalvar *> chain;
    // The length of the checked chain the walk ran into, if any.
    int32_t rest = 0;
    for (const TVrnTotalvar *total = this; total; total = AsTotal(total->Variable())) {
        if (total->FChainChecked == SourceGeneration) {
            rest = total->FChainLength;
            break;
        }
        if (total->FChainWalk == walk)
            throw Exception(QStringLiteral("The total variable %1 totals itself through a loop of totals: %2")
                                .arg(Name(), LoopNames(chain, total)));
        total->FChainWalk = walk;
        chain.push_back(total);
        if (int64_t(chain.size()) + rest > MaxSourceChain) break;
    }
    if (int64_t(chain.size()) + rest > MaxSourceChain)
        throw Exception(QStringLiteral("The total variable %1 totals a chain of more than %2 totals of totals")
                            .arg(Name())
                            .arg(MaxSourceChain));
    int32_t length = rest;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->FChainLength = ++length;
        (*it)->FChainChecked = SourceGeneration;
    }
}

bool TVrnTotalvar::SourceIsCurrency() const
{
    // A total not yet initialized takes its kind from its own source, as
    // far down as the chain goes; each one passed learns it too.
    std::vector<const TVrnTotalvar *> passed{this};
    const TVrnVar *var = Variable();
    for (const TVrnTotalvar *total = AsTotal(var); total && !total->FInitialized && total->Variable();
         total = AsTotal(var)) {
        passed.push_back(total);
        var = total->Variable();
    }
    const TVrnTotalvar *last = AsTotal(var);
    const bool currency = last ? last->FIsCurrency : var && var->DataType() == dtypeCurrency;
    for (const TVrnTotalvar *total : passed)
        total->FIsCurrency = currency;
    return currency;
}

TVrnData *TVrnTotalvar::GetDataNow()
{
    // A total has one value per level and none of its own.
    RaiseVarError(kInvalidTotalAccess);
}

void TVrnTotalvar::AddLevels()
{
    DeleteLevels();
    CheckSourceChain();
    FIsCurrency = Variable() && Variable()->DataType() == dtypeCurrency;
    TVrnPage *page = ParentPage();
    const int count = page ? ListCount(page->Levels()) : 0;
    for (int i = 0; i < count; ++i) {
        FDataNowList.push_back(NewAccumulator(FIsCurrency));
        FDataLastList.push_back(NewAccumulator(FIsCurrency));
        FResetNowList.push_back(false);
        FResetLastList.push_back(false);
    }
}

void TVrnTotalvar::DeleteLevels()
{
    FDataNowList.clear();
    FDataLastList.clear();
    FResetNowList.clear();
    FResetLastList.clear();
    FIsCurrency = false;
}

void TVrnTotalvar::Initialize()
{
    AddLevels();
    if (Designing() && !FRunning) FUpdateMode = umNeedUpdate;
    FInitialized = true;
}

size_t TVrnTotalvar::LevelIndex(const TVrnLevel *level) const
{
    if (!level) throw Exception(QStringLiteral("No level given for the total variable %1").arg(Name()));
    TVrnPage *page = ParentPage();
    if (!page || level->Page() != page)
        throw Exception(
            QStringLiteral("Level %1 is not a level of the page of the total variable %2").arg(level->Name(), Name()));
    const int32_t index = level->Level();
    if (index < 0 || size_t(index) >= FDataNowList.size())
        throw Exception(QStringLiteral("Level %1 has no totals in the total variable %2").arg(level->Name(), Name()));
    return size_t(index);
}

void TVrnTotalvar::ApplyMark(size_t index)
{
    if (!FResetNowList[index]) return;
    FDataNowList[index]->Reset();
    FResetNowList[index] = false;
}

TVrnNumber *TVrnTotalvar::Getlevel(TVrnLevel *level, TVrnTotalType totalType)
{
    return GetLevelNow(level, totalType);
}

TVrnNumber *TVrnTotalvar::GetLevelNow(TVrnLevel *level, TVrnTotalType totalType)
{
    if (FUpdateMode == umNeedUpdate) UpdateData();
    TVrnNumber *total = FDataNowList[LevelIndex(level)].get();
    total->SetTotalType(totalType);
    return total;
}

TVrnNumber *TVrnTotalvar::GetLevelLast(TVrnLevel *level, TVrnTotalType totalType)
{
    TVrnNumber *total = FDataLastList[LevelIndex(level)].get();
    total->SetTotalType(totalType);
    return total;
}

void TVrnTotalvar::ResetLevel(TVrnLevel *level)
{
    FResetNowList[LevelIndex(level)] = true;
}

void TVrnTotalvar::ResetMarkedLevel(TVrnLevel *level)
{
    ApplyMark(LevelIndex(level));
}

void TVrnTotalvar::ResetAtlevel(TVrnLevel *level)
{
    FDataNowList[LevelIndex(level)]->Reset();
}

void TVrnTotalvar::UpdateAtlevel(TVrnLevel *level)
{
    const size_t index = LevelIndex(level);
    FDataLastList[index]->SetData(*FDataNowList[index]);
}

void TVrnTotalvar::UpdateData()
{
    CheckNotUpdating();
    if (FUpdateMode != umNeedUpdate) return;
    FUpdateMode = umUpdating;

    double value = 0;
    Currency amount;
    bool isNull = false;
    TVrnVar *var = Variable();
    bool read = var != nullptr;
    if (var && Designing()) {
        // The design view totals only what it can show.
        if (!var->Initialized()) var->Initialize();
        read = var->Active();
    }
    if (read) {
        // Reading updates the totalled variable first when it is due.
        isNull = var->IsNull();
        switch (var->DataType()) {
        case dtypeFloat:
        case dtypeInteger:
        case dtypeCurrency:
            value = var->AsFloat();
            amount = var->AsCurrency();
            break;
        case dtypeBoolean:
            value = var->AsBoolean() ? 1.0 : 0.0;
            break;
        default:
            break;
        }
    }

    // Only the levels both the page and the accumulators have.
    TVrnPage *page = ParentPage();
    size_t count = std::min(FDataNowList.size(), size_t(page ? ListCount(page->Levels()) : 0));
    const bool skipValue = FIgnoreNulls && isNull;
    for (size_t i = 0; i < count; ++i) {
        ApplyMark(i);
        if (skipValue || (*page->Levels())[i]->IsHeader()) continue;
        TVrnNumber &total = *FDataNowList[i];
        if (total.DataType() == dtypeCurrency)
            total.SetValue(amount);
        else
            total.SetValue(value);
    }
    FUpdateMode = umNoUpdate;
}

void TVrnTotalvar::ResetData()
{
    if (FUpdateMode != umNeedUpdate) return;
    FUpdateMode = umUpdating;
    for (size_t i = 0; i < FDataNowList.size(); ++i)
        ApplyMark(i);
    FUpdateMode = umNoUpdate;
}

void TVrnTotalvar::UpdateLast()
{
    for (size_t i = 0; i < FDataNowList.size(); ++i) {
        FDataLastList[i]->SetData(*FDataNowList[i]);
        FResetLastList[i] = FResetNowList[i];
    }
}

void TVrnTotalvar::ReverseUpdate()
{
    for (size_t i = 0; i < FDataNowList.size(); ++i) {
        FDataNowList[i]->SetData(*FDataLastList[i]);
        FResetNowList[i] = FResetLastList[i];
    }
}

void TVrnTotalvar::Reset() {}

} // namespace ixo
