#pragma once
// The form definitions the design-time reports are read from, carried in
// the package (design/forms/*.ixr).
#include <QByteArray>

class QString;

namespace ixo {

class TComponent;
class TObject;
class TVrnVar;

// The definition named `name` (its file name without extension: "IxoOView",
// "VRNVREP", "ixodiag"); empty for an unknown name.
QByteArray DesignFormText(const QString &name);

// Reads the definition `name` into `form`, whose class publishes the
// handlers the definition names. A definition that does not read (an
// unknown class, property or handler, or a reference left unresolved)
// raises EReadError.
void ReadDesignForm(TComponent *form, const QString &name);

// For the forms' data events: ends the walk of the page or sub-data band
// that sent the event (`finished` true), or lets it go on.
void SetDataFinished(TObject *sender, bool finished);
// The report variable `name` of a form; raises when the definition has none.
TVrnVar *FormVar(const TComponent &form, const char *name);

} // namespace ixo
