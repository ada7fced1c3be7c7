#pragma once
// Applying an edit mask to a text for display, as the framework's masked edit
// shows it. A mask is "<picture>[;<save literals>[;<blank>]]":
//   0 9 # L l A a C c   character places (required or optional; not validated here)
//   > < <>             upper case, lower case, no change for the places that follow
//   \x                 x as a literal;  _ a blank;  / : the date and time separators
//   !                  short texts are aligned to the end of the mask
//   anything else      a literal
// With the second field "0" the text holds only the characters of the places
// and the literals are put in; otherwise the text is expected to hold the
// literals already, and each run of places between two literals is padded
// with blanks to its width. Places without a character show a blank; characters
// of the text beyond the mask are kept at the end.
#include "framework/IxoCoreExport.h"
#include "framework/rtl/FormatSettings.h"

#include <QString>

namespace ixo {

IXO_CORE_EXPORT QString FormatMaskText(const QString &editMask, const QString &value);
IXO_CORE_EXPORT QString FormatMaskText(const QString &editMask, const QString &value, const TFormatSettings &fs);

} // namespace ixo
