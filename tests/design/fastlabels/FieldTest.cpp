// The field behind a dropped database variable: found through the data
// set's field definitions, with a field object of its own while the data
// set has none, and the label formatted after the field object or, failing
// one, after the definition.
#include "FastLabelsFixture.h"

#include "framework/db/Fields.h"
#include "framework/rtl/Exceptions.h"
#include "report/VrnFormat.h"

namespace ixo::test {
namespace {

// A data set whose definitions cannot be read once told so.
class TFailingData : public TMemDataSet {
public:
    using TMemDataSet::TMemDataSet;
    // Set to true before the definitions are read, so that reading them throws.
    bool Fail = false;

protected:
    void InternalInitFieldDefs() override
    {
        // The throw comes before the base class reads anything, so no definition is found.
        if (Fail) throw Exception(QStringLiteral("cannot read the definitions"));
        TMemDataSet::InternalInitFieldDefs();
    }
};

// The defaults are what a plain string definition leaves on a label: general float, 0 digits,
// width 15, left-aligned, no wrap.
struct Expect {
    TFloatFormat Float = ffGeneral;
    int32_t Digits = 0, Width = 15;
    bool CurrencyDecimals = false;
    const char *Display = "";
    TVrnHorizontalAlign Align = laLeft;
    bool Wrap = false;
};

void Check(const TVrnvarlabel &l, const Expect &e)
{
    const TVrnFormat &f = *l.DataFormat();
    EXPECT_EQ(f.FloatFormat(), e.Float);
    EXPECT_EQ(f.Digits(), e.Digits);
    EXPECT_EQ(f.Width(), e.Width);
    EXPECT_EQ(f.UseCurrencyDecimals(), e.CurrencyDecimals);
    EXPECT_EQ(f.DisplayFormat(), QString::fromLatin1(e.Display));
    EXPECT_EQ(l.AlignHorizontal(), e.Align);
    EXPECT_EQ(l.WrapText(), e.Wrap);
    // Stretch is expected to match WrapText, since wrapping and stretching come together.
    EXPECT_EQ(l.Stretch(), e.Wrap);
}

TEST_F(FastLabels, FieldObjectsFormatTheLabel)
{
    TMemDataSet data(nullptr);
    struct Case {
        const char *Name;
        TFieldType Type;
        std::function<void(TField *)> Setup;
        Expect Want;
    } cases[] = {
        {"Code", ftString, [](TField *f) { f->SetEditMask(QStringLiteral(">LL")); }, {.Display = ">LL"}},
        {"Mid", ftString, [](TField *f) { f->SetAlignment(taCenter); }, {.Align = laCenter}},
        {"Qty",
         ftSmallint,
         [](TField *f) { static_cast<TIntegerField *>(f)->SetDisplayFormat(QStringLiteral("000")); },
         {.Display = "000", .Align = laRight}},
        {"Rate",
         ftFloat,
         [](TField *f) {
             auto *real = static_cast<TFloatField *>(f);
             real->SetDisplayFormat(QStringLiteral("0.0"));
             // Precision 7 shows up as format width 7. The digits stay at the 2 that a float field
             // gets.
             real->SetPrecision(7);
         },
         {.Float = ffNumber, .Digits = 2, .Width = 7, .Display = "0.0", .Align = laRight}},
        {"Price", ftCurrency, nullptr, {.Float = ffCurrency, .CurrencyDecimals = true, .Align = laRight}},
        {"Paid", ftBoolean, nullptr, {}},
        {"Shipped",
         ftDate,
         [](TField *f) { static_cast<TDateTimeField *>(f)->SetDisplayFormat(QStringLiteral("dd.mm.yy")); },
         {.Display = "dd.mm.yy"}},
        {"Remark", ftMemo, nullptr, {.Wrap = true}},
    };
    // All definitions are added before any field object is made. String definitions get size 10.
    for (const Case &c : cases)
        data.FieldDefs().Add(QString::fromLatin1(c.Name), c.Type, c.Type == ftString ? 10 : 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // A field object is made on the data set first, so TMyField must find it rather than make
        // one of its own.
        TField *own = data.FieldDefs().Find(QString::fromLatin1(c.Name))->CreateField(&data);
        if (c.Setup) c.Setup(own);
        {
            TMyField field(QString::fromLatin1(c.Name), &data);
            EXPECT_EQ(field.Field, own);
            EXPECT_FALSE(field.DeleteField);
            TVrnvarlabel label(nullptr);
            field.FormatFieldLabel(&label);
            Check(label, c.Want);
        }
        // Once TMyField is gone, the data set still holds only its own field. Deleting that field
        // lets the next case start with none.
        EXPECT_EQ(data.FieldCount(), 1);
        delete own;
    }
}

TEST_F(FastLabels, DefinitionsFormatTheLabelWithoutAFieldObject)
{
    TMemDataSet data(nullptr);
    const struct {
        TFieldType Type;
        Expect Want;
    } cases[] = {
        {ftInteger, {.Align = laRight}},
        {ftWord, {.Align = laRight}},
        {ftFloat, {.Float = ffNumber, .Digits = 2, .Align = laRight}},
        {ftBCD, {.Float = ffNumber, .Digits = 2, .Align = laRight}},
        {ftCurrency, {.Float = ffCurrency, .CurrencyDecimals = true, .Align = laRight}},
        {ftDate, {.Display = "dddd"}},
        {ftTime, {.Display = "tttt"}},
        {ftDateTime, {.Display = "ddddtttt"}},
        {ftMemo, {.Wrap = true}},
        {ftString, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(FieldTypeName(c.Type).toStdString());
        // The definitions are cleared, so Items(0) is this case's only definition.
        data.FieldDefs().Clear();
        data.FieldDefs().Add(QStringLiteral("F"), c.Type);
        // With no data set nothing can be looked up, so the definition is set by hand and no field
        // object exists.
        TMyField field(QStringLiteral("F"), nullptr);
        field.FieldDef = data.FieldDefs().Items(0);
        EXPECT_EQ(field.Field, nullptr);
        TVrnvarlabel label(nullptr);
        field.FormatFieldLabel(&label);
        Check(label, c.Want);
    }
    // Only variable labels are formatted.
    TMyField field(QStringLiteral("F"), nullptr);
    field.FieldDef = data.FieldDefs().Items(0);
    TVrnTotalvarLabel total(nullptr);
    total.DataFormat()->SetFloatFormat(ffFixed);
    field.FormatFieldLabel(&total);
    // A total label's ffFixed survives, because FormatFieldLabel leaves it alone.
    EXPECT_EQ(total.DataFormat()->FloatFormat(), ffFixed);
}

TEST_F(FastLabels, AFieldObjectIsMadeWhileNeededAndOnlyForAKnownField)
{
    TFailingData data(nullptr);
    data.FieldDefs().Add(QStringLiteral("Amount"), ftCurrency);
    {
        // The lower-case name still finds the definition "Amount".
        TMyField field(QStringLiteral("amount"), &data);
        ASSERT_NE(field.FieldDef, nullptr);
        // Matched by name only exactly: a field of its own is made.
        ASSERT_NE(field.Field, nullptr);
        EXPECT_TRUE(field.DeleteField);
        EXPECT_EQ(field.GetDataType(), dtypeCurrency);
        EXPECT_EQ(data.FieldCount(), 1);
    }
    // Destroying the TMyField removes the field object it made.
    EXPECT_EQ(data.FieldCount(), 0);

    const struct {
        const char *What;
        const char *Name;
        TDataSet *DataSet;
        bool Fail;
    } none[] = {
        {"unknown name", "Total", &data, false},
        {"empty name", "", &data, false},
        {"no data set", "Amount", nullptr, false},
        {"definitions fail", "Amount", &data, true},
    };
    // Each case rebuilds the definition and sets Fail, so no case depends on the one before it.
    for (const auto &c : none) {
        SCOPED_TRACE(c.What);
        data.FieldDefs().Clear();
        data.FieldDefs().Add(QStringLiteral("Amount"), ftCurrency);
        data.Fail = c.Fail;
        TMyField field(QString::fromLatin1(c.Name), c.DataSet);
        EXPECT_EQ(field.FieldDef, nullptr);
        EXPECT_EQ(field.Field, nullptr);
        EXPECT_EQ(field.GetDataType(), dtypeUnknown);
        EXPECT_EQ(data.FieldCount(), 0);
    }
}

} // namespace
} // namespace ixo::test
