// Check box labels: when the box is marked, its style, pen and background.
#include "LabelFixture.h"

#include "report/VrnVar.h"

namespace ixo {
namespace {

using test::LabelTest;

TEST_F(LabelTest, CheckBoxIsMarkedByItsVariable)
{
    // A 12 x 12 label at (10, 5) on a band at (100, 200): the box is
    // (110, 205, 122, 217), its marks 2 pixels inside.
    const QStringList cross = {"MoveToEx 112 207", "LineTo 121 216", "MoveToEx 121 207", "LineTo 112 216"};
    const QStringList tick = {"MoveToEx 121 207", "LineTo 116 216", "LineTo 114 211"};
    TVrnExprVar *var = ExprVar(QStringLiteral("Paid"), dtypeBoolean);
    auto *label = Add<TVrnCheckLabel>(QStringLiteral("C1"));
    label->SetBounds(10, 5, 12, 12);
    label->SetTransparent(false);
    label->SetParentColor(false);
    label->SetColor(clYellow);
    label->SetBorderType(btSingle);
    label->Pen().SetColor(clRed);
    label->Pen().SetWidth(2);
    PlaceBand(100, 200, 0);

    const struct {
        bool HasVar, Value;
        TVrnCheckStyle Style;
        QStringList Marks;
    } cases[] = {
        {false, false, csCross, cross}, // without a variable the box is always marked
        {true, true, csCross, cross},
        {true, true, csCheck, tick},
        {true, false, csCross, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.HasVar << c.Value << int(c.Style));
        label->SetVariable(c.HasVar ? var : nullptr);
        var->SetAsBoolean(c.Value);
        label->SetCheckStyle(c.Style);
        Dc.Clear();
        label->Print(Page, 100);
        EXPECT_EQ(Drawn({"MoveToEx", "LineTo"}), c.Marks);
        // Background and border whether marked or not.
        const QStringList fills = Drawn({"FillRect"});
        ASSERT_EQ(fills.size(), 5);
        EXPECT_EQ(fills[0], QStringLiteral("FillRect 110 205 122 217 brush 0 0x0000FFFF 0"));
        // The marks in the label's pen colour and width.
        EXPECT_EQ(Dc.Text().contains(QStringLiteral("SelectObject pen 0 2 0x000000FF")), !c.Marks.isEmpty());
    }
}

TEST_F(LabelTest, CheckBoxDesignViewMarksAVariableWithoutValue)
{
    Build(true);
    // An expression variable made in the designer has no value to show.
    auto *var = OnPage<TVrnExprVar>(QStringLiteral("Paid"));
    var->SetDataType(dtypeBoolean);
    auto *label = Add<TVrnCheckLabel>(QStringLiteral("C1"));
    label->SetBounds(10, 5, 12, 12);
    label->SetVariable(var);
    EXPECT_EQ(label->DisplayText(), QStringLiteral("Paid"));
    label->PaintTo(&Dc, 0, 0);
    EXPECT_TRUE(var->Initialized()); // painting initializes it
    ASSERT_FALSE(var->Active());
    // The cross in the 12 x 12 box, then the designer's dotted outline.
    const QStringList outline = {"MoveToEx 0 0", "LineTo 11 0", "LineTo 11 11", "LineTo 0 11", "LineTo 0 0"};
    const QStringList cross = {"MoveToEx 2 2", "LineTo 10 10", "MoveToEx 10 2", "LineTo 2 10"};
    EXPECT_EQ(Drawn({"MoveToEx", "LineTo"}), cross + outline);
    // Once the variable has a value, the design view shows it.
    var->SetActive(true);
    var->SetAsBoolean(false);
    Dc.Clear();
    label->PaintTo(&Dc, 0, 0);
    EXPECT_EQ(Drawn({"MoveToEx", "LineTo"}), outline);
}

} // namespace
} // namespace ixo
