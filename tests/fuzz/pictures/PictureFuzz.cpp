// Replays the picture loader over a corpus of picture files and over a fixed
// number of deterministic mutations of each (bytes flipped, set to boundary
// values, runs cut out or doubled, the file cut short), loading through
// TPicture and every graphic class, then drawing what loads onto a recording
// and an image device context. Bad pictures must raise ixo exceptions; any
// other exception, a crash or a sanitizer report fails the run.
//
// Usage: fuzz_pictures <corpus folder> <mutations per file> [seed]
#include "framework/gdi/PainterDC.h"
#include "framework/gdi/RecordingDC.h"
#include "framework/graphics/pictures/Bitmap.h"
#include "framework/graphics/pictures/Icon.h"
#include "framework/graphics/pictures/Metafile.h"
#include "framework/graphics/pictures/Picture.h"
#include "framework/graphics/pictures/RasterImages.h"
#include "framework/rtl/Streams.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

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

int Failures = 0;

void Exercise(TGraphic &g)
{
    TRecordingDC rec;
    g.Draw(&rec, TRect{0, 0, 120, 80});
    g.Draw(&rec, TRect{50, 40, -10, 3}); // a rectangle given the wrong way round
    TImageDC image(64, 48);
    g.Draw(&image, TRect{0, 0, 64, 48});
    (void)g.SaveToBytes();
}

void Run(const QByteArray &bytes, const QString &what)
{
    std::vector<std::unique_ptr<TGraphic>> all;
    all.push_back(std::make_unique<TBitmap>());
    all.push_back(std::make_unique<TIcon>());
    all.push_back(std::make_unique<TMetafile>());
    all.push_back(std::make_unique<TPngImage>());
    all.push_back(std::make_unique<TGIFImage>());
    all.push_back(std::make_unique<TJPEGImage>());
    try {
        TPicture picture;
        TMemoryStream s(bytes);
        try {
            picture.LoadFromStream(s);
        } catch (const Exception &) {
        }
        if (picture.Graphic()) Exercise(*picture.Graphic());
        for (auto &g : all) {
            TMemoryStream s2(bytes);
            try {
                g->LoadFromStream(s2);
            } catch (const Exception &) {
                if (!g->Empty() || !g->SaveToBytes().isEmpty()) {
                    std::fprintf(stderr, "%s: a failed load left a graphic behind\n", qPrintable(what));
                    ++Failures;
                }
                continue;
            }
            Exercise(*g);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: unexpected exception: %s\n", qPrintable(what), e.what());
        ++Failures;
    }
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
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) return 2;
        const QByteArray bytes = f.readAll();
        Run(bytes, name);
        for (long i = 0; i < mutations; ++i, ++runs)
            Run(Mutate(bytes, rnd), QStringLiteral("%1 mutation %2").arg(name).arg(i));
    }
    std::printf("%lld files, %ld mutations, %d failures\n", static_cast<long long>(files.size()), runs, Failures);
    return Failures ? 1 : 0;
}
