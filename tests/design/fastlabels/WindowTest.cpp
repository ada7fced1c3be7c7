// The window itself: its variable sources and caption bands, its buttons,
// undo, and what it does once things it refers to have gone.
#include "FastLabelsFixture.h"

#include "design/PageMan.h"
#include "framework/forms/Buttons.h"
#include "framework/graphics/pictures/Graphic.h"
#include "framework/messages/Application.h"
#include "report/IxoPage.h"

namespace ixo::test {
namespace {

TEST_F(FastLabels, EachSourceOffersItsVariables)
{
    // Each kind of variable is made once, so every entry of VariableSelection has something to
    // list.
    TVrnExprVar *tax = Expr("Tax", dtypeFloat);
    Total("TaxTotal", tax);
    MakeVar<TVrnDateTimeVar>("RunDate");
    MakeVar<TVrnPageVar>("PageNo");
    MakeData("orders", {{"Amount", ftFloat}, {"Customer", ftString}});
    TDataSource *orders = Source();
    AutoVar("ordersAmountVar", "Amount");
    AutoVar("ordersCustomerVar", "Customer");
    auto *manual = MakeVar<TVrnDBVar>("ManualAmount");
    manual->SetDataSource(orders);
    manual->SetDataField(QStringLiteral("Amount"));
    // A guide whose data source is not among the page's is not offered.
    MakeData("items", {{"Qty", ftInteger}});
    // Taking the last entry off both parallel lists leaves the items source outside the page's
    // lists, so its guide must add no entry.
    page->FullDSList().pop_back();
    page->FullDSNames().removeLast();
    EXPECT_NE(orders, Source());

    Offer(0);
    EXPECT_EQ(window->VariableSelection->Items().ToQStringList(),
              QStringList({"All", "Expression", "Total", "System", "Manual DB", "ordersSource"}));
    // Choice 0 ("All") lists every variable, while choice 5, the orders source, lists field names
    // rather than variable names.
    const struct {
        int Choice;
        QStringList Items;
    } cases[] = {
        {0,
         {"svarDateTime", "svarPage", "Tax", "TaxTotal", "RunDate", "PageNo", "ordersAmountVar", "ordersCustomerVar",
          "ManualAmount"}},
        {1, {"Tax"}},
        {2, {"TaxTotal"}},
        {3, {"svarDateTime", "svarPage", "RunDate", "PageNo"}},
        {4, {"ManualAmount"}},
        {5, {"Amount", "Customer"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Choice);
        window->VariableSelection->Select(c.Choice);
        EXPECT_EQ(Items(), c.Items);
    }
    // Even when the rows show field names, ItemVariable maps a row back to its variable: row 0 of
    // "ordersSource" is ordersAmountVar.
    EXPECT_EQ(window->ItemVariable(0)->Name(), QStringLiteral("ordersAmountVar"));

    // A refill keeps the choices that still exist.
    window->TextBand->SetItemIndex(3);
    // Both choices still exist after the refill, so index 5 and index 3 survive it.
    window->FillComboBoxes();
    EXPECT_EQ(window->VariableSelection->ItemIndex(), 5);
    EXPECT_EQ(Items(), QStringList({"Amount", "Customer"}));
    EXPECT_EQ(window->TextBand->Items().ToQStringList(),
              QStringList({"No Text Label", "ReportHeaderBand", "PageHeaderBand", "DetailBand", "PageFooterBand",
                           "ReportFooterBand"}));
    EXPECT_EQ(window->TextBand->ItemIndex(), 3);
    // Clearing the page's sources removes the "ordersSource" entry, so the selection falls back to
    // 0 ("All"), which still lists all 9 variables.
    page->FullDSList().clear();
    page->FullDSNames().clear();
    window->FillComboBoxes();
    EXPECT_EQ(window->VariableSelection->ItemIndex(), 0);
    EXPECT_EQ(Items().size(), 9);
}

TEST_F(FastLabels, ButtonsWorkInGroupsAndTheColumnsStayBetweenTwoAndTen)
{
    for (TSpeedButton *b : {window->sbHoriz, window->sbHorizdiv, window->sbVert, window->sbTop, window->sbLeft,
                            window->SpeedButton1, window->SpeedButton2, window->SpeedButton3}) {
        SCOPED_TRACE(b->Name().toStdString());
        ASSERT_NE(b->Glyph(), nullptr);
        EXPECT_GT(b->Glyph()->Width(), 0);
    }
    // sbHoriz and sbVert form one group and sbTop and sbLeft another, so pressing one button
    // releases the other in its group.
    EXPECT_TRUE(window->sbHoriz->Down());
    EXPECT_TRUE(window->sbTop->Down());
    Press(window->sbVert);
    Press(window->sbLeft);
    EXPECT_FALSE(window->sbHoriz->Down());
    EXPECT_FALSE(window->sbTop->Down());

    TListBox *list = window->SList();
    // The list starts at 3 columns; 12 presses each way go past the limits and stop at 10 and at
    // 2.
    EXPECT_EQ(list->Columns(), 3);
    for (int i = 0; i < 12; ++i)
        Press(window->SpeedButton2);
    EXPECT_EQ(list->Columns(), 10);
    for (int i = 0; i < 12; ++i)
        Press(window->SpeedButton3);
    EXPECT_EQ(list->Columns(), 2);
}

TEST_F(FastLabels, UndoFreesWhatIsLeftOfTheLastDropOnly)
{
    for (const char *name : {"A", "B", "C", "D"})
        Total(name, nullptr);
    Offer(2);
    Layout(window->sbHorizdiv, window->sbTop, detail);
    Pick({0});
    Drop(detail, 0, 0);
    // A TComponentRef turns false once its label is freed, which lets the test see what undo
    // frees.
    TComponentRef<TVrnLabel> earlier(window->VarLabels().at(0));
    Pick({1, 2, 3});
    Drop(pageFoot, 0, 0);
    std::vector<TComponentRef<TVrnLabel>> last;
    // The pointer-to-member loop gathers all four lists of the last drop in one pass.
    for (auto list : {&TIxoDropLabels::VarLabels, &TIxoDropLabels::TextLabels, &TIxoDropLabels::VarDividers,
                      &TIxoDropLabels::TextDividers})
        for (TVrnLabel *l : (window->*list)())
            last.emplace_back(l);
    // Four labels, their captions on the detail band, three dividers on each band.
    ASSERT_EQ(last.size(), 14u);

    // The designer deletes one of them.
    module->SelectComponent(last[1]);
    // The label is deleted through the editor, and the posted messages run, so last[1] is already
    // freed before the undo.
    module->Editor().DeleteSelection();
    RunPosted();
    ASSERT_FALSE(last[1]);
    // Undo frees the 13 labels that are left and passes over the one already freed.
    Press(window->SpeedButton1);
    for (const auto &l : last)
        EXPECT_FALSE(l);
    EXPECT_TRUE(earlier);
    EXPECT_EQ(ListCount(page->Labels()), 2); // the first drop's label and caption
    // A second undo has no drop left to reach and does not touch the earlier one.
    Press(window->SpeedButton1);
    EXPECT_TRUE(earlier);
}

TEST_F(FastLabels, WhatHasGoneIsPassedOver)
{
    for (const char *name : {"A", "B", "C"})
        Total(name, nullptr);
    Offer(2);
    Pick({0, 1, 2});
    // A variable deleted since the list was filled gets no label.
    delete window->ItemVariable(1);
    EXPECT_EQ(window->ItemVariable(1), nullptr);
    Drop(detail, 0, 0);
    const std::vector<TVrnLabel *> labels = window->VarLabels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(dynamic_cast<TVrnTotalvarLabel *>(labels[1])->TotalVariable()->Name(), QStringLiteral("C"));

    // Without a band manager a drop does nothing.
    TWinControl *manager = page->PageManager();
    // Without a page manager the drop returns early, and the label list stays exactly as it was.
    page->SetPageManager(nullptr);
    Drop(detail, 0, 40);
    EXPECT_EQ(window->VarLabels(), labels);
    page->SetPageManager(manager);

    // Once the page has gone the window offers nothing and drops nothing.
    TComponentRef<TVrnBand> band(detail);
    // Once the page is deleted, Page() gives null. The selection keeps "All" and the four kinds,
    // but has no source entries, and the text band offers only "No Text Label".
    delete page;
    EXPECT_EQ(window->Page(), nullptr);
    window->FillComboBoxes();
    EXPECT_EQ(window->VariableSelection->Items().Count(), 5);
    EXPECT_TRUE(Items().isEmpty());
    EXPECT_EQ(window->TextBand->Items().ToQStringList(), QStringList({"No Text Label"}));
    // Undo with no page frees nothing and must not fail.
    window->SpeedButton1Click(nullptr);
    EXPECT_TRUE(window->VarLabels().empty());
}

} // namespace
} // namespace ixo::test
