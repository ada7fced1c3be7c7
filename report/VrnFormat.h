#pragma once
// Display formats: how a label turns a report value into text. Text and
// variable labels own a TVrnFormat, total labels a TVrnFloatFormat; the two
// differ only in the number layout they start with (and stream as default).
#include "framework/IxoCoreExport.h"
#include "framework/classes/Persistent.h"
#include "framework/rtl/FormatNumber.h"
#include "framework/rtl/Streams.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace ixo {

class TComponent;
class TVrnData;

enum TVrnTextCase { tcNone, tcUpper, tcLower };

class IXO_CORE_EXPORT TVrnRootFormat : public TPersistent {
    IXO_CLASS(TVrnRootFormat, TPersistent)
public:
    TVrnRootFormat();
    ~TVrnRootFormat() override;
    static void Publish(TPublisher<TVrnRootFormat> &p);

    // An edit mask for texts, a picture for numbers and dates, "true;false"
    // texts for Booleans, or "HH:MM" to show a number of days as hours and
    // minutes. Blank means none.
    QString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString &v);
    TVrnTextCase TextCase() const { return FTextCase; }
    void SetTextCase(TVrnTextCase v);
    // The layout, precision and digits of numbers shown without a picture.
    TFloatFormat FloatFormat() const { return FFloatFormat; }
    void SetFloatFormat(TFloatFormat v);
    int32_t Width() const { return FWidth; }
    void SetWidth(int32_t v);
    int32_t Digits() const { return FDigits; }
    void SetDigits(int32_t v);
    // A null value shows as an empty text.
    bool SuppressNulls() const { return FSuppressNulls; }
    void SetSuppressNulls(bool v);
    // Currency layouts take the system's currency decimals instead of Digits.
    bool UseCurrencyDecimals() const { return FUseCurrencyDecimals; }
    void SetUseCurrencyDecimals(bool v);

    // The label that owns the format and repaints when a setting changes; the
    // label sets it and outlives the format.
    TComponent *VrnLabel() const { return FVrnLabel; }
    void SetVrnLabel(TComponent *v) { FVrnLabel = v; }

    QString FormatAsString(const TVrnData &Data) const;
    // FF FE and the UTF-16LE text of FormatAsString, positioned at 0. The
    // stream stays owned by the format and is overwritten by the next call.
    TMemoryStream *FormatAsStream(const TVrnData &Data) const;

protected:
    // Stores a new setting and repaints the owning label; nothing when the
    // setting stays the same.
    template <class T> void Change(T &field, const T &v);

    QString FDisplayFormat;
    TVrnTextCase FTextCase = tcNone;
    TFloatFormat FFloatFormat = ffGeneral;
    int32_t FWidth = 15;
    int32_t FDigits = 0;
    TComponent *FVrnLabel = nullptr;
    mutable std::unique_ptr<TMemoryStream> FReturnStream;
    bool FSuppressNulls = false;
    bool FUseCurrencyDecimals = false;
};

// Starts in the general layout with no digits.
class IXO_CORE_EXPORT TVrnFormat : public TVrnRootFormat {
    IXO_CLASS(TVrnFormat, TVrnRootFormat)
public:
    TVrnFormat() = default;
    static void Publish(TPublisher<TVrnFormat> &p);
};

// Starts in the number layout with two decimals.
class IXO_CORE_EXPORT TVrnFloatFormat : public TVrnRootFormat {
    IXO_CLASS(TVrnFloatFormat, TVrnRootFormat)
public:
    TVrnFloatFormat();
    static void Publish(TPublisher<TVrnFloatFormat> &p);
};

} // namespace ixo
