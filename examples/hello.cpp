// The first example: starts the library as an application would and prints
// what it is. Later examples record, print and preview documents.
#include "framework/rtl/StrTable.h"
#include "framework/rtl/SysUtils.h"
#include "framework/rtl/UnitInit.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("IxoReport is loaded (units started: %s).\n", ixo::UnitsInitialized() ? "yes" : "no");
    std::printf("Temporary files go to %s\n", qPrintable(ixo::GetTempPath()));
    return 0;
}
