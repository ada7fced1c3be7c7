#pragma once
// Helpers shared by the test folders.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <functional>

namespace ixo::test {

// A fresh, empty folder below the system's temporary folder, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const QString &Path() const { return FPath; }
    QString File(const QString &name) const { return FPath + QLatin1Char('/') + name; }

private:
    QString FPath;
};

// A TempDir that is the process's temporary folder (TMPDIR) while it lives,
// so a test sees only the temporary files it made itself even while other
// tests run beside it. The earlier TMPDIR comes back on destruction.
class TempDirAsTmp : public TempDir {
public:
    TempDirAsTmp();
    ~TempDirAsTmp();

private:
    bool FHad;
    QByteArray FOld;
};

// Delivers the posted messages, also those posted while delivering (a
// bounded number of rounds, so a message that posts itself again ends).
void RunPosted();

// Bytes from a hex text such as "65 00 10 00"; blanks are ignored.
QByteArray Hex(const char *text);
// The bytes as lower-case hex pairs separated by blanks, for readable failures.
QString ToHex(const QByteArray &bytes);
// The folder of checked-in test fixtures (tests/data).
QString DataDir();
// The bytes of a fixture, by its path under DataDir(); a file that cannot be
// read fails the test and gives no bytes.
QByteArray ReadDataFile(const QString &relative);
// A file of this checkout, by its path from the top of the tree.
QString SourceFile(const QString &relative);

// Runs `fn` on a thread of its own with a stack of `stackBytes` and waits for
// it; an exception that `fn` lets out is raised again on the caller's thread.
// For readers that must hold where the stack is small.
void RunOnStack(std::size_t stackBytes, const std::function<void()> &fn);

} // namespace ixo::test
