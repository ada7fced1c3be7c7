#include "report/VrnParents.h"

#include "framework/forms/Forms.h"
#include "framework/rtl/Exceptions.h"
#include "report/IxoPage.h"
#include "report/VrnBand.h"
#include "report/VrnCtrl.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnVar.h"

namespace ixo {

namespace {

// What an object of a report is called, with its article; anything else
// by its class name.
QString KindName(const TObject *object)
{
    // The most derived kinds first: a data footer band is a data header band.
    if (dynamic_cast<const TVrnSubBand *>(object)) return QStringLiteral("a sub band");
    if (dynamic_cast<const TVrnOverlayBand *>(object)) return QStringLiteral("an overlay band");
    if (dynamic_cast<const TVrnSubDataBand *>(object)) return QStringLiteral("a sub-data band");
    if (dynamic_cast<const TVrnDataFootBand *>(object)) return QStringLiteral("a data footer band");
    if (dynamic_cast<const TVrnDataHeadBand *>(object)) return QStringLiteral("a data header band");
    if (dynamic_cast<const TVrnBand *>(object)) return QStringLiteral("a band");
    if (dynamic_cast<const TVrnGrouppage *>(object)) return QStringLiteral("a group page");
    if (dynamic_cast<const TVrnPage *>(object)) return QStringLiteral("a page");
    if (dynamic_cast<const TVrnReport *>(object)) return QStringLiteral("a report");
    if (dynamic_cast<const TVrnLevel *>(object)) return QStringLiteral("a level");
    if (dynamic_cast<const TVrnGroup *>(object)) return QStringLiteral("a group");
    if (dynamic_cast<const TVrnVar *>(object)) return QStringLiteral("a variable");
    if (dynamic_cast<const TVrnLabel *>(object)) return QStringLiteral("a label");
    if (dynamic_cast<const TVrnDSGuide *>(object)) return QStringLiteral("a data-source guide");
    if (dynamic_cast<const TCustomForm *>(object)) return QStringLiteral("a form");
    return QStringLiteral("a ") + object->ClassName();
}

} // namespace

void VrnRefuseParent(const TComponent *child, const TWinControl *parent)
{
    const QString kind = KindName(child);
    // A page that is not a group page: the kinds only a group page takes.
    if (dynamic_cast<const TVrnPage *>(parent) && !dynamic_cast<const TVrnGrouppage *>(parent))
        throw EAbort(QStringLiteral("only a group page can hold ") + kind);
    throw EAbort(KindName(parent) + QStringLiteral(" cannot hold ") + kind);
}

} // namespace ixo
