/*
 * Loads a design-time form from its packaged definition text and gives the forms' handlers two
 * helpers. One ends or continues the data walk of the page or sub-data band that sent an event;
 * the other looks up a named report variable and raises when there is none.
 */
#include "design/DesignForms.h"

#include "framework/classes/Filer.h"
#include "report/VrnBand.h"
#include "report/VrnPage.h"
#include "report/VrnVar.h"

#include <QString>

namespace ixo {

void ReadDesignForm(TComponent *form, const QString &name)
{
    const QByteArray text = DesignFormText(name);
    // An empty text means the name is unknown, so reading stops before any reader is made.
    if (text.isEmpty()) throw EReadError(QStringLiteral("No form definition %1").arg(name));
    TReader reader(QString::fromUtf8(text));
    // References are checked only after the whole root component has been read; the error lists
    // every unresolved one, joined by commas.
    reader.ReadRootComponent(form);
    // A report whose label lost its variable would print quietly wrong.
    if (!reader.UnresolvedReferences().isEmpty())
        throw EReadError(QStringLiteral("%1: unresolved references: %2")
                             .arg(name, reader.UnresolvedReferences().join(QStringLiteral(", "))));
}

void SetDataFinished(TObject *sender, bool finished)
{
    // A sender that is neither a page nor a sub-data band is ignored.
    if (auto *page = dynamic_cast<TVrnPage *>(sender))
        page->SetDataIsFinished(finished);
    else if (auto *band = dynamic_cast<TVrnSubDataBand *>(sender))
        band->SetDataIsFinished(finished);
}

TVrnVar *FormVar(const TComponent &form, const char *name)
{
    // A component of that name that is not a TVrnVar counts the same as no component.
    auto *var = dynamic_cast<TVrnVar *>(form.FindComponent(QLatin1String(name)));
    if (!var) throw Exception(QStringLiteral("%1 has no variable %2").arg(form.Name(), QLatin1String(name)));
    return var;
}

} // namespace ixo
