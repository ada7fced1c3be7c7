// Every saver of the platform layer replaces its target only with a complete
// file: a save that fails half way leaves the old file as it was, leaves no
// stray file behind, and says which file could not be written.
#include "framework/graphics/pictures/Bitmap.h"
#include "framework/graphics/pictures/Picture.h"
#include "framework/rtl/Lists.h"
#include "framework/rtl/Streams.h"
#include "tests/common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ixo;

namespace {

// A file-size limit for the lifetime of the object: writes past it fail with
// EFBIG instead of killing the process.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &FOld);
        rlimit small = FOld;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }

private:
    rlimit FOld{};
    void (*FOldHandler)(int);
};

QByteArray ReadAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct TSaver {
    const char *Name;
    std::function<void(const QString &)> Save;
};

std::vector<TSaver> Savers()
{
    const QString picture = ixo::test::DataDir() + QStringLiteral("/pictures/bmp_core8.bmp");
    return {
        {"TMemoryStream",
         [](const QString &f) {
             TMemoryStream m(QByteArray(2000, 'm'));
             m.SaveToFile(f);
         }},
        {"TStringList",
         [](const QString &f) {
             TStringList l;
             for (int i = 0; i < 200; ++i)
                 l.Add(QStringLiteral("line %1").arg(i));
             l.SaveToFile(f);
         }},
        {"TPicture",
         [picture](const QString &f) {
             TPicture p;
             p.LoadFromFile(picture);
             p.SaveToFile(f);
         }},
        {"TGraphic",
         [picture](const QString &f) {
             TBitmap b;
             b.LoadFromFile(picture);
             b.SaveToFile(f);
         }},
    };
}

} // namespace

TEST(SaveToFile, AFailedSaveKeepsTheOldFile)
{
    for (const TSaver &s : Savers()) {
        SCOPED_TRACE(s.Name);
        ixo::test::TempDir dir;
        const QString name = dir.File(QStringLiteral("target.dat"));
        {
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("good");
        }
        QString message;
        {
            const TFileSizeLimit limit(300);
            try {
                s.Save(name);
                ADD_FAILURE() << "the save did not fail";
            } catch (const EStreamError &e) {
                message = e.Message();
            }
        }
        EXPECT_EQ(ReadAll(name), QByteArray("good"));
        EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("target.dat")});
        EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot write file \"%1\".").arg(name))) << message.toStdString();

        // Without the limit the same save replaces the file, keeping its mode.
        ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0640), 0);
        s.Save(name);
        EXPECT_GT(ReadAll(name).size(), 300);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

TEST(SaveToFile, AFolderThatCannotTakeTheFileIsNamedInTheError)
{
    ixo::test::TempDir dir;
    const QString name = dir.File(QStringLiteral("missing/target.dat"));
    TMemoryStream m(QByteArray("x"));
    try {
        m.SaveToFile(name);
        FAIL() << "saved into a missing folder";
    } catch (const EFCreateError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot create file \"%1\".").arg(name)))
            << e.Message().toStdString();
    }
}

namespace {
// Saves the target in a child process that is killed halfway through
// writing, as a writer that dies leaves its replacement file (or, in place,
// the target as far as it was written), announcing `length` bytes when that
// is not negative.
void KillWriterOf(const QString &target, int64_t length = -1)
{
    const pid_t child = ::fork();
    if (child == 0) {
        SaveFileReplacing(target, length, [](TStream &out) {
            out.WriteBytes(QByteArray("half"));
            ::raise(SIGKILL);
        });
        ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
}
} // namespace

// A writer killed while writing leaves its replacement file (the target's
// name after a dot, ".ixo-part-" and six letters or digits, with the sticky
// bit as a mark), which no process holds any more: the next save of the
// target removes it. A marked file a writer still holds, the user's own files
// whatever their names (also one named as a writer names its files but not
// marked) and another target's files stay.
TEST(SaveToFile, TheNextSaveRemovesOnlyWhatAKilledWriterLeft)
{
    ixo::test::TempDir dir;
    const QString target = dir.File(QStringLiteral("target.dat"));
    const auto killedWriter = [&target] { KillWriterOf(target); };
    killedWriter();
    const QStringList killed =
        QDir(dir.Path()).entryList({QStringLiteral(".target.dat.ixo-part-*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(killed.size(), 1);
    // A second one, held as a live writer holds its file.
    killedWriter();
    QStringList held =
        QDir(dir.Path()).entryList({QStringLiteral(".target.dat.ixo-part-*")}, QDir::Files | QDir::Hidden);
    held.removeAll(killed[0]);
    ASSERT_EQ(held.size(), 1);

    const QStringList left{QStringLiteral(".target.dat.Zz99zz"), QStringLiteral(".target.dat.old001"),
                           QStringLiteral(".target.dat.backup"), QStringLiteral(".target.dat.ixo-part-Ab12Cd"),
                           QStringLiteral(".other.dat.ixo-part-Ab12Cd")};
    for (const QString &name : left) {
        QFile f(dir.File(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("left");
    }
    const int fd = ::open(QFile::encodeName(dir.File(held[0])).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    TMemoryStream(QByteArray("new")).SaveToFile(target);
    ::close(fd);

    QStringList found = QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden);
    found.sort();
    QStringList expected = left + held + QStringList{QStringLiteral("target.dat")};
    expected.sort();
    EXPECT_EQ(found, expected);
    EXPECT_EQ(ReadAll(target), QByteArray("new"));
    for (const QString &name : left)
        EXPECT_EQ(ReadAll(dir.File(name)), QByteArray("left")) << name.toStdString();
}

// Another user's file keeps its owner, and so does the replacement file
// while it is written: when that writer is killed, the next save still finds
// the file it left and removes it.
TEST(SaveToFile, AnotherUsersFileKeepsItsOwnerAndAKilledWriterOfItLeavesNothing)
{
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser saves a file of another user's in its place";
    const uid_t nobody = 65534;
    ixo::test::TempDir dir;
    const QString target = dir.File(QStringLiteral("target.dat"));
    const QByteArray name = QFile::encodeName(target);
    TMemoryStream(QByteArray("old")).SaveToFile(target);
    ASSERT_EQ(::chown(name.constData(), nobody, nobody), 0);
    KillWriterOf(target);
    ASSERT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    TMemoryStream(QByteArray("new")).SaveToFile(target);
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("target.dat")});
    EXPECT_EQ(ReadAll(target), QByteArray("new"));
    struct stat st {};
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody);
    EXPECT_EQ(st.st_gid, nobody);
}

namespace {
void Link(const QString &from, const QString &to)
{
    ASSERT_EQ(::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
}

// The bytes the file holds on the disk, reserved ones included.
int64_t Allocated(const QString &name)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
    return int64_t(st.st_blocks) * 512;
}
} // namespace

// A file with another name is written in place, whether its length is known
// before (written straight from the writer) or not (made whole aside, beyond
// a bound in the temporary folder): every name then reads the whole content,
// also what the writer filled in at its start last.
TEST(SaveToFile, ALongFileWrittenInPlaceReadsBackWholeUnderEveryName)
{
    const QByteArray body = QByteArray("0123456789abcdef").repeated(200000); // 3.2 MB
    const QByteArray expected = QByteArray("HEAD") + body;
    for (const int64_t length : {int64_t(-1), int64_t(expected.size())}) {
        SCOPED_TRACE(length);
        ixo::test::TempDir dir;
        const QString target = dir.File(QStringLiteral("target.dat"));
        TMemoryStream(QByteArray(5000000, 'o')).SaveToFile(target);
        Link(target, dir.File(QStringLiteral("other.dat")));
        SaveFileReplacing(target, length, [&body](TStream &out) {
            out.WriteBytes(QByteArray("????"));
            out.WriteBytes(body);
            out.Seek(0, TSeekOrigin::soBeginning);
            out.WriteBytes(QByteArray("HEAD"));
        });
        EXPECT_TRUE(ReadAll(target) == expected);
        EXPECT_TRUE(ReadAll(dir.File(QStringLiteral("other.dat"))) == expected);
        EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
}

// Written in place with its length known, a file gets its room first and
// then its bytes straight from the writer. A writer killed half way leaves
// every name on the same damaged content, as a copy over the file that is
// killed does, and the room it reserved past the end; the next save of that
// name gives the room back.
TEST(SaveToFile, AWriterKilledInPlaceLeavesEveryNameDamagedAndTheNextSaveGivesBackItsRoom)
{
    ixo::test::TempDir dir;
    const QString target = dir.File(QStringLiteral("target.dat"));
    const QString other = dir.File(QStringLiteral("other.dat"));
    TMemoryStream(QByteArray("the old content")).SaveToFile(target);
    Link(target, other);
    const int64_t length = 8 << 20;
    KillWriterOf(target, length);
    EXPECT_EQ(ReadAll(target), QByteArray("halfold content"));
    EXPECT_EQ(ReadAll(other), ReadAll(target));
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    if (Allocated(target) < length) GTEST_SKIP() << "the file system reserves no room (fallocate)";

    TMemoryStream(QByteArray("new")).SaveToFile(target);
    EXPECT_EQ(ReadAll(other), QByteArray("new"));
    EXPECT_LT(Allocated(target), 64 * 1024);
    KillWriterOf(target, length);
    SaveFileReplacing(target, 3, [](TStream &out) { out.WriteBytes(QByteArray("end")); });
    EXPECT_EQ(ReadAll(other), QByteArray("end"));
    EXPECT_LT(Allocated(target), 64 * 1024);
}

// A folder given where a file is to be read is named as one, by every reader
// that opens a path.
TEST(SaveToFile, AFolderIsNotReadAsAFile)
{
    ixo::test::TempDir dir;
    const QString folder = dir.File(QStringLiteral("adir.bmp"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::function<void()> readers[] = {
        [&] { TPicture().LoadFromFile(folder); },
        [&] { TBitmap().LoadFromFile(folder); },
        [&] { TStringList().LoadFromFile(folder); },
    };
    for (const auto &read : readers) {
        try {
            read();
            ADD_FAILURE() << "a folder was read";
        } catch (const EFOpenError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot open file \"%1\". Is a directory").arg(folder));
        }
    }
}
