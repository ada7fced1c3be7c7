#include "tests/common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace ixo::test {

TempDir::TempDir()
{
    QTemporaryDir d(QDir::tempPath() + QStringLiteral("/ixotest-XXXXXX"));
    d.setAutoRemove(false);
    FPath = d.path();
}

TempDir::~TempDir() { QDir(FPath).removeRecursively(); }

TempDirAsTmp::TempDirAsTmp()
    : FHad(qEnvironmentVariableIsSet("TMPDIR")), FOld(qgetenv("TMPDIR"))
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
    for (const char *p = text; *p; ++p)
        if (*p != ' ' && *p != '\n' && *p != '\t') compact.push_back(*p);
    return QByteArray::fromHex(compact);
}

QString ToHex(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex(' ')); }

QString DataDir()
{
    const char *d = std::getenv("IXO_TEST_DATA");
    return d ? QString::fromLocal8Bit(d) : QStringLiteral(IXO_TEST_DATA_DIR);
}

} // namespace ixo::test
