#pragma once
// The command line of every program of the package, read one way: options
// "--name", with a value after them or after "=" (--dpi 300, --dpi=300);
// operands among them; --help and --version, answered when either is given
// alone. It is read before anything of the window system starts, so that
// neither a usage error nor --help and --version needs a display, and Qt is
// given none of it (the programs take no option of Qt's).
#include "output/IxoUtil.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <vector>

// An option a program takes beside --help and --version.
struct TToolOption {
    const char *Name; // "--dpi"
    bool TakesValue = false;
    bool Repeatable = false; // else a second one is a usage error
};

// A program's command line.
struct TToolSyntax {
    const char *Program;
    std::vector<TToolOption> Options;
    // What each operand is, in their order ("the document (.ixo)"): a missing
    // one is named by it, and no more are taken.
    std::vector<const char *> Operands;
    // Printed on the standard error after the line that names a usage error.
    const char *Usage;
    // --help's text, printed piece after piece on the standard output.
    std::vector<const char *> Help;
};

// One argument as the command line gave it: an option and its value, or an
// operand (Option empty, the operand in Value).
struct TToolArgument {
    QString Option;
    QString Value;
};

// A usage error: one line on the standard error that says what is wrong,
// then the usage text. The exit code of a usage error, 2.
inline int ToolUsageError(const TToolSyntax &syntax, const QString &what)
{
    std::fprintf(stderr, "%s: %s\n", syntax.Program, qPrintable(what));
    std::fputs(syntax.Usage, stderr);
    return 2;
}

// Reads argv into `args`. True when the program goes on; false when it ends
// at once with `exitCode`: 0 when --help or --version was answered, 2 for a
// usage error (said by ToolUsageError): an unknown option, an option
// without its value or with one it does not take, one given twice, an
// operand too many or missing, --help or --version with anything else. A
// value is taken as it stands, but one that begins with "--" is taken for
// the next option: "--open --screenshot x.png" lacks the definition
// (--open=--name gives such a value).
inline bool ReadToolArguments(int argc, char **argv, const TToolSyntax &syntax, std::vector<TToolArgument> &args,
                              int &exitCode)
{
    exitCode = 2;
    args.clear();
    const auto fail = [&](const QString &what) {
        ToolUsageError(syntax, what);
        return false;
    };
    QStringList seen;
    qsizetype operands = 0;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // "-" alone is an operand, as it is for most programs.
        if (!arg.startsWith(u'-') || arg.size() == 1) {
            if (operands == qsizetype(syntax.Operands.size()))
                return fail(QStringLiteral("unexpected argument %1").arg(arg));
            ++operands;
            args.push_back({QString(), arg});
            continue;
        }
        QString name = arg, value;
        bool hasValue = false;
        const qsizetype eq = arg.startsWith(QLatin1String("--")) ? arg.indexOf(u'=') : -1;
        if (eq > 2) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
            hasValue = true;
        }
        if (name == QLatin1String("--help") || name == QLatin1String("--version")) {
            if (hasValue) return fail(QStringLiteral("%1 takes no value").arg(name));
            if (argc != 2)
                return fail(QStringLiteral("%1 goes alone, without %2")
                                .arg(name, QString::fromLocal8Bit(argv[i == 1 ? 2 : 1])));
            if (name == QLatin1String("--help")) {
                for (const char *text : syntax.Help)
                    std::fputs(text, stdout);
            } else {
                std::printf("%s %s\n", syntax.Program, qPrintable(ixo::IxoVersion()));
            }
            exitCode = 0;
            return false;
        }
        const TToolOption *option = nullptr;
        for (const TToolOption &o : syntax.Options)
            if (name == QLatin1String(o.Name)) option = &o;
        if (!option) return fail(QStringLiteral("unknown option %1").arg(name));
        if (hasValue && !option->TakesValue) return fail(QStringLiteral("%1 takes no value").arg(name));
        if (option->TakesValue && !hasValue) {
            if (i + 1 >= argc || QString::fromLocal8Bit(argv[i + 1]).startsWith(QLatin1String("--")))
                return fail(QStringLiteral("%1 needs a value").arg(name));
            value = QString::fromLocal8Bit(argv[++i]);
        }
        if (!option->Repeatable && seen.contains(name)) return fail(QStringLiteral("%1 is given twice").arg(name));
        seen << name;
        args.push_back({name, value});
    }
    if (operands < qsizetype(syntax.Operands.size())) {
        // All that is missing, in one line: "give the pages (...) and the image file (...)".
        QStringList missing;
        for (auto it = syntax.Operands.begin() + operands; it != syntax.Operands.end(); ++it)
            missing << QString::fromUtf8(*it);
        const QString last = missing.takeLast();
        return fail(QStringLiteral("give ") +
                    (missing.isEmpty() ? last : missing.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last));
    }
    return true;
}
