// Labels in rich text: one memo line per row with its tab stops, the events
// once per row, and every label ending so that the band's row loop ends.
#include "LabelFixture.h"

#include "report/VrnRtf.h"
#include "report/VrnVar.h"
#include "tests/common/TestUtil.h"

#include <QRegularExpression>

namespace ixo {
namespace {

class RtfLabelTest : public test::LabelTest {
protected:
    void SetUp() override
    {
        LabelTest::SetUp();
        Page->SetOutputType(otRichText);
        Page->SetPrintTo(nullptr);
        Rtf = std::make_unique<TVrnRtfFile>(Dir.File(QStringLiteral("out.rtf")));
    }
    void TearDown() override
    {
        Rtf.reset();
        LabelTest::TearDown();
    }

    // The band's rows as the RTF pass writes them: StartPrint, then per row
    // every label's tab stop, every label's text and the paragraph's end,
    // until every label has ended (at most `limit` rows). Answers the rows.
    int Rows(const QList<TVrnLabel *> &labels, int limit = 20)
    {
        for (TVrnLabel *l : labels)
            l->StartPrint();
        int row = 0;
        auto ended = [&] { return std::all_of(labels.begin(), labels.end(), [](auto *l) { return l->EndPrint(); }); };
        for (; row < limit && !ended(); ++row) {
            for (TVrnLabel *l : labels)
                l->PrintTab(Page, *Rtf, row);
            for (TVrnLabel *l : labels)
                l->PrintRtf(Page, *Rtf, row);
            Rtf->NewParagraph();
        }
        return row;
    }
    // The body without the font switches the writer makes on the first run.
    QString Body() const
    {
        QString body = QString::fromLatin1(Rtf->Body());
        body.remove(QRegularExpression(QStringLiteral(R"(\\pard\\plain \\f\d+\\fs\d+ )")));
        return body;
    }
    TVrnTextLabel *Text(const QString &name, const QStringList &lines, int32_t left, int32_t width)
    {
        auto *label = Add<TVrnTextLabel>(name, left, 0);
        label->SetWidth(width);
        if (lines.size() == 1)
            label->SetCaption(lines[0]);
        else
            label->SetLines(lines);
        label->SetWrapText(lines.size() > 1);
        return label;
    }

    test::TempDir Dir;
    std::unique_ptr<TVrnRtfFile> Rtf;
};

TEST_F(RtfLabelTest, MemoWritesOneLinePerRowWithItsTabStops)
{
    // Left-aligned at 30 (anchor 31) with margin 2 at 96 pixels per inch:
    // 33 pixels are 495 twips; the tab after "a" goes to the stop at 48.
    TVrnTextLabel *memo = Text(QStringLiteral("M1"), {"a\tb", "c", "d"}, 30, 200);
    memo->SetRow(1);
    int befores = 0, afters = 0;
    memo->OnBeforePrint = [&](TVrnLabel *) { ++befores; };
    memo->OnAfterPrint = [&](TVrnLabel *) { ++afters; };
    EXPECT_EQ(Rows({memo}), 4);
    EXPECT_EQ(Body(), QStringLiteral(R"(\par \tx495 \tx1215 \tab a\tab b\par \tx495 \tab c\par \tx495 \tab d\par )"));
    EXPECT_EQ(befores, 3);
    EXPECT_EQ(afters, 3);
}

TEST_F(RtfLabelTest, TabStopsFollowTheAlignment)
{
    const struct {
        TVrnHorizontalAlign Align;
        bool Memo;
        QString Tabs;
    } cases[] = {
        // A one-line label: its tab key in twips (30, 130 and 230 pixels).
        {laLeft, false, QStringLiteral(R"(\tx450 )")},
        {laCenter, false, QStringLiteral(R"(\tqc\tx1950 )")},
        {laRight, false, QStringLiteral(R"(\tqr\tx3450 )")},
        // A memo line of one segment: inside the margin on the label's anchor.
        {laLeft, true, QStringLiteral(R"(\tx495 )")},
        {laCenter, true, QStringLiteral(R"(\tqc\tx1950 )")},
        {laRight, true, QStringLiteral(R"(\tqr\tx3405 )")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Align) << (c.Memo ? " memo" : ""));
        TVrnTextLabel *label = Text(QStringLiteral("T1"), c.Memo ? QStringList{"x", "y"} : QStringList{"x"}, 30, 200);
        label->SetAlignHorizontal(c.Align);
        Rtf->Stream().Clear();
        Rows({label});
        EXPECT_TRUE(Body().startsWith(c.Tabs + QStringLiteral(R"(\tab x\par )"))) << Body().toStdString();
        label->Free();
    }
}

TEST_F(RtfLabelTest, LabelsThatWriteNothingEndAtOnce)
{
    TVrnTextLabel *left = Text(QStringLiteral("T1"), {"kept"}, 10, 60);
    TVrnTextLabel *out = Text(QStringLiteral("T2"), {"one", "two"}, 100, 60);
    out->SetRtfPrint(false);
    TVrnTextLabel *never = Text(QStringLiteral("T3"), {"never"}, 200, 60);
    never->LabelPrintWhen = [](TVrnLabel *, bool &r) { r = false; };
    EXPECT_EQ(Rows({left, out, never}), 1);
    EXPECT_EQ(Body(), QStringLiteral(R"(\tx150 \tab kept\par )"));
}

TEST_F(RtfLabelTest, RowLoopEndsWhenPrintWhenTurnsFalseOrRowIsNegative)
{
    // A print-when that changes its answer after the first row.
    TVrnTextLabel *memo = Text(QStringLiteral("M1"), {"a", "b", "c"}, 10, 60);
    bool allow = true;
    memo->LabelPrintWhen = [&](TVrnLabel *, bool &r) { r = allow; };
    memo->OnAfterPrint = [&](TVrnLabel *) { allow = false; };
    EXPECT_EQ(Rows({memo}), 2);
    EXPECT_EQ(Body(), QStringLiteral(R"(\tx195 \tab a\par \par )"));
    memo->Free();

    // Negative rows write on row 0 onwards, for every kind of label.
    TVrnLabel *base = Add<TVrnLabel>(QStringLiteral("B1"), 10, 0);
    base->SetCaption(QStringLiteral("base"));
    base->SetRow(-2);
    TVrnTextLabel *line = Text(QStringLiteral("T1"), {"line"}, 100, 60);
    line->SetRow(-1);
    TVrnTextLabel *lines = Text(QStringLiteral("M2"), {"x", "y"}, 200, 60);
    lines->SetRow(-3);
    Rtf->Stream().Clear();
    EXPECT_EQ(Rows({base, line, lines}), 2);
    EXPECT_EQ(Body(), QStringLiteral(R"(\tx150 \tx1500 \tx3045 \tab base\tab line\tab x\par \tx3045 \tab y\par )"));
}

TEST_F(RtfLabelTest, CaptionIsWrittenAsItStands)
{
    // A designer may put rich text into a caption on purpose.
    TVrnTextLabel *label = Text(QStringLiteral("T1"), {R"({\b bold})"}, 10, 60);
    Rows({label});
    EXPECT_EQ(Body(), QStringLiteral(R"(\tx150 \tab {\b bold}\par )"));
}

TEST_F(RtfLabelTest, CheckBoxWritesYOrNAtItsOwnTabStop)
{
    TVrnTextLabel *left = Text(QStringLiteral("T1"), {"kept"}, 10, 60);
    auto *check = Add<TVrnCheckLabel>(QStringLiteral("C1"), 100, 0);
    // Without a variable the box is marked; its stop follows the row's others.
    EXPECT_EQ(Rows({left, check}), 1);
    EXPECT_EQ(Body(), QStringLiteral(R"(\tx150 \tab kept\tx1500 \tab Y\par )"));

    TVrnExprVar *var = ExprVar(QStringLiteral("Paid"), dtypeBoolean);
    var->SetAsBoolean(false);
    check->SetVariable(var);
    check->SetRow(1);
    check->SetAlignHorizontal(laRight);
    Rtf->Stream().Clear();
    EXPECT_EQ(Rows({left, check}), 2);
    EXPECT_EQ(Body(), QStringLiteral(R"(\tx150 \tab kept\par \tqr\tx2475 \tab N\par )"));
}

TEST_F(RtfLabelTest, LinesShapesImagesAndDividersWriteNothing)
{
    TVrnTextLabel *text = Text(QStringLiteral("T1"), {"kept"}, 10, 60);
    QList<TVrnLabel *> labels{text};
    labels << Add<TVrnLine>(QStringLiteral("L1"), 100, 0) << Add<TVrnShape>(QStringLiteral("S1"), 200, 0)
           << Add<TVrnImageLabel>(QStringLiteral("I1"), 300, 0)
           << Add<TVrnVerticalDivider>(QStringLiteral("D1"), 400, 0);
    for (TVrnLabel *l : labels)
        l->SetRow(3);
    text->SetRow(0);
    // They end on the first row, whatever their Row.
    EXPECT_EQ(Rows(labels), 1);
    EXPECT_EQ(Body(), QStringLiteral(R"(\tx150 \tab kept\par )"));
}

} // namespace
} // namespace ixo
