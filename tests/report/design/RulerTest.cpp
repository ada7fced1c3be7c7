// Rulers: the scale they draw in each unit, a ruler without resolution, the
// column of band rulers beside the report's first page and the cross-hair
// moving from one band's ruler to another's.
#include "framework/gdi/RecordingDC.h"
#include "report/VrnRuler.h"
#include "tests/report/model/ModelFixture.h"

#include <QRegularExpression>

#include <optional>

#include <gtest/gtest.h>

namespace ixo::test {
namespace {

struct Scale {
    QStringList Labels; // "text@x,y"
    // Each tick as "position:length" (along the ruler, across it).
    QStringList Ticks;
};

// The labels and ticks a ruler painted, from the recording device context.
Scale Painted(TVrnRuler &ruler)
{
    TRecordingDC dc;
    ruler.PaintTo(&dc, 0, 0);
    Scale scale;
    static const QRegularExpression text(QStringLiteral(R"re(^(?:Ext)?TextOutW (-?\d+) (-?\d+) [^"]*"([^"]*)")re"));
    static const QRegularExpression move(QStringLiteral(R"(^MoveToEx (-?\d+) (-?\d+)$)"));
    static const QRegularExpression line(QStringLiteral(R"(^LineTo (-?\d+) (-?\d+)$)"));
    const QStringList lines = dc.Lines();
    bool scaleBegun = false; // the panel's own frame comes before
    std::optional<QRegularExpressionMatch> from;
    for (const QString &l : lines) {
        if (auto m = text.match(l); m.hasMatch()) {
            scale.Labels << m.captured(3) + QLatin1Char('@') + m.captured(1) + QLatin1Char(',') + m.captured(2);
            scaleBegun = true;
        }
        if (!scaleBegun) continue;
        if (auto m = move.match(l); m.hasMatch()) from = m;
        auto to = line.match(l);
        if (!from || !to.hasMatch()) continue;
        const int x0 = from->captured(1).toInt(), y0 = from->captured(2).toInt();
        const int x1 = to.captured(1).toInt(), y1 = to.captured(2).toInt();
        from.reset();
        if (ruler.Vertical())
            scale.Ticks << QStringLiteral("%1:%2").arg(y0).arg(x0 - x1);
        else
            scale.Ticks << QStringLiteral("%1:%2").arg(x0).arg(y0 - y1);
    }
    return scale;
}

TEST(Ruler, ScaleInEachUnit)
{
    const struct {
        const char *Name;
        TVrnUnits Units;
        bool Vertical;
        int32_t StartPixels;
        QStringList Labels;
        QStringList FirstTicks; // those of the first labelled division
    } cases[] = {
        // 96 pixels an inch: eighths, a half-length tick at the half inch.
        {"inches",
         unitInches,
         true,
         0,
         {"0@4,3", "1@4,99", "2@4,195"},
         {"0:20", "12:5", "24:5", "36:5", "48:10", "60:5", "72:5", "84:5", "96:5"}},
        // 37.8 pixels a centimetre, six divisions.
        {"centimetres",
         unitCentiMeters,
         true,
         0,
         {"0@4,3", "1@4,41", "2@4,79", "3@4,116", "4@4,154", "5@4,192"},
         {"0:20", "6:5", "13:5", "19:10", "25:5", "31:5", "38:5"}},
        // Labelled every 10 millimetres, six divisions.
        {"millimetres",
         unitMiliMeters,
         true,
         0,
         {"0@4,3", "10@4,41", "20@4,79", "30@4,116", "40@4,154", "50@4,192"},
         {"0:20", "6:5", "13:5", "19:10", "25:5", "31:5", "38:5"}},
        // Horizontal, the scale moved by the scroll offset.
        {"horizontal inches",
         unitInches,
         false,
         -10,
         {"0@-7,2", "1@89,2", "2@185,2"},
         {"-10:20", "2:5", "14:5", "26:5", "38:10"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TVrnRuler ruler(nullptr);
        ruler.SetVertical(c.Vertical);
        ruler.SetBounds(0, 0, 20, 200);
        if (!c.Vertical) ruler.SetBounds(0, 0, 200, 20);
        ruler.SetPixelsPerInch(96);
        ruler.SetUnits(c.Units);
        ruler.SetStartPixels(c.StartPixels);
        const Scale scale = Painted(ruler);
        EXPECT_EQ(scale.Labels, c.Labels);
        EXPECT_EQ(scale.Ticks.mid(0, c.FirstTicks.size()), c.FirstTicks);
    }
}

TEST(Ruler, WithoutAPositiveStepDrawsNoScale)
{
    for (int32_t ppi : {0, -96}) {
        SCOPED_TRACE(ppi);
        TVrnRuler ruler(nullptr);
        ruler.SetVertical(true);
        ruler.SetBounds(0, 0, 20, 200);
        ruler.SetPixelsPerInch(ppi);
        const Scale scale = Painted(ruler);
        EXPECT_TRUE(scale.Labels.isEmpty());
        EXPECT_TRUE(scale.Ticks.isEmpty());
    }
}

class RulerColumn : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.Report->SetBounds(0, 0, 400, 200); // the page: (35, 55), 345 x 125
        column = new TVrnRulerContainer(nullptr);
        column->SetParent(f.Report);
        column->SetWidth(20);
        // Bands at 0 (30 high), 40 (60), 100 (40: past the bottom) and 130 (below it).
        for (auto [top, height] : {std::pair{0, 30}, {40, 60}, {100, 40}, {130, 20}}) {
            auto *band = new TVrnBand(f.Form.get());
            band->SetParent(f.Page);
            band->SetBounds(0, top, 300, height);
        }
    }
    // Whether the ruler shows its cross-hair line at `y` when painted.
    static bool HairAt(TVrnRuler *ruler, int32_t y)
    {
        TRecordingDC dc;
        ruler->PaintTo(&dc, 0, 0);
        return dc.Lines()
                   .filter(
                       QRegularExpression(QStringLiteral("^FillRect 0 %1 20 %2 brush 0 0x00FFFFFF").arg(y).arg(y + 1)))
                   .size() == 1;
    }
    ReportFixture f;
    TVrnRulerContainer *column = nullptr;
};

TEST_F(RulerColumn, StandsBesideThePageWithARulerPerBand)
{
    EXPECT_EQ(column->GetPage(), f.Page);
    column->UpdateRulers();
    EXPECT_EQ(column->BoundsRect(), Bounds(15, 55, 20, 125));
    ASSERT_EQ(column->Rulers().size(), 4u);
    // Two pixels down for the page's single border.
    const struct {
        int32_t Top, Height;
        bool Shown;
    } expected[] = {{2, 30, true}, {42, 60, true}, {102, 22, true}, {132, 20, false}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        TVrnRuler *ruler = column->Rulers()[i];
        EXPECT_TRUE(ruler->Vertical());
        EXPECT_EQ(ruler->Top(), expected[i].Top);
        EXPECT_EQ(ruler->Height(), expected[i].Height);
        EXPECT_EQ(ruler->Width(), 20);
        EXPECT_EQ(ruler->Visible(), expected[i].Shown);
        EXPECT_EQ(ruler->Owner(), column);
    }
    // Fewer bands, fewer rulers; no border, no shift.
    f.Page->Bands()->back()->Free();
    f.Page->SetBorderStyle(bsNone);
    column->UpdateRulers();
    ASSERT_EQ(column->Rulers().size(), 3u);
    EXPECT_EQ(column->Rulers()[1]->Top(), 40);
    EXPECT_EQ(column->ComponentCount(), 3);

    column->SetUnits(unitCentiMeters);
    column->SetPixelsPerInch(72);
    EXPECT_EQ(column->Rulers()[2]->Units(), unitCentiMeters);
    EXPECT_EQ(column->Rulers()[2]->PixelsPerInch(), 72);
}

TEST_F(RulerColumn, CrossHairMovesFromRulerToRulerAndOutOfAll)
{
    column->UpdateRulers();
    TVrnRuler *first = column->Rulers()[0];
    TVrnRuler *second = column->Rulers()[1];
    EXPECT_FALSE(HairAt(first, 0)); // none before the mouse comes
    column->UpdateHair(10);
    EXPECT_TRUE(first->ShowCrossHair());
    EXPECT_EQ(first->CrossHairPosition(), 8);
    EXPECT_TRUE(HairAt(first, 8));

    column->UpdateHair(50);
    EXPECT_FALSE(first->ShowCrossHair());
    EXPECT_EQ(first->CrossHairPosition(), -1);
    EXPECT_FALSE(HairAt(first, 8));
    EXPECT_TRUE(second->ShowCrossHair());
    EXPECT_EQ(second->CrossHairPosition(), 8);
    EXPECT_TRUE(HairAt(second, 8));
    EXPECT_EQ(column->CrossHairPosition(), 50);

    // Where two rulers meet, the later one takes it.
    column->UpdateHair(102);
    EXPECT_FALSE(second->ShowCrossHair());
    EXPECT_EQ(column->Rulers()[2]->CrossHairPosition(), 0);

    column->UpdateHair(300); // below every ruler
    EXPECT_FALSE(column->Rulers()[2]->ShowCrossHair());
    EXPECT_EQ(column->Rulers()[2]->CrossHairPosition(), -1);
}

} // namespace
} // namespace ixo::test
