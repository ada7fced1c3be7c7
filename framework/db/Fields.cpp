/*
 * Implements the dataset field classes. Each TField reads its raw QVariant either from its
 * TDataSet or from a temporary override, and the typed accessors (AsLargeInt, AsFloat, AsBoolean,
 * AsDateTime, AsString, AsBytes) convert that value through the Storage* helpers in the anonymous
 * namespace. When a conversion fails, they throw EConvertError naming the field. Subclasses for
 * each data type narrow integer ranges, round single-precision values and choose display or edit
 * pictures in GetText. DisplayTextOf lends a value to the same text path, and FieldClassOf maps a
 * TFieldType to the class of its field. In most accessors a null value (an invalid QVariant) gives
 * zero, false or empty results rather than an error.
 */
#include "framework/db/Fields.h"

#include "framework/rtl/FormatDateTime.h"
#include "framework/rtl/FormatMask.h"
#include "framework/rtl/FormatNumber.h"
#include "framework/rtl/FormatSettings.h"
#include "framework/rtl/Streams.h"

#include <QLocale>
#include <QStringDecoder>
#include <cmath>
#include <limits>

namespace ixo {

namespace {

// Only true integer metatypes count; Bool, Double and QString are handled separately by the
// callers, so they must not match here.
bool IsIntegerType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool StorageToInt64(const QVariant &v, int64_t &out)
{
    if (v.typeId() == QMetaType::Bool) {
        out = v.toBool() ? 1 : 0;
        return true;
    }
    // Unsigned values above the int64 maximum are refused instead of wrapping, so 2^63 reports a
    // conversion error rather than becoming negative.
    if (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong) {
        qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<int64_t>::max())) return false;
        out = int64_t(u);
        return true;
    }
    if (IsIntegerType(v)) {
        out = v.toLongLong();
        return true;
    }
    // The lower bound, -2^63, is exact in a double. The upper bound 2^63 is excluded because int64
    // tops out at 2^63-1, and doubles that close to it round up to 2^63. For example, 3.0 gives 3,
    // while 3.7, NaN and infinity fail.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        double d = v.toDouble();
        // Only whole numbers that int64 holds exactly pass: 3.7 is no integer.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return false;
        out = int64_t(d);
        return true;
    }
    // Text goes through TryStrToInt64, so "12" yields 12, and text it rejects makes the accessor
    // throw.
    if (v.typeId() == QMetaType::QString) return TryStrToInt64(v.toString(), out);
    return false;
}

bool StorageToDouble(const QVariant &v, double &out)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        out = v.toDouble();
        return true;
    }
    if (IsIntegerType(v)) {
        out = v.toDouble();
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        // Stored text uses '.' whatever the display settings say.
        bool ok = false;
        // Surrounding spaces are trimmed first. With the C locale "1.5" parses, but "1,5" fails,
        // and results that are not finite are rejected.
        double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
        if (ok && std::isfinite(d)) {
            out = d;
            return true;
        }
        return false;
    }
    return false;
}

bool StorageToBool(const QVariant &v, bool &out)
{
    if (v.typeId() == QMetaType::Bool) {
        out = v.toBool();
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        // Text accepts only "true" or "1" and "false" or "0", compared through SameText. Any other
        // text, such as "yes", fails.
        if (SameText(s, QStringLiteral("true")) || s == QLatin1String("1")) {
            out = true;
            return true;
        }
        if (SameText(s, QStringLiteral("false")) || s == QLatin1String("0")) {
            out = false;
            return true;
        }
        return false;
    }
    double d;
    // Byte arrays are kept out, so binary data never counts as a number. Any other numeric value
    // maps nonzero to true: 0.5 gives true and 0 gives false.
    if (v.typeId() != QMetaType::QByteArray && StorageToDouble(v, d)) {
        out = d != 0;
        return true;
    }
    return false;
}

// Reads exactly count ASCII digits starting at pos, so "2024" with count 4 gives 2024. pos
// advances only when every digit is valid, which lets callers test the next separator at the
// updated position.
bool ParseDigits(const QString &s, int &pos, int count, int &out)
{
    if (pos + count > s.size()) return false;
    out = 0;
    for (int i = 0; i < count; ++i) {
        QChar c = s[pos + i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        out = out * 10 + (c.unicode() - '0');
    }
    pos += count;
    return true;
}

// Parses HH:MM, then optional :SS and an optional fraction, leaving pos just after the last
// character consumed. The value is built with TryEncodeTime, which decides whether hours or
// minutes are out of range.
bool ParseIsoTime(const QString &s, int &pos, TDateTime &out)
{
    int h, m, sec = 0, ms = 0;
    if (!ParseDigits(s, pos, 2, h) || pos >= s.size() || s[pos] != QLatin1Char(':')) return false;
    ++pos;
    if (!ParseDigits(s, pos, 2, m)) return false;
    if (pos < s.size() && s[pos] == QLatin1Char(':')) {
        ++pos;
        if (!ParseDigits(s, pos, 2, sec)) return false;
        if (pos < s.size() && s[pos] == QLatin1Char('.')) {
            ++pos;
            int start = pos, digits = 0;
            ms = 0;
            // Only the first three fraction digits are kept, and later digits are consumed but
            // dropped. The isDigit test is paired with a code-point check so that non-ASCII digits
            // end the fraction.
            while (pos < s.size() && s[pos].isDigit() && s[pos].unicode() < 128) {
                if (digits < 3) {
                    ms = ms * 10 + (s[pos].unicode() - '0');
                    ++digits;
                }
                ++pos;
            }
            if (pos == start) return false;
            // The fraction is scaled to milliseconds: ".5" reads ms=5 with one digit, then is
            // multiplied twice to 500, and ".123456" gives 123.
            while (digits++ < 3)
                ms *= 10;
        }
    }
    return TryEncodeTime(h, m, sec, ms, out);
}

// ISO dates and times as SQLite writes them; see TDateTimeField.
bool ParseIsoDateTime(const QString &text, TDateTime &out)
{
    // A trailing 'Z' is dropped without applying any zone shift.
    QString s = text.trimmed();
    if (s.endsWith(QLatin1Char('Z'))) s.chop(1);
    int pos = 0;
    TDateTime date = 0, time = 0;
    // A date always starts with four digits, so a colon at index 2 means a bare time such as
    // "12:30". The size of at least 5 keeps index 2 in range and covers HH:MM.
    if (s.size() >= 5 && s[2] == QLatin1Char(':')) {
        if (!ParseIsoTime(s, pos, time) || pos != s.size()) return false;
        out = time;
        return true;
    }
    int y, mo, d;
    if (!ParseDigits(s, pos, 4, y) || pos >= s.size() || s[pos] != QLatin1Char('-')) return false;
    ++pos;
    if (!ParseDigits(s, pos, 2, mo) || pos >= s.size() || s[pos] != QLatin1Char('-')) return false;
    ++pos;
    // TryEncodeDate validates the calendar date, so "2023-02-30" fails here.
    if (!ParseDigits(s, pos, 2, d) || !TryEncodeDate(y, mo, d, date)) return false;
    if (pos < s.size()) {
        // A date may be followed only by a space or 'T' and then a full time, and the whole string
        // must be consumed, so trailing text fails.
        if (s[pos] != QLatin1Char(' ') && s[pos] != QLatin1Char('T')) return false;
        ++pos;
        if (!ParseIsoTime(s, pos, time) || pos != s.size()) return false;
    }
    // Before 1899-12-30 the time of day counts away from zero, as TDateTime has it.
    out = date < 0 ? date - time : date + time;
    return true;
}

// Text is read as an ISO date and time. Booleans and binary data are refused. Any numeric storage
// is taken directly as a TDateTime day count, so 1.5 passes through unchanged.
bool StorageToDateTime(const QVariant &v, TDateTime &out)
{
    if (v.typeId() == QMetaType::QString) return ParseIsoDateTime(v.toString(), out);
    if (v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::QByteArray) return false;
    double d;
    if (!StorageToDouble(v, d)) return false;
    out = d;
    return true;
}

// Builds the subject of conversion error messages. Text is cut to 40 characters, so long values do
// not flood the message.
QString TypeNameOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        return QStringLiteral("text '%1'").arg(v.toString().left(40));
    case QMetaType::QByteArray:
        return QStringLiteral("binary data");
    default:
        return QStringLiteral("value %1").arg(v.toString());
    }
}

} // namespace

// ---- TField ----------------------------------------------------------------------------

TField::TField(TComponent *owner) : TComponent(owner) {}

// The field detaches itself from its dataset through RemoveField before destruction.
TField::~TField()
{
    if (FDataSet) FDataSet->RemoveField(this);
}

// Registers the streamable properties. DisplayLabel and DisplayWidth bind straight to fields, and
// the rest go through getter and setter pairs.
void TField::Publish(TPublisher<TField> &p)
{
    p.Enum("Alignment", &TField::Alignment, &TField::SetAlignment, {"taLeftJustify", "taRightJustify", "taCenter"});
    p.Prop("DisplayLabel", &TField::FDisplayLabel);
    p.Prop("DisplayWidth", &TField::FDisplayWidth).Default(0);
    p.Prop("EditMask", &TField::EditMask, &TField::SetEditMask);
    p.Prop("FieldName", &TField::FieldName, &TField::SetFieldName);
    p.Prop("Size", &TField::Size, &TField::SetSize).Default(0);
    p.Prop("Visible", &TField::Visible, &TField::SetVisible).Default(true);
}

void TField::SetDataSet(TDataSet *value)
{
    if (FDataSet == value) return;
    // A field may join a dataset only while it is inactive or opening. Removal from the old
    // dataset happens before the check has any effect on the field, and nothing changes when the
    // check throws.
    if (value && value->State() != dsInactive && value->State() != dsOpening)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    if (FDataSet) FDataSet->RemoveField(this);
    // FDataSet is set before AddField runs, so the new dataset sees a field that already points at
    // it. FFieldNo is reset because the old number belonged to the previous dataset.
    FDataSet = value;
    FFieldNo = 0;
    if (value) value->AddField(this);
}

// Linear search through the dataset's field list. It returns -1 when the field has no dataset or
// is not in that list.
int TField::Index() const
{
    if (!FDataSet) return -1;
    const auto &list = FDataSet->FieldList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == this) return int(i);
    return -1;
}

bool TField::IsBlob() const
{
    return Is<TBlobField>();
}

// The override set by DisplayTextOf takes precedence. Without one, the dataset supplies the
// current value, and a field with no dataset reads as null.
QVariant TField::Value() const
{
    if (FValueOverride) return *FValueOverride;
    return FDataSet ? FDataSet->GetFieldValue(this) : QVariant();
}

// The guard points FValueOverride at value only while DisplayText runs, and its destructor clears
// the pointer even when formatting throws. Every accessor called underneath therefore sees value
// instead of the dataset's data.
QString TField::DisplayTextOf(const QVariant &value) const
{
    struct Reading {
        const TField &Field;
        Reading(const TField &field, const QVariant &v) : Field(field) { Field.FValueOverride = &v; }
        ~Reading() { Field.FValueOverride = nullptr; }
    } reading(*this, value);
    return DisplayText();
}

void TField::ConvertError(const QString &detail) const
{
    throw EConvertError(QStringLiteral("Field '%1': %2").arg(FFieldName, detail));
}

void TField::AccessError(const char *typeName) const
{
    throw EConvertError(
        QStringLiteral("Cannot access field '%1' as type %2").arg(FFieldName, QString::fromLatin1(typeName)));
}

// The base class ignores display, so the display and edit texts are the same: empty for null,
// otherwise AsString.
QString TField::GetText(bool display) const
{
    (void)display;
    return IsNull() ? QString() : AsString();
}

QVariant TField::AsVariant() const
{
    return Value();
}

// Booleans become "True" or "False", doubles go through FloatToStr, and byte arrays are decoded as
// UTF-8.
QString TField::AsString() const
{
    QVariant v = Value();
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(v.toDouble());
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        if (IsIntegerType(v)) return v.toString();
        return v.toString();
    }
}

// Null reads as 0. Any other value that StorageToInt64 cannot convert raises EConvertError, naming
// both the field and the value.
int64_t TField::AsLargeInt() const
{
    QVariant v = Value();
    if (!v.isValid()) return 0;
    int64_t i;
    if (!StorageToInt64(v, i)) ConvertError(TypeNameOf(v) + QStringLiteral(" is not a valid integer"));
    return i;
}

// Narrows through AsLargeInt, so 3000000000 stored in the field raises a range error rather than
// being truncated.
int32_t TField::AsInteger() const
{
    int64_t i = AsLargeInt();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
        ConvertError(QStringLiteral("value %1 is out of range for a 32-bit integer").arg(i));
    return int32_t(i);
}

double TField::AsFloat() const
{
    QVariant v = Value();
    if (!v.isValid()) return 0.0;
    double d;
    if (!StorageToDouble(v, d)) ConvertError(TypeNameOf(v) + QStringLiteral(" is not a valid number"));
    return d;
}

// Null gives a default Currency. A conversion failure inside Currency::FromDouble is reported as a
// range error on this field.
Currency TField::AsCurrency() const
{
    if (IsNull()) return {};
    try {
        return Currency::FromDouble(AsFloat());
    } catch (const EConvertError &) {
        ConvertError(QStringLiteral("value is out of range for a currency"));
    }
}

bool TField::AsBoolean() const
{
    QVariant v = Value();
    if (!v.isValid()) return false;
    bool b;
    if (!StorageToBool(v, b)) ConvertError(TypeNameOf(v) + QStringLiteral(" is not a valid Boolean"));
    return b;
}

TDateTime TField::AsDateTime() const
{
    QVariant v = Value();
    if (!v.isValid()) return 0.0;
    TDateTime d;
    if (!StorageToDateTime(v, d)) ConvertError(TypeNameOf(v) + QStringLiteral(" is not a valid date and time"));
    return d;
}

// ---- text fields ----

TStringField::TStringField(TComponent *owner) : TField(owner)
{
    SetDataType(ftString);
}
TWideStringField::TWideStringField(TComponent *owner) : TStringField(owner)
{
    SetDataType(ftWideString);
}

// The edit mask shapes only the display text. Edit text stays the raw string, so editing does not
// feed masked characters back.
QString TStringField::GetText(bool display) const
{
    if (IsNull()) return {};
    QString s = AsString();
    if (display && !EditMask().isEmpty()) return FormatMaskText(EditMask(), s);
    return s;
}

// ---- numbers ----

TNumericField::TNumericField(TComponent *owner) : TField(owner)
{
    // Numeric fields default to right alignment.
    SetAlignment(taRightJustify);
}

void TNumericField::Publish(TPublisher<TNumericField> &p)
{
    p.Prop("DisplayFormat", &TNumericField::DisplayFormat, &TNumericField::SetDisplayFormat);
    p.Prop("EditFormat", &TNumericField::EditFormat, &TNumericField::SetEditFormat);
}

namespace {
// Publishes Currency and Precision. The precision default matches the one each constructor sets: 7
// for single and 15 for the others.
template <class C> void PublishReal(TPublisher<C> &p, int precision)
{
    p.Prop("Currency", &C::Currency, &C::SetCurrency).Default(false);
    p.Prop("Precision", &C::Precision, &C::SetPrecision).Default(precision);
}
} // namespace

void TFloatField::Publish(TPublisher<TFloatField> &p)
{
    PublishReal(p, 15);
}
void TSingleField::Publish(TPublisher<TSingleField> &p)
{
    PublishReal(p, 7);
}
void TExtendedField::Publish(TPublisher<TExtendedField> &p)
{
    PublishReal(p, 15);
}
void TBCDField::Publish(TPublisher<TBCDField> &p)
{
    PublishReal(p, 15);
}

TIntegerField::TIntegerField(TComponent *owner) : TNumericField(owner)
{
    SetDataType(ftInteger);
}

// The lower bound depends on DataType. Unsigned kinds start at 0, and any type not listed,
// including ftInteger, uses the int32 range.
int64_t TIntegerField::MinValue() const
{
    switch (DataType()) {
    case ftSmallint:
        return -32768;
    case ftShortint:
        return -128;
    case ftByte:
    case ftWord:
    case ftLongWord:
        return 0;
    case ftLargeint:
        return std::numeric_limits<int64_t>::min();
    default:
        return std::numeric_limits<int32_t>::min();
    }
}

int64_t TIntegerField::MaxValue() const
{
    switch (DataType()) {
    case ftSmallint:
        return 32767;
    case ftShortint:
        return 127;
    case ftByte:
        return 255;
    case ftWord:
        return 65535;
    case ftLongWord:
        return 4294967295LL;
    case ftLargeint:
        return std::numeric_limits<int64_t>::max();
    default:
        return std::numeric_limits<int32_t>::max();
    }
}

// Checks the stored value against the range of this DataType. For example, 300 in an ftByte field
// or -1 in an ftWord field raises EConvertError.
int64_t TIntegerField::AsLargeInt() const
{
    int64_t i = TField::AsLargeInt();
    if (i < MinValue() || i > MaxValue())
        ConvertError(QStringLiteral("value %1 is out of range for a %2 field").arg(i).arg(FieldTypeName(DataType())));
    return i;
}

int32_t TIntegerField::AsInteger() const
{
    int64_t i = AsLargeInt();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
        ConvertError(QStringLiteral("value %1 is out of range for a 32-bit integer").arg(i));
    return int32_t(i);
}

// Normalises any integer storage to qint64, so callers get one variant type whatever the dataset
// stored.
QVariant TIntegerField::AsVariant() const
{
    return IsNull() ? QVariant() : QVariant(qint64(AsLargeInt()));
}

QString TIntegerField::AsString() const
{
    return IsNull() ? QString() : IntToStr(AsLargeInt());
}

// Refuses values whose product with Currency::Scale would overflow int64 before building the
// Currency.
Currency TIntegerField::AsCurrency() const
{
    int64_t i = AsLargeInt();
    if (i > std::numeric_limits<int64_t>::max() / Currency::Scale ||
        i < std::numeric_limits<int64_t>::min() / Currency::Scale)
        ConvertError(QStringLiteral("value is out of range for a currency"));
    return Currency::FromInt(i);
}

QString TIntegerField::GetText(bool display) const
{
    if (IsNull()) return {};
    // Display text uses DisplayFormat and edit text uses EditFormat, each applied through
    // FormatFloat. Without the matching picture, the text is plain IntToStr.
    if (display && !DisplayFormat().isEmpty()) return FormatFloat(DisplayFormat(), double(AsLargeInt()));
    if (!display && !EditFormat().isEmpty()) return FormatFloat(EditFormat(), double(AsLargeInt()));
    return IntToStr(AsLargeInt());
}

// Character widths of the longest values: "-32768" and "65535" fit in 6, "-128" and "255" fit in
// 4, and "-2147483648" needs 11.
int TIntegerField::DefaultWidth() const
{
    switch (DataType()) {
    case ftSmallint:
    case ftWord:
        return 6;
    case ftShortint:
    case ftByte:
        return 4;
    case ftLargeint:
        return 15;
    default:
        return 11;
    }
}

TFloatField::TFloatField(TComponent *owner) : TNumericField(owner)
{
    SetDataType(ftFloat);
}
TCurrencyField::TCurrencyField(TComponent *owner) : TFloatField(owner)
{
    SetDataType(ftCurrency);
    // Currency fields reuse the float field and only switch on currency formatting.
    SetCurrency(true);
}
TSingleField::TSingleField(TComponent *owner) : TNumericField(owner)
{
    SetDataType(ftSingle);
    SetPrecision(7);
}
TExtendedField::TExtendedField(TComponent *owner) : TNumericField(owner)
{
    SetDataType(ftExtended);
    SetPrecision(15);
}
TBCDField::TBCDField(TComponent *owner) : TNumericField(owner)
{
    SetDataType(ftBCD);
}
TFMTBCDField::TFMTBCDField(TComponent *owner) : TBCDField(owner)
{
    SetDataType(ftFMTBcd);
}

double TNumericField::RealValue() const
{
    double d = TField::AsFloat();
    if (DataType() == ftSingle) d = double(float(d));
    return d;
}

int64_t TNumericField::RealAsLargeInt() const
{
    double d = RealValue();
    // The bound test is written as a negation so that NaN fails it too. -2^63 is allowed and 2^63
    // is not.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        ConvertError(QStringLiteral("value %1 is out of range for an integer").arg(FloatToStr(d)));
    return Round(d);
}

int32_t TNumericField::RealAsInteger() const
{
    double d = RealValue();
    // Outside the half-unit window around the int32 limits, and for NaN, i is set to the int64
    // maximum so the check below throws. For example, 2147483647.4 rounds to 2147483647 and
    // passes, while 3e9 fails.
    int64_t i = d >= -2147483648.5 && d <= 2147483647.5 ? Round(d) : std::numeric_limits<int64_t>::max();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
        ConvertError(QStringLiteral("value %1 is out of range for a 32-bit integer").arg(FloatToStr(d)));
    return int32_t(i);
}

QString TNumericField::RealText(bool display) const
{
    if (IsNull()) return {};
    double d = RealValue();
    // The picture comes from DisplayFormat for display text and from EditFormat for edit text.
    // When one is set, it wins over the currency and precision settings.
    const QString &picture = display ? DisplayFormat() : EditFormat();
    if (!picture.isEmpty()) return FormatFloat(picture, d);
    // Currency style applies only to display text, with decimals taken from FormatSettings. Edit
    // text falls through to the general format with FPrecision significant digits.
    if (FCurrency && display) return FloatToStrF(d, ffCurrency, FPrecision, FormatSettings().CurrencyDecimals);
    return FloatToStrF(d, ffGeneral, FPrecision, 0);
}

// ---- Boolean ----

TBooleanField::TBooleanField(TComponent *owner) : TField(owner)
{
    SetDataType(ftBoolean);
}

bool TBooleanField::AsBoolean() const
{
    return TField::AsBoolean();
}

QString TBooleanField::AsString() const
{
    // Null gives empty text rather than "False", which keeps a missing value distinct from false.
    if (IsNull()) return {};
    return AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
}

// ---- dates and times ----

TDateTimeField::TDateTimeField(TComponent *owner) : TField(owner)
{
    SetDataType(ftDateTime);
}
TDateField::TDateField(TComponent *owner) : TDateTimeField(owner)
{
    SetDataType(ftDate);
}
TTimeField::TTimeField(TComponent *owner) : TDateTimeField(owner)
{
    SetDataType(ftTime);
}
TSQLTimeStampField::TSQLTimeStampField(TComponent *owner) : TDateTimeField(owner)
{
    SetDataType(ftTimeStamp);
}

void TDateTimeField::Publish(TPublisher<TDateTimeField> &p)
{
    p.Prop("DisplayFormat", &TDateTimeField::DisplayFormat, &TDateTimeField::SetDisplayFormat);
}

TDateTime TDateTimeField::AsDateTime() const
{
    return TField::AsDateTime();
}

QString TDateTimeField::GetText(bool display) const
{
    if (IsNull()) return {};
    TDateTime d = AsDateTime();
    QString picture;
    // DisplayFormat applies only to display text. Otherwise the picture depends on DataType:
    // "ddddd" for dates, "tt" for times and "c" for everything else.
    if (display && !FDisplayFormat.isEmpty())
        picture = FDisplayFormat;
    else if (DataType() == ftDate)
        picture = QStringLiteral("ddddd");
    else if (DataType() == ftTime)
        picture = QStringLiteral("tt");
    else
        picture = QStringLiteral("c");
    return FormatDateTime(picture, d);
}

// ---- binary ----

TBytesField::TBytesField(TComponent *owner) : TField(owner)
{
    SetDataType(ftBytes);
}

// Text is returned as its UTF-8 bytes. Any type other than text or bytes raises an access error
// that names the type "Bytes".
QByteArray TBytesField::AsBytes() const
{
    QVariant v = Value();
    if (!v.isValid()) return {};
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    if (v.typeId() == QMetaType::QString) return v.toString().toUtf8();
    AccessError("Bytes");
}

TBlobField::TBlobField(TComponent *owner) : TField(owner)
{
    SetDataType(ftBlob);
}
TMemoField::TMemoField(TComponent *owner) : TBlobField(owner)
{
    SetDataType(ftMemo);
}
TWideMemoField::TWideMemoField(TComponent *owner) : TMemoField(owner)
{
    SetDataType(ftWideMemo);
}
TGraphicField::TGraphicField(TComponent *owner) : TBlobField(owner)
{
    SetDataType(ftGraphic);
}

QByteArray TBlobField::AsBytes() const
{
    QVariant v = Value();
    if (!v.isValid()) return {};
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    if (v.typeId() == QMetaType::QString) return v.toString().toUtf8();
    // Numbers and other non-binary values are refused, so a blob never silently turns a number
    // into bytes.
    ConvertError(TypeNameOf(v) + QStringLiteral(" is not binary data"));
}

// A blob holding UTF-8 for "é" (0xC3 0xA9) therefore reads as two characters, not one.
QString TBlobField::AsString() const
{
    // One character per byte, so that no byte is lost.
    return QString::fromLatin1(AsBytes());
}

void TBlobField::SaveToStream(TStream &stream) const
{
    if (!DataSet()) throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(FieldName()));
    // const_cast is needed because CreateBlobStream takes a non-const field. The read-mode stream
    // is only read from.
    auto blob = DataSet()->CreateBlobStream(const_cast<TBlobField *>(this), TBlobStreamMode::bmRead);
    stream.CopyFrom(*blob, 0);
}

QString TBlobField::GetText(bool display) const
{
    (void)display;
    // The text shows only the type name in parentheses, never the content. It is upper-cased when
    // data is present, so if FieldTypeName gives "Blob", a null field shows "(Blob)" and a filled
    // one "(BLOB)".
    QString s = QLatin1Char('(') + FieldTypeName(DataType()) + QLatin1Char(')');
    return IsNull() ? s : s.toUpper();
}

QString TMemoField::AsString() const
{
    QVariant v = Value();
    if (!v.isValid()) return {};
    if (v.typeId() == QMetaType::QString) return v.toString();
    if (v.typeId() == QMetaType::QByteArray) {
        // The stateless decoder treats each value on its own. Invalid UTF-8 raises EConvertError
        // instead of producing replacement characters.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString s = decoder.decode(v.toByteArray());
        if (decoder.hasError()) ConvertError(QStringLiteral("the memo text is not valid UTF-8"));
        return s;
    }
    return TField::AsString();
}

// Several storage types share one class: fixed and GUID strings become string fields, and the
// Oracle and OLE binaries become blob fields. Any type not listed falls back to plain TField.
const TClassInfo &FieldClassOf(TFieldType type)
{
    switch (type) {
    case ftString:
    case ftFixedChar:
    case ftGuid:
        return TStringField::StaticClass();
    case ftWideString:
    case ftFixedWideChar:
        return TWideStringField::StaticClass();
    case ftSmallint:
        return TSmallintField::StaticClass();
    case ftShortint:
        return TShortintField::StaticClass();
    case ftByte:
        return TByteField::StaticClass();
    case ftWord:
        return TWordField::StaticClass();
    case ftInteger:
        return TIntegerField::StaticClass();
    case ftAutoInc:
        return TAutoIncField::StaticClass();
    case ftLongWord:
        return TLongWordField::StaticClass();
    case ftLargeint:
        return TLargeintField::StaticClass();
    case ftFloat:
        return TFloatField::StaticClass();
    case ftExtended:
        return TExtendedField::StaticClass();
    case ftCurrency:
        return TCurrencyField::StaticClass();
    case ftSingle:
        return TSingleField::StaticClass();
    case ftBCD:
        return TBCDField::StaticClass();
    case ftFMTBcd:
        return TFMTBCDField::StaticClass();
    case ftBoolean:
        return TBooleanField::StaticClass();
    case ftDate:
        return TDateField::StaticClass();
    case ftTime:
        return TTimeField::StaticClass();
    case ftDateTime:
        return TDateTimeField::StaticClass();
    case ftTimeStamp:
    case ftOraTimeStamp:
        return TSQLTimeStampField::StaticClass();
    case ftBytes:
    case ftVarBytes:
        return TBytesField::StaticClass();
    case ftBlob:
    case ftTypedBinary:
    case ftOraBlob:
    case ftParadoxOle:
    case ftDBaseOle:
        return TBlobField::StaticClass();
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
        return TMemoField::StaticClass();
    case ftWideMemo:
        return TWideMemoField::StaticClass();
    case ftGraphic:
        return TGraphicField::StaticClass();
    default:
        return TField::StaticClass();
    }
}

} // namespace ixo
