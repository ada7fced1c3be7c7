// The mode of a saved document file: a new file gets what the process's mask
// allows, and saving learns that mask without ever setting it (another
// thread creating a file in that moment would get it unmasked).
#include "output/IxoFile.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
std::atomic<int> UmaskCalls{0};
}

// Every call of umask in this program lands here, before the C library's
// (a definition in the program wins): counted, then passed on.
extern "C" mode_t umask(mode_t mask) noexcept
{
    ++UmaskCalls;
    return mode_t(::syscall(SYS_umask, mask));
}

using namespace ixo;

TEST(DocumentFileMode, NewFileFollowsTheMaskWithoutSettingIt)
{
    ixo::test::TempDir dir;
    TIxoIxoFile doc;
    doc.BeginDoc();
    doc.Textout(1, 1, QStringLiteral("x"));
    doc.EndDoc();

    const mode_t old = ::umask(022);
    for (const mode_t mask : {mode_t(027), mode_t(022), mode_t(077), mode_t(0)}) {
        ::umask(mask);
        const QString name = dir.File(QStringLiteral("doc%1.ixo").arg(mask, 0, 8));
        const int before = UmaskCalls;
        doc.SaveToFile(name);
        EXPECT_EQ(UmaskCalls, before) << "mask " << std::oct << mask;
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << "mask " << std::oct << mask;

        // A file saved over keeps its own mode.
        ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0604), 0);
        doc.SaveToFile(name);
        ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode_t(0604));
    }
    ::umask(old);
}
