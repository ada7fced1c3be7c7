// The data sources of a run: each dataset opened at most once, only what the
// run opened closed again, a failed open not tried again.
#include "VarsFixture.h"

namespace ixo {
namespace {

struct DataSourceTest : test::VarsFixture {
    TMemDataSet *Data = new TMemDataSet(Form);
    TDataSource *Source = new TDataSource(Form);
    TIxoDataSourceManager &Manager = *Page->DataSourceManager();

    DataSourceTest()
    {
        Source->SetDataSet(Data);
        Data->FieldDefs().Add("Name", ftString, 20);
        Data->AppendRecord({QStringLiteral("Widget")});
        Page->SetDataSource(Source);
    }
    TVrnDBVar *FieldVar(const QString &name)
    {
        auto *var = AddVar<TVrnDBVar>(name);
        var->SetDataSource(Source);
        var->SetDataField(QStringLiteral("Name"));
        return var;
    }
};

TEST_F(DataSourceTest, AClosedDatasetIsOpenedOnceAndClosedOnce)
{
    // The first variable opens it, the page's data walk and the second
    // variable find it open.
    TVrnDBVar *a = FieldVar(QStringLiteral("A"));
    TVrnDBVar *b = FieldVar(QStringLiteral("B"));
    Start({a});
    EXPECT_TRUE(Manager.ActivateDataSource(Page->DataSource()));
    Start({b});
    EXPECT_TRUE(a->Active());
    EXPECT_TRUE(b->Active());
    EXPECT_NE(b->Field(), nullptr);
    EXPECT_EQ(Data->OpenCount(), 1);
    ASSERT_EQ(Manager.DSList().size(), 1u);
    EXPECT_TRUE(Manager.DSList()[0]->CloseDataSource());

    Manager.CloseDataSources();
    EXPECT_FALSE(Data->Active());
    EXPECT_EQ(Data->CloseCount(), 1);
    EXPECT_TRUE(Manager.DSList().empty());
    EXPECT_EQ(a->Field(), nullptr); // the close unbinds the variables
}

TEST_F(DataSourceTest, ADatasetThatWasOpenStaysOpen)
{
    Data->Open();
    TVrnDBVar *a = FieldVar(QStringLiteral("A"));
    Start({a});
    EXPECT_TRUE(a->Active());
    EXPECT_FALSE(Manager.DSList()[0]->CloseDataSource());
    Manager.CloseDataSources();
    EXPECT_TRUE(Data->Active());
    EXPECT_EQ(Data->CloseCount(), 0);
}

TEST_F(DataSourceTest, AFailedOpenLeavesVariablesUnboundAndIsNotTriedAgain)
{
    for (bool fail : {true, false}) {
        SCOPED_TRACE(fail ? "open raises" : "open leaves it closed");
        fail ? Data->SetFailOpen(true) : Data->SetIgnoreOpen(true);
        const int opened = Data->OpenCount();
        TVrnDBVar *a = FieldVar(QStringLiteral("A"));
        EXPECT_NO_THROW(Start({a}));
        EXPECT_FALSE(a->Active());
        EXPECT_EQ(a->DataType(), dtypeUnknown);
        EXPECT_TRUE(Manager.DSList()[0]->UnableToActivate());

        // The dataset would open now, but the run does not ask it again.
        Data->SetFailOpen(false);
        Data->SetIgnoreOpen(false);
        TVrnDBVar *b = FieldVar(QStringLiteral("B"));
        EXPECT_NO_THROW(Start({b}));
        EXPECT_FALSE(b->Active());
        EXPECT_FALSE(Data->Active());
        EXPECT_FALSE(Manager.ActivateDataSource(Source));
        EXPECT_EQ(Data->OpenCount() - opened, fail ? 1 : 0);

        Manager.CloseDataSources();
        EXPECT_EQ(Data->CloseCount(), 0);
        a->Free();
        b->Free();
    }
}

TEST_F(DataSourceTest, OnlyTheDatasetTheRunOpenedIsClosed)
{
    // The data source is given another, open dataset after the run opened its
    // first one: that one is closed, the application's stays open.
    EXPECT_TRUE(Manager.ActivateDataSource(Source));
    auto *other = new TMemDataSet(Form);
    other->FieldDefs().Add("Name", ftString, 20);
    other->Open();
    Source->SetDataSet(other);
    Manager.CloseDataSources();
    EXPECT_FALSE(Data->Active());
    EXPECT_TRUE(other->Active());
}

TEST_F(DataSourceTest, WhatARunLeftOpenIsClosedWithThePage)
{
    EXPECT_TRUE(Manager.ActivateDataSource(Source));
    // A second run finds it open and does not open it again.
    EXPECT_TRUE(Manager.ActivateDataSource(Source));
    EXPECT_EQ(Data->OpenCount(), 1);
    EXPECT_FALSE(Manager.ActivateDataSource(nullptr));
    Page->Free();
    EXPECT_FALSE(Data->Active());
    EXPECT_EQ(Data->CloseCount(), 1);
}

} // namespace
} // namespace ixo
