#pragma once
// A rich text that lays itself out and draws a character range into a device
// context: what the hidden rich-edit control and its EM_FORMATRANGE message
// were to the output layer.
//
// Layout happens on one reference device whatever the destination: the
// resolution of the framework's printer when there is one, else 600 dpi. Text
// is measured there with the font engine (integer advances, no kerning) and
// broken into lines; drawing maps the reference layout onto the device
// context's resolution, every line fragment as one ExtTextOutW with the
// fragment's font selected and one advance per character. So a range breaks
// into the same lines at any resolution, what is measured is what is drawn,
// and a recording device context shows each fragment as it is painted.
//
// Lengths of a format range are twips; the answer is the index of the first
// character not laid out. The first line of a range is always laid out, even
// when it is taller than the rectangle, so that slicing a text always moves
// on (the reported bottom then lies below the rectangle).
#include "framework/IxoCoreExport.h"
#include "framework/gdi/DeviceContext.h"

#include <QByteArray>

#include <memory>

class QTextDocument;

namespace ixo {

class TFont;

struct IXO_CORE_EXPORT TCharRange {
    int32_t cpMin = 0;
    int32_t cpMax = -1; // -1: to the end of the text
};

struct IXO_CORE_EXPORT TFormatRange {
    HDC hdc = nullptr; // where a rendering pass draws; not used for measuring
    TRect rc;          // twips; rc.Bottom receives the bottom of what was laid out
    TRect rcPage;      // twips; kept for callers, the layout does not use it
    TCharRange chrg;
    // Pixels per inch a rendering pass maps twips to; 0: the device's own. A
    // caller drawing at a zoom gives the zoomed resolution.
    int32_t ResolutionX = 0;
    int32_t ResolutionY = 0;
};

// The character attributes text takes where it sets none (DefAttributes).
struct IXO_CORE_EXPORT TRichTextDefaults {
    QString Face = QStringLiteral("MS Sans Serif");
    double Points = 8;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    uint8_t Charset = 1;
    COLORREF Color = 0;
};

class IXO_CORE_EXPORT TRichText {
public:
    TRichText();
    ~TRichText();
    TRichText(const TRichText &) = delete;
    TRichText &operator=(const TRichText &) = delete;

    // Rich text when the bytes are RTF, otherwise plain text.
    void Load(const QByteArray &data);
    void Clear();
    // Characters plus paragraph ends between paragraphs.
    int32_t TextLength() const;
    // The text with each paragraph end as "\r" (a line break is U+2028).
    QString Text() const;
    const QTextDocument &Document() const { return *FDoc; }

    const TRichTextDefaults &DefAttributes() const { return FDefaults; }
    void SetDefAttributes(const TRichTextDefaults &defaults);
    // Face, size, styles, charset and colour of a framework font.
    void SetDefAttributes(const TFont &font);

    // The resolution layout uses: the printer's vertical resolution, or 600
    // dpi when there is no printer.
    static int32_t ReferenceResolution();

    // nullptr releases the layout kept from the last pass and answers 0.
    // Otherwise lays out chrg from cpMin into rc, draws it into hdc when
    // render is set, sets rc.Bottom and answers the first character not laid
    // out.
    int32_t FormatRange(TFormatRange *range, bool render);

private:
    struct TLayout;
    std::unique_ptr<QTextDocument> FDoc;
    TRichTextDefaults FDefaults;
    std::unique_ptr<TLayout> FLayout;
};

} // namespace ixo
