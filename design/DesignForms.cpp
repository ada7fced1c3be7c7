#include "design/DesignForms.h"

#include "framework/classes/Filer.h"

#include <QString>

namespace ixo {

void ReadDesignForm(TComponent *form, const QString &name)
{
    const QByteArray text = DesignFormText(name);
    if (text.isEmpty()) throw EReadError(QStringLiteral("No form definition %1").arg(name));
    TReader reader(QString::fromUtf8(text));
    reader.ReadRootComponent(form);
    // A report whose label lost its variable would print quietly wrong.
    if (!reader.UnresolvedReferences().isEmpty())
        throw EReadError(QStringLiteral("%1: unresolved references: %2")
                             .arg(name, reader.UnresolvedReferences().join(QStringLiteral(", "))));
}

} // namespace ixo
