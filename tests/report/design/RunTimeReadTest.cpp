// A report laid out in the design host and saved runs, read back at run
// time, as the same report built in code does.
#include "DesignFixture.h"

#include "framework/classes/Filer.h"
#include "output/IxoFile.h"
#include "output/IxoOut.h"
#include "report/VrnCtrl.h"
#include "report/VrnUtil.h"
#include "tests/common/ReportRunUtil.h"
#include "tests/report/model/ModelFixture.h"

#include <gtest/gtest.h>

namespace ixo::test {
namespace {

// The texts of one pass of the page.
QStringList RunTexts(TVrnPage *page)
{
    TIxoOutput job;
    RunPass(*page, &job);
    return PageTexts(*job.IxoFile());
}

void AddLabels(TComponent *owner, TVrnPage *page)
{
    const struct {
        TVrnBand *Band;
        const char *Name, *Text;
    } labels[] = {
        {page->PageHead(), "Title", "Sales"}, {page->Detail(), "Line", "one line"}, {page->Foot(), "Total", "the end"}};
    for (const auto &l : labels) {
        auto *label = new TVrnTextLabel(owner);
        label->SetName(QString::fromLatin1(l.Name));
        label->SetParent(l.Band);
        label->SetBounds(10, 2, 100, 16);
        label->SetCaption(QString::fromLatin1(l.Text));
    }
}

using RunTimeRead = DesignedReport;

TEST_F(RunTimeRead, DesignedReportRunsAsTheOneBuiltInCode)
{
    ReportFixture built;
    built.Page->AddMainBands();
    AddLabels(built.Form.get(), built.Page);
    const QStringList expected = RunTexts(built.Page);
    ASSERT_FALSE(expected.isEmpty());

    TVrnPage *page = NewReport()->Page();
    AddLabels(module->GetRoot(), page);
    const QString text = module->SaveToText();
    RunPosted();

    TForm form(nullptr);
    TextToComponent(text, &form);
    auto *read = dynamic_cast<TVrnPage *>(form.FindComponent(QStringLiteral("ReportPage")));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->BandHeads().empty());
    EXPECT_EQ(RunTexts(read), expected);
}

} // namespace
} // namespace ixo::test
