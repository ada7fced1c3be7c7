/*
 * Defines a bitmap button that runs a report when clicked. Before the run, it pushes its
 * Destination, Prompt and DataRange choices into the report's first page and page setup, skipping
 * each one that is set to its default value. The three name lists give the published enum values
 * their stream names, in enum order. The button follows its report through free notification and
 * refuses a page, band or report as its parent. Click checks, after each call that can run outside
 * code, that the button still exists, and only then calls the inherited click.
 */
#include "report/VrnBtn.h"

#include "report/PSetup.h"
#include "report/ReportUnitOrder.h"
#include "report/VrnBand.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"

namespace ixo {

// In each list, the third name stands for leaving the report's own setting unchanged.
const QStringList &VrnBtnDestNames()
{
    static const QStringList names{QStringLiteral("bdPrinter"), QStringLiteral("bdScreen"),
                                   QStringLiteral("bdDefault")};
    return names;
}

const QStringList &VrnBtnPromptNames()
{
    static const QStringList names{QStringLiteral("bpPrompt"), QStringLiteral("bpNoPrompt"),
                                   QStringLiteral("bpDefault")};
    return names;
}

const QStringList &VrnBtnDataRangeNames()
{
    static const QStringList names{QStringLiteral("brAllRecords"), QStringLiteral("brSingleRecord"),
                                   QStringLiteral("brDefault")};
    return names;
}

TVrnReportButton::TVrnReportButton(TComponent *AOwner) : TBitBtn(AOwner) {}

void TVrnReportButton::Publish(TPublisher<TVrnReportButton> &p)
{
    using C = TVrnReportButton;
    p.Prop(QStringLiteral("Report"), &C::Report, &C::SetReport);
    p.Enum(QStringLiteral("Destination"), &C::Destination, &C::SetDestination, VrnBtnDestNames());
    p.Enum(QStringLiteral("Prompt"), &C::Prompt, &C::SetPrompt, VrnBtnPromptNames());
    p.Enum(QStringLiteral("DataRange"), &C::DataRange, &C::SetDataRange, VrnBtnDataRangeNames());
    p.Prop(QStringLiteral("OnBeforeRun"), &C::OnBeforeRun);
}

TVrnReport *TVrnReportButton::Report() const
{
    return FReport.Get();
}

void TVrnReportButton::SetReport(TVrnReport *Value)
{
    FReport = Value;
    if (Value) FreeNotification(Value);
}

void TVrnReportButton::Click()
{
    // This reference goes null if the button is freed, so it is checked after the handler and
    // after the run.
    const TComponentRef<TVrnReportButton> self(this);
    TVrnReport *report = FReport.Get();
    // The run runs the first page; a report that is running already keeps
    // its settings, which the run in progress reads.
    TVrnPage *page =
        report && !report->Printing() && ListCount(report->Pages()) > 0 ? report->Pages()->front() : nullptr;
    if (page) {
        TVrnPageSetup *setup = page->PageSetup();
        // bdPrinter and bdScreen map one to one onto the page setup's destinations; bdDefault
        // leaves the setup as it is.
        if (FDestination != bdDefault) setup->SetDestination(FDestination == bdPrinter ? destPrinter : destScreen);
        if (FPrompt != bpDefault) report->SetPrompt(FPrompt == bpPrompt);
        if (FDataRange != brDefault) page->SetDataRange(FDataRange == brAllRecords ? drAllRecords : drSingleRecord);
        bool run = true;
        if (OnBeforeRun) {
            // A copy: the handler may free the button, and the event with it.
            const TVrnOnBeforeRunEvent call = OnBeforeRun;
            try {
                call(setup);
            } catch (...) {
                // The handler's way of saying no: nothing is shown.
                run = false;
            }
            if (!self) return;
        }
        // FReport is read again because the handler may have cleared it through Notification.
        if (run && FReport) FReport->Run();
        if (!self) return;
    }
    // This is also reached when there is no page to run, so the inherited click still fires.
    TBitBtn::Click();
}

void TVrnReportButton::Notification(TComponent *AComponent, TOperation Operation)
{
    TBitBtn::Notification(AComponent, Operation);
    // Clearing the link when the report is freed keeps Click from reaching a freed report.
    if (Operation == opRemove && AComponent == FReport.Get()) FReport = nullptr;
}

void TVrnReportButton::SetParent(TWinControl *AParent)
{
    // Abort stops the call before the inherited SetParent, so the button never gets a page, band
    // or report as its parent.
    if (dynamic_cast<TVrnPage *>(AParent) || dynamic_cast<TVrnBand *>(AParent) || dynamic_cast<TVrnReport *>(AParent))
        Abort();
    TBitBtn::SetParent(AParent);
}

namespace {
void RegisterReportButton()
{
    RegisterClasses<TVrnReportButton>();
}
} // namespace

// Registers the button class so that streamed forms can create it.
IXO_UNIT(uoRunWindows, "VrnBtn", RegisterReportButton, nullptr);

} // namespace ixo
