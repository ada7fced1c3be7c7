// Barcode labels: where the code goes inside the label, what it encodes,
// widths in inches at the report's resolution, and the display text while
// there is no value to encode.
#include "RecordedLabelFixture.h"

#include "report/VrnVar.h"

namespace ixo {
namespace {

class BarCodeLabelTest : public test::RecordedLabelTest {
protected:
    // A 300 x 40 label at (10, 5) on a band at (100, 200), encoding a string variable.
    void SetUp() override
    {
        RecordedLabelTest::SetUp();
        Var = ExprVar(QStringLiteral("Code"), dtypeString);
        Label = Add<TVrnBarCodeLabel>(QStringLiteral("B1"));
        Label->SetBounds(10, 5, 300, 40);
        Label->SetVariable(Var);
        PlaceBand(100, 200, 0);
    }
    // The one barcode record the label printed.
    QString Printed()
    {
        Job.BeginDoc();
        Page->SetPrintTo(&Job);
        Label->Print(Page, 100);
        const QStringList codes =
            Records(QStringLiteral("Print3of9Barcode")) + Records(QStringLiteral("Print2of5Barcode"));
        EXPECT_EQ(codes.size(), 1) << codes.join(u'\n').toStdString();
        return codes.value(0).section(u' ', 1);
    }

    TVrnExprVar *Var = nullptr;
    TVrnBarCodeLabel *Label = nullptr;
};

TEST_F(BarCodeLabelTest, CodeIsPlacedByTheAlignmentInsideTheMargin)
{
    // Narrow 1 and wide 6 make every Code 39 character, start and stop
    // included, 25 pixels long: "ABCD" is 150. Interleaved 2 of 5 of "1234"
    // is 4 x 15 + 6 + 6 = 72.
    const struct {
        TVrnBarCodeType Type;
        TVrnDirection Direction;
        TVrnHorizontalAlign Across;
        TVrnVerticalAlign Down;
        const char *Value;
        const char *Record;
    } cases[] = {
        {bct3of9, bdHorizontal, laLeft, laBottom, "ABCD",
         "Print3of9Barcode left=112 top=207 width=0 height=36 narrow=1 wide=6 inches=0 vertical=0 bardata=\"ABCD\""},
        {bct3of9, bdHorizontal, laCenter, laTop, "ABCD",
         "Print3of9Barcode left=185 top=207 width=0 height=36 narrow=1 wide=6 inches=0 vertical=0 bardata=\"ABCD\""},
        {bct3of9, bdHorizontal, laRight, laTop, "ABCD",
         "Print3of9Barcode left=258 top=207 width=0 height=36 narrow=1 wide=6 inches=0 vertical=0 bardata=\"ABCD\""},
        // Lower case is encoded as upper case, one character for one.
        {bct3of9, bdHorizontal, laRight, laTop, "abcd",
         "Print3of9Barcode left=258 top=207 width=0 height=36 narrow=1 wide=6 inches=0 vertical=0 bardata=\"ABCD\""},
        {bct2of5, bdHorizontal, laRight, laTop, "1234",
         "Print2of5Barcode left=336 top=207 width=0 height=36 narrow=1 wide=6 inches=0 vertical=0 bardata=\"1234\""},
        // Down the label (turned to 40 x 300): the vertical alignment places
        // it, both middles centre it, and the bars are the width less the margins.
        {bct3of9, bdVertical, laRight, laTop, "ABCD",
         "Print3of9Barcode left=112 top=207 width=36 height=0 narrow=1 wide=6 inches=0 vertical=1 bardata=\"ABCD\""},
        {bct3of9, bdVertical, laLeft, laMiddle, "ABCD",
         "Print3of9Barcode left=112 top=280 width=36 height=0 narrow=1 wide=6 inches=0 vertical=1 bardata=\"ABCD\""},
        {bct3of9, bdVertical, laLeft, laCenterVert, "ABCD",
         "Print3of9Barcode left=112 top=280 width=36 height=0 narrow=1 wide=6 inches=0 vertical=1 bardata=\"ABCD\""},
        {bct3of9, bdVertical, laLeft, laBottom, "ABCD",
         "Print3of9Barcode left=112 top=353 width=36 height=0 narrow=1 wide=6 inches=0 vertical=1 bardata=\"ABCD\""},
    };
    Label->SetNarrowWidth(1);
    Label->SetWideWidth(6);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Record);
        Label->SetBarCodeType(c.Type);
        Label->SetDirection(c.Direction);
        Label->SetAlignHorizontal(c.Across);
        Label->SetAlignVertical(c.Down);
        if (c.Direction == bdVertical)
            Label->SetBounds(10, 5, 40, 300);
        else
            Label->SetBounds(10, 5, 300, 40);
        Var->SetAsString(QString::fromLatin1(c.Value));
        EXPECT_EQ(Printed(), QString::fromLatin1(c.Record));
    }
}

TEST_F(BarCodeLabelTest, UpperCasingKeepsTheLengthTheCodeIsPlacedBy)
{
    // "ß" has no one-character upper case: it stays, counts as one character
    // and is left out of the bars by the painter.
    Label->SetAlignHorizontal(laRight);
    Var->SetAsString(QStringLiteral("aßc"));
    EXPECT_EQ(Printed(), QStringLiteral("Print3of9Barcode left=328 top=207 width=0 height=36 narrow=1 wide=3 "
                                        "inches=0 vertical=0 bardata=\"AßC\""))
        << "5 characters of 16 pixels end 2 pixels short of the right edge";
}

TEST_F(BarCodeLabelTest, InchWidthsArePlacedAtTheResolutionTheyAreDrawnAt)
{
    // 10 and 20 thousandths of an inch are 3 and 6 pixels at 300 pixels per
    // inch: "AB" with start and stop is 4 x (3 x 6 + 7 x 3) = 156 long. On the
    // screen (96 per inch) the same code is 1 and 2 pixels, 52 long.
    Report->SetPixelsPerInch(300);
    Label->SetWidthInInches_1000(true);
    Label->SetNarrowWidth(10);
    Label->SetWideWidth(20);
    Label->SetAlignHorizontal(laRight);
    Var->SetAsString(QStringLiteral("AB"));
    EXPECT_EQ(Printed(), QStringLiteral("Print3of9Barcode left=252 top=207 width=0 height=36 narrow=10 wide=20 "
                                        "inches=1 vertical=0 bardata=\"AB\""));

    // Drawn straight onto the screen, it is measured there.
    Dc.Clear();
    Label->PaintTo(&Dc, 0, 0);
    const QStringList bars = Drawn({QStringLiteral("FillRect")});
    ASSERT_FALSE(bars.isEmpty());
    EXPECT_TRUE(bars.first().startsWith(QStringLiteral("FillRect 246 2 247 38 brush 0 0x00000000 ")))
        << bars.first().toStdString();
}

TEST_F(BarCodeLabelTest, WithoutAValueTheLabelShowsItsDisplayText)
{
    Label->SetBorderType(btSingle);
    const struct {
        bool HasVar, Active;
        const char *Text;
    } cases[] = {{false, true, "Fill in variable."}, {true, false, "Code"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        Label->SetVariable(c.HasVar ? Var : nullptr);
        Var->SetActive(c.Active);
        Dc.Clear();
        Page->SetPrintTo(&Output);
        Label->Print(Page, 100);
        EXPECT_EQ(Texts(), QStringList{QStringLiteral("TextOutW 112 243 \"%1\"").arg(QLatin1String(c.Text))});
        EXPECT_EQ(Drawn({QStringLiteral("FillRect")}).size(), 4) << "no bars, and the border once";
    }
}

TEST_F(BarCodeLabelTest, DesignViewInitialisesTheVariableFirst)
{
    Build(true);
    auto *var = OnPage<TVrnExprVar>(QStringLiteral("Code"));
    var->SetDataType(dtypeString);
    auto *label = Add<TVrnBarCodeLabel>(QStringLiteral("B1"));
    label->SetVariable(var);
    label->PaintTo(&Dc, 0, 0);
    EXPECT_TRUE(var->Initialized());
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("TextOutW 2 15 \"Code\"")}) << "no value yet";

    // With a value the bars are drawn in the bar brush.
    var->SetActive(true);
    var->SetAsString(QStringLiteral("A"));
    label->BarCodeBrush().SetColor(clRed);
    Dc.Clear();
    label->PaintTo(&Dc, 0, 0);
    EXPECT_TRUE(Texts().isEmpty());
    const QStringList bars = Drawn({QStringLiteral("FillRect")});
    ASSERT_FALSE(bars.isEmpty());
    EXPECT_TRUE(bars.first().startsWith(QStringLiteral("FillRect 2 2 3 15 brush 0 0x000000FF ")))
        << bars.first().toStdString();
}

} // namespace
} // namespace ixo
