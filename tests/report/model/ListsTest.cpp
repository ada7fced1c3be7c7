// Registration lists exist only while they have members.
#include "ModelFixture.h"

#include "report/IxoPage.h"
#include "report/VrnVar.h"

#include <gtest/gtest.h>

namespace ixo {
namespace {

TEST(Lists, AddAndRemoveKeepNullForEmpty)
{
    TVrnList<TComponent> list;
    TComponent a(nullptr), b(nullptr);
    RemoveFromList(list, &a); // nothing on a null list
    EXPECT_FALSE(list);
    AddToList(list, &a);
    AddToList(list, &a);
    AddToList(list, &b);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 2u);
    RemoveFromList(list, &a);
    RemoveFromList(list, &b);
    EXPECT_FALSE(list);
}

TEST(Lists, PageListsFollowTheirMembers)
{
    test::ReportFixture f;
    TVrnPage *page = f.Page;
    EXPECT_FALSE(page->Bands());
    EXPECT_FALSE(page->Levels());
    EXPECT_FALSE(page->Groups());
    EXPECT_FALSE(page->SubBands());
    EXPECT_FALSE(page->DataSourceList());

    auto *band = new TVrnBand(f.Form.get());
    band->SetParent(page);
    page->InsertBand(band); // a second insertion lists it once
    auto *sub = new TVrnSubBand(f.Form.get());
    sub->SetParent(page);
    auto *level = new TVrnLevel(f.Form.get());
    level->SetParent(page);
    page->InsertLevel(level);
    auto *group = new TVrnGroup(f.Form.get());
    group->SetParent(page);
    auto *guide = new TVrnDataSourceGuide(f.Form.get());
    guide->SetParent(page);
    auto *var = new TVrnVar(f.Form.get());
    var->SetParent(page);
    auto *label = new TVrnLabel(f.Form.get());
    label->SetParent(band);

    ASSERT_TRUE(page->Bands());
    EXPECT_EQ(page->Bands()->size(), 2u); // the plain band and the sub band
    ASSERT_TRUE(page->SubBands());
    EXPECT_EQ(page->SubBands()->size(), 1u);
    EXPECT_EQ(sub->Caption(), QStringLiteral(" "));
    EXPECT_EQ(page->Levels()->size(), 1u);
    EXPECT_EQ(page->Groups()->size(), 1u);
    EXPECT_EQ(page->DataSourceList()->size(), 1u);
    EXPECT_EQ(page->VarList()->size(), 1u);
    ASSERT_TRUE(page->Labels());
    ASSERT_TRUE(band->Labels());

    label->Free();
    EXPECT_FALSE(band->Labels());
    EXPECT_FALSE(page->Labels());
    sub->Free();
    EXPECT_FALSE(page->SubBands());
    band->Free();
    EXPECT_FALSE(page->Bands());
    level->Free();
    EXPECT_FALSE(page->Levels());
    group->Free();
    EXPECT_FALSE(page->Groups());
    guide->Free();
    EXPECT_FALSE(page->DataSourceList());
    var->Free();
    EXPECT_FALSE(page->VarList());
}

TEST(Lists, MembersOfAnotherOwnerLeaveTooAndThePageGoesCleanly)
{
    // Bands and levels owned elsewhere (no owner at all) still leave the
    // page's lists when they go, and the page frees what is still on it.
    test::ReportFixture f;
    auto *band = new TVrnBand(nullptr);
    band->SetParent(f.Page);
    auto *level = new TVrnLevel(nullptr);
    level->SetParent(f.Page);
    band->SetUpdatelevel(level);
    delete level;
    EXPECT_EQ(band->Updatelevel(), nullptr);
    EXPECT_FALSE(f.Page->Levels());
    f.Page->Free(); // frees the band with it
    EXPECT_FALSE(f.Report->Pages());
    EXPECT_EQ(f.Report->Page(), nullptr);
}

TEST(Lists, ALabelOnlyOnABand)
{
    test::ReportFixture f;
    auto *label = new TVrnLabel(f.Form.get());
    EXPECT_THROW(label->SetParent(f.Page), EAbort);
    EXPECT_EQ(label->Parent(), nullptr);
}

} // namespace
} // namespace ixo
