// Display formats: the text a label shows for a value, the stream it feeds
// to its memo formatter, the stored settings and the repaint on a change.
#include "report/VrnCurr.h"
#include "report/VrnData.h"
#include "report/VrnFloat.h"
#include "report/VrnFormat.h"
#include "tests/common/TestUtil.h"

#include "framework/classes/Filer.h"
#include "framework/forms/Controls.h"
#include "framework/rtl/FormatNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace ixo;
using ixo::test::ToHex;

namespace {

// One row of the table. The factory makes a new value for each case, which the loop then owns. The
// picture goes into DisplayFormat, an optional step changes more settings, and both FormatAsString
// and AsFormat must give the expected text.
struct FormatCase {
    std::function<TVrnData *()> Value;
    QString DisplayFormat;
    std::function<void(TVrnRootFormat &)> Settings; // may be empty
    QString Expected;
};

// Creates a value of kind T and seeds it through SetValue. V must be the kind's own native type.
// The caller owns the returned pointer.
template <class T, class V> TVrnData *New(V v)
{
    auto *d = new T;
    d->SetValue(v);
    return d;
}
TVrnData *Float(double v)
{
    return New<TVrnFloat>(v);
}
TVrnData *Int(int64_t v)
{
    return New<TVrnInteger>(v);
}
TVrnData *Curr(double v)
{
    return New<TVrnCurrency>(Currency::FromDouble(v));
}
TVrnData *Bool(bool v)
{
    return New<TVrnBoolean>(v);
}
TVrnData *Str(const QString &v)
{
    return New<TVrnString>(v);
}
TVrnData *Date(double v)
{
    return New<TVrnDateTime>(v);
}
// Marks a seeded value as null and returns the same pointer. A case can then check what a null
// shows while a value is still held behind it.
TVrnData *Null(TVrnData *d)
{
    d->SetIsNull(true);
    return d;
}

// A control that counts the repaints it is asked for.
class TCountingControl : public TControl {
public:
    explicit TCountingControl(TComponent *owner) : TControl(owner) {}
    // Each repaint request only adds one to the count, so a test reads from Invalidated how many
    // setter calls reached the label.
    void Invalidate() override { ++Invalidated; }
    int Invalidated = 0;
};

// Holds both formats as a label would, to see what streams.
class TFormatHost : public TComponent {
    IXO_CLASS(TFormatHost, TComponent)
public:
    explicit TFormatHost(TComponent *owner) : TComponent(owner) {}
    // Both format objects are published as properties. ComponentToText therefore writes their
    // settings under the "DataFormat." and "TotalFormat." prefixes, and a setting left at its
    // default writes nothing.
    static void Publish(TPublisher<TFormatHost> &p)
    {
        p.Prop("DataFormat", &TFormatHost::DataFormat);
        p.Prop("TotalFormat", &TFormatHost::TotalFormat);
    }
    TVrnFormat *DataFormat() const { return FData.get(); }
    TVrnFloatFormat *TotalFormat() const { return FTotal.get(); }

private:
    std::unique_ptr<TVrnFormat> FData = std::make_unique<TVrnFormat>();
    // TVrnFloatFormat has different defaults from TVrnFormat (ffNumber, 2 digits), so the two
    // formats stream different settings for the same values.
    std::unique_ptr<TVrnFloatFormat> FTotal = std::make_unique<TVrnFloatFormat>();
};

} // namespace

TEST(VrnFormat, FormatAsString)
{
    // Each settings step below runs after the picture is set, so it adds to that picture or fills
    // in for a blank one.
    auto upper = [](TVrnRootFormat &f) { f.SetTextCase(tcUpper); };
    auto suppressUpper = [](TVrnRootFormat &f) {
        f.SetSuppressNulls(true);
        f.SetTextCase(tcUpper);
    };
    // With the currency layout and Digits 0, 1234.5 rounds to "$1,235".
    auto currencyLayout = [](TVrnRootFormat &f) {
        f.SetFloatFormat(ffCurrency);
        f.SetDigits(0);
    };
    // UseCurrencyDecimals takes the decimals from the currency settings, not from Digits, so
    // Digits 0 still gives "$1,234.50".
    auto currencyDecimals = [](TVrnRootFormat &f) {
        f.SetFloatFormat(ffCurrency);
        f.SetDigits(0);
        f.SetUseCurrencyDecimals(true);
    };
    auto number2 = [](TVrnRootFormat &f) {
        f.SetFloatFormat(ffNumber);
        f.SetDigits(2);
    };
    // In HH:MM a number counts days. 0.0625 × 24 is 1.5 hours, which shows as "01:30". 1.5 days is
    // 36 hours, and 100/24 days shows as "100:00", so hours never wrap at 24. Int(2) reads as 2
    // days, which is "48:00". A picture of blanks counts as no picture. A boolean picture without
    // a ';' gives empty text for false, and a picture longer than 255 characters is cut to 255.
    const std::vector<FormatCase> cases = {
        // Hours and minutes from a number of days.
        {[] { return Float(0); }, "HH:MM", {}, "00:00"},
        {[] { return Float(1.0 / 1440); }, "HH:MM", {}, "00:01"},
        {[] { return Float(0.0625); }, "HH:MM", {}, "01:30"},
        {[] { return Float(100.0 / 24); }, "HH:MM", {}, "100:00"},
        {[] { return Float(1.5); }, "HH:MM", {}, "36:00"},
        {[] { return Float(-90.0 / 1440); }, "HH:MM", {}, "-01:-30"},
        {[] { return Int(2); }, "HH:MM", {}, "48:00"},
        {[] { return Curr(0.0625); }, "HH:MM", {}, "01:30"},
        // Lower-case letters are an ordinary picture: no digit places, copied as they are.
        {[] { return Float(0.0625); }, "hh:mm", {}, "hh:mm"},
        {[] { return Float(1234.5); }, "#,##0.00", {}, "1,234.50"},
        {[] { return Int(int64_t(1) << 40); }, "0", {}, "1099511627776"},
        // No picture: the number layout, Width the precision.
        {[] { return Float(2.5); }, "   ", {}, "2.5"},
        {[] { return Float(1.0 / 3); }, "", [](TVrnRootFormat &f) { f.SetWidth(4); }, "0.3333"},
        {[] { return Float(1234.5); }, "", number2, "1,234.50"},
        {[] { return Float(1234.5); }, "", currencyLayout, "$1,235"},
        {[] { return Float(1234.5); }, "", currencyDecimals, "$1,234.50"},
        {[] { return Curr(1234.5); }, "", number2, "1,234.50"},
        {[] { return Curr(1234.5); }, "", currencyDecimals, "$1,234.50"},
        {[] { return Curr(1234.5); }, "0.000", {}, "1234.500"},
        // Booleans: "true;false".
        {[] { return Bool(true); }, "Yes;No", {}, "Yes"},
        {[] { return Bool(false); }, "Yes;No", {}, "No"},
        {[] { return Bool(true); }, "Ja", {}, "Ja"},
        {[] { return Bool(false); }, "Ja", {}, ""},
        {[] { return Bool(false); }, " ", {}, "False"},
        {[] { return Bool(true); }, QString(300, 'x'), {}, QString(255, 'x')},
        // Texts: an edit mask, and the letter case.
        {[] { return Str("5551234567"); }, "(000) 000-0000;0", {}, "(555) 123-4567"},
        {[] { return Str("grüße"); }, "", upper, "GRüßE"},
        {[] { return Str("ABC"); }, "", [](TVrnRootFormat &f) { f.SetTextCase(tcLower); }, "abc"},
        // Dates: none for 0, the date only without a picture.
        {[] { return Date(0); }, "", {}, ""},
        {[] { return Date(45356.75); }, "", {}, "3/5/2024"},
        {[] { return Date(45356.75); }, "yyyy-mm-dd hh:nn", {}, "2024-03-05 18:00"},
        // Nulls.
        {[] { return Null(Bool(true)); }, "Yes;No", suppressUpper, ""},
        {[] { return Null(new TVrnFloat); }, "", {}, "0"},
        {[] { return Null(Str("abc")); }, "", upper, "ABC"},
        // Kinds without a display text show their AsString.
        {[] {
             // A memo's AsString keeps the byte-order mark it was stored with. That is why the
             // expected text begins with that character, and the "000" picture has no effect on
             // it.
             auto *m = new TVrnMemo;
             m->SetAsString("hi");
             return m;
         },
         "000",
         {},
         QChar(0xFEFF) + QString("hi")},
        {[] { return new TVrnUnknown; }, "", {}, "Unknown type, check to see if field exists."},
    };
    // Each case builds a new value and a new format, so no setting carries over from one case to
    // the next.
    for (const FormatCase &c : cases) {
        std::unique_ptr<TVrnData> data(c.Value());
        TVrnFormat format;
        format.SetDisplayFormat(c.DisplayFormat);
        if (c.Settings) c.Settings(format);
        EXPECT_EQ(format.FormatAsString(*data), c.Expected)
            << data->ClassName().toStdString() << " with '" << c.DisplayFormat.toStdString() << "'";
        // AsFormat on the value must agree with FormatAsString on the format in every case.
        EXPECT_EQ(data->AsFormat(format), c.Expected);
    }
}

TEST(VrnFormat, BlobsAndPicturesRefuseToBeShown)
{
    TVrnFormat format;
    // The casts give the initializer list a single element type, TVrnData*.
    for (TVrnData *d : {static_cast<TVrnData *>(new TVrnBlob), static_cast<TVrnData *>(new TVrnGraphic)}) {
        // The pointer is owned at once, so it is freed even when the expected exception leaves the
        // try block.
        std::unique_ptr<TVrnData> owned(d);
        try {
            format.FormatAsString(*d);
            ADD_FAILURE() << "no exception";
        } catch (const Exception &e) {
            // The exact class name is compared, so a subclass of Exception would fail this check.
            EXPECT_STREQ(e.ClassName(), "Exception");
            EXPECT_EQ(e.Message(), "I am not allowing blob or graphic value AsString.");
        }
    }
}

TEST(VrnFormat, ValuesOutOfRangeRaiseConvertError)
{
    // This format is shared by the last two cases, which capture it by reference.
    TVrnFormat hhmm;
    hhmm.SetDisplayFormat("HH:MM");
    const std::vector<std::pair<const char *, std::function<void()>>> cases = {
        {"1e20 AsInteger",
         [] {
             std::unique_ptr<TVrnData> d(Float(1e20));
             // 1e20 is far outside the 32-bit range that AsInteger returns.
             d->AsInteger();
         }},
        {"-1e20 currency AsInteger",
         [] {
             std::unique_ptr<TVrnData> d(Curr(-1e12));
             d->AsInteger();
         }},
        {"infinity AsInteger",
         [] {
             std::unique_ptr<TVrnData> d(Float(HUGE_VAL));
             d->AsInteger();
         }},
        {"wide integer AsInteger",
         [] {
             // 2^31 is one past the largest 32-bit value. AsInteger refuses it even from an
             // integer kind, while AsString shows a wide integer in full.
             std::unique_ptr<TVrnData> d(Int(int64_t(1) << 31));
             d->AsInteger();
         }},
        {"NaN to currency",
         [] {
             TVrnCurrency c;
             // NaN cannot be held as currency, so the setter raises instead of storing it.
             c.SetAsFloat(std::nan(""));
         }},
        {"1e300 to currency",
         [] {
             TVrnCurrency c;
             c.SetAsString("1e300");
         }},
        {"1e300 HH:MM",
         [&] {
             std::unique_ptr<TVrnData> d(Float(1e300));
             // 1e300 days has no whole hour count that can be shown, so the HH:MM picture raises.
             hhmm.FormatAsString(*d);
         }},
        {"NaN HH:MM",
         [&] {
             std::unique_ptr<TVrnData> d(Float(std::nan("")));
             hhmm.FormatAsString(*d);
         }},
    };
    for (const auto &[name, op] : cases)
        EXPECT_THROW(op(), EConvertError) << name;

    // A 64-bit integer is shown whole.
    std::unique_ptr<TVrnData> wide(Int(INT64_MIN));
    EXPECT_EQ(wide->AsString(), "-9223372036854775808");
    // -2^63 is a power of two, so a double holds it exactly and the comparison is exact.
    EXPECT_EQ(wide->AsFloat(), -9223372036854775808.0);
}

TEST(VrnFormat, FormatAsStreamIsMarkedUtf16)
{
    TVrnFormat format;
    std::unique_ptr<TVrnData> ab(Str("ab"));
    // The stream starts with the two-byte mark, followed by each character as two little-endian
    // bytes. It comes back rewound to position 0.
    TMemoryStream *s = format.FormatAsStream(*ab);
    EXPECT_EQ(ToHex(s->Data()), "ff fe 61 00 62 00");
    EXPECT_EQ(s->Position(), 0);
    std::unique_ptr<TVrnData> empty(Str(""));
    // A second call returns the same stream with its contents replaced, so a caller must not keep
    // the first result and expect its bytes to stay. An empty text leaves just the mark.
    EXPECT_EQ(format.FormatAsStream(*empty), s); // the format's own buffer, overwritten
    EXPECT_EQ(ToHex(s->Data()), "ff fe");
    // The value's own AsStream carries no mark. Only FormatAsStream adds one.
    EXPECT_EQ(ToHex(ab->AsStream()->Data()), "61 00 62 00");
}

TEST(VrnFormat, DefaultsAndWhatStreams)
{
    TVrnFormat f;
    EXPECT_EQ(f.FloatFormat(), ffGeneral);
    EXPECT_EQ(f.Digits(), 0);
    EXPECT_EQ(f.Width(), 15);
    EXPECT_EQ(f.TextCase(), tcNone);
    EXPECT_FALSE(f.SuppressNulls());
    EXPECT_FALSE(f.UseCurrencyDecimals());
    EXPECT_EQ(f.VrnLabel(), nullptr);
    TVrnFloatFormat ff;
    EXPECT_EQ(ff.FloatFormat(), ffNumber);
    EXPECT_EQ(ff.Digits(), 2);

    TFormatHost host(nullptr);
    host.SetName("Host");
    // A new host has every setting at its default, so only the object header streams.
    EXPECT_EQ(ComponentToText(&host), "object Host: TFormatHost\nend\n");

    host.DataFormat()->SetDisplayFormat("0.00");
    host.DataFormat()->SetFloatFormat(ffFixed);
    host.DataFormat()->SetTextCase(tcUpper);
    host.DataFormat()->SetSuppressNulls(true);
    host.TotalFormat()->SetDigits(0);
    host.TotalFormat()->SetWidth(10);
    host.TotalFormat()->SetFloatFormat(ffGeneral);
    host.TotalFormat()->SetUseCurrencyDecimals(true);
    const QString text = ComponentToText(&host);
    // Each format writes only what differs from its own defaults. TotalFormat's ffGeneral and
    // Digits 0 stream because its defaults are ffNumber and 2, while DataFormat's unchanged Digits
    // 0 does not.
    EXPECT_EQ(text, "object Host: TFormatHost\n"
                    "  DataFormat.DisplayFormat = '0.00'\n"
                    "  DataFormat.TextCase = tcUpper\n"
                    "  DataFormat.SuppressNulls = True\n"
                    "  DataFormat.FloatFormat = ffFixed\n"
                    "  TotalFormat.Width = 10\n"
                    "  TotalFormat.UseCurrencyDecimals = True\n"
                    "  TotalFormat.FloatFormat = ffGeneral\n"
                    "  TotalFormat.Digits = 0\n"
                    "end\n");

    TFormatHost back(nullptr);
    // Reading the text into a second host restores every setting that was changed.
    TextToComponent(text, &back);
    EXPECT_EQ(back.DataFormat()->DisplayFormat(), "0.00");
    EXPECT_EQ(back.DataFormat()->FloatFormat(), ffFixed);
    EXPECT_EQ(back.DataFormat()->TextCase(), tcUpper);
    EXPECT_TRUE(back.DataFormat()->SuppressNulls());
    EXPECT_EQ(back.TotalFormat()->Width(), 10);
    EXPECT_EQ(back.TotalFormat()->FloatFormat(), ffGeneral);
    EXPECT_EQ(back.TotalFormat()->Digits(), 0);
    EXPECT_TRUE(back.TotalFormat()->UseCurrencyDecimals());
}

// Decimals outside what the number formats take came from files of earlier
// versions: they read, write back as they stand and print as they did, kept
// to the formats' range. Only a typed value is refused.
TEST(VrnFormat, StoredDigitsOutsideTheFormatsRangeStillRead)
{
    const QString text = "object Host: TFormatHost\n"
                         "  DataFormat.FloatFormat = ffFixed\n"
                         "  DataFormat.Digits = 20\n"
                         "  TotalFormat.Digits = -1\n"
                         "end\n";
    TFormatHost host(nullptr);
    TextToComponent(text, &host);
    EXPECT_EQ(host.DataFormat()->Digits(), 20);
    EXPECT_EQ(host.TotalFormat()->Digits(), -1);
    // The text writes back exactly as it was read, so the out-of-range decimals survive a round
    // trip.
    EXPECT_EQ(ComponentToText(&host), text);

    const std::unique_ptr<TVrnData> value(Float(1234.5));
    TVrnFormat most;
    most.SetFloatFormat(ffFixed);
    most.SetDigits(18);
    TVrnFloatFormat none;
    none.SetDigits(0);
    // When printed, a stored 20 acts like 18 and a stored -1 acts like 0, each kept to the range
    // the formats take.
    EXPECT_EQ(host.DataFormat()->FormatAsString(*value), most.FormatAsString(*value));
    EXPECT_EQ(host.TotalFormat()->FormatAsString(*value), none.FormatAsString(*value));

    for (const char *typed : {"20", "-1"}) {
        SCOPED_TRACE(typed);
        // SetPropText goes through the property's range check, unlike streaming, and raises
        // EPropertyError for 20 and for -1. The value 18 is accepted.
        EXPECT_THROW(SetPropText(&host, "DataFormat.Digits", typed), EPropertyError);
        EXPECT_THROW(SetPropText(&host, "TotalFormat.Digits", typed), EPropertyError);
    }
    SetPropText(&host, "TotalFormat.Digits", "18");
    EXPECT_EQ(host.TotalFormat()->Digits(), 18);
    // What no number of decimals can be is refused in a stream as well.
    TFormatHost wide(nullptr);
    // 4294967296 is 2^32, too large for any decimal count, so streaming raises here too.
    EXPECT_THROW(TextToComponent("object Host: TFormatHost\n  DataFormat.Digits = 4294967296\nend\n", &wide),
                 Exception);
}

TEST(VrnFormat, OnlyARealChangeRepaintsTheLabel)
{
    TCountingControl label(nullptr);
    TVrnFloatFormat f;
    // This is set before the label is attached, so nothing counts it. Digits is already 3 when the
    // unchanged list sets 3 again.
    f.SetDigits(3); // no label yet: nothing to repaint
    f.SetVrnLabel(&label);
    // Each setter here passes the value the format already holds: the TVrnFloatFormat defaults,
    // plus Digits 3.
    const std::vector<std::function<void()>> unchanged = {
        [&] { f.SetDisplayFormat(""); },
        [&] { f.SetTextCase(tcNone); },
        [&] { f.SetFloatFormat(ffNumber); },
        [&] { f.SetWidth(15); },
        [&] { f.SetDigits(3); },
        [&] { f.SetSuppressNulls(false); },
        [&] { f.SetUseCurrencyDecimals(false); },
    };
    const std::vector<std::function<void()>> changed = {
        [&] { f.SetDisplayFormat("0"); },
        [&] { f.SetTextCase(tcLower); },
        [&] { f.SetFloatFormat(ffFixed); },
        [&] { f.SetWidth(7); },
        [&] { f.SetDigits(1); },
        [&] { f.SetSuppressNulls(true); },
        [&] { f.SetUseCurrencyDecimals(true); },
    };
    for (const auto &set : unchanged)
        set();
    EXPECT_EQ(label.Invalidated, 0);
    // Each real change adds exactly one repaint, so after i + 1 changes Invalidated must equal i +
    // 1.
    for (size_t i = 0; i < changed.size(); ++i) {
        changed[i]();
        EXPECT_EQ(label.Invalidated, int(i + 1));
    }
}
