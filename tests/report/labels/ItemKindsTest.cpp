// What the check, total, line, shape, image and divider labels have in
// common: their defaults, what they store, and the variables they hold.
#include "LabelFixture.h"

#include "framework/classes/Filer.h"
#include "framework/graphics/pictures/Picture.h"
#include "report/VrnFormat.h"
#include "report/VrnVar.h"

#include <QRegularExpression>

namespace ixo {
namespace {

using test::LabelTest;

// Same three steps as for the drawn labels: defaults, a minimal write, then a round trip after
// changing properties on every kind.
TEST_F(LabelTest, ItemKindsStoreWhatDiffersFromTheirDefaults)
{
    auto *check = Add<TVrnCheckLabel>(QStringLiteral("C1"));
    auto *total = Add<TVrnTotalvarLabel>(QStringLiteral("TL1"));
    auto *line = Add<TVrnLine>(QStringLiteral("L1"));
    auto *shape = Add<TVrnShape>(QStringLiteral("S1"));
    auto *image = Add<TVrnImageLabel>(QStringLiteral("I1"));
    auto *divider = Add<TVrnVerticalDivider>(QStringLiteral("D1"));
    EXPECT_EQ(check->CheckStyle(), csCross);
    EXPECT_TRUE(total->AutoLevel());
    EXPECT_EQ(total->TotalType(), ttSum);
    EXPECT_EQ(total->AlignHorizontal(), laRight);
    // The total label's data format points back to the label that holds it.
    EXPECT_EQ(total->DataFormat()->VrnLabel(), total);
    EXPECT_EQ(line->LineType(), ltHorizontal);
    EXPECT_EQ(shape->ShapeType(), sstRectangle);
    EXPECT_TRUE(image->Picture()->Empty());
    EXPECT_EQ(divider->DividerWidth(), 1);
    EXPECT_EQ(divider->DividerColor(), TColor(0));
    // New ones write nothing beyond their bounds.
    const QString plain = ComponentToText(Form);
    // These five write only the fixture's bounds; the divider is checked apart because its bounds
    // differ.
    for (const char *kind : {"TVrnCheckLabel", "TVrnTotalvarLabel", "TVrnLine", "TVrnShape", "TVrnImageLabel"})
        EXPECT_TRUE(plain.contains(QRegularExpression(QStringLiteral(": %1\n"
                                                                     " *Left = 10\n *Top = 5\n"
                                                                     " *Width = 65\n *Height = 17\n *end\n")
                                                          .arg(QLatin1String(kind)))))
            << kind;
    // Though added like the others, the divider writes Top 1, Width 2 and Height 99, so only its
    // Left matches the fixture's placement.
    EXPECT_TRUE(plain.contains(QRegularExpression(
        QStringLiteral(": TVrnVerticalDivider\n *Left = 10\n *Top = 1\n *Width = 2\n *Height = 99\n *end\n"))))
        << plain.toStdString();

    // The variable, total and level sit on the page, so their names resolve when the copy is read
    // back.
    auto *var = OnPage<TVrnExprVar>(QStringLiteral("Paid"));
    auto *sum = OnPage<TVrnTotalvar>(QStringLiteral("Sum1"));
    auto *level = OnPage<TVrnLevel>(QStringLiteral("Level1"));
    check->SetVariable(var);
    check->SetCheckStyle(csCheck);
    check->Pen().SetWidth(2);
    total->SetTotalVariable(sum);
    total->SetLevel(level);
    // AutoLevel leaves its default of true here, so it too must be written.
    total->SetAutoLevel(false);
    total->SetTotalType(ttCount);
    total->SetAlignHorizontal(laLeft);
    total->DataFormat()->SetDigits(0);
    line->SetLineType(ltDiagonalRight);
    shape->SetShapeType(sstRoundSquare);
    shape->Brush().SetColor(clRed);
    image->SetVariable(var);
    image->SetCenter(true);
    image->SetAspect(true);
    image->SetBorderAspect(true);
    divider->SetDividerWidth(3);
    divider->SetDividerColor(clBlue);

    // Read back, the definition writes the same again; an old one's
    // "AutoSize" of a total label is read and dropped.
    const QString first = ComponentToText(Form);
    QString old = first;
    old.replace(QStringLiteral("object TL1: TVrnTotalvarLabel\n"),
                QStringLiteral("object TL1: TVrnTotalvarLabel\n AutoSize = True\n"));
    // Guards the replace, so reading the AutoSize line is really exercised.
    ASSERT_NE(old, first);
    std::unique_ptr<TComponent> copy(TextToComponent(old));
    EXPECT_EQ(ComponentToText(copy.get()).toStdString(), first.toStdString());
    auto *t = dynamic_cast<TVrnTotalvarLabel *>(copy->FindComponent(QStringLiteral("TL1")));
    ASSERT_NE(t, nullptr);
    // Links are found by name among the copy's own components.
    EXPECT_EQ(t->TotalVariable(), copy->FindComponent(QStringLiteral("Sum1")));
    EXPECT_EQ(t->Level(), copy->FindComponent(QStringLiteral("Level1")));
    EXPECT_EQ(t->TotalType(), ttCount);
    EXPECT_EQ(t->AlignHorizontal(), laLeft);
}

// Check and image labels link a plain variable through SetVariable, the total label a total
// through SetTotalVariable; each is counted as used only while linked.
TEST_F(LabelTest, ItemKindsHoldTheirVariablesUntilTheyGo)
{
    auto *var = OnPage<TVrnExprVar>(QStringLiteral("Value"));
    auto *sum = OnPage<TVrnTotalvar>(QStringLiteral("Sum1"));
    auto *check = Add<TVrnCheckLabel>(QStringLiteral("C1"));
    auto *image = Add<TVrnImageLabel>(QStringLiteral("I1"));
    auto *total = Add<TVrnTotalvarLabel>(QStringLiteral("TL1"));
    for (TVrnLabel *label : std::initializer_list<TVrnLabel *>{check, image, total}) {
        SCOPED_TRACE(label->Name().toStdString());
        // The static_cast gives both arms of the conditional the common TVrnVar type.
        TVrnVar *used = label == total ? static_cast<TVrnVar *>(sum) : var;
        EXPECT_FALSE(Page->VarUsed(used));
        EXPECT_EQ(label->DisplayText(), QStringLiteral("Fill in variable."));
        if (label == check) check->SetVariable(var);
        if (label == image) image->SetVariable(var);
        if (label == total) total->SetTotalVariable(sum);
        EXPECT_TRUE(Page->VarUsed(used));
        // While linked, the display text is the variable's name instead of the placeholder.
        EXPECT_EQ(label->DisplayText(), used->Name());
        if (label == check) check->SetVariable(nullptr);
        if (label == image) image->SetVariable(nullptr);
        if (label == total) total->SetTotalVariable(nullptr);
        EXPECT_FALSE(Page->VarUsed(used));
    }
    check->SetVariable(var);
    image->SetVariable(var);
    total->SetTotalVariable(sum);
    // Freeing each variable must clear every label's reference to it.
    var->Free();
    sum->Free();
    EXPECT_EQ(check->Variable(), nullptr);
    EXPECT_EQ(image->Variable(), nullptr);
    EXPECT_EQ(total->TotalVariable(), nullptr);
}

} // namespace
} // namespace ixo
