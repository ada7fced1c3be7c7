// What a drop makes: one label per picked variable, in the order the items
// were picked, of the class, name, format and size its value calls for;
// database variables formatted and sized after their fields.
#include "FastLabelsFixture.h"

#include "framework/db/Fields.h"
#include "framework/gdi/DeviceContext.h"
#include "framework/graphics/Canvas.h"
#include "report/VrnFormat.h"

namespace ixo::test {
namespace {

// Measures text in the font on a canvas over a null device context. The result is the reference
// width.
int32_t TextWidth(const TFont &font, const QString &text)
{
    TNullDC dc;
    TCanvas canvas(&dc);
    canvas.SetFont(font);
    return canvas.TextWidth(text);
}

TEST_F(FastLabels, LabelsFollowTheOrderInWhichTheItemsWerePicked)
{
    std::vector<TVrnTotalvar *> sums;
    // Ten totals named Sum0 to Sum9, with no variable behind them.
    for (int i = 0; i < 10; ++i)
        sums.push_back(Total(QStringLiteral("Sum%1").arg(i).toLatin1().constData(), nullptr));
    Offer(2);
    // Choice 2 lists exactly these ten totals.
    ASSERT_EQ(Items().size(), 10);
    Pick({5, 2, 9, 7});
    Pick({7}); // picked again: no longer selected
    // SelectedList gives the selected indices as text, in the order they were picked.
    EXPECT_EQ(window->SelectedList(), QStringList({"5", "2", "9"}));

    Drop(detail, 20, 3);
    const std::vector<TVrnLabel *> labels = window->VarLabels();
    ASSERT_EQ(labels.size(), 3u);
    const int expected[] = {5, 2, 9};
    for (size_t i = 0; i < 3; ++i) {
        auto *label = dynamic_cast<TVrnTotalvarLabel *>(labels[i]);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->TotalVariable(), sums[size_t(expected[i])]);
        // Names are numbered by place in the drop: TotalvarLabel, then TotalvarLabel1, then
        // TotalvarLabel2.
        EXPECT_EQ(label->Name(), i == 0 ? QStringLiteral("TotalvarLabel") : QStringLiteral("TotalvarLabel%1").arg(i));
        EXPECT_EQ(label->Parent(), detail);
        EXPECT_EQ(label->Owner(), form);
        // For example, the third label is at 20 + 2 × 106 = 232.
        EXPECT_EQ(label->Left(), 20 + 106 * int32_t(i)); // an inch each, 10 apart
        EXPECT_EQ(label->Top(), 3);
    }
    // With no Layout call the labels still go in a row, but no dividers come with them.
    EXPECT_TRUE(window->VarDividers().empty());
    // The drop selects exactly its labels, in drop order.
    EXPECT_EQ(Selection(), std::vector<TPersistent *>(labels.begin(), labels.end()));
}

TEST_F(FastLabels, EachValueTypeGetsItsLabelClassNameFormatAndSize)
{
    TVrnExprVar *amount = Expr("Amount", dtypeFloat);
    Expr("Count", dtypeInteger);
    Expr("When", dtypeDateTime);
    Expr("Notes", dtypeMemo);
    Expr("Flag", dtypeBoolean);
    Expr("Photo", dtypeGraphic);
    Expr("Raw", dtypeBlob);
    Total("AmountSum", amount);
    Expr("Money", dtypeCurrency);
    Expr("Short", dtypeString);
    // The design view shows a variable label's variable by its name.
    Expr("AVariableWhoseNameIsWiderThanALabelIsAtFirst", dtypeString);
    Offer(0);
    // Choice 0 lists 2 system variables and the 11 made here. Picking 2 to 12 therefore takes the
    // made ones in the order they were made.
    ASSERT_EQ(Items().size(), 13);
    Layout(window->sbVert);
    Pick({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    Drop(detail, 8, 0);

    const int32_t line = LineHeight(detail);
    // Rows follow the order in which the variables were made. A width of -1 is left unchecked,
    // because it depends on the font.
    struct Row {
        const char *Class, *Name;
        int32_t Width, Height; // -1: not checked
        TFloatFormat Float;
        int32_t Digits;
        TVrnHorizontalAlign Align;
        const char *Display;
        bool Wrap;
    } rows[] = {
        {"TVrnvarlabel", "varlabel", -1, line, ffNumber, 2, laRight, "", false},
        {"TVrnvarlabel", "varlabel1", -1, line, ffNumber, 0, laRight, "", false},
        {"TVrnvarlabel", "varlabel2", -1, line, ffGeneral, 0, laLeft, "ddddd", false},
        {"TVrnvarlabel", "varlabel3", 192, line, ffGeneral, 0, laLeft, "", true},
        {"TVrnCheckLabel", "CheckLabel", 12, 12, ffGeneral, 0, laLeft, "", false},
        {"TVrnImageLabel", "ImageLabel", 96, 96, ffGeneral, 0, laLeft, "", false},
        {"TVrnImageLabel", "ImageLabel1", 96, 96, ffGeneral, 0, laLeft, "", false},
        {"TVrnTotalvarLabel", "TotalvarLabel", 96, line, ffNumber, 2, laRight, "", false},
        {"TVrnvarlabel", "varlabel4", -1, line, ffGeneral, 0, laLeft, "", false},
        {"TVrnvarlabel", "varlabel5", -1, line, ffGeneral, 0, laLeft, "", false},
        {"TVrnvarlabel", "varlabel6", -1, line, ffGeneral, 0, laLeft, "", false},
    };
    const std::vector<TVrnLabel *> labels = window->VarLabels();
    ASSERT_EQ(labels.size(), std::size(rows));
    for (size_t i = 0; i < labels.size(); ++i) {
        const Row &row = rows[i];
        TVrnLabel *l = labels[i];
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(l->ClassName(), QString::fromLatin1(row.Class));
        EXPECT_EQ(l->Name(), QString::fromLatin1(row.Name));
        if (row.Width >= 0) {
            EXPECT_EQ(l->Width(), row.Width);
        }
        EXPECT_EQ(l->Height(), row.Height);
        EXPECT_EQ(l->AlignHorizontal(), row.Align);
        EXPECT_EQ(l->WrapText(), row.Wrap);
        EXPECT_EQ(l->Stretch(), row.Wrap);
        const TVrnRootFormat *format = nullptr;
        if (auto *v = dynamic_cast<TVrnvarlabel *>(l)) format = v->DataFormat();
        if (auto *t = dynamic_cast<TVrnTotalvarLabel *>(l)) format = t->DataFormat();
        if (format) {
            EXPECT_EQ(format->FloatFormat(), row.Float);
            EXPECT_EQ(format->Digits(), row.Digits);
            EXPECT_EQ(format->DisplayFormat(), QString::fromLatin1(row.Display));
        }
    }
    // The fifth label is the one for Flag.
    auto *check = dynamic_cast<TVrnCheckLabel *>(labels[4]);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->BorderType(), btSingle);
    EXPECT_EQ(check->Variable()->Name(), QStringLiteral("Flag"));
    // A text is widened to its current value, never narrowed.
    const int32_t firstWidth = TVrnvarlabel(nullptr).Width();
    EXPECT_EQ(labels[9]->Width(), firstWidth);
    EXPECT_EQ(labels[10]->Width(), TextWidth(window->Font(), labels[10]->DataNow()));
    EXPECT_GT(labels[10]->Width(), firstWidth);
}

TEST_F(FastLabels, DatabaseVariablesTakeTheirFieldsFormatSizeAndCaption)
{
    // Orders has no field objects of its own; prices has one, with a label
    // and a width.
    TMemDataSet *orders =
        MakeData("orders", {{"Name", ftString}, {"Paid", ftBoolean}, {"Logo", ftGraphic}, {"Remark", ftMemo}});
    // These variables bind to the latest data source, orders.
    AutoVar("ordersNameVar", "Name");
    AutoVar("ordersPaidVar", "Paid");
    AutoVar("ordersLogoVar", "Logo");
    AutoVar("ordersRemarkVar", "Remark");
    TMemDataSet *prices = MakeData("prices", {{"Price", ftCurrency}});
    // A field object of the prices data set, owned by the form. It exists before the drop, so the
    // drop uses it.
    TField *price = prices->FieldDefs().Items(0)->CreateField(form);
    price->SetDisplayLabel(QStringLiteral("Unit price"));
    price->SetDisplayWidth(7);
    TVrnDBVar *priceVar = AutoVar("pricesPriceVar", "Price");
    // Its caption falls back to the variable's name.
    MakeVar<TVrnDBVar>("Loose"); // no data source
    Total("PriceSum", priceVar);
    Offer(0);
    // 2 system variables plus the 7 made here.
    ASSERT_EQ(Items().size(), 9);
    // No captions button is pressed. With the header as caption band, the captions still land
    // there, as the loop below checks.
    Layout(window->sbVert, nullptr, pageHead);
    Pick({2, 3, 4, 5, 6, 7, 8});
    Drop(detail, 8, 0);

    const std::vector<TVrnLabel *> labels = window->VarLabels();
    ASSERT_EQ(labels.size(), 7u);
    // Widths are a character count times the width of "X". For example, Name is 20 wide because of
    // its string size, and Price is 7 wide because of its display width.
    auto x = [](TVrnLabel *l) { return TextWidth(l->Font(), QStringLiteral("X")); };
    auto *name = dynamic_cast<TVrnvarlabel *>(labels[0]);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Width(), 20 * x(name)); // the string field's size
    EXPECT_EQ(name->AlignHorizontal(), laLeft);
    EXPECT_EQ(labels[1]->ClassName(), QStringLiteral("TVrnCheckLabel"));
    EXPECT_EQ(labels[2]->ClassName(), QStringLiteral("TVrnImageLabel"));
    EXPECT_TRUE(labels[3]->WrapText());
    EXPECT_EQ(labels[3]->Width(), 192);
    auto *unit = dynamic_cast<TVrnvarlabel *>(labels[4]);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Width(), 7 * x(unit));
    EXPECT_EQ(unit->AlignHorizontal(), laRight);
    EXPECT_EQ(unit->DataFormat()->FloatFormat(), ffCurrency);
    EXPECT_TRUE(unit->DataFormat()->UseCurrencyDecimals());
    // Without a data source: a plain variable label, as first made.
    auto *loose = dynamic_cast<TVrnvarlabel *>(labels[5]);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->Width(), TVrnvarlabel(nullptr).Width());
    EXPECT_EQ(loose->DataFormat()->FloatFormat(), ffGeneral);
    // A total of a field is sized by the field; its format is left alone.
    auto *sum = dynamic_cast<TVrnTotalvarLabel *>(labels[6]);
    ASSERT_NE(sum, nullptr);
    // The total takes the width of the field it totals, 7 characters.
    EXPECT_EQ(sum->Width(), 7 * x(sum));
    const TVrnTotalvarLabel fresh(nullptr);
    EXPECT_EQ(sum->DataFormat()->FloatFormat(), fresh.DataFormat()->FloatFormat());
    EXPECT_EQ(sum->DataFormat()->Digits(), fresh.DataFormat()->Digits());

    // Captions: the field's display label, else the field name, else the
    // variable's name; as wide as the text and 15.
    QStringList captions;
    for (TVrnLabel *t : window->TextLabels()) {
        captions << t->Caption();
        EXPECT_EQ(t->Parent(), pageHead);
        // Each caption is as wide as its text plus 15, and as high as a line on the header.
        EXPECT_EQ(t->Width(), TextWidth(t->Font(), t->Caption()) + 15);
        EXPECT_EQ(t->Height(), LineHeight(pageHead));
    }
    EXPECT_EQ(captions, QStringList({"Name", "Paid", "Logo", "Remark", "Unit price", "Loose", "PriceSum"}));
    // The field objects made for the drop are gone again; Price's own stays.
    EXPECT_EQ(orders->FieldCount(), 0);
    ASSERT_EQ(prices->FieldCount(), 1);
    EXPECT_EQ(prices->Fields(0), price);
}

} // namespace
} // namespace ixo::test
