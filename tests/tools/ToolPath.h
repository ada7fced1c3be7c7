#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

namespace ixo::test {

// A built program, a tool's name ("ixodump") or a path below build/<config>
// ("examples/outputdemo", "tools/designer/ixodesigner"): the tests' folder
// and those are next to each other there. Empty when it is not built.
inline QString ToolPath(const QString &name)
{
    QDir dir(QCoreApplication::applicationDirPath());
    for (int up = 0; up < 4; ++up) {
        const QString path = dir.filePath(name.contains(u'/') ? name : QStringLiteral("tools/") + name);
        if (QFileInfo(path).isExecutable()) return path;
        if (!dir.cdUp()) break;
    }
    return {};
}

} // namespace ixo::test
