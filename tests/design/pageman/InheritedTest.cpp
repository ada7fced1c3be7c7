// The band manager on a form that inherits its report from another form:
// nothing inherited is deleted, the ancestor form's own data sources give
// way to their inherited copies, and the designer routines of the unit.
#include "BandManagerFixture.h"

#include "framework/messages/Messages.h"

using namespace ixo;
using namespace ixo::test;

namespace {

// BaseForm holds Report1 with ReportPage: its main bands, the data band
// Data1 on the detail band, Group1 (OnCheckBroken "Group1Broken") and the
// data source Orders with its guide OrdersGuide. Child inherits it all; the
// band manager here is the one of Child's page.
class Inherited : public BandManager {
protected:
    void SetUp() override
    {
        BandManager::SetUp();
        base = session.OpenModule(QStringLiteral("object BaseForm: TBaseForm\nend\n"));
        auto *root = static_cast<TWinControl *>(base->GetRoot());
        auto *baseReport = new TVrnReport(root);
        baseReport->SetName(QStringLiteral("Report1"));
        baseReport->SetParent(root);
        auto *basePage = new TVrnGrouppage(root);
        basePage->SetName(QStringLiteral("ReportPage"));
        basePage->SetParent(baseReport);
        basePage->AddMainBands();
        auto *data = new TVrnSubDataBand(root);
        data->SetName(QStringLiteral("Data1"));
        data->SetParent(basePage);
        data->SetBand(basePage->Detail());
        auto *level = new TVrnLevel(root);
        level->SetName(QStringLiteral("Data1Level"));
        level->SetParent(basePage);
        data->SetUpdatelevel(level);
        auto *group = new TVrnGroup(root);
        group->SetName(QStringLiteral("Group1"));
        group->SetParent(basePage);
        group->AddBands(basePage);
        GetPropInfo(group, QStringLiteral("OnCheckBroken"))->SetMethodName(group, QStringLiteral("Group1Broken"));
        auto *source = new TDataSource(root);
        source->SetName(QStringLiteral("Orders"));
        auto *guide = new TVrnDataSourceGuide(root);
        guide->SetName(QStringLiteral("OrdersGuide"));
        guide->SetParent(basePage);
        guide->SetDataSource(source);
        guide->SetUpdateLevel(basePage->Detail()->Updatelevel());
        RunPosted();
        const QString text = base->SaveToText();

        TDesignSession::TOpenOptions options;
        options.AncestorText = text;
        child = session.OpenModule(QStringLiteral("inherited Child: TChildForm\nend\n"), options);
        childRoot = child->GetRoot();
        childPage = Find<TVrnGrouppage>("ReportPage");
        ASSERT_NE(childPage, nullptr);
        RunPosted();
        child->EditComponent(childPage);
        childManager = dynamic_cast<TVrnPageManager *>(childPage->PageManager());
        ASSERT_NE(childManager, nullptr);
        childManager->SetBounds(0, 0, 443, 700);
        childManager->UpdateLists();
    }
    template <class T> T *Find(const char *name) const
    {
        return dynamic_cast<T *>(childRoot->FindComponent(QString::fromLatin1(name)));
    }
    // The child's own data band on the detail band, with a level of its own.
    TVrnSubDataBand *OwnDataBand(const char *name)
    {
        auto *band = new TVrnSubDataBand(childRoot);
        band->SetName(QString::fromLatin1(name));
        band->SetParent(childPage);
        band->SetBand(childPage->Detail());
        auto *level = new TVrnLevel(childRoot);
        level->SetName(QString::fromLatin1(name) + QStringLiteral("Level"));
        level->SetParent(childPage);
        band->SetUpdatelevel(level);
        return band;
    }
    void Rebuild()
    {
        childPage->OrderBands();
        childManager->UpdateLists();
    }
    void SelectBand(const TVrnBand *band)
    {
        for (int i = 0; i < childManager->BandList->Items().Count(); ++i)
            if (childManager->RowBand(i) == band) childManager->BandList->SetItemIndex(i);
    }

    TDesignModule *base = nullptr, *child = nullptr;
    TComponent *childRoot = nullptr;
    TVrnGrouppage *childPage = nullptr;
    TVrnPageManager *childManager = nullptr;
};

const QString kRefusal =
    QStringLiteral("Selection contains a component introduced in an ancestor form which cannot be deleted");

} // namespace

TEST_F(Inherited, NothingInheritedIsDeleted)
{
    auto *data = Find<TVrnSubDataBand>("Data1");
    auto *group = Find<TVrnGroup>("Group1");
    ASSERT_TRUE(data && group);
    ASSERT_TRUE(data->HasState(csAncestor));
    // The child's own data band, with the inherited one moved onto it.
    TVrnSubDataBand *own = OwnDataBand("Own");
    data->SetBand(own);
    auto *mine = OwnDataBand("Mine");
    Rebuild();

    for (TVrnBand *band : {static_cast<TVrnBand *>(own), static_cast<TVrnBand *>(data)}) {
        SCOPED_TRACE(band->Name().toStdString());
        ui->Clear();
        SelectBand(band);
        childManager->btnDeleteClick(nullptr);
        // Refused before anything is asked.
        ASSERT_EQ(ui->Requests().size(), 1u);
        EXPECT_EQ(ui->Requests()[0].What, TScriptedUI::Kind::Message);
        EXPECT_EQ(ui->Requests()[0].Text, kRefusal);
    }
    EXPECT_EQ(Find<TVrnSubDataBand>("Own"), own);
    EXPECT_EQ(Find<TVrnSubDataBand>("Data1"), data);
    EXPECT_NE(own->Updatelevel(), nullptr);

    // The inherited group: the page is selected, then the refusal.
    ui->Clear();
    childManager->grouplist->SetItemIndex(0);
    ASSERT_EQ(childManager->RowGroup(0), group);
    childManager->GroupDeleteClick(nullptr);
    EXPECT_EQ(ui->Texts(), QStringList({kRefusal}));
    EXPECT_EQ(Find<TVrnGroup>("Group1"), group);
    auto selection = CreateSelectionList();
    child->GetSelections(*selection);
    ASSERT_EQ(selection->Count(), 1);
    EXPECT_EQ(selection->Get(0), childPage);

    // What the child added itself goes.
    ui->Clear();
    SelectBand(mine);
    childManager->btnDeleteClick(nullptr);
    EXPECT_EQ(Find<TVrnSubDataBand>("Mine"), nullptr);
    EXPECT_TRUE(ui->Requests().empty());
}

TEST_F(Inherited, TheAncestorFormsOwnDataSourceGivesWayToItsCopy)
{
    AddSource("Orders");
    childPage->UpdateDataLists();
    // Form1, open beside and not referred to, is not reached.
    EXPECT_EQ(childPage->FullDSNames(), QStringList({"Orders"}));
    ASSERT_FALSE(childPage->FullDSList().empty());
    EXPECT_EQ(childPage->FullDSList()[0].Get(), Find<TDataSource>("Orders"));
    QStringList named;
    child->GetComponentNames(TDataSource::StaticClass(), [&](const QString &s) { named << s; });
    EXPECT_TRUE(named.contains(QStringLiteral("BaseForm.Orders")));
}

TEST_F(Inherited, TheHandlerNameIsReadByItsExactPropertyName)
{
    auto *group = Find<TVrnGroup>("Group1");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(IxoGetMethodValue(group, QStringLiteral("OnCheckBroken"), child), QStringLiteral("Group1Broken"));
    for (const char *name : {"oncheckbroken", "OnCheckbroken", "Header", "OnCheck", ""})
        EXPECT_EQ(IxoGetMethodValue(group, QString::fromLatin1(name), child), QString()) << name;
    EXPECT_EQ(IxoGetMethodValue(group, QStringLiteral("OnCheckBroken"), nullptr), QString());
}

TEST_F(Inherited, RevertingAnInheritedGuideBringsBackTheAncestorsValues)
{
    auto *guide = Find<TVrnDataSourceGuide>("OrdersGuide");
    auto *data = Find<TVrnSubDataBand>("Data1");
    ASSERT_TRUE(guide && data);
    TVrnLevel *detailLevel = childPage->Detail()->Updatelevel();
    ASSERT_EQ(guide->UpdateLevel(), detailLevel);
    guide->SetCreateVariables(false);
    guide->SetUpdateLevel(data->Updatelevel());
    guide->SetTag(7);
    IxoRevertToAncestor(guide, child);
    EXPECT_TRUE(guide->CreateVariables());
    EXPECT_EQ(guide->UpdateLevel(), detailLevel);
    EXPECT_EQ(guide->Tag(), 0);
    EXPECT_EQ(guide->Name(), QStringLiteral("OrdersGuide"));

    // The child's own components have no ancestor to go back to.
    TVrnSubDataBand *own = OwnDataBand("Own");
    own->SetTag(3);
    IxoRevertToAncestor(own, child);
    EXPECT_EQ(own->Tag(), 3);
}
