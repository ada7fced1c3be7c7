// The README's first program (examples/first) as a newcomer meets it: the
// README shows the example's files as they stand, the program runs without
// a display, the report built in code and the one read from its definition
// give one document, and a run that fails says why at once, exits 1 and
// leaves the document of the last good run as it was.
#include "output/IxoFile.h"
#include "tests/common/ReportRunUtil.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <map>

namespace ixo {
namespace {

QByteArray ReadBytes(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The fenced blocks of the README's section `heading`, by language, each
// block's text with its final line break.
std::multimap<QString, QString> ReadmeBlocks(const QString &heading)
{
    std::multimap<QString, QString> blocks;
    const QStringList lines = QString::fromUtf8(ReadBytes(test::SourceFile(QStringLiteral("README.md")))).split(u'\n');
    bool inSection = false;
    QString language, text;
    bool inBlock = false;
    for (const QString &line : lines) {
        if (!inBlock && line.startsWith(QLatin1String("## "))) inSection = line == heading;
        if (!inSection) continue;
        if (line.startsWith(QLatin1String("```"))) {
            if (inBlock) blocks.emplace(language, text);
            inBlock = !inBlock;
            language = line.mid(3).trimmed();
            text.clear();
        } else if (inBlock) {
            text += line + u'\n';
        }
    }
    return blocks;
}

struct Result {
    int ExitCode = -1;
    QString Out, Err;
};

// The example run in `dir`, on no display at all, or with DISPLAY naming
// `display`.
Result RunExample(const QString &dir, const QStringList &args = {}, const QString &display = {})
{
    QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../examples/firstreport"));
    EXPECT_TRUE(QFileInfo(program).isExecutable()) << "firstreport is not built";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        env.remove(QLatin1String(name));
    if (!display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir);
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << "firstreport did not finish (waiting on a window?)";
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QStringList Dump(const QString &fileName)
{
    TIxoIxoFile doc;
    doc.LoadFromFile(fileName);
    return IxoDumpIxoFile(doc);
}

TEST(FirstReportTest, TheReadmeShowsTheExampleAsItStands)
{
    const std::multimap<QString, QString> blocks = ReadmeBlocks(QStringLiteral("## Your first report"));
    const std::map<QString, QString> wholeFiles = {
        {QStringLiteral("cmake"), QStringLiteral("examples/first/CMakeLists.txt")},
        {QStringLiteral("sql"), QStringLiteral("examples/first/sales.sql")},
        {QStringLiteral("ixr"), QStringLiteral("examples/first/products.ixr")},
    };
    const QString program =
        QString::fromUtf8(ReadBytes(test::SourceFile(QStringLiteral("examples/first/firstreport.cpp"))));
    ASSERT_FALSE(program.isEmpty());
    for (const QString &language :
         {QStringLiteral("cpp"), QStringLiteral("cmake"), QStringLiteral("sql"), QStringLiteral("ixr")})
        EXPECT_EQ(blocks.count(language), language == QLatin1String("cpp") ? 2u : 1u) << language.toStdString();
    for (const auto &[language, text] : blocks) {
        if (language == QLatin1String("cpp")) {
            EXPECT_TRUE(program.contains(text)) << "not in firstreport.cpp:\n" << text.toStdString();
        } else if (const auto file = wholeFiles.find(language); file != wholeFiles.end()) {
            EXPECT_EQ(text.toStdString(), ReadBytes(test::SourceFile(file->second)).toStdString())
                << language.toStdString();
        } else {
            EXPECT_EQ(language, QStringLiteral("sh")) << "a block the test does not know";
        }
    }
}

TEST(FirstReportTest, CodeAndDefinitionGiveOneDocumentAndAFailedRunKeepsIt)
{
    test::TempDir dir;
    test::MakeSqliteFile(dir.File(QStringLiteral("sales.db")),
                         test::SourceFile(QStringLiteral("examples/first/sales.sql")));
    const QString document = dir.File(QStringLiteral("products.ixo"));

    Result r = RunExample(dir.Path());
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Err, QString()) << "a quiet start";
    const QStringList built = Dump(document);
    const QString texts = built.join(u'\n');
    for (const char *product : {"Cocoa", "Coffee beans", "Green tea"})
        EXPECT_TRUE(texts.contains(QLatin1String(product))) << product;

    // A DISPLAY left over from another session, naming a display that does
    // not answer: the example writes its file all the same.
    ASSERT_TRUE(QFile::remove(document));
    r = RunExample(dir.Path(), {}, QStringLiteral(":4173"));
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Err, QString());
    EXPECT_EQ(Dump(document).join(u'\n').toStdString(), texts.toStdString());

    ASSERT_TRUE(QFile::remove(document));
    r = RunExample(dir.Path(),
                   {QStringLiteral("--definition"), test::SourceFile(QStringLiteral("examples/first/products.ixr"))});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(Dump(document).join(u'\n').toStdString(), texts.toStdString());

    // The query names a column the table does not have, or there is no
    // database: the run fails with the database's own words.
    const QByteArray good = ReadBytes(document);
    const struct {
        const char *Sql;
        const char *Message;
    } failures[] = {
        {"CREATE TABLE orders(name TEXT);", "Orders: Cannot open query: no such column: product"},
        {nullptr, "sales.db"},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.Message);
        QFile::remove(dir.File(QStringLiteral("sales.db")));
        if (f.Sql) {
            const QString sql = dir.File(QStringLiteral("broken.sql"));
            QFile out(sql);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(f.Sql);
            out.close();
            test::MakeSqliteFile(dir.File(QStringLiteral("sales.db")), sql);
        }
        r = RunExample(dir.Path());
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_TRUE(r.Err.contains(QLatin1String(f.Message))) << r.Err.toStdString();
        EXPECT_EQ(ReadBytes(document), good);
        EXPECT_EQ(QDir(dir.Path()).entryList({QStringLiteral(".products.ixo.*")}, QDir::Files | QDir::Hidden),
                  QStringList());
    }
}

} // namespace
} // namespace ixo
