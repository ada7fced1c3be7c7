// ixodump FILE: prints a document file's header, tables and every record of
// its pages as one text line each. Exit code 1 when the file cannot be read.
#include "output/IxoFile.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ixodump FILE\n");
        return 2;
    }
    try {
        ixo::TIxoIxoFile doc;
        doc.LoadFromFile(QString::fromLocal8Bit(argv[1]));
        QTextStream out(stdout);
        for (const QString &line : ixo::IxoDumpIxoFile(doc))
            out << line << '\n';
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ixodump: %s\n", e.what());
        return 1;
    }
}
