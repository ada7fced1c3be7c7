// Deleting a band from the band popup: one question when something hangs on
// it or it holds labels, then the band goes with everything hanging on it
// and the levels they own.
#include "BandManagerFixture.h"

#include "report/VrnCtrl.h"

using namespace ixo;
using namespace ixo::test;

namespace {

// Data1 on the detail band, with a data header, a sub band (on Data1's
// level) and a nested data band that has a data footer of its own.
class Cascade : public BandManager {
protected:
    void SetUp() override
    {
        BandManager::SetUp();
        data = AddBand<TVrnSubDataBand>("Data1", page->Detail());
        dataLevel = AddLevel(data, "Data1Level");
        head = AddBand<TVrnDataHeadBand>("Data1Header", data);
        headLevel = AddLevel(head, "Data1HeaderLevel");
        sub = AddBand<TVrnSubBand>("Data1Sub", data);
        sub->SetUpdatelevel(dataLevel);
        nested = AddBand<TVrnSubDataBand>("Nested", data);
        nestedLevel = AddLevel(nested, "NestedLevel");
        foot = AddBand<TVrnDataFootBand>("NestedFooter", nested);
        footLevel = AddLevel(foot, "NestedFooterLevel");
        Rebuild();
    }
    std::vector<TComponentRef<TComponent>> Doomed() const
    {
        return {data, dataLevel, head, headLevel, sub, nested, nestedLevel, foot, footLevel};
    }

    TVrnSubDataBand *data = nullptr, *nested = nullptr;
    TVrnDataHeadBand *head = nullptr;
    TVrnDataFootBand *foot = nullptr;
    TVrnSubBand *sub = nullptr;
    TVrnLevel *dataLevel = nullptr, *headLevel = nullptr, *nestedLevel = nullptr, *footLevel = nullptr;
};

} // namespace

TEST_F(Cascade, ADataBandGoesWithEverythingOnItAfterOneQuestion)
{
    const auto doomed = Doomed();
    ClickBand(data);
    ui->Answer(IDNO);
    manager->btnDeleteClick(manager->Delete1);
    ASSERT_EQ(ui->Requests().size(), 1u);
    const TScriptedUI::Request &asked = ui->Requests()[0];
    EXPECT_EQ(asked.What, TScriptedUI::Kind::MessageBox);
    EXPECT_EQ(asked.Text, QStringLiteral("This band contains labels or child bands.  Delete Anyway?"));
    EXPECT_EQ(asked.Caption, QStringLiteral("Confirm Delete"));
    EXPECT_EQ(asked.Flags, uint32_t(MB_YESNO));
    // No keeps everything.
    for (const auto &c : doomed)
        EXPECT_TRUE(c);

    RunPosted();
    const int marks = modified.Count;
    ClickBand(data);
    ui->Answer(IDYES);
    manager->btnDeleteClick(manager->Delete1);
    EXPECT_EQ(ui->Requests().size(), 2u);
    for (const auto &c : doomed)
        EXPECT_FALSE(c);
    EXPECT_EQ(page->Detail()->Updatelevel()->Name(), QStringLiteral("DetailBandlevel"));
    EXPECT_EQ(Rows(), QStringList({"Report Header", "Page Header", "Detail", "Page Footer", "Report Footer"}));
    EXPECT_EQ(Selection(), page);
    EXPECT_GT(modified.Count, marks);
}

TEST_F(Cascade, EachKindTakesWhatHangsOnIt)
{
    // A sub band asks nothing and leaves the level it shares.
    ClickBand(sub);
    manager->btnDeleteClick(nullptr);
    EXPECT_FALSE(TComponentRef<TComponent>(form->FindComponent(QStringLiteral("Data1Sub"))));
    EXPECT_EQ(data->Updatelevel(), dataLevel);
    // A data header takes its own level.
    TComponentRef<TVrnLevel> level(headLevel);
    ClickBand(head);
    manager->btnDeleteClick(nullptr);
    EXPECT_FALSE(level);
    EXPECT_TRUE(ui->Requests().empty());
    // A band holding a label asks first.
    auto *label = new TVrnvarlabel(form);
    label->SetParent(foot);
    ClickBand(foot);
    ui->Answer(IDYES);
    manager->btnDeleteClick(nullptr);
    EXPECT_EQ(ui->Requests().size(), 1u);
    EXPECT_EQ(form->FindComponent(QStringLiteral("NestedFooter")), nullptr);
    // A plain band is never deleted.
    ClickBand(page->Detail());
    ui->Answer(IDYES);
    manager->btnDeleteClick(nullptr);
    EXPECT_EQ(Rows(), QStringList({"Report Header", "Page Header", "Detail", "Data1", "Nested", "Page Footer",
                                   "Report Footer"}));
}

TEST_F(BandManager, AnOverlayGoesWithItsLevel)
{
    manager->AddOverLayClick(manager->PrintFirst1);
    auto *overlay = dynamic_cast<TVrnOverlayBand *>(form->FindComponent(QStringLiteral("OverlayBand")));
    ASSERT_NE(overlay, nullptr);
    TComponentRef<TVrnLevel> level(overlay->Updatelevel());
    ClickBand(overlay);
    manager->btnDeleteClick(nullptr);
    EXPECT_EQ(form->FindComponent(QStringLiteral("OverlayBand")), nullptr);
    EXPECT_FALSE(level);
    EXPECT_EQ(Rows().size(), 5);
}
