// Lines and shapes: where they draw for each kind and alignment.
#include "LabelFixture.h"

namespace ixo {
namespace {

using test::LabelTest;

TEST_F(LabelTest, LineGeometry)
{
    // A 65 x 17 label at (10, 5) on a band at (100, 200): (110, 205, 175, 222).
    const struct {
        TVrnLineType Type;
        TVrnVerticalAlign V;
        TVrnHorizontalAlign H;
        int32_t PenWidth;
        QStringList Drawn;
    } cases[] = {
        {ltHorizontal, laTop, laLeft, 3, {"FillRect 110 205 176 208 brush 0 0x000000FF 0"}},
        {ltHorizontal, laMiddle, laLeft, 3, {"FillRect 110 213 176 216 brush 0 0x000000FF 0"}},
        {ltHorizontal, laCenterVert, laLeft, 3, {"FillRect 110 213 176 216 brush 0 0x000000FF 0"}},
        // Its top 3 pixels above the rectangle's bottom coordinate.
        {ltHorizontal, laBottom, laLeft, 3, {"FillRect 110 219 176 222 brush 0 0x000000FF 0"}},
        {ltVertical, laBottom, laLeft, 3, {"FillRect 110 205 113 223 brush 0 0x000000FF 0"}},
        {ltVertical, laBottom, laCenter, 3, {"FillRect 142 205 145 223 brush 0 0x000000FF 0"}},
        {ltVertical, laBottom, laRight, 3, {"FillRect 172 205 175 223 brush 0 0x000000FF 0"}},
        {ltVertical, laBottom, laLeft, 0, {}},
        {ltDiagonalLeft, laBottom, laLeft, 3, {"MoveToEx 110 205", "LineTo 175 222"}},
        {ltDiagonalRight, laBottom, laLeft, 3, {"MoveToEx 175 205", "LineTo 110 222"}},
    };
    auto *line = Add<TVrnLine>(QStringLiteral("L1"));
    line->Pen().SetColor(clRed);
    PlaceBand(100, 200, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Type) << " " << int(c.V) << " " << int(c.H) << " " << c.PenWidth);
        line->SetLineType(c.Type);
        line->SetAlignVertical(c.V);
        line->SetAlignHorizontal(c.H);
        line->Pen().SetWidth(c.PenWidth);
        Dc.Clear();
        line->Print(Page, 100);
        EXPECT_EQ(Drawn({"FillRect", "MoveToEx", "LineTo"}), c.Drawn);
    }
}

TEST_F(LabelTest, PrintingALineLeavesItsBrushAlone)
{
    // The bar is filled in the pen's colour; an opaque line's background
    // stays the label's own colour print after print.
    auto *line = Add<TVrnLine>(QStringLiteral("L1"));
    line->Pen().SetColor(clRed);
    line->SetTransparent(false);
    line->SetParentColor(false);
    line->SetColor(clYellow);
    int changes = 0;
    line->Brush().OnChange = [&](TObject *) { ++changes; };
    for (int i = 0; i < 2; ++i) {
        Dc.Clear();
        line->Print(Page, 100);
        EXPECT_EQ(Drawn({"FillRect"}), (QStringList{"FillRect 10 5 75 22 brush 0 0x0000FFFF 0",
                                                    "FillRect 10 21 76 22 brush 0 0x000000FF 0"}));
    }
    EXPECT_EQ(line->Brush().Color(), clWhite);
    EXPECT_EQ(line->Brush().Style(), bsSolid);
    EXPECT_EQ(changes, 0);
}

TEST_F(LabelTest, ShapeGeometry)
{
    // A 100 x 50 label at (10, 5) on a band at (100, 200): (110, 205, 210, 255);
    // in the design view (0, 0, 99, 49).
    const struct {
        TVrnShapeType Type;
        int32_t PenWidth;
        bool Design;
        QString Drawn;
    } cases[] = {
        {sstCircle, 1, false, "Ellipse 135 205 185 255"}, // the centred 50 x 50 square
        {sstEllipse, 1, false, "Ellipse 110 205 210 255"},
        {sstRectangle, 1, false, "Rectangle 110 205 210 255"}, // not inset by the pen
        {sstRoundRect, 1, false, "RoundRect 110 205 210 255 12 12"},
        {sstRoundSquare, 1, false, "RoundRect 135 205 185 255 12 12"},
        {sstSquare, 1, false, "Rectangle 135 205 185 255"},
        // A wider pen insets the outline by half its width.
        {sstCircle, 3, false, "Ellipse 136 206 184 254"},
        {sstEllipse, 3, false, "Ellipse 111 206 209 254"},
        // The design view's rectangles end one pixel sooner.
        {sstCircle, 1, true, "Ellipse 25 0 75 50"},
        {sstRectangle, 1, true, "Rectangle 0 0 98 48"},
        {sstSquare, 1, true, "Rectangle 25 0 74 49"},
    };
    auto *shape = Add<TVrnShape>(QStringLiteral("S1"));
    shape->SetBounds(10, 5, 100, 50);
    shape->SetBorderType(btSingle); // a shape draws no border
    PlaceBand(100, 200, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Type) << " " << c.PenWidth << (c.Design ? " design" : ""));
        shape->SetShapeType(c.Type);
        shape->Pen().SetWidth(c.PenWidth);
        Dc.Clear();
        if (c.Design)
            shape->PaintTo(&Dc, 0, 0);
        else
            shape->Print(Page, 100);
        EXPECT_EQ(Drawn({"Ellipse", "Rectangle", "RoundRect", "FillRect", "LineTo"}), QStringList{c.Drawn});
    }
}

} // namespace
} // namespace ixo
