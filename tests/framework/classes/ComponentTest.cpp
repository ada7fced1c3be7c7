#include "framework/classes/Component.h"
#include "framework/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

using namespace ixo;

namespace {

QStringList gLog;

// Hears every change among its fellows (as a component does that asks to).
class TLogComp : public TComponent {
    IXO_CLASS(TLogComp, TComponent)
public:
    explicit TLogComp(TComponent *owner, THearing hearing = THearing::Fellows) : TComponent(owner)
    {
        SetHearing(hearing);
    }
    using TComponent::SetHearing;
    ~TLogComp() override { gLog << QStringLiteral("dtor %1 destroying=%2").arg(Name()).arg(IsDestroying()); }
    void Notification(TComponent *c, TOperation op) override
    {
        TComponent::Notification(c, op);
        gLog << QStringLiteral("%1 hears %2 %3").arg(Name(), op == opInsert ? "insert" : "remove", c->Name());
        if (op == opRemove && c == Ref) Ref = nullptr;
    }
    TComponent *Ref = nullptr;
};

// Left out of its owner's broadcast: hears only what it asked about.
class TQuietComp : public TLogComp {
    IXO_CLASS(TQuietComp, TLogComp)
public:
    explicit TQuietComp(TComponent *owner) : TLogComp(owner) { ListenOnlyToWatched(); }
};

class TSampleQuery : public TComponent {
    IXO_CLASS(TSampleQuery, TComponent)
public:
    using TComponent::TComponent;
};

class TMySampleQuery : public TSampleQuery {
    IXO_CLASS(TMySampleQuery, TSampleQuery)
public:
    using TSampleQuery::TSampleQuery;
};

class TAbstractThing : public TComponent {
    IXO_CLASS(TAbstractThing, TComponent)
public:
    using TComponent::TComponent;
    virtual void Pure() = 0;
};

class TNoMacro : public TPersistent {};

} // namespace

TEST(ClassInfo, NamesChainAndRegistry)
{
    TMySampleQuery q(nullptr);
    EXPECT_EQ(q.ClassName(), "TMySampleQuery");
    EXPECT_EQ(q.ClassType(), &TMySampleQuery::StaticClass());
    EXPECT_EQ(TMySampleQuery::StaticClass().Parent(), &TSampleQuery::StaticClass());
    EXPECT_TRUE(q.InheritsFrom(TComponent::StaticClass()));
    EXPECT_TRUE(q.InheritsFrom(TPersistent::StaticClass()));
    EXPECT_TRUE(q.InheritsFrom(QStringLiteral("TSAMPLEQUERY")));
    EXPECT_TRUE(q.InheritsFrom(QStringLiteral("tobject")));
    EXPECT_FALSE(TSampleQuery::StaticClass().InheritsFrom(QStringLiteral("TMySampleQuery")));
    TNoMacro n;
    EXPECT_EQ(n.ClassName(), "TNoMacro");
    EXPECT_EQ(n.ClassType(), &TPersistent::StaticClass());

    EXPECT_EQ(GetClass("TMySampleQuery"), nullptr);
    RegisterClasses<TMySampleQuery>();
    EXPECT_EQ(GetClass("tmysamplequery"), &TMySampleQuery::StaticClass());
    EXPECT_EQ(GetClass("TSampleQuery"), &TSampleQuery::StaticClass()); // ancestors come along
    EXPECT_EQ(&FindClass("TMYSAMPLEQUERY"), &TMySampleQuery::StaticClass());
    try {
        FindClass("TNowhere");
        FAIL();
    } catch (const EClassNotFound &e) {
        EXPECT_EQ(e.Message(), "Class TNowhere not found");
    }
    TComponent owner(nullptr);
    TObject *made = TMySampleQuery::StaticClass().NewInstance(&owner);
    ASSERT_NE(dynamic_cast<TMySampleQuery *>(made), nullptr);
    EXPECT_EQ(static_cast<TComponent *>(made)->Owner(), &owner);
    EXPECT_FALSE(TAbstractThing::StaticClass().CanCreate());
    EXPECT_THROW(TAbstractThing::StaticClass().NewInstance(&owner), EInvalidOperation);
    UnRegisterClass(TMySampleQuery::StaticClass());
    EXPECT_EQ(GetClass("TMySampleQuery"), nullptr);
}

TEST(Persistent, AssignForeignRaises)
{
    TSampleQuery a(nullptr), b(nullptr);
    try {
        a.Assign(&b);
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TSampleQuery to a TSampleQuery");
    }
}

TEST(Component, OwnerFreesOwnedAndNotifiesEveryOwned)
{
    gLog.clear();
    auto *owner = new TLogComp(nullptr);
    owner->SetName("Owner");
    auto *a = new TLogComp(owner);
    a->SetName("A");
    auto *b = new TLogComp(owner);
    b->SetName("B");
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(a->Owner(), owner);
    EXPECT_EQ(b->ComponentIndex(), 1);
    // b's insertion was heard by the owner and by a (a had no name yet when it went in).
    EXPECT_TRUE(gLog.contains("A hears insert "));
    gLog.clear();
    a->Free();
    EXPECT_EQ(owner->ComponentCount(), 1);
    EXPECT_EQ(gLog, QStringList({"dtor A destroying=1", "B hears remove A", "Owner hears remove A"}));
    gLog.clear();
    owner->Free();
    // The owner marks everything destroying first; owned ones go last first and
    // are taken out of the list before they go, so nobody hears them.
    EXPECT_EQ(gLog, QStringList({"dtor Owner destroying=1", "dtor B destroying=1"}));
}

TEST(Component, NameRules)
{
    TComponent owner(nullptr);
    auto *a = new TComponent(&owner);
    a->SetName("Label1");
    auto *b = new TComponent(&owner);
    EXPECT_THROW(b->SetName("label1"), EComponentError);
    try {
        b->SetName("LABEL1");
    } catch (const EComponentError &e) {
        EXPECT_EQ(e.Message(), "A component named LABEL1 already exists");
    }
    try {
        b->SetName("1abc");
        FAIL();
    } catch (const EComponentError &e) {
        EXPECT_EQ(e.Message(), "'1abc' is not a valid component name");
    }
    EXPECT_THROW(b->SetName("a b"), EComponentError);
    b->SetName("_x9");
    EXPECT_EQ(b->Name(), "_x9");
    a->SetName("LABEL1"); // a case change of its own name is fine
    EXPECT_EQ(a->Name(), "LABEL1");
    EXPECT_EQ(owner.FindComponent("label1"), a);
    b->SetName("");
    EXPECT_EQ(owner.FindComponent(""), nullptr);
    // Same names under different owners are fine; inserting a clash is refused.
    TComponent other(nullptr);
    auto *c = new TComponent(&other);
    c->SetName("Label1");
    EXPECT_THROW(owner.InsertComponent(c), EComponentError);
    EXPECT_EQ(c->Owner(), &other);
    other.RemoveComponent(c);
    EXPECT_EQ(other.ComponentCount(), 0);
    c->SetName("Label2");
    owner.InsertComponent(c);
    EXPECT_EQ(c->Owner(), &owner);
    EXPECT_EQ(owner.ComponentCount(), 3);
}

// Finding by name follows every change of a name and of the list.
TEST(Component, FindComponentFollowsRenamesMovesAndFrees)
{
    TComponent owner(nullptr);
    std::vector<TComponent *> made;
    for (int i = 0; i < 1000; ++i) {
        made.push_back(new TComponent(&owner));
        made.back()->SetName(QStringLiteral("Item%1").arg(i));
    }
    TComponent *item = made[500];
    EXPECT_EQ(owner.FindComponent("ITEM500"), item);
    EXPECT_EQ(owner.FindComponent("item500"), item);
    EXPECT_EQ(owner.FindComponent("Item5000"), nullptr);

    // Renamed: found by the new name only, and the old one is free again.
    item->SetName("Moved");
    EXPECT_EQ(owner.FindComponent("Item500"), nullptr);
    EXPECT_EQ(owner.FindComponent("moved"), item);
    auto *again = new TComponent(&owner);
    again->SetName("item500");
    EXPECT_EQ(owner.FindComponent("ITEM500"), again);
    EXPECT_THROW(made[1]->SetName("MOVED"), EComponentError);

    // A name emptied is not found; a component moved is found where it went.
    item->SetName("");
    EXPECT_EQ(owner.FindComponent("Moved"), nullptr);
    item->SetName("Moved");
    TComponent other(nullptr);
    owner.RemoveComponent(item);
    other.InsertComponent(item);
    EXPECT_EQ(owner.FindComponent("Moved"), nullptr);
    EXPECT_EQ(other.FindComponent("MOVED"), item);

    // Freed: gone from its owner's names.
    made[10]->Free();
    EXPECT_EQ(owner.FindComponent("Item10"), nullptr);
    EXPECT_EQ(owner.FindComponent("Item11"), made[11]);
    owner.DestroyComponents();
    EXPECT_EQ(owner.FindComponent("Item11"), nullptr);
}

// A name given past the checks may be shared: the first in the list is found.
TEST(Component, FindComponentFindsTheFirstOfASharedName)
{
    struct TUnchecked : TComponent {
        using TComponent::TComponent;
        void Rename(const QString &name) { ChangeName(name); }
    };
    TComponent owner(nullptr);
    auto *first = new TUnchecked(&owner);
    auto *second = new TUnchecked(&owner);
    second->Rename("Twin");
    first->Rename("twin");
    EXPECT_EQ(owner.FindComponent("TWIN"), first);
    first->Free();
    EXPECT_EQ(owner.FindComponent("TWIN"), second);
}

TEST(Component, FreeNotificationAcrossOwners)
{
    gLog.clear();
    auto *f1 = new TLogComp(nullptr);
    f1->SetName("F1");
    auto *f2 = new TLogComp(nullptr);
    f2->SetName("F2");
    auto *x = new TLogComp(f1);
    x->SetName("X");
    auto *y = new TLogComp(f2);
    y->SetName("Y");
    x->Ref = y;
    x->FreeNotification(y);
    EXPECT_TRUE(x->HasState(csFreeNotification));
    EXPECT_TRUE(y->HasState(csFreeNotification));
    gLog.clear();
    y->Free();
    EXPECT_EQ(x->Ref, nullptr);
    EXPECT_TRUE(gLog.contains("X hears remove Y"));
    EXPECT_FALSE(x->HasState(csFreeNotification));
    // RemoveFreeNotification unlinks both sides.
    auto *z = new TLogComp(f2);
    z->SetName("Z");
    x->FreeNotification(z);
    x->RemoveFreeNotification(z);
    gLog.clear();
    z->Free();
    EXPECT_FALSE(gLog.contains("X hears remove Z"));
    f2->Free();
    f1->Free();
}

TEST(Component, QuietComponentsHearOnlyTheRemovalsTheyAskedAbout)
{
    gLog.clear();
    auto *owner = new TLogComp(nullptr);
    owner->SetName("Owner");
    auto *loud = new TLogComp(owner);
    loud->SetName("Loud");
    auto *target = new TLogComp(owner);
    target->SetName("Target");
    auto *other = new TLogComp(owner);
    other->SetName("Other");
    std::vector<TQuietComp *> quiet;
    for (int i = 0; i < 3; ++i) {
        quiet.push_back(new TQuietComp(owner));
        quiet.back()->SetName(QStringLiteral("Q%1").arg(i));
    }
    EXPECT_FALSE(quiet[0]->HearsFellows());
    EXPECT_TRUE(loud->HearsFellows());
    // Q0 and Q2 ask about Target (Q2 twice, as a reference set again does).
    quiet[0]->Ref = target;
    quiet[0]->FreeNotification(target);
    quiet[2]->Ref = target;
    quiet[2]->FreeNotification(target);
    quiet[2]->FreeNotification(target);
    gLog.clear();
    auto *late = new TLogComp(owner);
    late->SetName("Late");
    other->Free();
    // Inserts and removals nobody asked about reach only those that hear every change.
    for (const QString &line : gLog)
        EXPECT_FALSE(line.startsWith(u'Q')) << line.toStdString();
    EXPECT_TRUE(gLog.contains("Loud hears remove Other"));
    gLog.clear();
    target->Free();
    EXPECT_EQ(quiet[0]->Ref, nullptr);
    EXPECT_EQ(quiet[2]->Ref, nullptr);
    EXPECT_EQ(gLog.count("Q2 hears remove Target"), 1);
    EXPECT_FALSE(gLog.contains("Q1 hears remove Target"));
    EXPECT_TRUE(gLog.contains("Loud hears remove Target"));
    EXPECT_TRUE(gLog.contains("Owner hears remove Target"));
    // A watcher freed first is not told afterwards; a quiet one hears its
    // fellows again once it asks about them.
    auto *second = new TLogComp(owner);
    second->SetName("Second");
    quiet[0]->FreeNotification(second);
    quiet[1]->FreeNotification(second);
    quiet[1]->Free();
    gLog.clear();
    second->Free();
    EXPECT_EQ(gLog, QStringList({"dtor Second destroying=1", "Late hears remove Second", "Loud hears remove Second",
                                 "Q0 hears remove Second", "Owner hears remove Second"}));
    owner->Free();
}

TEST(Component, WhoHearsAnInsertionOrARemoval)
{
    // By default a component hears nothing of its fellows but the removals it
    // asked about: an insertion or a removal reaches the owner and the
    // components that listen, so that it costs what was asked, not what the
    // owner holds.
    gLog.clear();
    auto *owner = new TLogComp(nullptr);
    owner->SetName("Owner");
    auto *plain = new TLogComp(owner, TLogComp::THearing::Watched);
    plain->SetName("Plain");
    auto *loud = new TLogComp(owner);
    loud->SetName("Loud");
    auto *designer = new TLogComp(owner, TLogComp::THearing::FellowsWhileDesigning);
    designer->SetName("Designer");
    EXPECT_FALSE(TComponent(nullptr).HearsFellows());
    EXPECT_FALSE(plain->HearsFellows());
    EXPECT_FALSE(designer->HearsFellows());
    gLog.clear();
    auto *a = new TLogComp(owner, TLogComp::THearing::Watched);
    a->Free();
    EXPECT_EQ(gLog, QStringList({"Loud hears insert ", "Owner hears insert ", "dtor  destroying=1",
                                 "Loud hears remove ", "Owner hears remove "}));
    // One that listens while designing listens once its owner is designed,
    // in the order of the list, and stops again after.
    owner->SetDesigning(true);
    EXPECT_TRUE(designer->HearsFellows());
    gLog.clear();
    auto *b = new TComponent(owner);
    b->SetName("B");
    b->Free();
    EXPECT_EQ(gLog, QStringList({"Designer hears insert ", "Loud hears insert ", "Owner hears insert ",
                                 "Designer hears remove B", "Loud hears remove B", "Owner hears remove B"}));
    // What it asked about while listening it still hears once it has stopped.
    auto *target = new TComponent(owner);
    designer->FreeNotification(target);
    owner->SetDesigning(false);
    EXPECT_FALSE(designer->HearsFellows());
    gLog.clear();
    target->Free();
    EXPECT_EQ(gLog, QStringList({"Loud hears remove ", "Designer hears remove ", "Owner hears remove "}));
    // Switched at any time, in the order of the list again.
    plain->SetHearing(TLogComp::THearing::Fellows);
    gLog.clear();
    delete new TComponent(owner);
    EXPECT_EQ(gLog.filter(QStringLiteral("insert")),
              QStringList({"Loud hears insert ", "Plain hears insert ", "Owner hears insert "}));
    owner->Free();
}

TEST(Component, StateFlagsAndDesigning)
{
    TComponent owner(nullptr);
    owner.SetDesigning(true);
    auto *a = new TComponent(&owner);
    EXPECT_TRUE(a->Designing()); // inherited from the owner on insertion
    owner.SetDesigning(false);
    EXPECT_FALSE(a->Designing());
    a->Loading();
    EXPECT_TRUE(a->HasState(csLoading));
    a->Loaded();
    EXPECT_FALSE(a->HasState(csLoading));
    SetNextComponentState(csLoading | csReading);
    auto *b = new TComponent(&owner);
    EXPECT_EQ(b->ComponentState(), TComponentState(csLoading | csReading));
    auto *c = new TComponent(&owner);
    EXPECT_EQ(c->ComponentState(), 0u);
    a->SetAncestor(true);
    EXPECT_TRUE(a->HasState(csAncestor));
    a->SetInline(true);
    EXPECT_TRUE(a->HasState(csInline));
}

TEST(Component, DeleteWithoutFreeStillCleansUp)
{
    TComponent owner(nullptr);
    auto *a = new TComponent(&owner);
    new TComponent(a);
    delete a;
    EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(ComponentRef, ClearsWhenTargetFreed)
{
    TComponent owner(nullptr);
    auto *a = new TSampleQuery(&owner);
    TComponentRef<TSampleQuery> r = a;
    TComponentRef<TSampleQuery> r2 = r;
    EXPECT_EQ(r.Get(), a);
    EXPECT_TRUE(r);
    EXPECT_EQ(r2, a);
    a->Free();
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Get(), nullptr);
    EXPECT_EQ(r2.Get(), nullptr);
    // Freed through the owner too.
    auto *b = new TSampleQuery(&owner);
    r = b;
    owner.DestroyComponents();
    EXPECT_EQ(r.Get(), nullptr);
    r = nullptr;
    EXPECT_FALSE(r);
}

TEST(Component, OrderAndIndex)
{
    TComponent owner(nullptr);
    auto *a = new TComponent(&owner);
    auto *b = new TComponent(&owner);
    auto *c = new TComponent(&owner);
    c->SetComponentIndex(0);
    EXPECT_EQ(owner.Components(0), c);
    EXPECT_EQ(owner.Components(1), a);
    EXPECT_EQ(owner.Components(2), b);
    EXPECT_THROW(owner.Components(3), EListError);
}
