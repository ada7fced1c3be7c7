#include "framework/messages/QtStart.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ixo {

namespace {
// The folder Qt itself falls back on: runtime-<user> in the temporary folder.
QByteArray FallbackRuntimeDir()
{
    const struct passwd *pw = ::getpwuid(::getuid());
    const QByteArray user = pw && pw->pw_name ? QByteArray(pw->pw_name) : QByteArray::number(::getuid());
    return QFile::encodeName(QDir::tempPath()) + "/runtime-" + user;
}
} // namespace

void PrepareQtStart(bool offscreenWithoutDisplay)
{
    if (offscreenWithoutDisplay && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const QByteArray dir = FallbackRuntimeDir();
    // A folder that someone else made, or made open to others, is not taken:
    // Qt then says what is wrong with it.
    if (::mkdir(dir.constData(), 0700) != 0 && errno != EEXIST) return;
    struct stat st;
    if (::lstat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 0077) != 0)
        return;
    qputenv("XDG_RUNTIME_DIR", dir);
}

} // namespace ixo
