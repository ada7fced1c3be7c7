// The rulers on a designed report: along the page as it moves, grows and
// scrolls, at the report's resolution and the page's units, and with the
// cross-hairs following the mouse over the bands.
#include "SurfaceFixture.h"

#include "report/PSetup.h"
#include "report/VrnBand.h"
#include "report/VrnRuler.h"

using namespace ixo;
using namespace ixo::test;

namespace {

class Rulers : public PlacedReport {
protected:
    void SetUp() override
    {
        PlacedReport::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(page->Bands(), nullptr);
        top = DesignOf(report).TopRuler();
        column = DesignOf(report).LeftRuler();
        ASSERT_NE(top, nullptr);
        ASSERT_NE(column, nullptr);
    }
    // Where both rulers should stand for the page as it is now.
    void ExpectAlongThePage(int32_t scrolled)
    {
        const int32_t border = page->BorderStyle() != bsNone ? 2 : 0;
        EXPECT_EQ(top->BoundsRect(),
                  Rect(page->Left() + border, page->Top() - 20, page->Left() + border + page->Width(), page->Top()));
        EXPECT_EQ(top->StartPixels(), -scrolled);
        EXPECT_EQ(top->Units(), page->Units());
        EXPECT_EQ(column->BoundsRect(),
                  Rect(page->Left() - 20, page->Top(), page->Left(), page->Top() + page->Height()));
        EXPECT_EQ(column->Rulers().size(), size_t(ListCount(page->Bands())));
    }

    TVrnRuler *top = nullptr;
    TVrnRulerContainer *column = nullptr;
};

TEST_F(Rulers, FollowThePageAsItMovesGrowsAndScrolls)
{
    ExpectAlongThePage(0);
    // The page stands at a fixed place in the report and grows with it.
    report->SetBounds(40, 20, 700, 500);
    ExpectAlongThePage(0);
    EXPECT_EQ(page->Width(), 700 - 55);

    // A page wider than its window scrolls; the top ruler's scale moves with it.
    page->PageSetup()->SetUnits(unitMiliMeters);
    report->SetBounds(40, 20, 300, 300);
    ASSERT_GT(page->HorzScrollBar().Range(), page->ClientWidth() + 40);
    page->ScrollMessage(true, SB_THUMBPOSITION, 40);
    ASSERT_EQ(page->HorzScrollBar().Position(), 40);
    ExpectAlongThePage(40);
    EXPECT_EQ(top->Units(), unitMiliMeters);

    // Without a border the top ruler starts at the page's edge.
    page->SetBorderStyle(bsNone);
    report->PositionButtons();
    ExpectAlongThePage(40);
}

TEST_F(Rulers, RedrawTakesTheReportsResolutionAndThePagesUnits)
{
    page->PageSetup()->SetUnits(unitCentiMeters);
    report->SetPixelsPerInch(120);
    DesignOf(report).RedrawRuler();
    EXPECT_EQ(top->PixelsPerInch(), 120);
    EXPECT_EQ(top->Units(), unitCentiMeters);
    for (const auto &ruler : column->Rulers()) {
        EXPECT_EQ(ruler->PixelsPerInch(), 120);
        EXPECT_EQ(ruler->Units(), unitCentiMeters);
    }
    // A report without page keeps its rulers as they are.
    auto *bare = new TVrnReport(module->GetRoot());
    TVrnRuler *bareTop = DesignOf(bare).TopRuler();
    const int32_t ppi = bareTop->PixelsPerInch();
    bare->SetPixelsPerInch(ppi + 24);
    DesignOf(bare).RedrawRuler();
    EXPECT_EQ(bareTop->PixelsPerInch(), ppi);
}

TEST_F(Rulers, CrossHairsFollowTheMouseOverTheBands)
{
    TVrnBand *detail = page->Detail();
    ASSERT_NE(detail, nullptr);
    DesignOf(report).RulerXY(17, detail->Top() + 3);
    EXPECT_EQ(top->CrossHairPosition(), 17);
    EXPECT_EQ(column->CrossHairPosition(), detail->Top() + 3);

    // The same from the mouse moving over a band in the designer.
    detail->DoMouseMove(0, 25, 4);
    EXPECT_EQ(top->CrossHairPosition(), 25);
    EXPECT_EQ(column->CrossHairPosition(), detail->Top() + 4);
    // The ruler beside the band under the mouse shows the hair there.
    const int32_t y = detail->Top() + 4;
    int holding = 0;
    for (const auto &ruler : column->Rulers())
        if (ruler->Top() <= y && y <= ruler->Top() + ruler->Height()) {
            ++holding;
            EXPECT_TRUE(ruler->ShowCrossHair());
            EXPECT_EQ(ruler->CrossHairPosition(), y - ruler->Top());
        }
    EXPECT_GE(holding, 1);
}

TEST_F(Rulers, TheColumnKeepsARulerBesideEveryBand)
{
    auto *extra = new TVrnBand(module->GetRoot());
    extra->SetParent(page);
    DesignOf(report).RulerUpdate();
    EXPECT_EQ(column->Rulers().size(), size_t(ListCount(page->Bands())));
    delete extra;
    DesignOf(report).RulerUpdate();
    EXPECT_EQ(column->Rulers().size(), size_t(ListCount(page->Bands())));
    // Repainting asks nothing of a window system that is not there.
    DesignOf(report).RulerInvalid();
}

} // namespace
