#pragma once
// The clipboard object: text through the system clipboard when there is a
// GUI application, else a store of the process's own.
#include <QString>

namespace ixo {

class TClipboard {
public:
    QString AsText() const;
    void SetAsText(const QString &text);
    bool HasText() const;
    void Clear();
};

TClipboard &Clipboard();

} // namespace ixo
