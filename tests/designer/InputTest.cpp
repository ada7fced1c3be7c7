// The mouse on a designed form as a user works it: the host's routing
// through the widgets, the palette's choice, and the report's own controls.
#include "DesignerFixture.h"

#include "design/Vrnrepds.h"
#include "framework/forms/StdCtrls.h"
#include "report/VrnBand.h"
#include "report/VrnBandHead.h"
#include "report/VrnCtrl.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnRuler.h"
#include "tools/designer/InspectorView.h"
#include "tools/designer/PaletteView.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QTest>

namespace ixo::test {

namespace {

// The sample designer, with SalesPage found once for every test.
class DesignerInput : public SampleDesigner {
protected:
    void SetUp() override
    {
        // The base SetUp opens the sample module that Find searches.
        SampleDesigner::SetUp();
        page = Find<TVrnGrouppage>(module, "SalesPage");
        // A fatal failure in SetUp keeps Google Test from running the test's body.
        ASSERT_NE(page, nullptr);
    }
    // A spot of the page below its last band.
    QPoint PageSpot() const { return PointIn(module, page, QPoint(300, page->Height() - 60)); }

    // A key pressed while the designed form has the keyboard.
    void Keys(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        // The key goes straight to the designed form widget. Pump lets what it sets off finish
        // before the caller checks.
        QTest::keyClick(window->FormWidget(module), key, modifiers);
        Pump();
    }

    // Set by SetUp and shared by every test of this fixture.
    TVrnGrouppage *page = nullptr;
};

} // namespace

TEST_F(DesignerInput, DraggingALabelMovesItByTheDistanceAndMarksTheFormModified)
{
    auto *label = Find<TVrnvarlabel>(module, "ProductLabel");
    ASSERT_NE(label, nullptr);
    const int32_t left = label->Left(), top = label->Top();
    // Before the drag, the title shows the form's name without the asterisk.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("SalesForm - IxoReport Designer"));
    const QPoint from = CentreOf(module, label);
    // The label moves by exactly the mouse's distance. A label at left 40 and top 10 ends at 64
    // and 13.
    Drag(module, from, from + QPoint(24, 3));
    // Dragging leaves only the dragged label selected.
    EXPECT_EQ(Selection(module), QStringList{QStringLiteral("ProductLabel")});
    EXPECT_EQ(label->Left(), left + 24);
    EXPECT_EQ(label->Top(), top + 3);
    EXPECT_TRUE(module->IsModified());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("SalesForm* - IxoReport Designer"));
    // The inspector shows the label where it went.
    const TInspectorRow *row = window->Inspector().Properties().FindRow(QStringLiteral("Left"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Value, QString::number(left + 24));
}

TEST_F(DesignerInput, TheRulersCrossHairFollowsTheMouseOverTheBands)
{
    auto *design = dynamic_cast<TVrnReportDesign *>(Find<TVrnReport>(module, "SalesReport")->RepDesign());
    ASSERT_NE(design, nullptr);
    TVrnRuler *ruler = design->TopRuler();
    ASSERT_NE(ruler, nullptr);
    // Moves without a button: the host asks the band its design hit test on each.
    MoveTo(module, PointIn(module, page->Detail(), QPoint(100, 5)), Qt::NoButton);
    const int32_t first = ruler->CrossHairPosition();
    MoveTo(module, PointIn(module, page->Detail(), QPoint(160, 5)), Qt::NoButton);
    // The cross hair moves as far as the mouse did: 160 minus 100 gives 60.
    EXPECT_EQ(ruler->CrossHairPosition() - first, 60);
    // Following the mouse changes nothing in the form.
    EXPECT_FALSE(module->IsModified());
}

TEST_F(DesignerInput, DoubleClickOnThePageShowsItsBandManager)
{
    // The spot lies on the page itself, below its last band, so the double click goes to the page.
    DoubleClick(module, PageSpot());
    // The page's editor offers a single verb.
    EXPECT_EQ(window->Inspector().Verbs(), QStringList{QStringLiteral("Page Manager")});
    auto *manager = dynamic_cast<TCustomForm *>(page->PageManager());
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->Visible());
}

TEST_F(DesignerInput, TickingStretchInABandHeadSetsTheBandsStretch)
{
    TVrnBand *detail = page->Detail();
    ASSERT_FALSE(detail->Stretch());
    TVrnBandHead *head = page->BandHeadOf(detail);
    ASSERT_NE(head, nullptr);
    // The click goes to the Stretch check box drawn in the detail band's head.
    Click(module, CentreOf(module, head->StretchCheck()));
    EXPECT_TRUE(detail->Stretch());
    EXPECT_TRUE(module->IsModified());
}

TEST_F(DesignerInput, PaletteChoicePlacesAComponentWhereClickedAndEscapeCancelsIt)
{
    auto *form = dynamic_cast<TControl *>(module->GetRoot());
    const int before = form->ComponentCount();
    // Escape gives the choice up: the click then only selects.
    ASSERT_TRUE(window->Palette().Choose(QStringLiteral("TVrnShape")));
    EXPECT_TRUE(window->Palette().ActionFor(QStringLiteral("TVrnShape"))->isChecked());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape sent to the form clears the chosen class and unchecks the action.
    QApplication::sendEvent(window->FormWidget(module), &escape);
    EXPECT_EQ(window->Session().PaletteClass(), nullptr);
    EXPECT_FALSE(window->Palette().ActionFor(QStringLiteral("TVrnShape"))->isChecked());
    auto *detail = page->Detail();
    const QPoint spot = PointIn(module, detail, QPoint(600, 4));
    // With no class chosen, the click at (600, 4) in the detail band only selects, so the count
    // stays the same.
    Click(module, spot);
    EXPECT_EQ(form->ComponentCount(), before);

    ASSERT_TRUE(window->Palette().Choose(QStringLiteral("TVrnShape")));
    // The same click with a class chosen adds one component.
    Click(module, spot);
    EXPECT_EQ(form->ComponentCount(), before + 1);
    const QStringList selected = Selection(module);
    ASSERT_EQ(selected.size(), 1);
    auto *shape = Find<TControl>(module, qPrintable(selected[0]));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->ClassName(), QStringLiteral("TVrnShape"));
    // The shape is owned by the form but placed in the band that was clicked.
    EXPECT_EQ(shape->Parent(), detail);
    // The choice is used up, and the palette shows it.
    Pump();
    EXPECT_EQ(window->Session().PaletteClass(), nullptr);
    // After Pump the choice is used up. The action is checked for null before its state is read.
    EXPECT_TRUE(window->Palette().ActionFor(QStringLiteral("TVrnShape")) &&
                !window->Palette().ActionFor(QStringLiteral("TVrnShape"))->isChecked());
}

TEST_F(DesignerInput, TheTrayListsTheNonVisualComponentsToSelectAndDelete)
{
    QListWidget *tray = window->Tray().List();
    QStringList names;
    for (int i = 0; i < tray->count(); ++i)
        names << tray->item(i)->text();
    // The tray lists only non-visual components, in this order.
    EXPECT_EQ(names, QStringList({QStringLiteral("Orders"), QStringLiteral("OrdersSource")}));
    // Selecting the tray's second item selects that component on the form.
    tray->item(1)->setSelected(true);
    Pump();
    EXPECT_EQ(Selection(module), QStringList{QStringLiteral("OrdersSource")});
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Delete is sent to the tray, not to the form.
    QApplication::sendEvent(tray, &del);
    Pump();
    EXPECT_EQ(Find(module, "OrdersSource"), nullptr);
    EXPECT_TRUE(module->IsModified());
    // The tray is rebuilt after the delete and keeps only the query.
    ASSERT_EQ(tray->count(), 1);
    EXPECT_EQ(tray->item(0)->text(), QStringLiteral("Orders"));
}

TEST_F(DesignerInput, RightClickShowsTheEditorsVerbsAndTheHostsItems)
{
    // The right click is on the page below its bands, so the page's editor gives the verbs.
    Click(module, PageSpot(), Qt::RightButton);
    ASSERT_NE(window->ContextMenu(), nullptr);
    QStringList captions;
    // Separators are skipped so that only captions are compared.
    for (QAction *a : window->ContextMenu()->actions())
        if (!a->isSeparator()) captions << a->text();
    // The editor's verb comes first and the host's items follow.
    EXPECT_EQ(captions.value(0), QStringLiteral("Page Manager"));
    EXPECT_TRUE(captions.contains(QStringLiteral("Select parent"))) << captions.join(QLatin1Char('|')).toStdString();
    // Triggering the first action shows the band manager, as the verb does.
    window->ContextMenu()->actions().first()->trigger();
    Pump();
    auto *manager = dynamic_cast<TCustomForm *>(page->PageManager());
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->Visible());
}

TEST_F(DesignerInput, ALabelDroppedOnAnotherBandMovesIntoItAndPastesLandBesideTheOriginal)
{
    auto *label = Find<TVrnvarlabel>(module, "ProductLabel");
    TVrnBand *header = Find<TVrnBand>(module, "CustomerGroupHeader");
    TVrnBand *detail = page->Detail();
    ASSERT_TRUE(label && header && label->Parent() == detail);
    const QPoint from = CentreOf(module, label);
    // The target keeps the label's window x, at half the header's height. With from.x 500 and the
    // header's origin at x 100, the point inside the header is (400, height / 2).
    const QPoint to = PointIn(module, header, QPoint(from.x() - PointIn(module, header, {}).x(), header->Height() / 2));
    // The expected top left is the label's own top left moved by the drag's distance.
    const QPoint topLeft = PointIn(module, label, {}) + (to - from);
    Drag(module, from, to);
    EXPECT_EQ(label->Parent(), header);
    // The new position is relative to the header: the window point minus the header's origin.
    EXPECT_EQ(QPoint(label->Left(), label->Top()), topLeft - PointIn(module, header, {}));
    EXPECT_GE(label->Top(), 0);
    EXPECT_TRUE(module->IsModified());

    // Ctrl+C and Ctrl+V on the form: the copy steps off the original, on its band.
    ASSERT_EQ(Selection(module), QStringList{QStringLiteral("ProductLabel")});
    Keys(Qt::Key_C);
    Keys(Qt::Key_V);
    ASSERT_EQ(Selection(module).size(), 1);
    // The paste selects only the new label.
    auto *copy = Find<TVrnvarlabel>(module, qPrintable(Selection(module)[0]));
    ASSERT_TRUE(copy && copy != label);
    EXPECT_EQ(copy->Parent(), header);
    // The copy lands 8 pixels right of the original, in the same band.
    EXPECT_EQ(copy->Left(), label->Left() + 8);
    EXPECT_FALSE(copy->BoundsRect() == label->BoundsRect());

    // Ctrl+X, then Ctrl+V with the detail band selected: inside that band.
    const QString name = copy->Name();
    Keys(Qt::Key_X);
    EXPECT_EQ(Find(module, qPrintable(name)), nullptr);
    // A click on an empty spot of the detail band selects the band, where the paste then goes.
    Click(module, EmptySpotOf(module, detail));
    ASSERT_EQ(Selection(module), QStringList{detail->Name()});
    Keys(Qt::Key_V);
    auto *pasted = Find<TVrnvarlabel>(module, qPrintable(name));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->Parent(), detail);
    EXPECT_GE(pasted->Top(), 0);
    // The pasted label fits within the band's client height.
    EXPECT_LE(pasted->Top() + pasted->Height(), detail->ClientHeight());
}

TEST_F(DesignerInput, ALabelDroppedAcrossABandsEdgeLandsInsideTheBand)
{
    auto *label = Find<TVrnvarlabel>(module, "ProductLabel");
    TVrnBand *header = Find<TVrnBand>(module, "CustomerGroupHeader");
    ASSERT_TRUE(label && header);
    // The header must be taller than the label, or the label could not fit inside it.
    ASSERT_GT(header->ClientHeight(), label->Height());
    // Its middle over the band, its top edge 4 pixels above it.
    const QPoint from = CentreOf(module, label);
    // The target top left is 40 pixels in and 4 pixels above the header's top.
    const QPoint topLeft = PointIn(module, header, QPoint(40, -4));
    // The mouse moves by the offset from the label's top left to the target, so the label's top
    // left lands there.
    Drag(module, from, from + (topLeft - PointIn(module, label, {})));
    EXPECT_EQ(label->Parent(), header);
    // The top is clamped from -4 to 0, and the left stays at 40.
    EXPECT_EQ(label->Top(), 0);
    EXPECT_EQ(label->Left(), 40);
    EXPECT_TRUE(module->IsModified());

    // Dragged past the band's left edge within the band: to that edge.
    const QPoint again = CentreOf(module, label);
    // A width over 20 puts the centre more than 10 pixels right of the left edge at 40. Moving 50
    // left keeps the mouse inside the band, while the label's left would be -10.
    ASSERT_GT(label->Width(), 20);
    Drag(module, again, again + QPoint(-50, 0));
    EXPECT_EQ(label->Parent(), header);
    // The left is clamped to the band's edge, 0.
    EXPECT_EQ(label->Left(), 0);
    EXPECT_EQ(label->Top(), 0);
}

} // namespace ixo::test
