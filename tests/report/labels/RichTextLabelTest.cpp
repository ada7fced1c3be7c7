// Rich-text labels: a text split into pieces page after page, a label of
// fixed height, a label without a variable, and the design view.
#include "RecordedLabelFixture.h"

#include "framework/rtl/Streams.h"
#include "output/IxoRtfP.h"
#include "report/IxoRtfC.h"

namespace ixo {
namespace {

// Thirty paragraphs "Line 00" to "Line 29" in 10-point Arial: eight
// characters each with its paragraph end, 239 in all, about eleven lines to
// the 171 pixels a piece has on these pages.
QByteArray Lines(int count)
{
    QByteArray rtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ");
    for (int i = 0; i < count; ++i)
        rtf += QStringLiteral("Line %1\\par ").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
    return rtf + '}';
}

class RichTextLabelTest : public test::RecordedLabelTest {
protected:
    // A 300 x 40 label at (10, 5), its memo variable holding the thirty lines.
    void SetUp() override
    {
        RecordedLabelTest::SetUp();
        Var = ExprVar(QStringLiteral("Notes"), dtypeMemo);
        SetText(Var, Lines(30));
        Label = Add<TVrnRichTextLabel>(QStringLiteral("R1"));
        Label->SetBounds(10, 5, 300, 40);
        Label->SetVariable(Var);
        Label->OnBeforePrint = [this](TVrnLabel *) { ++Befores; };
        Label->OnAfterPrint = [this](TVrnLabel *) { ++Afters; };
    }
    static void SetText(TVrnVar *var, const QByteArray &rtf)
    {
        TMemoryStream stream;
        stream.WriteBuffer(rtf.constData(), rtf.size());
        var->SetAsStream(stream);
    }

    TVrnExprVar *Var = nullptr;
    TVrnRichTextLabel *Label = nullptr;
    int Befores = 0, Afters = 0;
};

TEST_F(RichTextLabelTest, StretchingTextPrintsContiguousPiecesPageAfterPage)
{
    Label->SetStretch(true);
    // The band starts 300 pixels down its first page and goes on at the top
    // (100) of the next ones; every piece has 200 pixels of room.
    PlaceBand(48, 300, 100);
    Label->StartPrint();
    ASSERT_EQ(Label->RtfDraw().TextLength(), 239);
    QList<int> heights;
    while (!Label->EndPrint() && heights.size() < 10) {
        SCOPED_TRACE(heights.size());
        const bool first = heights.isEmpty();
        const int spend = Label->SpendHeight(Page, 200);
        const int h = Label->PrintHeight(Page, 200, 0);
        // What the band is told it needs is what the piece takes (a
        // continued piece asks for one pixel more, below the band's top).
        EXPECT_EQ(spend, first ? h : h + 1);
        heights << h;
        Job.NewPage();
        PlaceBand(48, 100, 100);
    }
    ASSERT_EQ(heights.size(), 3);
    EXPECT_GE(heights[0], 5 + 40) << "the first piece is at least the label";
    EXPECT_EQ(Befores, 1);
    EXPECT_EQ(Afters, 1);

    // One range per page, each taking up where the last ended. The first
    // starts inside the label's margin at its top (300 + 5 + 2), the later
    // ones one pixel below the band's top (100 + 1 + 2); all are 296 wide and
    // as high as the room less the margins and the 20 pixels kept below.
    const QStringList pieces = Records(QStringLiteral("RtfDraw"));
    ASSERT_EQ(pieces.size(), 3);
    const QStringList rects = {"(60,307,356,478)", "(60,103,356,279)", "(60,103,356,279)"};
    int start = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(pieces[i].toStdString());
        EXPECT_TRUE(pieces[i].startsWith(QStringLiteral("p%1 ").arg(i + 1)));
        EXPECT_EQ(Field(pieces[i], QStringLiteral("rect")), rects[i]);
        EXPECT_EQ(IntField(pieces[i], QStringLiteral("startpos")), start);
        const int end = IntField(pieces[i], QStringLiteral("endpos"));
        EXPECT_GT(end, start);
        start = end;
    }
    EXPECT_EQ(start, 239);

    // The next band pass starts the text again.
    Label->StartPrint();
    EXPECT_EQ(Label->RtfDraw().Position(), 0);
    EXPECT_FALSE(Label->EndPrint());

    // A short text still takes the label's height on its one page.
    SetText(Var, Lines(1));
    Label->SetHeight(60);
    Label->StartPrint();
    EXPECT_EQ(Label->SpendHeight(Page, 200), 5 + 60);
    EXPECT_EQ(Label->PrintHeight(Page, 200, 0), 5 + 60);
    EXPECT_TRUE(Label->EndPrint());
}

TEST_F(RichTextLabelTest, FixedHeightPrintsWhatFitsItsHeightLessTheMargins)
{
    // Lines of about 15 pixels in the label's height less twice the border
    // margin (2) and the bottom margin; the first line always prints.
    const struct {
        int Height, BottomMargin, Lines;
    } cases[] = {{60, 20, 2}, {60, 0, 3}, {20, 20, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Height << " " << c.BottomMargin);
        Label->SetHeight(c.Height);
        Label->SetBottomMargin(c.BottomMargin);
        Job.BeginDoc();
        PlaceBand(48, 300, 100);
        Label->StartPrint();
        EXPECT_EQ(Label->SpendHeight(Page, 500), 5 + c.Height);
        EXPECT_EQ(Label->PrintHeight(Page, 500, 0), 5 + c.Height);
        EXPECT_TRUE(Label->EndPrint());
        const QStringList pieces = Records(QStringLiteral("RtfDraw"));
        ASSERT_EQ(pieces.size(), 1);
        EXPECT_EQ(Field(pieces[0], QStringLiteral("rect")),
                  QStringLiteral("(60,307,356,%1)").arg(307 + c.Height - 4 - c.BottomMargin));
        EXPECT_EQ(IntField(pieces[0], QStringLiteral("startpos")), 0);
        EXPECT_EQ(IntField(pieces[0], QStringLiteral("endpos")), 8 * c.Lines);
    }
    // A band of fixed height prints the same piece.
    Job.BeginDoc();
    Label->Print(Page, 100);
    const QStringList pieces = Records(QStringLiteral("RtfDraw"));
    ASSERT_EQ(pieces.size(), 1);
    EXPECT_EQ(IntField(pieces[0], QStringLiteral("endpos")), 8);
    EXPECT_TRUE(Label->EndPrint());
}

TEST_F(RichTextLabelTest, WithoutAVariableNothingPrintsAndNoRoomIsTaken)
{
    Label->SetVariable(nullptr);
    Label->SetStretch(true);
    Label->SetTransparent(false);
    Label->SetBorderType(btSingle);
    Label->StartPrint();
    EXPECT_EQ(Label->SpendHeight(Page, 200), 0);
    EXPECT_EQ(Label->PrintHeight(Page, 200, 0), 0);
    EXPECT_TRUE(Label->EndPrint());
    Label->Print(Page, 100);
    EXPECT_TRUE(Label->EndPrint());
    EXPECT_EQ(Befores, 0);
    EXPECT_TRUE(Records(QStringLiteral("RtfDraw")).isEmpty());
    EXPECT_TRUE(Records(QStringLiteral("FillRect")).isEmpty()) << "no background, no border";
}

TEST_F(RichTextLabelTest, DesignViewShowsTheTextOnceTheVariableHasOne)
{
    Build(true);
    auto *var = OnPage<TVrnExprVar>(QStringLiteral("Notes"));
    var->SetDataType(dtypeMemo);
    auto *label = Add<TVrnRichTextLabel>(QStringLiteral("R1"));
    label->SetBounds(0, 0, 300, 60);
    label->SetVariable(var);
    EXPECT_EQ(label->Caption(), QStringLiteral("Notes"));
    const QStringList outline = {"MoveToEx 0 0", "LineTo 299 0", "LineTo 299 59", "LineTo 0 59", "LineTo 0 0"};

    // Not yet initialised, and then without a value: background and border only.
    label->PaintTo(&Dc, 0, 0);
    EXPECT_TRUE(var->Initialized());
    EXPECT_TRUE(Texts().isEmpty()) << Dc.Text().toStdString();
    EXPECT_EQ(Drawn({"MoveToEx", "LineTo"}), outline);

    // With a value the design view shows what fits, from the first line.
    var->SetActive(true);
    SetText(var, Lines(30));
    Dc.Clear();
    label->PaintTo(&Dc, 0, 0);
    const QStringList texts = Texts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.first().contains(QStringLiteral("\"Line 00\""))) << texts.first().toStdString();
    EXPECT_FALSE(Dc.Text().contains(QStringLiteral("Line 29")));

    // Without a variable, background and border only again.
    label->SetVariable(nullptr);
    EXPECT_EQ(label->Caption(), QStringLiteral("Fill in variable."));
    Dc.Clear();
    label->PaintTo(&Dc, 0, 0);
    EXPECT_TRUE(Texts().isEmpty());
    EXPECT_EQ(Drawn({"MoveToEx", "LineTo"}), outline);
}

} // namespace
} // namespace ixo
