/*
 * Checks the report library's utility routines one group at a time: the chunked pointer list,
 * shade patterns, paper sizes, form names, the placeable metafile header, the string helpers,
 * temporary files, the version and the resource strings. Each test builds its own inputs and
 * shares no state with the others, except the temporary-file test, which relies on TempDirAsTmp to
 * place the files under its own directory.
 */
#include "output/IxoUtil.h"

#include "framework/rtl/Exceptions.h"
#include "framework/rtl/StrTable.h"
#include "framework/rtl/Streams.h"
#include "tests/common/TestUtil.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <unistd.h>

using namespace ixo;
using ixo::test::Hex;
using ixo::test::ToHex;

// Add returns the new item's index. The indices read back sit on both sides of 1000 and 2000, and
// reading outside 0..Count()-1 in either direction throws EListError.
TEST(IxoList, ChunkBoundaries)
{
    TIxoList list;
    std::vector<int> items(2001);
    for (int i = 0; i < 2001; ++i)
        EXPECT_EQ(list.Add(&items[size_t(i)]), i);
    EXPECT_EQ(list.Count(), 2001);
    for (int i : {0, 999, 1000, 1999, 2000})
        EXPECT_EQ(list.Items(i), &items[size_t(i)]) << i;
    EXPECT_THROW(list.Items(2001), EListError);
    EXPECT_THROW(list.Items(-1), EListError);
    EXPECT_THROW(list.Items(3000), EListError);

    int survivor = 42;
    // After Clear, indexing starts again at 0 and index 0 is out of range until something is
    // added.
    list.Clear(); // the items are not the list's
    EXPECT_EQ(list.Count(), 0);
    EXPECT_THROW(list.Items(0), EListError);
    EXPECT_EQ(list.Add(&survivor), 0);
    EXPECT_EQ(*static_cast<int *>(list.Items(0)), 42);
}

TEST(IxoUtil, ShadePatternRows)
{
    struct Case {
        TIxoShadePercent Shade;
        const char *Rows;
    };
    // Shade values outside the named ones (7 and 255 here) get the same rows as spMedium.
    const Case cases[] = {
        {spVeryDark, "55 AA 55 AA 55 AA 55 AA"},          {spDark, "55 BB 66 DD 55 BB 66 DD"},
        {spMedDark, "BB EE 77 DD BB EE 77 DD"},           {spMedium, "FB F7 BE DF FB 7D EF BF"},
        {spMedLight, "FF FF BB FF FF FF DD FF"},          {spLight, "FF BF FF FF FF FD FF FF"},
        {TIxoShadePercent(7), "FB F7 BE DF FB 7D EF BF"}, {TIxoShadePercent(255), "FB F7 BE DF FB 7D EF BF"},
    };
    for (const Case &c : cases) {
        const uint16_t *p = IxoShadePattern(c.Shade);
        ASSERT_NE(p, nullptr);
        // A pattern is eight 16-bit words, 16 bytes. The expected bytes put each row in a word's
        // low byte with a zero high byte, which is the little-endian layout.
        QByteArray words(reinterpret_cast<const char *>(p), 16), expect;
        for (char b : Hex(c.Rows))
            expect += QByteArray(1, b) + QByteArray(1, '\0');
        EXPECT_EQ(ToHex(words), ToHex(expect)) << int(c.Shade);
    }
    EXPECT_EQ(IxoShadePattern(spNone), nullptr);
}

TEST(IxoUtil, PaperSizes)
{
    struct Case {
        int Orientation, Code, Units;
        double W, H;
        bool Found;
    };
    const double in = 25.4;
    // Units 0 gives inches and 1 gives millimetres. Orientation 2 swaps the sides, so A4 (code 9)
    // gives 297 by 210. Code 256 is found with a zero size, and every code that is not found also
    // sets both sides to 0, overwriting the -1 they start with.
    const Case cases[] = {
        {1, 1, 0, 8.5, 11, true}, // letter
        {1, 1, 1, 8.5 * in, 11 * in, true},
        {2, 9, 0, 297 / in, 210 / in, true}, // A4 landscape in inches
        {1, 9, 1, 210, 297, true},
        {1, 9, 5, 210, 297, true}, // other units: the table's own
        {1, 19, 5, 3.875, 8.875, true},
        {1, 12, 1, 250, 354, true}, // not Qt's B4 size
        {1, 75, 0, 11, 8.5, true},
        {2, 118, 1, 324, 458, true},
        {1, 256, 1, 0, 0, true}, // custom
        {1, 0, 1, 0, 0, false},
        {1, 48, 1, 0, 0, false},
        {1, 92, 0, 0, 0, false},
        {1, 107, 0, 0, 0, false},
        {1, 119, 0, 0, 0, false},
        {1, -3, 0, 0, 0, false},
    };
    for (const Case &c : cases) {
        double w = -1, h = -1;
        EXPECT_EQ(IxoPaperSizeUnit(c.Orientation, c.Code, w, h, uint16_t(c.Units)), c.Found) << c.Code;
        EXPECT_DOUBLE_EQ(w, c.W) << c.Code;
        EXPECT_DOUBLE_EQ(h, c.H) << c.Code;
    }
    // The wrappers fix the unit: A4 landscape is 297/25.4 inches wide, and letter is 11 × 25.4 =
    // 279.4 mm high.
    double w = 0, h = 0;
    EXPECT_TRUE(IxoPaperSizeInch(2, 9, w, h));
    EXPECT_DOUBLE_EQ(w, 297 / 25.4);
    EXPECT_TRUE(IxoPaperSizeMM(1, 1, w, h));
    EXPECT_DOUBLE_EQ(h, 279.4);
}

TEST(IxoUtil, FormNames)
{
    // A name's position in this list is the form code that IxoGetForm returns, 0 to 25. Matching
    // ignores case but not spaces, and an empty name gives -1.
    const char *names[] = {"LETTER", "LETTERSMALL", "TABLOID", "LEDGER", "LEGAL", "STATEMENT", "EXECUTIVE",
                           "A3",     "A4",          "A4SMALL", "A5",     "B4",    "B5",        "FOLIO",
                           "QUARTO", "10X14",       "11X17",   "NOTE",   "ENV_9", "ENV_10",    "ENV_11",
                           "ENV_12", "ENV_14",      "CSHEET",  "DSHEET", "ESHEET"};
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(IxoGetForm(QString::fromLatin1(names[i])), i);
    EXPECT_EQ(IxoGetForm(QStringLiteral("env_10")), 19);
    EXPECT_EQ(IxoGetForm(QStringLiteral("10x14")), 15);
    EXPECT_EQ(IxoGetForm(QStringLiteral("Letter Small")), -1);
    EXPECT_EQ(IxoGetForm(QStringLiteral(" A4")), -1);
    EXPECT_EQ(IxoGetForm(QString()), -1);
}

TEST(IxoUtil, PlaceableHeader)
{
    TIxoPlaceMetaHeader h;
    h.Hmf = 7;
    h.Reserved = 9;
    h.BBox.Left = 0;
    h.BBox.Top = 0;
    h.BBox.Right = 1000;
    h.BBox.Bottom = -2;
    h.Inch = 1440;
    // Filling overwrites Hmf and Reserved with zero, as the expected bytes show, and stores the
    // checksum in the last word.
    IxoFillPlaceHead(h);
    QByteArray bytes(reinterpret_cast<const char *>(&h), sizeof h);
    // Words: CDD7 9AC6 0000 0000 0000 03E8 FFFE 05A0 0000 0000; their xor is 0xAEA7
    EXPECT_EQ(ToHex(bytes), ToHex(Hex("D7 CD C6 9A 00 00 00 00 00 00 E8 03 FE FF A0 05 00 00 00 00 A7 AE")));

    // A successful check leaves the stream just past the 22-byte header, and a 21-byte stream is
    // refused.
    TMemoryStream full(bytes + "rest");
    EXPECT_TRUE(IxoIsPlaceableMetaFile(full));
    EXPECT_EQ(full.Position(), 22);
    TMemoryStream shortOne(bytes.left(21));
    EXPECT_FALSE(IxoIsPlaceableMetaFile(shortOne));
    QByteArray wrongKey = bytes;
    wrongKey[3] = 0x9B;
    TMemoryStream other(wrongKey);
    // A refused header does not put the stream back where it started: it starts at 10 and ends at
    // 22.
    other.SetPosition(10);
    EXPECT_FALSE(IxoIsPlaceableMetaFile(other));
    EXPECT_EQ(other.Position(), 22);
}

TEST(IxoUtil, Strings)
{
    // Only spaces count as blank; a tab makes the string non-empty.
    EXPECT_TRUE(IxoEmpty(QString()));
    EXPECT_TRUE(IxoEmpty(QStringLiteral("   ")));
    EXPECT_FALSE(IxoEmpty(QStringLiteral("  x ")));
    EXPECT_FALSE(IxoEmpty(QStringLiteral("\t")));

    // Only trailing spaces are removed, even past 280 characters. Leading spaces and trailing tabs
    // stay, and a string of spaces alone trims to empty.
    QString longText = QString(280, QLatin1Char('a')) + QStringLiteral(" b") + QString(18, QLatin1Char(' '));
    EXPECT_EQ(IxoRightTrim(longText), QString(280, QLatin1Char('a')) + QStringLiteral(" b"));
    EXPECT_EQ(IxoRightTrim(QStringLiteral("   ")), QString());
    EXPECT_EQ(IxoRightTrim(QStringLiteral(" a\t")), QStringLiteral(" a\t"));

    const std::pair<int32_t, const char *> ints[] = {
        {0, "0"}, {-15, "-15"}, {7, "7"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
    for (auto [v, text] : ints)
        EXPECT_EQ(IxoIntToStr(v), QLatin1String(text));

    // Only the first Count characters are compared, so a count of 0 or less is equal even for two
    // null pointers.
    EXPECT_TRUE(IxoIsPCharEqual("abc", "abd", 2));
    EXPECT_FALSE(IxoIsPCharEqual("abc", "abd", 3));
    EXPECT_TRUE(IxoIsPCharEqual(nullptr, nullptr, 0));
    EXPECT_TRUE(IxoIsPCharEqual("a", "b", -1));

    QString a = QStringLiteral("text");
    QString shared = a;
    // The string is detached before its buffer is handed out, so writing through the pointer
    // leaves the copy alone. The buffer ends in a zero character, and even an empty string yields
    // a non-null pointer to one.
    QChar *p = IxoStrToPChar(a);
    p[0] = QLatin1Char('n');
    EXPECT_EQ(a, QStringLiteral("next"));
    EXPECT_EQ(shared, QStringLiteral("text")); // made unique first
    EXPECT_EQ(p[4], QChar(0));
    QString empty;
    QChar *e = IxoStrToPChar(empty);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e[0], QChar(0));
}

TEST(IxoUtil, TempFileVersionAndTexts)
{
    ixo::test::TempDirAsTmp dir;
    int fd = -1;
    // Passing fd gets the new file open for writing. Without it the file is still created, empty,
    // and each call returns a different name.
    const QString a = IxoGetTempFile(QStringLiteral("Ixo"), &fd);
    const QString b = IxoGetTempFile(QStringLiteral("Ixo"));
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "x", 1), 1);
    ::close(fd);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith(dir.Path() + QStringLiteral("/Ixo")));
    EXPECT_EQ(QFileInfo(a).size(), 1);
    EXPECT_TRUE(QFileInfo::exists(b));
    EXPECT_EQ(QFileInfo(b).size(), 0);

    EXPECT_EQ(IxoVersion(), QStringLiteral("2.12"));
    EXPECT_EQ(LoadStr(56450), QStringLiteral("Yes      - Discard Report"));
    EXPECT_EQ(LoadStr(56451), QStringLiteral("No       - Retain partial report"));
    EXPECT_EQ(LoadStr(56452), QStringLiteral("Cancel - Continue generating report"));
    EXPECT_EQ(LoadStr(56453), QStringLiteral("Abort Report?"));
}
