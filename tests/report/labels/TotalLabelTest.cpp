// Total labels: the level they read, the total type, and the texts they
// print without a total to show.
#include "LabelFixture.h"

#include "report/VrnFormat.h"
#include "report/VrnVar.h"
#include "tests/report/vars/VarsFixture.h"

namespace ixo {
namespace {

class TotalLabelTest : public test::LabelTest {
protected:
    void SetUp() override
    {
        LabelTest::SetUp();
        Group = AddLevel(QStringLiteral("GroupLevel"));
        Detail = AddLevel(QStringLiteral("DetailLevel"));
        Band->SetUpdatelevel(Detail);
        Footer = new TVrnBand(Form);
        Footer->SetName(QStringLiteral("GroupFooter"));
        Footer->SetParent(Page);
        Footer->SetUpdatelevel(Group);
        Amount = OnPage<TVrnExprVar>(QStringLiteral("Amount"));
        Amount->SetDataType(dtypeFloat);
        Amount->SetUpdateLevel(Detail);
        Amount->OnGetData = [this](TVrnVar *v) { v->SetAsFloat(Values.at(Next++)); };
        Total = OnPage<TVrnTotalvar>(QStringLiteral("AmountTotal"));
        Total->SetUpdateLevel(Detail);
        Total->SetVariable(Amount);
        test::VarsFixture::Start({Amount, Total});
        // Three records; the detail level starts again before the last one.
        for (size_t i = 0; i < Values.size(); ++i) {
            if (i == 2) Total->ResetAtlevel(Detail);
            Page->UpdateDataLevel(Detail);
        }
    }
    TVrnLevel *AddLevel(const QString &name)
    {
        auto *level = OnPage<TVrnLevel>(name);
        level->SetLevel(ListCount(Page->Levels()) - 1);
        return level;
    }
    TVrnTotalvarLabel *Label(TVrnBand *band, const QString &name)
    {
        auto *label = Add<TVrnTotalvarLabel>(name);
        label->SetParent(band);
        label->SetTotalVariable(Total);
        return label;
    }

    TVrnLevel *Group = nullptr;
    TVrnLevel *Detail = nullptr;
    TVrnBand *Footer = nullptr;
    TVrnExprVar *Amount = nullptr;
    TVrnTotalvar *Total = nullptr;
    std::vector<double> Values = {1.5, 2.5, 4.0};
    size_t Next = 0;
};

TEST_F(TotalLabelTest, PrintsTheTotalOfItsLevel)
{
    const struct {
        const char *Name;
        bool OnFooter;
        bool AutoLevel;
        bool OwnLevel; // the detail level as the label's own
        TVrnTotalType Type;
        QString Text;
    } cases[] = {
        // The band's level: the group footer totals all three records.
        {"footer", true, true, false, ttSum, "8.00"},
        {"detail band", false, true, false, ttSum, "4.00"},
        // AutoLevel takes the band's level over the label's own.
        {"auto", true, true, true, ttSum, "8.00"},
        // A level of its own wherever the label sits, else the band's.
        {"fixed", true, false, true, ttSum, "4.00"},
        {"fixed, no level", true, false, false, ttSum, "8.00"},
        {"count", true, true, false, ttCount, "3.00"},
        {"max", true, true, false, ttMax, "4.00"},
    };
    PlaceBand(100, 200, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TVrnTotalvarLabel *label = Label(c.OnFooter ? Footer : Band, QStringLiteral("TL"));
        label->SetAutoLevel(c.AutoLevel);
        label->SetLevel(c.OwnLevel ? Detail : nullptr);
        label->SetTotalType(c.Type);
        Dc.Clear();
        label->Print(Page, 100);
        // Right-aligned by default: the text ends at the label's right less the margin.
        EXPECT_EQ(Texts(), QStringList{QStringLiteral("TextOutW 173 220 \"%1\"").arg(c.Text)});
        label->Free();
    }
}

TEST_F(TotalLabelTest, WithoutATotalToReadItPrintsWhatItTotals)
{
    TVrnTotalvarLabel *label = Label(Band, QStringLiteral("TL"));
    label->SetTotalVariable(nullptr);
    EXPECT_EQ(label->DataNow(), QStringLiteral("Fill in variable."));

    // A band that has no level, and no level of the label's own.
    label->SetTotalVariable(Total);
    Band->SetUpdatelevel(nullptr);
    EXPECT_EQ(label->TotalLevel(), nullptr);
    EXPECT_EQ(label->DataNow(), QStringLiteral("AmountTotal"));

    // A level of another page is refused by the total, and the run hears of it.
    auto *other = new TVrnGrouppage(Form);
    other->SetName(QStringLiteral("OtherPage"));
    other->SetParent(Report);
    auto *foreign = new TVrnLevel(Form);
    foreign->SetName(QStringLiteral("ForeignLevel"));
    foreign->SetParent(other);
    label->SetAutoLevel(false);
    label->SetLevel(foreign);
    EXPECT_THROW(label->Print(Page, 100), Exception);

    // A level that goes is forgotten.
    foreign->Free();
    EXPECT_EQ(label->Level(), nullptr);
}

} // namespace
} // namespace ixo
