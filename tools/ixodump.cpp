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

namespace {

const char Usage[] = "usage: ixodump FILE.ixo\n"
                     "Prints the header, the tables and every record of a document file, one line each.\n"
                     "  --help     this text\n"
                     "  --version  the library's version\n";

} // namespace

int main(int argc, char **argv)
{
    if (AnswerStandardOption(argc, argv, "ixodump", {Usage})) return 0;
    if (argc != 2 || (argv[1][0] == '-' && argv[1][1] == '-')) {
        if (argc == 2) std::fprintf(stderr, "ixodump: unexpected argument %s\n", argv[1]);
        std::fputs(Usage, stderr);
        return 2;
    }
    // What the program is doing, for the message should memory run out.
    const char *doing = "reading";
    try {
        ixo::TIxoIxoFile doc;
        doc.LoadFromFile(QString::fromLocal8Bit(argv[1]));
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
        std::fprintf(stderr, "ixodump: Out of memory while %s %s\n", doing, argv[1]);
        return 1;
    } catch (const std::exception &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "ixodump: %s\n", e.what());
        return 1;
    }
}
