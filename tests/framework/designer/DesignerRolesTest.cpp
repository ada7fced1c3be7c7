// The designer's roles over open modules: names, lookups, linkability,
// selection, changes and their listeners, creating components, finding the
// designer.
#include "TestLibrary.h"

#include "framework/classes/DataModule.h"
#include "framework/db/DB.h"
#include "framework/designer/DesignSession.h"
#include "framework/designer/Registration.h"
#include "framework/forms/ExtCtrls.h"
#include "framework/forms/Forms.h"
#include "framework/messages/Messages.h"

#include <gtest/gtest.h>

using namespace ixo;
using namespace ixo::test;

namespace {

// Creates a T owned by the module's root, so the root frees it, and names it. No parent is set, so
// controls made this way have none.
template <class T> T *Named(TDesignModule *module, const char *name)
{
    auto *c = new T(module->GetRoot());
    c->SetName(QString::fromLatin1(name));
    return c;
}

// Collects, in callback order, every name the designer reports for the class.
QStringList Names(IDesigner *designer, const TClassInfo &cls)
{
    QStringList out;
    designer->GetComponentNames(cls, [&](const QString &name) { out << name; });
    return out;
}

// Everything the listeners hear, one line per call.
struct Recorder : IDesignNotification {
    QStringList Log;
    void DesignerModified(TDesignModule &m) override { Log << "modified " + m.Name(); }
    // Components are logged by Name; any other selected object, such as a sub-object, is logged by
    // its class name. All entries share one comma-joined line.
    void SelectionChanged(TDesignModule &, const IDesignerSelections &s) override
    {
        QStringList names;
        for (int i = 0; i < s.Count(); ++i)
            names << (dynamic_cast<TComponent *>(s.Get(i)) ? static_cast<TComponent *>(s.Get(i))->Name()
                                                           : s.Get(i)->ClassName());
        Log << "selection " + names.join(QLatin1Char(','));
    }
    void ComponentInserted(TDesignModule &, TComponent *c) override { Log << "inserted " + c->Name(); }
    void ComponentRemoved(TDesignModule &, TComponent *) override { Log << QStringLiteral("removed"); }
    void ComponentRenamed(TDesignModule &, TComponent *, const QString &from, const QString &to) override
    {
        Log << "renamed " + from + ">" + to;
    }
    // Returns the log and clears it, so each check sees only what its own step caused.
    QStringList Take()
    {
        QStringList l = Log;
        Log.clear();
        return l;
    }
};

// A form with two data sources and a box, a data module with a data source
// and a source.
class DesignerRoles : public ::testing::Test {
protected:
    // NewModule names modules per kind: Form1 for the form, DataModule1 for the data module.
    // Insertions are told through posted messages, so ProcessMessages delivers them here, before
    // any test adds a listener.
    void SetUp() override
    {
        RegisterTestLibrary();
        form = session.NewModule();
        data = session.NewModule(TModuleKind::mkDataModule);
        ds1 = Named<TDataSource>(form, "DataSource1");
        ds2 = Named<TDataSource>(form, "DataSource2");
        box = Named<TTestBox>(form, "Box1");
        ds3 = Named<TDataSource>(data, "DataSource3");
        src = Named<TTestSource>(data, "Source1");
        ProcessMessages(); // the insertions told
    }
    TDesignSession session;
    TDesignModule *form = nullptr;
    TDesignModule *data = nullptr;
    TDataSource *ds1 = nullptr, *ds2 = nullptr, *ds3 = nullptr;
    TTestBox *box = nullptr;
    TTestSource *src = nullptr;
};

} // namespace

TEST_F(DesignerRoles, ComponentNamesLookupAndLinkability)
{
    EXPECT_EQ(form->Name(), "Form1");
    EXPECT_EQ(data->Name(), "DataModule1");
    // A module's own components come first, unqualified and in creation order, followed by other
    // modules' components as "Module.Name". The class filter admits derived classes, which is why
    // TComponent lists the box and Source1. No module's root is listed, so TForm gives nothing.
    const struct {
        TDesignModule *designer;
        const TClassInfo *cls;
        QStringList names;
    } names[] = {
        {form, &TDataSource::StaticClass(), {"DataSource1", "DataSource2", "DataModule1.DataSource3"}},
        {data, &TDataSource::StaticClass(), {"DataSource3", "Form1.DataSource1", "Form1.DataSource2"}},
        {form,
         &TComponent::StaticClass(),
         {"DataSource1", "DataSource2", "Box1", "DataModule1.DataSource3", "DataModule1.Source1"}},
        {data, &TTestBox::StaticClass(), {"Form1.Box1"}},
        {form, &TForm::StaticClass(), {}},
    };
    for (const auto &c : names)
        EXPECT_EQ(Names(c.designer, *c.cls), c.names) << c.cls->Name().toStdString();

    // Lookup ignores case and accepts names qualified by any open module, the asking module's own
    // included. An unqualified name in another module, a module name alone, an unknown module and
    // the empty string all give null.
    const struct {
        TDesignModule *designer;
        const char *name;
        TComponent *found;
    } lookups[] = {
        {form, "DataSource1", ds1},
        {form, "dATAsOURCE2", ds2},
        {form, "datamodule1.DATASOURCE3", ds3},
        {form, "Form1.Box1", box},
        {data, "form1.datasource1", ds1},
        {form, "DataSource3", nullptr},
        {form, "DataModule1", nullptr},
        {form, "Nowhere.DataSource1", nullptr},
        {form, "", nullptr},
    };
    for (const auto &c : lookups)
        EXPECT_EQ(c.designer->GetComponent(QString::fromLatin1(c.name)), c.found) << c.name;

    // A module outside the session is not linkable, nor is anything being destroyed.
    TDataModule loose(nullptr);
    loose.SetName("Loose");
    auto *elsewhere = new TDataSource(&loose);
    elsewhere->SetName("DataSource9");
    // Linkable means a non-root component in an open module of the session. The own root, the
    // loose module's component and null all fail.
    const struct {
        TComponent *component;
        bool linkable;
    } links[] = {{ds1, true}, {ds3, true}, {src, true}, {form->GetRoot(), false}, {elsewhere, false}, {nullptr, false}};
    for (const auto &c : links)
        EXPECT_EQ(form->IsComponentLinkable(c.component), c.linkable)
            << (c.component ? c.component->Name().toStdString() : "null");

    // Destroying() marks ds2 as being destroyed without freeing it. From then on it cannot be
    // linked, is not found by name, and is no longer listed to other modules.
    ds2->Destroying();
    EXPECT_FALSE(form->IsComponentLinkable(ds2));
    EXPECT_EQ(form->GetComponent("DataSource2"), nullptr);
    EXPECT_EQ(Names(data, TDataSource::StaticClass()), QStringList({"DataSource3", "Form1.DataSource1"}));
}

TEST_F(DesignerRoles, ModifiedOnEveryChangeOfTheRootAndListenersHearEachOnce)
{
    // The second form takes the next free number, Form2.
    TDesignModule *m = session.NewModule();
    EXPECT_EQ(m->Name(), "Form2");
    EXPECT_FALSE(m->IsModified());
    // The recorder lives on the stack, so it is removed from the session before the test returns.
    Recorder rec;
    session.AddNotification(&rec);
    TTestSource *made = nullptr;

    // Selection is no change.
    form->SelectComponent(ds1);
    // Selecting tells the listeners but does not mark the module modified.
    EXPECT_EQ(rec.Take(), QStringList({"selection DataSource1"}));
    EXPECT_FALSE(m->IsModified());

    // After each step the recorder must have heard exactly the listed calls and the module must be
    // modified. Creating a component with an owner and then naming it counts as two modifications.
    // "inserted" arrives only once messages are processed. A component freed before that is never
    // told as inserted or removed.
    const struct {
        const char *what;
        std::function<void()> step;
        QStringList heard;
    } steps[] = {
        {"insertion by code",
         [&] {
             made = new TTestSource(m->GetRoot());
             made->SetName("Source7");
         },
         {"modified Form2", "modified Form2"}},
        {"the insertion told once complete", [] { ProcessMessages(); }, {"inserted Source7"}},
        {"renaming", [&] { made->SetName("Totals"); }, {"renamed Source7>Totals", "modified Form2"}},
        {"renaming the root", [&] { m->GetRoot()->SetName("Sales"); }, {"renamed Form2>Sales", "modified Sales"}},
        {"removal", [&] { made->Free(); }, {"removed", "modified Sales"}},
        {"the explicit call", [&] { m->Modified(); }, {"modified Sales"}},
        {"a component freed before it was told of",
         [&] { (new TTestSource(m->GetRoot()))->Free(); },
         {"modified Sales", "modified Sales"}},
        {"nothing more later", [] { ProcessMessages(); }, {}},
    };
    // The label in each failure message names the step that failed.
    for (const auto &s : steps) {
        s.step();
        EXPECT_EQ(rec.Take(), s.heard) << s.what;
        EXPECT_TRUE(m->IsModified()) << s.what;
    }

    // A module's name stays its own.
    EXPECT_THROW(m->GetRoot()->SetName("dataModule1"), EComponentError);
    // Renaming the root to another module's name fails even with different case, and leaves the
    // name and the listeners untouched.
    EXPECT_EQ(m->Name(), "Sales");
    EXPECT_TRUE(rec.Take().isEmpty());
    session.RemoveNotification(&rec);
}

TEST_F(DesignerRoles, AFreedComponentLeavesTheSelectionAtOnce)
{
    Recorder rec;
    session.AddNotification(&rec);
    auto list = CreateSelectionList();
    list->Add(ds1);
    list->Add(src); // another module's: left out
    list->Add(ds2);
    list->Add(box);
    // Only the form's own components are kept, in the order added, and one notification lists
    // them.
    form->SetSelections(*list);
    EXPECT_EQ(rec.Take(), QStringList({"selection DataSource1,DataSource2,Box1"}));

    // Freeing a selected component first shrinks the selection, then reports the removal, then the
    // modification, in that order.
    ds1->Free();
    EXPECT_EQ(rec.Take(), QStringList({"selection DataSource2,Box1", "removed", "modified Form1"}));
    auto now = CreateSelectionList();
    // GetSelections copies the current selection into the list, which now holds DataSource2 then
    // Box1.
    form->GetSelections(*now);
    ASSERT_EQ(now->Count(), 2);
    EXPECT_EQ(now->Get(0), ds2);

    // The same selection again is no change; null selects the root.
    form->SetSelections(*now);
    // Setting the same selection again notifies no one. A null selection selects the root, which
    // is logged as Form1.
    EXPECT_TRUE(rec.Take().isEmpty());
    form->SelectComponent(nullptr);
    EXPECT_EQ(rec.Take(), QStringList({"selection Form1"}));
    form->SelectComponent(src); // not the form's
    EXPECT_TRUE(rec.Take().isEmpty());
    session.RemoveNotification(&rec);

    // A selection list drops what is freed, and an owned object with its owner.
    auto sources = Named<TTestSource>(form, "Source2");
    auto kept = CreateSelectionList();
    kept->Add(ds2);
    kept->Add(sources->Settings());
    kept->Add(box);
    EXPECT_EQ(kept->Count(), 3);
    sources->Free();
    box->Free();
    ASSERT_EQ(kept->Count(), 1);
    EXPECT_EQ(kept->Get(0), ds2);
    EXPECT_TRUE(kept->Contains(ds2));
    EXPECT_THROW(kept->Get(1), EListError);
}

TEST_F(DesignerRoles, CreateComponentNamesParentsAndFreesARefusedOne)
{
    Recorder rec;
    session.AddNotification(&rec);
    auto *root = static_cast<TCustomForm *>(form->GetRoot());
    // With a null parent the root becomes both owner and parent. The name is the class name
    // without its leading T plus the first free number. Zero width and height keep the class's
    // default size of 65 by 17, giving the rectangle (8, 16, 73, 33).
    auto *made = static_cast<TTestBox *>(form->CreateComponent(TTestBox::StaticClass(), nullptr, 8, 16, 0, 0));
    EXPECT_EQ(made->Name(), "TestBox1");
    EXPECT_EQ(made->Owner(), root);
    EXPECT_EQ(made->Parent(), root);
    EXPECT_EQ(made->BoundsRect(), Rect(8, 16, 8 + 65, 16 + 17));
    EXPECT_TRUE(made->Designing());
    // Told modified once and inserted at once, named.
    EXPECT_EQ(rec.Take(), QStringList({"modified Form1", "inserted TestBox1"}));

    // A given width and height replace the default: here 30 by 40.
    auto *second = form->CreateComponent(TTestBox::StaticClass(), root, 0, 0, 30, 40);
    EXPECT_EQ(second->Name(), "TestBox2");
    EXPECT_EQ(static_cast<TTestBox *>(second)->Width(), 30);
    // Freeing TestBox1 frees that number, so the next box reuses it. Numbering runs separately per
    // class, so the source gets TestSource1.
    made->Free();
    EXPECT_EQ(form->CreateComponent(TTestSource::StaticClass(), nullptr, 0, 0, 0, 0)->Name(), "TestSource1");
    EXPECT_EQ(form->CreateComponent(TTestBox::StaticClass(), nullptr, 0, 0, 0, 0)->Name(), "TestBox1");
    rec.Take();

    // A box refuses a panel: freed again, the silent abort passes on, nobody hears of it at all.
    auto *panel = new TPanel(root);
    ProcessMessages();
    rec.Take();
    const int count = root->ComponentCount();
    // The box refuses the panel as its parent, so the new component is freed again and EAbort
    // passes through. The component count is unchanged, and even after processing messages no
    // listener hears anything.
    EXPECT_THROW(form->CreateComponent(TTestBox::StaticClass(), panel, 0, 0, 0, 0), EAbort);
    EXPECT_EQ(root->ComponentCount(), count);
    ProcessMessages();
    EXPECT_TRUE(rec.Take().isEmpty());

    // Only classes registered with the designer.
    EXPECT_THROW(form->CreateComponent(TPanel::StaticClass(), nullptr, 0, 0, 0, 0), EDesignError);
    session.RemoveNotification(&rec);
}

TEST_F(DesignerRoles, TheDesignerIsFoundUpTheOwnerChain)
{
    // A component owned by something the root owns (a frame's case).
    auto *inner = new TTestSource(src);
    // inner is owned by src, not by the root. FindDesigner climbs the owners until it reaches the
    // data module's root.
    EXPECT_EQ(FindDesigner(inner), data);
    EXPECT_EQ(FindDesigner(ds1), form);
    EXPECT_EQ(FindDesigner(form->GetRoot()), form);
    EXPECT_EQ(FindRootDesigner(box), form);
    EXPECT_TRUE(inner->Designing());
    EXPECT_TRUE(form->GetRoot()->Designing());
    EXPECT_EQ(session.ModuleOf(inner), data);

    // At run time there is none.
    TForm runtime(nullptr);
    // A form made at run time, outside any session, has no designer, and neither do the components
    // it owns.
    TTestSource loose(&runtime);
    EXPECT_EQ(runtime.Designer(), nullptr);
    EXPECT_EQ(FindDesigner(&loose), nullptr);
    EXPECT_EQ(FindDesigner(nullptr), nullptr);

    // Closing a module unhooks its designer before the root goes.
    session.CloseModule(data);
    // Only the form is left, and it no longer lists DataModule1's data source.
    EXPECT_EQ(session.ModuleCount(), 1);
    EXPECT_EQ(Names(form, TDataSource::StaticClass()), QStringList({"DataSource1", "DataSource2"}));
}
