#pragma once
// TVrnReportButton: a bitmap button that runs a report. A click forces the
// destination, the prompt and the data range chosen on the button onto the
// report (they stay there after the run) and runs it.
#include "framework/IxoCoreExport.h"
#include "framework/forms/Buttons.h"

#include <QStringList>

namespace ixo {

class TVrnReport;

enum TVrnBtnDest : uint8_t { bdPrinter, bdScreen, bdDefault };
enum TVrnBtnPrompt : uint8_t { bpPrompt, bpNoPrompt, bpDefault };
enum TVrnBtnDataRange : uint8_t { brAllRecords, brSingleRecord, brDefault };
IXO_CORE_EXPORT const QStringList &VrnBtnDestNames();
IXO_CORE_EXPORT const QStringList &VrnBtnPromptNames();
IXO_CORE_EXPORT const QStringList &VrnBtnDataRangeNames();

// Called with the page set-up before the run; an exception cancels the run.
using TVrnOnBeforeRunEvent = TEvent<void(TObject *PageSetup)>;

class IXO_CORE_EXPORT TVrnReportButton : public TBitBtn {
    IXO_CLASS(TVrnReportButton, TBitBtn)
public:
    explicit TVrnReportButton(TComponent *AOwner);
    static void Publish(TPublisher<TVrnReportButton> &p);

    TVrnReport *Report() const;
    void SetReport(TVrnReport *Value);
    TVrnBtnDest Destination() const { return FDestination; }
    void SetDestination(TVrnBtnDest Value) { FDestination = Value; }
    TVrnBtnPrompt Prompt() const { return FPrompt; }
    void SetPrompt(TVrnBtnPrompt Value) { FPrompt = Value; }
    TVrnBtnDataRange DataRange() const { return FDataRange; }
    void SetDataRange(TVrnBtnDataRange Value) { FDataRange = Value; }
    TVrnOnBeforeRunEvent OnBeforeRun;

    // Forces the choices onto the report's running page and runs it, then
    // the button's own click (OnClick, modal result). A report without a
    // page, or one that is running already, is left alone.
    void Click() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // A page, a band or a report as parent is refused with the silent abort.
    void SetParent(TWinControl *AParent) override;

private:
    TComponentRef<TVrnReport> FReport;
    TVrnBtnDest FDestination = bdDefault;
    TVrnBtnPrompt FPrompt = bpDefault;
    TVrnBtnDataRange FDataRange = brDefault;
};

} // namespace ixo
