// ixodump FILE: prints a document file's header, tables and every record of
// its pages as one text line each, as it reads them (a page of millions of
// records needs no more memory than one line). Exit code 1 when the file cannot be read or is damaged (the message says
// where), 2 for a bad command line.
#include "StandardOptions.h"
#include "output/IxoFile.h"
#include "output/IxoUtil.h"

#include <QByteArray>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char Usage[] = "usage: ixodump FILE.ixo\n"
                     "Prints the header, the tables and every record of a document file, one line each.\n"
                     "  --help     this text\n"
                     "  --version  the library's version\n";

const TToolSyntax Syntax{"ixodump", {}, {"the document (.ixo) to dump"}, Usage, {Usage}};

} // namespace

int main(int argc, char **argv)
{
    std::vector<TToolArgument> args;
    int exitCode = 0;
    if (!ReadToolArguments(argc, argv, Syntax, args, exitCode)) return exitCode;
    // What the program is doing, for the message should memory run out.
    const char *doing = "reading";
    try {
        ixo::TIxoIxoFile doc;
        doc.LoadFromFile(args[0].Value);
        doing = "dumping";
        ixo::IxoDumpIxoFile(doc, [](const QString &line) {
            const QByteArray bytes = line.toUtf8();
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
            std::fputc('\n', stdout);
        });
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "ixodump: cannot write the standard output: %s\n", std::strerror(errno));
            return 1;
        }
        return 0;
    } catch (const std::bad_alloc &) {
        std::fflush(stdout);
        std::fprintf(stderr, "ixodump: Out of memory while %s %s\n", doing, qPrintable(args[0].Value));
        return 1;
    } catch (const std::exception &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "ixodump: %s\n", e.what());
        return 1;
    }
}
