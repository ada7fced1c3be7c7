#include "design/VrnDataLists.h"

#include "framework/designer/DesignIntf.h"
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

} // namespace

void VrnSetDataLists(TVrnPage &page, IDesigner &designer)
{
    page.FullDSList().clear();
    page.FullDSNames().clear();
    designer.GetComponentNames(TDataSource::StaticClass(),
                               [&](const QString &name) { VrnAddDataList(page, designer, name); });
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
