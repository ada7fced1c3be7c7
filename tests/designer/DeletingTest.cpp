// Deleting from the designed form with the Delete key: a page or a band
// that holds something asks first, and every window that showed what went
// follows it.
#include "DesignerFixture.h"

#include "design/IxoDrop.h"
#include "design/PageMan.h"
#include "design/VrnVOpt.h"
#include "design/Vrnrepds.h"
#include "framework/forms/Buttons.h"
#include "framework/forms/StdCtrls.h"
#include "report/VrnBand.h"
#include "report/VrnBandHead.h"
#include "report/VrnCtrl.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnRuler.h"

#include <QTest>

namespace ixo::test {

namespace {

class DesignerDeleting : public SampleDesigner {
protected:
    void SetUp() override
    {
        SampleDesigner::SetUp();
        page = Find<TVrnGrouppage>(module, "SalesPage");
        ASSERT_NE(page, nullptr);
        report = Find<TVrnReport>(module, "SalesReport");
        design = dynamic_cast<TVrnReportDesign *>(report->RepDesign());
        ASSERT_NE(design, nullptr);
    }
    void PressDelete()
    {
        QTest::keyClick(window->FormWidget(module), Qt::Key_Delete);
        Pump();
    }
    void ClickButton(TControl *button) { Click(module, CentreOf(module, button)); }
    // The band rulers beside the page that are still there.
    int Rulers() const
    {
        int n = 0;
        for (const auto &r : design->LeftRuler()->Rulers())
            n += r.Get() != nullptr;
        return n;
    }

    TComponentRef<TVrnGrouppage> page;
    TVrnReport *report = nullptr;
    TVrnReportDesign *design = nullptr;
};

} // namespace

TEST_F(DesignerDeleting, TheDeleteKeyOnThePageAsksFirstAndEveryWindowFollowsTheDeletion)
{
    // The fast-label window and the Data Control Center are open on the page.
    ClickButton(design->AutoLabelButton());
    ClickButton(design->DataButton());
    TComponentRef<TIxoDropLabels> fast(design->DropForm());
    ASSERT_TRUE(fast && fast->Visible());
    ASSERT_GT(fast->SList()->Items().Count(), 0);
    auto *manager = dynamic_cast<TVrnPageManager *>(page->PageManager());
    ASSERT_NE(manager, nullptr);
    TComponentRef<TCustomForm> data(manager->DataControl());
    ASSERT_TRUE(data && data->Visible());
    ASSERT_EQ(Rulers(), ListCount(page->Bands()));

    // The white area below the bands selects the page.
    Click(module, PointIn(module, page.Get(), QPoint(300, page->Height() - 60)));
    ASSERT_EQ(Selection(module), QStringList{QStringLiteral("SalesPage")});
    ui->Clear();
    ui->Answer(IDNO);
    PressDelete();
    ASSERT_EQ(ui->Requests().size(), 1u);
    EXPECT_EQ(ui->Requests()[0].What, TScriptedUI::Kind::MessageBox);
    EXPECT_EQ(ui->Requests()[0].Text,
              QStringLiteral("This page contains bands, labels and variables.  Delete Anyway?"));
    EXPECT_EQ(ui->Requests()[0].Caption, QStringLiteral("Confirm Delete"));
    ASSERT_TRUE(page);
    EXPECT_NE(Find(module, "DetailBand"), nullptr);
    EXPECT_FALSE(module->IsModified());

    ui->Answer(IDYES);
    PressDelete();
    EXPECT_FALSE(page);
    EXPECT_EQ(Find(module, "DetailBand"), nullptr);
    EXPECT_TRUE(module->IsModified());
    // No band marks stay; the buttons that need a page say they do nothing.
    EXPECT_EQ(Rulers(), 0);
    for (TControl *button :
         {static_cast<TControl *>(design->RunButton()), static_cast<TControl *>(design->PageManButton()),
          static_cast<TControl *>(design->DataButton()), static_cast<TControl *>(design->AutoLabelButton())})
        EXPECT_FALSE(button->Enabled()) << button->Caption().toStdString();
    EXPECT_TRUE(design->MinMaxButton()->Enabled());
    // The Data Control Center went with the page's band manager; fast
    // label placement closed, listing nothing.
    EXPECT_FALSE(data);
    ASSERT_TRUE(fast);
    EXPECT_FALSE(fast->Visible());
    EXPECT_EQ(fast->SList()->Items().Count(), 0);
    EXPECT_EQ(fast->Page(), nullptr);
}

TEST_F(DesignerDeleting, ABandWithLabelsAsksFirstAndTheOthersCloseUp)
{
    TVrnBand *detail = page->Detail();
    ASSERT_GT(ListCount(detail->Labels()), 0);
    const int bands = ListCount(page->Bands());
    const int index = int(std::find(page->Bands()->begin(), page->Bands()->end(), detail) - page->Bands()->begin());
    ASSERT_LT(index + 1, bands);
    TVrnBand *next = (*page->Bands())[size_t(index + 1)];
    const int32_t detailTop = detail->Top();
    // Fast label placement is open, offering the band for captions.
    ClickButton(design->AutoLabelButton());
    TIxoDropLabels *fast = design->DropForm();
    ASSERT_NE(fast, nullptr);
    ASSERT_GE(fast->TextBand->Items().IndexOf(QStringLiteral("DetailBand")), 0);

    // A click on an empty spot of the band selects it.
    Click(module, EmptySpotOf(module, detail));
    ASSERT_EQ(Selection(module), QStringList{detail->Name()});
    ui->Clear();
    ui->Answer(IDNO);
    PressDelete();
    ASSERT_EQ(ui->Requests().size(), 1u);
    EXPECT_EQ(ui->Requests()[0].Text, QStringLiteral("This band contains labels or child bands.  Delete Anyway?"));
    EXPECT_EQ(page->Detail(), detail);

    ui->Answer(IDYES);
    PressDelete();
    EXPECT_EQ(Find(module, "DetailBand"), nullptr);
    EXPECT_EQ(ListCount(page->Bands()), bands - 1);
    // The band below takes the place of the one that went; the rulers and
    // the head strips follow.
    EXPECT_EQ(next->Top(), detailTop);
    EXPECT_EQ(Rulers(), bands - 1);
    const auto &rulers = design->LeftRuler()->Rulers();
    EXPECT_EQ(rulers[size_t(index)]->Top() - next->Top(), rulers[0]->Top() - (*page->Bands())[0]->Top());
    int heads = 0;
    for (const auto &h : page->BandHeads())
        heads += h.Get() != nullptr;
    EXPECT_EQ(heads, bands - 1);
    EXPECT_EQ(page->BandHeadOf(next)->Top(), next->Top() + next->Height());
    EXPECT_LT(fast->TextBand->Items().IndexOf(QStringLiteral("DetailBand")), 0);
    EXPECT_EQ(fast->TextBand->Items().Count(), bands);

    // A band that holds nothing goes without a question.
    TVrnBand *footer = Find<TVrnBand>(module, "ReportFooterBand");
    ASSERT_NE(footer, nullptr);
    while (ListCount(footer->Labels()) > 0)
        (*footer->Labels())[0]->Free();
    Pump();
    Click(module, PointIn(module, footer, QPoint(600, footer->ClientHeight() / 2)));
    ASSERT_EQ(Selection(module), QStringList{footer->Name()});
    ui->Clear();
    PressDelete();
    EXPECT_TRUE(ui->Requests().empty());
    EXPECT_EQ(Find(module, "ReportFooterBand"), nullptr);
}

TEST_F(DesignerDeleting, CutTakesThePageToTheClipboardWithoutAQuestion)
{
    Click(module, PointIn(module, page.Get(), QPoint(300, page->Height() - 60)));
    ASSERT_EQ(Selection(module), QStringList{QStringLiteral("SalesPage")});
    ui->Clear();
    QTest::keyClick(window->FormWidget(module), Qt::Key_X, Qt::ControlModifier);
    Pump();
    EXPECT_TRUE(ui->Requests().empty());
    EXPECT_FALSE(page);
    EXPECT_TRUE(module->Editor().CanPaste());
}

} // namespace ixo::test
