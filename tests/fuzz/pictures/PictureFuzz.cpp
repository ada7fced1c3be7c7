// Replays the picture loader over a corpus of picture files and over a fixed
// number of deterministic mutations of each (bytes flipped, set to boundary
// values, runs cut out or doubled, the file cut short), loading through
// TPicture, IxoGetGraphic and every graphic class, then drawing what loads
// (FuzzPicture.cpp). Bad pictures must raise ixo exceptions; any other
// exception, a crash or a sanitizer report fails the run.
//
// Usage: fuzz_pictures <corpus folder> <mutations per file> [seed]
#include "tests/fuzz/pictures/FuzzPicture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

using namespace ixo;

namespace {

// xorshift64*: the same mutations on every run and every machine.
struct TRandom {
    uint64_t State;
    uint64_t Next()
    {
        State ^= State >> 12;
        State ^= State << 25;
        State ^= State >> 27;
        return State * 0x2545F4914F6CDD1DULL;
    }
    uint32_t Below(uint32_t n) { return n ? uint32_t(Next() % n) : 0; }
};

QByteArray Mutate(const QByteArray &in, TRandom &rnd)
{
    QByteArray b = in;
    const int steps = 1 + int(rnd.Below(4));
    for (int s = 0; s < steps && !b.isEmpty(); ++s) {
        const int at = int(rnd.Below(uint32_t(b.size())));
        switch (rnd.Below(6)) {
        case 0:
            b[at] = char(b[at] ^ (1 << rnd.Below(8)));
            break;
        case 1: {
            static const uint8_t values[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0xFE, 0x40, 0x10};
            b[at] = char(values[rnd.Below(sizeof values)]);
            break;
        }
        case 2: { // a 32-bit boundary value
            static const uint32_t values[] = {0, 1, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0x10000, 16385, 0xFFFF};
            const uint32_t v = values[rnd.Below(sizeof values / sizeof values[0])];
            for (int i = 0; i < 4 && at + i < b.size(); ++i)
                b[at + i] = char((v >> (8 * i)) & 0xFF);
            break;
        }
        case 3:
            b.remove(at, int(rnd.Below(16)) + 1);
            break;
        case 4:
            b.insert(at, b.mid(at, int(rnd.Below(16)) + 1));
            break;
        default:
            b.truncate(at);
            break;
        }
    }
    return b;
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <corpus folder> <mutations per file> [seed]\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const long mutations = std::strtol(argv[2], nullptr, 10);
    TRandom rnd{argc > 3 ? std::strtoull(argv[3], nullptr, 10) | 1 : 0x9E3779B97F4A7C15ULL};
    const QStringList files = dir.entryList({QStringLiteral("*.bmp"), QStringLiteral("*.ico"), QStringLiteral("*.cur"),
                                             QStringLiteral("*.png"), QStringLiteral("*.gif"), QStringLiteral("*.jpg"),
                                             QStringLiteral("*.emf"), QStringLiteral("*.wmf")},
                                            QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        std::fprintf(stderr, "no pictures in %s\n", argv[1]);
        return 2;
    }
    long runs = 0;
    int failures = 0;
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) return 2;
        const QByteArray bytes = f.readAll();
        failures += fuzz::PictureFailures(bytes, name);
        for (long i = 0; i < mutations; ++i, ++runs)
            failures += fuzz::PictureFailures(Mutate(bytes, rnd), QStringLiteral("%1 mutation %2").arg(name).arg(i));
    }
    std::printf("%lld files, %ld mutations, %d failures\n", static_cast<long long>(files.size()), runs, failures);
    return failures ? 1 : 0;
}
