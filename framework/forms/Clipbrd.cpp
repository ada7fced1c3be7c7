/*
 * Serves clipboard text through Qt's system clipboard when the running application is a
 * QGuiApplication, and otherwise through a process-wide string. Clipboard returns one shared
 * TClipboard, and Clear empties both stores.
 */
#include "framework/forms/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ixo {

namespace {
QClipboard *System()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}
QString &Local()
{
    static QString text;
    return text;
}
} // namespace

QString TClipboard::AsText() const
{
    if (QClipboard *c = System()) return c->text();
    return Local();
}

void TClipboard::SetAsText(const QString &text)
{
    if (QClipboard *c = System())
        c->setText(text);
    else
        Local() = text;
}

bool TClipboard::HasText() const
{
    // Empty text counts as no text.
    return !AsText().isEmpty();
}

void TClipboard::Clear()
{
    if (QClipboard *c = System()) c->clear();
    Local().clear();
}

TClipboard &Clipboard()
{
    static TClipboard clipboard;
    return clipboard;
}

} // namespace ixo
