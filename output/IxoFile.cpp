#include "output/IxoFile.h"

#include "framework/gdi/DeviceContext.h"
#include "framework/gdi/GdiObjects.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Screen.h"
#include "framework/printers/DevMode.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoPlay.h"
#include "output/IxoPlayPictures.h"
#include "output/IxoSetup.h"
#include "output/IxoStr.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <typeinfo>
#include <unistd.h>

namespace ixo {

namespace {

// The refusal of a damaged file; `what` says where the damage is and what it is.
[[noreturn]] void Damaged(const QString &what)
{
    throw Exception(QStringLiteral("%1: %2").arg(QLatin1String(IxoDamagedFileText), what));
}

// A record of the page data, by its page and the byte of the page data where its code is.
QString RecordPlace(int32_t page, int64_t pos, int32_t code)
{
    return QStringLiteral("page %1, record at byte %2 of the page data (code %3)").arg(page).arg(pos).arg(code);
}

// Places are given as what formats them, and formatted only for damage:
// documents are opened by the thousand, and a long one holds a printer
// record on every page.

// A part of the file before the page data, by its first byte in the file.
struct TFilePart {
    const char *Part;
    int64_t At;
    QString operator()() const { return QStringLiteral("%1 at byte %2 of the file").arg(QLatin1String(Part)).arg(At); }
};

// A record of the page data.
struct TRecordPlace {
    int32_t Page;
    int64_t Pos;
    int32_t Code;
    QString operator()() const { return RecordPlace(Page, Pos, Code); }
};

// A part that the file ends inside.
template <typename Place> [[noreturn]] void Cut(const Place &part, int64_t need, int64_t fileEnd)
{
    Damaged(QStringLiteral("%1 needs %2 bytes, but the file ends at byte %3").arg(part()).arg(need).arg(fileEnd));
}

} // namespace

QString IxoUnknownObjectText(int32_t Page, int64_t Pos, int32_t Index, int32_t Count)
{
    const QString place = Page > 0 ? QStringLiteral("page %1, ").arg(Page) : QString();
    return QStringLiteral("%1: %2record at byte %3 of the page data selects object %4, but the document has %5 "
                          "objects")
        .arg(QLatin1String(IxoDamagedFileText), place)
        .arg(Pos)
        .arg(Index)
        .arg(Count);
}

QString IxoDamagedRecordText(int32_t Page, int64_t Pos, int32_t Code, int64_t DataSize)
{
    return QStringLiteral("%1: %2 does not fit the page data, which ends at byte %3")
        .arg(QLatin1String(IxoDamagedFileText), RecordPlace(Page, Pos, Code))
        .arg(DataSize);
}

namespace {

// Paper sizes of printer information must be numbers the set-up can store
// again (as tenths of a millimetre in 32 bits); anything else is damage.
bool SaneInches(double v)
{
    return std::isfinite(v) && std::fabs(v) <= double(INT32_MAX) / 254.0;
}

template <typename Place> void CheckInches(const Place &place, double width, double length)
{
    if (!SaneInches(width) || !SaneInches(length))
        Damaged(QStringLiteral("%1 gives the paper size %2 x %3 inches, which no printer set-up can hold")
                    .arg(place())
                    .arg(width)
                    .arg(length));
}

// The paper of a document or of one of its pages must have an area: a sheet
// of no or negative size can be neither printed nor shown. The least size is
// the least the printer set-up stores (a tenth of a millimetre), so that what
// loads saves and loads again.
template <typename Place> void CheckPaper(const Place &place, double width, double length)
{
    if (!(Round(width * 254) >= 1) || !(Round(length * 254) >= 1))
        Damaged(QStringLiteral("%1 gives the paper size %2 x %3 inches, which is smaller than 0.1 mm")
                    .arg(place())
                    .arg(width)
                    .arg(length));
}

// A printer set-up whose entries do not fit its record.
template <typename Place> [[noreturn]] void SetupEntriesDamaged(const Place &place)
{
    Damaged(QStringLiteral("%1 holds a printer set-up entry that runs past the end of its record").arg(place()));
}

// Reads until count bytes arrived or the stream has no more; returns the bytes read.
int64_t ReadFully(TStream &s, void *buf, int64_t count)
{
    int64_t done = 0;
    while (done < count) {
        const int64_t n = s.Read(static_cast<char *>(buf) + done, count - done);
        if (n <= 0) break;
        done += n;
    }
    return done;
}

// A record assembled on the stack, written with one call.
struct RecBuf {
    char B[96];
    int N = 0;
    template <typename T> void Put(T v)
    {
        std::memcpy(B + N, &v, sizeof v);
        N += int(sizeof v);
    }
    void I16(int32_t v) { Put(int16_t(v)); }
    void U16(uint32_t v) { Put(uint16_t(v)); }
    void I32(int32_t v) { Put(v); }
    void Bool(bool v) { Put(uint8_t(v ? 1 : 0)); }
    void Rect(const TRect &r)
    {
        I16(r.Left);
        I16(r.Top);
        I16(r.Right);
        I16(r.Bottom);
    }
};

// Copies count bytes at pos of src to dst's position.
void CopyRange(TStream &src, int64_t pos, int64_t count, TStream &dst)
{
    char buf[65536];
    src.Seek(pos, TSeekOrigin::soBeginning);
    while (count > 0) {
        const int64_t n = std::min<int64_t>(count, sizeof buf);
        src.ReadBuffer(buf, n);
        dst.WriteBuffer(buf, n);
        count -= n;
    }
}

} // namespace

// ---- TIxoFile ---------------------------------------------------------------------

TIxoFile::TIxoFile() : FIxoPrinterSetup(std::make_unique<TIxoPrinterSetup>()) {}

TIxoFile::~TIxoFile()
{
    TIxoFile::Clear();
}

void TIxoFile::Clear()
{
    FStream.reset();
    for (int32_t i = 0; i < FPages.Count(); ++i)
        delete static_cast<TIxoPagePosition *>(FPages.Items(i));
    FPages.Clear();
}

int32_t TIxoFile::PagePos(int32_t Index) const
{
    return static_cast<const TIxoPagePosition *>(FPages.Items(Index))->Pos;
}

int32_t TIxoFile::AddPagePosition(int32_t Pos)
{
    auto p = std::make_unique<TIxoPagePosition>();
    p->Pos = Pos;
    const int32_t i = FPages.Add(p.get());
    p.release();
    return i;
}

void TIxoFile::SetIxoPrinterSetup(const TIxoPrinterSetup *Value)
{
    FIxoPrinterSetup->Assign(Value);
}

// ---- TIxoIxoFileObject -------------------------------------------------------------

TIxoIxoFileObject::~TIxoIxoFileObject()
{
    if (SelectFont) ixo::DeleteObject(SelectFont);
    if (SelectPen) ixo::DeleteObject(SelectPen);
    if (SelectBrush) ixo::DeleteObject(SelectBrush);
}

void TIxoIxoFileObject::CreateObject(int32_t PixelsPerInchY)
{
    switch (ObjectType) {
    case aotFont:
        if (!Font) {
            LOGFONTW lf;
            lf.lfHeight = -MulDiv(LogFont.Size, PixelsPerInchY, 72);
            lf.lfWidth = 0;
            lf.lfEscapement = LogFont.Escapement;
            lf.lfOrientation = 0;
            lf.lfWeight = LogFont.Weight;
            lf.lfItalic = LogFont.Italic;
            lf.lfUnderline = LogFont.Underline;
            lf.lfStrikeOut = LogFont.StrikeOut;
            lf.lfCharSet = LogFont.CharSet;
            lf.lfOutPrecision = LogFont.OutPrecision;
            lf.lfClipPrecision = LogFont.ClipPrecision;
            lf.lfQuality = LogFont.Quality;
            lf.lfPitchAndFamily = LogFont.PitchAndFamily;
            lf.SetFaceName(LogFont.FaceName());
            SelectFont = CreateFontIndirectW(lf);
            auto f = std::make_unique<TFont>();
            f->SetName(LogFont.FaceName());
            f->SetPixelsPerInch(PixelsPerInchY);
            f->SetColor(LogFont.Color);
            f->SetSize(LogFont.Size);
            f->SetHeight(lf.lfHeight);
            f->SetPitch(fpDefault);
            TFontStyles st;
            if (LogFont.Weight >= 700) st.Include(fsBold);
            if (LogFont.Italic) st.Include(fsItalic);
            if (LogFont.Underline) st.Include(fsUnderline);
            if (LogFont.StrikeOut) st.Include(fsStrikeOut);
            f->SetStyle(st);
            Font = std::move(f);
        }
        break;
    case aotPen:
        if (!Pen) {
            auto p = std::make_unique<TPen>();
            p->SetColor(LogPen.Color);
            p->SetWidth(LogPen.Width);
            p->SetMode(PenModeFromOrdinal(LogPen.Mode));
            p->SetStyle(PenStyleFromOrdinal(LogPen.Style));
            SelectPen = CreatePenIndirect(p->LogPen());
            Pen = std::move(p);
        }
        break;
    case aotBrush:
        if (!Brush) {
            auto b = std::make_unique<TBrush>();
            b->SetColor(LogBrush.Color);
            b->SetStyle(BrushStyleFromOrdinal(LogBrush.Style));
            SelectBrush = CreateBrushIndirect(b->LogBrush());
            Brush = std::move(b);
        }
        break;
    case aotNone:
        break;
    }
}

void TIxoIxoFileObject::DeleteObject()
{
    switch (ObjectType) {
    case aotFont:
        Font.reset();
        if (SelectFont) ixo::DeleteObject(SelectFont);
        SelectFont = nullptr;
        break;
    case aotPen:
        Pen.reset();
        if (SelectPen) ixo::DeleteObject(SelectPen);
        SelectPen = nullptr;
        break;
    case aotBrush:
        Brush.reset();
        if (SelectBrush) ixo::DeleteObject(SelectBrush);
        SelectBrush = nullptr;
        break;
    case aotNone:
        break;
    }
}

namespace {
// Records are compared field by field, as they are made: a record just made
// is read back the way its fields were stored (a load spanning several fresh
// stores waits until they are written).
bool SameFixedPart(const TIxoLogFont &a, const TIxoLogFont &b)
{
    return a.Color == b.Color && a.Size == b.Size && a.Italic == b.Italic && a.Underline == b.Underline &&
           a.StrikeOut == b.StrikeOut && a.Escapement == b.Escapement && a.Weight == b.Weight &&
           a.CharSet == b.CharSet && a.OutPrecision == b.OutPrecision && a.ClipPrecision == b.ClipPrecision &&
           a.Quality == b.Quality && a.PitchAndFamily == b.PitchAndFamily;
}
} // namespace

bool TIxoIxoFileObject::FontSame(const TIxoLogFont &lf) const
{
    static_assert(IxoLogFontFixedSize == offsetof(TIxoLogFont, Name));
    if (!SameFixedPart(LogFont, lf)) return false;
    // The names up to their NULs, four units a step: equal words end the
    // compare at a NUL among them; in a word that differs, the units decide
    // in order (a NUL first: equal). The record is packed: it is read with
    // memcpy, never through the array.
    const char *a = reinterpret_cast<const char *>(&LogFont) + offsetof(TIxoLogFont, Name);
    const char *b = reinterpret_cast<const char *>(&lf) + offsetof(TIxoLogFont, Name);
    constexpr uint64_t ones = 0x0001000100010001ull, highs = 0x8000800080008000ull;
    for (int w = 0; w < 8; ++w) {
        uint64_t x, y;
        std::memcpy(&x, a + w * 8, 8);
        std::memcpy(&y, b + w * 8, 8);
        if (x == y) {
            if (((x - ones) & ~x & highs) != 0) return true;
            continue;
        }
        for (int u = 0; u < 4; ++u) {
            const auto cx = uint16_t(x >> (16 * u)), cy = uint16_t(y >> (16 * u));
            if (cx != cy) return false;
            if (cx == 0) return true;
        }
    }
    return true;
}

bool TIxoIxoFileObject::PenSame(const TIxoLogPen &lp) const
{
    return LogPen.Color == lp.Color && LogPen.Style == lp.Style && LogPen.Width == lp.Width && LogPen.Mode == lp.Mode;
}

bool TIxoIxoFileObject::BrushSame(const TIxoLogBrush &lb) const
{
    return LogBrush.Color == lb.Color && LogBrush.Style == lb.Style;
}

void TIxoIxoFileObject::Write(TStream &Str) const
{
    RecBuf b;
    switch (ObjectType) {
    case aotFont:
        b.I16(IxoTagFont);
        b.Put(LogFont);
        break;
    case aotPen:
        b.I16(IxoTagPen);
        b.Put(LogPen);
        break;
    case aotBrush:
        b.I16(IxoTagBrush);
        b.Put(LogBrush);
        break;
    case aotNone:
        return;
    }
    Str.WriteBuffer(b.B, b.N);
}

void TIxoIxoFileObject::Read(TStream &Str, float Version)
{
    const int16_t tag = Str.ReadValue<int16_t>();
    ObjectType = aotNone;
    if (tag == IxoTagFont) {
        if (IxoUnicodeStrings(Version)) {
            LogFont = Str.ReadValue<TIxoLogFont>();
        } else {
            const TIxoAnsiLogFont a = Str.ReadValue<TIxoAnsiLogFont>();
            LogFont = TIxoLogFont{};
            std::memcpy(static_cast<void *>(&LogFont), &a, IxoLogFontFixedSize);
            const int n = int(strnlen(a.Name, sizeof a.Name));
            LogFont.SetFaceName(IxoAnsiToUnicode(QByteArrayView(a.Name, n)));
        }
        ObjectType = aotFont;
    } else if (tag == IxoTagPen) {
        LogPen = Str.ReadValue<TIxoLogPen>();
        ObjectType = aotPen;
    } else if (tag == IxoTagBrush) {
        LogBrush = Str.ReadValue<TIxoLogBrush>();
        ObjectType = aotBrush;
    }
}

TIxoLogFont IxoMakeLogFont(const QString &Name, int32_t Color, uint16_t Size, const LOGFONTW &lf)
{
    TIxoLogFont r;
    r.Color = Color;
    r.Size = Size;
    r.SetFaceName(Name);
    IxoSetLogFontFields(r, lf);
    return r;
}

// ---- TIxoIxoFile: life and endpoint operations --------------------------------------

TIxoIxoFile::TIxoIxoFile() : FUserStream(std::make_unique<TMemoryStream>())
{
    NewTableSerial();
    IxoFileInfo.PixelsPerInchX = uint16_t(Screen().PixelsPerInch());
    IxoFileInfo.PixelsPerInchY = IxoFileInfo.PixelsPerInchX;
}

TIxoIxoFile::~TIxoIxoFile()
{
    TIxoIxoFile::Clear();
}

void TIxoIxoFile::Clear()
{
    TIxoFile::Clear();
    FObjects.clear();
    FObjectIndex.clear();
    FRecent = {};
    FRecentNext = {};
    NewTableSerial();
    FUserStream->Clear();
    FCurrFont = FCurrPen = FCurrBrush = -1;
    FLastFont = FLastPen = FLastBrush = -1;
    FCustomSheets.clear();
    FBaseSheet.reset();
    IxoForgetPlayPictures(this);
}

void TIxoIxoFile::LoadIxoFile(TIxoFile *) {}
void TIxoIxoFile::LoadPage(TIxoFile *, int32_t) {}
void TIxoIxoFile::LoadPages(TIxoFile *, int32_t, int32_t) {}

void TIxoIxoFile::Send(TIxoFile *IxoFile)
{
    if (IxoFile) IxoFile->LoadIxoFile(this);
}

void TIxoIxoFile::SendPage(TIxoFile *IxoFile, int32_t Page)
{
    if (IxoFile) IxoFile->LoadPage(this, Page);
}

void TIxoIxoFile::SendPages(TIxoFile *IxoFile, int32_t StartPage, int32_t EndPage)
{
    if (IxoFile) IxoFile->LoadPages(this, StartPage, EndPage);
}

// PlayPage and PlayRecord are in IxoPlay.cpp.

TIxoIxoFileObject *TIxoIxoFile::Objects(int32_t Index) const
{
    if (Index < 0 || Index >= ObjectCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FObjects[size_t(Index)].get();
}

void TIxoIxoFile::SetUserStream(TStream &Value)
{
    FUserStream->Clear();
    const int64_t n = Value.Size() - Value.Position();
    if (n > 0) FUserStream->CopyFrom(Value, n);
    FUserStream->SetPosition(0);
}

int32_t TIxoIxoFile::PageWidth() const
{
    return int32_t(Round(PixelsPerInchX() * FIxoPrinterSetup->Width()));
}

int32_t TIxoIxoFile::PageHeight() const
{
    return int32_t(Round(PixelsPerInchY() * FIxoPrinterSetup->Length()));
}

// ---- recording -------------------------------------------------------------------------

void TIxoIxoFile::NewTableSerial()
{
    static std::atomic<uint64_t> last{0};
    FTableSerial = ++last;
}

void TIxoIxoFile::NoPageData()
{
    throw EInvalidOperation(QStringLiteral("The document has no page data to record into"));
}

void TIxoIxoFile::BeginDoc()
{
    FPercentDone = 0;
    IxoFileHeader = TIxoFileHeader{};
    if (FStream || !FObjects.empty()) Clear();
    FStream = std::make_unique<TIxoStream>();
    FObjects.clear();
    FObjectIndex.clear();
    FRecent = {};
    FRecentNext = {};
    NewTableSerial();
    FIxoStartPrinterSetup = std::make_unique<TIxoPrinterSetup>();
    FIxoStartPrinterSetup->Assign(FIxoPrinterSetup.get());
    FCustomSheets.clear();
    KeepBaseSheet();
    AddPagePosition(0);
    FIxoPrinterSetup->WriteToStream(*FStream);
    WriteType(ircPageStart);
    FRunning = true;
}

void TIxoIxoFile::NewPage()
{
    WriteType(ircPageEnd);
    const int64_t pos = FStream->Position();
    // Page offsets are 32-bit in the file.
    if (pos > INT32_MAX) throw EWriteError(QStringLiteral("The document's page data exceeds 2 GB"));
    AddPagePosition(int32_t(pos));
    FIxoPrinterSetup->WriteToStream(*FStream);
    WriteType(ircPageStart);
    // Each page carries its own selections so that it can be played alone.
    if (FCurrFont != -1) WriteSelect(FCurrFont);
    if (FCurrPen != -1) WriteSelect(FCurrPen);
    if (FCurrBrush != -1) WriteSelect(FCurrBrush);
}

void TIxoIxoFile::EndDoc()
{
    WriteType(ircPageEnd);
    IxoFileInfo.Pages = PageCount();
    IxoFileInfo.Objects = uint16_t(ObjectCount());
    IxoSetHeaderDescription(IxoFileHeader, FDescription);
    std::exception_ptr failure;
    if (FCreateFile) {
        try {
            WriteFileAtomically(FFileName, *FIxoStartPrinterSetup);
        } catch (...) {
            failure = std::current_exception();
        }
    } else {
        FIxoPrinterSetup->Assign(FIxoStartPrinterSetup.get());
    }
    // The document is complete in memory even when its file could not be written.
    FIxoStartPrinterSetup.reset();
    FRunning = false;
    FPercentDone = 100;
    if (failure) std::rethrow_exception(failure);
}

void TIxoIxoFile::WriteSelect(int32_t Index)
{
    WriteFields(int16_t(ircSelectObject), int16_t(Index));
}

namespace {
// The identity the table compares by: the kind, the fixed bytes and, for a
// font, the name up to its NUL. Selections happen for every label a report
// draws, so this reads the packed records in place and builds nothing.
uint64_t ObjectKey(TIxoIxoFileObjectTypes Kind, const void *Record)
{
    uint64_t h = 1469598103934665603ull ^ Kind;
    // Eight bytes a step, the tail byte by byte.
    auto mix = [&h](const void *p, size_t n) {
        const auto *b = static_cast<const uint8_t *>(p);
        for (; n >= 8; b += 8, n -= 8) {
            uint64_t w;
            std::memcpy(&w, b, 8);
            h = (h ^ w) * 0x9E3779B97F4A7C15ull;
            h ^= h >> 29;
        }
        for (; n > 0; ++b, --n)
            h = (h ^ *b) * 1099511628211ull;
    };
    if (Kind == aotFont) {
        const auto *bytes = static_cast<const char *>(Record);
        mix(bytes, IxoLogFontFixedSize);
        mix(bytes + offsetof(TIxoLogFont, Name),
            size_t(IxoFaceNameLength(*static_cast<const TIxoLogFont *>(Record))) * 2);
    } else if (Kind == aotPen) {
        mix(Record, sizeof(TIxoLogPen));
    } else {
        mix(Record, sizeof(TIxoLogBrush));
    }
    return h;
}

// A few fields of a record mixed: for a font, the name's first four units
// with some of the fields before it.
uint64_t RecentTag(TIxoIxoFileObjectTypes Kind, const void *Record)
{
    constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
    if (Kind == aotFont) {
        const auto &f = *static_cast<const TIxoLogFont *>(Record);
        uint64_t name;
        std::memcpy(&name, reinterpret_cast<const char *>(&f) + offsetof(TIxoLogFont, Name), 8);
        const uint64_t a = uint32_t(f.Color) | uint64_t(f.Size) << 32 | uint64_t(f.Weight) << 48;
        const uint64_t b = f.Escapement | uint64_t(f.Italic) << 16 | uint64_t(f.Underline) << 24 |
                           uint64_t(f.StrikeOut) << 32 | uint64_t(f.CharSet) << 40 | uint64_t(f.PitchAndFamily) << 48;
        return a ^ (b * k) ^ ((name << 21) | (name >> 43));
    }
    if (Kind == aotPen) {
        const auto &p = *static_cast<const TIxoLogPen *>(Record);
        return uint32_t(p.Color) | uint64_t(p.Style) << 32 | uint64_t(p.Width) << 40 | uint64_t(p.Mode) << 56;
    }
    const auto &b = *static_cast<const TIxoLogBrush *>(Record);
    return uint32_t(b.Color) | uint64_t(b.Style) << 32;
}

bool SameRecord(const TIxoIxoFileObject &o, TIxoIxoFileObjectTypes Kind, const void *Record)
{
    if (o.ObjectType != Kind) return false;
    switch (Kind) {
    case aotFont:
        return o.FontSame(*static_cast<const TIxoLogFont *>(Record));
    case aotPen:
        return o.PenSame(*static_cast<const TIxoLogPen *>(Record));
    case aotBrush:
        return o.BrushSame(*static_cast<const TIxoLogBrush *>(Record));
    case aotNone:
        break;
    }
    return false;
}
} // namespace

int32_t TIxoIxoFile::SelectEntry(TIxoIxoFileObjectTypes Kind, const void *Record, int32_t Current)
{
    // The entry current for its kind was the first one equal to what was
    // selected then; equality being exact, a selection equal to it finds that
    // same first entry, so the search can be left out (a report re-selects
    // the same font, pen and brush for label after label).
    if (Current >= 0 && Current < ObjectCount() && SameRecord(*FObjects[size_t(Current)], Kind, Record)) {
        WriteSelect(Current);
        return Current;
    }
    // So can the search for an entry this kind's selections found lately (the
    // table only grows, so what a search found stays the first equal entry):
    // labels take turns among a few fonts and brushes. The entries are told
    // apart by a tag of their first bytes before a whole compare.
    TRecentEntries &recent = FRecent[Kind];
    const uint64_t tag = RecentTag(Kind, Record);
    for (TRecentEntry &r : recent) {
        if (r.Tag == tag && r.Index >= 0 && r.Index < ObjectCount() &&
            SameRecord(*FObjects[size_t(r.Index)], Kind, Record)) {
            WriteSelect(r.Index);
            return r.Index;
        }
    }
    const int32_t found = FindEntry(Kind, Record);
    recent[FRecentNext[Kind]++ % recent.size()] = TRecentEntry{tag, found};
    WriteSelect(found);
    return found;
}

// Out of line: the selections above are the frequent ones.
[[gnu::noinline]] int32_t TIxoIxoFile::FindEntry(TIxoIxoFileObjectTypes Kind, const void *Record)
{
    const uint64_t key = ObjectKey(Kind, Record);
    int32_t found = -1;
    auto [from, to] = FObjectIndex.equal_range(key);
    for (auto it = from; it != to; ++it) {
        if (found >= 0 && it->second > found) continue;
        if (SameRecord(*FObjects[size_t(it->second)], Kind, Record)) found = it->second;
    }
    if (found < 0) {
        // Records 4 carry a signed 16-bit index: refuse here rather than write
        // an index that wraps and fails only when the page is played.
        if (ObjectCount() >= IxoMaxObjects)
            throw EListError(
                QStringLiteral("Too many fonts, pens and brushes in one document (at most %1)").arg(IxoMaxObjects));
        auto o = std::make_unique<TIxoIxoFileObject>();
        o->ObjectType = Kind;
        if (Kind == aotFont)
            o->LogFont = *static_cast<const TIxoLogFont *>(Record);
        else if (Kind == aotPen)
            o->LogPen = *static_cast<const TIxoLogPen *>(Record);
        else
            o->LogBrush = *static_cast<const TIxoLogBrush *>(Record);
        FObjects.push_back(std::move(o));
        found = ObjectCount() - 1;
        FObjectIndex.emplace(key, found);
    }
    return found;
}

void TIxoIxoFile::SetLogFont(const TIxoLogFont &LogFont)
{
    FCurrFont = SelectEntry(aotFont, &LogFont, FCurrFont);
}

void TIxoIxoFile::SetPen(const TIxoLogPen &LogPen)
{
    FCurrPen = SelectEntry(aotPen, &LogPen, FCurrPen);
}

void TIxoIxoFile::SetBrush(const TIxoLogBrush &LogBrush)
{
    FCurrBrush = SelectEntry(aotBrush, &LogBrush, FCurrBrush);
}

void TIxoIxoFile::SetFont(TFont &Font)
{
    SetLogFont(Font, Font.LogFont());
}

void TIxoIxoFile::SetLogFont(TFont &Font, const LOGFONTW &LogFont)
{
    SetLogFont(IxoMakeLogFont(Font.Name(), Font.Color(), uint16_t(Font.Size()), LogFont));
}

void TIxoIxoFile::SetPen(TPen &Pen)
{
    TIxoLogPen lp;
    lp.Color = Pen.Color();
    lp.Style = Pen.Style();
    lp.Width = uint16_t(Pen.Width());
    lp.Mode = Pen.Mode();
    SetPen(lp);
}

void TIxoIxoFile::SetBrush(TBrush &Brush)
{
    TIxoLogBrush lb;
    lb.Color = Brush.Color();
    lb.Style = Brush.Style();
    SetBrush(lb);
}

void TIxoIxoFile::SetTextAlign(uint16_t Flags)
{
    WriteFields(int16_t(ircSetTextAlign), Flags);
}

void TIxoIxoFile::WriteTextRecord(const char *Head, int64_t HeadLen, const QString &Text)
{
    // The head ends with the string's count; the characters follow without a copy.
    WriteRecord(Head, HeadLen);
    if (!Text.isEmpty()) FStream->Append(Text.constData(), int64_t(Text.size()) * 2);
}

namespace {
int32_t StringBytes(const QString &Text)
{
    if (Text.size() > INT32_MAX / 2) throw EWriteError(QStringLiteral("Text too long for a document record"));
    return int32_t(Text.size() * 2);
}
} // namespace

void TIxoIxoFile::Textout(int32_t x, int32_t y, const QString &Text)
{
    WriteTextFields(Text, int16_t(ircTextout), int16_t(x), int16_t(y), StringBytes(Text));
}

void TIxoIxoFile::MoveTo(int32_t x, int32_t y)
{
    WriteFields(int16_t(ircMoveTo), int16_t(x), int16_t(y));
}

void TIxoIxoFile::LineTo(int32_t x, int32_t y)
{
    WriteFields(int16_t(ircLineTo), int16_t(x), int16_t(y));
}

void TIxoIxoFile::PTextout(int32_t x, int32_t y, const char16_t *Text, int32_t Count)
{
    if (Count < 0 || !Text) Count = 0;
    RecBuf b;
    b.I16(ircPTextout);
    b.I16(x);
    b.I16(y);
    b.I32(Count);
    WriteRecord(b.B, b.N);
    if (Count > 0) FStream->WriteBuffer(Text, int64_t(Count) * 2);
}

void TIxoIxoFile::ExtTextout(int32_t x, int32_t y, uint16_t Options, const TRect &Rect, const char16_t *Text,
                             uint16_t Count)
{
    const int32_t n = Text ? Count : 0;
    RecBuf b;
    b.I16(ircExtTextout);
    b.I16(x);
    b.I16(y);
    b.U16(Options);
    b.Rect(Rect);
    b.I32(n);
    WriteRecord(b.B, b.N);
    if (n > 0) FStream->WriteBuffer(Text, int64_t(n) * 2);
}

void TIxoIxoFile::TextRect(const TRect &Rect, int32_t x, int32_t y, const QString &Text)
{
    WriteTextFields(Text, int16_t(ircTextRect), int16_t(Rect.Left), int16_t(Rect.Top), int16_t(Rect.Right),
                    int16_t(Rect.Bottom), int16_t(x), int16_t(y), StringBytes(Text));
}

void TIxoIxoFile::FillRect(const TRect &Rect)
{
    WriteFields(int16_t(ircFillRect), int16_t(Rect.Left), int16_t(Rect.Top), int16_t(Rect.Right), int16_t(Rect.Bottom));
}

void TIxoIxoFile::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    WriteFields(int16_t(ircRectangle), int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2));
}

void TIxoIxoFile::RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3)
{
    RecBuf b;
    b.I16(ircRoundRect);
    b.I16(x1);
    b.I16(y1);
    b.I16(x2);
    b.I16(y2);
    b.I16(x3);
    b.I16(y3);
    WriteRecord(b.B, b.N);
}

void TIxoIxoFile::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    RecBuf b;
    b.I16(ircEllipse);
    b.I16(x1);
    b.I16(y1);
    b.I16(x2);
    b.I16(y2);
    WriteRecord(b.B, b.N);
}

void TIxoIxoFile::WriteGraphicRecord(const char *Head, int64_t HeadLen, TStream &Data)
{
    // Head ends just before the stream's count.
    const int64_t n = Data.Size();
    if (n > INT32_MAX) throw EWriteError(QStringLiteral("Stream too large for a document record"));
    RecBuf b;
    if (HeadLen > 0) std::memcpy(b.B, Head, size_t(HeadLen));
    b.N = int(HeadLen);
    b.I32(int32_t(n));
    WriteRecord(b.B, b.N);
    if (n > 0) FStream->CopyFrom(Data, 0);
}

void TIxoIxoFile::Draw(int32_t x, int32_t y, TIxoGraphicKind Kind, TStream &GraphicData)
{
    if (GraphicData.Size() <= 0) return;
    RecBuf b;
    b.I16(ircDraw);
    b.I16(x);
    b.I16(y);
    b.U16(Kind);
    WriteGraphicRecord(b.B, b.N, GraphicData);
}

void TIxoIxoFile::StretchDraw(const TRect &Rect, TIxoGraphicKind Kind, TStream &GraphicData)
{
    if (GraphicData.Size() <= 0) return;
    RecBuf b;
    b.I16(ircStretchDraw);
    b.Rect(Rect);
    b.U16(Kind);
    WriteGraphicRecord(b.B, b.N, GraphicData);
}

void TIxoIxoFile::DrawBitmap(int32_t X, int32_t Y, TStream &Stream)
{
    RecBuf b;
    b.I16(ircDrawBitmap);
    b.I16(X);
    b.I16(Y);
    WriteGraphicRecord(b.B, b.N, Stream);
}

void TIxoIxoFile::StretchDrawBitmap(const TRect &Rect, TStream &Stream)
{
    RecBuf b;
    b.I16(ircStretchDrawBitmap);
    b.Rect(Rect);
    WriteGraphicRecord(b.B, b.N, Stream);
}

void TIxoIxoFile::ShadeRect(const TRect &Rect, TIxoShadePercent Shade)
{
    RecBuf b;
    b.I16(ircShadeRect);
    b.Rect(Rect);
    b.I16(Shade);
    WriteRecord(b.B, b.N);
}

void TIxoIxoFile::SetBkColor(int32_t bkColor)
{
    RecBuf b;
    b.I16(ircSetBkColor);
    b.I32(bkColor);
    WriteRecord(b.B, b.N);
}

void TIxoIxoFile::TextJustify(const TRect &Rect, int32_t x, int32_t y, const QString &Text, bool EndParagraph,
                              const TRect &FullRect)
{
    RecBuf b;
    b.I16(ircTextJustify);
    b.Rect(Rect);
    b.I16(x);
    b.I16(y);
    b.I32(StringBytes(Text));
    WriteTextRecord(b.B, b.N, Text);
    RecBuf t;
    t.Bool(EndParagraph);
    t.Rect(FullRect);
    WriteRecord(t.B, t.N);
}

void TIxoIxoFile::RtfDraw(const TRect &Rect, TStream &Stream, int32_t StartPos, int32_t EndPos, bool SetDefFont)
{
    const int64_t n = Stream.Size();
    if (n > INT32_MAX - IxoRtfLengthExtra) throw EWriteError(QStringLiteral("Stream too large for a document record"));
    RecBuf b;
    b.I16(ircRtfDraw);
    b.I32(int32_t(n) + IxoRtfLengthExtra);
    b.Rect(Rect);
    b.Bool(SetDefFont);
    b.I32(StartPos);
    b.I32(EndPos);
    WriteGraphicRecord(b.B, b.N, Stream);
}

void TIxoIxoFile::DrawCheckBox(const TRect &Rect, TIxoCheckStyle CheckStyle, int32_t Color, int32_t Thickness)
{
    RecBuf b;
    b.I16(ircDrawCheckBox);
    b.Rect(Rect);
    b.I16(CheckStyle);
    b.I32(Color);
    b.I16(Thickness);
    WriteRecord(b.B, b.N);
}

void TIxoIxoFile::DrawShapeType(TIxoDrawType dt, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                                int32_t x4, int32_t y4)
{
    RecBuf b;
    b.I16(ircDrawShapeType);
    b.I16(dt);
    b.I32(x1);
    b.I32(x2);
    b.I32(x3);
    b.I32(x4);
    b.I32(y1);
    b.I32(y2);
    b.I32(y3);
    b.I32(y4);
    WriteRecord(b.B, b.N);
}

void TIxoIxoFile::PolyDrawType(TIxoPolyType pt, const TPoint *Points, int32_t Count)
{
    // The count is a signed 16-bit field.
    if (Count < 0 || !Points) Count = 0;
    if (Count > INT16_MAX)
        throw EWriteError(QStringLiteral("Too many points for a document record (at most %1)").arg(INT16_MAX));
    RecBuf b;
    b.I16(ircPolyDrawType);
    b.I16(pt);
    b.I16(Count);
    WriteRecord(b.B, b.N);
    for (int32_t i = 0; i < Count;) {
        RecBuf p;
        for (; i < Count && p.N + 8 <= int(sizeof p.B); ++i) {
            p.I32(Points[i].X);
            p.I32(Points[i].Y);
        }
        WriteRecord(p.B, p.N);
    }
}

void TIxoIxoFile::WriteBarcode(int16_t Code, int32_t Left, int32_t Top, int32_t Width, int32_t Height,
                               int32_t NarrowWidth, int32_t WideWidth, bool Inches, bool Vertical,
                               const QString &BarData)
{
    RecBuf b;
    b.I16(Code);
    b.I16(Left);
    b.I16(Top);
    b.I16(Width);
    b.I16(Height);
    b.I16(NarrowWidth);
    b.I16(WideWidth);
    b.Bool(Inches);
    b.Bool(Vertical);
    b.I32(StringBytes(BarData));
    WriteTextRecord(b.B, b.N, BarData);
}

void TIxoIxoFile::Print3of9Barcode(int32_t Left, int32_t Top, int32_t Width, int32_t Height, int32_t NarrowWidth,
                                   int32_t WideWidth, bool Inches, bool Vertical, const QString &BarData)
{
    WriteBarcode(ircPrint3of9Barcode, Left, Top, Width, Height, NarrowWidth, WideWidth, Inches, Vertical, BarData);
}

void TIxoIxoFile::Print2of5Barcode(int32_t Left, int32_t Top, int32_t Width, int32_t Height, int32_t NarrowWidth,
                                   int32_t WideWidth, bool Inches, bool Vertical, const QString &BarData)
{
    WriteBarcode(ircPrint2of5Barcode, Left, Top, Width, Height, NarrowWidth, WideWidth, Inches, Vertical, BarData);
}

void TIxoIxoFile::WritePrinterInfo(const TIxoFilePrinterInfo &pi)
{
    RecBuf b;
    b.I16(ircPrinterInfo);
    b.Put(pi);
    WriteRecord(b.B, b.N);
}

// ---- field writers and readers --------------------------------------------------------------

void TIxoIxoFile::WriteType(uint16_t Code)
{
    WriteRecord(&Code, 2);
}
void TIxoIxoFile::WriteWord(uint16_t Value)
{
    WriteRecord(&Value, 2);
}
void TIxoIxoFile::WriteSmallInt(int16_t Value)
{
    WriteRecord(&Value, 2);
}
void TIxoIxoFile::WriteLongInt(int32_t Value)
{
    WriteRecord(&Value, 4);
}

void TIxoIxoFile::WriteBoolean(bool Value)
{
    const uint8_t v = Value ? 1 : 0;
    WriteRecord(&v, 1);
}

void TIxoIxoFile::WriteRect(const TRect &Rect)
{
    RecBuf b;
    b.Rect(Rect);
    WriteRecord(b.B, b.N);
}

void TIxoIxoFile::WriteString(const QString &Text)
{
    RecBuf b;
    b.I32(StringBytes(Text));
    WriteTextRecord(b.B, b.N, Text);
}

void TIxoIxoFile::WritePChar(const char16_t *Text, int32_t Count)
{
    if (Count < 0 || !Text) Count = 0;
    WriteLongInt(Count);
    if (Count > 0) FStream->WriteBuffer(Text, int64_t(Count) * 2);
}

void TIxoIxoFile::WriteStream(TStream &Stream)
{
    WriteGraphicRecord(nullptr, 0, Stream);
}

namespace {
TStream &PageData(const std::unique_ptr<TIxoStream> &s)
{
    if (!s) throw EReadError(QStringLiteral("Stream read error"));
    return *s;
}

// Raises when fewer than n bytes remain, before anything is allocated for them.
void NeedBytes(TStream &s, int64_t n)
{
    if (n < 0 || s.Size() - s.Position() < n) throw EReadError(QStringLiteral("Stream read error"));
}
} // namespace

void TIxoIxoFile::ReadPrinterInfo()
{
    IxoFilePrinterInfo = PageData(FStream).ReadValue<TIxoFilePrinterInfo>();
}

uint16_t TIxoIxoFile::ReadType()
{
    return PageData(FStream).ReadValue<uint16_t>();
}
uint16_t TIxoIxoFile::ReadWord()
{
    return PageData(FStream).ReadValue<uint16_t>();
}
int16_t TIxoIxoFile::ReadSmallInt()
{
    return PageData(FStream).ReadValue<int16_t>();
}
int32_t TIxoIxoFile::ReadLongInt()
{
    return PageData(FStream).ReadValue<int32_t>();
}
bool TIxoIxoFile::ReadBoolean()
{
    return PageData(FStream).ReadValue<uint8_t>() != 0;
}

TRect TIxoIxoFile::ReadRect()
{
    int16_t r[4];
    PageData(FStream).ReadBuffer(r, sizeof r);
    return TRect{r[0], r[1], r[2], r[3]};
}

QString TIxoIxoFile::ReadString()
{
    TStream &s = PageData(FStream);
    const float v = Version();
    const int32_t n = IxoLongStringCount(v) ? s.ReadValue<int32_t>() : s.ReadValue<int16_t>();
    if (n <= 0) return {};
    NeedBytes(s, n);
    QByteArray bytes(n, Qt::Uninitialized);
    s.ReadBuffer(bytes.data(), n);
    if (IxoUnicodeStrings(v)) return QString(reinterpret_cast<const QChar *>(bytes.constData()), n / 2);
    return IxoAnsiToUnicode(bytes);
}

QString TIxoIxoFile::ReadPChar()
{
    TStream &s = PageData(FStream);
    const int32_t n = s.ReadValue<int32_t>();
    if (n <= 0) return {};
    NeedBytes(s, int64_t(n) * 2);
    QString text(n, Qt::Uninitialized);
    s.ReadBuffer(text.data(), int64_t(n) * 2);
    return text;
}

void TIxoIxoFile::ReadStream(TStream &Stream)
{
    TStream &s = PageData(FStream);
    const int32_t n = s.ReadValue<int32_t>();
    if (n <= 0) return;
    NeedBytes(s, n);
    Stream.CopyFrom(s, n);
}

// ---- printer settings of a page ----------------------------------------------------------------

bool TIxoIxoFile::GetPagePrinterInfo(TIxoPrinterSetup &APS, int32_t Page)
{
    const int32_t count = PageCount();
    if (count == 0 || !FStream || (FRunning && count < 2)) {
        APS.Assign(FIxoPrinterSetup.get());
        return false;
    }
    if (Page < 1) Page = 1;
    if (FRunning && Page > count - 1) Page = count - 1;
    if (Page > count) Page = count;
    TStreamPositionKeeper keep(FStream.get());
    FStream->Seek(PagePos(Page - 1), TSeekOrigin::soBeginning);
    const int16_t code = FStream->ReadValue<int16_t>();
    if (code == ircPrinterInfo) {
        const TIxoFilePrinterInfo pi = FStream->ReadValue<TIxoFilePrinterInfo>();
        APS.SetPrintInfo(pi);
        return true;
    }
    if (code != ircPrinterSetup) return false;
    bool sheetGiven = true;
    const bool read = APS.ReadFromStream(*FStream, &sheetGiven);
    if (read && !sheetGiven && APS.PaperSize() == DMPAPER_USER) InheritCustomSheet(APS, Page);
    return read;
}

void TIxoIxoFile::KeepBaseSheet()
{
    FBaseSheet.reset();
    if (FIxoPrinterSetup->PaperSize() == DMPAPER_USER)
        FBaseSheet = TCustomSheet{FIxoPrinterSetup->Length(), FIxoPrinterSetup->Width()};
}

void TIxoIxoFile::InheritCustomSheet(TIxoPrinterSetup &APS, int32_t Page)
{
    const int32_t count = FRunning ? PageCount() - 1 : PageCount();
    if (!FStream || Page < 1 || Page > count) return;
    TStreamPositionKeeper keep(FStream.get());
    // Pages are only ever added: what was worked out for a page stays true.
    while (int32_t(FCustomSheets.size()) < Page - 1) {
        const int32_t page = int32_t(FCustomSheets.size()) + 1;
        std::optional<TCustomSheet> sheet = FCustomSheets.empty() ? FBaseSheet : FCustomSheets.back();
        TIxoPrinterSetup scratch;
        try {
            FStream->Seek(PagePos(page - 1), TSeekOrigin::soBeginning);
            const int16_t code = FStream->ReadValue<int16_t>();
            bool given = false;
            if (code == ircPrinterInfo) {
                scratch.SetPrintInfo(FStream->ReadValue<TIxoFilePrinterInfo>());
                given = true;
            } else if (code == ircPrinterSetup) {
                scratch.ReadFromStream(*FStream, &given);
            }
            if (given && scratch.PaperSize() == DMPAPER_USER) sheet = TCustomSheet{scratch.Length(), scratch.Width()};
        } catch (const Exception &) {
            // A damaged record states nothing: the sheet before it goes on.
        }
        FCustomSheets.push_back(sheet);
    }
    const std::optional<TCustomSheet> &sheet = Page > 1 ? FCustomSheets[size_t(Page - 2)] : FBaseSheet;
    if (!sheet) return;
    APS.SetLength(sheet->Length);
    APS.SetWidth(sheet->Width);
}

// ---- saving ------------------------------------------------------------------------------------

void TIxoIxoFile::ConvertPageData(TIxoStream &Target, std::vector<int32_t> &NewPos)
{
    // Older page data differs only in its string form and in record 37 of
    // version 1 (no FullRect: the first rectangle stands for it).
    TIxoStream &src = *FStream;
    const float ver = Version();
    const int64_t end = src.Size();
    NewPos.resize(size_t(PageCount()));
    TIxoRecord r;
    for (int32_t page = 0; page < PageCount(); ++page) {
        const int64_t np = Target.Position();
        if (np > INT32_MAX) throw EWriteError(QStringLiteral("The document's page data exceeds 2 GB"));
        NewPos[size_t(page)] = int32_t(np);
        src.Seek(PagePos(page), TSeekOrigin::soBeginning);
        for (;;) {
            const TIxoReadResult res = IxoReadRecord(src, end, ver, r);
            if (res == TIxoReadResult::Damaged) throw Exception(IxoDamagedRecordText(page + 1, r.Pos, r.Code, end));
            if (res == TIxoReadResult::Custom)
                throw Exception(QStringLiteral("This document holds records of its own kind (code %1) in an older "
                                               "format and cannot be saved in the current format")
                                    .arg(r.Code));
            RecBuf b;
            b.I16(r.Code);
            auto flush = [&] {
                Target.WriteBuffer(b.B, b.N);
                b.N = 0;
            };
            for (int i = 0; i < r.FieldCount; ++i) {
                const TIxoFieldValue &f = r.Fields[i];
                switch (f.Kind) {
                case TIxoFieldKind::SmallInt:
                case TIxoFieldKind::Word:
                    b.I16(f.V[0]);
                    break;
                case TIxoFieldKind::LongInt:
                    b.I32(f.V[0]);
                    break;
                case TIxoFieldKind::Boolean:
                    b.Put(uint8_t(f.V[0]));
                    break;
                case TIxoFieldKind::Rect:
                    for (int k = 0; k < 4; ++k)
                        b.I16(f.V[k]);
                    break;
                case TIxoFieldKind::String: {
                    const QString text = IxoReadStringField(src, f, ver);
                    b.I32(StringBytes(text));
                    flush();
                    Target.WriteBuffer(text.constData(), int64_t(text.size()) * 2);
                    break;
                }
                case TIxoFieldKind::Stream:
                case TIxoFieldKind::CountedText:
                case TIxoFieldKind::PrinterSetup:
                    b.I32(f.V[0]);
                    flush();
                    CopyRange(src, f.DataPos, f.DataLen, Target);
                    break;
                case TIxoFieldKind::Points:
                    b.I16(f.V[0]);
                    flush();
                    CopyRange(src, f.DataPos, f.DataLen, Target);
                    break;
                case TIxoFieldKind::PrinterInfo:
                    flush();
                    CopyRange(src, f.DataPos, f.DataLen, Target);
                    break;
                }
                if (b.N > int(sizeof b.B) - 16) flush();
            }
            if (r.Code == ircTextJustify && r.FieldCount == 5)
                for (int k = 0; k < 4; ++k)
                    b.I16(r.Fields[0].V[k]);
            flush();
            src.Seek(r.End, TSeekOrigin::soBeginning);
            if (r.Code == ircPageEnd) break;
        }
    }
}

namespace {
// Counts what would be written: a file's length, known before it is written.
class TSizingStream : public TStream {
public:
    int64_t Read(void *, int64_t) override { return 0; }
    int64_t Write(const void *, int64_t count) override
    {
        if (count <= 0) return 0;
        FPos += count;
        FSize = std::max(FSize, FPos);
        return count;
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override
    {
        FPos = origin == TSeekOrigin::soBeginning ? offset
               : origin == TSeekOrigin::soCurrent ? FPos + offset
                                                  : FSize + offset;
        return FPos;
    }
    int64_t Size() override { return FSize; }

private:
    int64_t FPos = 0;
    int64_t FSize = 0;
};

void CopyPageData(TIxoStream *Data, TStream &Target)
{
    const int64_t size = Data ? Data->Size() : 0;
    if (size > 0) CopyRange(*Data, 0, size, Target);
}
} // namespace

std::unique_ptr<TIxoStream> TIxoIxoFile::ConvertedPageData(std::vector<int32_t> &NewPos)
{
    // A document loaded from an older file is written converted, so that
    // the result reads back as a version-5 file.
    if (!FStream || Version() >= IxoFileVersion) return nullptr;
    auto converted = std::make_unique<TIxoStream>();
    ConvertPageData(*converted, NewPos);
    return converted;
}

int32_t TIxoIxoFile::WriteHead(TStream &Target, TIxoPrinterSetup &Setup, const std::vector<int32_t> *NewPos)
{
    const int64_t base = Target.Position();
    TIxoFileHeader h;
    IxoSetHeaderDescription(h, FDescription);
    TIxoFileInfo info = IxoFileInfo;
    info.Pages = PageCount();
    info.Objects = uint16_t(ObjectCount());
    Target.WriteValue(h);
    Target.WriteValue(info);
    Setup.WriteToStream(Target);
    const int64_t userSize = FUserStream->Size();
    if (userSize > INT32_MAX) throw EWriteError(QStringLiteral("Application data too large for a document file"));
    Target.WriteValue(int32_t(userSize));
    if (userSize > 0) Target.WriteBuffer(FUserStream->Memory(), userSize);

    // Page table in blocks.
    int32_t table[1024];
    int n = 0;
    for (int32_t i = 0; i < PageCount(); ++i) {
        table[n++] = NewPos ? (*NewPos)[size_t(i)] : PagePos(i);
        if (n == 1024 || i == PageCount() - 1) {
            Target.WriteBuffer(table, int64_t(n) * 4);
            n = 0;
        }
    }
    // An entry of an unknown kind (from a loaded file) keeps its index as a
    // bare tag 0, which reads back as such an entry; without it the count
    // would not match the entries and the file would not read back.
    for (const auto &o : FObjects) {
        if (o->ObjectType == aotNone)
            Target.WriteValue(int16_t(0));
        else
            o->Write(Target);
    }

    const int64_t headerEnd = Target.Position();
    h.HeaderLen = int32_t(std::min<int64_t>(headerEnd - base, INT32_MAX));
    Target.Seek(base, TSeekOrigin::soBeginning);
    Target.WriteValue(h);
    Target.Seek(headerEnd, TSeekOrigin::soBeginning);
    return h.HeaderLen;
}

void TIxoIxoFile::WriteDocument(TStream &Target, TIxoPrinterSetup &Setup)
{
    TStreamPositionKeeper keep(FStream.get());
    std::vector<int32_t> newPos;
    const std::unique_ptr<TIxoStream> converted = ConvertedPageData(newPos);
    const int32_t headerLen = WriteHead(Target, Setup, converted ? &newPos : nullptr);
    CopyPageData(converted ? converted.get() : FStream.get(), Target);
    if (!converted) IxoFileHeader.HeaderLen = headerLen;
}

void TIxoIxoFile::WriteFileAtomically(const QString &FileName, TIxoPrinterSetup &Setup)
{
    // Replaced whole, or written in place once its room is reserved (see
    // SaveFileReplacing). Its length is known before a byte is written, so
    // that a file written in place gets its bytes straight from the
    // document, never from a copy of it.
    TStreamPositionKeeper keep(FStream.get());
    std::vector<int32_t> newPos;
    const std::unique_ptr<TIxoStream> converted = ConvertedPageData(newPos);
    const std::vector<int32_t> *positions = converted ? &newPos : nullptr;
    TIxoStream *data = converted ? converted.get() : FStream.get();
    TSizingStream head;
    WriteHead(head, Setup, positions);
    int32_t headerLen = 0;
    SaveFileReplacing(FileName, head.Size() + (data ? data->Size() : 0), [&](TStream &out) {
        // Written in place over the file whose pages the document reads
        // where they lie (it was loaded from there): they are taken aside
        // before that file changes.
        if (auto *file = dynamic_cast<THandleStream *>(&out); file && data) data->DetachFrom(file->Handle());
        headerLen = WriteHead(out, Setup, positions);
        CopyPageData(data, out);
    });
    if (!converted) IxoFileHeader.HeaderLen = headerLen;
}

void TIxoIxoFile::SaveToStream(TStream &SaveStream)
{
    if (FRunning) return;
    WriteDocument(SaveStream, *FIxoPrinterSetup);
}

void TIxoIxoFile::SaveToFile(const QString &FileName)
{
    if (FRunning) throw EInvalidOperation(QStringLiteral("A document cannot be saved while it is being recorded"));
    WriteFileAtomically(FileName, *FIxoPrinterSetup);
}

// ---- loading --------------------------------------------------------------------------------------

void TIxoIxoFile::LoadFromFile(const QString &FileName)
{
    TFileStream in(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(in);
}

namespace {

// Every record of the format is fixed fields, at most one field of counted
// length, and fixed fields again; this is that shape per code, taken from the
// layout table, so that the check below moves from record to record with a
// few additions instead of reading field by field.
struct TRecordShape {
    bool Known = false;
    bool HasCounted = false;
    TIxoFieldKind Counted{};
    int32_t Before = 0; // bytes of fixed fields before the counted one (or all of them)
    int32_t After = 0;  // bytes of fixed fields after it
};

int32_t FixedFieldBytes(TIxoFieldKind k)
{
    switch (k) {
    case TIxoFieldKind::SmallInt:
    case TIxoFieldKind::Word:
        return 2;
    case TIxoFieldKind::LongInt:
        return 4;
    case TIxoFieldKind::Boolean:
        return 1;
    case TIxoFieldKind::Rect:
        return 8;
    case TIxoFieldKind::PrinterInfo:
        return IxoFilePrinterInfoSize;
    default:
        return -1;
    }
}

constexpr int ShapeCodes = 128;

void MakeShapes(float version, TRecordShape (&shapes)[ShapeCodes])
{
    for (int code = 0; code < ShapeCodes; ++code) {
        const TIxoRecordLayout *l = IxoRecordLayout(int16_t(code), version);
        if (!l) continue;
        TRecordShape &sh = shapes[code];
        sh.Known = true;
        for (const TIxoFieldDesc &f : l->Fields) {
            const int32_t n = FixedFieldBytes(f.Kind);
            if (n < 0) {
                sh.HasCounted = true;
                sh.Counted = f.Kind;
            } else {
                (sh.HasCounted ? sh.After : sh.Before) += n;
            }
        }
    }
}

// Reads the page data in large blocks and hands out the few bytes of a
// record's code and counts from them.
class TBlockReader {
public:
    // No larger than the document and not zeroed: small documents are opened
    // by the thousand (previews, checks) and a block is always read before use.
    TBlockReader(TStream &s, int64_t end)
        : FS(s), FEnd(end), FBuf(std::make_unique_for_overwrite<char[]>(size_t(std::clamp<int64_t>(end, 1, BlockSize))))
    {
    }
    // The n bytes at pos (n <= 8), or nullptr when they do not lie before the
    // end. Positions are asked in order, never one before the last asked:
    // the block then holds pos when it holds its end.
    const char *At(int64_t pos, int64_t n)
    {
        if (pos + n <= FStop) return FBuf.get() + (pos - FStart);
        if (pos < 0 || FEnd - pos < n) return nullptr;
        const int64_t len = std::min<int64_t>(BlockSize, FEnd - pos);
        FS.Seek(pos, TSeekOrigin::soBeginning);
        FS.ReadBuffer(FBuf.get(), len);
        FStart = pos;
        FStop = pos + len;
        return FBuf.get();
    }

private:
    static constexpr int64_t BlockSize = 1 << 20;
    TStream &FS;
    int64_t FEnd;
    std::unique_ptr<char[]> FBuf;
    int64_t FStart = 0;
    int64_t FStop = 0;
};

// A record whose fields do not fit the page data. Out of line and called
// with plain values, so that the walk keeps its place in registers instead
// of in memory for every record.
[[noreturn]] Q_DECL_COLD_FUNCTION Q_NEVER_INLINE void RecordCut(int32_t page, int64_t at, int32_t code,
                                                                int64_t dataSize)
{
    throw Exception(IxoDamagedRecordText(page, at, code, dataSize));
}

// Whether the header states where the page data starts (a recorder that
// did not leaves 0) and names another byte than where the parts before it
// were read to end.
bool HeaderPutsDataElsewhere(const TIxoFileHeader &h, int64_t dataStart)
{
    return h.HeaderLen > 0 && h.HeaderLen != dataStart;
}

template <typename T> T Get(const char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

void TIxoIxoFile::CheckPages(int64_t DataSize, int64_t DataStart)
{
    // Every page must start inside the page data, after the records of the
    // page before, and its records must fit up to its page end. Pages are
    // walked once each and never overlap, so the walk is linear in the data.
    const float ver = Version();
    TRecordShape shapes[ShapeCodes];
    MakeShapes(ver, shapes);
    const int32_t stringCount = IxoLongStringCount(ver) ? 4 : 2;
    // Selections and alignments are most of a report's records. They are
    // stepped over by branches the processor predicts, so that the walk need
    // not wait for each record's code and shape before it moves on.
    auto plainSize = [&](int code) {
        const TRecordShape &sh = shapes[code];
        return sh.Known && !sh.HasCounted ? int64_t(sh.Before) + sh.After : int64_t(-1);
    };
    const int64_t selectSize = plainSize(ircSelectObject), alignSize = plainSize(ircSetTextAlign);
    TBlockReader data(*FStream, DataSize);
    int64_t prevEnd = 0;
    int64_t prevPos = -1;
    TIxoPrinterSetup scratch;
    TMemoryStream setupRec;
    const bool elsewhere = HeaderPutsDataElsewhere(IxoFileHeader, DataStart);
    for (int32_t i = 0; i < PageCount(); ++i) {
        const int32_t page = i + 1;
        const int64_t p = PagePos(i);
        if (p < 0 || p >= DataSize)
            Damaged(QStringLiteral("the page table puts page %1 at byte %2 of the page data, which holds %3 bytes")
                        .arg(page)
                        .arg(p)
                        .arg(DataSize));
        if (p <= prevPos || p < prevEnd)
            Damaged(QStringLiteral("the page table puts page %1 at byte %2 of the page data, before the end of "
                                   "page %3 at byte %4")
                        .arg(page)
                        .arg(p)
                        .arg(page - 1)
                        .arg(std::max(prevEnd, prevPos + 1)));
        // A page may begin with any record: another recorder's, or one of an
        // application's own kind. Every recorder of this format begins a page
        // with its printer settings, though, and states where the page data
        // starts; when both disagree with what was read, the page data is
        // read out of place: a count or a tag before it is damaged.
        if (const char *first = elsewhere ? data.At(p, 2) : nullptr) {
            const int16_t code = Get<int16_t>(first);
            if (code != ircPrinterSetup && code != ircPrinterInfo)
                Damaged(QStringLiteral("the parts before the page data end at byte %1 of the file, but the header "
                                       "puts the page data at byte %2, and page %3 at byte %4 of the page data "
                                       "begins with the record code %5 instead of its printer settings (code 101 or "
                                       "100)")
                            .arg(DataStart)
                            .arg(IxoFileHeader.HeaderLen)
                            .arg(page)
                            .arg(p)
                            .arg(code));
        }
        int64_t pos = p;
        for (;;) {
            const char *c = data.At(pos, 2);
            if (!c)
                Damaged(QStringLiteral("page %1 runs to the end of the page data at byte %2 without its page end")
                            .arg(page)
                            .arg(DataSize));
            const int16_t code = Get<int16_t>(c);
            pos += 2;
            // The record's own place, pos - 2, is worked out only for damage.
            if (code == ircSelectObject && selectSize >= 0) {
                if (DataSize - pos < selectSize) RecordCut(page, pos - 2, code, DataSize);
                // Only an object of the table can be selected: the player
                // would find nothing to draw with.
                const int16_t index = Get<int16_t>(data.At(pos, 2));
                if (index < 0 || index >= ObjectCount())
                    throw Exception(IxoUnknownObjectText(page, pos - 2, index, ObjectCount()));
                pos += selectSize;
                continue;
            }
            if (code == ircSetTextAlign && alignSize >= 0) {
                if (DataSize - pos < alignSize) RecordCut(page, pos - 2, code, DataSize);
                pos += alignSize;
                continue;
            }
            // A record of an application's own kind: only its handler knows
            // its length, so the rest of the page cannot be checked here.
            if (code < 0 || code >= ShapeCodes || !shapes[code].Known || code == ircPageEnd) break;
            const TRecordShape &sh = shapes[code];
            const int64_t at = pos - 2;
            if (DataSize - pos < sh.Before) RecordCut(page, at, code, DataSize);
            pos += sh.Before;
            if (sh.HasCounted) {
                int64_t len;
                int32_t width = 4;
                switch (sh.Counted) {
                case TIxoFieldKind::String:
                    width = stringCount;
                    break;
                case TIxoFieldKind::Points:
                    width = 2;
                    break;
                default:
                    break;
                }
                const char *n = data.At(pos, width);
                if (!n) RecordCut(page, at, code, DataSize);
                const int64_t count = width == 2 ? Get<int16_t>(n) : Get<int32_t>(n);
                pos += width;
                switch (sh.Counted) {
                case TIxoFieldKind::CountedText:
                    len = count * 2;
                    break;
                case TIxoFieldKind::Points:
                    len = count * 8;
                    break;
                case TIxoFieldKind::PrinterSetup:
                    // A length of 0 or less is a record without entries.
                    len = std::max<int64_t>(count, 0);
                    break;
                default:
                    len = count;
                    break;
                }
                if (len < 0 || DataSize - pos < len) RecordCut(page, at, code, DataSize);
                if (code == ircPrinterSetup && len > 0) {
                    // The entries are read as playback will read them, from
                    // a copy of exactly this record.
                    setupRec.Clear();
                    setupRec.WriteValue(int32_t(count));
                    CopyRange(*FStream, pos, len, setupRec);
                    setupRec.SetPosition(0);
                    try {
                        scratch.ReadFromStream(setupRec);
                    } catch (const EStreamError &) {
                        SetupEntriesDamaged(TRecordPlace{page, at, code});
                    }
                }
                pos += len;
                if (code == ircPrinterSetup && len > 0)
                    CheckPaper(TRecordPlace{page, at, code}, scratch.Width(), scratch.Length());
            }
            if (DataSize - pos < sh.After) RecordCut(page, at, code, DataSize);
            pos += sh.After;
            if (code == ircPrinterInfo) {
                double lw[2];
                FStream->Seek(pos - IxoFilePrinterInfoSize + 4, TSeekOrigin::soBeginning);
                FStream->ReadBuffer(lw, sizeof lw);
                CheckInches(TRecordPlace{page, at, code}, lw[1], lw[0]);
                CheckPaper(TRecordPlace{page, at, code}, lw[1], lw[0]);
            }
        }
        prevPos = p;
        prevEnd = pos;
    }
}

namespace {
// A descriptor of the loaded file when its page data can be read where it is:
// a plain file opened only for reading, so neither this process's stream nor
// the document writes it. -1 otherwise (the page data is then copied).
int InPlaceHandle(TStream &in)
{
    if (typeid(in) != typeid(TFileStream) && typeid(in) != typeid(THandleStream)) return -1;
    const int fd = static_cast<THandleStream &>(in).Handle();
    struct stat st;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) != O_RDONLY || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}
} // namespace

std::unique_ptr<TStream> IxoSeekableInput(TStream &in)
{
    if (in.Position() >= 0 && in.Size() >= 0) return nullptr;
    auto copy = std::make_unique<TIxoStream>();
    std::vector<char> buf(64 * 1024);
    for (;;) {
        const int64_t n = in.Read(buf.data(), int64_t(buf.size()));
        if (n <= 0) break;
        copy->WriteBuffer(buf.data(), n);
    }
    copy->Seek(0, TSeekOrigin::soBeginning);
    return copy;
}

void TIxoIxoFile::LoadFromStream(TStream &source)
{
    const std::unique_ptr<TStream> buffered = IxoSeekableInput(source);
    TStream &in = buffered ? *buffered : source;
    Clear();
    try {
        const int64_t base = in.Position();
        const int64_t total = in.Size();
        auto remaining = [&] { return total - in.Position(); };
        FStream = std::make_unique<TIxoStream>();

        const int64_t fileEnd = total - base;
        auto at = [&] { return in.Position() - base; };
        // Reads the n bytes of a part of the file, or says where the file ends inside it.
        auto take = [&](void *buf, int64_t n, const TFilePart &part) {
            if (ReadFully(in, buf, n) != n) Cut(part, n, fileEnd);
        };

        TIxoFileHeader h;
        std::memset(static_cast<void *>(&h), 0, sizeof h);
        const int64_t got = ReadFully(in, &h, sizeof h);
        if (got < 7 || h.Key != IxoFileKey) throw Exception(QStringLiteral("ERROR: not an IXO file"));
        if (got < 15)
            Damaged(
                QStringLiteral("%1 ends at byte %2, before its version").arg(TFilePart{"the header", 0}()).arg(got));
        // Also refuses a version that is not a number.
        if (!(h.Version <= IxoFileVersion)) throw Exception(QStringLiteral("This IXO File Version is not supported"));
        if (h.Version < IxoFileVersion) {
            in.Seek(base, TSeekOrigin::soBeginning);
            TIxoAnsiFileHeader a;
            take(&a, sizeof a, TFilePart{"the header", 0});
            const int n = int(strnlen(a.Description, sizeof a.Description));
            IxoSetHeaderDescription(h, IxoAnsiToUnicode(QByteArrayView(a.Description, n)));
        } else if (got != int64_t(sizeof h)) {
            Cut(TFilePart{"the header", 0}, sizeof h, fileEnd);
        }
        IxoFileHeader = h;
        const float ver = h.Version;

        TIxoFileInfo info;
        const TFilePart infoPart{"the file info", at()};
        take(&info, sizeof info, infoPart);
        if (info.Pages < 0) Damaged(QStringLiteral("%1 counts %2 pages").arg(infoPart()).arg(info.Pages));
        if (int64_t(info.Pages) * 4 + int64_t(info.Objects) * 2 > remaining())
            Damaged(QStringLiteral("%1 counts %2 pages and %3 objects, more than the %4 bytes after it hold")
                        .arg(infoPart())
                        .arg(info.Pages)
                        .arg(info.Objects)
                        .arg(remaining()));
        IxoFileInfo = info;

        if (ver < 4.0f) {
            TIxoFilePrinterInfo pi;
            std::memset(static_cast<void *>(&pi), 0, sizeof pi);
            const int64_t n = ver < 3.0f ? int64_t(sizeof pi) - 1 : int64_t(sizeof pi);
            const TFilePart part{"the printer information", at()};
            take(&pi, n, part);
            if (ver < 3.0f) pi.CollatedCopies = 1;
            CheckInches(part, pi.Width, pi.Length);
            CheckPaper(part, pi.Width, pi.Length);
            IxoFilePrinterInfo = pi;
            FIxoPrinterSetup->SetPrintInfo(pi);
        } else {
            const TFilePart part{"the printer set-up", at()};
            int16_t code;
            int32_t len;
            if (ReadFully(in, &code, 2) != 2 || ReadFully(in, &len, 4) != 4) Cut(part, 6, fileEnd);
            const int64_t body = len > 0 ? len : 0;
            if (body > remaining())
                Damaged(QStringLiteral("%1 counts %2 bytes, but the file ends at byte %3")
                            .arg(part())
                            .arg(len)
                            .arg(fileEnd));
            // The set-up reads from a copy of exactly its record, so a record
            // that lies about its entries cannot read into what follows.
            TMemoryStream rec;
            rec.WriteValue(len);
            if (body > 0) rec.CopyFrom(in, body);
            rec.SetPosition(0);
            try {
                FIxoPrinterSetup->ReadFromStream(rec);
            } catch (const EStreamError &) {
                SetupEntriesDamaged(part);
            }
            CheckPaper(part, FIxoPrinterSetup->Width(), FIxoPrinterSetup->Length());
        }
        KeepBaseSheet();

        int32_t userLen;
        const TFilePart userPart{"the application data", at()};
        take(&userLen, 4, userPart);
        if (userLen > remaining())
            Damaged(QStringLiteral("%1 counts %2 bytes, but the file ends at byte %3")
                        .arg(userPart())
                        .arg(userLen)
                        .arg(fileEnd));
        FUserStream->Clear();
        if (userLen > 0) {
            FUserStream->CopyFrom(in, userLen);
            FUserStream->SetPosition(0);
        }

        if (int64_t(info.Pages) * 4 > remaining())
            Cut(TFilePart{"the page table", at()}, int64_t(info.Pages) * 4, fileEnd);
        {
            int32_t block[1024];
            for (int32_t i = 0; i < info.Pages;) {
                const int32_t n = std::min<int32_t>(1024, info.Pages - i);
                in.ReadBuffer(block, int64_t(n) * 4);
                for (int32_t k = 0; k < n; ++k)
                    AddPagePosition(block[k]);
                i += n;
            }
        }

        const int64_t fontSize = IxoUnicodeStrings(ver) ? sizeof(TIxoLogFont) : sizeof(TIxoAnsiLogFont);
        // An entry of no known kind is a bare tag, as this library writes one
        // it could not read. A changed byte of a real entry's tag makes one
        // too, and puts everything after it out of place: where the header
        // puts the page data elsewhere and the pages do not read, that tag is
        // where the damage is; else each page's own damage is named.
        QString unknownEntry;
        FObjects.reserve(info.Objects);
        for (int32_t i = 0; i < info.Objects; ++i) {
            // Named only when damaged: a table holds up to 65535 entries.
            const int64_t entryAt = at();
            const auto part = [&] { return QStringLiteral("object %1 at byte %2 of the file").arg(i).arg(entryAt); };
            int16_t tag;
            if (ReadFully(in, &tag, 2) != 2) Cut(part, 2, fileEnd);
            const int64_t size = tag == IxoTagFont    ? fontSize
                                 : tag == IxoTagPen   ? int64_t(sizeof(TIxoLogPen))
                                 : tag == IxoTagBrush ? int64_t(sizeof(TIxoLogBrush))
                                                      : 0;
            if (size == 0 && unknownEntry.isEmpty())
                unknownEntry =
                    QStringLiteral("%1 has the tag %2, which is none of font (1), pen (2) and brush (3), and what "
                                   "follows it does not read as the document's pages")
                        .arg(part())
                        .arg(tag);
            if (size > remaining()) Cut(part, size + 2, fileEnd);
            in.Seek(-2, TSeekOrigin::soCurrent);
            auto o = std::make_unique<TIxoIxoFileObject>();
            o->Read(in, ver);
            if (o->ObjectType != aotNone) {
                const void *rec = o->ObjectType == aotFont  ? static_cast<const void *>(&o->LogFont)
                                  : o->ObjectType == aotPen ? static_cast<const void *>(&o->LogPen)
                                                            : static_cast<const void *>(&o->LogBrush);
                FObjectIndex.emplace(ObjectKey(o->ObjectType, rec), i);
            }
            FObjects.push_back(std::move(o));
        }

        const int64_t dataStart = at();
        const int64_t dataSize = remaining();
        const int handle = dataSize > 0 ? InPlaceHandle(in) : -1;
        if (handle >= 0)
            FStream->AttachFile(handle, in.Position(), dataSize);
        else if (dataSize > 0)
            FStream->CopyFrom(in, dataSize);
        try {
            CheckPages(dataSize, dataStart);
        } catch (const Exception &) {
            if (!unknownEntry.isEmpty() && HeaderPutsDataElsewhere(h, dataStart)) Damaged(unknownEntry);
            throw;
        }
        FStream->Seek(0, TSeekOrigin::soEnd);
        FPercentDone = 100;
    } catch (...) {
        Clear();
        IxoFileInfo.Pages = 0;
        IxoFileInfo.Objects = 0;
        throw;
    }
}

} // namespace ixo
