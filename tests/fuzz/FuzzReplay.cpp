// <replay> CORPUS_DIR MUTATIONS [EXTENSION...]: runs a fuzz entry over every
// file of the corpus whose extension is one of those given (".ixo" when none
// is) and then over MUTATIONS deterministic mutations of them (bit flips,
// boundary values written over counts, truncations, insertions and splices),
// so that a plain build checks a reader the same way every time.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR MUTATIONS [EXTENSION...]\n", argv[0]);
        return 2;
    }
    std::vector<std::string> extensions(argv + 3, argv + argc);
    if (extensions.empty()) extensions.push_back(".ixo");
    // In name order, so that the same mutations come out on every file system.
    std::vector<std::filesystem::path> files;
    for (const auto &e : std::filesystem::directory_iterator(argv[1]))
        if (e.is_regular_file() &&
            std::find(extensions.begin(), extensions.end(), e.path().extension().string()) != extensions.end())
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<std::vector<uint8_t>> corpus;
    for (const auto &path : files) {
        std::ifstream f(path, std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    if (corpus.empty()) {
        std::fprintf(stderr, "no fixtures in %s\n", argv[1]);
        return 2;
    }
    for (const auto &c : corpus)
        LLVMFuzzerTestOneInput(c.data(), c.size());

    const long mutations = std::strtol(argv[2], nullptr, 10);
    std::mt19937 rng(20261214);
    auto pick = [&rng](size_t n) { return n ? size_t(rng() % n) : 0; };
    static const uint32_t interesting[] = {0u,      1u,   0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x7FFFu, 0x8000u,
                                           0xFFFFu, 100u, 101u,        6u,          5u,          4u};
    for (long i = 0; i < mutations; ++i) {
        std::vector<uint8_t> d = corpus[pick(corpus.size())];
        const int steps = 1 + int(rng() % 4);
        for (int s = 0; s < steps && !d.empty(); ++s) {
            switch (rng() % 6) {
            case 0: // bit flip
                d[pick(d.size())] ^= uint8_t(1u << (rng() % 8));
                break;
            case 1: { // boundary value over a 16- or 32-bit field
                const uint32_t v = interesting[pick(std::size(interesting))];
                const size_t w = rng() % 2 ? 4 : 2;
                if (d.size() >= w) {
                    const size_t at = pick(d.size() - w + 1);
                    for (size_t k = 0; k < w; ++k)
                        d[at + k] = uint8_t(v >> (8 * k));
                }
                break;
            }
            case 2: // truncation
                d.resize(pick(d.size()));
                break;
            case 3: { // insertion of random bytes
                const size_t at = pick(d.size() + 1);
                const size_t n = 1 + pick(16);
                std::vector<uint8_t> ins(n);
                for (auto &b : ins)
                    b = uint8_t(rng());
                d.insert(d.begin() + long(at), ins.begin(), ins.end());
                break;
            }
            case 4: { // splice: the tail of another fixture
                const auto &o = corpus[pick(corpus.size())];
                const size_t at = pick(d.size());
                const size_t from = pick(o.size());
                d.resize(at);
                d.insert(d.end(), o.begin() + long(from), o.end());
                break;
            }
            default: // random byte
                d[pick(d.size())] = uint8_t(rng());
                break;
            }
        }
        LLVMFuzzerTestOneInput(d.data(), d.size());
    }
    std::printf("%zu corpus files, %ld mutations: no failure\n", corpus.size(), mutations);
    return 0;
}
