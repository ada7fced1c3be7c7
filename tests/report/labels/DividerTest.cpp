// Vertical dividers: placed by their band, a bar through the height printed,
// never making the band taller.
#include "LabelFixture.h"

namespace ixo {
namespace {

using test::LabelTest;

TEST_F(LabelTest, DividerSnapsToItsBand)
{
    auto *loose = new TVrnVerticalDivider(Form);
    EXPECT_EQ(loose->BoundsRect(), Rect(0, 1, 2, 1001)); // 2 x 1000 without a band

    // Placed anywhere on the 100-pixel band: one below its top, one less high.
    auto *divider = Add<TVrnVerticalDivider>(QStringLiteral("D1"), 40, 30);
    EXPECT_EQ(divider->BoundsRect(), Rect(40, 1, 42, 100));
    divider->SetDividerWidth(3);
    EXPECT_EQ(divider->BoundsRect(), Rect(40, 1, 44, 100));
    loose->SetParent(Band);
    EXPECT_EQ(loose->BoundsRect(), Rect(0, 1, 2, 100));

    // The band's new height reaches its dividers.
    Band->SetHeight(60);
    EXPECT_EQ(divider->BoundsRect(), Rect(40, 1, 44, 60));
    EXPECT_EQ(loose->Height(), 59);
}

TEST_F(LabelTest, DividerBarCoversTheHeightPrinted)
{
    auto *divider = Add<TVrnVerticalDivider>(QStringLiteral("D1"), 40, 0);
    divider->SetDividerWidth(2);
    divider->SetDividerColor(clRed);
    PlaceBand(100, 200, 0);

    // A band that does not stretch: the whole band.
    divider->Print(Page, 100);
    EXPECT_EQ(Drawn({"FillRect"}), QStringList{"FillRect 140 200 142 300 brush 0 0x000000FF 0"});

    // A stretching band: each piece as far as the others took, and the
    // divider asks for no height of its own.
    divider->StartPrint();
    EXPECT_EQ(divider->SpendHeight(Page, 500), 99);
    for (const int taken : {40, 25}) {
        Dc.Clear();
        EXPECT_EQ(divider->PrintHeight(Page, 500, taken), 0);
        EXPECT_TRUE(divider->EndPrint());
        EXPECT_EQ(Drawn({"FillRect"}),
                  QStringList{QStringLiteral("FillRect 140 200 142 %1 brush 0 0x000000FF 0").arg(200 + taken)});
    }

    // Width 0: a thin line in the canvas's pen (its end point is not drawn).
    divider->SetDividerWidth(0);
    Dc.Clear();
    divider->Print(Page, 100);
    EXPECT_EQ(Drawn({"FillRect", "MoveToEx", "LineTo"}), (QStringList{"MoveToEx 140 200", "LineTo 140 301"}));

    // A divider that does not print draws nothing, yet keeps its height.
    divider->LabelPrintWhen = [](TVrnLabel *, bool &r) { r = false; };
    Dc.Clear();
    divider->StartPrint();
    EXPECT_EQ(divider->SpendHeight(Page, 500), 99);
    EXPECT_EQ(divider->PrintHeight(Page, 500, 40), 0);
    EXPECT_TRUE(Dc.Lines().isEmpty());
}

} // namespace
} // namespace ixo
