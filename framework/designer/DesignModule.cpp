// The designer of one open module: the roles of IDesigner, the changes it
// hears from its root, the references it keeps, saving and reverting.
#include "framework/classes/Filer.h"
#include "framework/designer/DesignProps.h"
#include "framework/designer/DesignSession.h"
#include "framework/designer/Registration.h"
#include "framework/designer/StandIn.h"
#include "framework/forms/Controls.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"

#include <QObject>
#include <algorithm>

namespace ixo {

namespace {

// Sub-objects hold sub-objects rarely and never deeply.
constexpr int MaxRevertDepth = 8;

// The component whose life a persistent follows: itself, or the nearest
// component in its owner chain.
TComponent *KeeperOf(TPersistent *item)
{
    // Same walk as the selection list's: an owned object yields the component above it, and an
    // object with no component above it yields null.
    for (TPersistent *p = item; p; p = p->GetOwner())
        if (auto *c = dynamic_cast<TComponent *>(p)) return c;
    return nullptr;
}

bool OwnedBy(const TComponent *component, const TComponent *root)
{
    // The component itself counts, so OwnedBy(root, root) is true and Belongs accepts the root.
    for (const TComponent *c = component; c; c = c->Owner())
        if (c == root) return true;
    return false;
}

void ForEachOwned(TComponent *component, const std::function<void(TComponent *)> &fn)
{
    // Pre-order: each component comes before everything it owns, at any depth.
    fn(component);
    for (TComponent *c : component->ComponentList())
        ForEachOwned(c, fn);
}

} // namespace

TDesignModule::TDesignModule(TDesignSession &session, TComponent *root, QString designClassName, QStringList ancestry,
                             QString ancestorText)
    : FSession(&session), FRoot(root), FDesignClassName(std::move(designClassName)),
      FDesignAncestry(std::move(ancestry)), FAncestorText(std::move(ancestorText)),
      FContext(std::make_unique<QObject>()), FEditor(std::make_unique<TDesignEditor>(*this))
{
    // The selection starts as the root alone; each entry holds the item, the keeper's raw pointer
    // (which DropDeadSelections compares) and a ref that tests false once the keeper is freed.
    FSelection.push_back({root, root, root});
    // Gives the root this designer when it can take one; Detach undoes this only if the root still
    // points here.
    if (auto *designable = dynamic_cast<IDesignable *>(root)) designable->SetDesigner(this);
}

TDesignModule::~TDesignModule()
{
    // Detach runs first so the root no longer points at a designer being destroyed.
    Detach();
    DropAncestorCopy();
}

void TDesignModule::Detach()
{
    // Runs once however often it is called; FClosing also silences the notices, the rename checks
    // and the design messages from then on.
    if (FClosing) return;
    FClosing = true;
    if (auto *designable = dynamic_cast<IDesignable *>(FRoot))
        if (designable->Designer() == this) designable->SetDesigner(nullptr);
    // Destroying the context object discards any TellInserted still queued on it, and PostInserted
    // posts nothing more.
    FContext.reset();
}

QString TDesignModule::Name() const
{
    return FRoot->Name();
}

QStringList TDesignModule::Ancestry() const
{
    // Stored ancestry first, then the root's live class chain upward, skipping the design class
    // name and names already present (letter case ignored): design class TOrders, chain TOrders,
    // TBaseForm, TForm and stored [TBaseForm] give [TBaseForm, TForm].
    QStringList out = FDesignAncestry;
    for (const TClassInfo *c = FRoot->ClassType(); c; c = c->Parent())
        if (!SameText(c->Name(), FDesignClassName) && !out.contains(c->Name(), Qt::CaseInsensitive)) out << c->Name();
    return out;
}

bool TDesignModule::DesignClassInheritsFrom(const QString &className) const
{
    return SameText(FDesignClassName, className) || Ancestry().contains(className, Qt::CaseInsensitive);
}

// ---- changes heard from the root ---------------------------------------------------------

TComponent *TDesignModule::GetRoot()
{
    return FRoot;
}

void TDesignModule::Modified()
{
    // While CreateComponent holds, a change only sets FHeldModified; neither the flag nor the
    // listeners hear of it until the component stands.
    if (FHolding) {
        FHeldModified = true;
        return;
    }
    // Upkeep keeps the form as the user left it: the views follow it all the same.
    if (FUpkeep == 0) FModified = true;
    if (!FClosing) FSession->Tell([this](IDesignNotification &l) { l.DesignerModified(*this); });
}

bool TDesignModule::IsDesignMsg(TComponent *sender, TMessage &message)
{
    auto *control = dynamic_cast<TControl *>(sender);
    // Only controls reach the editor; other senders, and any message after Detach, are not design
    // messages.
    return !FClosing && control && FEditor->IsDesignMsg(control, message);
}

void TDesignModule::Notification(TComponent *component, TOperation operation)
{
    // Free notifications of components elsewhere come here too.
    if (FClosing || !component || component->Owner() != FRoot) return;
    if (operation == opInsert) {
        // Told from inside the component's constructor: the listeners hear
        // of it once it is complete.
        FPending.push_back({component, component});
        // One queued call tells listeners of every insert gathered meanwhile, while the module is
        // marked modified at once.
        PostInserted();
        Modified();
        return;
    }
    // A component freed before listeners heard of its insert leaves the pending list and is never
    // reported as removed, so listeners see neither event.
    auto pending = std::find_if(FPending.begin(), FPending.end(),
                                [component](const Pending &p) { return p.Component == component; });
    const bool untold = pending != FPending.end();
    if (untold) FPending.erase(pending);
    // Entries that the leaving component kept alive drop out, and listeners get the selection as
    // it now stands.
    if (DropDeadSelections(component)) {
        auto list = CreateSelectionList();
        GetSelections(*list);
        FSession->Tell([&](IDesignNotification &l) { l.SelectionChanged(*this, *list); });
    }
    if (!untold) FSession->Tell([&](IDesignNotification &l) { l.ComponentRemoved(*this, component); });
    Modified();
}

void TDesignModule::ValidateRename(TComponent *component, const QString &, const QString &newName)
{
    // An empty new name is not checked here.
    if (FClosing || !component || newName.isEmpty()) return;
    auto taken = [&newName] {
        throw EComponentError(QStringLiteral("A component named %1 already exists").arg(newName));
    };
    // The root and its components share one name space in the saved file:
    // no component takes the root's name, nor the root one of theirs.
    if (component != FRoot) {
        // A component may not take the root's name; renaming the root checks its own components
        // and then the other open modules.
        if (SameText(newName, FRoot->Name())) taken();
        return;
    }
    if (TComponent *c = FRoot->FindComponent(newName); c && c != FRoot) taken();
    // The root's name is the module's: no two open modules share one.
    if (TDesignModule *other = FSession->FindModule(newName); other && other != this) taken();
}

void TDesignModule::ComponentRenamed(TComponent *component, const QString &oldName)
{
    // Only the root and components it owns directly count; renames deeper down are ignored.
    if (FClosing || !component || (component != FRoot && component->Owner() != FRoot)) return;
    // A component not yet told of is told with its new name.
    const bool untold = std::any_of(FPending.begin(), FPending.end(),
                                    [component](const Pending &p) { return p.Component == component; });
    // A pending component is reported later by ComponentInserted, under whatever name it has by
    // then.
    if (!untold) {
        const QString newName = component->Name();
        FSession->Tell([&](IDesignNotification &l) { l.ComponentRenamed(*this, component, oldName, newName); });
    }
    Modified();
}

void TDesignModule::TellInserted()
{
    // Moving the list out lets a listener insert components during Tell: those go to a fresh
    // FPending and wait for the next call. The clear leaves the moved-from vector certainly empty.
    const std::vector<Pending> pending = std::move(FPending);
    FPending.clear();
    // A ref that no longer holds its component means the component was freed before being told of,
    // so it is skipped.
    for (const Pending &p : pending)
        if (TComponent *c = p.Ref.Get()) FSession->Tell([&](IDesignNotification &l) { l.ComponentInserted(*this, c); });
}

void TDesignModule::PostInserted()
{
    // At most one call is queued at a time, and none after Detach; the flag is reset inside the
    // call before telling, so inserts made by listeners post again.
    if (FInsertedPosted || !FContext) return;
    FInsertedPosted = true;
    QMetaObject::invokeMethod(
        FContext.get(),
        [this] {
            FInsertedPosted = false;
            TellInserted();
        },
        Qt::QueuedConnection);
}

// ---- selection ---------------------------------------------------------------------------

bool TDesignModule::Belongs(TPersistent *instance) const
{
    // An object belongs when the component it follows exists, is not being destroyed, and is the
    // root or has the root in its owner chain; an object with no component above it never belongs.
    TComponent *keeper = KeeperOf(instance);
    return keeper && !keeper->IsDestroying() && OwnedBy(keeper, FRoot);
}

bool TDesignModule::DropDeadSelections(const TComponent *leaving)
{
    const size_t before = FSelection.size();
    std::erase_if(FSelection, [leaving](const Selected &s) { return s.Keeper == leaving || !s.KeeperRef; });
    return FSelection.size() != before;
}

void TDesignModule::GetSelections(IDesignerSelections &list)
{
    // Entries whose keeper is freed are skipped, so the list holds only live items even before
    // DropDeadSelections runs.
    list.Clear();
    for (const Selected &s : FSelection)
        if (s.KeeperRef) list.Add(s.Item);
}

void TDesignModule::ChangeSelection(const std::vector<TPersistent *> &items)
{
    // Dead entries are dropped first, so a request equal to what is still live counts as no change
    // and sends no SelectionChanged.
    DropDeadSelections(nullptr);
    const bool same =
        items.size() == FSelection.size() && std::equal(items.begin(), items.end(), FSelection.begin(),
                                                        [](TPersistent *a, const Selected &b) { return a == b.Item; });
    if (same) return;
    FSelection.clear();
    for (TPersistent *item : items) {
        TComponent *keeper = KeeperOf(item);
        FSelection.push_back({item, keeper, keeper});
    }
    auto list = CreateSelectionList();
    GetSelections(*list);
    FSession->Tell([&](IDesignNotification &l) { l.SelectionChanged(*this, *list); });
}

void TDesignModule::SetSelections(const IDesignerSelections &list)
{
    std::vector<TPersistent *> items;
    for (int i = 0, n = list.Count(); i < n; ++i) {
        TPersistent *item = list.Get(i);
        // Items of other roots and freed ones are left out, and duplicates are kept once, in first
        // order: [Edit1, Other.Btn, Edit1] selects [Edit1].
        if (Belongs(item) && std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
    }
    ChangeSelection(items);
}

void TDesignModule::SelectComponent(TPersistent *instance)
{
    // A null instance selects the root; one that does not belong leaves the selection untouched
    // and sends no notice.
    if (!instance) instance = FRoot;
    if (Belongs(instance)) ChangeSelection({instance});
}

// ---- components by name ----------------------------------------------------------------------

void TDesignModule::GetComponentNames(const TClassInfo &cls, const TGetStrProc &proc)
{
    // Gathered first: the callback may change what it is told of.
    QStringList names;
    // Only directly owned components are listed, and another module's are qualified: Button1 of
    // Form2 gives "Form2.Button1".
    auto add = [&](TComponent *root, bool qualified) {
        for (TComponent *c : root->ComponentList())
            if (!c->IsDestroying() && !c->Name().isEmpty() && c->InheritsFrom(cls))
                names << (qualified ? root->Name() + QLatin1Char('.') + c->Name() : c->Name());
    };
    add(FRoot, false);
    for (int i = 0; i < FSession->ModuleCount(); ++i)
        if (TDesignModule *m = FSession->Modules(i); m != this) add(m->FRoot, true);
    // A null proc gathers the names and calls nothing.
    if (proc)
        for (const QString &name : names)
            proc(name);
}

TComponent *TDesignModule::GetComponent(const QString &name)
{
    // One part looks in this root and two in the named open module; three or more parts find
    // nothing.
    const QStringList parts = name.split(QLatin1Char('.'));
    TComponent *c = nullptr;
    if (parts.size() == 1) {
        c = FRoot->FindComponent(name);
    } else if (parts.size() == 2) {
        if (TDesignModule *m = FSession->FindModule(parts[0])) c = m->FRoot->FindComponent(parts[1]);
    }
    return c && !c->IsDestroying() ? c : nullptr;
}

bool TDesignModule::IsComponentLinkable(TComponent *component)
{
    // A component with no owner, such as a root, is never linkable; otherwise its owner must be
    // the root of some open module, this one included.
    if (!component || component->IsDestroying() || !component->Owner()) return false;
    for (int i = 0; i < FSession->ModuleCount(); ++i)
        if (FSession->Modules(i)->FRoot == component->Owner()) return true;
    return false;
}

QString TDesignModule::GetMethodName(const TMethod &method)
{
    return method.Name;
}

// ---- creating ---------------------------------------------------------------------------------

QString TDesignModule::UniqueComponentName(const TClassInfo &cls) const
{
    // A leading T or t is dropped unless it is the whole name, then numbers are tried from 1: TBox
    // gives Box1, or Box2 when Box1 is already a component of the root, the root's name or an open
    // module's name.
    QString base = cls.Name();
    if (base.size() > 1 && (base[0] == QLatin1Char('T') || base[0] == QLatin1Char('t'))) base.remove(0, 1);
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (!FRoot->FindComponent(name) && !SameText(FRoot->Name(), name) && !FSession->FindModule(name)) return name;
    }
}

TComponent *TDesignModule::CreateComponent(const TClassInfo &cls, TComponent *parent, int left, int top, int width,
                                           int height)
{
    // Checked before anything is created, so a refused class leaves the root untouched.
    if (!CanCreateInDesigner(cls))
        throw EDesignError(QStringLiteral("The designer cannot create a component of the class %1").arg(cls.Name()));
    // Held back until the component stands: one its parent refuses leaves no trace.
    struct Hold {
        TDesignModule &M;
        explicit Hold(TDesignModule &m) : M(m)
        {
            M.FHolding = true;
            M.FHeldModified = false;
        }
        ~Hold() { M.FHolding = false; }
    };
    TComponent *c = nullptr;
    {
        // Hold sets FHolding for this block, clears it on leaving (through an exception too), and
        // starts FHeldModified afresh.
        Hold hold(*this);
        // Created with the root as owner, so its insert notice lands in FPending and posts a
        // TellInserted, while its Modified is only recorded.
        c = static_cast<TComponent *>(cls.NewInstance(FRoot));
        try {
            c->SetName(UniqueComponentName(cls));
            if (auto *control = dynamic_cast<TControl *>(c)) {
                control->SetBounds(left, top, width > 0 ? width : control->Width(),
                                   height > 0 ? height : control->Height());
                if (!parent) parent = dynamic_cast<TWinControl *>(FRoot);
            }
            if (parent) c->SetParentComponent(parent);
        } catch (...) {
            // Freeing it sends the removal notice, which takes it out of FPending unreported; the
            // rethrow skips the held Modified below, so the refusal passes on with nothing told.
            c->Free();
            throw;
        }
    }
    // One Modified stands for everything that was held. Listeners then hear of the insert before
    // the caller gets the component, and the queued call later finds FPending empty.
    if (FHeldModified) Modified();
    TellInserted();
    return c;
}

// ---- kept references ------------------------------------------------------------------------

const TDesignModule::Kept *TDesignModule::FindKept(TComponent *instance, const QString &path) const
{
    // Matches on the live instance and the path, with the path's letter case ignored.
    for (const Kept &k : FKept)
        if (k.Instance.Get() == instance && SameText(k.Path, path)) return &k;
    return nullptr;
}

void TDesignModule::Keep(TComponent *instance, const QString &path, const QString &name)
{
    // Replaces any earlier name for the same instance and path, so each slot has at most one
    // entry.
    DropUnresolvedReference(instance, path);
    FKept.push_back({instance, path, name});
}

void TDesignModule::DropUnresolvedReference(TComponent *instance, const QString &path)
{
    // Also prunes entries whose instance has been freed.
    std::erase_if(
        FKept, [&](const Kept &k) { return !k.Instance || (k.Instance.Get() == instance && SameText(k.Path, path)); });
}

QStringList TDesignModule::UnresolvedReferences() const
{
    QStringList out;
    for (const Kept &k : FKept) {
        TComponent *c = k.Instance.Get();
        if (!c) continue;
        // Lists only slots that are still empty, as Instance.Path=Name, using the class name for
        // an unnamed instance: Grid1.Source=Other.Src1.
        const TPropSlot slot = FindPropSlot(c, k.Path);
        if (!slot.Prop || slot.Prop->GetObj(slot.Object)) continue;
        out << (c->Name().isEmpty() ? c->ClassName() : c->Name()) + QLatin1Char('.') + k.Path + QLatin1Char('=') +
                   k.Name;
    }
    return out;
}

void TDesignModule::ResolveKept()
{
    // Entries whose instance is gone, whose slot no longer exists or whose slot was set meanwhile
    // are dropped without being used.
    std::vector<Kept> still;
    for (Kept &k : FKept) {
        TComponent *instance = k.Instance.Get();
        if (!instance) continue;
        const TPropSlot slot = FindPropSlot(instance, k.Path);
        if (!slot.Prop || slot.Prop->GetObj(slot.Object)) continue; // set meanwhile: the kept name is out of date
        // When the name resolves and SetObj takes the target, the entry is dropped; otherwise it
        // stays for a later try.
        TComponent *target = ResolveReferenceName(FRoot, *FSession, k.Name);
        if (target) {
            try {
                slot.Prop->SetObj(slot.Object, target);
                continue;
            } catch (const Exception &) {
                // A component of another class than the property takes: the name stays kept.
            }
        }
        still.push_back(std::move(k));
    }
    FKept = std::move(still);
}

void TDesignModule::KeepReferencesInto(TComponent *closing)
{
    // Walks every component under the root and keeps a name for each reference into the closing
    // module: the closing root by its own name, anything it owns by ForeignReferenceName.
    // ResolveKept can then set the slot again, and SaveToText still writes the name.
    ForEachOwned(FRoot, [&](TComponent *c) {
        for (const TPropSlot &slot : ReferenceSlots(c)) {
            auto *target = dynamic_cast<TComponent *>(slot.Prop->GetObj(slot.Object));
            if (target && OwnedBy(target, closing))
                Keep(c, slot.Path, target == closing ? closing->Name() : ForeignReferenceName(target));
        }
    });
}

// ---- saving ------------------------------------------------------------------------------------

QString TDesignModule::SaveToText()
{
    TMemoryStream stream;
    TWriter writer(stream);
    // For a reference that the writer asks about, the kept name is written in its place; an empty
    // answer means nothing is kept for that slot.
    writer.OnUnresolvedReference = [this](TComponent *instance, const QString &path) {
        const Kept *k = FindKept(instance, path);
        return k ? k->Name : QString();
    };
    writer.WriteRootComponent(FRoot);
    return QString::fromUtf8(stream.Data());
}

void TDesignModule::SaveToFile(const QString &fileName)
{
    // The whole text first: a component that fails to write leaves no file behind.
    const QByteArray bytes = SaveToText().toUtf8();
    // FModified and FFileName change only after SaveFileReplacing returns, so a failed write
    // leaves the module modified under its old file name.
    SaveFileReplacing(fileName, [&](TStream &out) { out.WriteBytes(bytes); });
    FModified = false;
    FFileName = fileName;
}

// ---- component editors --------------------------------------------------------------------------

void TDesignModule::EditComponent(TComponent *component)
{
    // The editor is a temporary freed at the end of the statement; each use gets a new one.
    GetComponentEditor(component, this)->Edit();
}

QStringList TDesignModule::ComponentVerbs(TComponent *component)
{
    std::unique_ptr<TComponentEditor> editor = GetComponentEditor(component, this);
    QStringList verbs;
    for (int i = 0, n = editor->GetVerbCount(); i < n; ++i)
        verbs << editor->GetVerb(i);
    return verbs;
}

void TDesignModule::ExecuteComponentVerb(TComponent *component, int index)
{
    GetComponentEditor(component, this)->ExecuteVerb(index);
}

// ---- reverting to the ancestor --------------------------------------------------------------------

TComponent *TDesignModule::AncestorCopy()
{
    // Read once on demand and kept until DropAncestorCopy; when HasAncestor is false the result
    // stays null.
    if (!FAncestorCopy && HasAncestor()) {
        // Read apart from the session: not designing, and no module of its own.
        TComponent *copy = MakeRootLike(FRoot);
        std::vector<Kept> unresolved;
        try {
            FSession->Read(FAncestorText, copy, &unresolved);
        } catch (...) {
            // After a failed read the copy is freed and FAncestorCopy stays null, so the next call
            // reads again.
            copy->Free();
            throw;
        }
        FAncestorCopy = copy;
        FAncestorUnresolved = std::move(unresolved);
    }
    return FAncestorCopy;
}

void TDesignModule::DropAncestorCopy()
{
    FAncestorUnresolved.clear();
    TComponent *copy = FAncestorCopy;
    FAncestorCopy = nullptr;
    if (copy) copy->Free();
}

void TDesignModule::Revert(TPersistent *instance, const TPropInfo *prop)
{
    auto *component = dynamic_cast<TComponent *>(instance);
    // Only a component from the ancestor (csAncestor) that is not being destroyed, and is the root
    // or owned directly by it, is reverted.
    if (!component || !prop || !HasAncestor() || !component->HasState(csAncestor) || component->IsDestroying()) return;
    if (component != FRoot && component->Owner() != FRoot) return;
    // A component's name is what ties it to its ancestor: never reverted.
    if (SameText(prop->Name, QStringLiteral("Name"))) return;
    TComponent *copy = AncestorCopy();
    // The root maps to the copy and any other component to the copy's component of the same name;
    // the revert ends when there is no source, or the source lacks the class that declares the
    // property.
    TComponent *source = component == FRoot ? copy : copy->FindComponent(component->Name());
    if (!source || !prop->Owner || !source->InheritsFrom(*prop->Owner)) return;
    if (RevertValue(component, source, component, source, prop, QString(), 0)) Modified();
}

bool TDesignModule::RevertValue(TComponent *dstComponent, TComponent *srcComponent, TObject *dst, TObject *src,
                                const TPropInfo *prop, const QString &prefix, int depth)
{
    // A sub-object's property gets a dotted path such as Font.Size, the same form the kept
    // references use.
    const QString path = prefix + prop->Name;
    if (prop->Kind == TPropKind::pkClass) {
        TObject *d = prop->GetObj(dst);
        TObject *s = prop->GetObj(src);
        // Sub-objects are reverted property by property only when both exist, share a class, are
        // not components and lie under MaxRevertDepth.
        if (!d || !s || depth >= MaxRevertDepth || d->ClassType() != s->ClassType() || dynamic_cast<TComponent *>(d))
            return false;
        bool changed = false;
        for (const TPropInfo *p : s->ClassType()->Properties())
            changed |= RevertValue(dstComponent, srcComponent, d, s, p, path + QLatin1Char('.'), depth + 1);
        return changed;
    }
    // Read-only values are left as they are.
    if (!prop->Writable()) return false;
    // Sets the source's value where it differs.
    auto copy = [dst, src](const auto &get, const auto &set) {
        // Writes only on a difference, so the return tells whether anything changed; Revert marks
        // the module modified only then.
        const auto value = get(src);
        if (get(dst) == value) return false;
        set(dst, value);
        return true;
    };
    switch (prop->Kind) {
    case TPropKind::pkOrdinal:
    case TPropKind::pkEnum:
    case TPropKind::pkSet:
        return copy(prop->GetOrd, prop->SetOrd);
    case TPropKind::pkFloat:
        return copy(prop->GetFloat, prop->SetFloat);
    case TPropKind::pkString:
    case TPropKind::pkWString:
        return copy(prop->GetStr, prop->SetStr);
    case TPropKind::pkStrings:
        return copy(prop->GetList, prop->SetList);
    case TPropKind::pkMethod:
        // A property without SetMethodName is never reverted.
        return prop->SetMethodName && copy(prop->GetMethodName, prop->SetMethodName);
    case TPropKind::pkComponent: {
        // By name: the ancestor's own components stand for the module's of
        // the same name; another open module's are taken as they are.
        auto *target = dynamic_cast<TComponent *>(prop->GetObj(src));
        // The copy itself maps to the root, a component it owns to the module's component of the
        // same name (null when there is none), anything deeper to null, and anything outside the
        // copy stays as it is: the copy's Table1 becomes the module's Table1.
        TComponent *wanted = target;
        if (target == FAncestorCopy)
            wanted = FRoot;
        else if (target && target->Owner() == FAncestorCopy)
            wanted = FRoot->FindComponent(target->Name());
        else if (target && OwnedBy(target, FAncestorCopy))
            wanted = nullptr; // deeper in the copy: nothing of the module's answers to it by name
        QString keptName;
        // An empty reference in the ancestor may still carry a name kept while its text was read;
        // the last match wins.
        if (!target)
            for (const Kept &k : FAncestorUnresolved)
                if (k.Instance.Get() == srcComponent && SameText(k.Path, path)) keptName = k.Name;
        bool changed = false;
        if (prop->GetObj(dst) != wanted) {
            prop->SetObj(dst, wanted);
            changed = true;
        }
        const Kept *kept = FindKept(dstComponent, path);
        // The kept name follows the ancestor's, added or replaced when the ancestor has one and
        // dropped when it has none; either counts as a change.
        if (!keptName.isEmpty() && (!kept || kept->Name != keptName)) {
            Keep(dstComponent, path, keptName);
            changed = true;
        } else if (keptName.isEmpty() && kept) {
            DropUnresolvedReference(dstComponent, path);
            changed = true;
        }
        return changed;
    }
    case TPropKind::pkClass:
        break;
    }
    return false;
}

} // namespace ixo
