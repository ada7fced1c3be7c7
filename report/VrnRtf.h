#pragma once
// The rich-text (RTF 1) writer of report runs whose output is rich text.
// Bands write one paragraph per row of labels with tab stops at the labels'
// positions; labels write their text runs. The body goes to a stream that
// keeps only its newest bytes in memory and the rest in a temporary file, so
// a long run does not hold its document whole; Finish writes the header (font
// table, paper, margins, orientation) and then the body to the file.
//
// RTF is 7-bit: a character above 127 is written as "\'hh", its Windows-1252
// byte in hex, and one that code page lacks as "\uN\'3f" (N the UTF-16 unit as
// a signed 16-bit number, then the question mark for readers without \u),
// so every reader takes the same characters. TextOut keeps the rich text
// in its text, so a designer may put RTF into a caption on purpose, but holds
// it inside groups of its own: it cannot close the document's groups or
// reach into the bytes or the labels after it. No control byte is written.
// TextOutValue escapes what came from data, and a face name is escaped in the
// font table.
#include "framework/IxoCoreExport.h"
#include "framework/classes/ClassInfo.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoStr.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ixo {

class TFont;
class TVrnPageSetup;
class TVrnRtfFile;

// Scoped: taCenter is also a text alignment of the controls layer.
enum class TVrnTabAlignment : uint8_t { taLeft, taCenter, taRight };
enum TVrnRtfBorderType : uint8_t { rbtBox, rbtBottom };

// The file name a run writes to when its page names none.
IXO_CORE_EXPORT QString VrnRtfDefaultFileName();

// Text as the writer emits it: ASCII as it is, "\'hh" for the rest of
// Windows-1252, "\uN\'3f" for characters outside it.
IXO_CORE_EXPORT QByteArray VrnRtfText(const QString &Text);

// One entry of the font table.
class IXO_CORE_EXPORT TVrnRtfFont : public TObject {
public:
    TVrnRtfFont();
    ~TVrnRtfFont() override;
    TVrnRtfFont(const TVrnRtfFont &) = delete;
    TVrnRtfFont &operator=(const TVrnRtfFont &) = delete;

    // Takes over the font; pitch-and-family, character set and face name
    // come from its logical font.
    virtual void SetFont(const TFont *Value);
    // From another entry its font; anything else is ignored.
    virtual void Assign(const TObject *Source);
    // Same style, size, colour, pitch and name: nothing to switch.
    virtual bool FontSame(const TFont *Value) const;
    // Same pitch and name: the two share this entry.
    virtual bool DefinitionSame(const TFont *Value) const;
    // The font-table definition: {\f1\fswiss\fcharset0\fprq2 Arial;}
    virtual void WriteHeader(TStream &Out) const;
    // The run switches into the writer's body: \f1\fs20\b\i\ul and a blank.
    void WriteFont(TVrnRtfFile &Writer) const;

    int32_t Number() const { return FNumber; }
    void SetNumber(int32_t Value) { FNumber = Value; }
    uint8_t PitchAndFamily() const { return FPitchAndFamily; }
    uint8_t CharSet() const { return FCharSet; }
    const QString &Name() const { return FName; }
    TFont *Font() const { return FFont.get(); }

private:
    int32_t FNumber = 0;
    uint8_t FPitchAndFamily = 0;
    uint8_t FCharSet = 0;
    QString FName;
    std::unique_ptr<TFont> FFont;
};

class IXO_CORE_EXPORT TVrnRtfFile : public TObject {
public:
    // Starts a document for the file (VrnRtfDefaultFileName when the name is
    // blank). Raises EFCreateError at once when the file's folder cannot take
    // it; no file is made before Finish.
    explicit TVrnRtfFile(const QString &FileName);
    // Frees the writer; without Finish no file is written or changed.
    ~TVrnRtfFile() override;
    TVrnRtfFile(const TVrnRtfFile &) = delete;
    TVrnRtfFile &operator=(const TVrnRtfFile &) = delete;

    // Closes the open groups and the document and puts the file in place of
    // the target at once; a failure (EWriteError) leaves no file and an
    // earlier file untouched. Later calls do nothing.
    void Finish();

    // ---- fonts ----
    // Makes the font current: an entry of the same definition or a new one;
    // closes the open text group and opens one with the font's switches.
    void SetFont(const TFont *Value);
    // Appends an entry, numbers it and makes it current.
    virtual void AddFont(std::unique_ptr<TVrnRtfFont> Entry);

    // ---- the body ----
    virtual void PushBrace();
    virtual void PopBrace();
    // Starts a paragraph: closes the text group, \pard, the page break and
    // border asked for, and the switches of the document's default font.
    void ParagraphDefault();
    virtual void NewParagraph();
    // A line that is written only when something is put on it: the first
    // font, tab stop, tab or text after DeferParagraph starts the paragraph
    // (ParagraphDefault, taking the page break with it). EndDeferred answers
    // whether the line was written and then ends its paragraph when
    // EndParagraph is set; a line left empty writes nothing at all.
    void DeferParagraph();
    bool EndDeferred(bool EndParagraph);
    virtual void StartBorder();
    virtual void EndBorder();
    // A tab stop at xPos twips. Word processors ignore a stop at the start
    // of a line, so a left stop there is not written and the first Tab of
    // the paragraph then writes nothing: the text starts the line. A stop
    // already set in the paragraph is not set again.
    virtual void DefineTab(int32_t xPos, TVrnTabAlignment Alignment);
    virtual void Tab();
    // Text as rich text: RTF in it stays RTF, within groups of its own (a
    // stray closing brace, a backslash at its end, an unfinished \' escape
    // and \bin are written as text; groups it opens are closed after it).
    // A text that holds a control word or a group is written inside a group
    // of its own, so that what it switches on acts on it alone; control
    // characters are written as blanks.
    virtual void TextOut(const QString &Text);
    // Text from data: backslash and braces escaped, control characters blank.
    void TextOutValue(const QString &Text);
    // The stream's bytes from its start, as they are (rich text of a label).
    virtual void TextOutStream(TStream &Source);
    void StartFrame(int32_t x, int32_t y, int32_t w, int32_t h);
    void EndFrame();
    // Appends text to the body.
    void Write(const QString &Text);
    // The header and the body as the file gets them.
    virtual void WriteFile(TStream &Out) const;

    // ---- properties ----
    TIxoStream &Stream() { return FStream; }
    // The body written so far.
    QByteArray Body() const;
    TFont *Font() const { return FFont.get(); }
    TVrnRtfFont *RtfFont() const { return FRtfFont; }
    virtual void SetRtfFont(TVrnRtfFont *Value) { FRtfFont = Value; }
    const std::vector<std::unique_ptr<TVrnRtfFont>> &FontList() const { return FFontList; }
    int32_t BraceCount() const { return FBraceCount; }
    TVrnPageSetup *PageSetup() const { return FPageSetup.get(); }
    // Copies the page's set-up.
    void SetPageSetup(const TVrnPageSetup *Value);
    bool Border() const { return FBorder; }
    void SetBorder(bool Value) { FBorder = Value; }
    TVrnRtfBorderType BorderType() const { return FBorderType; }
    void SetBorderType(TVrnRtfBorderType Value) { FBorderType = Value; }
    bool PageBreak() const { return FPageBreak; }
    void SetPageBreak(bool Value) { FPageBreak = Value; }

private:
    void WriteBytes(const QByteArray &Bytes);
    // Starts the deferred paragraph when one is waiting.
    void OpenDeferred();
    // A new paragraph (or line) starts without stops of its own.
    void ForgetStops();
    // What entries share: the font's pitch and whole face name.
    static QString FaceKey(const TFont &Font);

    QString FFileName;
    bool FFinished = false;
    // Read back (from its start) when the file is written.
    mutable TIxoStream FStream;
    std::unique_ptr<TFont> FFont;
    // The font the document starts with, which every paragraph returns to.
    std::unique_ptr<TFont> FDefaultFont;
    TVrnRtfFont *FRtfFont = nullptr;
    std::vector<std::unique_ptr<TVrnRtfFont>> FFontList;
    // The first entry of each face and pitch, so that a new font is found
    // or added in one step however many the document has.
    std::unordered_map<QString, TVrnRtfFont *> FFaces;
    int32_t FBraceCount = 0;
    std::unique_ptr<TVrnPageSetup> FPageSetup;
    bool FBorder = false;
    TVrnRtfBorderType FBorderType = rbtBox;
    bool FPageBreak = false;
    // The paragraph being written: a deferred one not yet started, its tab
    // stops, whether one of them is a left stop at the line's start, and
    // the tabs written so far.
    bool FDeferred = false;
    std::vector<int32_t> FStops;
    bool FStopAtStart = false;
    int32_t FTabs = 0;
};

} // namespace ixo
