#pragma once
// The clipboard object: text through the system clipboard when there is a
// GUI application, else a store of the process's own.
#include "framework/IxoCoreExport.h"

#include <QString>

namespace ixo {

class IXO_CORE_EXPORT TClipboard {
public:
    QString AsText() const;
    void SetAsText(const QString &text);
    bool HasText() const;
    void Clear();
};

IXO_CORE_EXPORT TClipboard &Clipboard();

} // namespace ixo
