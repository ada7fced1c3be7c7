#pragma once
// The form definitions the design-time reports are read from, carried in
// the package (design/forms/*.ixr).
#include "framework/designer/IxoDesignExport.h"

#include <QByteArray>

class QString;

namespace ixo {

class TComponent;
class TObject;
class TVrnVar;

// The definition named `name` (its file name without extension: "IxoOView",
// "VRNVREP", "ixodiag"); empty for an unknown name.
IXO_DESIGN_AUTOTEST_EXPORT QByteArray DesignFormText(const QString &name);

// Reads the definition `name` into `form`, whose class publishes the
// handlers the definition names. A definition that does not read (an
// unknown class, property or handler, or a reference left unresolved)
// raises EReadError.
IXO_DESIGN_AUTOTEST_EXPORT void ReadDesignForm(TComponent *form, const QString &name);

// For the forms' data events: ends the walk of the page or sub-data band
// that sent the event (`finished` true), or lets it go on.
IXO_DESIGN_AUTOTEST_EXPORT void SetDataFinished(TObject *sender, bool finished);
// The report variable `name` of a form; raises when the definition has none.
IXO_DESIGN_AUTOTEST_EXPORT TVrnVar *FormVar(const TComponent &form, const char *name);

} // namespace ixo
