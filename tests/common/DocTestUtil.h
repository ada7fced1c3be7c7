#pragma once
// Documents and printers for the tests of the output layer: a small recorded
// document of known pages, and the fake printer backend with one printer.
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace ixo {
class TFakePrinterBackend;
class TIxoIxoFile;
} // namespace ixo

namespace ixo::test {

// The base with a number no earlier call gave: printer capabilities are
// cached by printer name for the life of the process, so a test that changes
// a printer gives it a name of its own.
QString Fresh(const char *base);

// A document at 600 pixels per inch whose pages are Letter in the given
// orientations (DMORIENT_*), each holding a black one-inch square at one inch
// from the top left corner. Unfinished, it is still recording its last page;
// finished, it is complete (EndDoc, 100 percent done).
std::shared_ptr<TIxoIxoFile> MakeDoc(const std::vector<int16_t> &orientations, const QString &description = {},
                                     bool finish = true);
// The same with `pages` portrait pages.
std::shared_ptr<TIxoIxoFile> MakeDoc(int pages, const QString &description = {}, bool finish = true);

// Makes a fake printer backend the process's printer backend, with one
// printer, an office printer (TFakePrinterBackend::OfficePrinter) of the given
// name, as the default; returns the backend, owned by the printer object.
TFakePrinterBackend &InstallFakePrinter(const QString &name);

} // namespace ixo::test
