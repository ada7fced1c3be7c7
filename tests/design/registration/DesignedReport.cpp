/*
 * Builds the designed form every registration test starts from: a new module of the session, whose
 * root becomes `form` and owns every component made here. `SetUp` fills it in dependency order, so
 * each item exists before the item that points to it: levels before their bands, `Amount` before
 * `Total`, `Head` before the label using its level, and `Source1` before its guide. After
 * `Report1` and `Report2` it adds components outside any page: variables on a panel, a label on no
 * band, and a band on no page. The modification counter is attached last and detached in
 * `TearDown`.
 */
#include "DesignedReport.h"

namespace ixo::test {

// Each band made here gets a fresh level on the same page, named `levelName`, so no two `MakeBand`
// bands share an update level; `header` only marks that level.
TVrnBand *DesignedReport::MakeBand(TVrnPage *page, const char *name, const char *levelName, bool header)
{
    auto *band = Make<TVrnBand>(form, page, name);
    auto *level = Make<TVrnLevel>(form, page, levelName);
    level->SetIsHeader(header);
    band->SetUpdatelevel(level);
    return band;
}

void DesignedReport::SetUp()
{
    module = session.NewModule();
    // Everything below is owned by this root, so it is freed with the module rather than by the
    // test.
    form = static_cast<TWinControl *>(module->GetRoot());
    report1 = Make<TVrnReport>(form, form, "Report1");
    page1 = Make<TVrnGrouppage>(form, report1, "Page1");
    head = MakeBand(page1, "Head", "HeadLevel", true);
    page1->SetPageHead(head);
    detail = MakeBand(page1, "Detail", "DetailLevel", false);
    page1->SetDetail(detail);
    subBand = Make<TVrnSubBand>(form, page1, "SubBand1");
    subBand->SetBand(detail);
    // A null name makes `Make` skip `SetName`, which leaves this band and level unnamed.
    unnamedBand = Make<TVrnBand>(form, page1, nullptr);
    unnamedLevel = Make<TVrnLevel>(form, page1, nullptr);
    group = Make<TVrnGroup>(form, page1, "Group1");
    group->SetHeader(head);
    amount = Make<TVrnExprVar>(form, page1, "Amount");
    count = Make<TVrnExprVar>(form, page1, "Count");
    total = Make<TVrnTotalvar>(form, page1, "Total");
    total->SetVariable(amount);
    amountLabel = Make<TVrnvarlabel>(form, detail, "AmountLabel");
    amountLabel->SetVariable(amount);
    totalLabel = Make<TVrnTotalvarLabel>(form, head, "TotalLabel");
    totalLabel->SetTotalVariable(total);
    // The label takes `Head`'s level, `HeadLevel`, which is the header level made by the call for
    // `Head` above.
    totalLabel->SetLevel(head->Updatelevel());
    Make<TVrnDateTimeVar>(form, page1, "Today");
    Make<TVrnPageVar>(form, page1, "PageNo");
    // `TDataSource` is no `TControl`, so `Make` never places it and the null parent changes
    // nothing; it belongs to the form only as its owner.
    source = Make<TDataSource>(form, nullptr, "Source1");
    guide = Make<TVrnDataSourceGuide>(form, page1, "Guide1");
    guide->SetDataSource(source);
    guide->SetUpdateLevel(detail->Updatelevel());

    report2 = Make<TVrnReport>(form, form, "Report2");
    page2 = Make<TVrnGrouppage>(form, report2, "Page2");
    other = MakeBand(page2, "Other", "OtherLevel", false);
    otherVar = Make<TVrnExprVar>(form, page2, "OtherVar");
    otherTotal = Make<TVrnTotalvar>(form, page2, "OtherTotal");
    Make<TVrnDateTimeVar>(form, page2, "OtherToday");
    Make<TVrnPageVar>(form, page2, "OtherPageNo");

    box = Make<TPanel>(form, form, "Box");
    floating = Make<TVrnExprVar>(form, box, "Floating");
    floatingTotal = Make<TVrnTotalvar>(form, box, "FloatingTotal");
    // With no parent, `Unplaced` sits on no band and `Stray` on no page, while `StrayLabel` sits
    // on a band outside every page.
    unplaced = Make<TVrnvarlabel>(form, nullptr, "Unplaced");
    stray = Make<TVrnBand>(form, nullptr, "Stray");
    strayLabel = Make<TVrnvarlabel>(form, stray, "StrayLabel");
    // Attached only after the form is built, so the counter starts at zero and sees only
    // notifications sent after `SetUp`.
    session.AddNotification(&modified);
}

void DesignedReport::TearDown()
{
    // `modified` is declared after `session` and is destroyed before it, so it is detached here to
    // keep the session from holding a pointer to a destroyed counter.
    session.RemoveNotification(&modified);
}

} // namespace ixo::test
