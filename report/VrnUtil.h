#pragma once
// Naming and text helpers of the report engine: turning class names and
// free texts into valid, unique component names, and the blank tests the
// engine and the designer share.
#include "framework/IxoCoreExport.h"

#include <QString>

namespace ixo {

class TComponent;

// S without a leading "TVrn" (any letter case, only when something follows
// it), else without a leading T or t (only when something follows it).
IXO_CORE_EXPORT QString VrnStripFirst(const QString &S);

// An identifier made from S (stripped first when Strip is set): a first
// character outside A-Z, a-z and '_', and any later one outside 0-9, A-Z,
// a-z and '_', becomes '_'. An empty text stays empty.
IXO_CORE_EXPORT QString VrnMakeValidIDent(const QString &S, bool Strip);

// Names the component Ident. False for a blank or invalid identifier, or
// when the component refuses the name (EComponentError); any other
// exception passes.
IXO_CORE_EXPORT bool VrnSetComponentName(TComponent *Component, const QString &Ident);

// Names the component from Base: N, then N1, N2, ... until one is taken,
// where N is VrnMakeValidIDent(Base, Strip). False when N is blank or not an
// identifier. Raises EComponentError when no name is accepted within the
// owner's component count + 1 numbered tries.
IXO_CORE_EXPORT bool VrnAutoSetComponentName(TComponent *Component, const QString &Base, bool Strip);

// True when S is empty or only blanks (U+0020).
IXO_CORE_EXPORT bool VrnEmpty(const QString &S);
// S without its trailing blanks (U+0020).
IXO_CORE_EXPORT QString VrnRightTrim(const QString &S);

} // namespace ixo
