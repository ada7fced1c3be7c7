// The report component: its first page, its geometry at design time, its
// pages, the copy refusal and the routines of the report unit.
#include "ModelFixture.h"

#include "framework/db/MemDataSet.h"
#include "framework/db/SqlDataSets.h"
#include "framework/forms/Clipbrd.h"
#include "framework/graphics/Graphics.h"
#include "framework/messages/Messages.h"

#include <gtest/gtest.h>

namespace ixo {
namespace {

// A new report starts with a saved size of 800x400 while its own size is 400x200, at 96 pixels per
// inch, with no pages and no design object.
TEST(Report, ValuesAtCreation)
{
    TForm form(nullptr);
    auto *report = new TVrnReport(&form);
    EXPECT_TRUE(report->Prompt());
    EXPECT_FALSE(report->AutoRun());
    EXPECT_FALSE(report->Minimized());
    EXPECT_EQ(report->SWidth(), 800);
    EXPECT_EQ(report->SHeight(), 400);
    EXPECT_EQ(report->Width(), 400);
    EXPECT_EQ(report->Height(), 200);
    EXPECT_EQ(report->PixelsPerInch(), 96);
    EXPECT_EQ(report->Pages(), nullptr);
    EXPECT_EQ(report->Page(), nullptr);
    EXPECT_EQ(report->RepDesign(), nullptr);
    EXPECT_FALSE(report->Visible());
    // The report stays invisible even when asked to show itself.
    report->SetVisible(true);
    EXPECT_FALSE(report->Visible());
    // The form is not designing here, so the report may be deleted.
    EXPECT_TRUE(report->OkDelete()); // run time
}

// At design time the creation hook runs once per report. The first page is made only when the
// posted WM_VRN_CREATEPAGE message is processed, not during SetParent. The page is a group page
// owned by the form, with order 1.
TEST(Report, FirstPageComesWithTheDeliveredMessageWhileDesigning)
{
    TForm form(nullptr);
    form.SetDesigning(true);
    int designObjects = 0;
    TVrnRptDsgn design;
    // VrnDesignCreate is a global hook. It is cleared right after the first report, so the second
    // report runs no hook, and the lambda that holds references to this test's locals is not kept
    // beyond the test.
    VrnDesignCreate = [&](TVrnReport *r) {
        ++designObjects;
        r->SetRepDesign(&design);
    };
    auto *first = new TVrnReport(&form);
    VrnDesignCreate = nullptr;
    EXPECT_EQ(designObjects, 1);
    EXPECT_EQ(first->RepDesign(), &design);
    first->SetParent(&form);
    EXPECT_EQ(first->Page(), nullptr); // not before the message arrives
    ProcessMessages();
    ASSERT_TRUE(first->Page());
    EXPECT_EQ(first->Page()->Name(), QStringLiteral("ReportPage"));
    EXPECT_EQ(first->Page()->Owner(), &form);
    EXPECT_TRUE(dynamic_cast<TVrnGrouppage *>(first->Page()));
    EXPECT_EQ(first->Page()->Order(), 1);
    EXPECT_EQ(first->Page()->PageName(), QStringLiteral("Page: 1"));

    // The second page is named ReportPage1 because ReportPage is already taken under the same
    // owner.
    auto *second = new TVrnReport(&form);
    second->SetParent(&form);
    ProcessMessages();
    ASSERT_TRUE(second->Page());
    EXPECT_EQ(second->Page()->Name(), QStringLiteral("ReportPage1"));
    // A second delivery adds nothing.
    PostMessage(second, WM_VRN_CREATEPAGE);
    ProcessMessages();
    // The page list still counts one after a repeated message, so the message adds a page only
    // when the report has none.
    EXPECT_EQ(ListCount(second->Pages()), 1);
    // The design object is destroyed before the form that deletes the report, so the report must
    // not keep its address.
    first->SetRepDesign(nullptr);
}

// Without design mode, processing the posted messages makes no page.
TEST(Report, NoFirstPageAtRunTime)
{
    TForm form(nullptr);
    auto *report = new TVrnReport(&form);
    report->SetParent(&form);
    ProcessMessages();
    EXPECT_EQ(report->Page(), nullptr);
}

// Minimizing shrinks the report to 82x44 at (0, 0) and drops its alignment. While minimized,
// SetBounds only moves it: (50, 60, 500, 500) gives Rect(50, 60, 132, 104), and the position goes
// into MLeft and MTop. Restoring brings back the alignment saved in SAlign and the saved height of
// 300.
TEST(Report, MinimizedKeepsItsSizeAndRestoresTheSavedOne)
{
    test::ReportFixture f;
    TVrnReport *r = f.Report;
    r->SetAlign(alTop);
    r->SetBounds(10, 20, 600, 300);
    r->SetMinimized(true);
    EXPECT_EQ(r->BoundsRect(), Rect(0, 0, 82, 44));
    EXPECT_EQ(r->Align(), alNone);
    r->SetBounds(50, 60, 500, 500);
    EXPECT_EQ(r->BoundsRect(), Rect(50, 60, 50 + 82, 60 + 44));
    EXPECT_EQ(r->MLeft(), 50);
    EXPECT_EQ(r->MTop(), 60);
    r->SetMinimized(false);
    EXPECT_EQ(r->SAlign(), alTop);
    EXPECT_EQ(r->Align(), alTop);
    EXPECT_EQ(r->Height(), 300);
}

TEST(Report, PageIsNullAfterAnyRemoval)
{
    test::ReportFixture f;
    auto *second = new TVrnGrouppage(f.Form.get());
    second->SetParent(f.Report);
    // Adding a page makes Page() follow the newest page, and the page learns its report.
    EXPECT_EQ(f.Report->Page(), second);
    EXPECT_EQ(second->Report(), f.Report);
    f.Page->Free();
    ASSERT_TRUE(f.Report->Pages());
    EXPECT_EQ(f.Report->Pages()->size(), 1u);
    // Page() is null after any removal, even though one page is still in the list.
    EXPECT_EQ(f.Report->Page(), nullptr);
    // Nothing reads through the missing page.
    EXPECT_NO_THROW(f.Report->SetMinimized(true));
    EXPECT_NO_THROW(f.Report->PositionButtons());
    // AbortReport keeps using the first page.
    f.Report->SetPrinting(true);
    f.Report->AbortReport();
    EXPECT_TRUE(second->AbortPrinting());
    second->SetParent(nullptr);
    // When the last page is detached, the list pointer itself becomes null.
    EXPECT_EQ(f.Report->Pages(), nullptr);
    delete second;
}

// A page's place is fixed by its report: left 35, top 55, width = report width − 55, height =
// report height − 75. A 700x500 report gives Rect(35, 55, 680, 480). The page's own SetBounds is
// ignored.
TEST(Report, APageSitsAtItsFixedPlaceInTheReport)
{
    test::ReportFixture f;
    f.Report->SetBounds(0, 0, 700, 500);
    EXPECT_EQ(f.Page->BoundsRect(), Rect(35, 55, 35 + 700 - 55, 55 + 500 - 75));
    f.Page->SetBounds(1, 2, 3, 4);
    EXPECT_EQ(f.Page->BoundsRect(), Rect(35, 55, 35 + 700 - 55, 55 + 500 - 75));
}

// WM_VRN_NOCOPYREPORT looks at the clipboard text. A TVrnReport object in it raises "You cannot
// copy a report." and empties the clipboard. TVrnReportButton starts with the same letters, yet it
// is left alone, so the match is on the whole class name.
TEST(Report, ACopiedReportIsRefusedButAReportButtonIsNot)
{
    test::ReportFixture f;
    struct Case {
        const char *clipboard;
        bool refused;
    };
    const Case cases[] = {
        {"object Form1: TForm1\r\n  object VrnReport1: TVrnReport\r\n  end\r\nend", true},
        {"object VrnReportButton1: TVrnReportButton\r\n  Caption = 'Print'\r\nend", false},
        {"plain text", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clipboard);
        Clipboard().SetAsText(QString::fromLatin1(c.clipboard));
        if (c.refused) {
            try {
                SendMessage(f.Report, WM_VRN_NOCOPYREPORT);
                FAIL() << "not refused";
            } catch (const Exception &e) {
                EXPECT_EQ(e.Message(), QStringLiteral("You cannot copy a report."));
            }
            EXPECT_FALSE(Clipboard().HasText());
        } else {
            EXPECT_NO_THROW(SendMessage(f.Report, WM_VRN_NOCOPYREPORT));
            EXPECT_EQ(Clipboard().AsText(), QString::fromLatin1(c.clipboard));
        }
    }
    // The clipboard is shared by all tests, so it is emptied here.
    Clipboard().Clear();
}

// ReadClipboardText replaces what the list held and splits on both CRLF and LF. The final CRLF
// does not add an empty line.
TEST(Report, ReadClipboardTextSplitsLines)
{
    Clipboard().SetAsText(QStringLiteral("a\r\nb\nc\r\n"));
    QStringList lines{QStringLiteral("old")};
    ReadClipboardText(lines);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    Clipboard().Clear();
}

// A class derived from TQuery, registered with IXO_CLASS, shows that IsQueryDataSet also accepts
// classes derived from a query.
class TMyQuery : public TQuery {
    IXO_CLASS(TMyQuery, TQuery)
public:
    using TQuery::TQuery;
};

// An unopened query counts 0 and is not opened by the count. An open memory data set counts its
// records. Something that is not a data set, and null, give 0.
TEST(Report, RecordCountOfDataSets)
{
    TMyQuery query(nullptr);
    query.SetSQLText(QStringLiteral("select 1"));
    EXPECT_TRUE(IsQueryDataSet(&query));
    EXPECT_EQ(DataSetRecordCount(&query), 0);
    EXPECT_FALSE(query.Active());

    TMemDataSet mem(nullptr);
    EXPECT_FALSE(IsQueryDataSet(&mem));
    mem.FieldDefs().Add(QStringLiteral("A"), ftInteger);
    mem.AppendRecord({qint64(1)});
    mem.AppendRecord({qint64(2)});
    mem.Open();
    EXPECT_EQ(DataSetRecordCount(&mem), 2);
    TComponent notADataSet(nullptr);
    EXPECT_EQ(DataSetRecordCount(&notADataSet), 0);
    EXPECT_EQ(DataSetRecordCount(nullptr), 0);
}

// Loaded resets the resolution of a font that does not follow its parent to 96 and keeps its pixel
// height. The point size is then worked out from that height: 16 pixels × 72 / 96 = 12 points.
TEST(Report, ObjectsLoadedAtAnotherResolutionKeepTheirFontsPixelHeight)
{
    // Designed at 96 pixels per inch, loaded where fonts are made at 120.
    test::ReportFixture f;
    f.Report->SetParentFont(false);
    TFont &font = f.Report->Font();
    font.SetPixelsPerInch(120);
    font.SetHeight(-16);
    f.Report->Loaded();
    EXPECT_EQ(font.PixelsPerInch(), 96);
    EXPECT_EQ(font.Height(), -16);
    EXPECT_EQ(font.Size(), 12);

    auto *band = new TVrnBand(f.Form.get());
    band->SetParent(f.Page);
    band->SetParentFont(false);
    band->Font().SetPixelsPerInch(120);
    band->Font().SetHeight(-20);
    band->Loaded();
    EXPECT_EQ(band->Font().PixelsPerInch(), 96);
    EXPECT_EQ(band->Font().Height(), -20);

    // A font that follows its parent is left alone.
    auto *other = new TVrnBand(f.Form.get());
    other->SetParent(f.Page);
    // The resolution is captured before Loaded so that it can be compared after.
    const int32_t before = other->Font().PixelsPerInch();
    other->Loaded();
    EXPECT_EQ(other->Font().PixelsPerInch(), before);
}

// GetClass must find each class under the exact spelling, and the name it reports must match
// letter for letter.
TEST(Report, RegisteredForStreamingUnderTheirExactNames)
{
    for (const char *name :
         {"TVrnReport", "TVrnPage", "TVrnGrouppage", "TVrnBand", "TVrnSubBand", "TVrnOverlayBand", "TVrnSubDataBand",
          "TVrnDataHeadBand", "TVrnDataFootBand", "TVrnGroup", "TVrnLevel", "TVrnDataSourceGuide", "TForm"}) {
        const TClassInfo *cls = GetClass(QString::fromLatin1(name));
        ASSERT_TRUE(cls) << name;
        EXPECT_EQ(cls->Name(), QString::fromLatin1(name));
    }
}

} // namespace
} // namespace ixo
