// Sub-data blocks: a walk of their own for every master record, with a
// header and a footer, nothing for an empty walk, and totals per walk.
#include "EngineFixture.h"

namespace ixo {
namespace {

using test::EngineTest;

TEST_F(EngineTest, ASubDataBlockPrintsPerMasterRecordAndNothingWhenEmpty)
{
    Page->Foot()->SetVisible(false);
    KeyedDetail({{"a", 0}, {"b", 0}, {"c", 0}});
    TVrnDBVar *line = nullptr;
    TVrnSubDataBand *lines = SubData(Page->Detail(), {{"a1", 1}, {"a2", 2}, {"c1", 4}}, &line);
    TVrnLevel *level = lines->Updatelevel();
    TVrnDBVar *amount = Field(lines->DataSource(), QStringLiteral("amount"));
    amount->SetUpdateLevel(level);
    TVrnTotalvar *total = TotalOf(amount);
    // The master's lines are those whose key starts with its own.
    lines->OnDataFilter = [&](TObject *, bool &result) {
        result = lines->DataSet()
                     ->FindField(QStringLiteral("key"))
                     ->AsString()
                     .startsWith(Page->DataSet()->FindField(QStringLiteral("key"))->AsString());
    };
    // The lines' total at the master's level: the level of the lines
    // restarts with every line.
    auto masterTotal = [&](TVrnBand *band, int left) {
        TVrnTotalvarLabel *label = ShowTotal(band, total, left);
        label->SetAutoLevel(false);
        label->SetLevel(Page->Detail()->Updatelevel());
    };
    Text(AddBand<TVrnDataHeadBand>(lines, 20), "LH");
    auto *foot = AddBand<TVrnDataFootBand>(lines, 20);
    Text(foot, "LF");
    masterTotal(foot, 50);
    // Below the block, the last line's key and the lines' total: an empty
    // walk leaves neither of the previous master's.
    auto *after = AddBand<TVrnSubBand>(Page->Detail(), 20);
    Text(after, "T");
    Show(after, line, 50);
    masterTotal(after, 100);

    EXPECT_EQ(RunTexts(), QStringList({"p1 a", "p1 LH", "p1 a1", "p1 a2", "p1 LF 3.00", "p1 T a2 3.00", //
                                       "p1 b", "p1 T  0.00",                                            //
                                       "p1 c", "p1 LH", "p1 c1", "p1 LF 4.00", "p1 T c1 4.00"}));
}

} // namespace
} // namespace ixo
