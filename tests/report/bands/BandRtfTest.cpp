// A band in rich text: its labels left to right by tab stop, its rows until
// every label has ended, its border words and the page break of NewPage.
#include "BandsFixture.h"

#include "report/VrnRtf.h"
#include "tests/common/TestUtil.h"

#include <QRegularExpression>

namespace ixo {
namespace {

class BandRtfTest : public test::BandTest {
protected:
    void SetUp() override
    {
        BandTest::SetUp();
        Page->SetOutputType(otRichText);
        Page->SetPrintTo(nullptr);
        NewWriter();
    }
    void TearDown() override
    {
        Rtf.reset();
        BandTest::TearDown();
    }
    // A writer for the band, and what the band wrote into it, without the
    // font switches of paragraphs and labels.
    void NewWriter()
    {
        Rtf = std::make_unique<TVrnRtfFile>(Dir.File(QStringLiteral("out.rtf")));
        Start = Rtf->Stream().Size();
    }
    QString Body() const
    {
        QString body = QString::fromLatin1(Rtf->Body().mid(Start));
        body.remove(QRegularExpression(QStringLiteral(R"(\\f\d+\\fs\d+ )")));
        return body;
    }
    TVrnTextLabel *Text(const QString &name, const QString &caption, int32_t left, TVrnHorizontalAlign align)
    {
        auto *label = Add<TVrnTextLabel>(name, left, 0);
        label->SetWidth(100);
        label->SetCaption(caption);
        label->SetAlignHorizontal(align);
        return label;
    }

    test::TempDir Dir;
    std::unique_ptr<TVrnRtfFile> Rtf;
    qint64 Start = 0;
};

TEST_F(BandRtfTest, LabelsAreWrittenByTheirTabStops)
{
    // Tab keys 400 (right edge of a right-aligned label at 300) and 350: the
    // second label comes first. 96 pixels per inch are 15 twips a pixel.
    Text(QStringLiteral("Right"), QStringLiteral("right"), 300, laRight);
    Text(QStringLiteral("Left"), QStringLiteral("left"), 350, laLeft);
    QStringList order;
    Band->OnBeforePrint = [&](TVrnBand *) { order << "band"; };
    Band->OnAfterPrint = [&](TVrnBand *) { order << "band after"; };
    for (TVrnLabel *l : {Band->Labels()->at(0), Band->Labels()->at(1)})
        l->OnBeforePrint = [&](TVrnLabel *lb) { order << lb->Name(); };
    Band->PrintRtf(Page, *Rtf);
    EXPECT_EQ(Body(), QStringLiteral(R"(\pard\tx5250 \tqr\tx6000 \tab left\tab right\par )"));
    EXPECT_EQ(order, QStringList({"band", "Left", "Right", "band after"}));
    EXPECT_TRUE(Band->EndPrint());
}

TEST_F(BandRtfTest, LabelsAtTheEndOfTheRangeComeLast)
{
    Text(QStringLiteral("Far"), QStringLiteral("far"), INT32_MAX, laRight);
    Text(QStringLiteral("Middle"), QStringLiteral("middle"), INT32_MAX, laCenter);
    Text(QStringLiteral("Near"), QStringLiteral("near"), 350, laLeft);
    Band->PrintRtf(Page, *Rtf);
    // The two stops at the range's end fall on one position, set once.
    EXPECT_EQ(Body(), QStringLiteral(R"(\pard\tx5250 \tqc\tx2147483633 \tab near\tab middle\tab far\par )"));
}

TEST_F(BandRtfTest, RowsBordersAndPageBreaks)
{
    auto *memo = Add<TVrnTextLabel>(QStringLiteral("Memo"), 0, 0);
    memo->SetLines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    memo->SetWrapText(true);
    const struct {
        TVrnBorderType Border;
        bool NewPage, FirstNewPage;
        int32_t Height;
        const char *Body;
    } cases[] = {
        {btNone, false, false, 40, R"(\pard\tx45 \tab a\par \pard\tx45 \tab b\par \pard\tx45 \tab c\par )"},
        // The page break comes once, before the band's first row; only
        // after the report's first band.
        {btNone, true, false, 40, R"(\pard \page\tx45 \tab a\par \pard\tx45 \tab b\par \pard\tx45 \tab c\par )"},
        {btNone, true, true, 40, R"(\pard\tx45 \tab a\par \pard\tx45 \tab b\par \pard\tx45 \tab c\par )"},
        // A box closes with an empty paragraph of its own, which breaks no page.
        {btSingle, true, false, 40,
         R"(\pard \page\box\brdrs \tx45 \tab a\par \pard\box\brdrs \tx45 \tab b\par \pard\box\brdrs \tx45 \tab c\par \pard\par )"},
        {btUnderLine, false, false, 40,
         R"(\pard\brdrb\brdrs \tx45 \tab a\par \pard\brdrb\brdrs \tx45 \tab b\par \pard\brdrb\brdrs \tx45 \tab c\par )"},
        // A band of no height ends no paragraph.
        {btNone, false, false, 0, R"(\pard\tx45 \tab a\pard\tx45 \tab b\pard\tx45 \tab c)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Body);
        NewWriter();
        Band->SetBorderType(c.Border);
        Band->SetNewPage(c.NewPage);
        Band->SetHeight(c.Height);
        memo->SetHeight(17);
        Page->SetFirstNewPage(c.FirstNewPage);
        Band->PrintRtf(Page, *Rtf);
        EXPECT_EQ(Body(), QString::fromLatin1(c.Body));
        EXPECT_FALSE(Rtf->PageBreak());
        EXPECT_FALSE(Rtf->Border());
    }

    // A band that does not print writes nothing and still ends.
    NewWriter();
    Band->SetEndPrint(false);
    Band->SetVisible(false);
    Band->PrintRtf(Page, *Rtf);
    EXPECT_TRUE(Band->EndPrint());
    EXPECT_EQ(Body(), QString());
}

TEST_F(BandRtfTest, LabelsAtDifferentHeightsGoOnLinesOfTheirOwn)
{
    // A page header: a title and the run date on one line, the column heads
    // below them; the date and "Amount" end at the same place. A divider
    // across the band writes nothing and joins no lines.
    Text(QStringLiteral("Amount"), QStringLiteral("Amount"), 300, laRight)->SetTop(30);
    Text(QStringLiteral("Name"), QStringLiteral("Name"), 0, laLeft)->SetTop(30);
    Text(QStringLiteral("Date"), QStringLiteral("Date"), 300, laRight)->SetTop(4);
    Text(QStringLiteral("Title"), QStringLiteral("Title"), 0, laLeft);
    Add<TVrnVerticalDivider>(QStringLiteral("Divider"), 200, 0)->SetHeight(40);
    Band->PrintRtf(Page, *Rtf);
    // The first label of a line at 0 needs no tab.
    EXPECT_EQ(Body(), QStringLiteral(R"(\pard\tqr\tx6000 Title\tab Date\par )"
                                     R"(\pard\tqr\tx6000 Name\tab Amount\par )"));
    EXPECT_TRUE(Band->EndPrint());

    // Labels that overlap through a third share its line.
    NewWriter();
    Band->Labels()->at(0)->SetTop(12); // Amount: 12..29 overlaps Date (4..21) and Name (30..47) does not
    Band->PrintRtf(Page, *Rtf);
    EXPECT_EQ(Body(), QStringLiteral(R"(\pard\tqr\tx6000 Title\tab Amount\tab Date\par )"
                                     R"(\pardName\par )"));
}

TEST_F(BandRtfTest, BlankRowsBeforeALabelsRowAreBounded)
{
    auto *label = Text(QStringLiteral("Far"), QStringLiteral("far"), 0, laLeft);
    const struct {
        int32_t Row;
        int Blank;
    } cases[] = {{0, 0}, {3, 3}, {2147483647, 201}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Row);
        NewWriter();
        label->SetRow(c.Row);
        Band->PrintRtf(Page, *Rtf);
        EXPECT_EQ(Body(), QStringLiteral(R"(\pard\par )").repeated(c.Blank) + QStringLiteral(R"(\pardfar\par )"));
        EXPECT_TRUE(Band->EndPrint());
    }

    // A memo on the last row there is writes its first line and ends.
    NewWriter();
    label->Free();
    auto *memo = Add<TVrnTextLabel>(QStringLiteral("Memo"), 0, 0);
    memo->SetLines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    memo->SetWrapText(true);
    memo->SetRow(2147483647);
    Band->PrintRtf(Page, *Rtf);
    EXPECT_EQ(Body(), QStringLiteral(R"(\pard\par )").repeated(201) + QStringLiteral(R"(\pard\tx45 \tab a\par )"));
    EXPECT_TRUE(Band->EndPrint());
}

} // namespace
} // namespace ixo
