#pragma once
// Report values: one class per kind of data a report variable can hold.
// A value converts itself to and from text, numbers, dates, Booleans,
// streams and string lists; conversions a kind cannot make raise
// EAbstractError. The numeric kinds (VrnFloat.h, VrnCurr.h) count every
// assignment into an accumulator, so a total reads as sum, count, maximum,
// minimum, average or last value.
#include "framework/IxoCoreExport.h"
#include "framework/classes/ClassInfo.h"
#include "framework/rtl/Lists.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace ixo {

class TVrnRootFormat;

enum TVrnDataTypes {
    dtypeUnknown,
    dtypeString,
    dtypeFloat,
    dtypeInteger,
    dtypeBoolean,
    dtypeDateTime,
    dtypeBlob,
    dtypeMemo,
    dtypeGraphic,
    dtypeCurrency
};

enum TVrnTotalType { ttSum, ttCount, ttMax, ttMin, ttAverage, ttValue };

// The base of the kinds. Streams and string lists handed out by the getters
// stay owned by the value and are overwritten by the next call.
class IXO_CORE_EXPORT TVrnData : public TObject {
    IXO_CLASS(TVrnData, TObject)
public:
    ~TVrnData() override;
    TVrnData(const TVrnData &) = delete;
    TVrnData &operator=(const TVrnData &) = delete;

    TVrnDataTypes DataType() const { return FDataType; }
    bool IsNull() const { return FIsNull; }
    void SetIsNull(bool v) { FIsNull = v; }

    virtual QString AsString() const;
    virtual int32_t AsInteger() const;
    virtual double AsFloat() const;
    virtual Currency AsCurrency() const;
    virtual TDateTime AsDateTime() const;
    virtual bool AsBoolean() const;
    // AsString as UTF-16LE without a byte-order mark, positioned at 0.
    virtual TMemoryStream *AsStream() const;
    // AsString as the only line.
    virtual TStringList *AsStrings() const;

    virtual void SetAsString(const QString &v);
    virtual void SetAsInteger(int32_t v);
    virtual void SetAsFloat(double v);
    virtual void SetAsCurrency(Currency v);
    virtual void SetAsDateTime(TDateTime v);
    virtual void SetAsBoolean(bool v);
    virtual void SetAsStream(TStream &v);
    virtual void SetAsStrings(const TStringList &v);

    // Stores the kind's native value as it is (no conversion; IsNull stays).
    // Each kind takes its own type: text, integer, Boolean, date-time or float
    // (double), currency, or a stream (read whole from its start). A value of
    // another type raises EInvalidCast.
    virtual void SetValue(const QString &v);
    virtual void SetValue(int64_t v);
    virtual void SetValue(bool v);
    virtual void SetValue(double v);
    virtual void SetValue(Currency v);
    virtual void SetValue(TStream &v);
    void SetValue(int32_t v) { SetValue(int64_t(v)); }
    void SetValue(const char *v) { SetValue(QString::fromUtf8(v)); }

    // Copies the contents and IsNull of a value of the same kind; another
    // kind raises EInvalidCast.
    virtual void SetData(const TVrnData &source);
    // Back to the empty value of the kind, not null.
    virtual void Reset();
    QString AsFormat(const TVrnRootFormat &format) const;

protected:
    explicit TVrnData(TVrnDataTypes dataType);
    [[noreturn]] static void AbstractError();
    // False for a copy from the value itself; raises EInvalidCast for another kind.
    bool BeginCopy(const TVrnData &source);

    TVrnDataTypes FDataType;
    mutable std::unique_ptr<TMemoryStream> FReturnStream;
    std::unique_ptr<TStringList> FStrings;
    bool FIsNull = false;
};

class IXO_CORE_EXPORT TVrnString : public TVrnData {
    IXO_CLASS(TVrnString, TVrnData)
public:
    TVrnString();
    using TVrnData::SetValue;

    QString AsString() const override { return FValueString; }
    int32_t AsInteger() const override;
    double AsFloat() const override;
    Currency AsCurrency() const override { return Currency(); }
    TDateTime AsDateTime() const override;
    bool AsBoolean() const override;

    void SetAsString(const QString &v) override { FValueString = v; }
    void SetAsInteger(int32_t v) override;
    void SetAsFloat(double v) override;
    void SetAsDateTime(TDateTime v) override;
    void SetAsBoolean(bool v) override;

    void SetValue(const QString &v) override { FValueString = v; }
    void SetData(const TVrnData &source) override;
    void Reset() override;

private:
    QString FValueString;
};

// Holds 64 bits, so that wide integer columns keep their value; AsInteger
// answers 32 bits and raises EConvertError beyond them.
class IXO_CORE_EXPORT TVrnInteger : public TVrnData {
    IXO_CLASS(TVrnInteger, TVrnData)
public:
    TVrnInteger();
    using TVrnData::SetValue;

    QString AsString() const override;
    int32_t AsInteger() const override;
    double AsFloat() const override { return double(FValueInteger); }
    Currency AsCurrency() const override { return Currency(); }
    bool AsBoolean() const override { return FValueInteger != 0; }

    void SetAsString(const QString &v) override;
    void SetAsInteger(int32_t v) override { FValueInteger = v; }
    // Truncated toward zero; EConvertError beyond 64 bits, for NaN and the infinities.
    void SetAsFloat(double v) override;
    void SetAsBoolean(bool v) override { FValueInteger = v ? 1 : 0; }

    void SetValue(int64_t v) override { FValueInteger = v; }
    void SetData(const TVrnData &source) override;
    void Reset() override;

private:
    int64_t FValueInteger = 0;
};

class IXO_CORE_EXPORT TVrnBoolean : public TVrnData {
    IXO_CLASS(TVrnBoolean, TVrnData)
public:
    TVrnBoolean();
    using TVrnData::SetValue;

    QString AsString() const override;
    int32_t AsInteger() const override { return FValueBoolean ? 1 : 0; }
    double AsFloat() const override { return FValueBoolean ? 1.0 : 0.0; }
    Currency AsCurrency() const override { return Currency(); }
    bool AsBoolean() const override { return FValueBoolean; }

    // True exactly for "True" in any letter case.
    void SetAsString(const QString &v) override;
    void SetAsInteger(int32_t v) override { FValueBoolean = v != 0; }
    void SetAsFloat(double v) override { FValueBoolean = v != 0; }
    void SetAsBoolean(bool v) override { FValueBoolean = v; }

    void SetValue(bool v) override { FValueBoolean = v; }
    void SetData(const TVrnData &source) override;
    void Reset() override;

private:
    bool FValueBoolean = false;
};

class IXO_CORE_EXPORT TVrnDateTime : public TVrnData {
    IXO_CLASS(TVrnDateTime, TVrnData)
public:
    TVrnDateTime();
    using TVrnData::SetValue;

    // The date only; empty for exactly 0 or a null value.
    QString AsString() const override;
    double AsFloat() const override { return FValueDateTime; }
    Currency AsCurrency() const override { return Currency(); }
    TDateTime AsDateTime() const override { return FValueDateTime; }
    bool AsBoolean() const override { return false; }

    void SetAsString(const QString &v) override;
    void SetAsFloat(double v) override { FValueDateTime = v; }
    void SetAsDateTime(TDateTime v) override { FValueDateTime = v; }

    void SetValue(double v) override { FValueDateTime = v; }
    void SetData(const TVrnData &source) override;
    void Reset() override;

private:
    TDateTime FValueDateTime = 0;
};

// Binary data. Text is refused, because nothing says how the bytes read.
class IXO_CORE_EXPORT TVrnBlob : public TVrnData {
    IXO_CLASS(TVrnBlob, TVrnData)
public:
    TVrnBlob();
    using TVrnData::SetValue;

    QString AsString() const override;
    double AsFloat() const override { return 0; }
    Currency AsCurrency() const override { return Currency(); }
    bool AsBoolean() const override { return false; }
    // The value stream itself, positioned at 0.
    TMemoryStream *AsStream() const override;

    // Empties the stream; a text that is not empty is written as FF FE and
    // UTF-16LE, once the stream is asked for (see HeldText).
    void SetAsString(const QString &v) override;
    void SetAsStream(TStream &v) override;

    void SetValue(TStream &v) override;
    void SetData(const TVrnData &source) override;
    void Reset() override;

    // True while the value holds a text given to SetAsString (or copied from
    // one that did) whose bytes nothing has asked for yet: `text` is that
    // text. A large memo is so held once, shared with where it came from,
    // and shown without being written out.
    bool HeldText(QString &text) const;

protected:
    explicit TVrnBlob(TVrnDataTypes dataType);
    // The value stream, with a held text written into it first.
    TMemoryStream &Stream() const;
    std::unique_ptr<TMemoryStream> FValueStream;

private:
    mutable QString FText;
    mutable bool FHasText = false;
};

// Text kept as bytes: always FF FE and UTF-16LE, whether it came as a text
// or as lines, so that either getter reads back what either setter stored
// (a text is written out only when the bytes are asked for).
class IXO_CORE_EXPORT TVrnMemo : public TVrnBlob {
    IXO_CLASS(TVrnMemo, TVrnBlob)
public:
    TVrnMemo();

    // The bytes as UTF-16LE code units, a byte-order mark included as its
    // character and an odd last byte dropped.
    QString AsString() const override;
    // The lines of the stream, read by its byte-order mark.
    TStringList *AsStrings() const override;
    void SetAsStrings(const TStringList &v) override;
};

class IXO_CORE_EXPORT TVrnGraphic : public TVrnBlob {
    IXO_CLASS(TVrnGraphic, TVrnBlob)
public:
    TVrnGraphic();
};

// The kind of a field whose type is not known (or that does not exist).
class IXO_CORE_EXPORT TVrnUnknown : public TVrnBlob {
    IXO_CLASS(TVrnUnknown, TVrnBlob)
public:
    TVrnUnknown();
    QString AsString() const override;
};

} // namespace ixo
