// Total labels: one total of a total variable at one level, as one line of text.
#include "framework/classes/Filer.h"
#include "report/VrnBand.h"
#include "report/VrnCtrl.h"
#include "report/VrnFormat.h"

namespace ixo {

TVrnTotalvarLabel::TVrnTotalvarLabel(TComponent *owner)
    : TVrnLabel(owner), FDataFormat(std::make_unique<TVrnFloatFormat>())
{
    FHorizontalAlign = laRight;
    FDataFormat->SetVrnLabel(this);
}

TVrnTotalvarLabel::~TVrnTotalvarLabel() = default;

void TVrnTotalvarLabel::Publish(TPublisher<TVrnTotalvarLabel> &p)
{
    p.Prop("TotalVariable", &TVrnTotalvarLabel::TotalVariable, &TVrnTotalvarLabel::SetTotalVariable);
    p.Prop("Level", &TVrnTotalvarLabel::Level, &TVrnTotalvarLabel::SetLevel);
    p.Prop("AutoLevel", &TVrnTotalvarLabel::AutoLevel, &TVrnTotalvarLabel::SetAutoLevel).Default(true);
    p.Enum("TotalType", &TVrnTotalvarLabel::TotalType, &TVrnTotalvarLabel::SetTotalType,
           {"ttSum", "ttCount", "ttMax", "ttMin", "ttAverage", "ttValue"})
        .Default(ttSum);
    p.Prop("DataFormat", &TVrnTotalvarLabel::DataFormat);
    PublishTextAppearance(p, laRight);
}

void TVrnTotalvarLabel::SetTotalVariable(TVrnTotalvar *value)
{
    FTotalVariable.Set(this, value);
}

void TVrnTotalvarLabel::SetLevel(TVrnLevel *value)
{
    FLevel.Set(value);
    if (value) FreeNotification(value);
}

void TVrnTotalvarLabel::Notification(TComponent *component, TOperation operation)
{
    TVrnLabel::Notification(component, operation);
    if (operation != opRemove) return;
    if (FTotalVariable.Going(component, operation)) SetTotalVariable(nullptr);
    if (FLevel.WasSetTo(component)) SetLevel(nullptr);
}

bool TVrnTotalvarLabel::UsesVariable(const TVrnVar *var) const
{
    return FTotalVariable.Uses(var);
}

void TVrnTotalvarLabel::DefineProperties(TFiler *filer)
{
    TVrnLabel::DefineProperties(filer);
    DropStoredAutoSize(filer);
}

QString TVrnTotalvarLabel::GetDisplayText() const
{
    return FTotalVariable.DisplayText();
}

TVrnLevel *TVrnTotalvarLabel::TotalLevel() const
{
    if (FAutoLevel || !Level()) {
        TVrnBand *band = Band();
        return band ? band->Updatelevel() : nullptr;
    }
    return Level();
}

QString TVrnTotalvarLabel::GetDataNow() const
{
    TVrnTotalvar *total = TotalVariable();
    if (!total) return GetDisplayText();
    if (Designing() || !total->Initialized()) {
        if (!total->Initialized()) total->Initialize();
        if (!total->Active()) return GetDisplayText();
    }
    // A band without a level of its own and a label without one leave no
    // total to read; the label shows what it totals instead.
    TVrnLevel *level = TotalLevel();
    if (!level) return GetDisplayText();
    // A level of another page raises here, and the run reports it.
    return FDataFormat->FormatAsString(*total->Getlevel(level, FTotalType));
}

bool TVrnTotalvarLabel::DataNowIsValue() const
{
    return TotalVariable() != nullptr;
}

} // namespace ixo
