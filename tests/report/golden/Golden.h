#pragma once
// The golden reports: small report definitions (tests/data/reports/*.ixr)
// read into the application's form class, run over a SQLite file the test
// makes from golden.sql and over in-memory rows, and compared with the
// expected documents under tests/report/golden/expected.
#include "framework/forms/Forms.h"
#include "output/IxoOut.h"
#include "report/VrnCtrl.h"
#include "report/VrnVar.h"

namespace ixo::test {

// The application's form: the handlers the definitions name by handler name.
class TGoldenForm : public TForm {
    IXO_CLASS(TGoldenForm, TForm)
public:
    explicit TGoldenForm(TComponent *owner) : TForm(owner) {}
    static void Publish(TPublisher<TGoldenForm> &p);
    // "Page n of m": m is known in the second pass of a two-pass report.
    void PageOfPagesGetData(TVrnVar *var);
    // A cross from corner to corner of the label.
    void DrawMark(TVrnLabel *label, TIxoCanvas *canvas, const TRect &rect);
};

// The reports that are also built in code; each builds into an empty form
// what the definition of the same name holds.
void BuildLabels(TGoldenForm &form);
void BuildBands(TGoldenForm &form);
void BuildGroups(TGoldenForm &form);

} // namespace ixo::test
