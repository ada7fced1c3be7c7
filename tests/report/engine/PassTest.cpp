// A pass from start to end: the report header's page, the page range, no
// data, pages built in code without every band, and a record step that
// fails.
#include "EngineFixture.h"

namespace ixo {
namespace {

using test::EngineTest;

class EnginePassTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Text(Page->Head(), "RH");
        Text(Page->PageHead(), "PH");
        Text(Page->PageFoot(), "PF");
        Text(Page->Foot(), "RF");
        auto *overlay = AddBand<TVrnOverlayBand>(nullptr, 10);
        overlay->SetTopOffset(150);
        Text(overlay, "O");
    }
};

TEST_F(EnginePassTest, TheReportHeaderHasItsPageToItself)
{
    KeyedDetail({{"a", 1}});
    const struct {
        bool HeaderVisible;
        int RangeStart;
        QStringList Texts;
    } cases[] = {
        // Without page header, page footer or overlays; the page header
        // first prints on the next page.
        {true, 0, {"p1 RH", "p2 O", "p2 PH", "p2 a", "p2 RF", "p2 PF"}},
        // A range from the second page begins with it: no blank page.
        {true, 2, {"p1 O", "p1 PH", "p1 a", "p1 RF", "p1 PF"}},
        // An invisible report header takes no page.
        {false, 0, {"p1 O", "p1 PH", "p1 a", "p1 RF", "p1 PF"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.RangeStart);
        Page->Head()->SetVisible(c.HeaderVisible);
        Page->PageSetup()->SetRangeStart(c.RangeStart);
        TIxoOutput job;
        test::RunPass(*Page, &job);
        EXPECT_EQ(job.IxoFile()->PageCount(), c.Texts.last().mid(1, 1).toInt());
        EXPECT_EQ(RunTexts(), c.Texts);
    }
}

TEST_F(EnginePassTest, PagesBeforeTheRangeAreLaidOutAndThoseAfterItStopTheRun)
{
    // One record a page, six pages; only the third and fourth are output.
    SetPrintableHeight(70);
    KeyedDetail({{"1", 0}, {"2", 0}, {"3", 0}, {"4", 0}, {"5", 0}, {"6", 0}});
    int skips = 0;
    Page->OnAfterDataSkip = [&](TVrnPage *) { ++skips; };
    Page->PageSetup()->SetRangeStart(3);
    Page->PageSetup()->SetRangeEnd(4);
    EXPECT_EQ(Run(), QStringList({"p1 198 O", "p1 48 PH", "p1 68 3", "p1 98 PF", "p2 198 O", "p2 48 PH", "p2 68 4",
                                  "p2 98 PF"}));
    // The fifth page's start stopped the walk before the sixth record,
    // without closing footers.
    EXPECT_TRUE(Page->AbortPrinting());
    EXPECT_EQ(skips, 5);
}

TEST_F(EnginePassTest, WithoutRecordsNoDataQuitAndOnNoDataDecide)
{
    Page->SetDataSource(Rows({}));
    const struct {
        const char *Name;
        bool NoDataQuit;
        bool Raise;
        QStringList Texts;
    } cases[] = {
        {"printed", false, false, {"p1 O", "p1 PH", "p1 RF", "p1 PF"}},
        {"quit", true, false, {"(no document)"}},
        {"handler fails", false, true, {"(no document)"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Page->SetNoDataQuit(c.NoDataQuit);
        int calls = 0;
        Page->OnNoData = [&](TObject *) {
            ++calls;
            if (c.Raise) throw Exception(QStringLiteral("no data"));
        };
        Reported.clear();
        EXPECT_EQ(RunTexts(), c.Texts);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(Reported, c.Raise ? QStringList{"no data"} : QStringList{});
    }
}

TEST_F(EnginePassTest, AFailingRecordStepEndsThePassAndKeepsItsMessage)
{
    TVrnDBVar *key = KeyedDetail({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}});
    auto *rate = new TVrnExprVar(Form);
    rate->SetName(QStringLiteral("Rate"));
    rate->SetParent(Page);
    rate->SetDataType(dtypeString);
    rate->SetUpdateLevel(Page->Detail()->Updatelevel());
    Show(Page->Detail(), rate, 100);
    const struct {
        bool Silent;
        QString Kept;
    } cases[] = {{false, "no rate for c"}, {true, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Silent);
        rate->OnGetData = [&](TVrnVar *var) {
            if (key->AsString() != QLatin1String("c")) return var->SetAsString(QStringLiteral("r"));
            if (c.Silent) Abort();
            throw Exception(QStringLiteral("no rate for c"));
        };
        // The footers close the pass; the message waits for the run.
        EXPECT_EQ(RunTexts(), QStringList({"p1 O", "p1 PH", "p1 a r", "p1 b r", "p1 RF", "p1 PF"}));
        EXPECT_EQ(Page->StepExceptionText(), c.Kept);
        EXPECT_TRUE(Reported.isEmpty());
    }
}

TEST_F(EngineTest, APageBuiltInCodeRunsWhateverBandsItLacks)
{
    // A detail band alone: no levels, no other main band, and a group
    // without header or footer.
    auto *page = new TVrnGrouppage(Form);
    page->SetName(QStringLiteral("CodePage"));
    page->SetParent(Report->Report);
    auto *detail = new TVrnBand(Form);
    detail->SetName(QStringLiteral("CodeDetail"));
    detail->SetParent(page);
    detail->SetHeight(20);
    page->SetDetail(detail);
    Text(detail, "D");
    TDataSource *source = Rows({{"a", 1}, {"b", 2}, {"b", 3}});
    page->SetDataSource(source);
    auto *key = new TVrnDBVar(Form);
    key->SetName(QStringLiteral("CodeKey"));
    key->SetParent(page);
    key->SetDataSource(source);
    key->SetDataField(QStringLiteral("key"));
    auto *group = new TVrnGroup(Form);
    group->SetName(QStringLiteral("CodeGroup"));
    group->SetParent(page);
    group->SetVariable(key);
    // A band without a level steps no variable, not those without a level.
    auto *counter = new TVrnExprVar(Form);
    counter->SetName(QStringLiteral("Counter"));
    counter->SetParent(page);
    counter->SetDataType(dtypeInteger);
    int steps = 0;
    counter->OnGetData = [&](TVrnVar *) { ++steps; };

    EXPECT_EQ(Run(page), QStringList({"p1 48 D", "p1 68 D", "p1 88 D"}));
    EXPECT_EQ(steps, 0);

    // No band at all: an empty page.
    detail->Free();
    EXPECT_EQ(Run(page), QStringList());
    EXPECT_TRUE(Reported.isEmpty());
}

TEST_F(EngineTest, VariablesTheDataDoesNotFeedRunInEveryPass)
{
    KeyedDetail({{"a", 1}});
    auto *stamp = new TVrnExprVar(Form);
    stamp->SetName(QStringLiteral("Stamp"));
    stamp->SetParent(Page);
    stamp->SetDataType(dtypeString);
    stamp->SetUpdateLevel(Page->Detail()->Updatelevel());
    QList<bool> running;
    stamp->OnGetData = [&](TVrnVar *var) { running << var->Running(); };
    // The first pass ends with the data finished; the second starts anyway.
    Run();
    Run();
    EXPECT_EQ(running, QList<bool>({true, true, true, true}));
}

} // namespace
} // namespace ixo
