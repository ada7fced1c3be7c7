// The page's queries over its lists and its own data link.
#include "ModelFixture.h"

#include "report/IxoPage.h"
#include "report/VrnVar.h"

#include <gtest/gtest.h>

namespace ixo {
namespace {

// Stands in for a label whose expression reads a variable: UsesVariable answers true for the one
// variable held in Shown and false for any other, null included, so the test decides which
// variable the label uses.
class TShowsVar : public TVrnLabel {
public:
    using TVrnLabel::TVrnLabel;
    const TVrnVar *Shown = nullptr;
    bool UsesVariable(const TVrnVar *var) const override { return var == Shown; }
};

// A variable that totals another: RefersTo is true just for the variable held in Totalled, which
// lets the page find a use through another variable rather than through a label.
class TTotalOf : public TVrnVar {
public:
    using TVrnVar::TVrnVar;
    const TVrnVar *Totalled = nullptr;
    bool RefersTo(const TVrnVar *var) const override { return var == Totalled; }
};

// VarUsed should find a variable by any of three routes: a label on a band that uses it, another
// variable on the page that refers to it, or a group keyed on it. A variable nobody names, and
// null, give false.
TEST(Page, VarUsedAsksLabelsTotalsAndGroups)
{
    test::ReportFixture f;
    // The main bands are needed so that Detail() returns a band for the label to sit on.
    f.Page->AddMainBands();
    auto makeVar = [&] {
        auto *v = new TVrnVar(f.Form.get());
        v->SetParent(f.Page);
        return v;
    };
    TVrnVar *byLabel = makeVar(), *byTotal = makeVar(), *byGroup = makeVar(), *unused = makeVar();
    auto *label = new TShowsVar(f.Form.get());
    label->SetParent(f.Page->Detail());
    label->Shown = byLabel;
    auto *total = new TTotalOf(f.Form.get());
    total->SetParent(f.Page);
    total->Totalled = byTotal;
    auto *group = new TVrnGroup(f.Form.get());
    group->SetParent(f.Page);
    group->SetVariable(byGroup);
    EXPECT_TRUE(f.Page->VarUsed(byLabel));
    EXPECT_TRUE(f.Page->VarUsed(byTotal));
    EXPECT_TRUE(f.Page->VarUsed(byGroup));
    EXPECT_FALSE(f.Page->VarUsed(unused));
    EXPECT_FALSE(f.Page->VarUsed(nullptr));
    // Freeing the group's variable must clear the group's link, so the group holds no pointer to a
    // destroyed object.
    byGroup->Free();
    EXPECT_EQ(group->Variable(), nullptr);
}

// The name is looked up in FullDSNames, and the data source at the same index in FullDSList is
// taken. The guide whose data source that is comes back. Letter case does not matter, so
// "reportform.second" finds Second. A source without a guide gives null, and so does an unknown
// name.
TEST(Page, GetDataSourceGuideByFullName)
{
    test::ReportFixture f;
    auto *first = new TDataSource(f.Form.get());
    auto *second = new TDataSource(f.Form.get());
    auto *guide = new TVrnDataSourceGuide(f.Form.get());
    guide->SetParent(f.Page);
    guide->SetDataSource(second);
    // The two lists are filled in step: the name at index i labels the source at index i.
    f.Page->FullDSList() = {first, second};
    f.Page->FullDSNames() = {QStringLiteral("ReportForm.First"), QStringLiteral("ReportForm.Second")};
    EXPECT_EQ(f.Page->GetDataSourceGuide(QStringLiteral("reportform.second")), guide);
    EXPECT_EQ(f.Page->GetDataSourceGuide(QStringLiteral("ReportForm.First")), nullptr);
    EXPECT_EQ(f.Page->GetDataSourceGuide(QStringLiteral("Other")), nullptr);
}

TEST(Page, ItsDataSourceIsForgottenWhenItGoes)
{
    test::ReportFixture f;
    // With no owner, the form will not delete this source, so the test deletes it itself and
    // checks that the page dropped its pointer.
    auto *source = new TDataSource(nullptr); // another owner
    f.Page->SetDataSource(source);
    EXPECT_EQ(f.Page->DataSource(), source);
    delete source;
    EXPECT_EQ(f.Page->DataSource(), nullptr);

    auto *sub = new TVrnSubDataBand(f.Form.get());
    sub->SetParent(f.Page);
    auto *other = new TDataSource(f.Form.get());
    sub->SetDataSource(other);
    // This source is owned by the form but freed early. The sub data band must forget it just as
    // the page did.
    other->Free();
    EXPECT_EQ(sub->DataSource(), nullptr);
}

TEST(Page, OrderNamesThePageAndTheSetUpKnowsItsPage)
{
    test::ReportFixture f;
    // Order 3 turns into the page name "Page: 3". The page set-up points back at its page, the
    // colour starts white, CloseDataSources starts true, and the resolution comes from the report.
    f.Page->SetOrder(3);
    EXPECT_EQ(f.Page->PageName(), QStringLiteral("Page: 3"));
    ASSERT_TRUE(f.Page->PageSetup());
    EXPECT_EQ(f.Page->PageSetup()->Page(), f.Page);
    EXPECT_EQ(f.Page->Color(), clWhite);
    EXPECT_TRUE(f.Page->CloseDataSources());
    EXPECT_EQ(f.Page->PixelsPerInch(), f.Report->PixelsPerInch());
}

} // namespace
} // namespace ixo
