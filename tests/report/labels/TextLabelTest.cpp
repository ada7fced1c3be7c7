// Text labels: the memo split across pages, fixed-height memos, the design
// view's texts, streaming and the message to the band.
#include "LabelFixture.h"

#include "framework/classes/Filer.h"
#include "framework/messages/Messages.h"
#include "output/IxoMemoU.h"
#include "report/VrnFormat.h"

namespace ixo {
namespace {

using test::LabelTest;

// Stretching memo labels that count the label's before- and after-print events, which fire once
// per print run however many pieces the run takes.
class TextMemoTest : public LabelTest {
protected:
    // A stretching memo label at the band's top: font 13 pixels high (lines
    // 15 pixels apart), margin 2.
    TVrnTextLabel *Memo(const QStringList &lines)
    {
        // At the band's top, so a first piece's room is the band's whole room and its first line
        // sits at the band's y plus the margin.
        auto *label = Add<TVrnTextLabel>(QStringLiteral("M1"), 10, 0);
        label->SetParentFont(false);
        label->Font().SetHeight(-13);
        label->SetLines(lines);
        label->SetWrapText(true);
        label->OnBeforePrint = [this](TVrnLabel *) { ++Befores; };
        label->OnAfterPrint = [this](TVrnLabel *) { ++Afters; };
        label->UpdateMemo();
        // Every expected height below is built from this 15-pixel line spacing and the 2-pixel
        // margin on each side.
        EXPECT_EQ(label->IxoMemo().LineHeight(), 15);
        return label;
    }
    // Answers prefix plus 0 to n - 1, e.g. L0, L1, L2 for n = 3.
    static QStringList Numbered(int n, const QString &prefix = QStringLiteral("L"))
    {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << prefix + QString::number(i);
        return out;
    }
    int Befores = 0, Afters = 0;
};

TEST_F(TextMemoTest, SplitsAcrossPagesAndContinuesBelowTheBandTop)
{
    TVrnTextLabel *label = Memo(Numbered(10));
    EXPECT_TRUE(label->Stretch()); // wrapping makes it stretch
    PlaceBand(0, 300, 100);
    label->StartPrint();
    // Room 100 less two 2-pixel margins leaves 96, six 15-pixel lines: 6 × 15 + 4 = 94.
    EXPECT_EQ(label->SpendHeight(Page, 100), 94);
    EXPECT_EQ(label->PrintHeight(Page, 100, 94), 94);
    EXPECT_EQ(Printed(), Numbered(6));
    // Band y 300 + label top 0 + margin 2 = 302.
    EXPECT_EQ(FirstY(), 302);
    // DataRow is the index of the next line to print, L6.
    EXPECT_EQ(label->DataRow(), 6);
    EXPECT_FALSE(label->EndPrint());

    // Next page: the rest, one pixel below the band's top.
    PlaceBand(0, 50, 50);
    Dc.Clear();
    // The four remaining lines with margins take 64; a continued piece asks for one pixel more.
    EXPECT_EQ(label->SpendHeight(Page, 100), 4 * 15 + 4 + 1);
    EXPECT_EQ(label->PrintHeight(Page, 100, 65), 4 * 15 + 4);
    EXPECT_EQ(Printed(), (QStringList{"L6", "L7", "L8", "L9"}));
    // 50 + 1 + 2 = 53.
    EXPECT_EQ(FirstY(), 53);
    EXPECT_TRUE(label->EndPrint());
    // Two pieces, yet each event fired only once.
    EXPECT_EQ(Befores, 1);
    EXPECT_EQ(Afters, 1);
}

TEST_F(TextMemoTest, PieceWithoutRoomTakesTheWholeRoom)
{
    TVrnTextLabel *label = Memo(Numbered(10));
    PlaceBand(0, 300, 100);
    label->StartPrint();
    label->PrintHeight(Page, 100, 0);
    // Further down a page with 10 pixels left: nothing fits, the band moves on.
    PlaceBand(0, 400, 100);
    Dc.Clear();
    // Nothing fits in 10 pixels: the ask is the margins plus the continued piece's extra pixel, 4
    // + 1 = 5, while the piece itself takes all 10.
    EXPECT_EQ(label->SpendHeight(Page, 10), 5);
    EXPECT_EQ(label->PrintHeight(Page, 10, 0), 10);
    EXPECT_TRUE(Printed().isEmpty());
    EXPECT_EQ(label->DataRow(), 6);
    EXPECT_FALSE(label->EndPrint());
    // Room below zero is no room, and the memo never goes back.
    EXPECT_EQ(label->PrintHeight(Page, -40, 0), 0);
    EXPECT_EQ(label->DataRow(), 6);
}

TEST_F(TextMemoTest, LineTallerThanAFreshPagePrintsAloneAndTheRunEnds)
{
    TVrnTextLabel *label = Memo(Numbered(3));
    label->SetWrapHeightPercent(300); // lines 45 pixels apart on pages with 30 pixels of room
    PlaceBand(0, 300, 100);
    label->StartPrint();
    int pieces = 0;
    // The limit of 10 stops the loop should EndPrint never turn true; the first piece asks for the
    // design height 17, a continued one for 45 + 4 + 1 = 50.
    while (!label->EndPrint() && pieces < 10) {
        // The first piece asks for the label's height, a continued one for its line.
        EXPECT_EQ(label->SpendHeight(Page, 30), pieces == 0 ? 17 : 50);
        Dc.Clear();
        // Each piece is one 45-pixel line plus 4 of margins, 49, though only 30 pixels are free.
        EXPECT_EQ(label->PrintHeight(Page, 30, 0), 49);
        EXPECT_EQ(Printed(), QStringList{QStringLiteral("L%1").arg(pieces)});
        ++pieces;
        PlaceBand(0, 50, 50); // the next piece starts a fresh page
    }
    EXPECT_EQ(pieces, 3);
    EXPECT_TRUE(label->EndPrint());
}

TEST_F(TextMemoTest, FixedHeightMemoPrintsWhatFitsAtLeastOneLine)
{
    // Heights 40 and 10 leave 36 and 6 pixels inside the margins: two lines, and one line because
    // a fixed memo prints at least one; 200 holds all five.
    const struct {
        int Height;
        QStringList Lines;
    } cases[] = {{40, {"L0", "L1"}}, {10, {"L0"}}, {200, Numbered(5)}};
    TVrnTextLabel *label = Memo(Numbered(5));
    label->SetStretch(false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Height);
        label->SetHeight(c.Height);
        Dc.Clear();
        label->Print(Page, c.Height);
        EXPECT_EQ(Printed(), c.Lines);
        EXPECT_TRUE(label->EndPrint());
        // In a stretching band it still asks for its own height only.
        label->StartPrint();
        // The label's top is 0, so the ask is exactly its height.
        EXPECT_EQ(label->SpendHeight(Page, 1000), c.Height);
    }
}

TEST_F(TextMemoTest, ContinuedPieceSkipsEmptyLinesOnlyWithSuppressWhiteSpace)
{
    const QStringList lines = {"A", "B", "", "", "C"};
    for (bool suppress : {true, false}) {
        SCOPED_TRACE(suppress);
        TVrnTextLabel *label = Memo(lines);
        label->SetSuppressWhiteSpace(suppress);
        PlaceBand(0, 300, 100);
        label->StartPrint();
        // Room 40 holds two lines (36 / 15), so the next piece starts at the first empty line, row
        // 2.
        label->PrintHeight(Page, 40, 0);
        EXPECT_EQ(label->DataRow(), 2);
        PlaceBand(0, 50, 50);
        Dc.Clear();
        // With suppression both empty lines are skipped, 15 + 4 + 1 = 20; without, three lines, 45
        // + 4 + 1 = 50.
        EXPECT_EQ(label->SpendHeight(Page, 100), (suppress ? 1 : 3) * 15 + 5);
        label->PrintHeight(Page, 100, 0);
        EXPECT_EQ(Printed(), QStringList{"C"});
        // 83 = 53 + two empty 15-pixel lines.
        EXPECT_EQ(FirstY(), suppress ? 53 : 83);
        // Freed so the next pass's Memo adds a fresh M1.
        label->Free();
    }
}

TEST_F(TextMemoTest, DesignViewStartsAtTheFirstLine)
{
    TVrnTextLabel *label = Memo(Numbered(3));
    label->SetHeight(60);
    label->StartPrint();
    // Room 30 prints only L0 and moves DataRow to 1; the design paint still starts from L0 and in
    // 56 pixels shows all three.
    label->PrintHeight(Page, 30, 0);
    Dc.Clear();
    label->PaintTo(&Dc, 0, 0);
    EXPECT_EQ(Printed(), Numbered(3));
}

TEST_F(LabelTest, FillInTextsOnlyInTheDesignView)
{
    // A text label with neither caption nor lines, and a variable label with no variable.
    auto *text = Add<TVrnTextLabel>(QStringLiteral("T1"));
    auto *var = Add<TVrnvarlabel>(QStringLiteral("V1"), 100);
    const struct {
        TVrnLabel *Label;
        QString Shown;
    } cases[] = {{text, QStringLiteral("Fill in caption.")}, {var, QStringLiteral("Fill in variable.")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Shown.toStdString());
        Dc.Clear();
        c.Label->PaintTo(&Dc, 0, 0);
        EXPECT_TRUE(Texts().join(QLatin1Char('\n')).contains(c.Shown)) << Dc.Text().toStdString();
        // The placeholder is only painted: neither DisplayText nor DataNow carries it, and
        // printing draws no text.
        EXPECT_TRUE(c.Label->DisplayText().isEmpty());
        EXPECT_TRUE(c.Label->DataNow().isEmpty());
        Dc.Clear();
        c.Label->Print(Page, 100);
        EXPECT_TRUE(Texts().isEmpty());
    }
    // Lines stand in for an empty caption on one line.
    text->SetLines({QStringLiteral("first"), QStringLiteral("second")});
    // With an empty caption DataNow answers the first of the lines; a caption set afterwards takes
    // precedence.
    EXPECT_EQ(text->DataNow(), QStringLiteral("first"));
    text->SetCaption(QStringLiteral("caption"));
    EXPECT_EQ(text->DataNow(), QStringLiteral("caption"));
}

TEST_F(LabelTest, PropertiesStreamAndOldAutoSizeLoads)
{
    auto *text = Add<TVrnTextLabel>(QStringLiteral("T1"));
    text->SetCaption(QStringLiteral("Total"));
    text->SetAlignVertical(laCenterVert);
    text->SetAlignHorizontal(laRight);
    text->SetShade(spLight);
    text->SetBorderType(btUnderLine);
    text->SetBorderMargin(4);
    text->SetRotateFont(90);
    text->SetWrapHeightPercent(150);
    text->SetLines({QStringLiteral("a"), QStringLiteral("b")});
    text->SetRow(3);
    text->SetRtfPrint(false);
    text->SetClipType(ctNoClip);
    text->SetAutoSize(true);
    auto *var = Add<TVrnvarlabel>(QStringLiteral("V1"), 100);
    var->SetSuppressRepeats(true);
    var->SetUseDisplayText(true);
    var->DataFormat()->SetDisplayFormat(QStringLiteral("0.00"));

    const QString first = ComponentToText(Form);
    // Old definitions carried AutoSize for variable labels as well.
    QString old = first;
    // Adds AutoSize to the variable label's block as older definitions held it; ASSERT_NE proves
    // the insertion happened.
    old.replace(QStringLiteral("object V1: TVrnvarlabel\n"),
                QStringLiteral("object V1: TVrnvarlabel\n AutoSize = True\n"));
    ASSERT_NE(old, first);
    std::unique_ptr<TComponent> copy(TextToComponent(old));
    // Reading the old text and writing it again gives the first text, so AutoSize on a variable
    // label is read but not kept.
    EXPECT_EQ(ComponentToText(copy.get()).toStdString(), first.toStdString());
    auto *t = dynamic_cast<TVrnTextLabel *>(copy->FindComponent(QStringLiteral("T1")));
    auto *v = dynamic_cast<TVrnvarlabel *>(copy->FindComponent(QStringLiteral("V1")));
    ASSERT_TRUE(t && v);
    EXPECT_TRUE(t->AutoSize());
    EXPECT_FALSE(v->AutoSize());
    EXPECT_EQ(t->AlignVertical(), laCenterVert);
    EXPECT_EQ(t->Shade(), spLight);
    EXPECT_FALSE(t->Transparent());
    EXPECT_EQ(t->WrapHeightPercent(), 150);
    EXPECT_EQ(t->Lines(), (QStringList{"a", "b"}));
    EXPECT_EQ(t->Row(), 3);
    EXPECT_FALSE(t->RtfPrint());
    EXPECT_TRUE(v->SuppressRepeats());
    EXPECT_TRUE(v->UseDisplayText());
    EXPECT_EQ(v->DataFormat()->DisplayFormat(), QStringLiteral("0.00"));
    // Both loaded labels are in the loaded band's label list.
    EXPECT_EQ(v->Band()->Labels()->size(), 2u);
}

TEST_F(LabelTest, AutoSizeActsOnlyWhileDesigning)
{
    for (bool designing : {false, true}) {
        SCOPED_TRACE(designing);
        Build(designing);
        auto *label = Add<TVrnTextLabel>(QStringLiteral("T1"));
        label->SetCaption(QStringLiteral("A caption wider than the label"));
        label->SetAutoSize(true);
        if (!designing) {
            // Outside the designer, AutoSize leaves the 65 × 17 bounds alone.
            EXPECT_EQ(label->Width(), 65);
            EXPECT_EQ(label->Height(), 17);
            continue;
        }
        EXPECT_GT(label->Width(), 65);
        const int32_t wide = label->Width(), high = label->Height();
        label->SetBorderMargin(5); // three more on every side
        EXPECT_EQ(label->Width(), wide + 6);
        EXPECT_EQ(label->Height(), high + 6);
        label->SetCaption(QStringLiteral("A"));
        EXPECT_LT(label->Width(), wide);
    }
}

// A design object that records each RulerXY call as "x,y".
class TDesignSpy : public TVrnRptDsgn {
public:
    void RulerXY(int32_t x, int32_t y) override { Calls << QStringLiteral("%1,%2").arg(x).arg(y); }
    QStringList Calls;
};

TEST_F(LabelTest, DesignerRulersFollowTheMouseOverALabel)
{
    auto *label = Add<TVrnTextLabel>(QStringLiteral("T1"), 30, 7);
    // The hit-test lParam packs y in the high word and x in the low: x 3, y 4.
    label->Perform(CM_DESIGNHITTEST, 0, (4 << 16) | 3); // no design object: nothing
    TDesignSpy spy;
    Report->SetRepDesign(&spy);
    label->Perform(CM_DESIGNHITTEST, 0, (4 << 16) | 3);
    // Detached before the spy on the stack goes away.
    Report->SetRepDesign(nullptr);
    // x is the label's left plus 3, 30 + 3 = 33; y is the band's top plus the label's top 7 plus
    // 4.
    EXPECT_EQ(spy.Calls, QStringList{QStringLiteral("33,%1").arg(Band->Top() + 7 + 4)});
}

// A band that records the labels its WM_VRN_MODIFYLABEL messages name.
class TSpyBand : public TVrnBand {
    IXO_CLASS(TSpyBand, TVrnBand)
public:
    explicit TSpyBand(TComponent *owner) : TVrnBand(owner) {}
    // Routes WM_VRN_MODIFYLABEL to ModifyLabel.
    static void Publish(TPublisher<TSpyBand> &p) { p.Message(WM_VRN_MODIFYLABEL, &TSpyBand::ModifyLabel); }
    void ModifyLabel(TMessage &m)
    {
        ++Messages;
        // The ticket in LParam gives back the label, or null once that label has been freed.
        Named = VrnTakeLabelTicket(m.LParam);
    }
    int Messages = 0;
    TVrnLabel *Named = nullptr;
};

TEST_F(LabelTest, WrittenTextLabelTellsItsBandOnlyWhileDesigning)
{
    for (bool designing : {false, true}) {
        SCOPED_TRACE(designing);
        Build(designing);
        auto *band = new TSpyBand(Form);
        band->SetParent(Page);
        auto *label = new TVrnTextLabel(Form);
        label->SetParent(band);
        ComponentToText(Form);
        // Streaming the form while designing leaves one message for the band, which
        // ProcessMessages delivers.
        ProcessMessages();
        EXPECT_EQ(band->Messages, designing ? 1 : 0);
        EXPECT_EQ(band->Named, designing ? label : nullptr);

        // A label freed before the message arrives is not handed on.
        ComponentToText(Form);
        // Freed after the message is sent: the band still counts it but is handed no label.
        label->Free();
        ProcessMessages();
        EXPECT_EQ(band->Messages, designing ? 2 : 0);
        EXPECT_EQ(band->Named, nullptr);
    }
}

} // namespace
} // namespace ixo
