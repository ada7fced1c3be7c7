#pragma once
// --help and --version, which every program of the package answers when it is
// given either alone: before anything of the window system starts, so that
// neither needs a display.
#include "output/IxoUtil.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

// True when the command line was one of them and it has been answered (on
// the standard output); `help` is printed piece after piece.
inline bool AnswerStandardOption(int argc, char **argv, const char *program, std::initializer_list<const char *> help)
{
    if (argc != 2) return false;
    if (std::strcmp(argv[1], "--help") == 0) {
        for (const char *text : help)
            std::fputs(text, stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", program, qPrintable(ixo::IxoVersion()));
        return true;
    }
    return false;
}
