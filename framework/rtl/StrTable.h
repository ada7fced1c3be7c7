#pragma once
// The library's string table: user-facing texts loaded by number, kept in
// resources/strings.txt and compiled into the library.
#include "framework/IxoCoreExport.h"

#include <QString>

namespace ixo {

// The text with this number, or an empty text for an unknown number.
IXO_CORE_EXPORT QString LoadStr(int id);

} // namespace ixo
