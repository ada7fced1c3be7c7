// The overview report of a group page: the set-up and the band tree on the
// first page only, one row per band with its group, one row per label with
// the properties of its class, and the tree's lines on a recording device
// context.
#include "ReportsFixture.h"

#include "design/IxoOView.h"
#include "framework/gdi/RecordingDC.h"
#include "framework/graphics/Color.h"
#include "output/IxoOut.h"
#include "report/VrnFormat.h"

#include <QRegularExpression>

#include <map>

namespace ixo::test {
namespace {

class Overview : public DesignReports {
protected:
    // Header (with a sub band), two groups, the detail with a sub-data band.
    void BuildTree()
    {
        headSub = AddBand<TVrnSubBand>(QStringLiteral("HeadSub"), page->PageHead());
        outer = AddGroup(QStringLiteral("Outer"), 0);
        inner = AddGroup(QStringLiteral("Inner"), 1);
        data = AddBand<TVrnSubDataBand>(QStringLiteral("Lines"), page->Detail());
        AddLevel(data, QStringLiteral("LinesLevel"));
        page->OrderBands();
    }
    TVrnSubBand *headSub = nullptr;
    TVrnSubDataBand *data = nullptr;
    TVrnGroup *outer = nullptr, *inner = nullptr;
};

TEST_F(Overview, SetUpAndTreeOnTheFirstPageOnlyThenOneRowPerBand)
{
    BuildTree();
    // Enough label rows to need a second page.
    for (int i = 0; i < 24; ++i)
        Make<TVrnTextLabel>(page->Detail(), QStringLiteral("Text%1").arg(i))->SetCaption(QStringLiteral("t"));
    RunOverview(report, page);
    ASSERT_TRUE(document);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(document->PageCount(), 2);
    EXPECT_EQ(PagesOf(QStringLiteral("Page Setup Information")), QList<int>{1});
    EXPECT_EQ(PagesOf(QStringLiteral("Band Tree")), QList<int>{1});
    EXPECT_EQ(PagesOf(QStringLiteral("Report Overview Documentation")).size(), document->PageCount());
    const int bands = ListCount(page->Bands());
    EXPECT_EQ(bands, 11);
    EXPECT_EQ(PagesOf(QStringLiteral("Band Name")).size(), bands);
    // Groups only above the groups' headers, the data source only for the sub-data band.
    EXPECT_EQ(PagesOf(QStringLiteral("Group Name")).size(), 2);
    EXPECT_EQ(PagesOf(QStringLiteral("Outer")).size(), 1);
    EXPECT_EQ(PagesOf(QStringLiteral("DataSouce")).size(), 1);
    EXPECT_EQ(PagesOf(QStringLiteral("Empty")).size(), 2); // the page's and the sub-data band's
    // The band count at the end.
    const QStringList texts = Texts();
    const qsizetype at = texts.indexOf(QRegularExpression(QStringLiteral("^p\\d+ \\d+ Band Count$")));
    ASSERT_GE(at, 0);
    ASSERT_LT(at + 1, texts.size());
    EXPECT_EQ(texts[at + 1].section(QLatin1Char(' '), 2), QStringLiteral("11"));
}

TEST_F(Overview, APageWithoutBandsPrintsNoBandRows)
{
    for (TVrnBand *band : ListCopy(page->Bands()))
        delete band;
    ASSERT_EQ(ListCount(page->Bands()), 0);
    RunOverview(report, page);
    ASSERT_TRUE(document);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(PagesOf(QStringLiteral("Band Name")).isEmpty());
    EXPECT_EQ(PagesOf(QStringLiteral("Page Setup Information")), QList<int>{1});
}

// What a label row shows, caught as the row prints.
struct TRow {
    QString Format, Font, Color, Names, Values;
};

TEST_F(Overview, EachLabelRowShowsThePropertiesOfItsClass)
{
    TVrnBand *detail = page->Detail();
    TVrnLevel *level = detail->Updatelevel();
    TVrnExprVar *amount = AddVar(QStringLiteral("Amount"), level, dtypeFloat);
    auto *shape = Make<TVrnShape>(detail, QStringLiteral("Shape1"));
    shape->SetShapeType(sstRoundRect);
    shape->SetColor(clAqua);
    Make<TVrnLine>(detail, QStringLiteral("Line1"))->SetLineType(ltVertical);
    Make<TVrnBarCodeLabel>(detail, QStringLiteral("Bars1"));
    Make<TVrnImageLabel>(detail, QStringLiteral("Image1"))->SetVariable(amount);
    auto *check = Make<TVrnCheckLabel>(detail, QStringLiteral("Check1"));
    check->SetCheckStyle(csCheck);
    check->SetColor(TColor(0x123456));
    auto *lines = Make<TVrnvarlabel>(detail, QStringLiteral("Lines3"));
    lines->SetLines(QStringList{"one", "two", "three"});
    lines->SetVariable(amount);
    auto *fixed = Make<TVrnvarlabel>(detail, QStringLiteral("Fixed"));
    fixed->DataFormat()->SetFloatFormat(ffFixed);
    fixed->DataFormat()->SetWidth(4);
    fixed->DataFormat()->SetDigits(2);
    auto *shown = Make<TVrnvarlabel>(detail, QStringLiteral("Shown"));
    shown->DataFormat()->SetDisplayFormat(QStringLiteral("0.00"));
    auto *text = Make<TVrnTextLabel>(detail, QStringLiteral("Text1"));
    text->SetCaption(QStringLiteral("Hello"));
    text->SetBorderType(btSingle);
    auto *total = Make<TVrnTotalvarLabel>(detail, QStringLiteral("Total1"));
    total->SetAutoLevel(true);
    total->SetTotalType(ttSum);
    total->DataFormat()->SetFloatFormat(ffGeneral);
    total->DataFormat()->SetDigits(0);

    TIxoOverview overview(nullptr);
    overview.Report = report;
    overview.GP = page;
    std::map<QString, TRow> rows;
    std::vector<TColor> colours;
    auto *labels = dynamic_cast<TVrnBand *>(overview.FindComponent(QStringLiteral("Labels")));
    ASSERT_NE(labels, nullptr);
    auto value = [&overview](const char *name) {
        return dynamic_cast<TVrnVar *>(overview.FindComponent(QLatin1String(name)))->AsString();
    };
    labels->OnBeforePrint = [&](TVrnBand *band) {
        rows[value("LabelName")] = {value("LabelFormat"), value("LabelFont"), value("LabelColor"),
                                    value("PropertyList"), value("ValueList")};
        colours.push_back(band->Color());
    };
    overview.VrnReport1()->Run();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

    const QString font = text->Font().Name();
    const struct {
        const char *Label, *Format, *Names, *Values;
        bool Font;
    } expected[] = {
        {"Shape1", "", "ShapeType\r", "sstRoundRect\r", false},
        {"Line1", "", "LineType\r", "ltVertical\r", false},
        {"Bars1", "", "BarCodeType\rVariable\r", "bct3of9\rNot assigned\r", false},
        {"Image1", "", "Variable\r", "Amount\r", false},
        {"Check1", "", "CheckStyle\rVariable\r", "csCheck\rNot assigned\r", false},
        {"Lines3", "ffGeneral 15 0", "Lines\r\r\rVariable\r", "one\rtwo\rthree\rAmount\r", true},
        {"Fixed", "ffFixed 4 2", "", "", true},
        {"Shown", "0.00", "DisplayFormat\r", "0.00\r", true},
        {"Text1", "", "Caption\r", "Hello\r", true},
        {"Total1", "ffGeneral 15 0", "Level\rTotal Variable\rTotalType\r", "AutoLevel\rUndefined\rttSum\r", true},
    };
    ASSERT_EQ(rows.size(), std::size(expected));
    for (const auto &e : expected) {
        SCOPED_TRACE(e.Label);
        const TRow &row = rows[QLatin1String(e.Label)];
        EXPECT_EQ(row.Format, QLatin1String(e.Format));
        EXPECT_EQ(row.Names, QLatin1String(e.Names));
        EXPECT_EQ(row.Values, QLatin1String(e.Values));
        EXPECT_EQ(row.Font, e.Font ? font : QString());
    }
    EXPECT_EQ(rows[QStringLiteral("Text1")].Values, QStringLiteral("Hello\r"));
    // Colours by name where the colour has one.
    EXPECT_EQ(rows[QStringLiteral("Shape1")].Color, QStringLiteral("clAqua"));
    EXPECT_EQ(rows[QStringLiteral("Check1")].Color, QStringLiteral("$00123456"));
    // Label rows alternate white and silver, starting white for each band.
    ASSERT_EQ(colours.size(), std::size(expected));
    for (size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(colours[i], i % 2 ? clSilver : clWhite) << i;
}

// The tree's rows as drawn: where the text starts, its colour, and every
// line as "x1,y1-x2,y2".
struct TTreeRow {
    int TextX = -1;
    QString TextColor;
    QStringList Lines;
};

// The text colour stays from row to row until it changes.
TTreeRow DrawRow(TIxoCanvas &canvas, TRecordingDC &dc, TVrnPage *page, int index, const QString &color = {})
{
    dc.Clear();
    IxoDrawBandTreeRow(canvas, TRect{0, 20 * index, 700, 20 * index + 20}, page, index);
    TTreeRow row;
    row.TextColor = color;
    QString from;
    for (const QString &line : dc.Lines()) {
        const QStringList w = line.split(QLatin1Char(' '));
        if (w[0] == QLatin1String("SetTextColor")) row.TextColor = w[1];
        if (w[0] == QLatin1String("MoveToEx")) from = w[1] + QLatin1Char(',') + w[2];
        if (w[0] == QLatin1String("LineTo")) row.Lines << from + QLatin1Char('-') + w[1] + QLatin1Char(',') + w[2];
        if (w[0] == QLatin1String("ExtTextOutW") || w[0] == QLatin1String("TextOutW")) row.TextX = w[1].toInt();
    }
    return row;
}

TEST_F(Overview, TheBandTreeIndentsByDepthWithConnectorsAndContinuationLines)
{
    BuildTree();
    TRecordingDC dc;
    TIxoCanvas canvas;
    canvas.SetHandle(&dc);
    const struct {
        const char *Band;
        int Depth;
        const char *Color;
        QStringList Lines;
    } rows[] = {
        {"Report Header", 0, "0x00FF0000", {}},
        {"Page Header", 0, "0x00FF0000", {}},
        // A sub band of the page header: a connector up to its family.
        {"HeadSub", 1, "0x00000000", {"5,50-9,50", "5,50-5,39"}},
        // The groups' headers at depths 1 and 2, the detail at 3.
        {"Outer Header", 1, "0x00008000", {"5,70-9,70", "5,70-5,81"}},
        {"Inner Header", 2, "0x00008000", {"15,90-19,90", "15,90-15,101", "5,79-5,101"}},
        {"Detail", 3, "0x00FF0000", {"25,110-29,110", "15,99-15,121", "5,99-5,121"}},
        {"Lines", 4, "0x00000080", {"35,130-39,130", "35,130-35,119", "15,119-15,141", "5,119-5,141"}},
        {"Inner Footer", 2, "0x00008000", {"15,150-19,150", "15,150-15,139", "5,139-5,161"}},
        {"Outer Footer", 1, "0x00008000", {"5,170-9,170", "5,170-5,159"}},
        {"Page Footer", 0, "0x00FF0000", {}},
        {"Report Footer", 0, "0x00FF0000", {}},
    };
    ASSERT_EQ(ListCount(page->Bands()), int(std::size(rows)));
    QString color;
    for (int i = 0; i < int(std::size(rows)); ++i) {
        SCOPED_TRACE(rows[i].Band);
        EXPECT_EQ((*page->Bands())[size_t(i)]->BandName(), QLatin1String(rows[i].Band));
        const TTreeRow row = DrawRow(canvas, dc, page, i, color);
        color = row.TextColor;
        EXPECT_EQ(row.TextX, 10 * rows[i].Depth + 2);
        EXPECT_EQ(row.TextColor, QLatin1String(rows[i].Color));
        EXPECT_EQ(row.Lines, rows[i].Lines);
    }
}

TEST_F(Overview, AGroupLevelPastTheGroupsEndsTheContinuationWalk)
{
    BuildTree();
    // A level beyond the list, as a page read from an older file may hold.
    inner->SetLevelDirect(5);
    TRecordingDC dc;
    TIxoCanvas canvas;
    canvas.SetHandle(&dc);
    const int at =
        int(std::find(page->Bands()->begin(), page->Bands()->end(), inner->Header()) - page->Bands()->begin());
    const TTreeRow row = DrawRow(canvas, dc, page, at);
    EXPECT_EQ(row.TextX, 62);
    // Its own column only: the walk stops at the missing outer group.
    EXPECT_EQ(row.Lines, QStringList({QStringLiteral("55,90-59,90"), QStringLiteral("55,90-55,101"),
                                      QStringLiteral("45,79-45,101")}));
}

} // namespace
} // namespace ixo::test
