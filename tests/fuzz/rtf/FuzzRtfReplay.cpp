// Replays the rich-text fixtures and deterministic mutations of them through
// the RTF reader, the measuring pass and a drawing pass (FuzzRtf.cpp). Fails (exit code 1)
// when an input breaks an invariant: the text length disagrees with the
// text, or slicing the text stops moving on. Crashes and sanitizer reports
// fail it too.
//
// Usage: ixo_fuzz_rtf_replay <fixture folder> <mutations>
#include "framework/printers/FakePrinterBackend.h"
#include "framework/printers/Printers.h"
#include "tests/fuzz/rtf/FuzzRtf.h"

#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Deterministic across platforms and standard libraries.
struct TRandom {
    // An xorshift state of zero stays zero, so it must start non-zero; main seeds it with a fixed
    // non-zero constant.
    uint64_t State;
    // Three shift-and-xor steps on 64 bits, then bits 16 to 47 of the state as the result.
    uint32_t Next()
    {
        State ^= State << 13;
        State ^= State >> 7;
        State ^= State << 17;
        return uint32_t(State >> 16);
    }
    // Zero gives zero without dividing. Otherwise the result runs from 0 to n - 1; Below(6) picks
    // one of the six edit cases.
    uint32_t Below(uint32_t n) { return n ? Next() % n : 0; }
};

// Fragments inserted whole: braces and backslashes that leave groups or control words unfinished,
// control words with negative, huge or missing parameters, destinations left open, and separators
// and digits that merge with what follows.
const char *const kTokens[] = {"{",
                               "}",
                               "\\",
                               "\\'",
                               "\\'e9",
                               "\\u",
                               "\\u-10179?",
                               "\\u-560?",
                               "\\u8233?",
                               "\\u10 ",
                               "\\uc0",
                               "\\uc5",
                               "\\bin",
                               "\\bin5 ",
                               "\\par",
                               "\\page",
                               "\\line",
                               "\\tab",
                               "\\pard",
                               "\\plain",
                               "\\*",
                               "{\\*\\x ",
                               "{\\fonttbl",
                               "{\\colortbl;",
                               "\\red255",
                               "\\f1",
                               "\\fs",
                               "\\fs-3",
                               "\\fcharset128",
                               "\\ansicpg932",
                               "\\cf2",
                               "\\cb1",
                               "\\qj",
                               "\\qc",
                               "\\li-999999",
                               "\\fi2000",
                               "\\tx100",
                               "\\sb999",
                               "{\\pict ",
                               "{\\field{\\*\\fldinst ",
                               "{\\fldrslt ",
                               "\\b",
                               "\\i0",
                               "\\ul",
                               "\\strike",
                               ";",
                               " ",
                               "\r\n",
                               "\t",
                               "9999999999999",
                               "-"};

// Applies one to eight edits to a copy, so every mutation in main starts again from an unmutated
// seed.
QByteArray Mutate(const QByteArray &seed, TRandom &rnd)
{
    QByteArray d = seed;
    const int steps = 1 + int(rnd.Below(8));
    for (int s = 0; s < steps; ++s) {
        // at runs from 0 to the size inclusive, so insertions may append; on an empty input it is
        // always 0.
        const auto at = qsizetype(rnd.Below(uint32_t(d.size()) + 1));
        switch (rnd.Below(6)) {
        case 0:
            // An at equal to the size is moved onto the last byte; an empty input is left as it
            // is.
            if (!d.isEmpty()) d[std::min(at, d.size() - 1)] = char(rnd.Below(256));
            break;
        case 1:
            d.insert(at, kTokens[rnd.Below(sizeof kTokens / sizeof kTokens[0])]);
            break;
        case 2:
            d.remove(at, qsizetype(rnd.Below(16)));
            break;
        case 3: {
            const auto len = qsizetype(rnd.Below(64));
            // Copies up to 63 bytes from a random place in the same input; a start at the end
            // copies nothing.
            d.insert(at, d.mid(qsizetype(rnd.Below(uint32_t(d.size()) + 1)), len));
            break;
        }
        case 4:
            d.truncate(at);
            break;
        case 5:
            // A run of 0 to 399 copies of one brace, opening deep nesting or closing groups never
            // opened.
            d.insert(at, QByteArray(qsizetype(rnd.Below(400)), rnd.Below(2) ? '{' : '}'));
            break;
        }
        // Capped after every step, so no input grows past 65536 bytes; one step adds at most 399.
        if (d.size() > 65536) d.truncate(65536);
    }
    return d;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <fixture folder> <mutations>\n", argv[0]);
        return 2;
    }
    // An existing QT_QPA_PLATFORM is kept; only an unset or empty one becomes offscreen. It is set
    // before the application object is made.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    // Layout asks the printer for its resolution: keep the spooler out of it.
    ixo::SetPrinterBackend(std::make_unique<ixo::TFakePrinterBackend>());

    // Built-in seeds, the empty input among them, keep the list non-empty even when the folder
    // holds no fixture. Picking by Below(size) therefore always finds one.
    std::vector<QByteArray> seeds{QByteArray(), QByteArray("{\\rtf1 a\\par b}"), QByteArray("plain\r\ntext")};
    // Every *.rtf below the folder, subfolders included; a file that does not open is skipped
    // without a message.
    QDirIterator it(QString::fromLocal8Bit(argv[1]), QStringList{QStringLiteral("*.rtf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly)) seeds.push_back(f.readAll());
    }
    // Fixtures run unmutated first, and the run ends at the first one that breaks.
    for (const QByteArray &s : seeds) {
        if (!ixo::fuzz::RtfHolds(s)) {
            std::fprintf(stderr, "invariant broken by a fixture of %d bytes\n", int(s.size()));
            return 1;
        }
    }
    // A count that is not a number reads as 0, so only the fixtures run.
    const long mutations = std::strtol(argv[2], nullptr, 10);
    // A fixed seed, so the same fixtures in the same order give the same mutations every run.
    TRandom rnd{0x9E3779B97F4A7C15ull};
    for (long i = 0; i < mutations; ++i) {
        const QByteArray input = Mutate(seeds[rnd.Below(uint32_t(seeds.size()))], rnd);
        if (!ixo::fuzz::RtfHolds(input)) {
            // Percent-encoding prints any bytes of the input on one line of text.
            std::fprintf(stderr, "invariant broken by mutation %ld: %s\n", i, input.toPercentEncoding().constData());
            return 1;
        }
    }
    std::printf("%d fixtures and %ld mutations passed\n", int(seeds.size()), mutations);
    return 0;
}
