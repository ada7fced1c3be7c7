#include "design/VrnDataLists.h"

#include "framework/designer/DesignIntf.h"
#include "framework/designer/DesignProps.h"
#include "framework/designer/DesignSession.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoUtil.h"
#include "report/VrnPage.h"

#include <algorithm>

namespace ixo {

namespace {

// Whether the designed root's class is a proper descendant of the class of
// the data source's owner.
bool RootDescendsFromOwner(IDesigner &designer, const TDataSource *source)
{
    const TComponent *owner = source->Owner();
    const TComponent *root = designer.GetRoot();
    if (!owner || !root) return false;
    const QString ownerClass = DesignClassName(owner);
    return !SameText(DesignClassName(root), ownerClass) && DesignClassInheritsFrom(root, ownerClass);
}

// Whether a component of the designed root (or the root) already refers to
// the other module's root or to one of its components.
bool RootUses(TComponent *root, const TComponent *other)
{
    auto refers = [other](TComponent *c) {
        for (const TPropSlot &slot : ReferenceSlots(c)) {
            const auto *target = dynamic_cast<const TComponent *>(slot.Prop->GetObj(slot.Object));
            if (target && (target == other || target->Owner() == other)) return true;
        }
        return false;
    };
    if (refers(root)) return true;
    for (TComponent *c : root->ComponentList())
        if (refers(c)) return true;
    return false;
}

// Whether the designer offers the data source to the designed form: its
// own, and another module's only once the form uses that module. Every
// source listed gets a guide and variables at the next refresh, so a
// module merely open beside the form must not be linked to it unasked.
bool OfferedToRoot(IDesigner &designer, const QString &name)
{
    TComponent *root = designer.GetRoot();
    TComponent *source = designer.GetComponent(name);
    if (!root || !source) return false;
    const TComponent *owner = source->Owner();
    return owner == root || !owner || RootUses(root, owner);
}

} // namespace

void VrnSetDataLists(TVrnPage &page, IDesigner &designer)
{
    page.FullDSList().clear();
    page.FullDSNames().clear();
    designer.GetComponentNames(TDataSource::StaticClass(), [&](const QString &name) {
        if (OfferedToRoot(designer, name)) VrnAddDataList(page, designer, name);
    });
}

void VrnAddDataList(TVrnPage &page, IDesigner &designer, const QString &name)
{
    auto *source = dynamic_cast<TDataSource *>(designer.GetComponent(name));
    if (!source) return;
    auto &list = page.FullDSList();
    if (std::any_of(list.begin(), list.end(), [source](const TComponentRef<TDataSource> &s) { return s == source; }))
        return;
    if (!IxoIsAncestor(source) && designer.IsComponentLinkable(source) && RootDescendsFromOwner(designer, source))
        return;
    page.FullDSNames().append(name);
    list.emplace_back(source);
}

} // namespace ixo
