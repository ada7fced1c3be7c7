// The strips under the bands of a designed page: which check boxes each
// kind of band shows, clicks and setters keeping box and band in step, the
// sub-data band's refusal of Repeat, and strips going with their own bands.
#include "DesignFixture.h"

#include "framework/classes/Filer.h"
#include "framework/gdi/RecordingDC.h"
#include "report/VrnUtil.h"
#include "tests/report/model/ModelFixture.h"

#include <gtest/gtest.h>

namespace ixo::test {
namespace {

class BandHeads : public DesignedReport {
protected:
    void SetUp() override
    {
        DesignedReport::SetUp();
        page = NewReport()->Page();
        ASSERT_NE(page, nullptr);
    }
    TVrnPage *page = nullptr;
};

TEST_F(BandHeads, ShowTheCheckBoxesThatMeanSomethingForTheKind)
{
    auto *overlay = Make<TVrnOverlayBand>(QStringLiteral("Overlay1"), page);
    auto *subData = Make<TVrnSubDataBand>(QStringLiteral("SubData1"), page);
    subData->SetBand(page->Detail());
    // Shown: Visible, New Page, Repeat, Stretch.
    const struct {
        TVrnBand *Band;
        std::vector<bool> Shown;
    } cases[] = {
        {page->Head(), {true, false, true, true}},  {page->PageHead(), {true, false, false, true}},
        {page->Detail(), {true, true, true, true}}, {page->PageFoot(), {true, false, false, false}},
        {page->Foot(), {true, true, true, true}},   {overlay, {true, false, false, false}},
        {subData, {true, true, false, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Band->Name().toStdString());
        TVrnBandHead *head = page->BandHeadOf(c.Band);
        ASSERT_NE(head, nullptr);
        std::vector<bool> shown;
        for (TCheckBox *box : Checks(head))
            shown.push_back(box->Visible());
        EXPECT_EQ(shown, c.Shown);
    }
}

TEST_F(BandHeads, ArrowIsASolidBlackTriangle)
{
    TPaintBox *arrow = page->BandHeadOf(page->Detail())->Arrow();
    ASSERT_EQ(arrow->Width(), 14);
    TRecordingDC dc;
    arrow->PaintTo(&dc, 0, 0);
    const QStringList lines = dc.Lines();
    const int at = int(lines.indexOf(QStringLiteral("Polygon 3 1 13 7 1 13 13")));
    ASSERT_GE(at, 0);
    EXPECT_TRUE(lines.mid(0, at).contains(QStringLiteral("SelectObject brush 0 0x00000000 0")));
    EXPECT_TRUE(lines.mid(0, at).contains(QStringLiteral("SelectObject pen 0 1 0x00000000")));
}

TEST_F(BandHeads, AClickSetsTheBandAndASetterTicksTheBox)
{
    TVrnBand *detail = page->Detail();
    TVrnBandHead *head = page->BandHeadOf(detail);
    ASSERT_NE(head, nullptr);
    using Flag = bool (TVrnBand::*)() const;
    const struct {
        TCheckBox *Box;
        Flag Get;
        void (TVrnBand::*Set)(bool);
    } cases[] = {
        {head->VisibleCheck(), &TVrnBand::Visible, &TVrnBand::SetVisible},
        {head->NewPagecheck(), &TVrnBand::NewPage, &TVrnBand::SetNewPage},
        {head->NewPageRepeatcheck(), &TVrnBand::NewPageRepeat, &TVrnBand::SetNewPageRepeat},
        {head->StretchCheck(), &TVrnBand::Stretch, &TVrnBand::SetStretch},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Box->Caption().toStdString());
        const bool before = (detail->*c.Get)();
        ASSERT_EQ(c.Box->Checked(), before);
        modified.Count = 0;
        c.Box->Toggle(); // the user's click
        EXPECT_EQ((detail->*c.Get)(), !before);
        EXPECT_EQ(modified.Count, 1);
        // Set back by code: the box follows, and the form is not marked again.
        (detail->*c.Set)(before);
        EXPECT_EQ(c.Box->Checked(), before);
        EXPECT_EQ(modified.Count, 1);
    }
    detail->SetBandName(QStringLiteral("Lines"));
    EXPECT_EQ(head->NameLabel()->Caption(), QStringLiteral("Lines"));
    EXPECT_TRUE(ui->Requests().empty());
}

TEST_F(BandHeads, SubDataBandRefusesRepeatWhileDesigned)
{
    auto *subData = Make<TVrnSubDataBand>(QStringLiteral("SubData1"), page);
    TCheckBox *box = page->BandHeadOf(subData)->NewPageRepeatcheck();
    box->Toggle();
    EXPECT_EQ(ui->Texts(), QStringList{QStringLiteral("Look in the help on how to set repeat on a subdata band.")});
    EXPECT_FALSE(subData->NewPageRepeat());
    EXPECT_FALSE(box->Checked());
    // Clearing it needs no message.
    subData->SetNewPageRepeat(false);
    EXPECT_EQ(ui->Requests().size(), 1u);
}

TEST_F(BandHeads, SubDataBandKeepsARepeatReadFromAStream)
{
    // Set at run time, where a sub-data band takes it, and written.
    ReportFixture built;
    built.Page->AddMainBands();
    auto *subData = new TVrnSubDataBand(built.Form.get());
    subData->SetName(QStringLiteral("SubData1"));
    subData->SetParent(built.Page);
    subData->SetBand(built.Page->Detail());
    subData->SetNewPageRepeat(true);
    ASSERT_TRUE(subData->NewPageRepeat());
    const QString text = ComponentToText(built.Form.get());

    TDesignModule *opened = session.OpenModule(text);
    RunPosted();
    auto *read = dynamic_cast<TVrnSubDataBand *>(opened->GetRoot()->FindComponent(QStringLiteral("SubData1")));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->NewPageRepeat());
    EXPECT_TRUE(ui->Requests().empty());
    TVrnBandHead *head = read->Page()->BandHeadOf(read);
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(head->NewPageRepeatcheck()->Checked());
}

TEST_F(BandHeads, ABandDeletedTakesItsOwnStripAlsoAfterLeavingTheBandList)
{
    auto *group = Make<TVrnGroup>(QStringLiteral("G"), page);
    group->AddBands(page);
    TVrnBand *header = group->Header();
    TVrnBand *footer = group->Footer();
    ASSERT_EQ(page->BandHeads().size(), 7u);
    TVrnBandHead *footerHead = page->BandHeadOf(footer);
    ASSERT_NE(footerHead, nullptr);
    // Deleted directly, the group leaves its bands where no band order
    // reaches them: they leave the band list, their strips are hidden.
    group->Free();
    page->OrderBands();
    page->ArrangeBands();
    EXPECT_EQ(ListCount(page->Bands()), 5);
    EXPECT_FALSE(page->BandHeadOf(header)->Visible());
    EXPECT_FALSE(footerHead->Visible());
    ASSERT_EQ(page->BandHeads().size(), 7u);
    // In band order, the hidden ones last.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(page->BandHeads()[i]->Band(), page->Bands()->at(i));

    std::vector<TVrnBandHead *> others;
    for (const auto &ref : page->BandHeads())
        if (ref->Band() != header) others.push_back(ref.Get());
    header->Free();
    ASSERT_EQ(page->BandHeads().size(), 6u);
    for (size_t i = 0; i < others.size(); ++i)
        EXPECT_EQ(page->BandHeads()[i].Get(), others[i]);
    EXPECT_EQ(page->BandHeadOf(footer), footerHead);
    // A band that leaves its page takes its strip along too.
    page->Detail()->SetParent(nullptr);
    EXPECT_EQ(page->BandHeads().size(), 5u);
}

} // namespace
} // namespace ixo::test
