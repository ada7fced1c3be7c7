// The printer-setup record (code 101), the old 37-byte printer information,
// and the set-up's values, flags and comparisons. No printer is involved.
#include "output/IxoSetup.h"

#include "framework/rtl/Exceptions.h"
#include "framework/rtl/Streams.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ixo;
using ixo::test::Hex;
using ixo::test::ToHex;

namespace {

QByteArray Record(const TIxoPrinterSetup &ps)
{
    TMemoryStream s;
    ps.WriteToStream(s);
    EXPECT_EQ(s.Position(), s.Size()); // left at the end of the record
    return s.Data();
}

// Reads a record given without its code, as the document reader hands it over.
bool ReadBody(TIxoPrinterSetup &ps, const QByteArray &body, int64_t *endPos = nullptr)
{
    TMemoryStream s(body);
    const bool result = ps.ReadFromStream(s);
    if (endPos) *endPos = s.Position();
    return result;
}

// A stand-in for the document: the set-up only needs its page data stream.
struct FakeDoc {
    TMemoryStream *FStream = nullptr;
    TMemoryStream *Stream() const { return FStream; }
};

std::vector<int> Flags(const TIxoPrinterSetup &ps)
{
    std::vector<int> set;
    for (int i = 0; i < IxoPrintSettingsCount; ++i)
        if (ps.PrintSet(i)) set.push_back(i);
    return set;
}

} // namespace

TEST(PrinterSetupRecord, FreshSetupWritesTheFourFixedEntries)
{
    TIxoPrinterSetup ps;
    EXPECT_EQ(ToHex(Record(ps)), ToHex(Hex("65 00 10 00 00 00 00 00 01 00 01 00 01 00 06 00 01 00 09 00 01 00")));
    EXPECT_TRUE(Flags(ps).empty());
}

TEST(PrinterSetupRecord, ChangedLengthAndFormName)
{
    TIxoPrinterSetup ps;
    ps.SetLength(11.0); // unchanged: no flag
    EXPECT_FALSE(ps.PrintSet(apsPaperLength));
    ps.SetLength(11.69);
    EXPECT_TRUE(ps.PrintSet(apsPaperLength));
    ps.SetFormName(QStringLiteral("A4"));
    // 11.69 x 254 = 2969.26 -> 2969 (0x0B99)
    EXPECT_EQ(ToHex(Record(ps)), ToHex(Hex("65 00 1E 00 00 00"
                                           "00 00 01 00  01 00 01 00  02 00 99 0B 00 00"
                                           "06 00 01 00  09 00 01 00  0D 00 04 00 41 00 34 00")));

    TIxoPrinterSetup back;
    TMemoryStream s(Record(ps));
    ASSERT_EQ(s.ReadValue<int16_t>(), IxoPrinterSetupRecord);
    ASSERT_TRUE(back.ReadFromStream(s));
    EXPECT_EQ(s.Position(), s.Size());
    EXPECT_EQ(back.FormName(), QStringLiteral("A4"));
    EXPECT_DOUBLE_EQ(back.Length(), 2969 / 254.0);
}

TEST(PrinterSetupRecord, EveryEntryRoundTripsWithItsFlag)
{
    TIxoPrinterSetup ps;
    ps.SetOrientation(2);
    ps.SetPaperSize(256);
    ps.SetLength(5.5);
    ps.SetWidth(3.5);
    ps.SetScale(75);
    ps.SetCopies(3);
    ps.SetSource(15);
    ps.SetPrintQuality(600);
    ps.SetColor(1);
    ps.SetDuplex(3);
    ps.SetYResolution(300);
    ps.SetTTOption(3);
    ps.SetCollatedCopies(false);
    ps.SetFormName(QString::fromUtf16(u"Ümlaut form"));
    EXPECT_EQ(Flags(ps).size(), 14u);

    TIxoPrinterSetup back;
    TMemoryStream s(Record(ps));
    s.ReadValue<int16_t>();
    ASSERT_TRUE(back.ReadFromStream(s));
    EXPECT_TRUE(back.IsEqual(ps));
    EXPECT_EQ(Flags(back).size(), 14u);
    EXPECT_EQ(ToHex(Record(back)), ToHex(Record(ps))); // the same bytes again
}

TEST(PrinterSetupRecord, NegativeValuesAreSixteenBitSigned)
{
    TIxoPrinterSetup ps;
    ps.SetPrintQuality(-2);
    ps.SetScale(70000); // only the low 16 bits are stored: 70000 - 65536
    const QByteArray rec = Record(ps);
    EXPECT_TRUE(rec.contains(Hex("07 00 FE FF")));
    TIxoPrinterSetup back;
    ASSERT_TRUE(ReadBody(back, rec.mid(2)));
    EXPECT_EQ(back.PrintQuality(), -2);
    EXPECT_EQ(back.Scale(), 70000 - 65536);
}

TEST(PrinterSetupRecord, ReadingFlagsEveryEntryEvenWhenUnchanged)
{
    // A portrait document read into a fresh (portrait) set-up still asks for
    // portrait, so the printer's own orientation can never win.
    TIxoPrinterSetup ps;
    ASSERT_TRUE(ReadBody(ps, Hex("10 00 00 00 00 00 01 00 01 00 01 00 06 00 01 00 09 00 01 00")));
    EXPECT_EQ(Flags(ps), (std::vector<int>{apsOrientation, apsPaperSize, apsDefaultSource, apsDuplex}));
    EXPECT_EQ(ps.Orientation(), 1);

    // Entries in any order, repeated ids applied again; collation and form name.
    TIxoPrinterSetup ps2;
    ASSERT_TRUE(ReadBody(ps2, Hex("11 00 00 00  05 00 02 00  0C 00 00  05 00 04 00  0D 00 02 00 41 00")));
    EXPECT_EQ(ps2.Copies(), 4);
    EXPECT_FALSE(ps2.CollatedCopies());
    EXPECT_EQ(ps2.FormName(), QStringLiteral("A"));
    EXPECT_EQ(Flags(ps2), (std::vector<int>{apsCopies, apsCollate, apsFormName}));
}

// A record that names its paper by code alone (the printer's sheet was that
// paper already) still gives the sheet's size, unflagged, so that a reader
// without the printer's state draws the page on its paper.
TEST(PrinterSetupRecord, APaperCodeAloneBringsItsSize)
{
    const struct {
        const char *Body;
        double Length, Width;
        std::vector<int> Flags;
    } cases[] = {
        // A4 (9) by code: 297 x 210 mm.
        {"10 00 00 00  00 00 01 00  01 00 09 00  06 00 01 00  09 00 01 00",
         297 / 25.4,
         210 / 25.4,
         {apsOrientation, apsPaperSize, apsDefaultSource, apsDuplex}},
        // Legal (5) in inches.
        {"04 00 00 00  01 00 05 00", 14, 8.5, {apsPaperSize}},
        // A size of its own wins over the code's.
        {"0A 00 00 00  01 00 09 00  02 00 E8 03 00 00", 1000 / 254.0, 8.5, {apsPaperSize, apsPaperLength}},
        // Custom (256) and codes without a size keep what the set-up held.
        {"04 00 00 00  01 00 00 01", 11, 8.5, {apsPaperSize}},
        {"04 00 00 00  01 00 30 00", 11, 8.5, {apsPaperSize}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Body);
        TIxoPrinterSetup ps;
        ASSERT_TRUE(ReadBody(ps, Hex(c.Body)));
        EXPECT_NEAR(ps.Length(), c.Length, 1e-9);
        EXPECT_NEAR(ps.Width(), c.Width, 1e-9);
        EXPECT_EQ(Flags(ps), c.Flags);
    }
}

// A custom paper has no size but its own: the record of a page on it says
// how big it is also after the flags were cleared at a new page.
TEST(PrinterSetupRecord, CustomPaperAlwaysStatesItsSize)
{
    TIxoPrinterSetup ps;
    ps.SetPaperSize(256);
    ps.SetLength(4.0);
    ps.SetWidth(4.5);
    ps.ClearSettings();
    EXPECT_EQ(ToHex(Record(ps)), ToHex(Hex("65 00 1C 00 00 00  00 00 01 00  01 00 00 01  02 00 F8 03 00 00"
                                           "  03 00 77 04 00 00  06 00 01 00  09 00 01 00")));
    // Any other paper states it only when flagged.
    ps.SetPaperSize(9);
    ps.ClearSettings();
    EXPECT_EQ(Record(ps).size(), 22);
}

// Whether a record said how big its sheet is: a reader of a custom page that
// does not say so has to look for the size elsewhere.
TEST(PrinterSetupRecord, ReadingTellsWhetherTheSheetWasGiven)
{
    const struct {
        const char *Body;
        bool Given;
    } cases[] = {
        {"04 00 00 00  01 00 00 01", false},                   // custom, no size
        {"0A 00 00 00  01 00 00 01  02 00 F8 03 00 00", true}, // custom with its length
        {"04 00 00 00  01 00 09 00", true},                    // A4 by code
        {"04 00 00 00  00 00 01 00", false},                   // no paper at all
        {"08 00 00 00  01 00 00 01  63 00 00 00", false},      // stops at an unknown id
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Body);
        TIxoPrinterSetup ps;
        TMemoryStream s(Hex(c.Body));
        bool given = !c.Given;
        ASSERT_TRUE(ps.ReadFromStream(s, &given));
        EXPECT_EQ(given, c.Given);
    }
}

TEST(PrinterSetupRecord, EmptyOrNegativeLengthIsNoSetup)
{
    for (const char *body : {"00 00 00 00", "FF FF FF FF"}) {
        TIxoPrinterSetup ps;
        ps.SetCopies(5);
        int64_t end = 0;
        EXPECT_FALSE(ReadBody(ps, Hex(body) + Hex("00 00 02 00"), &end)) << body;
        EXPECT_EQ(end, 4);
        EXPECT_EQ(ps.Orientation(), 1);
        EXPECT_EQ(Flags(ps), (std::vector<int>{apsCopies}));
    }
}

TEST(PrinterSetupRecord, UnknownIdSkipsToTheEndOfTheRecord)
{
    // id 14 after the orientation: the rest of the record (ending at 4 + 12)
    // is skipped, the entries read so far stay.
    TIxoPrinterSetup ps;
    int64_t end = 0;
    ASSERT_TRUE(ReadBody(ps, Hex("0C 00 00 00  00 00 02 00  0E 00 63 00  05 00 07 00  AA BB"), &end));
    EXPECT_EQ(end, 16);
    EXPECT_EQ(ps.Orientation(), 2);
    EXPECT_EQ(ps.Copies(), 1);
    EXPECT_EQ(Flags(ps), (std::vector<int>{apsOrientation}));

    // A length past the data is clamped to the data.
    TIxoPrinterSetup ps2;
    ASSERT_TRUE(ReadBody(ps2, Hex("00 01 00 00  FF FF 01 02"), &end));
    EXPECT_EQ(end, 8);
}

TEST(PrinterSetupRecord, DamagedRecordsRaiseInsteadOfLooping)
{
    const char *cases[] = {
        "10 00",                          // length cut short
        "10 00 00 00  00 00 01 00",       // fewer bytes than the length says
        "03 00 00 00  00 00 01 00",       // an entry running past the record
        "06 00 00 00  0D 00 FE FF 41 00", // negative form-name length
        "06 00 00 00  0D 00 03 00 41 00", // odd form-name length past the record
        "06 00 00 00  0D 00 04 00 41 00", // form name longer than the record
        "20 00 00 00  0D 00 10 00 41 00", // form name longer than the data
        "08 00 00 00  0C 00",             // collation byte missing
    };
    for (const char *body : cases) {
        TIxoPrinterSetup ps;
        try {
            ReadBody(ps, Hex(body));
            ADD_FAILURE() << "no error for " << body;
        } catch (const EReadError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("ERROR: damaged IXO file")) << body;
        }
    }
}

TEST(PrinterSetupRecord, OddFormNameCountReadsWholeCharactersAndConsumesEveryByte)
{
    // Three bytes: one character, the stray byte skipped, and the copies
    // entry after it still read from its own place.
    TIxoPrinterSetup ps;
    int64_t end = 0;
    ASSERT_TRUE(ReadBody(ps, Hex("0B 00 00 00  0D 00 03 00 41 00 42  05 00 04 00"), &end));
    EXPECT_EQ(end, 15);
    EXPECT_EQ(ps.FormName(), QStringLiteral("A"));
    EXPECT_EQ(ps.Copies(), 4);
    EXPECT_EQ(Flags(ps), (std::vector<int>{apsCopies, apsFormName}));

    // One byte: no whole character, an empty name.
    TIxoPrinterSetup one;
    ASSERT_TRUE(ReadBody(one, Hex("05 00 00 00  0D 00 01 00 41"), &end));
    EXPECT_EQ(end, 9);
    EXPECT_TRUE(one.FormName().isEmpty());
    EXPECT_EQ(Flags(one), (std::vector<int>{apsFormName}));
}

TEST(PrinterSetupRecord, LongFormNameIsCutWhenRead)
{
    const QString name(300, QLatin1Char('x'));
    TIxoPrinterSetup ps;
    ps.SetFormName(name);
    TIxoPrinterSetup back;
    int64_t end = 0;
    const QByteArray rec = Record(ps);
    ASSERT_TRUE(ReadBody(back, rec.mid(2), &end));
    EXPECT_EQ(end, rec.size() - 2); // the whole entry is consumed
    EXPECT_EQ(back.FormName(), name.left(255));
}

TEST(PrinterSetupRecord, DocumentStream)
{
    TMemoryStream data;
    FakeDoc doc{&data};
    TIxoPrinterSetup ps;
    ps.SetCopies(2);
    ps.WriteToIxoFile(&doc);
    EXPECT_EQ(data.Size(), 26);
    data.SetPosition(2);
    TIxoPrinterSetup back;
    EXPECT_TRUE(back.ReadFromIxoFile(&doc));
    EXPECT_EQ(back.Copies(), 2);

    FakeDoc empty;
    EXPECT_FALSE(back.ReadFromIxoFile(&empty));
    ps.WriteToIxoFile(&empty); // nothing to write into, no crash
}

TEST(PrinterSetup, SettersFlagOnlyRealChanges)
{
    TIxoPrinterSetup ps;
    ps.SetOrientation(1);
    ps.SetPaperSize(1);
    ps.SetWidth(8.5);
    ps.SetScale(100);
    ps.SetCopies(1);
    ps.SetSource(1);
    ps.SetPrintQuality(-4);
    ps.SetColor(2);
    ps.SetDuplex(1);
    ps.SetYResolution(0);
    ps.SetTTOption(2);
    ps.SetCollatedCopies(true);
    ps.SetFormName(QString());
    EXPECT_TRUE(Flags(ps).empty());
    ps.SetFormName(QStringLiteral("a4"));
    ps.SetFormName(QStringLiteral("A4")); // case matters
    ps.SetColor(1);
    ps.SetColor(2); // a change back keeps the flag
    EXPECT_EQ(Flags(ps), (std::vector<int>{apsColor, apsFormName}));
    ps.ClearSettings();
    EXPECT_TRUE(Flags(ps).empty());
    EXPECT_EQ(ps.FormName(), QStringLiteral("A4"));
}

TEST(PrinterSetup, OldPrinterInfo)
{
    // Landscape A4, 8.27 x 11.69, scale 90, 2 copies, bin 7, draft, mono,
    // vertical duplex, 300 dpi, TrueType 3, not collated.
    QByteArray raw =
        Hex("02 00 09 00") + QByteArray(16, '\0') + Hex("5A 00 02 00 07 00 FF FF 01 00 02 00 2C 01 03 00 00");
    const double length = 11.69, width = 8.27;
    std::memcpy(raw.data() + 4, &length, 8);
    std::memcpy(raw.data() + 12, &width, 8);
    ASSERT_EQ(raw.size(), 37);
    TIxoFilePrinterInfo pinfo;
    std::memcpy(&pinfo, raw.constData(), 37);

    TIxoPrinterSetup ps;
    ps.SetFormName(QStringLiteral("keep"));
    ps.ClearSettings();
    ps.SetPrintInfo(pinfo);
    EXPECT_EQ(Flags(ps).size(), 14u);
    EXPECT_EQ(ps.Orientation(), 2);
    EXPECT_EQ(ps.PaperSize(), 9);
    EXPECT_DOUBLE_EQ(ps.Length(), 11.69);
    EXPECT_DOUBLE_EQ(ps.Width(), 8.27);
    EXPECT_EQ(ps.Scale(), 90);
    EXPECT_EQ(ps.Copies(), 2);
    EXPECT_EQ(ps.Source(), 7);
    EXPECT_EQ(ps.PrintQuality(), -1);
    EXPECT_EQ(ps.Color(), 1);
    EXPECT_EQ(ps.Duplex(), 2);
    EXPECT_EQ(ps.YResolution(), 300);
    EXPECT_EQ(ps.TTOption(), 3);
    EXPECT_FALSE(ps.CollatedCopies());
    EXPECT_EQ(ps.FormName(), QStringLiteral("keep"));

    TIxoFilePrinterInfo out;
    ps.GetPrintInfo(out);
    EXPECT_EQ(ToHex(QByteArray(reinterpret_cast<const char *>(&out), 37)), ToHex(raw));
}

TEST(PrinterSetup, AssignCopiesValuesFlagsAndSettingsNotMargins)
{
    TIxoPrinterSetup a;
    a.SetOrientation(2);
    a.SetFormName(QStringLiteral("Letter"));
    a.PrinterSettings().SetCopies(4);
    TIxoPrinterSetup b;
    b.SetCopies(9);
    b.Assign(&a);
    EXPECT_TRUE(b.IsEqual(a));
    EXPECT_EQ(Flags(b), Flags(a));
    EXPECT_EQ(b.PrinterSettings().Copies(), 4);
    EXPECT_TRUE(b.PrinterSettings().PrintSet(apsCopies));

    TIxoPrinterSettings other;
    b.Assign(&other); // not a set-up: nothing happens
    EXPECT_TRUE(b.IsEqual(a));
}

TEST(PrinterSetup, RunningEqualIgnoresQualityScaleColourResolutionAndTrueType)
{
    struct Case {
        const char *what;
        void (*change)(TIxoPrinterSetup &);
        bool running;
    };
    const Case cases[] = {
        {"scale", [](TIxoPrinterSetup &p) { p.SetScale(50); }, true},
        {"quality", [](TIxoPrinterSetup &p) { p.SetPrintQuality(300); }, true},
        {"colour", [](TIxoPrinterSetup &p) { p.SetColor(1); }, true},
        {"y-resolution", [](TIxoPrinterSetup &p) { p.SetYResolution(600); }, true},
        {"truetype", [](TIxoPrinterSetup &p) { p.SetTTOption(1); }, true},
        {"orientation", [](TIxoPrinterSetup &p) { p.SetOrientation(2); }, false},
        {"paper", [](TIxoPrinterSetup &p) { p.SetPaperSize(9); }, false},
        {"length", [](TIxoPrinterSetup &p) { p.SetLength(11.0001); }, false},
        {"width", [](TIxoPrinterSetup &p) { p.SetWidth(8.4); }, false},
        {"copies", [](TIxoPrinterSetup &p) { p.SetCopies(2); }, false},
        {"source", [](TIxoPrinterSetup &p) { p.SetSource(2); }, false},
        {"duplex", [](TIxoPrinterSetup &p) { p.SetDuplex(2); }, false},
        {"collate", [](TIxoPrinterSetup &p) { p.SetCollatedCopies(false); }, false},
        {"form name", [](TIxoPrinterSetup &p) { p.SetFormName(QStringLiteral("x")); }, false},
    };
    for (const Case &c : cases) {
        TIxoPrinterSetup a, b;
        c.change(b);
        EXPECT_FALSE(a.IsEqual(b)) << c.what;
        EXPECT_EQ(a.IsRunningEqual(b), c.running) << c.what;
    }
    TIxoPrinterSetup a, b;
    b.SetCopies(2);
    b.SetCopies(1); // flags differ, values do not
    EXPECT_TRUE(a.IsEqual(b));
}

TEST(PrinterSetup, CopyToAndFromPrinterSettings)
{
    TIxoPrinterSetup ps;
    ps.SetLength(11.69);
    ps.SetWidth(0.001);
    ps.SetCollatedCopies(false);
    ps.SetFormName(QStringLiteral("A4"));
    ps.CopyToPrinterSettings();
    const TIxoPrinterSettings &s = ps.PrinterSettings();
    EXPECT_EQ(s.PaperLength(), 2969);
    EXPECT_EQ(s.PaperWidth(), 0); // 0.254 rounds to 0
    EXPECT_EQ(s.FormName(), QStringLiteral("A4"));
    EXPECT_FALSE(s.PrintSet(apsOrientation)); // not flagged in the set-up
    EXPECT_FALSE(s.PrintSet(apsCollate));     // never passed on

    // A width of 0 read back gives letter size for both.
    ps.CopyFromPrinterSettings();
    EXPECT_DOUBLE_EQ(ps.Length(), 11.0);
    EXPECT_DOUBLE_EQ(ps.Width(), 8.5);
    EXPECT_EQ(ps.Orientation(), 0);
    EXPECT_FALSE(ps.CollatedCopies()); // collation is not read back
    EXPECT_EQ(Flags(ps), (std::vector<int>{apsPaperLength, apsPaperWidth, apsCollate, apsFormName}));

    // Inches to tenths of a millimetre round halves to even, here and in the record.
    TIxoPrinterSetup half;
    half.SetWidth(1.75); // 444.5
    half.CopyToPrinterSettings();
    EXPECT_EQ(half.PrinterSettings().PaperWidth(), 444);
    EXPECT_TRUE(Record(half).contains(Hex("03 00 BC 01 00 00")));
}
