/*
 * Prepares the process environment before the Qt application object is made. PrepareQtStart first
 * gives XDG_RUNTIME_DIR a private fallback folder when it is unset. It then calls MissingDisplay,
 * which really connects to the X server or Wayland compositor that the environment names, with a
 * bounded wait. With no answer it either switches Qt to the offscreen platform or writes the
 * reason to the standard error. The order matters: WaylandAnswers looks for the compositor's
 * socket in XDG_RUNTIME_DIR.
 */
#include "framework/messages/QtStart.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace ixo {

namespace {
// The folder Qt itself falls back on: runtime-<user> in the temporary folder.
QByteArray FallbackRuntimeDir()
{
    const struct passwd *pw = ::getpwuid(::getuid());
    // Without a passwd entry the numeric uid stands in: uid 1000 gives "runtime-1000".
    const QByteArray user = pw && pw->pw_name ? QByteArray(pw->pw_name) : QByteArray::number(::getuid());
    return QFile::encodeName(QDir::tempPath()) + "/runtime-" + user;
}

// How long a display on another machine may take to accept the connection.
constexpr int kConnectMilliseconds = 2000;

// Connects fd to address, waiting at most kConnectMilliseconds.
bool ConnectWithin(int fd, const sockaddr *address, socklen_t length)
{
    const int flags = ::fcntl(fd, F_GETFL, 0);
    // Non-blocking, so that connect cannot wait longer than the poll below.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return false;
    if (::connect(fd, address, length) == 0) return true;
    // A TCP connect still under way reports EINPROGRESS, and a Unix socket whose listener is busy
    // reports EAGAIN. Both are waited on; any other error fails at once.
    if (errno != EINPROGRESS && errno != EAGAIN) return false;
    pollfd p{fd, POLLOUT, 0};
    int n = 0;
    do
        n = ::poll(&p, 1, kConnectMilliseconds);
    while (n < 0 && errno == EINTR);
    // Zero is a timeout, a negative value a poll error: in both cases there is no connection.
    if (n <= 0) return false;
    int error = 0;
    socklen_t size = sizeof error;
    // Once the socket is writable, SO_ERROR gives the outcome of the pending connect.
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

bool ConnectUnix(const QByteArray &path, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const qsizetype offset = abstract ? 1 : 0;
    // The path, together with its leading zero byte (abstract) or its closing one (path socket),
    // must fit in sun_path.
    if (path.size() + offset >= qsizetype(sizeof address.sun_path)) return false;
    std::memcpy(address.sun_path + offset, path.constData(), size_t(path.size()));
    // A path socket counts its terminating zero in the length. An abstract name counts the leading
    // zero (already zero from the initialiser) but no terminator. For "/tmp/.X11-unix/X0" (17
    // bytes) both lengths come to the sun_path offset plus 18.
    const socklen_t length =
        socklen_t(offsetof(sockaddr_un, sun_path) + size_t(offset + path.size()) + (abstract ? 0 : 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = ConnectWithin(fd, reinterpret_cast<const sockaddr *>(&address), length);
    ::close(fd);
    return ok;
}

bool ConnectTcp(const QByteArray &host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0) return false;
    bool ok = false;
    // Each resolved address is tried in turn until one accepts.
    for (addrinfo *a = found; a && !ok; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        ok = ConnectWithin(fd, a->ai_addr, a->ai_addrlen);
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return ok;
}

// Whether the X server that a DISPLAY value ([host]:number[.screen]) names
// accepts a connection.
bool XServerAnswers(const QByteArray &display)
{
    // The last colon splits host from number, so a host that holds colons itself stays whole.
    const qsizetype colon = display.lastIndexOf(':');
    if (colon < 0) return false;
    QByteArray host = display.left(colon);
    QByteArray number = display.mid(colon + 1);
    // The screen is dropped: "host:10.0" gives number "10" and, below, TCP port 6010.
    if (const qsizetype dot = number.indexOf('.'); dot >= 0) number.truncate(dot);
    bool ok = false;
    const int n = number.toInt(&ok);
    if (!ok || n < 0) return false;
    if (host.startsWith('/')) return ConnectUnix(host, false); // a socket named by its path
    if (host.isEmpty() || host == "unix") {
        const QByteArray path = "/tmp/.X11-unix/X" + number;
        // A local display ":1" is looked for at "/tmp/.X11-unix/X1", first as a path socket and
        // then as an abstract socket of the same name.
        return ConnectUnix(path, false) || ConnectUnix(path, true);
    }
    // After the "unix/" prefix is dropped, the rest is tried over TCP.
    if (host.startsWith("unix/")) host = host.mid(5);
    return ConnectTcp(host, 6000 + n);
}

bool WaylandAnswers(const QByteArray &name)
{
    // An absolute name is the socket itself; any other name is relative to XDG_RUNTIME_DIR and
    // fails when that is unset.
    if (name.startsWith('/')) return ConnectUnix(name, false);
    const QByteArray dir = qgetenv("XDG_RUNTIME_DIR");
    return !dir.isEmpty() && ConnectUnix(dir + '/' + name, false);
}

void PrepareRuntimeDir()
{
    // A runtime folder that is already set is left alone.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const QByteArray dir = FallbackRuntimeDir();
    // A folder that someone else made, or made open to others, is not taken:
    // Qt then says what is wrong with it.
    if (::mkdir(dir.constData(), 0700) != 0 && errno != EEXIST) return;
    struct stat st;
    // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
    // test. The owner must be the current user, and no group or other permission bits may be set.
    if (::lstat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 0077) != 0)
        return;
    // Set only when every check holds; otherwise Qt handles the missing variable itself.
    qputenv("XDG_RUNTIME_DIR", dir);
}
} // namespace

QString MissingDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // A platform starting with "xcb" counts only the X display, and one starting with "wayland"
    // only the Wayland display. With none set, both are tried, Wayland first.
    const bool wantsX = platform.startsWith("xcb");
    const bool wantsWayland = platform.startsWith("wayland");
    // Another platform (offscreen, minimal, vnc, ...) needs no display here.
    if (!platform.isEmpty() && !wantsX && !wantsWayland) return QString();
    const QByteArray x = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    if (!wantsX && !wayland.isEmpty() && WaylandAnswers(wayland)) return QString();
    if (!wantsWayland && !x.isEmpty() && XServerAnswers(x)) return QString();
    // When both variables are set and neither answers, the X display's reason is the one given.
    if (!wantsWayland && !x.isEmpty())
        return QStringLiteral("the display DISPLAY=%1 does not answer").arg(QString::fromLocal8Bit(x));
    if (!wantsX && !wayland.isEmpty())
        return QStringLiteral("the display WAYLAND_DISPLAY=%1 does not answer").arg(QString::fromLocal8Bit(wayland));
    return QStringLiteral("there is no display (DISPLAY is not set)");
}

bool PrepareQtStart(bool offscreenWithoutDisplay)
{
    // The runtime folder first: the Wayland display is found in it.
    PrepareRuntimeDir();
    const QString missing = MissingDisplay();
    if (missing.isEmpty()) return true;
    // Only the platform variable changes here; the process goes on to start Qt.
    if (offscreenWithoutDisplay) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
    // program_invocation_short_name is the GNU C library's name of the running program, without
    // its folder.
    std::fprintf(stderr, "%s: cannot show its windows: %s\n", program_invocation_short_name, qPrintable(missing));
    return false;
}

} // namespace ixo
