#pragma once
// What the benchmark programs share: the resident memory of the process as
// Linux counts it (the peak, VmHWM, is set back to the current size before a
// measured part and read after it), and a main that runs the benchmarks or,
// started again by one of them, a child's part in a fresh process.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ixo::bench {

// "VmHWM" (peak) or "VmRSS" (current) of this process in kB; -1 when unknown.
inline int64_t ProcStatusKb(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::stoll(line.substr(prefix.size()));
    return -1;
}

// Lets VmHWM start again from the current resident size.
inline bool ResetPeakMemory()
{
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
    refs.flush();
    return bool(refs);
}

// A child's part: the option that starts it ("--run=") and what it does
// with the option's value; its result is the program's exit code.
using TChildPart = std::pair<const char *, std::function<int(const QString &value)>>;

// The benchmarks, headless; a child part when the command line names one.
// The benchmarks start this program again through IXO_BENCH_SELF.
inline int BenchMain(int argc, char **argv, const std::vector<TChildPart> &children)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        for (const auto &[option, part] : children)
            if (a.startsWith(QLatin1String(option))) return part(a.mid(qsizetype(std::strlen(option))));
    }
    qputenv("IXO_BENCH_SELF", QFile::encodeName(QCoreApplication::applicationFilePath()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace ixo::bench
