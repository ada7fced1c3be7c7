#include "output/IxoStr.h"

#include "framework/rtl/Exceptions.h"
#include "tests/common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ixo;

namespace {

QByteArray Pattern(int n, int seed = 0)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + seed) & 0xFF);
    return b;
}

// Every stream of a test spills into a temporary folder of its own. A spill
// file loses its name as soon as it is open, so the test finds the files
// through this process's open descriptors: those whose file was made in the
// folder and removed from it.
class SpillStream : public ::testing::Test {
protected:
    // Names the spill files had, with the descriptor paths that reach them.
    QList<QPair<QString, QString>> Spills() const
    {
        QList<QPair<QString, QString>> found;
        const QString prefix = QDir(FDir.Path()).canonicalPath() + u'/';
        const QString gone = QStringLiteral(" (deleted)");
        for (const QString &fd :
             QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString path = QStringLiteral("/proc/self/fd/") + fd;
            char link[4096];
            const ssize_t n = ::readlink(QFile::encodeName(path).constData(), link, sizeof link);
            const QString target = n > 0 ? QFile::decodeName(QByteArray(link, qsizetype(n))) : QString();
            if (target.startsWith(prefix) && target.endsWith(gone))
                found.append({target.mid(prefix.size(), target.size() - prefix.size() - gone.size()), path});
        }
        return found;
    }
    QStringList Files() const
    {
        // A spill file never shows in the folder.
        EXPECT_TRUE(QDir(FDir.Path()).entryList(QDir::Files).isEmpty());
        QStringList names;
        for (const auto &s : Spills())
            names.append(s.first);
        return names;
    }
    QString OnlyFile() const
    {
        const auto s = Spills();
        return s.size() == 1 ? s[0].second : QString();
    }
    static QByteArray ReadAt(TIxoStream &s, int64_t pos, int64_t n)
    {
        QByteArray b(qsizetype(n), '\0');
        s.SetPosition(pos);
        b.resize(qsizetype(s.Read(b.data(), n)));
        return b;
    }
    // Changes bytes of the spill file behind the stream's back, to see whether
    // a read is served from the stream's read buffer or from the file.
    void PatchFile(int64_t pos, const QByteArray &bytes)
    {
        int fd = ::open(QFile::encodeName(OnlyFile()).constData(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, bytes.constData(), size_t(bytes.size()), off_t(pos)), bytes.size());
        ::close(fd);
    }

    ixo::test::TempDirAsTmp FDir;
};

} // namespace

TEST(IxoStream, StartsWithTheProcessWideThreshold)
{
    EXPECT_EQ(IxoMaximumMemoryUsage, 512000);
    int32_t old = IxoMaximumMemoryUsage;
    IxoMaximumMemoryUsage = 77;
    TIxoStream s;
    IxoMaximumMemoryUsage = old;
    EXPECT_EQ(s.MaxMemUsage(), 77);
}

TEST_F(SpillStream, SpillsOnlyWhenMemoryExceedsTheThresholdBeforeAWrite)
{
    TIxoStream s;
    s.SetMaxMemUsage(100);
    QByteArray data = Pattern(300);
    s.WriteBuffer(data.constData(), 100);
    s.WriteBuffer(data.constData() + 100, 1); // memory held exactly 100: no spill
    EXPECT_TRUE(Files().isEmpty());
    s.WriteBuffer(data.constData() + 101, 1); // memory held 101: spilled first
    ASSERT_EQ(Files().size(), 1);
    EXPECT_TRUE(Files()[0].startsWith(QLatin1String("Ixo")));
    EXPECT_EQ(QFileInfo(OnlyFile()).size(), 101);
    EXPECT_EQ(QFileInfo(OnlyFile()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    s.WriteBuffer(data.constData() + 102, 198);
    EXPECT_EQ(s.Size(), 300);
    EXPECT_EQ(ReadAt(s, 0, 300), data);
}

TEST_F(SpillStream, ThresholdZeroKeepsOnlyTheNewestWriteInMemory)
{
    TIxoStream s;
    s.SetMaxMemUsage(0);
    s.WriteBuffer("abc", 3);
    EXPECT_TRUE(Files().isEmpty());
    s.WriteBuffer("de", 2);
    EXPECT_EQ(QFileInfo(OnlyFile()).size(), 3);
    s.WriteBuffer("f", 1);
    EXPECT_EQ(QFileInfo(OnlyFile()).size(), 5);
    EXPECT_EQ(ReadAt(s, 0, 10), QByteArray("abcdef"));
}

// A write far larger than the threshold stays in memory only until the next
// write spills it, and its room goes with it; the recorder's long append
// goes in pieces. Either way the stream holds the bytes in order and goes on.
TEST_F(SpillStream, ALargeWriteIsSpilledWholeAndTheStreamGoesOn)
{
    const QByteArray big = Pattern(200000, 5);
    for (const bool append : {false, true}) {
        SCOPED_TRACE(append ? "appended" : "written");
        TIxoStream s;
        s.SetMaxMemUsage(100);
        s.WriteBuffer("ab", 2);
        if (append)
            s.Append(big.constData(), big.size());
        else
            s.WriteBuffer(big.constData(), big.size());
        s.WriteBuffer("cd", 2);
        s.WriteBuffer("ef", 2);
        EXPECT_EQ(QFileInfo(OnlyFile()).size(), 200002);
        EXPECT_EQ(ReadAt(s, 0, 200006), QByteArray("ab") + big + QByteArray("cdef"));
    }
}

TEST_F(SpillStream, ReadsAcrossTheBoundaryAndThroughTheReadBuffer)
{
    TIxoStream s;
    s.SetMaxMemUsage(30000);
    QByteArray data = Pattern(50000, 3);
    s.WriteBuffer(data.constData(), 30001);
    s.WriteBuffer(data.constData() + 30001, 19999); // spills 30001 bytes first
    EXPECT_EQ(QFileInfo(OnlyFile()).size(), 30001);

    // Across the boundary: the memory part moves to the file, then the bytes come in order.
    EXPECT_EQ(ReadAt(s, 29990, 20), data.mid(29990, 20));
    EXPECT_EQ(QFileInfo(OnlyFile()).size(), 50000);
    EXPECT_EQ(s.Position(), 30010);

    // A 3-byte read loads 10000 bytes: reads inside them do not touch the file.
    EXPECT_EQ(ReadAt(s, 100, 3), data.mid(100, 3));
    PatchFile(5000, "XYZ");
    PatchFile(10100, "XYZ");
    EXPECT_EQ(ReadAt(s, 5000, 3), data.mid(5000, 3));
    EXPECT_EQ(ReadAt(s, 10098, 4), data.mid(10098, 2) + "XY"); // past the buffer: reloaded
    // A 20000-byte read loads 20000.
    EXPECT_EQ(ReadAt(s, 20000, 20000).size(), 20000);
    PatchFile(39990, "QQ");
    EXPECT_EQ(ReadAt(s, 39990, 2), data.mid(39990, 2));
    // Near the end the buffer holds what remains.
    EXPECT_EQ(ReadAt(s, 45000, 10), data.mid(45000, 10));
    EXPECT_EQ(ReadAt(s, 49990, 100), data.mid(49990, 10));
}

TEST_F(SpillStream, ShortWriteInsideTheSpilledPart)
{
    TIxoStream s;
    s.SetMaxMemUsage(10);
    QByteArray data = Pattern(40);
    s.WriteBuffer(data.constData(), 20);
    s.WriteBuffer(data.constData() + 20, 20); // 20 bytes in the file, 20 in memory
    ASSERT_EQ(s.Size(), 40);
    ASSERT_EQ(ReadAt(s, 0, 40), data); // loads the read buffer
    s.SetPosition(4);
    uint32_t len = 0xA1B2C3D4;
    EXPECT_EQ(s.Write(&len, 4), 4);
    EXPECT_EQ(s.Position(), 8);
    EXPECT_EQ(s.Size(), 40);
    QByteArray expect = data;
    expect.replace(4, 4, QByteArray(reinterpret_cast<const char *>(&len), 4));
    EXPECT_EQ(ReadAt(s, 0, 40), expect); // the read buffer did not keep the old bytes
    s.Seek(0, TSeekOrigin::soEnd);
    s.WriteBuffer("end", 3);
    EXPECT_EQ(s.Size(), 43);
    EXPECT_EQ(ReadAt(s, 0, 43), expect + "end");
}

TEST_F(SpillStream, SeekPastTheEndAndNegativePositions)
{
    TIxoStream s;
    s.SetMaxMemUsage(10);
    QByteArray data = Pattern(30);
    s.WriteBuffer(data.constData(), 30);
    s.WriteBuffer("x", 1); // spills the 30 bytes; memory keeps its block
    char buf[8];
    EXPECT_EQ(s.Seek(100, TSeekOrigin::soBeginning), 100);
    EXPECT_EQ(s.Read(buf, 8), 0);
    EXPECT_EQ(s.Position(), 100);
    EXPECT_EQ(s.Size(), 31);

    // The gap left by a seek past the end reads as zeros, whatever the memory
    // block held before the spill.
    s.Seek(5, TSeekOrigin::soEnd);
    s.WriteBuffer("y", 1);
    EXPECT_EQ(s.Size(), 37);
    EXPECT_EQ(ReadAt(s, 30, 7), QByteArray("x\0\0\0\0\0y", 7));

    EXPECT_EQ(s.Seek(-50, TSeekOrigin::soCurrent), -13);
    EXPECT_EQ(s.Read(buf, 8), 0);
    EXPECT_EQ(s.Write("zz", 2), 0);
    EXPECT_EQ(s.Position(), -13);
    EXPECT_EQ(s.Size(), 37);
    EXPECT_EQ(ReadAt(s, 0, 30), data);
}

TEST_F(SpillStream, ClearDeletesTheFileAndTheStreamCanBeReused)
{
    {
        TIxoStream s;
        s.SetMaxMemUsage(4);
        s.WriteBuffer("abcdef", 6);
        s.WriteBuffer("g", 1);
        QString first = OnlyFile();
        ASSERT_FALSE(first.isEmpty());
        s.Clear();
        EXPECT_TRUE(Files().isEmpty());
        EXPECT_EQ(s.Size(), 0);
        EXPECT_EQ(s.Position(), 0);
        EXPECT_EQ(s.MaxMemUsage(), 4);
        s.WriteBuffer("hijklm", 6);
        s.WriteBuffer("n", 1);
        EXPECT_EQ(Files().size(), 1);
        EXPECT_EQ(ReadAt(s, 0, 10), QByteArray("hijklmn"));
    }
    EXPECT_TRUE(Files().isEmpty()); // the destructor deletes it too

    // Asking for the file stream of a stream that never spilled leaves an
    // empty file until Clear.
    TIxoStream s;
    s.WriteBuffer("abc", 3);
    ASSERT_NE(s.GetFileStream(), nullptr);
    EXPECT_EQ(s.GetFileStream()->Size(), 0);
    EXPECT_EQ(Files().size(), 1);
    EXPECT_EQ(ReadAt(s, 0, 3), QByteArray("abc"));
    s.Clear();
    EXPECT_TRUE(Files().isEmpty());
}

// A folder where no file can be made, and a file-size limit standing in for a
// full disk.
TEST_F(SpillStream, FailedSpillsRaiseAndLoseNothing)
{
    TIxoStream s;
    s.SetMaxMemUsage(2);
    s.WriteBuffer("abc", 3);
    qputenv("TMPDIR", "/proc");
    EXPECT_THROW(s.WriteBuffer("d", 1), EFCreateError);
    qputenv("TMPDIR", QFile::encodeName(FDir.Path()));
    EXPECT_EQ(s.Size(), 3);

    struct rlimit oldFsize;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldFsize), 0);
    auto oldSignal = ::signal(SIGXFSZ, SIG_IGN);
    s.SetMaxMemUsage(20);
    QByteArray data = Pattern(30);
    s.SetPosition(0);
    s.WriteBuffer(data.constData(), 25);
    struct rlimit tiny = oldFsize;
    tiny.rlim_cur = 10; // the spill writes 10 bytes, then fails
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    QString message;
    try {
        s.WriteBuffer(data.constData() + 25, 1);
        ADD_FAILURE() << "the spill did not fail";
    } catch (const EWriteError &e) {
        message = e.Message();
    }
    ::setrlimit(RLIMIT_FSIZE, &oldFsize);
    // The spill file, gone from the folder, and the system's reason.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot write the spill file \"%1/Ixo").arg(FDir.Path())))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG)))) << message.toStdString();
    ::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(s.Size(), 25);
    EXPECT_EQ(ReadAt(s, 0, 30), data.left(25)); // still in memory

    // The next spill starts over the bytes of the failed one.
    s.SetPosition(25);
    s.WriteBuffer(data.constData() + 25, 5);
    EXPECT_EQ(QFileInfo(OnlyFile()).size(), 25);
    EXPECT_EQ(ReadAt(s, 0, 30), data);
}

// Random appends, overwrites, seeks and reads against a plain memory stream.
TEST_F(SpillStream, BehavesLikeAMemoryStream)
{
    std::mt19937 rng(1234);
    TIxoStream s;
    s.SetMaxMemUsage(700);
    TMemoryStream ref;
    std::vector<char> buf(30000), got(30000);
    for (int step = 0; step < 3000; ++step) {
        int op = int(rng() % 10);
        int64_t size = ref.Size();
        if (op < 5) { // append
            int n = 1 + int(rng() % (op == 0 ? 3000 : 60));
            for (int i = 0; i < n; ++i)
                buf[size_t(i)] = char(rng());
            s.Seek(0, TSeekOrigin::soEnd);
            ref.Seek(0, TSeekOrigin::soEnd);
            ASSERT_EQ(s.Write(buf.data(), n), ref.Write(buf.data(), n));
        } else if (op < 7 && size > 0) { // overwrite somewhere
            int64_t at = int64_t(rng() % uint64_t(size));
            int n = 1 + int(rng() % 40);
            for (int i = 0; i < n; ++i)
                buf[size_t(i)] = char(rng());
            s.SetPosition(at);
            ref.SetPosition(at);
            ASSERT_EQ(s.Write(buf.data(), n), ref.Write(buf.data(), n));
        } else if (size > 0) { // read somewhere
            int64_t at = int64_t(rng() % uint64_t(size + 10));
            int n = 1 + int(rng() % (op == 9 ? 25000 : 200));
            s.SetPosition(at);
            ref.SetPosition(at);
            int64_t a = s.Read(got.data(), n), b = ref.Read(buf.data(), n);
            ASSERT_EQ(a, b) << "step " << step;
            ASSERT_EQ(std::memcmp(got.data(), buf.data(), size_t(a)), 0) << "step " << step;
        }
        ASSERT_EQ(s.Size(), ref.Size());
        ASSERT_EQ(s.Position(), ref.Position());
    }
    EXPECT_GT(QFileInfo(OnlyFile()).size(), 0);
}

// The recorder's appends take a shortcut when they land at the end inside the
// memory block; they must spill and land exactly where a plain write would.
TEST_F(SpillStream, AppendsLandAndSpillLikeWrites)
{
    TIxoStream a, w;
    a.SetMaxMemUsage(100);
    w.SetMaxMemUsage(100);
    QByteArray data = Pattern(400, 5);
    // 33 bytes at a time: the memory part passes the threshold at 132 bytes,
    // and the next append spills them first.
    for (int at = 0; at < 198; at += 33) {
        a.Append(data.constData() + at, 33);
        w.WriteBuffer(data.constData() + at, 33);
        ASSERT_EQ(a.Position(), w.Position());
        ASSERT_EQ(a.Size(), w.Size());
    }
    ASSERT_EQ(Spills().size(), 2);
    EXPECT_EQ(QFileInfo(Spills()[0].second).size(), 132);
    EXPECT_EQ(QFileInfo(Spills()[1].second).size(), 132);
    // An append away from the end writes where the position is, as a write does.
    a.SetPosition(10);
    a.Append("ab", 2);
    EXPECT_EQ(a.Position(), 12);
    EXPECT_EQ(a.Size(), 198);
    a.Seek(0, TSeekOrigin::soEnd);
    a.Append(data.constData() + 198, 202);
    QByteArray expect = data;
    expect.replace(10, 2, "ab");
    EXPECT_EQ(ReadAt(a, 0, 400), expect);
}

// Room claimed for a record in place is where an append of it would land;
// refused, with nothing changed, whenever an append would spill first or not
// land at the end.
TEST_F(SpillStream, ClaimedRoomIsWhereAnAppendWouldLand)
{
    TIxoStream c, w;
    c.SetMaxMemUsage(100);
    w.SetMaxMemUsage(100);
    QByteArray data = Pattern(400, 7);
    for (int at = 0; at < 198; at += 33) {
        char *room = c.Claim(33);
        // Refused for the first record (no memory block yet) and past the
        // threshold (132 bytes held), where the next record spills first.
        EXPECT_EQ(room == nullptr, at == 0 || at == 132) << at;
        if (room)
            for (int k = 0; k < 33; ++k)
                room[k] = data[at + k];
        else
            c.Append(data.constData() + at, 33);
        w.WriteBuffer(data.constData() + at, 33);
        ASSERT_EQ(c.Position(), w.Position());
        ASSERT_EQ(c.Size(), w.Size());
    }
    ASSERT_EQ(Spills().size(), 2);
    EXPECT_EQ(QFileInfo(Spills()[0].second).size(), 132);
    EXPECT_EQ(QFileInfo(Spills()[1].second).size(), 132);
    EXPECT_EQ(ReadAt(c, 0, 198), data.left(198));
    c.SetPosition(10);
    EXPECT_EQ(c.Claim(2), nullptr);
    EXPECT_EQ(c.Position(), 10);
    EXPECT_EQ(c.Size(), 198);
}

// A stream given a region of an open file reads it in place; whatever would
// change it works on a copy, and the file stays as it was.
TEST_F(SpillStream, AttachedFileIsReadInPlaceAndNeverWritten)
{
    const QString name = FDir.File(QStringLiteral("doc.bin"));
    const QByteArray file = Pattern(30000, 9);
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    TIxoStream s;
    s.SetMaxMemUsage(50);
    s.AttachFile(::open(QFile::encodeName(name).constData(), O_RDONLY), 1000, 25000);
    EXPECT_EQ(s.Size(), 25000);
    EXPECT_EQ(Spills().size(), 0); // nothing copied
    EXPECT_EQ(ReadAt(s, 0, 25000), file.mid(1000, 25000));
    EXPECT_EQ(ReadAt(s, 24990, 100), file.mid(25990, 10)); // the region ends where it was told

    // Appending and reading back the whole: the region moves to a spill file first.
    s.Seek(0, TSeekOrigin::soEnd);
    s.WriteBuffer("tail", 4);
    EXPECT_EQ(ReadAt(s, 24998, 6), file.mid(25998, 2) + "tail");
    // Writing inside the region.
    s.SetPosition(5);
    s.WriteBuffer("XY", 2);
    EXPECT_EQ(ReadAt(s, 0, 10), file.mid(1000, 5) + "XY" + file.mid(1007, 3));
    EXPECT_EQ(s.Size(), 25004);
    EXPECT_EQ(Spills().size(), 1);
    s.Clear();
    EXPECT_EQ(Spills().size(), 0);
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), file);
}

// A process killed while its stream has spilled leaves no file behind.
TEST_F(SpillStream, NothingLeftAfterAKill)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TIxoStream s;
        s.SetMaxMemUsage(0);
        s.WriteBuffer("abc", 3);
        s.WriteBuffer("def", 3);
        ::raise(SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(QDir(FDir.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
