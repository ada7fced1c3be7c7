/*
 * Turns a report value into its display text. The format's settings pick the text: suppressed
 * nulls first, then a mask, picture, Boolean texts or "HH:MM" by data type, then the text case.
 * Each setter goes through Change, which repaints the owning label only when the value differs.
 * FormatAsStream wraps the same text in a stream that the format keeps and reuses. The two
 * subclasses differ only in their starting layout and digits and in the defaults they publish.
 */
#include "report/VrnFormat.h"

#include "framework/classes/PropInfo.h"
#include "framework/forms/Controls.h"
#include "framework/rtl/FormatDateTime.h"
#include "framework/rtl/FormatMask.h"
#include "report/VrnData.h"
#include "report/VrnUtil.h"

#include <algorithm>

namespace ixo {

namespace {

// In the order of TVrnTextCase (tcNone, tcUpper, tcLower), so the name at an index is the enum
// value with that number.
const QStringList kTextCaseNames = {QStringLiteral("tcNone"), QStringLiteral("tcUpper"), QStringLiteral("tcLower")};
const QStringList kFloatFormatNames = {QStringLiteral("ffGeneral"), QStringLiteral("ffExponent"),
                                       QStringLiteral("ffFixed"), QStringLiteral("ffNumber"),
                                       QStringLiteral("ffCurrency")};

// A number of days as "hours:minutes", at least two digits each and both
// parts signed when negative (-90 minutes: "-01:-30").
QString HoursMinutesText(double days)
{
    // There are 1440 minutes in a day: 0.0625 days is 90 minutes, 1 hour and 30 minutes, which
    // shows as "01:30".
    const double minutes = days * 1440;
    // Written so that NaN fails the test as well.
    if (!(minutes >= -9223372036854775808.0 && minutes < 9223372036854775808.0))
        throw EConvertError(QStringLiteral("%1 is out of the range of a time").arg(FloatToStr(days)));
    // Integer division truncates toward zero, so hours and the remaining minutes carry the same
    // sign.
    const int64_t m = Round(minutes);
    const int64_t hours = m / 60;
    return FormatFloat(QStringLiteral("###00"), double(hours)) + QLatin1Char(':') +
           FormatFloat(QStringLiteral("00"), double(m - 60 * hours));
}

} // namespace

// ---- TVrnRootFormat ------------------------------------------------------------

TVrnRootFormat::TVrnRootFormat() = default;

TVrnRootFormat::~TVrnRootFormat() = default;

void TVrnRootFormat::Publish(TPublisher<TVrnRootFormat> &p)
{
    p.Prop("DisplayFormat", &TVrnRootFormat::DisplayFormat, &TVrnRootFormat::SetDisplayFormat);
    p.Prop("Width", &TVrnRootFormat::Width, &TVrnRootFormat::SetWidth).Default(15);
    p.Enum("TextCase", &TVrnRootFormat::TextCase, &TVrnRootFormat::SetTextCase, kTextCaseNames).Default(tcNone);
    p.Prop("SuppressNulls", &TVrnRootFormat::SuppressNulls, &TVrnRootFormat::SetSuppressNulls).Default(false);
    p.Prop("UseCurrencyDecimals", &TVrnRootFormat::UseCurrencyDecimals, &TVrnRootFormat::SetUseCurrencyDecimals)
        .Default(false);
}

template <class T> void TVrnRootFormat::Change(T &field, const T &v)
{
    if (field == v) return;
    field = v;
    // Only a label that is a TControl repaints; with no label set, the cast yields null and
    // nothing happens.
    if (auto *control = dynamic_cast<TControl *>(FVrnLabel)) control->Invalidate();
}

void TVrnRootFormat::SetDisplayFormat(const QString &v)
{
    Change(FDisplayFormat, v);
}

void TVrnRootFormat::SetTextCase(TVrnTextCase v)
{
    Change(FTextCase, v);
}

void TVrnRootFormat::SetFloatFormat(TFloatFormat v)
{
    Change(FFloatFormat, v);
}

void TVrnRootFormat::SetWidth(int32_t v)
{
    Change(FWidth, v);
}

void TVrnRootFormat::SetDigits(int32_t v)
{
    Change(FDigits, v);
}

void TVrnRootFormat::SetSuppressNulls(bool v)
{
    Change(FSuppressNulls, v);
}

void TVrnRootFormat::SetUseCurrencyDecimals(bool v)
{
    Change(FUseCurrencyDecimals, v);
}

QString TVrnRootFormat::FormatAsString(const TVrnData &Data) const
{
    // Runs before any formatting, so a suppressed null never reaches the pickers below or the text
    // case.
    if (FSuppressNulls && Data.IsNull()) return QString();
    const bool hasFormat = !VrnEmpty(FDisplayFormat);
    // With ffCurrency and UseCurrencyDecimals on, a system setting of 2 currency decimals replaces
    // FDigits; every other layout keeps FDigits.
    const int digits =
        FFloatFormat == ffCurrency && FUseCurrencyDecimals ? int(FormatSettings().CurrencyDecimals) : FDigits;
    QString result;
    switch (Data.DataType()) {
    case dtypeString:
        // Texts take the display format as an edit mask rather than as a number picture.
        result = hasFormat ? FormatMaskText(FDisplayFormat, Data.AsString()) : Data.AsString();
        break;
    case dtypeFloat:
    case dtypeInteger:
        // Integers go through AsFloat as well, so both kinds share one path.
        if (!hasFormat)
            result = FloatToStrF(Data.AsFloat(), FFloatFormat, FWidth, digits);
        else if (FDisplayFormat == QLatin1String("HH:MM"))
            result = HoursMinutesText(Data.AsFloat());
        else
            result = FormatFloat(FDisplayFormat, Data.AsFloat());
        break;
    case dtypeCurrency:
        if (!hasFormat)
            result = CurrToStrF(Data.AsCurrency(), FFloatFormat, digits);
        else if (FDisplayFormat == QLatin1String("HH:MM"))
            result = HoursMinutesText(Data.AsCurrency().ToDouble());
        else
            result = FormatCurr(FDisplayFormat, Data.AsCurrency());
        break;
    case dtypeBoolean:
        if (!hasFormat) {
            result = Data.AsString();
        } else {
            // "true text;false text", each at most 255 characters; without
            // a ";" the whole format is the true text and false shows nothing.
            const qsizetype p = FDisplayFormat.indexOf(QLatin1Char(';'));
            // With "Yes;No", p is 3: true shows left(3) = "Yes" and false shows mid(4) = "No".
            if (Data.AsBoolean())
                result = FDisplayFormat.left(p < 0 ? 255 : std::min<qsizetype>(p, 255));
            else if (p >= 0)
                result = FDisplayFormat.mid(p + 1, 255);
        }
        break;
    case dtypeDateTime:
        result = hasFormat ? FormatDateTime(FDisplayFormat, Data.AsDateTime()) : Data.AsString();
        break;
    default:
        // Blobs and pictures have no display text: their AsString says so.
        result = Data.AsString();
        break;
    }
    // The case is applied last, to the text of every data type, including mask and picture output.
    switch (FTextCase) {
    case tcUpper:
        return UpperCase(result);
    case tcLower:
        return LowerCase(result);
    case tcNone:
        break;
    }
    return result;
}

TMemoryStream *TVrnRootFormat::FormatAsStream(const TVrnData &Data) const
{
    const QString text = FormatAsString(Data);
    // The stream is created on the first call and reused after that, which is why the field is
    // mutable in a const method.
    if (!FReturnStream) FReturnStream = std::make_unique<TMemoryStream>();
    // Clear drops the previous call's text so that only this value is in the stream.
    FReturnStream->Clear();
    FReturnStream->WriteUnicodeText(text);
    // Reset to 0 so the caller reads the stream from its start.
    FReturnStream->SetPosition(0);
    return FReturnStream.get();
}

// ---- TVrnFormat, TVrnFloatFormat -----------------------------------------------

void TVrnFormat::Publish(TPublisher<TVrnFormat> &p)
{
    // The defaults here match the state TVrnRootFormat starts in: ffGeneral and 0 digits.
    p.Enum("FloatFormat", &TVrnFormat::FloatFormat, &TVrnFormat::SetFloatFormat, kFloatFormatNames).Default(ffGeneral);
    // The decimals a number shows: a user types them within the range the
    // number formats take, which keep any other value to it when they format.
    TPropInfo &digits = p.Prop("Digits", &TVrnFormat::Digits, &TVrnFormat::SetDigits).Default(0);
    digits.TypedMin = 0;
    digits.TypedMax = 18;
}

TVrnFloatFormat::TVrnFloatFormat()
{
    // These starting values agree with the defaults this class's Publish declares: ffNumber and 2.
    FFloatFormat = ffNumber;
    FDigits = 2;
}

void TVrnFloatFormat::Publish(TPublisher<TVrnFloatFormat> &p)
{
    p.Enum("FloatFormat", &TVrnFloatFormat::FloatFormat, &TVrnFloatFormat::SetFloatFormat, kFloatFormatNames)
        .Default(ffNumber);
    // The same 0 to 18 range as TVrnFormat; only the default differs.
    TPropInfo &digits = p.Prop("Digits", &TVrnFloatFormat::Digits, &TVrnFloatFormat::SetDigits).Default(2);
    digits.TypedMin = 0;
    digits.TypedMax = 18;
}

} // namespace ixo
