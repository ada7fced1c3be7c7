#pragma once
// Reads rich text (RTF) into a QTextDocument: the reading half of what the
// rich-edit control did for the output layer.
//
// The document it builds is the model RichText.h lays out, so the formats
// carry only what the RTF set; anything left unset takes the default
// attributes at layout time (that is how a plain \fs-less text ends up in the
// renderer's default font):
//   - character formats: font family (a \f naming a font-table entry, or
//     \deff), point size (\fs / 2), weight, italic, underline, strike-out,
//     foreground (\cf of a colour-table entry that is not "auto"),
//     background (\cb, \highlight), the font's charset (CharsetProperty);
//   - block formats, lengths in twips: alignment, left and right margin
//     (\li, \ri), text indent (\fi), top and bottom margin (\sb, \sa), tab
//     positions (\tx), a page break before the block (after \page);
//   - a paragraph end is a block boundary, \line is U+2028, \tab is '\t';
//   - the document's default tab distance (\deftab, 720 by default) in
//     twips is its default text option's tab stop distance.
// Character positions are the document's: one per character (UTF-16 unit)
// and one per paragraph end. The \par that ends the last paragraph is that
// paragraph's own end and adds no empty paragraph (writers end every
// document with one).
//
// Rich text comes from document files and databases, so reading is bounded:
// group nesting, font and colour table sizes, tab stops per paragraph and the
// length of the text are limited, pictures, embedded objects, field
// instructions and every unknown optional destination are skipped, and
// nothing outside the given bytes is ever opened. Malformed input never
// raises; it reads as far as it makes sense.
#include "framework/IxoCoreExport.h"

#include <QByteArray>
#include <QTextFormat>

#include <cstdint>

class QTextDocument;

namespace ixo {

// The character of a Windows-1252 byte; the five bytes the code page leaves
// unassigned keep their own value.
IXO_CORE_AUTOTEST_EXPORT char16_t Cp1252ToUnicode(uint8_t Byte);

class IXO_CORE_AUTOTEST_EXPORT TRtfReader {
public:
    static constexpr int MaxDepth = 256;                // deeper groups are skipped
    static constexpr int MaxFonts = 4096;               // font-table entries kept
    static constexpr int MaxColors = 4096;              // colour-table entries kept
    static constexpr int MaxTabs = 32;                  // tab stops per paragraph
    static constexpr int32_t MaxText = 4 * 1024 * 1024; // characters and paragraph ends
    static constexpr int CharsetProperty = QTextFormat::UserProperty + 1;

    // True when the bytes start as rich text ("{\rtf").
    static bool IsRtf(const QByteArray &data);

    // Empties the document and reads the bytes into it: as RTF when IsRtf,
    // otherwise as plain text (UTF-8 when it is valid UTF-8, else
    // Windows-1252; CR LF, LF and CR end paragraphs) with no formatting.
    void Read(const QByteArray &data, QTextDocument &doc);

    // Whether the last Read stopped at MaxText.
    bool Truncated() const { return FTruncated; }

private:
    bool FTruncated = false;
};

} // namespace ixo
