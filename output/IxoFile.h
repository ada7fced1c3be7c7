#pragma once
// The recorded document: TIxoFile, the abstract document endpoint, and
// TIxoIxoFile, the document itself with its recorder (one operation per
// record), its object table of fonts, pens and brushes, and its saver and
// loader of the ".ixo" file format (IxoTypes.h has the records).
#include "framework/IxoCoreExport.h"
#include "framework/classes/Persistent.h"
#include "framework/gdi/GdiTypes.h"
#include "output/IxoSetup.h"
#include "output/IxoStr.h"
#include "output/IxoTypes.h"
#include "output/IxoUtil.h"

#include <QStringList>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ixo {

class TStream;
class TMemoryStream;
class TIxoStream;
class TIxoExportFilter;
class TDeviceContext;
class TGdiFont;
class TGdiPen;
class TGdiBrush;
class TFont;
class TPen;
class TBrush;
using HDC = TDeviceContext *;

// The loader's refusal of a file whose counts or offsets do not fit its bytes.
// It is always followed by the place of the damage and what is wrong there:
// "ERROR: damaged IXO file: <place> <what>", the place being a part before
// the page data by its first byte in the file ("object 3 at byte 290 of the
// file"), or a page and a record by the byte of the page data where the
// record's code is ("page 2, record at byte 40 of the page data (code 21)").
IXO_CORE_EXPORT inline const char *const IxoDamagedFileText = "ERROR: damaged IXO file";
// The refusal of a selection of an object the document's table does not hold,
// with the record's place: its page (0 when not known) and the byte of the
// page data where its code is.
IXO_CORE_EXPORT QString IxoUnknownObjectText(int32_t Page, int64_t Pos, int32_t Index, int32_t Count);
// The refusal of a record (its code Code at byte Pos of the page data, on
// page Page) whose fields do not fit the page data (DataSize bytes): they
// run past its end, or a count of them is negative.
IXO_CORE_EXPORT QString IxoDamagedRecordText(int32_t Page, int64_t Pos, int32_t Code, int64_t DataSize);

// ---- TIxoPagePosition ----------------------------------------------------------

class IXO_CORE_EXPORT TIxoPagePosition {
public:
    int32_t Pos = 0; // offset of the page's first record in the page data
};

// ---- TIxoFile --------------------------------------------------------------------

// The abstract document endpoint. Documents pass between endpoints by sending:
// a source's Send, SendPage and SendPages call the target's LoadIxoFile,
// LoadPage or LoadPages with the source.
//
// A recorded document is owned jointly: every holder (the output job, each
// preview's filer and so the viewer, a print loop, an export) keeps a
// std::shared_ptr to it, letting go of it drops that holder's reference, and
// the document goes with the last one. A document passes from the job that
// records it to a viewer that shows it while it grows and to printers that
// play it, with message loops running in between in which any window may
// close; counted references keep every such order safe without hand-over
// rules, deferred freeing or checks of who holds what. Sending still passes
// plain pointers, valid for the call; a target that runs the message loop
// during the call (the printer) keeps its own reference (shared_from_this).
class IXO_CORE_EXPORT TIxoFile : public TPersistent, public std::enable_shared_from_this<TIxoFile> {
public:
    TIxoFile();
    ~TIxoFile() override;
    TIxoFile(const TIxoFile &) = delete;
    TIxoFile &operator=(const TIxoFile &) = delete;

    virtual void LoadIxoFile(TIxoFile *IxoFile) = 0;
    virtual void LoadPage(TIxoFile *IxoFile, int32_t Page) = 0;
    virtual void LoadPages(TIxoFile *IxoFile, int32_t StartPage, int32_t EndPage) = 0;
    virtual void LoadFromFile(const QString &FileName) = 0;
    virtual void LoadFromStream(TStream &LoadStream) = 0;
    virtual void Send(TIxoFile *IxoFile) = 0;
    virtual void SendPage(TIxoFile *IxoFile, int32_t Page) = 0;
    virtual void SendPages(TIxoFile *IxoFile, int32_t StartPage, int32_t EndPage) = 0;
    virtual void SaveToFile(const QString &FileName) = 0;
    virtual void SaveToStream(TStream &SaveStream) = 0;
    virtual void PlayPage(HDC DC, int32_t Page) = 0;
    // Frees the page data and every page position.
    virtual void Clear();

    // The page data; nullptr until a recording starts or a document is loaded.
    TIxoStream *Stream() const { return FStream.get(); }
    // Page positions (TIxoPagePosition *, owned by this endpoint).
    const TIxoList &Pages() const { return FPages; }
    int32_t PageCount() const { return FPages.Count(); }
    // Offset of page Index (from 0) in the page data; EListError when out of range.
    int32_t PagePos(int32_t Index) const;

    TIxoPrinterSetup *IxoPrinterSetup() const { return FIxoPrinterSetup.get(); }
    void SetIxoPrinterSetup(const TIxoPrinterSetup *Value);

    int32_t HorzScale() const { return FHorzScale; }
    void SetHorzScale(int32_t v) { FHorzScale = v; }
    int32_t VertScale() const { return FVertScale; }
    void SetVertScale(int32_t v) { FVertScale = v; }
    int32_t OrgX() const { return FOrgX; }
    void SetOrgX(int32_t v) { FOrgX = v; }
    int32_t OrgY() const { return FOrgY; }
    void SetOrgY(int32_t v) { FOrgY = v; }
    bool SetOrigin() const { return FSetOrigin; }
    void SetSetOrigin(bool v) { FSetOrigin = v; }
    bool IgnorePrinterSettings() const { return FIgnorePrinterSettings; }
    void SetIgnorePrinterSettings(bool v) { FIgnorePrinterSettings = v; }
    const QString &ExceptionText() const { return FExceptionText; }

protected:
    int32_t AddPagePosition(int32_t Pos);

    std::unique_ptr<TIxoStream> FStream;
    TIxoList FPages;
    std::unique_ptr<TIxoPrinterSetup> FIxoPrinterSetup;
    int32_t FHorzScale = 100;
    int32_t FVertScale = 100;
    int32_t FOrgX = 0;
    int32_t FOrgY = 0;
    bool FSetOrigin = false;
    bool FIgnorePrinterSettings = false;
    QString FExceptionText;
};

// ---- TIxoIxoFileObject -----------------------------------------------------------

enum TIxoIxoFileObjectTypes : uint8_t { aotNone, aotBrush, aotFont, aotPen };

// One entry of a document's object table. Only the logical record of its kind
// has meaning.
class IXO_CORE_EXPORT TIxoIxoFileObject {
public:
    TIxoIxoFileObject() = default;
    ~TIxoIxoFileObject();
    TIxoIxoFileObject(const TIxoIxoFileObject &) = delete;
    TIxoIxoFileObject &operator=(const TIxoIxoFileObject &) = delete;

    TIxoIxoFileObjectTypes ObjectType = aotNone;
    // Framework and GDI objects made for playback (CreateObject); freed with the entry.
    std::unique_ptr<TPen> Pen;
    std::unique_ptr<TBrush> Brush;
    std::unique_ptr<TFont> Font;
    TGdiFont *SelectFont = nullptr;
    TGdiBrush *SelectBrush = nullptr;
    TGdiPen *SelectPen = nullptr;
    TIxoLogPen LogPen;
    TIxoLogBrush LogBrush;
    TIxoLogFont LogFont;

    // Makes the framework and GDI objects of the entry's kind, once; the font
    // at PixelsPerInchY.
    void CreateObject(int32_t PixelsPerInchY);
    // Frees them again; the logical record stays.
    void DeleteObject();

    // Fonts: the 18 bytes before the name equal and the names equal
    // (case-sensitive); pens and brushes: every byte equal.
    bool FontSame(const TIxoLogFont &lf) const;
    bool PenSame(const TIxoLogPen &lp) const;
    bool BrushSame(const TIxoLogBrush &lb) const;

    // The tag and the record of its kind; nothing for aotNone.
    void Write(TStream &Str) const;
    // A tag and the record of that kind (the ANSI font form below version 5);
    // any other tag reads nothing more and leaves aotNone.
    void Read(TStream &Str, float Version = IxoFileVersion);
};

// ---- TIxoIxoFile -------------------------------------------------------------------

// The recorded document.
class IXO_CORE_EXPORT TIxoIxoFile : public TIxoFile {
public:
    TIxoIxoFile();
    ~TIxoIxoFile() override;

    // --- endpoint operations
    // A recorded document is only ever the source: these three do nothing.
    void LoadIxoFile(TIxoFile *IxoFile) override;
    void LoadPage(TIxoFile *IxoFile, int32_t Page) override;
    void LoadPages(TIxoFile *IxoFile, int32_t StartPage, int32_t EndPage) override;
    void Send(TIxoFile *IxoFile) override;
    void SendPage(TIxoFile *IxoFile, int32_t Page) override;
    void SendPages(TIxoFile *IxoFile, int32_t StartPage, int32_t EndPage) override;

    // Replaces the document with the one in the stream or file. Refusals:
    // "ERROR: not an IXO file", "This IXO File Version is not supported",
    // "ERROR: damaged IXO file: " with the place of the damage (above);
    // after any of them the document is empty. A page may begin with any
    // record. An object-table entry of a kind other than font, pen and brush
    // is a bare tag that keeps its index; it is named as the damage when the
    // header puts the page data elsewhere than where the table ends and the
    // pages after it do not read.
    // From a plain file opened only for reading (LoadFromFile, a filer's
    // file) the page data is read in place, not copied: the document keeps
    // the file open and reads it as pages play.
    void LoadFromFile(const QString &FileName) override;
    void LoadFromStream(TStream &LoadStream) override;
    // Writes the document as a version-5 file (an older loaded document is
    // converted). SaveToFile raises while recording and replaces the file only
    // once the new one is complete; SaveToStream writes nothing while recording.
    void SaveToFile(const QString &FileName) override;
    void SaveToStream(TStream &SaveStream) override;
    // Plays page Page (from 1) into DC, scaled from the document's resolution
    // to the device's and by HorzScale and VertScale; with Exporting and a
    // non-graphic ExportFilter the records go to the filter instead. While
    // recording only complete pages play (others do nothing); a complete
    // document raises EListError for a page outside 1 .. PageCount. The page
    // data's position is kept, also when playing raises (IxoPlay.cpp).
    void PlayPage(HDC DC, int32_t Page) override;
    // Plays the record whose code (RecType) was just read at the page data's
    // position, reading its fields from there.
    void PlayRecord(int32_t RecType, HDC DC);
    void Clear() override;

    // --- recording
    void BeginDoc();
    void NewPage();
    // With CreateFile, writes FileName. A failure to write still completes the
    // document in memory (not running, 100 percent) before it raises.
    void EndDoc();

    // Object selection (record 4): the entry equal to the record, made when
    // there is none yet. Raises when the table would exceed IxoMaxObjects.
    // SetFont takes the font's own logical font.
    void SetFont(TFont &Font);
    void SetLogFont(TFont &Font, const LOGFONTW &LogFont);
    void SetPen(TPen &Pen);
    void SetBrush(TBrush &Brush);
    void SetLogFont(const TIxoLogFont &LogFont);
    void SetPen(const TIxoLogPen &LogPen);
    void SetBrush(const TIxoLogBrush &LogBrush);
    // Records 4 carry a signed 16-bit index: entries 0 .. 32767.
    static constexpr int32_t IxoMaxObjects = 32768;
    // Identifies the object table: taken anew, unique in the process,
    // whenever the table starts again (BeginDoc, Clear, loading), so that an
    // entry's index kept with it still means the same entry.
    uint64_t TableSerial() const { return FTableSerial; }
    // Selects entry Index again for a recorder that selected a record into
    // this table (of serial Serial), got Index (CurrFont, CurrPen or
    // CurrBrush after it) and knows the record unchanged since: when Index
    // is still the current entry of its kind, writes record 4 as selecting
    // the record again would, without comparing it, and answers true;
    // otherwise writes nothing and answers false.
    bool SelectAgain(TIxoIxoFileObjectTypes Kind, int32_t Index, uint64_t Serial)
    {
        const int32_t current = Kind == aotFont ? FCurrFont : Kind == aotBrush ? FCurrBrush : FCurrPen;
        if (Serial != FTableSerial || Index != current || Index < 0) return false;
        WriteSelect(Index);
        return true;
    }

    void SetTextAlign(uint16_t Flags);
    void Textout(int32_t x, int32_t y, const QString &Text);
    void MoveTo(int32_t x, int32_t y);
    void LineTo(int32_t x, int32_t y);
    // Records 25 and 26 carry n and then n UTF-16 characters (2n bytes).
    void PTextout(int32_t x, int32_t y, const char16_t *Text, int32_t Count);
    void ExtTextout(int32_t x, int32_t y, uint16_t Options, const TRect &Rect, const char16_t *Text, uint16_t Count);
    void TextRect(const TRect &Rect, int32_t x, int32_t y, const QString &Text);
    void FillRect(const TRect &Rect);
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
    void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // A graphic as it saved itself (whole stream from its start); nothing for
    // an empty stream.
    void Draw(int32_t x, int32_t y, TIxoGraphicKind Kind, TStream &GraphicData);
    void StretchDraw(const TRect &Rect, TIxoGraphicKind Kind, TStream &GraphicData);
    void DrawBitmap(int32_t X, int32_t Y, TStream &Stream);
    void StretchDrawBitmap(const TRect &Rect, TStream &Stream);
    void ShadeRect(const TRect &Rect, TIxoShadePercent Shade);
    void SetBkColor(int32_t bkColor);
    void TextJustify(const TRect &Rect, int32_t x, int32_t y, const QString &Text, bool EndParagraph,
                     const TRect &FullRect);
    void RtfDraw(const TRect &Rect, TStream &Stream, int32_t StartPos, int32_t EndPos, bool SetDefFont);
    void DrawCheckBox(const TRect &Rect, TIxoCheckStyle CheckStyle, int32_t Color, int32_t Thickness);
    void DrawShapeType(TIxoDrawType dt, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                       int32_t x4, int32_t y4);
    void PolyDrawType(TIxoPolyType pt, const TPoint *Points, int32_t Count);
    void Print3of9Barcode(int32_t Left, int32_t Top, int32_t Width, int32_t Height, int32_t NarrowWidth,
                          int32_t WideWidth, bool Inches, bool Vertical, const QString &BarData);
    void Print2of5Barcode(int32_t Left, int32_t Top, int32_t Width, int32_t Height, int32_t NarrowWidth,
                          int32_t WideWidth, bool Inches, bool Vertical, const QString &BarData);
    void WritePrinterInfo(const TIxoFilePrinterInfo &pi);

    // --- field writers and readers at the page data's current position
    void WriteType(uint16_t Code);
    void WriteRect(const TRect &Rect);
    void WriteWord(uint16_t Value);
    void WriteSmallInt(int16_t Value);
    void WriteLongInt(int32_t Value);
    void WriteString(const QString &Text);
    void WritePChar(const char16_t *Text, int32_t Count);
    void WriteStream(TStream &Stream); // the whole stream from its start
    void WriteBoolean(bool Value);
    void ReadPrinterInfo(); // into IxoFilePrinterInfo
    uint16_t ReadType();
    TRect ReadRect();
    uint16_t ReadWord();
    int16_t ReadSmallInt();
    int32_t ReadLongInt();
    QString ReadString(); // in the form of the document's version
    QString ReadPChar();
    void ReadStream(TStream &Stream); // the counted bytes, at the given stream's position
    bool ReadBoolean();

    // The printer settings of a page's first record into APS; false when there
    // are none (APS then gets the document's set-up). A record of custom
    // paper that does not state its size (documents recorded before every
    // page carried it) gets the size of the nearest earlier page that states
    // one, else the document's own.
    bool GetPagePrinterInfo(TIxoPrinterSetup &APS, int32_t Page);

    // --- properties
    int32_t ObjectCount() const { return int32_t(FObjects.size()); }
    // EListError when Index is outside the table.
    TIxoIxoFileObject *Objects(int32_t Index) const;
    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &v) { FFileName = v; }
    int32_t LastFont() const { return FLastFont; }
    void SetLastFont(int32_t v) { FLastFont = v; }
    int32_t LastPen() const { return FLastPen; }
    void SetLastPen(int32_t v) { FLastPen = v; }
    int32_t LastBrush() const { return FLastBrush; }
    void SetLastBrush(int32_t v) { FLastBrush = v; }
    int32_t CurrFont() const { return FCurrFont; }
    int32_t CurrPen() const { return FCurrPen; }
    int32_t CurrBrush() const { return FCurrBrush; }
    bool Running() const { return FRunning; }
    float PercentDone() const { return FPercentDone; }
    void SetPercentDone(float v) { FPercentDone = v; }
    const QString &Description() const { return FDescription; }
    void SetDescription(const QString &v) { FDescription = v; }
    TMemoryStream *UserStream() const { return FUserStream.get(); }
    // Empties the user stream and copies Value's bytes from its position.
    void SetUserStream(TStream &Value);
    bool CreateFile() const { return FCreateFile; }
    void SetCreateFile(bool v) { FCreateFile = v; }
    bool Exporting() const { return FExporting; }
    void SetExporting(bool v) { FExporting = v; }
    TIxoExportFilter *ExportFilter() const { return FExportFilter; }
    void SetExportFilter(TIxoExportFilter *v) { FExportFilter = v; }

    int32_t PixelsPerInchX() const { return IxoFileInfo.PixelsPerInchX; }
    void SetPixelsPerInchX(int32_t v) { IxoFileInfo.PixelsPerInchX = uint16_t(v); }
    int32_t PixelsPerInchY() const { return IxoFileInfo.PixelsPerInchY; }
    void SetPixelsPerInchY(int32_t v) { IxoFileInfo.PixelsPerInchY = uint16_t(v); }
    int32_t PageWidth() const;
    int32_t PageHeight() const;
    // The format version of the page data (5 when recorded; as loaded otherwise).
    float Version() const { return IxoFileHeader.Version; }

    TIxoFileHeader IxoFileHeader;
    TIxoFileInfo IxoFileInfo;
    TIxoFilePrinterInfo IxoFilePrinterInfo;

private:
    int32_t SelectEntry(TIxoIxoFileObjectTypes Kind, const void *Record, int32_t Current);
    int32_t FindEntry(TIxoIxoFileObjectTypes Kind, const void *Record);
    void WriteSelect(int32_t Index);
    // Appends one record (or its head) to the page data; inline, as a page
    // writes about a thousand of them.
    void WriteRecord(const void *Bytes, int64_t Count)
    {
        if (!FStream) NoPageData();
        FStream->Append(Bytes, Count);
    }
    [[noreturn]] static void NoPageData();
    // A record of fixed fields, written in place at the end of the page data
    // when it fits there (TIxoStream::Claim), else assembled and appended.
    // Frequent records are written so: their fields are stored once, where
    // they stay, not assembled and read back at once in wider pieces than
    // they were stored in, which a processor cannot forward from its
    // pending stores.
    template <typename... T> void WriteFields(T... Values)
    {
        constexpr int64_t n = (int64_t(sizeof(T)) + ...);
        if (char *p = FStream ? FStream->Claim(n) : nullptr) {
            StoreFields(p, Values...);
            return;
        }
        char b[n];
        StoreFields(b, Values...);
        WriteRecord(b, n);
    }
    // The same for fields followed by a text's characters (the last field
    // being their count of bytes).
    template <typename... T> void WriteTextFields(const QString &Text, T... Values)
    {
        constexpr int64_t n = (int64_t(sizeof(T)) + ...);
        const int64_t chars = int64_t(Text.size()) * 2;
        if (char *p = FStream ? FStream->Claim(n + chars) : nullptr) {
            StoreFields(p, Values...);
            if (chars > 0) std::memcpy(p + n, Text.constData(), size_t(chars));
            return;
        }
        char b[n];
        StoreFields(b, Values...);
        WriteTextRecord(b, n, Text);
    }
    template <typename... T> static void StoreFields(char *p, T... Values)
    {
        ((std::memcpy(p, &Values, sizeof Values), p += sizeof Values), ...);
    }
    void WriteTextRecord(const char *Head, int64_t HeadLen, const QString &Text);
    void WriteBarcode(int16_t Code, int32_t Left, int32_t Top, int32_t Width, int32_t Height, int32_t NarrowWidth,
                      int32_t WideWidth, bool Inches, bool Vertical, const QString &BarData);
    void WriteGraphicRecord(const char *Head, int64_t HeadLen, TStream &Data);
    // DataStart: the byte of the file where the page data was read from.
    void CheckPages(int64_t DataSize, int64_t DataStart);
    void WriteDocument(TStream &Target, TIxoPrinterSetup &Setup);
    void WriteFileAtomically(const QString &FileName, TIxoPrinterSetup &Setup);
    // What precedes the page data, from the target's position on; answers
    // the header's HeaderLen.
    int32_t WriteHead(TStream &Target, TIxoPrinterSetup &Setup, const std::vector<int32_t> *NewPos);
    // The page data of a document loaded from an older file in the current
    // form, with its page positions in NewPos; none for a current one.
    std::unique_ptr<TIxoStream> ConvertedPageData(std::vector<int32_t> &NewPos);
    void ConvertPageData(TIxoStream &Target, std::vector<int32_t> &NewPos);
    // Gives APS the custom sheet in effect before page Page (1-based, a
    // complete page): see GetPagePrinterInfo.
    void InheritCustomSheet(TIxoPrinterSetup &APS, int32_t Page);

    std::vector<std::unique_ptr<TIxoIxoFileObject>> FObjects;
    // Hash of an entry's identity -> index: finds the equal entry without a
    // walk over the whole table at every selection.
    std::unordered_multimap<uint64_t, int32_t> FObjectIndex;
    // Per kind, the entries that its last searches found, with a tag of
    // their records; index -1 for none. FRecentNext: the one to replace next.
    struct TRecentEntry {
        uint64_t Tag = 0;
        int32_t Index = -1;
    };
    using TRecentEntries = std::array<TRecentEntry, 4>;
    std::array<TRecentEntries, 4> FRecent{};
    std::array<uint8_t, 4> FRecentNext{};
    uint64_t FTableSerial;
    void NewTableSerial();
    QString FFileName;
    int32_t FLastFont = -1;
    int32_t FLastPen = -1;
    int32_t FLastBrush = -1;
    int32_t FCurrFont = -1;
    int32_t FCurrPen = -1;
    int32_t FCurrBrush = -1;
    bool FRunning = false;
    float FPercentDone = 0;
    QString FDescription;
    std::unique_ptr<TMemoryStream> FUserStream;
    bool FCreateFile = false;
    std::unique_ptr<TIxoPrinterSetup> FIxoStartPrinterSetup;
    bool FExporting = false;
    TIxoExportFilter *FExportFilter = nullptr;
    // Entries whose objects playback made on the page being played; they go
    // when the page ends.
    friend class TIxoPlayer;
    std::vector<int32_t> FPlayObjects;
    // Picture pixels decoded so far on the page being played.
    int64_t FPlayPixels = 0;
    // The page being played (1-based), 0 outside PlayPage.
    int32_t FPlayPage = 0;
    // The custom sheet (length, width in inches) in effect on each page
    // looked at so far, index page - 1, and the one of the document's own
    // set-up: worked out once per page, for old records that leave it open.
    struct TCustomSheet {
        double Length = 0, Width = 0;
    };
    std::vector<std::optional<TCustomSheet>> FCustomSheets;
    std::optional<TCustomSheet> FBaseSheet;
    void KeepBaseSheet();
};

// Builds the object-table font record from a font's name, colour and size in
// points and the rest of its Windows logical font (the name is cut to 31
// characters).
IXO_CORE_EXPORT TIxoLogFont IxoMakeLogFont(const QString &Name, int32_t Color, uint16_t Size, const LOGFONTW &LogFont);
// The fields of a font record that come from the Windows logical font: all
// but the name, colour and size.
inline void IxoSetLogFontFields(TIxoLogFont &Record, const LOGFONTW &LogFont)
{
    Record.Italic = LogFont.lfItalic;
    Record.Underline = LogFont.lfUnderline;
    Record.StrikeOut = LogFont.lfStrikeOut;
    Record.Escapement = uint16_t(LogFont.lfEscapement);
    Record.Weight = uint16_t(LogFont.lfWeight);
    Record.CharSet = LogFont.lfCharSet;
    Record.OutPrecision = LogFont.lfOutPrecision;
    Record.ClipPrecision = LogFont.lfClipPrecision;
    Record.Quality = LogFont.lfQuality;
    Record.PitchAndFamily = LogFont.lfPitchAndFamily;
}

// Every part of a loaded document as text, one line each: header, info,
// printer set-up, application data, page table, object table, then every
// record of every page. Strings appear converted, so an older document and its
// version-5 equivalent give the same record lines.
IXO_CORE_EXPORT QStringList IxoDumpIxoFile(TIxoIxoFile &Doc);
// The same lines handed out one by one as they are made, so that a dump of
// any size needs the memory of one line.
IXO_CORE_EXPORT void IxoDumpIxoFile(TIxoIxoFile &Doc, const std::function<void(const QString &Line)> &Emit);

// A document may come through a pipe, which cannot seek: such an input is
// read to its end into a stream that can (it spills to a temporary file when
// large), and that stream is returned, standing at 0. Null when `in` can seek:
// it is then read where it stands.
IXO_CORE_EXPORT std::unique_ptr<TStream> IxoSeekableInput(TStream &in);

} // namespace ixo
