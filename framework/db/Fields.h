#pragma once
// Field objects: one per column of an open dataset (made at Open and freed at
// Close), or made from a field definition while the dataset is closed
// (TFieldDef::CreateField) and then kept until their owner frees them.
//
// Fields convert the dataset's storage value on reading. A value that does not
// fit the field's type (text in an integer column, 100000 in a small-integer
// field, a 64-bit value read AsInteger, a date text that is no date) raises
// EConvertError naming the field; it is never read as some other number.
// A null value reads as "", 0, false and 0.0.
#include "framework/IxoCoreExport.h"
#include "framework/db/DB.h"
#include "framework/rtl/SysUtils.h"

namespace ixo {

class IXO_CORE_EXPORT TField : public TComponent {
    IXO_CLASS(TField, TComponent)
public:
    explicit TField(TComponent *owner);
    ~TField() override;
    static void Publish(TPublisher<TField> &p);

    TDataSet *DataSet() const { return FDataSet; }
    // Binds the field to a dataset (which lists it in its Fields); null unbinds.
    void SetDataSet(TDataSet *value);
    const QString &FieldName() const { return FFieldName; }
    void SetFieldName(const QString &value) { FFieldName = value; }
    TFieldType DataType() const { return FDataType; }
    // 1-based column of the dataset's row while it is open; 0 when unbound.
    int FieldNo() const { return FFieldNo; }
    int Size() const { return FSize; }
    void SetSize(int value) { FSize = value; }
    // Position in the dataset's Fields.
    int Index() const;

    // FieldName when no label was set.
    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const QString &value) { FDisplayLabel = value; }
    // In characters; the type's default until set.
    int DisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : DefaultWidth(); }
    void SetDisplayWidth(int value) { FDisplayWidth = value; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value) { FAlignment = value; }
    const QString &EditMask() const { return FEditMask; }
    void SetEditMask(const QString &value) { FEditMask = value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }

    // ---- the value of the current record ----
    bool IsNull() const { return !Value().isValid(); }
    bool IsBlob() const;
    // The storage value (invalid when null).
    QVariant Value() const;
    // The value as the framework's variant conversion gives it: text for the
    // text and memo fields, numbers, Boolean, TDateTime as double, bytes.
    virtual QVariant AsVariant() const;
    virtual QString AsString() const;
    virtual int32_t AsInteger() const;
    virtual int64_t AsLargeInt() const;
    virtual double AsFloat() const;
    virtual Currency AsCurrency() const;
    virtual bool AsBoolean() const;
    virtual TDateTime AsDateTime() const;
    // The value's text for display: DisplayFormat or EditMask applied.
    QString DisplayText() const { return GetText(true); }
    QString Text() const { return GetText(false); }
    // The display text of `value`, a storage value as Value gave it earlier,
    // whatever record the dataset is on now.
    QString DisplayTextOf(const QVariant &value) const;

protected:
    friend class TDataSet;
    friend class TFieldDef;
    void SetDataType(TFieldType type) { FDataType = type; }
    virtual QString GetText(bool display) const;
    virtual int DefaultWidth() const { return 10; }
    // Raises EConvertError "Cannot access field 'name' as type X" (or the given message).
    [[noreturn]] void ConvertError(const QString &detail) const;
    [[noreturn]] void AccessError(const char *typeName) const;

private:
    TDataSet *FDataSet = nullptr;
    QString FFieldName;
    TFieldType FDataType = ftUnknown;
    int FFieldNo = 0;
    int FSize = 0;
    QString FDisplayLabel;
    int FDisplayWidth = 0;
    TAlignment FAlignment = taLeftJustify;
    QString FEditMask;
    bool FVisible = true;
    // The value the field reads while DisplayTextOf makes its text.
    mutable const QVariant *FValueOverride = nullptr;
};

// Text fields: ftString, ftFixedChar; the wide ones below.
class IXO_CORE_EXPORT TStringField : public TField {
    IXO_CLASS(TStringField, TField)
public:
    explicit TStringField(TComponent *owner);
    QVariant AsVariant() const override { return IsNull() ? QVariant() : QVariant(AsString()); }

protected:
    QString GetText(bool display) const override;
    int DefaultWidth() const override { return Size() > 0 ? Size() : 20; }
};

class IXO_CORE_EXPORT TWideStringField : public TStringField {
    IXO_CLASS(TWideStringField, TStringField)
public:
    explicit TWideStringField(TComponent *owner);
};

// Numbers: DisplayFormat is a FormatFloat picture.
class IXO_CORE_EXPORT TNumericField : public TField {
    IXO_CLASS(TNumericField, TField)
public:
    explicit TNumericField(TComponent *owner);
    static void Publish(TPublisher<TNumericField> &p);
    const QString &DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString &value) { FDisplayFormat = value; }
    const QString &EditFormat() const { return FEditFormat; }
    void SetEditFormat(const QString &value) { FEditFormat = value; }

protected:
    // What the fractional-number fields (float, currency, single, extended,
    // BCD) share; each of them publishes it through IXO_REAL_FIELD below.
    double RealValue() const;
    int64_t RealAsLargeInt() const;
    int32_t RealAsInteger() const;
    QString RealText(bool display) const;
    void SetRealPrecision(int value) { FPrecision = value < 2 ? 2 : (value > 15 ? 15 : value); }
    int FPrecision = 15;
    bool FCurrency = false;

private:
    QString FDisplayFormat;
    QString FEditFormat;
};

// Integer fields of every width; the value must lie in the type's range.
class IXO_CORE_EXPORT TIntegerField : public TNumericField {
    IXO_CLASS(TIntegerField, TNumericField)
public:
    explicit TIntegerField(TComponent *owner);
    QVariant AsVariant() const override;
    QString AsString() const override;
    int32_t AsInteger() const override;
    int64_t AsLargeInt() const override;
    double AsFloat() const override { return IsNull() ? 0.0 : double(AsLargeInt()); }
    Currency AsCurrency() const override;
    bool AsBoolean() const override { return AsLargeInt() != 0; }
    int64_t MinValue() const;
    int64_t MaxValue() const;

protected:
    QString GetText(bool display) const override;
    int DefaultWidth() const override;
};
#define IXO_INT_FIELD(Cls, Type)                                                                                       \
    class IXO_CORE_EXPORT Cls : public TIntegerField {                                                                 \
        IXO_CLASS(Cls, TIntegerField)                                                                                  \
    public:                                                                                                            \
        explicit Cls(TComponent *owner) : TIntegerField(owner) { SetDataType(Type); }                                  \
    };
IXO_INT_FIELD(TSmallintField, ftSmallint)
IXO_INT_FIELD(TShortintField, ftShortint)
IXO_INT_FIELD(TByteField, ftByte)
IXO_INT_FIELD(TWordField, ftWord)
IXO_INT_FIELD(TAutoIncField, ftAutoInc)
IXO_INT_FIELD(TLongWordField, ftLongWord)
IXO_INT_FIELD(TLargeintField, ftLargeint)
#undef IXO_INT_FIELD

// Fractional numbers. Precision: significant digits of the default display
// (2..15); Currency: display as money. As in the framework, TSingleField,
// TExtendedField and TBCDField are numeric fields beside TFloatField, and
// only TCurrencyField descends from it.
// clang-format off
#define IXO_REAL_FIELD                                                                                            \
public:                                                                                                           \
    QVariant AsVariant() const override { return IsNull() ? QVariant() : QVariant(AsFloat()); }                   \
    QString AsString() const override { return IsNull() ? QString() : FloatToStr(AsFloat()); }                    \
    int32_t AsInteger() const override { return RealAsInteger(); }                                                \
    int64_t AsLargeInt() const override { return RealAsLargeInt(); }                                              \
    double AsFloat() const override { return RealValue(); }                                                       \
    bool AsBoolean() const override { AccessError("Boolean"); }                                                   \
    int Precision() const { return FPrecision; }                                                                  \
    void SetPrecision(int value) { SetRealPrecision(value); }                                                     \
    bool Currency() const { return FCurrency; }                                                                   \
    void SetCurrency(bool value) { FCurrency = value; }                                                           \
                                                                                                                  \
protected:                                                                                                        \
    QString GetText(bool display) const override { return RealText(display); }                                    \
                                                                                                                  \
private:
// clang-format on

class IXO_CORE_EXPORT TFloatField : public TNumericField {
    IXO_CLASS(TFloatField, TNumericField)
    IXO_REAL_FIELD
public:
    explicit TFloatField(TComponent *owner);
    static void Publish(TPublisher<TFloatField> &p);
};

class IXO_CORE_EXPORT TCurrencyField : public TFloatField {
    IXO_CLASS(TCurrencyField, TFloatField)
public:
    explicit TCurrencyField(TComponent *owner);
};

// Single precision: the value is rounded to a float on reading.
class IXO_CORE_EXPORT TSingleField : public TNumericField {
    IXO_CLASS(TSingleField, TNumericField)
    IXO_REAL_FIELD
public:
    explicit TSingleField(TComponent *owner);
    static void Publish(TPublisher<TSingleField> &p);
};

class IXO_CORE_EXPORT TExtendedField : public TNumericField {
    IXO_CLASS(TExtendedField, TNumericField)
    IXO_REAL_FIELD
public:
    explicit TExtendedField(TComponent *owner);
    static void Publish(TPublisher<TExtendedField> &p);
};

// Fixed-point decimals (ftBCD, ftFMTBcd): Size is the number of decimals,
// Precision the total digits (0: not declared).
class IXO_CORE_EXPORT TBCDField : public TNumericField {
    IXO_CLASS(TBCDField, TNumericField)
    IXO_REAL_FIELD
public:
    explicit TBCDField(TComponent *owner);
    static void Publish(TPublisher<TBCDField> &p);
};

class IXO_CORE_EXPORT TFMTBCDField : public TBCDField {
    IXO_CLASS(TFMTBCDField, TBCDField)
public:
    explicit TFMTBCDField(TComponent *owner);
};

// Boolean: stored as 0/1 (any non-zero number is true) or as the texts
// "true"/"false" in any letter case; reads as "True"/"False".
class IXO_CORE_EXPORT TBooleanField : public TField {
    IXO_CLASS(TBooleanField, TField)
public:
    explicit TBooleanField(TComponent *owner);
    QVariant AsVariant() const override { return IsNull() ? QVariant() : QVariant(AsBoolean()); }
    QString AsString() const override;
    bool AsBoolean() const override;
    int32_t AsInteger() const override { AccessError("Integer"); }
    int64_t AsLargeInt() const override { AccessError("LargeInt"); }
    double AsFloat() const override { AccessError("Float"); }
    Currency AsCurrency() const override { AccessError("Currency"); }
    TDateTime AsDateTime() const override { AccessError("DateTime"); }

protected:
    int DefaultWidth() const override { return 5; }
};

// Dates and times: stored as ISO text ("YYYY-MM-DD", "HH:MM[:SS[.fff]]",
// "YYYY-MM-DD HH:MM[:SS[.fff]]", a "T" between date and time allowed, a
// trailing "Z" ignored) or as a number of days since 1899-12-30 (TDateTime).
class IXO_CORE_EXPORT TDateTimeField : public TField {
    IXO_CLASS(TDateTimeField, TField)
public:
    explicit TDateTimeField(TComponent *owner);
    static void Publish(TPublisher<TDateTimeField> &p);
    QVariant AsVariant() const override { return IsNull() ? QVariant() : QVariant(AsDateTime()); }
    QString AsString() const override { return Text(); }
    TDateTime AsDateTime() const override;
    double AsFloat() const override { return AsDateTime(); }
    int32_t AsInteger() const override { AccessError("Integer"); }
    int64_t AsLargeInt() const override { AccessError("LargeInt"); }
    Currency AsCurrency() const override { AccessError("Currency"); }
    bool AsBoolean() const override { AccessError("Boolean"); }
    // A FormatDateTime picture; empty: the type's default form.
    const QString &DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString &value) { FDisplayFormat = value; }

protected:
    QString GetText(bool display) const override;
    int DefaultWidth() const override { return 18; }

private:
    QString FDisplayFormat;
};

class IXO_CORE_EXPORT TDateField : public TDateTimeField {
    IXO_CLASS(TDateField, TDateTimeField)
public:
    explicit TDateField(TComponent *owner);

protected:
    int DefaultWidth() const override { return 10; }
};

class IXO_CORE_EXPORT TTimeField : public TDateTimeField {
    IXO_CLASS(TTimeField, TDateTimeField)
public:
    explicit TTimeField(TComponent *owner);

protected:
    int DefaultWidth() const override { return 10; }
};

class IXO_CORE_EXPORT TSQLTimeStampField : public TDateTimeField {
    IXO_CLASS(TSQLTimeStampField, TDateTimeField)
public:
    explicit TSQLTimeStampField(TComponent *owner);
};

// Binary values (ftBytes, ftVarBytes).
class IXO_CORE_EXPORT TBytesField : public TField {
    IXO_CLASS(TBytesField, TField)
public:
    explicit TBytesField(TComponent *owner);
    QByteArray AsBytes() const;
    QVariant AsVariant() const override { return IsNull() ? QVariant() : QVariant(AsBytes()); }
};

// Blobs: the value is bytes; text stored in a blob column is its UTF-8 bytes.
// DisplayText is the framework's marker, "(BLOB)" ("(Blob)" when null is shown).
class IXO_CORE_EXPORT TBlobField : public TField {
    IXO_CLASS(TBlobField, TField)
public:
    explicit TBlobField(TComponent *owner);
    QByteArray AsBytes() const;
    QVariant AsVariant() const override { return IsNull() ? QVariant() : QVariant(AsBytes()); }
    QString AsString() const override;
    // Copies the whole value through the dataset's blob stream.
    void SaveToStream(TStream &stream) const;
    int32_t AsInteger() const override { AccessError("Integer"); }
    int64_t AsLargeInt() const override { AccessError("LargeInt"); }
    double AsFloat() const override { AccessError("Float"); }
    Currency AsCurrency() const override { AccessError("Currency"); }
    bool AsBoolean() const override { AccessError("Boolean"); }
    TDateTime AsDateTime() const override { AccessError("DateTime"); }

protected:
    QString GetText(bool display) const override;
};

// Memo text: AsString is the text (bytes are read as UTF-8; bytes that are
// not UTF-8 raise EConvertError); the blob stream holds its UTF-8 bytes.
class IXO_CORE_EXPORT TMemoField : public TBlobField {
    IXO_CLASS(TMemoField, TBlobField)
public:
    explicit TMemoField(TComponent *owner);
    QString AsString() const override;
    QVariant AsVariant() const override { return IsNull() ? QVariant() : QVariant(AsString()); }
};

class IXO_CORE_EXPORT TWideMemoField : public TMemoField {
    IXO_CLASS(TWideMemoField, TMemoField)
public:
    explicit TWideMemoField(TComponent *owner);
};

class IXO_CORE_EXPORT TGraphicField : public TBlobField {
    IXO_CLASS(TGraphicField, TBlobField)
public:
    explicit TGraphicField(TComponent *owner);
};

// The field class that a field of `type` is made of: TField itself for types
// without a class of their own (their value reads through the generic
// conversions).
IXO_CORE_EXPORT const TClassInfo &FieldClassOf(TFieldType type);

} // namespace ixo
