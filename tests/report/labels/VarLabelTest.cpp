// Variable labels: the value they print, repeats left out, a field's display
// text, memo values, values in rich text, and the variable's lifetime.
#include "LabelFixture.h"

#include "framework/db/Fields.h"
#include "framework/db/MemDataSet.h"
#include "report/VrnFormat.h"
#include "report/VrnRtf.h"
#include "report/VrnVar.h"
#include "tests/common/TestUtil.h"

namespace ixo {
namespace {

class VarLabelTest : public test::LabelTest {
protected:
    // An expression variable of the type on the page, initialized as a run does.
    TVrnExprVar *Var(TVrnDataTypes type, const QString &name = QStringLiteral("Expr1")) { return ExprVar(name, type); }
    TVrnvarlabel *Label(TVrnVar *var, int32_t left = 10)
    {
        auto *label = Add<TVrnvarlabel>(QStringLiteral("V%1").arg(left), left, 5);
        label->SetVariable(var);
        return label;
    }
    // The next record's value: the current one becomes the previous one.
    static void Next(TVrnVar *var, const QString &value)
    {
        var->UpdateLast();
        var->SetAsString(value);
    }
    // The rows of a rich-text pass of the labels (as the band writes them).
    QString RtfRows(const QList<TVrnLabel *> &labels)
    {
        test::TempDir dir;
        TVrnRtfFile rtf(dir.File(QStringLiteral("out.rtf")));
        for (TVrnLabel *l : labels)
            l->StartPrint();
        for (int row = 0; row < 20 && !std::all_of(labels.begin(), labels.end(), [](auto *l) { return l->EndPrint(); });
             ++row) {
            for (TVrnLabel *l : labels)
                l->PrintTab(Page, rtf, row);
            for (TVrnLabel *l : labels)
                l->PrintRtf(Page, rtf, row);
            rtf.NewParagraph();
        }
        QString body = QString::fromLatin1(rtf.Body());
        return body.mid(body.indexOf(QLatin1String("\\tx")));
    }
};

TEST_F(VarLabelTest, PrintsTheFormattedValue)
{
    TVrnExprVar *var = Var(dtypeFloat);
    TVrnvarlabel *label = Label(var);
    label->SetCaption(QStringLiteral("unused"));
    label->DataFormat()->SetDisplayFormat(QStringLiteral("0.00"));
    var->SetAsFloat(3.5);
    label->Print(Page, 100);
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("TextOutW 12 20 \"3.50\"")});
    // An empty value prints empty, not the caption or the variable's name.
    var->SetIsNull(true);
    label->DataFormat()->SetSuppressNulls(true);
    EXPECT_EQ(label->DataNow(), QString());
}

TEST_F(VarLabelTest, SuppressRepeatsLeavesOutEqualFollowingValues)
{
    TVrnExprVar *var = Var(dtypeString);
    TVrnvarlabel *label = Label(var);
    label->SetSuppressRepeats(true);
    label->SetTransparent(false);
    label->SetBorderType(btSingle);
    QStringList printed;
    for (const QString &value : {QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B")}) {
        Next(var, value);
        Dc.Clear();
        label->Print(Page, 100);
        // Nothing at all for a repeat: no background, no border, no text.
        if (Dc.Lines().isEmpty()) {
            printed << QStringLiteral("-");
            continue;
        }
        EXPECT_EQ(Drawn({QStringLiteral("FillRect")}).size(), 5);
        printed << Texts().value(0).section(QLatin1Char('"'), 1, 1);
    }
    EXPECT_EQ(printed, (QStringList{"A", "-", "B"}));
}

TEST_F(VarLabelTest, FieldDisplayTextOnPaperAndInRichText)
{
    auto *ds = new TMemDataSet(Form);
    ds->FieldDefs().Add(QStringLiteral("Amount"), ftFloat);
    ds->AppendRecord({2.5});
    auto *source = new TDataSource(Form);
    source->SetDataSet(ds);
    auto *field = new TVrnDBVar(Form);
    field->SetName(QStringLiteral("Amount"));
    field->SetParent(Page);
    field->SetDataSource(source);
    field->SetDataField(QStringLiteral("Amount"));
    ds->Open();
    dynamic_cast<TFloatField *>(ds->FieldByName(QStringLiteral("Amount")))
        ->SetDisplayFormat(QStringLiteral("#,##0.000"));
    field->SetUpdateMode(umNeedUpdate);
    ASSERT_TRUE(field->Active());

    TVrnvarlabel *shown = Label(field, 10);
    shown->SetUseDisplayText(true);
    TVrnvarlabel *plain = Label(field, 100);
    shown->Print(Page, 100);
    plain->Print(Page, 100);
    EXPECT_EQ(Texts(), (QStringList{"TextOutW 12 20 \"2.500\"", "TextOutW 102 20 \"2.5\""}));

    Page->SetOutputType(otRichText);
    EXPECT_EQ(RtfRows({shown, plain}), QStringLiteral(R"(\tx150 \tx1500 \tab 2.500\tab 2.5\par )"));
}

TEST_F(VarLabelTest, MemoValueIsAMemoAndValuesAreEscapedInRichText)
{
    TVrnExprVar *memo = Var(dtypeMemo, QStringLiteral("Memo1"));
    memo->SetAsString(QStringLiteral("{a}\r\nb\\c"));
    TVrnvarlabel *label = Label(memo);
    EXPECT_TRUE(label->IsMemo());
    label->SetHeight(60);
    // Without wrapping a memo prints its first line only.
    label->Print(Page, 100);
    EXPECT_EQ(Printed(), QStringList{QStringLiteral("{a}")});
    label->SetWrapText(true);
    Dc.Clear();
    label->Print(Page, 100);
    EXPECT_EQ(Printed(), (QStringList{"{a}", R"(b\\c)"})); // as the recording quotes it

    // A text label bound to the same variable is a memo only when it wraps.
    auto *text = Add<TVrnTextLabel>(QStringLiteral("T1"), 200, 5);
    text->SetVariable(memo);
    EXPECT_FALSE(text->IsMemo());

    Page->SetOutputType(otRichText);
    EXPECT_EQ(RtfRows({label}), QStringLiteral(R"(\tx195 \tab \{a\}\par \tx195 \tab b\\c\par )"));
}

TEST_F(VarLabelTest, GraphicValueRaisesWhenItPrints)
{
    TVrnExprVar *picture = Var(dtypeGraphic, QStringLiteral("Picture1"));
    TVrnvarlabel *label = Label(picture);
    EXPECT_FALSE(label->IsMemo());
    const QString message = QStringLiteral("I am not allowing blob or graphic value AsString.");
    try {
        label->Print(Page, 100);
        ADD_FAILURE() << "printed";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), message);
    }
    Page->SetOutputType(otRichText);
    try {
        RtfRows({label});
        ADD_FAILURE() << "written";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), message);
    }
}

TEST_F(VarLabelTest, DesignViewShowsTheVariableUntilItHasAValue)
{
    Build(true);
    // An expression variable made in the designer has no value to show.
    auto *var = new TVrnExprVar(Form);
    var->SetName(QStringLiteral("Customer"));
    var->SetParent(Page);
    var->SetDataType(dtypeString);
    ASSERT_FALSE(var->Active());
    ASSERT_FALSE(var->Initialized());
    TVrnvarlabel *label = Label(var);
    label->PaintTo(&Dc, 0, 0);
    EXPECT_TRUE(var->Initialized()); // painting initializes it
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("TextOutW 2 15 \"Customer\"")});
    EXPECT_EQ(label->DisplayText(), QStringLiteral("Customer"));
    // Once it has a value, the design view shows the value.
    var->SetActive(true);
    var->SetAsString(QStringLiteral("Smith"));
    Dc.Clear();
    label->PaintTo(&Dc, 0, 0);
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("TextOutW 2 15 \"Smith\"")});
}

TEST_F(VarLabelTest, PageKnowsTheVariableIsUsedUntilTheLabelLetsGo)
{
    TVrnExprVar *var = Var(dtypeString);
    EXPECT_FALSE(Page->VarUsed(var));
    TVrnvarlabel *label = Label(var);
    EXPECT_TRUE(Page->VarUsed(var));
    label->SetVariable(nullptr);
    EXPECT_FALSE(Page->VarUsed(var));
    label->SetVariable(var);
    // A variable that goes is forgotten by the label.
    var->Free();
    EXPECT_EQ(label->Variable(), nullptr);
    EXPECT_TRUE(label->DataNow().isEmpty());
}

} // namespace
} // namespace ixo
