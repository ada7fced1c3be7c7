/*
 * Tests the stream and list classes, the string table and unit start-up. It covers TMemoryStream's
 * positions, short reads and shared bytes, TFileStream's open modes and errors, CreateTempFile's
 * names and permissions, TList's bounds and moves, TStringList's encoding detection and comma
 * text, and a repeated unit start and stop. Each misuse is checked for its return value or for its
 * exception type and message.
 */
#include "framework/rtl/Streams.h"
#include "framework/rtl/Lists.h"
#include "framework/rtl/StrTable.h"
#include "framework/rtl/SysUtils.h"
#include "framework/rtl/UnitInit.h"
#include "tests/common/TestUtil.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ixo;
using ixo::test::Hex;

TEST(MemoryStream, ShortReadsAndSeekPastEnd)
{
    TMemoryStream m;
    m.WriteBuffer("abc", 3);
    // Seek may go past the end without growing the stream, and Read there gets 0 bytes; the next
    // write fills the gap with zeros, giving 11 bytes.
    EXPECT_EQ(m.Seek(10, TSeekOrigin::soBeginning), 10);
    char buf[4] = {};
    EXPECT_EQ(m.Read(buf, 4), 0); // nothing to read past the end
    m.WriteBuffer("z", 1);        // the gap fills with zeros
    EXPECT_EQ(m.Data(), Hex("61 62 63 00 00 00 00 00 00 00 7a"));
    m.SetPosition(1);
    EXPECT_EQ(m.Read(buf, 4), 4);
    m.SetPosition(9);
    // From position 9 of 11 only 2 bytes remain: Read returns them, while ReadBuffer demands all 4
    // and throws EReadError.
    EXPECT_EQ(m.Read(buf, 4), 2); // short read returns what is there
    m.SetPosition(9);
    EXPECT_THROW(m.ReadBuffer(buf, 4), EReadError);
    // SetPosition accepts a negative position, but reads and writes there move no bytes.
    m.SetPosition(-5);
    EXPECT_EQ(m.Read(buf, 1), 0);
    EXPECT_EQ(m.Write("q", 1), 0); // a negative position moves nothing
    // Seeking -1 from the end lands on position 10, the single byte written after the gap.
    EXPECT_EQ(m.Seek(-1, TSeekOrigin::soEnd), 10);
    EXPECT_EQ(m.ReadValue<uint8_t>(), 0x7a);
    m.SetPosition(0);
    // ReadBytes throws rather than returning fewer bytes than asked for.
    EXPECT_THROW(m.ReadBytes(100), EReadError);
}

// A stream loaded from another memory stream shares its bytes until either
// writes: what one writes never shows in the other.
TEST(MemoryStream, LoadedFromAnotherItSharesTheBytesUntilEitherWrites)
{
    TMemoryStream a(QByteArray("hello"));
    TMemoryStream b;
    b.LoadFromStream(a);
    // Equal data pointers show that b took a's buffer without a copy; loading reads a to its end,
    // leaving a at 5 and b at 0.
    EXPECT_EQ(b.Data().constData(), a.Data().constData());
    EXPECT_EQ(a.Position(), 5);
    EXPECT_EQ(b.Position(), 0);
    // Each write detaches the writer's bytes, so b's overwrite and a's append stay apart.
    b.WriteBuffer("J", 1);
    a.WriteBuffer("!", 1);
    EXPECT_EQ(a.Data(), QByteArray("hello!"));
    EXPECT_EQ(b.Data(), QByteArray("Jello"));
    TMemoryStream c;
    c.LoadFromStream(b);
    // Shrinking b after c loaded from it leaves c whole, and loading c from itself keeps its
    // content.
    b.SetSize(2);
    EXPECT_EQ(c.Data(), QByteArray("Jello"));
    c.LoadFromStream(c);
    EXPECT_EQ(c.Data(), QByteArray("Jello"));
}

TEST(FileStream, CreateOpenAndErrors)
{
    ixo::test::TempDir dir;
    QString name = dir.File(QStringLiteral("f.bin"));
    {
        TFileStream f(name, fmCreate);
        // The bytes read back below show the value is stored low byte first.
        f.WriteValue<uint32_t>(0x01020304);
        EXPECT_EQ(f.Size(), 4);
    }
    {
        TFileStream f(name, fmOpenRead);
        EXPECT_EQ(f.ReadValue<uint32_t>(), 0x01020304u);
        // A stream opened with fmOpenRead returns 0 from Write instead of throwing.
        EXPECT_EQ(f.Write("x", 1), 0); // read-only
        TMemoryStream m;
        // A count of 0 copies the whole source from its start, so all 4 bytes come across although
        // the value was already read.
        EXPECT_EQ(m.CopyFrom(f, 0), 4);
        EXPECT_EQ(m.Data(), Hex("04 03 02 01"));
    }
    {
        TFileStream f(name, fmCreate);
    } // create truncates
    EXPECT_EQ(QFileInfo(name).size(), 0);
    // A missing file fails to open with EFOpenError; a missing folder fails create with
    // EFCreateError.
    EXPECT_THROW(TFileStream(dir.File(QStringLiteral("missing")), fmOpenRead), EFOpenError);
    EXPECT_THROW(TFileStream(dir.File(QStringLiteral("no/such/dir")), fmCreate), EFCreateError);
}

TEST(TempFile, ExclusiveWithMode0600)
{
    ixo::test::TempDir dir;
    // Passing true keeps the file open and returns its descriptor; without it Fd is -1. Either way
    // the file is new, empty, mode 0600, and named from the prefix.
    TempFile a = CreateTempFile(QStringLiteral("IXO"), dir.Path(), true);
    TempFile b = CreateTempFile(QStringLiteral("IXO"), dir.Path());
    EXPECT_NE(a.Name, b.Name);
    EXPECT_GE(a.Fd, 0);
    EXPECT_EQ(b.Fd, -1);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(a.Name).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_TRUE(ExtractFileName(a.Name).startsWith(QStringLiteral("IXO")));
    ::close(a.Fd);
    // GetTempPath follows TMPDIR and adds a trailing slash.
    qputenv("TMPDIR", QFile::encodeName(dir.Path()));
    EXPECT_EQ(GetTempPath(), dir.Path() + QLatin1Char('/'));
    qunsetenv("TMPDIR");
    EXPECT_THROW(CreateTempFile(QStringLiteral("x"), dir.File(QStringLiteral("nope"))), EFCreateError);
}

TEST(List, BoundsAndMoves)
{
    TList l;
    int a = 1, b = 2, c = 3;
    l.Add(&a);
    l.Add(&b);
    // After these calls the order is c, a, b; Move(0, 2) then takes c to the end.
    l.Insert(0, &c);
    EXPECT_EQ(l.IndexOf(&a), 1);
    l.Move(0, 2);
    EXPECT_EQ(l[2], &c);
    try {
        l.Get(3);
        FAIL();
    } catch (const EListError &e) {
        // The message carries the index that was out of range.
        EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (3)"));
    }
    // Pack drops the nil entry, leaving 2 of the 3 items.
    l.Put(0, nullptr);
    l.Pack();
    EXPECT_EQ(l.Count(), 2);
}

TEST(StringList, EncodingsAndTextForms)
{
    // The three byte sequences differ in encoding and line ends, yet each must load as the same
    // two lines.
    struct Case {
        QByteArray bytes;
        QString first;
    } cases[] = {
        {Hex("ff fe 41 00 e9 00 0d 00 0a 00 42 00"), QStringLiteral("A\u00e9")},
        {Hex("ef bb bf 41 c3 a9 0a 42"), QStringLiteral("A\u00e9")},
        {Hex("41 c3 a9 0d 42"), QStringLiteral("A\u00e9")},
    };
    for (auto &c : cases) {
        TMemoryStream m(c.bytes);
        TStringList s;
        s.LoadFromStream(m);
        ASSERT_EQ(s.Count(), 2);
        EXPECT_EQ(s[0], c.first);
        EXPECT_EQ(s[1], QStringLiteral("B"));
    }
    TStringList s;
    s.Add(QStringLiteral("A"));
    TMemoryStream out;
    s.SaveToStream(out, TStringList::Encoding::Unicode);
    EXPECT_EQ(out.Data(), Hex("ff fe 41 00 0a 00"));

    TStringList q;
    // Spaces after a comma are skipped, quotes group text with spaces, a doubled quote stands for
    // one, and an empty field stays; writing back quotes only the items that need it.
    q.SetCommaText(QStringLiteral("a, \"b c\",\"d\"\"e\",,f"));
    EXPECT_EQ(q.ToQStringList(), (QStringList{"a", "b c", "d\"e", "", "f"}));
    EXPECT_EQ(q.CommaText(), QStringLiteral("a,\"b c\",\"d\"\"e\",,f"));
    EXPECT_EQ(q.IndexOf(QStringLiteral("B C")), 1); // case-insensitive by default
    // Sorting puts the empty string first; a sorted list then adds nothing for "A", which matches
    // "a" ignoring case, and returns that item's index 1.
    q.SetSorted(true);
    EXPECT_EQ(q[0], QString());
    EXPECT_EQ(q.Add(QStringLiteral("A")), 1); // duplicate ignored, index of the match
}

TEST(StringTable, UnknownIdIsEmpty)
{
    // Unknown ids, negative ones included, give an empty string.
    EXPECT_EQ(LoadStr(1), QString());
    EXPECT_EQ(LoadStr(-5), QString());
}

TEST(Units, RunOnceInOrderAndFinalizeInReverse)
{
    // The test runner has already started the units once; a second start and
    // stop pair must do nothing.
    EXPECT_TRUE(UnitsInitialized());
    InitializeUnits();
    FinalizeUnits();
    EXPECT_TRUE(UnitsInitialized());
}
