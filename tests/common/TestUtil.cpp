/*
 * Shared test helpers: temporary folders, hex conversion, fixture paths, a runner on a thread with
 * a chosen stack size, and a bounded delivery of posted messages. TempDirAsTmp points TMPDIR at
 * the folder that TempDir's constructor has already made.
 */
#include "tests/common/TestUtil.h"

#include "framework/messages/Messages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <exception>
#include <pthread.h>
#include <stdexcept>

namespace ixo::test {

TempDir::TempDir()
{
    QTemporaryDir d(QDir::tempPath() + QStringLiteral("/ixotest-XXXXXX"));
    // Auto-removal is off so the folder outlives the QTemporaryDir; the destructor removes it.
    d.setAutoRemove(false);
    FPath = d.path();
}

TempDir::~TempDir()
{
    QDir(FPath).removeRecursively();
}

// Whether TMPDIR was set is kept apart from its value, so an unset variable is unset again rather
// than set empty.
TempDirAsTmp::TempDirAsTmp() : FHad(qEnvironmentVariableIsSet("TMPDIR")), FOld(qgetenv("TMPDIR"))
{
    qputenv("TMPDIR", QFile::encodeName(Path()));
}

TempDirAsTmp::~TempDirAsTmp()
{
    if (FHad)
        qputenv("TMPDIR", FOld);
    else
        qunsetenv("TMPDIR");
}

QByteArray Hex(const char *text)
{
    QByteArray compact;
    // Spaces, newlines and tabs are dropped before decoding, so "65 00\n10" gives the three bytes
    // 0x65, 0x00, 0x10.
    for (const char *p = text; *p; ++p)
        if (*p != ' ' && *p != '\n' && *p != '\t') compact.push_back(*p);
    return QByteArray::fromHex(compact);
}

QString ToHex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

QString DataDir()
{
    // IXO_TEST_DATA, when set, overrides the folder built in at compile time.
    const char *d = std::getenv("IXO_TEST_DATA");
    return d ? QString::fromLocal8Bit(d) : QStringLiteral(IXO_TEST_DATA_DIR);
}

QByteArray ReadDataFile(const QString &relative)
{
    QFile f(DataDir() + QLatin1Char('/') + relative);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relative.toStdString();
    return f.readAll();
}

QString SourceFile(const QString &relative)
{
    return QDir(DataDir() + QStringLiteral("/../..")).absoluteFilePath(relative);
}

namespace {
struct StackJob {
    const std::function<void()> *Fn;
    std::exception_ptr Error;
};
void *RunStackJob(void *arg)
{
    auto *job = static_cast<StackJob *>(arg);
    try {
        (*job->Fn)();
    } catch (...) {
        job->Error = std::current_exception();
    }
    return nullptr;
}
} // namespace

void RunOnStack(std::size_t stackBytes, const std::function<void()> &fn)
{
    // The job lives on this stack; the join below keeps it valid for the whole life of the thread.
    StackJob job{&fn, nullptr};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    int rc = pthread_attr_setstacksize(&attr, stackBytes);
    pthread_t thread;
    // The thread is started only when the stack size was accepted; a size the system refuses ends
    // in the throw below.
    if (rc == 0) rc = pthread_create(&thread, &attr, &RunStackJob, &job);
    pthread_attr_destroy(&attr);
    if (rc != 0) throw std::runtime_error("cannot start a thread with the given stack size");
    pthread_join(thread, nullptr);
    if (job.Error) std::rethrow_exception(job.Error);
}

void RunPosted()
{
    // At most 50 rounds, stopping early once nothing is pending.
    for (int i = 0; i < 50 && PendingMessageCount() > 0; ++i)
        ProcessMessages();
}

} // namespace ixo::test
