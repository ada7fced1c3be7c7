#pragma once
// What the band manager's files share: its re-entry guard, and the making
// and freeing of bands and their levels.
#include "framework/classes/Component.h"
#include "framework/designer/IxoDesignExport.h"
#include "framework/rtl/SysUtils.h"
#include "report/VrnBand.h"
#include "report/VrnPage.h"
#include "report/VrnUtil.h"

#include <QString>

namespace ixo::pageman {

IXO_DESIGN_AUTOTEST_EXPORT inline const char *const kAncestorRefusal =
    "Selection contains a component introduced in an ancestor form which cannot be deleted";

// Holds one of the window's re-entry guards for a scope and clears it on the
// way out, an exception included, so one failure never stops the operation
// for good.
class IXO_DESIGN_AUTOTEST_EXPORT TGuard {
public:
    explicit TGuard(bool &flag) : FFlag(flag) { FFlag = true; }
    ~TGuard() { FFlag = false; }
    TGuard(const TGuard &) = delete;
    TGuard &operator=(const TGuard &) = delete;

private:
    bool &FFlag;
};

// A band of that kind; a missing band is of none.
inline bool IsKind(const TVrnBand *b, TVrnBandKind kind)
{
    return b && b->Kind() == kind;
}
inline bool IsDataHeadOrFoot(const TVrnBand *b)
{
    return IsKind(b, bkDataHead) || IsKind(b, bkDataFoot);
}

inline bool Alive(const TComponent *c)
{
    return c && !c->IsDestroying();
}

// Names a new component from `base` (no class prefix stripped). A base that
// gives no identifier, and a name that is refused at every try, count as no
// name at all.
inline bool NameNew(TComponent *component, const QString &base)
{
    try {
        return VrnAutoSetComponentName(component, base, false);
    } catch (const EComponentError &) {
        return false;
    }
}

// A level of its own for a new band: owner the page's owner, parent the page.
inline TVrnLevel *NewLevel(TVrnPage *page, TVrnBand *band, bool isHeader)
{
    auto *level = new TVrnLevel(page->Owner());
    try {
        level->SetParent(page);
        NameNew(level, band->Name() + QStringLiteral("Level"));
        level->SetIsHeader(isHeader);
    } catch (...) {
        level->Free();
        throw;
    }
    band->SetUpdatelevel(level);
    return level;
}

inline void FreeLevelOf(TVrnBand *band)
{
    if (TVrnLevel *level = band->Updatelevel()) {
        level->SetParent(nullptr);
        level->Free();
    }
}

// Takes a band off its page and frees it.
inline void DropBand(TVrnBand *band)
{
    band->SetParent(nullptr);
    band->SafeDelete();
}

inline void SizeNewBand(TVrnBand *band)
{
    band->SetHeight(20);
    band->SetTop(0);
    band->SetWidth(200);
}

} // namespace ixo::pageman
