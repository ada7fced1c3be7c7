/*
 * Report values of each data kind, built on a base that rejects what a kind cannot do: unsupported
 * conversions throw EAbstractError and unsupported SetValue overloads throw EInvalidCast. Copies
 * go through BeginCopy, which refuses a source of another kind and carries the null flag before
 * the kind copies its own value. AsStream and AsStrings are derived from AsString and return
 * buffers owned by the value, which the next call overwrites. Blob kinds hold either pending text
 * or stream bytes, and Stream() turns pending text into bytes only when the bytes are first
 * needed.
 */
#include "report/VrnData.h"

#include "framework/rtl/FormatDateTime.h"
#include "report/VrnFormat.h"

#include <cmath>
#include <cstring>

namespace ixo {

namespace {

// The stored form is UTF-16LE, the host's order of QString on this platform.
void WriteUtf16Le(TStream &stream, const QString &s)
{
    // The byte count is twice the code-unit count, computed in 64 bits: "abc" writes 6 bytes, with
    // no byte-order mark.
    stream.WriteBuffer(s.utf16(), int64_t(s.size()) * 2);
}

// Every pair of bytes is one code unit, whatever it is; an odd last byte is dropped.
QString Utf16LeText(const QByteArray &b)
{
    // For example, 7 bytes give 3 code units, and 6 bytes are copied.
    QString s(b.size() / 2, Qt::Uninitialized);
    std::memcpy(s.data(), b.constData(), size_t(s.size()) * 2);
    return s;
}

} // namespace

// ---- TVrnData ------------------------------------------------------------------

TVrnData::TVrnData(TVrnDataTypes dataType) : FDataType(dataType), FStrings(std::make_unique<TStringList>()) {}

TVrnData::~TVrnData() = default;

void TVrnData::AbstractError()
{
    throw EAbstractError(QStringLiteral("Abstract Error"));
}

bool TVrnData::BeginCopy(const TVrnData &source)
{
    // A self-copy is a no-op; false tells the caller to skip copying the value.
    if (&source == this) return false;
    // Each kind copies its own native value; taking one of another kind would
    // read it as something it is not.
    if (source.DataType() != DataType()) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    // The null flag travels with every accepted copy, before the kind copies its own value.
    FIsNull = source.IsNull();
    return true;
}

QString TVrnData::AsString() const
{
    // AbstractError throws, so none of these base getters returns normally.
    AbstractError();
}
int32_t TVrnData::AsInteger() const
{
    AbstractError();
}
double TVrnData::AsFloat() const
{
    AbstractError();
}
Currency TVrnData::AsCurrency() const
{
    AbstractError();
}
TDateTime TVrnData::AsDateTime() const
{
    AbstractError();
}
bool TVrnData::AsBoolean() const
{
    AbstractError();
}

TMemoryStream *TVrnData::AsStream() const
{
    // The text is taken before the buffer is touched, so a throwing AsString leaves the previous
    // buffer as it was.
    const QString text = AsString();
    // The buffer is created on first use and reused afterwards; the returned pointer stays owned
    // by this value.
    if (!FReturnStream) FReturnStream = std::make_unique<TMemoryStream>();
    FReturnStream->Clear();
    WriteUtf16Le(*FReturnStream, text);
    // Rewound so that the caller reads from the first byte.
    FReturnStream->SetPosition(0);
    return FReturnStream.get();
}

TStringList *TVrnData::AsStrings() const
{
    const QString s = AsString();
    // The owned list is refilled on each call, so an earlier result changes too.
    FStrings->Clear();
    FStrings->Add(s);
    return FStrings.get();
}

void TVrnData::SetAsString(const QString &)
{
    AbstractError();
}
void TVrnData::SetAsInteger(int32_t)
{
    AbstractError();
}
void TVrnData::SetAsFloat(double)
{
    AbstractError();
}
void TVrnData::SetAsCurrency(Currency)
{
    AbstractError();
}
void TVrnData::SetAsDateTime(TDateTime)
{
    AbstractError();
}
void TVrnData::SetAsBoolean(bool)
{
    AbstractError();
}
void TVrnData::SetAsStream(TStream &)
{
    AbstractError();
}
void TVrnData::SetAsStrings(const TStringList &)
{
    AbstractError();
}

// A value of a type the kind does not hold would be stored as something it is not.
void TVrnData::SetValue(const QString &)
{
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
}
void TVrnData::SetValue(int64_t)
{
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
}
void TVrnData::SetValue(bool)
{
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
}
void TVrnData::SetValue(double)
{
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
}
void TVrnData::SetValue(Currency)
{
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
}
void TVrnData::SetValue(TStream &)
{
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
}

// The base copy changes neither the value nor the null flag; each kind's override calls BeginCopy
// itself.
void TVrnData::SetData(const TVrnData &) {}

void TVrnData::Reset()
{
    // A reset value reads as not null.
    FIsNull = false;
}

QString TVrnData::AsFormat(const TVrnRootFormat &format) const
{
    return format.FormatAsString(*this);
}

// ---- TVrnString ----------------------------------------------------------------

TVrnString::TVrnString() : TVrnData(dtypeString)
{
    Reset();
}

int32_t TVrnString::AsInteger() const
{
    return StrToInt(FValueString);
}

double TVrnString::AsFloat() const
{
    // Unparsable text gives 0 here, while AsInteger and AsDateTime hand the text straight to their
    // converters.
    double v = 0;
    return TryStrToFloat(FValueString, v) ? v : 0.0;
}

TDateTime TVrnString::AsDateTime() const
{
    return StrToDateTime(FValueString);
}

bool TVrnString::AsBoolean() const
{
    // Only the first character counts: "Yes" and "true" give true, "1" and "no" give false.
    if (FValueString.isEmpty()) return false;
    const QChar c = FValueString.at(0);
    return c == QLatin1Char('T') || c == QLatin1Char('t') || c == QLatin1Char('Y') || c == QLatin1Char('y');
}

void TVrnString::SetAsInteger(int32_t v)
{
    FValueString = IntToStr(v);
}
void TVrnString::SetAsFloat(double v)
{
    FValueString = FloatToStr(v);
}
void TVrnString::SetAsDateTime(TDateTime v)
{
    FValueString = DateToStr(v);
}
void TVrnString::SetAsBoolean(bool v)
{
    // Both texts read back consistently through AsBoolean and SetAsBoolean.
    FValueString = v ? QStringLiteral("True") : QStringLiteral("False");
}

void TVrnString::SetData(const TVrnData &source)
{
    if (BeginCopy(source)) FValueString = source.AsString();
}

void TVrnString::Reset()
{
    FValueString.clear();
    TVrnData::Reset();
}

// ---- TVrnInteger ---------------------------------------------------------------

TVrnInteger::TVrnInteger() : TVrnData(dtypeInteger)
{
    Reset();
}

QString TVrnInteger::AsString() const
{
    return IntToStr(FValueInteger);
}

int32_t TVrnInteger::AsInteger() const
{
    // The value is 64-bit: 3000000000 is held but throws here.
    if (FValueInteger < INT32_MIN || FValueInteger > INT32_MAX)
        throw EConvertError(QStringLiteral("%1 is out of the integer range").arg(IntToStr(FValueInteger)));
    return int32_t(FValueInteger);
}

void TVrnInteger::SetAsString(const QString &v)
{
    FValueInteger = StrToInt64(v);
}

void TVrnInteger::SetAsFloat(double v)
{
    // Truncation is toward zero: 2.9 gives 2 and -2.9 gives -2.
    const double t = std::trunc(v);
    // NaN fails both comparisons and throws; 2^63 is excluded because it does not fit in int64,
    // while -2^63 does.
    if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
        throw EConvertError(QStringLiteral("%1 is out of the integer range").arg(FloatToStr(v)));
    FValueInteger = int64_t(t);
}

void TVrnInteger::SetData(const TVrnData &source)
{
    // The whole 64 bits: the 32-bit AsInteger would refuse a wide value.
    if (BeginCopy(source)) FValueInteger = static_cast<const TVrnInteger &>(source).FValueInteger;
}

void TVrnInteger::Reset()
{
    FValueInteger = 0;
    TVrnData::Reset();
}

// ---- TVrnBoolean ---------------------------------------------------------------

TVrnBoolean::TVrnBoolean() : TVrnData(dtypeBoolean)
{
    Reset();
}

QString TVrnBoolean::AsString() const
{
    return FValueBoolean ? QStringLiteral("True") : QStringLiteral("False");
}

void TVrnBoolean::SetAsString(const QString &v)
{
    // The comparison ignores case, so "TRUE" gives true but "Yes" gives false.
    FValueBoolean = SameText(v, QStringLiteral("True"));
}

void TVrnBoolean::SetData(const TVrnData &source)
{
    if (BeginCopy(source)) FValueBoolean = source.AsBoolean();
}

void TVrnBoolean::Reset()
{
    FValueBoolean = false;
    TVrnData::Reset();
}

// ---- TVrnDateTime --------------------------------------------------------------

TVrnDateTime::TVrnDateTime() : TVrnData(dtypeDateTime)
{
    Reset();
}

QString TVrnDateTime::AsString() const
{
    // A zero date-time and a null value both read as empty text.
    if (FValueDateTime == 0 || FIsNull) return QString();
    return DateToStr(FValueDateTime);
}

void TVrnDateTime::SetAsString(const QString &v)
{
    FValueDateTime = StrToDateTime(v);
}

void TVrnDateTime::SetData(const TVrnData &source)
{
    if (BeginCopy(source)) FValueDateTime = source.AsDateTime();
}

void TVrnDateTime::Reset()
{
    FValueDateTime = 0;
    TVrnData::Reset();
}

// ---- TVrnBlob and its kinds ----------------------------------------------------

TVrnBlob::TVrnBlob() : TVrnBlob(dtypeBlob) {}

TVrnBlob::TVrnBlob(TVrnDataTypes dataType) : TVrnData(dataType), FValueStream(std::make_unique<TMemoryStream>())
{
    Reset();
}

QString TVrnBlob::AsString() const
{
    throw Exception(QStringLiteral("I am not allowing blob or graphic value AsString."));
}

TMemoryStream &TVrnBlob::Stream() const
{
    // Pending text is written into the stream once, and then dropped, so afterwards the stream
    // alone holds the value.
    if (FHasText) {
        FHasText = false;
        FValueStream->Clear();
        FValueStream->WriteUnicodeText(FText);
        FText = QString();
    }
    return *FValueStream;
}

bool TVrnBlob::HeldText(QString &text) const
{
    // This lets kinds read pending text without forcing it into the stream.
    if (!FHasText) return false;
    text = FText;
    return true;
}

TMemoryStream *TVrnBlob::AsStream() const
{
    // Going through Stream() writes any pending text first; the stream is then rewound.
    Stream().SetPosition(0);
    return FValueStream.get();
}

void TVrnBlob::SetAsString(const QString &v)
{
    // Empty text leaves FHasText false, so the value reads as an empty stream.
    FValueStream->Clear();
    FText = v;
    FHasText = !v.isEmpty();
}

void TVrnBlob::SetAsStream(TStream &v)
{
    // Loading the stream from itself is skipped, for example when the result of AsStream is passed
    // back.
    if (&v == FValueStream.get()) return;
    FText = QString();
    FHasText = false;
    FValueStream->LoadFromStream(v);
}

void TVrnBlob::SetValue(TStream &v)
{
    SetAsStream(v);
}

void TVrnBlob::SetData(const TVrnData &source)
{
    if (!BeginCopy(source)) return;
    const auto &blob = static_cast<const TVrnBlob &>(source);
    // Pending text is copied as text, so the source's stream is not filled in by the copy.
    if (blob.FHasText) {
        FValueStream->Clear();
        FText = blob.FText;
        FHasText = true;
    } else {
        FText = QString();
        FHasText = false;
        FValueStream->LoadFromStream(*blob.FValueStream);
    }
}

void TVrnBlob::Reset()
{
    FValueStream->Clear();
    FText = QString();
    FHasText = false;
    TVrnData::Reset();
}

TVrnMemo::TVrnMemo() : TVrnBlob(dtypeMemo) {}

QString TVrnMemo::AsString() const
{
    // What the written bytes would read: the byte-order mark as a character.
    QString text;
    // The prefix makes held text read the same as it will once written to the stream.
    if (HeldText(text)) return QChar(0xFEFF) + text;
    // The stream bytes are read as UTF-16LE code units, including a leading byte-order mark if one
    // is present.
    return Utf16LeText(FValueStream->Data());
}

TStringList *TVrnMemo::AsStrings() const
{
    FStrings->Clear();
    // Stream() writes any pending text before the list loads; rewinding before and after lets
    // later readers start at zero.
    TMemoryStream &stream = Stream();
    stream.SetPosition(0);
    FStrings->LoadFromStream(stream);
    stream.SetPosition(0);
    return FStrings.get();
}

void TVrnMemo::SetAsStrings(const TStringList &v)
{
    // Saved before our own list is cleared: the caller may hand us that list.
    TVrnBlob::SetAsString(QString());
    v.SaveToStream(*FValueStream, TStringList::Encoding::Unicode);
    FValueStream->SetPosition(0);
    // The list is cleared only after saving, since the caller may pass FStrings itself.
    FStrings->Clear();
}

TVrnGraphic::TVrnGraphic() : TVrnBlob(dtypeGraphic) {}

TVrnUnknown::TVrnUnknown() : TVrnBlob(dtypeUnknown) {}

QString TVrnUnknown::AsString() const
{
    // A fixed message stands in for a value whose kind is not known.
    return QStringLiteral("Unknown type, check to see if field exists.");
}

} // namespace ixo
