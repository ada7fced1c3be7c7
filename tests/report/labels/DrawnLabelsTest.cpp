// What the barcode, custom and rich-text labels have in common: their
// defaults and what they store, the variables they hold, and staying out of
// rich-text output.
#include "LabelFixture.h"

#include "framework/classes/Filer.h"
#include "report/IxoRtfC.h"
#include "report/VrnRtf.h"
#include "tests/common/TestUtil.h"

#include <QRegularExpression>

namespace ixo {
namespace {

using test::LabelTest;

// Three steps: the defaults right after Add, what a new label writes, then a round trip after
// changing most properties, which must write back text identical to the first write.
TEST_F(LabelTest, DrawnLabelsStoreWhatDiffersFromTheirDefaults)
{
    auto *barcode = Add<TVrnBarCodeLabel>(QStringLiteral("B1"));
    auto *custom = Add<TVrnCustomLabel>(QStringLiteral("C1"));
    auto *rich = Add<TVrnRichTextLabel>(QStringLiteral("R1"));
    EXPECT_EQ(barcode->Direction(), bdHorizontal);
    EXPECT_EQ(barcode->BarCodeType(), bct3of9);
    EXPECT_EQ(barcode->NarrowWidth(), 1);
    EXPECT_EQ(barcode->WideWidth(), 3);
    EXPECT_EQ(barcode->BarCodeBrush().Color(), clBlack);
    EXPECT_EQ(barcode->BarCodeBrush().Style(), bsSolid);
    EXPECT_EQ(rich->BottomMargin(), 20);
    EXPECT_FALSE(rich->SetDefaultFont());
    // The shared base defaults must hold for all three kinds, so a subclass constructor that
    // changes a base default shows up here.
    for (TVrnLabel *label : std::initializer_list<TVrnLabel *>{barcode, custom, rich}) {
        EXPECT_TRUE(label->Transparent());
        EXPECT_EQ(label->BorderType(), btNone);
        EXPECT_EQ(label->AlignVertical(), laBottom);
        EXPECT_EQ(label->BorderMargin(), 2);
    }
    // New ones write their bounds, the bars' black brush and the bottom
    // margin, which has no default.
    const QString plain = ComponentToText(Form);
    // Add places each label at Left 10, Top 5, 65 x 17; the leading " *" lets the pattern match
    // whatever indentation the writer nests the object at.
    const QString bounds = QStringLiteral(" *Left = 10\n *Top = 5\n *Width = 65\n *Height = 17\n");
    // Each tail gets the bounds put in for %1 and is searched right after ": ", so it must match
    // from the class name through that object's end; one extra property line breaks the match.
    for (const QString &tail : {QStringLiteral("TVrnBarCodeLabel\n%1 *BarCodeBrush.Color = 0\n *end\n"),
                                QStringLiteral("TVrnCustomLabel\n%1 *end\n"),
                                QStringLiteral("TVrnRichTextLabel\n%1 *BottomMargin = 20\n *end\n")})
        EXPECT_TRUE(plain.contains(QRegularExpression(QStringLiteral(": ") + tail.arg(bounds))))
            << tail.toStdString() << "\n"
            << plain.toStdString();

    // Each setter below moves a property off its default, so the second write must carry every one
    // of them for the final comparison to hold.
    auto *var = OnPage<TVrnExprVar>(QStringLiteral("Notes"));
    barcode->SetVariable(var);
    barcode->SetDirection(bdVertical);
    barcode->SetNarrowWidth(10);
    barcode->SetWideWidth(25);
    barcode->SetWidthInInches_1000(true);
    barcode->SetBarCodeType(bct2of5);
    barcode->BarCodeBrush().SetColor(clNavy);
    barcode->SetAlignHorizontal(laRight);
    custom->SetShade(spMedium);
    custom->SetBorderType(btUnderLine);
    rich->SetVariable(var);
    rich->SetBottomMargin(0);
    rich->SetSetDefaultFont(true);
    rich->SetStretch(true);
    rich->SetClipType(ctClip);
    rich->SetBorderMargin(4);

    // Read back, the definition writes the same again; an old one's
    // "AutoSize" of a rich-text label is read and dropped.
    const QString first = ComponentToText(Form);
    QString old = first;
    old.replace(QStringLiteral("object R1: TVrnRichTextLabel\n"),
                QStringLiteral("object R1: TVrnRichTextLabel\n AutoSize = True\n"));
    // Guards the replace: if the object line were written differently, old would equal first and
    // reading the AutoSize line would go untested.
    ASSERT_NE(old, first);
    std::unique_ptr<TComponent> copy(TextToComponent(old));
    // Comparing as std::string lets a mismatch print both texts in full.
    EXPECT_EQ(ComponentToText(copy.get()).toStdString(), first.toStdString());
    auto *b = dynamic_cast<TVrnBarCodeLabel *>(copy->FindComponent(QStringLiteral("B1")));
    auto *r = dynamic_cast<TVrnRichTextLabel *>(copy->FindComponent(QStringLiteral("R1")));
    ASSERT_TRUE(b && r);
    // Variable links are written by name and must resolve to the copy's own variable, not to the
    // one on the original page.
    EXPECT_EQ(b->Variable(), copy->FindComponent(QStringLiteral("Notes")));
    EXPECT_EQ(b->BarCodeType(), bct2of5);
    EXPECT_EQ(b->BarCodeBrush().Color(), clNavy);
    EXPECT_EQ(r->Variable(), copy->FindComponent(QStringLiteral("Notes")));
    // The rich-text label's caption follows its variable's name.
    EXPECT_EQ(r->Caption(), QStringLiteral("Notes"));
    EXPECT_TRUE(r->SetDefaultFont());
    EXPECT_EQ(r->BottomMargin(), 0);
}

// Each label shows the placeholder text until it has a variable, and the page counts the variable
// as used only while a label points at it.
TEST_F(LabelTest, DrawnLabelsHoldTheirVariablesUntilTheyGo)
{
    auto *var = OnPage<TVrnExprVar>(QStringLiteral("Code"));
    auto *barcode = Add<TVrnBarCodeLabel>(QStringLiteral("B1"));
    auto *rich = Add<TVrnRichTextLabel>(QStringLiteral("R1"));
    for (TVrnLabel *label : std::initializer_list<TVrnLabel *>{barcode, rich}) {
        SCOPED_TRACE(label->Name().toStdString());
        EXPECT_EQ(label->DisplayText(), QStringLiteral("Fill in variable."));
        EXPECT_EQ(label->DataNow(), QStringLiteral("Fill in variable."));
        // SetVariable is called through each concrete class, so the lambda picks the right one for
        // the label in hand.
        auto set = [&](TVrnVar *v) { label == barcode ? barcode->SetVariable(v) : rich->SetVariable(v); };
        set(var);
        EXPECT_TRUE(Page->VarUsed(var));
        EXPECT_EQ(label->DisplayText(), QStringLiteral("Code"));
        set(nullptr);
        // Setting nullptr releases the variable, so the page no longer reports it in use.
        EXPECT_FALSE(Page->VarUsed(var));
    }
    barcode->SetVariable(var);
    rich->SetVariable(var);
    // Freeing the variable while both labels hold it must clear both references, and the rich-text
    // caption falls back to the placeholder.
    var->Free();
    EXPECT_EQ(barcode->Variable(), nullptr);
    EXPECT_EQ(rich->Variable(), nullptr);
    EXPECT_EQ(rich->Caption(), QStringLiteral("Fill in variable."));
}

// Barcode, custom and rich-text labels share a band with a text label in rich-text output; only
// the text label may produce a row.
TEST_F(LabelTest, DrawnLabelsWriteNothingIntoRichText)
{
    test::TempDir dir;
    TVrnRtfFile rtf(dir.File(QStringLiteral("out.rtf")));
    Page->SetOutputType(otRichText);
    Page->SetPrintTo(nullptr);
    auto *text = Add<TVrnTextLabel>(QStringLiteral("T1"), 10, 0);
    text->SetCaption(QStringLiteral("kept"));
    auto *var = ExprVar(QStringLiteral("Notes"), dtypeMemo);
    auto *barcode = Add<TVrnBarCodeLabel>(QStringLiteral("B1"), 100, 0);
    barcode->SetVariable(var);
    // The custom label draws only through OnDraw, so any call here fails the test.
    Add<TVrnCustomLabel>(QStringLiteral("C1"), 200, 0)->OnDraw = [](TVrnLabel *, TIxoCanvas *, const TRect &) {
        ADD_FAILURE() << "drawn in rich text";
    };
    auto *rich = Add<TVrnRichTextLabel>(QStringLiteral("R1"), 300, 0);
    rich->SetVariable(var);

    // Left out of rich text, the label is done as its pass starts; put in,
    // it is done at its first row, having written nothing either way.
    for (bool rtfPrint : {false, true}) {
        SCOPED_TRACE(rtfPrint);
        rich->SetRtfPrint(rtfPrint);
        rich->StartPrint();
        // With RtfPrint off, EndPrint is already true straight after StartPrint; with it on, the
        // label still has its row to come.
        EXPECT_EQ(rich->EndPrint(), !rtfPrint);
        // The stream is emptied so each pass compares only the body of its own print.
        rtf.Stream().Clear();
        Band->PrintRtf(Page, rtf);
        QString body = QString::fromLatin1(rtf.Body());
        // Strips the paragraph and font resets so the comparison sees only tab stops and text.
        body.remove(QRegularExpression(QStringLiteral(R"(\\pard(\\plain )?\\f\d+\\fs\d+ )")));
        EXPECT_EQ(body, QStringLiteral(R"(\tx150 \tab kept\par )")) << "one row, the text label's";
    }
}

} // namespace
} // namespace ixo
