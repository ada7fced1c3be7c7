// The designed page's upkeep with its band manager: system variables, a
// guide for each data source the band manager lists (also another module's,
// unless the name is in NoDsgList), guides and automatic variables whose data
// source is gone, and what the page sends and posts the band manager.
#include "DesignFixture.h"

#include "framework/db/Fields.h"
#include "framework/db/MemDataSet.h"
#include "report/IxoPage.h"
#include "report/VrnUtil.h"

#include <gtest/gtest.h>

namespace ixo::test {
namespace {

class Upkeep : public DesignedReport {
protected:
    void SetUp() override
    {
        DesignedReport::SetUp();
        page = NewReport()->Page();
        ASSERT_NE(page, nullptr);
        manager = new TStubManager(nullptr); // freed with the page
        page->SetPageManager(manager);
        // The band manager lists the form's data sources and those of the
        // other open modules, these by "Module.Name".
        manager->OnSetDataLists = [this] {
            for (TComponent *c : module->GetRoot()->ComponentList())
                if (auto *ds = dynamic_cast<TDataSource *>(c)) {
                    page->FullDSList().emplace_back(ds);
                    page->FullDSNames() << ds->Name();
                }
            if (other)
                for (TComponent *c : other->GetRoot()->ComponentList())
                    if (auto *ds = dynamic_cast<TDataSource *>(c)) {
                        page->FullDSList().emplace_back(ds);
                        page->FullDSNames() << other->Name() + QLatin1Char('.') + ds->Name();
                    }
        };
    }
    TDataSource *Source(TComponent *owner, const QString &name)
    {
        auto *ds = new TDataSource(owner);
        ds->SetName(name);
        return ds;
    }
    // The data sources the page's guides stand for, in guide order.
    std::vector<TDataSource *> Guided() const
    {
        std::vector<TDataSource *> sources;
        for (TVrnDSGuide *guide : ListCopy(page->DataSourceList()))
            sources.push_back(guide->DataSource());
        return sources;
    }

    TVrnPage *page = nullptr;
    TStubManager *manager = nullptr;
    TDesignModule *other = nullptr;
};

TEST_F(Upkeep, SystemVariablesComeOnceAndTheBandManagerHearsOncePerUpdate)
{
    TStubDesign &design = DesignOf(page->Report());
    page->UpdateVarList();
    EXPECT_EQ(manager->Got[WM_VRN_SETDATALISTS], 1);
    EXPECT_EQ(manager->Got[WM_VRN_DATAUPDATEVARS], 1);
    EXPECT_EQ(design.Count(QStringLiteral("CreatePageManager")), 1);
    page->UpdateVarList();
    EXPECT_EQ(manager->Got[WM_VRN_DATAUPDATEVARS], 2);

    ASSERT_EQ(ListCount(page->VarList()), 2);
    auto *date = dynamic_cast<TVrnDateTimeVar *>(module->GetRoot()->FindComponent(QStringLiteral("svarDateTime")));
    auto *pages = dynamic_cast<TVrnPageVar *>(module->GetRoot()->FindComponent(QStringLiteral("svarPage")));
    ASSERT_NE(date, nullptr);
    ASSERT_NE(pages, nullptr);
    EXPECT_TRUE(date->AutoVar());
    EXPECT_TRUE(pages->AutoVar());
    EXPECT_EQ(date->Parent(), page);
    EXPECT_EQ(pages->UpdateLevel(), page->PageHead()->Updatelevel());
    // The level a read form would give it, so the first save reads back the same.
    EXPECT_EQ(date->UpdateLevel(), page->Head()->Updatelevel());

    // Re-entry from the band manager while its lists are filled does nothing.
    manager->OnSetDataLists = [this] { page->UpdateVarList(); };
    page->UpdateVarList();
    EXPECT_EQ(manager->Got[WM_VRN_DATAUPDATEVARS], 3);
    // An exception on the way leaves the page able to update again.
    manager->OnSetDataLists = [] { throw Exception(QStringLiteral("manager failed")); };
    EXPECT_THROW(page->UpdateVarList(), Exception);
    EXPECT_FALSE(page->InUpdateDataLists());
    EXPECT_EQ(page->PageState(), 0);
    manager->OnSetDataLists = nullptr;
    page->UpdateVarList();
    EXPECT_EQ(manager->Got[WM_VRN_DATAUPDATEVARS], 4);
}

TEST_F(Upkeep, EveryListedDataSourceGetsAGuideUnlessNamedInNoDsgList)
{
    other = session.NewModule(TModuleKind::mkDataModule);
    TDataSource *orders = Source(module->GetRoot(), QStringLiteral("Orders"));
    TDataSource *lines = Source(module->GetRoot(), QStringLiteral("Lines"));
    TDataSource *shared = Source(other->GetRoot(), QStringLiteral("Shared"));
    page->NoDsgList() << QStringLiteral("LINES"); // names compare without case
    page->UpdateVarList();
    EXPECT_EQ(Guided(), (std::vector<TDataSource *>{orders, shared}));
    TVrnDSGuide *guide = page->GetDataSourceGuide(other->Name() + QStringLiteral(".Shared"));
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->DataSource(), shared);
    EXPECT_EQ(guide->Name(), QStringLiteral("DataSourceGuide1"));
    EXPECT_EQ(guide->Owner(), module->GetRoot());
    EXPECT_EQ(guide->UpdateLevel(), page->Detail()->Updatelevel());

    page->NoDsgList().clear();
    page->UpdateVarList();
    EXPECT_EQ(Guided(), (std::vector<TDataSource *>{orders, shared, lines}));

    // A data source that goes: the band manager is told, and the next
    // update frees its guide.
    RunPosted();
    const int updates = manager->Got[WM_VRN_UPDATEFORM];
    orders->Free();
    EXPECT_EQ(manager->Got[WM_VRN_UPDATEFORM], updates);
    RunPosted();
    EXPECT_EQ(manager->Got[WM_VRN_UPDATEFORM], updates + 1);
    page->UpdateVarList();
    EXPECT_EQ(Guided(), (std::vector<TDataSource *>{shared, lines}));
}

TEST_F(Upkeep, AutomaticVariablesWithoutDataGoAndFieldsPostARefresh)
{
    TDataSource *source = Source(module->GetRoot(), QStringLiteral("Orders"));
    auto *set = new TMemDataSet(module->GetRoot());
    set->SetName(QStringLiteral("OrderSet"));
    source->SetDataSet(set);
    auto makeVar = [this](const QString &name, TDataSource *ds, TVrnVarId id) {
        auto *var = Make<TVrnDBVar>(name, page);
        var->SetDataSource(ds);
        var->SetId(id);
        return var;
    };
    makeVar(QStringLiteral("Bound"), source, vidAutoDataVar);
    makeVar(QStringLiteral("Loose"), nullptr, vidAutoDataVar);
    makeVar(QStringLiteral("Manual"), nullptr, vidDBVar);
    page->UpdateVarList();
    QStringList names;
    for (TVrnVar *var : ListCopy(page->VarList()))
        names << var->Name();
    EXPECT_EQ(names, (QStringList{"Bound", "Manual", "svarDateTime", "svarPage"}));
    RunPosted();

    // A field joining or leaving the form posts the page a refresh.
    const int refreshes = manager->Got[WM_VRN_DATAUPDATEVARS];
    auto *field = new TStringField(module->GetRoot());
    field->SetName(QStringLiteral("OrderSetName"));
    field->SetFieldName(QStringLiteral("Name"));
    field->SetDataSet(set);
    RunPosted();
    EXPECT_EQ(manager->Got[WM_VRN_DATAUPDATEVARS], refreshes + 1);
    field->Free();
    RunPosted();
    EXPECT_EQ(manager->Got[WM_VRN_DATAUPDATEVARS], refreshes + 2);
    // Another component going posts nothing.
    Make<TComponent>(QStringLiteral("Plain"), nullptr)->Free();
    RunPosted();
    EXPECT_EQ(manager->Got[WM_VRN_DATAUPDATEVARS], refreshes + 2);
}

TEST_F(Upkeep, AGuideFallsBackToTheDetailLevelOnlyOnAPage)
{
    auto *guide = Make<TVrnDataSourceGuide>(QStringLiteral("Loose"), nullptr);
    auto *level = Make<TVrnLevel>(QStringLiteral("Level1"), page);
    guide->SetUpdateLevel(level);
    level->Free();
    EXPECT_EQ(guide->UpdateLevel(), nullptr); // no page, no detail band to fall back on

    // On a page, with a data source (a guide without one is dropped by the next update).
    guide->SetParent(page);
    guide->SetDataSource(Source(module->GetRoot(), QStringLiteral("Orders")));
    auto *level2 = Make<TVrnLevel>(QStringLiteral("Level2"), page);
    guide->SetUpdateLevel(level2);
    RunPosted();
    ASSERT_EQ(ListCount(page->DataSourceList()), 1);
    const int changes = manager->Got[WM_VRN_VARCHANGED];
    level2->Free();
    EXPECT_EQ(guide->UpdateLevel(), page->Detail()->Updatelevel());
    EXPECT_EQ(manager->Got[WM_VRN_VARCHANGED], changes + 1);
}

} // namespace
} // namespace ixo::test
