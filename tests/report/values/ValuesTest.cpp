// Report values: the read and write matrices of every kind, and copying,
// resetting and raw assignment.
#include "report/VrnCurr.h"
#include "report/VrnData.h"
#include "report/VrnFloat.h"
#include "tests/common/TestUtil.h"

#include "framework/rtl/FormatDateTime.h"
#include "framework/rtl/FormatNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace ixo;
using ixo::test::Hex;
using ixo::test::ToHex;

namespace {

// Returns a new, empty value of the given kind. It returns nullptr only for a number outside the
// enumeration.
std::unique_ptr<TVrnData> Make(TVrnDataTypes kind)
{
    switch (kind) {
    case dtypeUnknown:
        return std::make_unique<TVrnUnknown>();
    case dtypeString:
        return std::make_unique<TVrnString>();
    case dtypeFloat:
        return std::make_unique<TVrnFloat>();
    case dtypeInteger:
        return std::make_unique<TVrnInteger>();
    case dtypeBoolean:
        return std::make_unique<TVrnBoolean>();
    case dtypeDateTime:
        return std::make_unique<TVrnDateTime>();
    case dtypeBlob:
        return std::make_unique<TVrnBlob>();
    case dtypeMemo:
        return std::make_unique<TVrnMemo>();
    case dtypeGraphic:
        return std::make_unique<TVrnGraphic>();
    case dtypeCurrency:
        return std::make_unique<TVrnCurrency>();
    }
    return nullptr;
}

// Indexed directly by the enumeration value, so the array order must match TVrnDataTypes, starting
// from dtypeUnknown. The kind must be one of the ten listed.
const char *KindName(TVrnDataTypes kind)
{
    static const char *names[] = {"Unknown",  "String", "Float", "Integer", "Boolean",
                                  "DateTime", "Blob",   "Memo",  "Graphic", "Currency"};
    return names[kind];
}

double Num(const QString &s)
{
    return s == "nan" ? std::nan("") : s.toDouble();
}
QString Num(double v)
{
    // Seventeen significant digits bring any double back unchanged, so 45356.75 prints as
    // "45356.75" and -2 as "-2".
    return QString::number(v, 'g', 17);
}

// Seeds a value with its kind's native value, given as text.
void Seed(TVrnData &d, const QString &in)
{
    // DateTime and Float both take a double. Blob, Memo, Graphic and Unknown fall to the default
    // case and are loaded from hex bytes.
    switch (d.DataType()) {
    case dtypeString:
        d.SetValue(in);
        break;
    case dtypeInteger:
        d.SetValue(int64_t(in.toLongLong()));
        break;
    case dtypeBoolean:
        d.SetValue(in == "1");
        break;
    case dtypeDateTime:
    case dtypeFloat:
        d.SetValue(Num(in));
        break;
    case dtypeCurrency:
        d.SetValue(Currency::FromDouble(in.toDouble()));
        break;
    default: {
        TMemoryStream s(Hex(in.toLatin1().constData()));
        // The stream is left at its end. The test expects the load to read from the start anyway,
        // which proves SetValue does not depend on the caller's position.
        s.SetPosition(s.Size()); // loaded from its start all the same
        d.SetValue(s);
    }
    }
}

// The native value as text: what a write left behind.
QString Describe(TVrnData &d)
{
    // Float and Currency append " n" and their calc's count, so a write shows how many values were
    // gathered: "2.5 n1" is one value, 2.5. DateTime uses its raw number because its AsString
    // shows only the date.
    switch (d.DataType()) {
    case dtypeString:
    case dtypeInteger:
    case dtypeBoolean:
        return d.AsString();
    case dtypeDateTime:
        return Num(d.AsFloat());
    case dtypeFloat:
        return d.AsString() + " n" + QString::number(static_cast<TVrnFloat &>(d).Calc().Count());
    case dtypeCurrency:
        return CurrToStr(d.AsCurrency()) + " n" + QString::number(static_cast<TVrnCurrency &>(d).Calc().Count());
    default:
        return ToHex(d.AsStream()->Data());
    }
}

// Turns an exception into marker text, so each cell's expected string can name a failure.
// "!abstract" marks an operation the kind lacks, "!convert" a value that cannot be converted, and
// any other Exception gives its class and message.
QString Outcome(const std::function<QString()> &op)
{
    try {
        return op();
    } catch (const EAbstractError &) {
        return "!abstract";
    } catch (const EConvertError &) {
        return "!convert";
    } catch (const Exception &e) {
        return QString("!") + e.ClassName() + ": " + e.Message();
    }
}

// Reads come before writes in this order. The loop tells them apart with `>= SetString`, so a new
// read must go before SetString.
enum Op {
    AsString,
    AsInteger,
    AsFloat,
    AsCurrency,
    AsDateTime,
    AsBoolean,
    AsStream,
    AsStrings,
    SetString,
    SetInteger,
    SetFloat,
    SetCurrency,
    SetDateTime,
    SetBoolean,
    SetStream,
    SetStrings
};

QString Apply(TVrnData &d, Op op, const QString &in)
{
    // Reads return their result straight away. Writes break out of the switch to reach the null
    // check and Describe.
    switch (op) {
    case AsString:
        return d.AsString();
    case AsInteger:
        return QString::number(d.AsInteger());
    case AsFloat:
        return Num(d.AsFloat());
    case AsCurrency:
        return CurrToStr(d.AsCurrency());
    case AsDateTime:
        return Num(d.AsDateTime());
    case AsBoolean:
        return d.AsBoolean() ? "true" : "false";
    case AsStream:
        return ToHex(d.AsStream()->Data());
    case AsStrings:
        return d.AsStrings()->ToQStringList().join('|');
    case SetString:
        d.SetAsString(in);
        break;
    case SetInteger:
        // toInt gives 0 for text it cannot read, so a write cell's input must be a valid integer.
        d.SetAsInteger(in.toInt());
        break;
    case SetFloat:
        d.SetAsFloat(Num(in));
        break;
    case SetCurrency:
        d.SetAsCurrency(Currency::FromDouble(in.toDouble()));
        break;
    case SetDateTime:
        d.SetAsDateTime(in.toDouble());
        break;
    case SetBoolean:
        d.SetAsBoolean(in == "1");
        break;
    case SetStream: {
        TMemoryStream s(Hex(in.toLatin1().constData()));
        d.SetAsStream(s);
        break;
    }
    case SetStrings: {
        TStringList l;
        for (const QString &line : in.split('|'))
            l.Add(line);
        d.SetAsStrings(l);
        break;
    }
    }
    // No setter touches IsNull.
    EXPECT_TRUE(d.IsNull());
    return Describe(d);
}

struct Cell {
    TVrnDataTypes Kind;
    Op Operation;
    QString In; // reads: the seeded native value; writes: the value assigned
    QString Expected;
};

// The byte-order mark, read as the character it is.
const QString kMark = QString(QChar(0xFEFF));
// This is what Outcome produces when AsString or AsStrings is asked of a blob or graphic.
const QString kBlobText = "!Exception: I am not allowing blob or graphic value AsString.";

} // namespace

// Some examples from the table. "4x" raises as an integer, but "no number" reads as float 0.
// 5000000000 fits AsString and AsFloat, but not the 32-bit AsInteger. -2.7 becomes -2, so a
// fraction is cut toward zero. A datetime of 0 shows as empty text. Setting a blob from empty text
// gives no bytes at all, not even the mark.
TEST(VrnData, ReadAndWriteMatrix)
{
    // 45356 is 5 March 2024; the short date format is M/d/yyyy.
    const std::vector<Cell> cells = {
        // ---- reading ----
        {dtypeString, AsString, "abc", "abc"},
        {dtypeString, AsInteger, "42", "42"},
        {dtypeString, AsInteger, "4x", "!convert"},
        {dtypeString, AsFloat, "2.5", "2.5"},
        {dtypeString, AsFloat, "no number", "0"},
        {dtypeString, AsCurrency, "7", "0"},
        {dtypeString, AsDateTime, "3/5/2024", "45356"},
        {dtypeString, AsDateTime, "soon", "!convert"},
        {dtypeString, AsBoolean, "yes", "true"},
        {dtypeString, AsBoolean, "true", "true"},
        {dtypeString, AsBoolean, "No", "false"},
        {dtypeString, AsBoolean, "", "false"},
        {dtypeString, AsStream, "ab", "61 00 62 00"},
        {dtypeString, AsStrings, "ab", "ab"},
        {dtypeInteger, AsString, "5000000000", "5000000000"},
        {dtypeInteger, AsInteger, "-7", "-7"},
        {dtypeInteger, AsInteger, "-2147483648", "-2147483648"},
        {dtypeInteger, AsInteger, "5000000000", "!convert"},
        {dtypeInteger, AsFloat, "5000000000", "5000000000"},
        {dtypeInteger, AsCurrency, "5", "0"},
        {dtypeInteger, AsDateTime, "5", "!abstract"},
        {dtypeInteger, AsBoolean, "0", "false"},
        {dtypeInteger, AsBoolean, "-3", "true"},
        {dtypeInteger, AsStream, "12", "31 00 32 00"},
        {dtypeInteger, AsStrings, "12", "12"},
        {dtypeDateTime, AsString, "0", ""},
        {dtypeDateTime, AsString, "45356.75", "3/5/2024"},
        {dtypeDateTime, AsInteger, "45356", "!abstract"},
        {dtypeDateTime, AsFloat, "45356.75", "45356.75"},
        {dtypeDateTime, AsCurrency, "45356", "0"},
        {dtypeDateTime, AsDateTime, "45356.75", "45356.75"},
        {dtypeDateTime, AsBoolean, "45356", "false"},
        {dtypeBoolean, AsString, "1", "True"},
        {dtypeBoolean, AsString, "0", "False"},
        {dtypeBoolean, AsInteger, "1", "1"},
        {dtypeBoolean, AsFloat, "1", "1"},
        {dtypeBoolean, AsCurrency, "1", "0"},
        {dtypeBoolean, AsDateTime, "1", "!abstract"},
        {dtypeBoolean, AsBoolean, "1", "true"},
        {dtypeFloat, AsString, "2.5", "2.5"},
        {dtypeFloat, AsInteger, "-2.7", "-2"},
        {dtypeFloat, AsInteger, "1e20", "!convert"},
        {dtypeFloat, AsInteger, "nan", "!convert"},
        {dtypeFloat, AsFloat, "2.5", "2.5"},
        {dtypeFloat, AsCurrency, "2.5", "0"},
        {dtypeFloat, AsDateTime, "2.5", "!abstract"},
        {dtypeFloat, AsBoolean, "0", "false"},
        {dtypeFloat, AsBoolean, "0.1", "true"},
        {dtypeFloat, AsStream, "1", "31 00"},
        {dtypeCurrency, AsString, "1.2345", "1.2345"},
        {dtypeCurrency, AsInteger, "-2.5", "-2"},
        {dtypeCurrency, AsFloat, "1.25", "1.25"},
        {dtypeCurrency, AsCurrency, "1.2345", "1.2345"},
        {dtypeCurrency, AsDateTime, "1", "!abstract"},
        {dtypeCurrency, AsBoolean, "0", "false"},
        {dtypeBlob, AsString, "61 00", kBlobText},
        {dtypeGraphic, AsString, "61 00", kBlobText},
        {dtypeBlob, AsInteger, "61 00", "!abstract"},
        {dtypeBlob, AsFloat, "61 00", "0"},
        {dtypeBlob, AsCurrency, "61 00", "0"},
        {dtypeBlob, AsDateTime, "61 00", "!abstract"},
        {dtypeBlob, AsBoolean, "61 00", "false"},
        {dtypeBlob, AsStream, "01 02 03", "01 02 03"},
        {dtypeBlob, AsStrings, "61 00", kBlobText},
        {dtypeMemo, AsString, "ff fe 61 00 62", kMark + "a"},
        {dtypeMemo, AsStrings, "ff fe 61 00 0a 00 62 00", "a|b"},
        {dtypeMemo, AsStrings, "61 0a 62", "a|b"},
        {dtypeMemo, AsInteger, "61 00", "!abstract"},
        {dtypeUnknown, AsString, "", "Unknown type, check to see if field exists."},
        {dtypeUnknown, AsStrings, "", "Unknown type, check to see if field exists."},
        {dtypeUnknown, AsStream, "01", "01"},
        // ---- writing ----
        {dtypeString, SetString, "x", "x"},
        {dtypeString, SetInteger, "42", "42"},
        {dtypeString, SetFloat, "2.5", "2.5"},
        {dtypeString, SetCurrency, "1", "!abstract"},
        {dtypeString, SetDateTime, "45356.75", "3/5/2024"},
        {dtypeString, SetBoolean, "1", "True"},
        {dtypeString, SetStream, "01", "!abstract"},
        {dtypeString, SetStrings, "a", "!abstract"},
        {dtypeInteger, SetString, "5000000000", "5000000000"},
        {dtypeInteger, SetString, "x", "!convert"},
        {dtypeInteger, SetInteger, "7", "7"},
        {dtypeInteger, SetFloat, "-2.7", "-2"},
        {dtypeInteger, SetFloat, "1e30", "!convert"},
        {dtypeInteger, SetFloat, "nan", "!convert"},
        {dtypeInteger, SetCurrency, "1", "!abstract"},
        {dtypeInteger, SetDateTime, "1", "!abstract"},
        {dtypeInteger, SetBoolean, "1", "1"},
        {dtypeInteger, SetStream, "01", "!abstract"},
        {dtypeDateTime, SetString, "3/5/2024", "45356"},
        {dtypeDateTime, SetString, "x", "!convert"},
        {dtypeDateTime, SetInteger, "1", "!abstract"},
        {dtypeDateTime, SetFloat, "1.5", "1.5"},
        {dtypeDateTime, SetCurrency, "1", "!abstract"},
        {dtypeDateTime, SetDateTime, "2", "2"},
        {dtypeDateTime, SetBoolean, "1", "!abstract"},
        {dtypeBoolean, SetString, "TRUE", "True"},
        {dtypeBoolean, SetString, "Yes", "False"},
        {dtypeBoolean, SetInteger, "0", "False"},
        {dtypeBoolean, SetFloat, "0.5", "True"},
        {dtypeBoolean, SetCurrency, "1", "!abstract"},
        {dtypeBoolean, SetDateTime, "1", "!abstract"},
        {dtypeBoolean, SetBoolean, "1", "True"},
        {dtypeFloat, SetString, "2.5", "2.5 n1"},
        {dtypeFloat, SetString, "x", "!convert"},
        {dtypeFloat, SetInteger, "3", "3 n1"},
        {dtypeFloat, SetFloat, "-1.25", "-1.25 n1"},
        {dtypeFloat, SetCurrency, "1", "!abstract"},
        {dtypeFloat, SetDateTime, "1", "!abstract"},
        {dtypeFloat, SetBoolean, "1", "1 n1"},
        {dtypeFloat, SetStream, "01", "!abstract"},
        {dtypeCurrency, SetString, "2.5", "2.5 n1"},
        {dtypeCurrency, SetInteger, "3", "3 n1"},
        {dtypeCurrency, SetFloat, "1.2345", "1.2345 n1"},
        {dtypeCurrency, SetFloat, "nan", "!convert"},
        {dtypeCurrency, SetFloat, "inf", "!convert"},
        {dtypeCurrency, SetCurrency, "1.2345", "1.2345 n1"},
        {dtypeCurrency, SetBoolean, "0", "0 n1"},
        {dtypeCurrency, SetDateTime, "1", "!abstract"},
        {dtypeBlob, SetString, "", ""},
        {dtypeBlob, SetString, "ab", "ff fe 61 00 62 00"},
        {dtypeBlob, SetInteger, "1", "!abstract"},
        {dtypeBlob, SetFloat, "1", "!abstract"},
        {dtypeBlob, SetCurrency, "1", "!abstract"},
        {dtypeBlob, SetDateTime, "1", "!abstract"},
        {dtypeBlob, SetBoolean, "1", "!abstract"},
        {dtypeBlob, SetStream, "01 02", "01 02"},
        {dtypeBlob, SetStrings, "a", "!abstract"},
        {dtypeGraphic, SetStream, "01 02", "01 02"},
        {dtypeMemo, SetString, "ab", "ff fe 61 00 62 00"},
        {dtypeMemo, SetStrings, "a|b", "ff fe 61 00 0a 00 62 00 0a 00"},
    };
    for (const Cell &c : cells) {
        std::unique_ptr<TVrnData> d = Make(c.Kind);
        // This relies on every write coming after SetString in Op.
        const bool write = c.Operation >= SetString;
        // Writes start from null so that Apply can check the flag survives. Reads are seeded with
        // their native value instead.
        if (write)
            d->SetIsNull(true);
        else
            Seed(*d, c.In);
        // Any exception is turned into text, so one failing cell does not stop the rest of the
        // table.
        EXPECT_EQ(Outcome([&] { return Apply(*d, c.Operation, c.In); }), c.Expected)
            << KindName(c.Kind) << " op " << int(c.Operation) << " with " << c.In.toStdString();
    }
}

TEST(VrnData, NewValuesAreEmptyAndResetEmptiesThem)
{
    const std::vector<std::pair<TVrnDataTypes, QString>> empty = {
        {dtypeString, ""},    {dtypeInteger, "0"},     {dtypeBoolean, "False"}, {dtypeDateTime, "0"},
        {dtypeFloat, "0 n0"}, {dtypeCurrency, "0 n0"}, {dtypeBlob, ""},         {dtypeMemo, ""},
    };
    for (const auto &[kind, text] : empty) {
        std::unique_ptr<TVrnData> d = Make(kind);
        EXPECT_EQ(d->DataType(), kind);
        EXPECT_FALSE(d->IsNull());
        EXPECT_EQ(Describe(*d), text) << KindName(kind);
        // Seeds a value that differs from the empty one. A string gets "x", the blob range (Blob,
        // Memo, Graphic in enum order) gets the byte 01, and every other kind gets "1".
        Seed(*d, kind == dtypeString ? "x" : kind >= dtypeBlob && kind <= dtypeGraphic ? "01" : "1");
        d->SetIsNull(true);
        // Reset must clear the null flag as well as the value, bringing back exactly the text the
        // new value had.
        d->Reset();
        EXPECT_FALSE(d->IsNull()) << KindName(kind);
        EXPECT_EQ(Describe(*d), text) << KindName(kind);
    }
}

TEST(VrnData, SetDataCopiesTheValueAndItsNullFlag)
{
    TVrnFloat a, b;
    for (double v : {5.0, -3.0, 7.0})
        a.SetValue(v);
    a.SetIsNull(true);
    b.SetValue(100.0);
    // The copy takes a's whole calc along with its null flag. From 5, -3 and 7 it gets value 7,
    // sum 9, count 3, min -3 and max 7, and b's own 100 is dropped.
    b.SetData(a);
    EXPECT_TRUE(b.IsNull());
    EXPECT_EQ(b.Calc().Value(), 7);
    EXPECT_EQ(b.Calc().Sum(), 9);
    EXPECT_EQ(b.Calc().Count(), 3);
    EXPECT_EQ(b.Calc().Min(), -3);
    EXPECT_EQ(b.Calc().Max(), 7);

    // A copy from itself changes nothing (it would count its last value twice).
    b.SetData(b);
    EXPECT_EQ(b.Calc().Sum(), 9);
    EXPECT_EQ(b.Calc().Count(), 3);

    TVrnCurrency c, d;
    // Adding the old 5 to INT64_MAX - 1 would overflow 64 bits. The expected sum equals c's alone,
    // with a count of 1.
    c.SetValue(Currency::FromRaw(INT64_MAX - 1));
    d.SetValue(Currency::FromRaw(5));
    d.SetData(c); // the copy does not add to the target's old sum
    EXPECT_EQ(d.Calc().Sum().Value, INT64_MAX - 1);
    EXPECT_EQ(d.Calc().Count(), 1);

    // A wide integer is copied whole, not through the 32-bit AsInteger.
    TVrnInteger i, j;
    i.SetValue(int64_t(1) << 40);
    // 2^40 is 1099511627776, far beyond 32 bits, so the copy must carry the full 64-bit value.
    j.SetData(i);
    EXPECT_EQ(j.AsString(), "1099511627776");

    TVrnMemo m1, m2;
    m1.SetAsString("x");
    m2.SetData(m1);
    EXPECT_EQ(ToHex(m2.AsStream()->Data()), "ff fe 78 00");

    TVrnString s;
    // Copying between different kinds raises EInvalidCast: a string from an integer, a memo from a
    // blob, and a float from a currency.
    EXPECT_THROW(s.SetData(i), EInvalidCast);
    EXPECT_THROW(m1.SetData(TVrnBlob()), EInvalidCast);
    EXPECT_THROW(b.SetData(c), EInvalidCast);
}

TEST(VrnData, SetValueTakesOnlyTheKindsOwnType)
{
    TVrnInteger i;
    i.SetValue(5);
    EXPECT_EQ(i.AsInteger(), 5);
    // SetValue accepts only the kind's own type. Text "5" and the double 5.0 are both refused by
    // an integer.
    EXPECT_THROW(i.SetValue(QString("5")), EInvalidCast);
    EXPECT_THROW(i.SetValue(5.0), EInvalidCast);
    TVrnString s;
    s.SetValue("text");
    EXPECT_EQ(s.AsString(), "text");
    EXPECT_THROW(s.SetValue(true), EInvalidCast);
    TVrnCurrency c;
    EXPECT_THROW(c.SetValue(1.5), EInvalidCast);
    TMemoryStream stream(QByteArray("ab"));
    EXPECT_THROW(s.SetValue(stream), EInvalidCast);
}

TEST(VrnData, MemoWrittenAsLinesReadsBackEitherWay)
{
    TVrnMemo m;
    TStringList lines;
    lines.Add("Grüße");
    lines.Add("€ 5");
    m.SetAsStrings(lines);
    EXPECT_EQ(m.AsStrings()->ToQStringList(), QStringList({"Grüße", "€ 5"}));
    // AsString puts the mark first and ends every line with "\n", including the last.
    EXPECT_EQ(m.AsString(), kMark + "Grüße\n€ 5\n");

    // Its own list handed back in keeps the lines.
    m.SetAsStrings(*m.AsStrings());
    EXPECT_EQ(m.AsStrings()->ToQStringList(), QStringList({"Grüße", "€ 5"}));

    // Text assigned as a string reads back as lines too.
    m.SetAsString("one\r\ntwo");
    // "\r\n" also splits lines, so text assigned in one piece reads back as two.
    EXPECT_EQ(m.AsStrings()->ToQStringList(), QStringList({"one", "two"}));
    // After AsStrings has read the stream, AsStream still hands it back rewound to position 0.
    EXPECT_EQ(m.AsStream()->Position(), 0);
}
