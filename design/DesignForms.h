#pragma once
// The form definitions the design-time reports are read from, carried in
// the package (design/forms/*.ixr).
#include <QByteArray>

class QString;

namespace ixo {

class TComponent;

// The definition named `name` (its file name without extension: "IxoOView",
// "VRNVREP", "ixodiag"); empty for an unknown name.
QByteArray DesignFormText(const QString &name);

// Reads the definition `name` into `form`, whose class publishes the
// handlers the definition names. A definition that does not read (an
// unknown class, property or handler, or a reference left unresolved)
// raises EReadError.
void ReadDesignForm(TComponent *form, const QString &name);

} // namespace ixo
