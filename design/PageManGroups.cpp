/*
 * Adds, deletes and reorders the groups of a group page, keeping the rows of grouplist and the
 * entries of FGroupPosList at the same indexes. Each change ends with reordering and refreshing
 * the lists, then marks the page modified.
 */
#include "design/PageMan.h"

#include "design/PageManShared.h"
#include "design/VrnDataLists.h"
#include "design/VrnVOpt.h"
#include "framework/forms/ExtCtrls.h"
#include "framework/forms/Menus.h"
#include "framework/graphics/Canvas.h"
#include "framework/messages/Application.h"
#include "framework/messages/Messages.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoUtil.h"
#include "report/IxoPage.h"
#include "report/VrnBand.h"
#include "report/VrnPage.h"
#include "report/VrnUtil.h"
#include <algorithm>

namespace ixo {

using namespace pageman;

// ---- groups ------------------------------------------------------------------------------------

void TVrnPageManager::GroupAddClick(TObject *)
{
    // Only a TVrnGrouppage takes groups.
    TVrnPage *page = dynamic_cast<TVrnGrouppage *>(GroupPage());
    if (!page) return;
    auto *group = new TVrnGroup(page->Owner());
    TComponentRef<TVrnGroup> ref(group);
    try {
        NameNew(group, QStringLiteral("Group"));
        group->SetParent(page);
        grouplist->Items().Add(group->Name());
        FGroupPosList.emplace_back(group);
        group->AddBands(page);
        // The level is the row count after adding, so a third group gets level 3 and becomes the
        // last.
        group->SetLevel(grouplist->Items().Count());
        OrderAndArrange();
        UpdateOutline();
        grouplistClick(grouplist);
        Modified();
    } catch (...) {
        // Removes every entry for the group, last first, so the earlier indexes stay valid. The
        // grouplist row at the same index goes with each entry.
        for (size_t i = FGroupPosList.size(); i-- > 0;)
            if (FGroupPosList[i].Get() == group) {
                FGroupPosList.erase(FGroupPosList.begin() + ptrdiff_t(i));
                if (int(i) < grouplist->Items().Count()) grouplist->Items().Delete(int(i));
            }
        // The group is deleted only if the reference still holds it.
        if (ref) group->SafeDelete();
        throw;
    }
}

void TVrnPageManager::GroupDeleteClick(TObject *)
{
    TVrnGroup *group = SelectedGroup();
    TVrnPage *page = GroupPage();
    if (!group || !page) return;
    ComponentSelect(FPageDesigner, page);
    if (RefuseInherited(nullptr, group)) return;
    // Header and footer are held by reference because deleting their attached bands may free them.
    const TComponentRef<TVrnBand> header(group->Header()), footer(group->Footer());
    TComponentRef<TVrnGroup> ref(group);
    for (const auto *band : {&header, &footer}) {
        DeleteSubBandsOf(band->Get());
        DeleteSubDataBandsOf(band->Get());
    }
    // If the cascades freed the group, nothing is left to remove.
    if (!ref) return;
    group->SetParent(nullptr);
    const int index = GroupIndex();
    // The row goes with the group, and the selection with it.
    grouplist->SetItemIndex(-1);
    if (index >= 0 && index < grouplist->Items().Count()) grouplist->Items().Delete(index);
    if (index >= 0 && index < int(FGroupPosList.size())) FGroupPosList.erase(FGroupPosList.begin() + index);
    group->SafeDelete();
    // Renumbers the remaining live groups 1, 2, 3… in list order, closing the gap.
    int32_t level = 1;
    for (const auto &entry : FGroupPosList)
        if (TVrnGroup *g = entry.Get(); Alive(g)) g->SetLevel(level++);
    page->ArrangeBands();
    page->OrderBands();
    Modified();
    UpdateOutline();
    grouplistClick(grouplist);
}

void TVrnPageManager::MoveUpClick(TObject *)
{
    TVrnGroup *group = SelectedGroup();
    if (!group) return;
    // The level shifts by two, not one, and OrderAndArrange then places the group.
    group->SetLevel(group->Level() - 2);
    OrderAndArrange();
    UpdateLists();
    Modified();
}

void TVrnPageManager::MoveDownClick(TObject *)
{
    TVrnGroup *group = SelectedGroup();
    if (!group) return;
    group->SetLevel(group->Level() + 2);
    OrderAndArrange();
    UpdateLists();
    Modified();
}

} // namespace ixo
