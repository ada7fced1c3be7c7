/*
 * Rebuilds and owner-draws the band manager's two lists from the current page: grouplist with
 * FGroupPosList, and BandList with FRows. Row i of each list box stays entry i of its vector. The
 * flags InUpdateLists and InUpdateOutline stop re-entry while a rebuild runs, and band rows are
 * not drawn during one. A band row is indented by Depth and coloured by kind. DrawTreeLines joins
 * it to its family using RowOf, GroupOf, IsFirst and IsLast. A data source column on the right
 * turns red when the update levels differ. A group row shows its name, variable and OnCheckBroken
 * handler in three columns.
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

// ---- the lists --------------------------------------------------------------------------------

void TVrnPageManager::UpdateLists()
{
    // Clearing the list can trigger drawing or clicks that would call back in here; the guard flag
    // blocks that for the scope.
    if (InUpdateLists) return;
    TGuard guard(InUpdateLists);
    grouplist->Clear();
    FGroupPosList.clear();
    auto *page = dynamic_cast<TVrnGrouppage *>(GroupPage());
    if (page)
        for (TVrnGroup *group : ListCopy(page->Groups())) {
            grouplist->Items().Add(group->Name());
            FGroupPosList.emplace_back(group);
        }
    SetCaption(QStringLiteral("Band Manager for ") + (FPage ? FPage->Name() : QString()));
    UpdateOutline();
}

void TVrnPageManager::UpdateOutline()
{
    if (InUpdateOutline) return;
    TGuard guard(InUpdateOutline);
    BandList->Clear();
    FRows.clear();
    if (TVrnPage *page = GroupPage())
        for (TVrnBand *band : ListCopy(page->Bands())) {
            FRows.emplace_back(band);
            BandList->Items().Add(band->BandName());
        }
}

void TVrnPageManager::BandListClick(TObject *)
{
    if (TVrnBand *band = SelectedBand()) ComponentSelect(FPageDesigner, band);
    // A band selection clears the group selection, so only one of the two is shown as selected.
    grouplist->SetItemIndex(-1);
}

void TVrnPageManager::grouplistClick(TObject *)
{
    if (TVrnGroup *group = SelectedGroup()) ComponentSelect(FPageDesigner, group);
}

int TVrnPageManager::RowOf(const TVrnBand *band) const
{
    if (!band) return -1;
    for (size_t i = 0; i < FRows.size(); ++i)
        if (FRows[i].Get() == band) return int(i);
    return -1;
}

TVrnGroup *TVrnPageManager::GroupOf(const TVrnBand *band) const
{
    TVrnPage *page = GroupPage();
    if (!page || !band) return nullptr;
    TVrnGroup *found = nullptr;
    // If several groups name the band, the last one in the page's order wins.
    for (TVrnGroup *group : ListCopy(page->Groups()))
        if (group->Header() == band || group->Footer() == band) found = group;
    return found;
}

bool TVrnPageManager::IsGroupHeader(const TVrnBand *band) const
{
    TVrnGroup *group = GroupOf(band);
    return group && group->Header() == band;
}

bool TVrnPageManager::IsGroupFooter(const TVrnBand *band) const
{
    TVrnGroup *group = GroupOf(band);
    return group && group->Footer() == band;
}

// The depth counts the attached links above the band, then adds the depth of the root it reaches.
int TVrnPageManager::Depth(TVrnBand *band) const
{
    int count = 0;
    std::vector<const TVrnBand *> seen;
    TVrnBand *current = band;
    while (current && current->IsAttached()) {
        // A chain of attached bands that comes back on itself ends here.
        if (std::find(seen.begin(), seen.end(), current) != seen.end()) return count;
        seen.push_back(current);
        ++count;
        current = current->Band();
    }
    if (!current || IsKind(current, bkOverlay)) return count;
    TVrnPage *page = GroupPage();
    // Below Detail, which sits beneath every group: a band attached to Detail, with 2 groups, gets
    // 1 + 1 + 2 = 4.
    if (page && current == page->Detail()) return count + 1 + ListCount(page->Groups());
    // A group header or footer sits one deeper than its group's level, so level 1 gives 2.
    if (TVrnGroup *group = GroupOf(current)) return count + group->Level() + 1;
    return count;
}

bool TVrnPageManager::IsFirst(int pos, const TVrnBand *band) const
{
    // A band's family is its own band and every row hanging on that band. IsFirst is true when pos
    // is the first such row.
    const TVrnBand *family = band->Band();
    for (int r = 0; r < int(FRows.size()); ++r) {
        TVrnBand *b = RowBand(r);
        if (b && (b == family || b->Band() == family)) return r == pos;
    }
    return false;
}

bool TVrnPageManager::IsLast(int pos, const TVrnBand *band) const
{
    const TVrnBand *family = band->Band();
    for (int r = int(FRows.size()) - 1; r >= 0; --r) {
        TVrnBand *b = RowBand(r);
        // Rows with no band of their own are skipped, so an unattached parent never counts as the
        // last row.
        if (b && b->Band() && (b == family || b->Band() == family)) return r == pos;
    }
    return false;
}

bool TVrnPageManager::IsSameLevel(const TComponent *DataSource, const TVrnBand *Band) const
{
    TVrnPage *page = GroupPage();
    if (!DataSource || !Band || !page) return false;
    for (TVrnDSGuide *guide : ListCopy(page->DataSourceList()))
        if (guide->DataSource() == DataSource) return guide->UpdateLevel() == Band->Updatelevel();
    return false;
}

void TVrnPageManager::DrawTreeLines(TCanvas &cv, int pos, TVrnBand *band, const TRect &row, int32_t left)
{
    TVrnPage *page = GroupPage();
    TVrnBand *detail = page ? page->Detail() : nullptr;
    const bool header = IsGroupHeader(band), footer = IsGroupFooter(band);
    // Unattached bands other than Detail and group headers or footers get no lines.
    if (!band->Band() && band != detail && !header && !footer) return;

    // mid is the vertical middle of the row.
    const int32_t mid = row.Bottom - BandList->ItemHeight() / 2;
    const bool top = IsFirst(pos, band) || band == detail || header;
    // The stub joins downward unless this is the family's last row, and upward unless it is the
    // first. A sub band printed above never joins downward.
    bool bottom = IsLast(pos, band) || band == detail || footer;
    if (auto *sub = dynamic_cast<TVrnSubBand *>(band); sub && sub->Above()) bottom = false;
    cv.MoveTo(left - 5, mid);
    cv.LineTo(left - 1, mid);
    if (!bottom) {
        cv.MoveTo(left - 5, mid);
        cv.LineTo(left - 5, row.Bottom + 1);
    }
    if (!top) {
        cv.MoveTo(left - 5, mid);
        cv.LineTo(left - 5, row.Top - 1);
    }

    // The columns of the families this row lies inside, walking up from the
    // band's own.
    const std::vector<TVrnGroup *> groups = page ? ListCopy(page->Groups()) : std::vector<TVrnGroup *>();
    TVrnBand *q = band->Band();
    if (!q) q = band;
    // Draws one column per depth step, walking up through the families. Column i sits at row.Left
    // + 10*i - 15, so depth 3 gives columns at Left+15, +5 and -5.
    for (int i = Depth(band); i >= 0 && q; --i) {
        const int e = RowOf(q);
        const int below = Depth(q) + 1;
        bool draw;
        // Whether q's column passes through this row depends on whether q's own row lies below or
        // above it.
        if (e > pos)
            draw = (!q->Band() || RowOf(q->Band()) < e) && !(IsGroupHeader(q) && i == below);
        else
            draw = (!IsLast(e, q) || RowOf(q->Band()) > e) && !(IsGroupFooter(q) && i == below);
        // Detail's column shows only on Detail's own row.
        if (q == detail && e != pos) draw = false;
        if (draw) {
            const int32_t x = row.Left + 10 * i - 15;
            cv.MoveTo(x, row.Top - 1);
            cv.LineTo(x, row.Bottom + 1);
        }
        if (q->Band()) {
            q = q->Band();
        } else if (q == detail) {
            // Above Detail comes the footer of the last group in the page's list.
            q = groups.empty() ? nullptr : groups.back()->Footer();
        } else if (TVrnGroup *group = GroupOf(q); group && group->Level() > 0) {
            const bool isHeader = IsGroupHeader(q);
            const size_t outer = size_t(group->Level() - 1);
            // Above a group header or footer comes the header or footer of the group at position
            // level - 1 in the page's list, or nothing past its end.
            q = outer < groups.size() ? (isHeader ? groups[outer]->Header() : groups[outer]->Footer()) : nullptr;
        } else {
            q = nullptr;
        }
    }
}

void TVrnPageManager::BandListDrawItem(TWinControl *, int Index, TRect Rect, TOwnerDrawState State)
{
    if (InUpdateLists) return;
    TVrnBand *band = RowBand(Index);
    if (!band) return;
    TVrnPage *page = GroupPage();
    TCanvas &cv = BandList->Canvas();

    TColor kind = clBlack;
    if (GroupOf(band))
        kind = clGreen;
    else if (IsKind(band, bkMain))
        kind = clBlue;
    else if (IsKind(band, bkSubData))
        kind = clMaroon;
    else if (IsDataHeadOrFoot(band))
        kind = clGreen;
    // A selected row shows the kind colour as its background; other rows show it in the text.
    const bool selected = State & odSelected;
    auto paint = [&](TColor color) {
        if (selected)
            cv.Brush().SetColor(color);
        else
            cv.Font().SetColor(color);
    };
    paint(kind);
    cv.FillRect(Rect);
    TRect text = Rect;
    text.Left += 10 * Depth(band);
    cv.Pen().SetWidth(1);
    cv.Pen().SetColor(clBlack);
    DrawTreeLines(cv, Index, band, Rect, text.Left);
    cv.TextRect(text, text.Left + 2, text.Top + 1, band->BandName());

    TRect right = Rect;
    // The data source column takes the right 40 percent: in a row 300 wide it starts 120 pixels
    // before the right edge.
    right.Left = Rect.Right - int32_t(Round(0.4 * (Rect.Right - Rect.Left)));
    QString source;
    TDataSource *dataSource = nullptr;
    if (auto *data = dynamic_cast<TVrnSubDataBand *>(band)) {
        dataSource = data->DataSource();
        source = dataSource ? dataSource->Name() : QStringLiteral("Fill in DataSource.");
    } else if (page && band == page->Detail()) {
        dataSource = page->DataSource();
        source = dataSource ? dataSource->Name() : QStringLiteral("Fill in DataSource");
    }
    if (!source.isEmpty() || dataSource) {
        // A data source whose guide is on another update level is shown in red. The window caption
        // gets a "* " prefix once.
        const bool mismatch = dataSource && !IsSameLevel(dataSource, band);
        if (mismatch) {
            source += QStringLiteral(" (UpdateLevels do not match)");
            paint(clRed);
        }
        cv.TextRect(right, right.Left, right.Top + 1, source);
        if (mismatch) {
            paint(kind);
            if (!Caption().startsWith(QStringLiteral("* "))) SetCaption(QStringLiteral("* ") + Caption());
        }
        // The column heading follows the drawn column.
        dslabel->SetLeft(right.Left);
    } else if (auto *overlay = dynamic_cast<TVrnOverlayBand *>(band)) {
        const QString offset =
            (overlay->First() ? QStringLiteral("PrintFirst at Offset: ") : QStringLiteral("PrintLast at Offset: ")) +
            QString::number(overlay->TopOffset());
        cv.TextRect(right, right.Left, right.Top + 1, offset);
    }
}

void TVrnPageManager::grouplistDrawItem(TWinControl *, int Index, TRect Rect, TOwnerDrawState)
{
    TVrnGroup *group = RowGroup(Index);
    if (!group) return;
    TCanvas &cv = grouplist->Canvas();
    QString variable = group->Variable() ? group->Variable()->Name() : QString();
    QString event = IxoGetMethodValue(group, QStringLiteral("OnCheckBroken"), FPageDesigner);
    // With neither value set, both prompt to be filled in; with only one set, the other reads "Not
    // assigned.".
    if (variable.isEmpty() && event.isEmpty()) {
        event = QStringLiteral("Fill in OnCheckBroken event.");
        variable = QStringLiteral("Fill in Variable");
    }
    if (event.isEmpty()) event = QStringLiteral("Not assigned.");
    if (variable.isEmpty()) variable = QStringLiteral("Not assigned.");

    TRect name = Rect, var = Rect, handler = Rect;
    name.Left = Rect.Left + 4;
    // The name column takes 30 percent of the list's width and the variable column 40 percent of
    // the rest. With width 400 and left 0: name spans 4 to 124, variable 125 to 235, handler from
    // 236.
    name.Right = name.Left + int32_t(Round(0.3 * grouplist->Width()));
    var.Left = name.Right + 1;
    var.Right = var.Left + int32_t(Round(0.4 * (Rect.Right - var.Left)));
    handler.Left = var.Right + 1;
    // The headings are moved to match the columns each time a row is drawn.
    GroupLabel->SetLeft(name.Left);
    VariableLabel->SetLeft(var.Left);
    EventLabel->SetLeft(handler.Left);

    TRect fill = Rect;
    fill.Left = Rect.Left + 4;
    cv.FillRect(fill);
    cv.TextRect(name, name.Left + 2, name.Top + 1, group->Name());
    cv.TextRect(var, var.Left + 2, var.Top + 1, variable);
    cv.TextRect(handler, handler.Left + 2, handler.Top + 1, event);
}

} // namespace ixo
