#include "report/VrnRtf.h"

#include "framework/graphics/Graphics.h"
#include "framework/richtext/RtfReader.h"
#include "framework/rtl/Exceptions.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoSetup.h"
#include "report/PSetup.h"

#include <algorithm>
#include <utility>

namespace ixo {

namespace {

// A number as RTF writes it.
QString Dec(int64_t Value)
{
    return QString::number(Value);
}

// The family word of a pitch-and-family byte's high four bits.
const char *FamilyWord(uint8_t PitchAndFamily)
{
    switch (PitchAndFamily & 0xF0) {
    case 0x10:
        return "roman";
    case 0x20:
        return "swiss";
    case 0x30:
        return "modern";
    case 0x40:
        return "script";
    case 0x50:
        return "decor";
    default:
        return "nil";
    }
}

// The pitch of a pitch-and-family byte's low bits: 2 variable, 1 fixed, 0 default.
int PitchWord(uint8_t PitchAndFamily)
{
    switch (PitchAndFamily & 0x03) {
    case 1:
        return 1;
    case 2:
        return 2;
    default:
        return 0;
    }
}

// The Windows-1252 byte of a character, or false when the code page lacks it.
bool Cp1252Byte(char16_t Char, char &Byte)
{
    if (Char < 0x80 || (Char >= 0xA0 && Char <= 0xFF)) {
        Byte = char(Char);
        return true;
    }
    for (int b = 0x80; b < 0xA0; ++b)
        if (Cp1252ToUnicode(uint8_t(b)) == Char) {
            Byte = char(b);
            return true;
        }
    return false;
}

bool AsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool HexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Rich text typed into a report, kept as rich text but held inside its own
// groups: a closing brace that closes none of its own groups is written as a
// brace, groups it leaves open are closed after it, and what would reach
// into the document's own bytes is written as text: a backslash at its end
// (it would take the next control word or brace), a \' without its two hex
// digits, and \bin (binary data would swallow the bytes that follow).
// A text that holds a backslash or a brace goes into a group of its own
// (unless it is one group already), so that what it switches on, hidden
// text, a destination that takes in all that follows, or a \* that makes a
// reader skip the rest, ends with it. A tab is a tab.
QString HeldMarkup(const QString &Text)
{
    const QString backslash = QStringLiteral("\\\\");
    QString out;
    out.reserve(Text.size());
    bool markup = false;
    // Where the group that the text opens first closes, in `out`.
    qsizetype firstClosed = -1;
    int64_t depth = 0;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text[i];
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) markup = true;
        if (c == QLatin1Char('\t')) {
            out += QStringLiteral("\\tab ");
        } else if (c == QLatin1Char('{')) {
            ++depth;
            out += c;
        } else if (c == QLatin1Char('}')) {
            if (depth > 0) {
                --depth;
                out += c;
                if (depth == 0 && firstClosed < 0) firstClosed = out.size() - 1;
            } else {
                out += QStringLiteral("\\}");
            }
        } else if (c != QLatin1Char('\\')) {
            out += c;
        } else if (i + 1 == n) {
            out += backslash;
        } else if (AsciiLetter(Text[i + 1])) {
            qsizetype end = i + 1;
            while (end < n && AsciiLetter(Text[end]))
                ++end;
            if (QStringView(Text).sliced(i + 1, end - i - 1) == QLatin1String("bin")) {
                out += backslash;
            } else {
                out += QStringView(Text).sliced(i, end - i);
                i = end - 1;
            }
        } else if (Text[i + 1] == QLatin1Char('\'')) {
            if (i + 3 < n && HexDigit(Text[i + 2]) && HexDigit(Text[i + 3])) {
                out += QStringView(Text).sliced(i, 4);
                i += 3;
            } else {
                out += backslash;
            }
        } else if (Text[i + 1] == QLatin1Char('\t')) {
            // No control symbol: the tab stays a tab.
            out += backslash;
        } else {
            // A control symbol: \{, \}, \\, \~, \*, ...
            out += QStringView(Text).sliced(i, 2);
            ++i;
        }
    }
    for (; depth > 0; --depth)
        out += QLatin1Char('}');
    if (firstClosed < 0 && out.startsWith(QLatin1Char('{'))) firstClosed = out.size() - 1;
    const bool oneGroup = out.startsWith(QLatin1Char('{')) && firstClosed == out.size() - 1;
    return markup && !oneGroup ? QLatin1Char('{') + out + QLatin1Char('}') : out;
}

// Control characters as blanks: written raw they are no RTF, and a NUL
// ends the file for readers that take it as a C string. A text keeps its
// tabs, for \tab; a face name has no room for one.
QString Blanked(const QString &Text, bool KeepTabs)
{
    QString out = Text;
    for (QChar &c : out)
        if (c.category() == QChar::Other_Control && !(KeepTabs && c == QLatin1Char('\t'))) c = QLatin1Char(' ');
    return out;
}

// A font's face name in the font table, where a semicolon ends the name.
QString FontTableName(const QString &Name)
{
    QString out;
    out.reserve(Name.size());
    for (QChar c : Blanked(Name, false)) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char(';')) {
            out += QStringLiteral("\\'3b");
        } else {
            out += c;
        }
    }
    return out;
}

bool Blank(const QString &Text)
{
    for (QChar c : Text)
        if (c != QLatin1Char(' ')) return false;
    return true;
}

} // namespace

QString VrnRtfDefaultFileName()
{
    return QStringLiteral("IxoRtf.rtf");
}

QByteArray VrnRtfText(const QString &Text)
{
    static const char hex[] = "0123456789abcdef";
    auto escaped = [&](QByteArray &out, uint8_t byte) {
        out += "\\'";
        out += hex[byte >> 4];
        out += hex[byte & 0xF];
    };
    QByteArray out;
    out.reserve(Text.size());
    for (QChar c : Text) {
        char b = 0;
        if (c.unicode() < 0x80) {
            out += char(c.unicode());
        } else if (Cp1252Byte(c.unicode(), b)) {
            escaped(out, uint8_t(b));
        } else {
            // Readers that know \u show the character and skip the escaped
            // '?'; others show the '?'. A bare '?' would be taken by some
            // readers for the character that follows.
            out += "\\u";
            out += QByteArray::number(int16_t(c.unicode()));
            escaped(out, '?');
        }
    }
    return out;
}

// ---- font-table entries ---------------------------------------------------------------------

TVrnRtfFont::TVrnRtfFont() : FFont(std::make_unique<TFont>()) {}

TVrnRtfFont::~TVrnRtfFont() = default;

void TVrnRtfFont::SetFont(const TFont *Value)
{
    if (!Value) return;
    FFont->Assign(Value);
    const LOGFONTW lf = Value->LogFont();
    FPitchAndFamily = lf.lfPitchAndFamily;
    FCharSet = lf.lfCharSet;
    FName = lf.FaceName();
}

void TVrnRtfFont::Assign(const TObject *Source)
{
    if (const auto *src = dynamic_cast<const TVrnRtfFont *>(Source)) SetFont(src->Font());
}

bool TVrnRtfFont::FontSame(const TFont *Value) const
{
    return Value && Value->Style() == FFont->Style() && Value->Size() == FFont->Size() &&
           Value->Color() == FFont->Color() && DefinitionSame(Value);
}

bool TVrnRtfFont::DefinitionSame(const TFont *Value) const
{
    // The entry's font carries the whole name; the logical font's face name
    // is cut at 31 characters and would never match a longer one.
    return Value && Value->Pitch() == FFont->Pitch() && Value->Name() == FFont->Name();
}

void TVrnRtfFont::WriteHeader(TStream &Out) const
{
    Out.WriteBytes(VrnRtfText(QStringLiteral("{\\f%1\\f%2\\fcharset0\\fprq%3 %4;}")
                                  .arg(Dec(FNumber), QLatin1String(FamilyWord(FPitchAndFamily)),
                                       Dec(PitchWord(FPitchAndFamily)), FontTableName(FName))));
}

void TVrnRtfFont::WriteFont(TVrnRtfFile &Writer) const
{
    QString s = QStringLiteral("\\f") + Dec(FNumber) + QStringLiteral("\\fs") + Dec(2 * int64_t(FFont->Size()));
    const TFontStyles style = FFont->Style();
    if (style.Contains(fsBold)) s += QStringLiteral("\\b");
    if (style.Contains(fsItalic)) s += QStringLiteral("\\i");
    if (style.Contains(fsUnderline)) s += QStringLiteral("\\ul");
    Writer.Write(s + QLatin1Char(' '));
}

// ---- the writer -------------------------------------------------------------------------------

TVrnRtfFile::TVrnRtfFile(const QString &FileName)
    : FFileName(Blank(FileName) ? VrnRtfDefaultFileName() : FileName), FFont(std::make_unique<TFont>()),
      FDefaultFont(std::make_unique<TFont>()), FPageSetup(std::make_unique<TVrnPageSetup>())
{
    AddFont(std::make_unique<TVrnRtfFont>());
    FRtfFont->SetFont(FFont.get());
    FDefaultFont->Assign(FFont.get());
    // The document is written aside and put in place by Finish, which makes
    // that file only then: a run killed before leaves nothing behind. A
    // target whose folder cannot take it still fails the run at its start.
    CheckReplacementFolder(FFileName);
    Write(QStringLiteral("\\pard\\plain "));
    FRtfFont->WriteFont(*this);
}

// A run that never finished made no file.
TVrnRtfFile::~TVrnRtfFile() = default;

void TVrnRtfFile::Finish()
{
    if (std::exchange(FFinished, true)) return;
    while (FBraceCount > 0)
        PopBrace();
    Write(QStringLiteral("}"));
    // A failure names the file and the system's reason (a full disk).
    SaveFileReplacing(FFileName, [this](TStream &file) { WriteFile(file); });
}

void TVrnRtfFile::WriteBytes(const QByteArray &Bytes)
{
    FStream.WriteBytes(Bytes);
}

QByteArray TVrnRtfFile::Body() const
{
    const int64_t end = FStream.Size();
    FStream.Seek(0, TSeekOrigin::soBeginning);
    QByteArray bytes = FStream.ReadBytes(end);
    FStream.Seek(end, TSeekOrigin::soBeginning);
    return bytes;
}

void TVrnRtfFile::Write(const QString &Text)
{
    WriteBytes(VrnRtfText(Text));
}

void TVrnRtfFile::SetPageSetup(const TVrnPageSetup *Value)
{
    FPageSetup->Assign(Value);
}

// ---- fonts ------------------------------------------------------------------------------------

QString TVrnRtfFile::FaceKey(const TFont &Font)
{
    return QString::number(int(Font.Pitch())) + QLatin1Char(' ') + Font.Name();
}

void TVrnRtfFile::AddFont(std::unique_ptr<TVrnRtfFont> Entry)
{
    Entry->SetNumber(int32_t(FFontList.size()) + 1);
    FFaces.try_emplace(FaceKey(*Entry->Font()), Entry.get());
    FFontList.push_back(std::move(Entry));
    SetRtfFont(FFontList.back().get());
}

void TVrnRtfFile::SetFont(const TFont *Value)
{
    OpenDeferred();
    if (!Value || FRtfFont->FontSame(Value)) return;
    // An entry keeps its face and pitch: the writer gives it only fonts that
    // share them.
    QString face = FaceKey(*Value);
    const auto found = FFaces.find(face);
    if (found != FFaces.end()) {
        SetRtfFont(found->second);
    } else {
        AddFont(std::make_unique<TVrnRtfFont>());
        FFaces.try_emplace(std::move(face), FRtfFont);
    }
    FFont->Assign(Value);
    FRtfFont->SetFont(Value);
    PopBrace();
    PushBrace();
    FRtfFont->WriteFont(*this);
}

// ---- the body ----------------------------------------------------------------------------------

void TVrnRtfFile::PushBrace()
{
    OpenDeferred();
    ++FBraceCount;
    Write(QStringLiteral("{"));
}

void TVrnRtfFile::PopBrace()
{
    if (FBraceCount <= 0) return;
    --FBraceCount;
    Write(QStringLiteral("}"));
}

void TVrnRtfFile::ParagraphDefault()
{
    FDeferred = false;
    ForgetStops();
    PopBrace();
    Write(QStringLiteral("\\pard"));
    if (FPageBreak) Write(QStringLiteral(" \\page"));
    if (FBorder) Write(FBorderType == rbtBottom ? QStringLiteral("\\brdrb\\brdrs ") : QStringLiteral("\\box\\brdrs "));
    // Every paragraph starts in the document's own font, whatever the last
    // label left in the first entry.
    SetRtfFont(FFontList.front().get());
    FRtfFont->SetFont(FDefaultFont.get());
    FRtfFont->WriteFont(*this);
}

void TVrnRtfFile::NewParagraph()
{
    OpenDeferred();
    Write(QStringLiteral("\\par "));
    ForgetStops();
}

void TVrnRtfFile::ForgetStops()
{
    FStops.clear();
    FStopAtStart = false;
    FTabs = 0;
}

void TVrnRtfFile::DeferParagraph()
{
    FDeferred = true;
}

void TVrnRtfFile::OpenDeferred()
{
    if (!FDeferred) return;
    ParagraphDefault();
    // The page break belongs to the first paragraph written.
    FPageBreak = false;
}

bool TVrnRtfFile::EndDeferred(bool EndParagraph)
{
    if (FDeferred) {
        FDeferred = false;
        return false;
    }
    if (EndParagraph) NewParagraph();
    return true;
}

void TVrnRtfFile::StartBorder()
{
    FBorder = true;
}

void TVrnRtfFile::EndBorder()
{
    FBorder = false;
    if (FBorderType == rbtBottom) return;
    // A boxed block ends with an empty paragraph, which closes the box.
    ParagraphDefault();
    NewParagraph();
}

void TVrnRtfFile::DefineTab(int32_t xPos, TVrnTabAlignment Alignment)
{
    OpenDeferred();
    if (xPos <= 0 && Alignment == TVrnTabAlignment::taLeft) {
        FStopAtStart = true;
        return;
    }
    if (std::find(FStops.begin(), FStops.end(), xPos) != FStops.end()) return;
    FStops.push_back(xPos);
    if (Alignment == TVrnTabAlignment::taCenter) Write(QStringLiteral("\\tqc"));
    if (Alignment == TVrnTabAlignment::taRight) Write(QStringLiteral("\\tqr"));
    Write(QStringLiteral("\\tx") + Dec(xPos) + QLatin1Char(' '));
}

void TVrnRtfFile::Tab()
{
    OpenDeferred();
    // The first text of a line with a stop at its start is already there.
    if (FTabs++ == 0 && FStopAtStart) return;
    Write(QStringLiteral("\\tab "));
}

void TVrnRtfFile::TextOut(const QString &Text)
{
    OpenDeferred();
    Write(HeldMarkup(Blanked(Text, true)));
}

void TVrnRtfFile::TextOutValue(const QString &Text)
{
    // A value must never add control words or close the document early:
    // all of it is text, which needs no group of its own. It goes out a
    // piece at a time, so that a large value is not copied whole on its way;
    // each character is written as it would be in the whole (no piece ends
    // between a backslash and what it escapes).
    OpenDeferred();
    constexpr qsizetype piece = 32768;
    const qsizetype n = Text.size();
    QString s;
    qsizetype i = 0;
    do {
        const qsizetype end = std::min(n, i + piece);
        s.clear();
        s.reserve(2 * (end - i));
        for (; i < end; ++i) {
            const QChar c = Text[i];
            if (c == QLatin1Char('\t')) {
                s += QStringLiteral("\\tab ");
                continue;
            }
            // Control characters as blanks, as in a text.
            if (c.category() == QChar::Other_Control) {
                s += QLatin1Char(' ');
                continue;
            }
            if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) s += QLatin1Char('\\');
            s += c;
        }
        Write(s);
    } while (i < n);
}

void TVrnRtfFile::TextOutStream(TStream &Source)
{
    OpenDeferred();
    FStream.CopyFrom(Source, 0);
}

void TVrnRtfFile::StartFrame(int32_t x, int32_t y, int32_t w, int32_t h)
{
    ParagraphDefault();
    QString s = QStringLiteral("\\posyt\\phmrg\\posx") + Dec(x) + QStringLiteral("\\posy") + Dec(y);
    if (w > 0) s += QStringLiteral("\\absw") + Dec(w);
    if (h > 0) s += QStringLiteral("\\absh") + Dec(h);
    Write(s + QStringLiteral("\\dxfrtext180\\dfrmtxtx180\\dfrmtxty0 "));
}

void TVrnRtfFile::EndFrame()
{
    NewParagraph();
    ParagraphDefault();
}

// ---- the file ---------------------------------------------------------------------------------

void TVrnRtfFile::WriteFile(TStream &Out) const
{
    auto put = [&Out](const QString &s) { Out.WriteBytes(VrnRtfText(s)); };
    put(QStringLiteral("{\\rtf1\\ansi {\\fonttbl"));
    for (const auto &entry : FFontList)
        entry->WriteHeader(Out);
    put(QStringLiteral("}"));

    const TVrnPageSetup &ps = *FPageSetup;
    // A run measures in inches; a set-up in another unit is converted first.
    auto word = [&](const char *control, double value, bool always) {
        const int64_t twips = Round(ps.UM()->ToIn(value, ps.Units()) * 1440);
        put(QLatin1String(control) + (twips != 0 || always ? Dec(twips) : QString()));
    };
    const QString paperCode = QStringLiteral("\\psz") + Dec(ps.IxoPrinterSetup()->PaperSize());
    if (ps.Size() == psCustom) {
        word("\\paperw", ps.Width(), true);
        word("\\paperh", ps.Height(), true);
        put(paperCode);
    } else if (ps.Size() != psUseCurrent) {
        word("\\paperh", ps.Height(), false);
        word("\\paperw", ps.Width(), false);
        put(paperCode);
    }
    word("\\margl", ps.LeftMargin(), false);
    word("\\margr", ps.RightMargin(), false);
    word("\\margt", ps.TopMargin(), false);
    word("\\margb", ps.BottomMargin(), false);
    if (ps.Orientation() == poLandscape) put(QStringLiteral("\\landscape"));
    put(QStringLiteral(" "));
    const int64_t end = FStream.Size();
    FStream.Seek(0, TSeekOrigin::soBeginning);
    if (end > 0) Out.CopyFrom(FStream, end);
    FStream.Seek(end, TSeekOrigin::soBeginning);
}

} // namespace ixo
