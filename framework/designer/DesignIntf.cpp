/*
 * Keeps selection lists whose entries drop out once the component they follow is freed, and gives
 * component editors their empty defaults. Each entry stores its item together with the component
 * that Keeper finds for it. Count, Get, Equals and Contains look only at live entries and walk the
 * whole vector on each call, so a live entry's index moves down when an entry before it dies.
 */
#include "framework/designer/DesignIntf.h"

#include <algorithm>
#include <vector>

namespace ixo {

// ---- selection lists -------------------------------------------------------------------

IDesignerSelections::~IDesignerSelections() = default;

bool IDesignerSelections::Contains(const TPersistent *item) const
{
    // Goes through Get by live index, so an entry whose keeper is freed is never matched.
    for (int i = 0, n = Count(); i < n; ++i)
        if (Get(i) == item) return true;
    return false;
}

namespace {

// The component whose life an entry follows: itself, or the nearest
// component in its owner chain.
TComponent *Keeper(TPersistent *item)
{
    for (TPersistent *p = item; p; p = p->GetOwner())
        if (auto *c = dynamic_cast<TComponent *>(p)) return c;
    return nullptr;
}

class TSelectionList final : public IDesignerSelections {
public:
    int Add(TPersistent *item) override
    {
        if (!item) return -1;
        TComponent *keeper = Keeper(item);
        // Kept records whether there was a component to follow; an entry with none stays live
        // until Clear.
        FItems.push_back({item, keeper, keeper != nullptr});
        return Count() - 1;
    }
    int Count() const override
    {
        return int(std::count_if(FItems.begin(), FItems.end(), [](const Entry &e) { return e.Live(); }));
    }
    TPersistent *Get(int index) const override
    {
        // Counts live entries only: with entries A, B (keeper freed) and C, Get(1) steps past B
        // and returns C.
        int i = 0;
        for (const Entry &e : FItems)
            if (e.Live() && i++ == index) return e.Item;
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    }
    void Clear() override { FItems.clear(); }
    bool Equals(const IDesignerSelections &other) const override
    {
        const int n = Count();
        if (other.Count() != n) return false;
        for (int i = 0; i < n; ++i)
            if (Get(i) != other.Get(i)) return false;
        return true;
    }

private:
    struct Entry {
        TPersistent *Item;
        TComponentRef<TComponent> Keeper;
        bool Kept; // false: nothing in its owner chain to watch
        bool Live() const { return !Kept || Keeper; }
    };
    std::vector<Entry> FItems;
};

} // namespace

std::unique_ptr<IDesignerSelections> CreateSelectionList()
{
    return std::make_unique<TSelectionList>();
}

IDesigner *FindDesigner(const TComponent *component)
{
    // Null when FindRootDesigner gives null or a hook that is not an IDesigner.
    return dynamic_cast<IDesigner *>(FindRootDesigner(component));
}

// ---- component editors -------------------------------------------------------------------

TComponentEditor::TComponentEditor(TComponent *component, IDesigner *designer)
    : FComponent(component), FDesigner(designer)
{
}

TComponentEditor::~TComponentEditor() = default;

void TComponentEditor::Edit()
{
    // The default has no verbs, so a plain editor does nothing on a double click.
    if (GetVerbCount() > 0) ExecuteVerb(0);
}

void TComponentEditor::ExecuteVerb(int) {}

QString TComponentEditor::GetVerb(int)
{
    return QString();
}

int TComponentEditor::GetVerbCount()
{
    return 0;
}

} // namespace ixo
