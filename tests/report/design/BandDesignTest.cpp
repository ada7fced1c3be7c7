// A designed band: its design view on the recording device context, the
// mouse and drags handed to the report's design object, and text labels
// copied through the host's clipboard pasting as variable labels.
#include "DesignFixture.h"

#include "framework/forms/Clipbrd.h"
#include "framework/forms/StdCtrls.h"
#include "framework/gdi/RecordingDC.h"
#include "framework/rtl/SysUtils.h"
#include "report/VrnCtrl.h"
#include "report/VrnUtil.h"

#include <gtest/gtest.h>

namespace ixo::test {
namespace {

// Each test starts from a new report on the form, with its page and the page's detail band at
// hand.
class DesignedBand : public DesignedReport {
protected:
    void SetUp() override
    {
        DesignedReport::SetUp();
        report = NewReport();
        page = report->Page();
        ASSERT_NE(page, nullptr);
        detail = page->Detail();
    }
    // Hands the components to the module as the designer's selection, which copy and paste act on.
    void Select(std::initializer_list<TComponent *> components)
    {
        auto list = CreateSelectionList();
        for (TComponent *c : components)
            list->Add(c);
        module->SetSelections(*list);
    }
    // Each label sits two pixels down the detail band at the given left, 60 by 14, captioned with
    // its own name; the ruler test adds that top of 2.
    TVrnTextLabel *Text(const QString &name, int32_t left)
    {
        auto *label = Make<TVrnTextLabel>(name, detail);
        label->SetBounds(left, 2, 60, 14);
        label->SetCaption(name);
        return label;
    }

    TVrnReport *report = nullptr;
    TVrnPage *page = nullptr;
    TVrnBand *detail = nullptr;
};

TEST_F(DesignedBand, DesignViewShowsShadeThePrintableWidthAndTheBorder)
{
    detail->SetShade(spMedium);
    TRecordingDC dc;
    detail->PaintTo(&dc, 0, 0);
    const QStringList plain = dc.Lines();
    // The shade pattern over the client area.
    EXPECT_TRUE(plain.filter(QStringLiteral("brush pattern")).size() >= 1);
    const TVrnPageSetup *setup = page->PageSetup();
    // The printable width in pixels: the set-up's print width turned into inches, times the
    // report's pixels per inch, rounded; 7.5 inches at 96 pixels per inch would give 720.
    const auto x = int32_t(Round(setup->UM()->ToIn(setup->PrintWidth(), setup->Units()) * report->PixelsPerInch()));
    const int32_t h = detail->ClientHeight();
    // The line at the printable width, in a black dotted pen one pixel wide.
    const int at = int(plain.indexOf(QStringLiteral("MoveToEx %1 0").arg(x)));
    ASSERT_GE(at, 0);
    // The three commands right after the move draw that line, and their order is part of what is
    // checked.
    EXPECT_EQ(plain.mid(at + 1, 3),
              (QStringList{QStringLiteral("SelectObject pen 2 1 0x00000000"), QStringLiteral("SetROP2 13"),
                           QStringLiteral("LineTo %1 %2").arg(x).arg(h)}));
    // Without a border the designer outlines the band, dotted.
    const int w = detail->Width();
    const QStringList outline = {QStringLiteral("MoveToEx 0 0"), QStringLiteral("LineTo %1 0").arg(w),
                                 QStringLiteral("LineTo %1 %2").arg(w).arg(detail->Height()),
                                 QStringLiteral("LineTo 0 %1").arg(detail->Height()), QStringLiteral("LineTo 0 0")};
    // The outline is the last such path drawn, after the width line, so it is searched from the
    // end and must not come before that line.
    const int from = int(plain.lastIndexOf(outline.front()));
    ASSERT_GE(from, at);
    EXPECT_EQ(plain.mid(from, outline.size()), outline);

    // No shade, no pattern.
    detail->SetShade(spNone);
    // Clearing the recording lets the second paint be checked alone.
    dc.Clear();
    detail->PaintTo(&dc, 0, 0);
    EXPECT_TRUE(dc.Lines().filter(QStringLiteral("brush pattern")).isEmpty());
}

TEST_F(DesignedBand, MouseOverBandsAndLabelsMovesTheRulersAndStaysTheDesigners)
{
    TStubDesign &design = DesignOf(report);
    TVrnTextLabel *label = Text(QStringLiteral("Label1"), 30);
    design.Ruler.clear();
    // The ruler gets page coordinates: the band adds its top to y, and a label adds its own left
    // and top as well, so (4, 3) on Label1 gives (34, the detail's top plus 5).
    EXPECT_TRUE(detail->DoMouseMove(0, 12, 7));
    EXPECT_TRUE(label->DoMouseMove(0, 4, 3));
    ASSERT_EQ(design.Ruler.size(), 2u);
    EXPECT_EQ(design.Ruler[0], (TPoint{12, detail->Top() + 7}));
    EXPECT_EQ(design.Ruler[1], (TPoint{30 + 4, detail->Top() + 2 + 3}));
    EXPECT_EQ(detail->Perform(CM_DESIGNHITTEST, 0, PointToLParam(1, 1)), 0);
}

TEST_F(DesignedBand, DragsGoToTheDesignObjectInBandCoordinates)
{
    TStubDesign &design = DesignOf(report);
    // Owned by nothing and only parented to the form, the list box is a drag source outside the
    // module's components.
    auto *list = new TListBox(nullptr); // a list of another window, no part of the form
    list->SetParent(form);
    list->BeginDrag();
    design.Ruler.clear();
    // One move asks the design object once whether the source may drop; the cross-hair goes to
    // page coordinates while the drop keeps band coordinates (40, 6).
    EXPECT_TRUE(DragMoveTo(detail, {40, 6}));
    ASSERT_EQ(design.Asked.size(), 1u);
    EXPECT_EQ(design.Asked[0], list);
    ASSERT_EQ(design.Ruler.size(), 1u);
    EXPECT_EQ(design.Ruler[0], (TPoint{40, detail->Top() + 6}));
    EndDragging(true);
    ASSERT_EQ(design.Dropped.size(), 1u);
    EXPECT_EQ(design.Dropped[0].Source, list);
    EXPECT_EQ(design.Dropped[0].Sender, detail);
    EXPECT_EQ(design.Dropped[0].At, (TPoint{40, 6}));

    // Refused by the design object: no cross-hair, no drop.
    design.AcceptDrops = false;
    design.Ruler.clear();
    list->BeginDrag();
    EXPECT_FALSE(DragMoveTo(detail, {40, 6}));
    EndDragging(true);
    EXPECT_TRUE(design.Ruler.empty());
    // Still the single drop from the accepted drag.
    EXPECT_EQ(design.Dropped.size(), 1u);
}

TEST_F(DesignedBand, CopiedTextLabelsPasteAsVariableLabelsUnderTheirOwnNames)
{
    Text(QStringLiteral("Label1"), 0);
    Text(QStringLiteral("XLabel1"), 80);
    Select({module->GetRoot()->FindComponent(QStringLiteral("Label1")),
            module->GetRoot()->FindComponent(QStringLiteral("XLabel1"))});
    module->Editor().CopySelection();
    RunPosted(); // the labels' messages reach their band
    // The clipboard text is split into rows so that whole object header lines can be matched.
    const QStringList lines = Clipboard().AsText().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("object Label1: TVrnvarlabel")));
    EXPECT_TRUE(lines.contains(QStringLiteral("object XLabel1: TVrnvarlabel")));
    EXPECT_TRUE(lines.filter(QStringLiteral("TVrnTextLabel")).isEmpty());

    Select({detail});
    // With the detail band selected, the pasted labels go onto it.
    module->Editor().Paste();
    RunPosted();
    QStringList pasted;
    for (TVrnLabel *label : ListCopy(detail->Labels()))
        if (auto *var = dynamic_cast<TVrnvarlabel *>(label)) pasted << var->Name();
    // Their names are taken: the copies are renamed.
    EXPECT_EQ(pasted.size(), 2);
    EXPECT_FALSE(pasted.contains(QStringLiteral("Label1")));
    EXPECT_FALSE(pasted.contains(QStringLiteral("XLabel1")));
    // Two originals plus the two pasted copies.
    EXPECT_EQ(ListCount(detail->Labels()), 4);
}

TEST_F(DesignedBand, ALabelGoneBeforeItsMessageChangesNothing)
{
    TVrnTextLabel *label = Text(QStringLiteral("Label1"), 0);
    Select({label});
    module->Editor().CopySelection();
    const QString copied = Clipboard().AsText();
    // Freed after the copy but before its posted message runs; that message must then find nothing
    // to change.
    label->Free();
    RunPosted();
    EXPECT_EQ(Clipboard().AsText(), copied);
}

} // namespace
} // namespace ixo::test
