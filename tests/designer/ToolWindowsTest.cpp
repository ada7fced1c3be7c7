// The design package's windows beside a designed form, as a user meets
// them: the tool windows stay above the designer and come back when asked
// for, fast label placement drags a whole selection, a band's size handle
// works where it is drawn, and every button says in words what it does.
#include "DesignerFixture.h"

#include "design/IxoDrop.h"
#include "design/PageMan.h"
#include "design/VrnVOpt.h"
#include "design/Vrnrepds.h"
#include "framework/forms/Buttons.h"
#include "framework/forms/StdCtrls.h"
#include "framework/forms/WidgetBridge.h"
#include "output/IxoView.h"
#include "report/VrnBand.h"
#include "report/VrnCtrl.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "tests/common/WindowSystemUtil.h"
#include "tools/designer/PaletteView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include <functional>

namespace ixo::test {

namespace {

class DesignerTools : public SampleDesigner {
protected:
    void SetUp() override
    {
        SampleDesigner::SetUp();
        page = Find<TVrnGrouppage>(module, "SalesPage");
        ASSERT_NE(page, nullptr);
        design = dynamic_cast<TVrnReportDesign *>(Find<TVrnReport>(module, "SalesReport")->RepDesign());
        ASSERT_NE(design, nullptr);
    }
    void ClickButton(TControl *button)
    {
        Click(module, CentreOf(module, button));
        Pump();
    }
    // The designed form's window in front and active, as a click on it makes it.
    void ActivateForm()
    {
        QWidget *form = window->FormWidget(module)->window();
        form->raise();
        form->activateWindow();
        QApplication::setActiveWindow(form);
        Pump();
    }
    // The hint the mouse resting on a widget's point brings up, or empty
    // when none shows within two seconds.
    static QString HintAt(QWidget *widget, QPoint p)
    {
        QToolTip::hideText();
        QElapsedTimer hiding;
        hiding.start();
        while (QToolTip::isVisible() && hiding.elapsed() < 2000)
            QTest::qWait(20);
        // To the widget's window: windows overlap on the headless screen.
        QWidget *top = widget->window();
        QTest::mouseMove(top->windowHandle(), widget->mapTo(top, p + QPoint(1, 1)));
        QTest::mouseMove(top->windowHandle(), widget->mapTo(top, p));
        QElapsedTimer waited;
        waited.start();
        while (!QToolTip::isVisible() && waited.elapsed() < 2000)
            QTest::qWait(20);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    // Fast label placement opened and moved out of the way of the bands it
    // drops on, or null.
    TIxoDropLabels *OpenFastLabels()
    {
        ClickButton(design->AutoLabelButton());
        TIxoDropLabels *drop = design->DropForm();
        if (!drop) return nullptr;
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        drop->SetBounds(avail.right() - drop->Width(), avail.bottom() - drop->Height(), drop->Width(), drop->Height());
        Pump();
        return drop;
    }
    static QPoint ItemPoint(TListBox *list, int i)
    {
        const TRect r = list->ItemRect(i);
        return QPoint(r.Left + 4, r.Top + r.Height() / 2);
    }
    // The first and third items chosen with the mouse, the third with Ctrl.
    static void ChooseFirstAndThird(TListBox *list)
    {
        QTest::mouseClick(list->Handle(), Qt::LeftButton, {}, ItemPoint(list, 0));
        QTest::mouseClick(list->Handle(), Qt::LeftButton, Qt::ControlModifier, ItemPoint(list, 2));
        Pump();
    }
    // Item `i` dragged in four steps to the screen point `global` and dropped.
    static void DragItemTo(TListBox *list, int i, QPoint global)
    {
        QWidget *w = list->Handle();
        const QPoint start = w->mapToGlobal(ItemPoint(list, i));
        for (int step = 1; step <= 4; ++step) {
            QTest::mouseMove(w, w->mapFromGlobal(start + (global - start) * step / 4));
            Pump();
        }
        QTest::mouseRelease(w, Qt::LeftButton, {}, w->mapFromGlobal(global));
        Pump();
    }

    TVrnGrouppage *page = nullptr;
    TVrnReportDesign *design = nullptr;
};

} // namespace

TEST_F(DesignerTools, ToolWindowsStayAboveTheDesignerAndComeBackWhenAskedFor)
{
    auto manager = [&]() -> TCustomForm * { return dynamic_cast<TCustomForm *>(page->PageManager()); };
    auto fast = [&]() -> TCustomForm * { return design->DropForm(); };
    auto data = [&]() -> TCustomForm * {
        auto *m = dynamic_cast<TVrnPageManager *>(page->PageManager());
        return m ? m->DataControl() : nullptr;
    };
    const std::pair<TControl *, std::function<TCustomForm *()>> tools[] = {
        {design->PageManButton(), manager}, {design->AutoLabelButton(), fast}, {design->DataButton(), data}};
    for (const auto &[button, tool] : tools) {
        SCOPED_TRACE(button->Caption().toStdString());
        ClickButton(button);
        TCustomForm *form = tool();
        ASSERT_NE(form, nullptr);
        QWidget *w = form->Handle();
        EXPECT_TRUE(w->isVisible());
        // A tool window of no window in particular, which the designer
        // keeps on top while it is active.
        EXPECT_EQ(w->windowType(), Qt::Tool);
        EXPECT_EQ(w->parentWidget(), nullptr);
        ASSERT_NE(w->windowHandle(), nullptr);
        EXPECT_EQ(w->windowHandle()->transientParent(), nullptr);
        // A click on the form leaves it shown; its button brings it to the front.
        ActivateForm();
        ASSERT_NE(QApplication::activeWindow(), w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowType(), Qt::Tool);
        ClickButton(button);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(QApplication::activeWindow(), w);
    }
}

// Under a window manager a click on a designed form raises it: the tool
// windows stay on top of every window while one of the designer is active
// (the form, its buttons clicked, the main window, a tool window), and step
// down for the viewer and for another program.
TEST_F(DesignerTools, ToolWindowsStayOnTopWhileAWindowOfTheDesignerIsActive)
{
    // Each is styled before the window system first maps it: a window made
    // again just after it was shown could stay off the screen.
    struct HidesOfTools : QObject {
        int Hides = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Hide && watched->isWidgetType()) {
                TControl *c = TWidgetBridge::ControlOf(static_cast<QWidget *>(watched));
                Hides += dynamic_cast<TVrnPageManager *>(c) || dynamic_cast<TVrnDSVariableOptions *>(c) ||
                         dynamic_cast<TIxoDropLabels *>(c);
            }
            return false;
        }
    } hides;
    qApp->installEventFilter(&hides);
    QWidget *client = window->FormWidget(module);
    QWidget *form = client->window();
    auto click = [&](TControl *button) {
        SystemActivate(form);
        SystemClick(client, CentreOf(module, button));
        Pump();
    };
    click(design->PageManButton());
    click(design->DataButton());
    click(design->AutoLabelButton());
    auto *manager = dynamic_cast<TVrnPageManager *>(page->PageManager());
    ASSERT_NE(manager, nullptr);
    const std::vector<TCustomForm *> tools{manager, manager->DataControl(), design->DropForm()};
    auto onTop = [&] {
        QStringList found;
        for (TCustomForm *tool : tools) {
            EXPECT_TRUE(tool && tool->Handle()->isVisible());
            QWindow *w = tool ? tool->Handle()->windowHandle() : nullptr;
            if (w && w->flags().testFlag(Qt::WindowStaysOnTopHint)) found << tool->Name();
        }
        return found.size() == int(tools.size()) ? 1 : found.isEmpty() ? 0 : -1;
    };
    qApp->removeEventFilter(&hides);
    EXPECT_EQ(hides.Hides, 0);
    EXPECT_EQ(onTop(), 1) << "the form whose buttons opened them is active";
    click(design->PageManButton());
    EXPECT_EQ(onTop(), 1);
    SystemActivate(tools[1]->Handle());
    Pump();
    EXPECT_EQ(onTop(), 1) << "a tool window is active";

    // Another program, then the main window, then the form clicked on an empty spot.
    SystemActivate(nullptr);
    Pump();
    EXPECT_EQ(onTop(), 0) << "another program is active";
    SystemActivate(window.get());
    Pump();
    EXPECT_EQ(onTop(), 1) << "the main window is active";
    SystemActivate(nullptr);
    Pump();
    SystemActivate(form);
    SystemClick(client, EmptySpotOf(module, page->Detail()));
    Pump();
    EXPECT_EQ(onTop(), 1) << "the form is active";

    // Run: the viewer opens in front of them, and they go back on top when the form is clicked.
    ReadTheTestDatabase();
    ui->SetDefaultAnswer(mrOk);
    click(design->RunButton());
    ASSERT_EQ(Viewers().size(), 1u);
    TIxoViewer *viewer = Viewers()[0];
    SystemActivate(viewer->Handle());
    Pump();
    EXPECT_EQ(onTop(), 0) << "the viewer is active";
    SystemActivate(form);
    Pump();
    EXPECT_EQ(onTop(), 1);
    viewer->Free();
}

TEST_F(DesignerTools, FastLabelPlacementDragsTheWholeSelection)
{
    TIxoDropLabels *drop = OpenFastLabels();
    ASSERT_NE(drop, nullptr);
    TListBox *list = drop->SList();
    ASSERT_GE(list->Items().Count(), 3);
    QWidget *w = list->Handle();
    ChooseFirstAndThird(list);
    ASSERT_EQ(list->SelCount(), 2);

    // Pressing on a selected item keeps the selection; the drag drops both.
    TVrnBand *band = Find<TVrnBand>(module, "ReportFooterBand");
    ASSERT_NE(band, nullptr);
    const int before = int(band->ControlList().size());
    QWidget *client = window->FormWidget(module);
    const QPoint global = client->mapToGlobal(PointIn(module, band, QPoint(60, 2)));
    ASSERT_EQ(QApplication::widgetAt(global) ? QApplication::widgetAt(global)->window() : nullptr, client->window());
    QTest::mousePress(w, Qt::LeftButton, {}, ItemPoint(list, 2));
    Pump();
    EXPECT_EQ(list->SelCount(), 2);
    DragItemTo(list, 2, global);
    EXPECT_EQ(drop->VarLabels().size(), 2u);
    EXPECT_GT(int(band->ControlList().size()), before + 1);

    // A plain click on a selected item of several chooses it alone.
    ChooseFirstAndThird(list);
    ASSERT_EQ(list->SelCount(), 2);
    QTest::mouseClick(w, Qt::LeftButton, {}, ItemPoint(list, 2));
    Pump();
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_TRUE(list->Selected(2));
}

TEST_F(DesignerTools, ABandsBottomHandleWorksWhereItIsDrawn)
{
    TVrnBand *band = page->Detail();
    const int32_t height = band->Height();
    Click(module, PointIn(module, band, QPoint(600, band->ClientHeight() - 3)));
    ASSERT_EQ(Selection(module), QStringList{band->Name()});
    // The handle's middle is the band's bottom edge, over the next head strip.
    const TRect b = BoundsInRoot(band, dynamic_cast<TControl *>(module->GetRoot()));
    const QPoint handle(b.Left + b.Width() / 2, b.Bottom);
    Drag(module, handle, handle + QPoint(0, 12));
    EXPECT_EQ(band->Height(), height + 12);
}

TEST_F(DesignerTools, EveryButtonSaysInWordsWhatItDoesOnHover)
{
    // The palette, while a designed form is the active window.
    ActivateForm();
    QToolButton *paletteButton = PaletteButton(QStringLiteral("TVrnvarlabel"));
    ASSERT_NE(paletteButton, nullptr);
    EXPECT_EQ(HintAt(paletteButton, paletteButton->rect().center()), QStringLiteral("Variable label"));
    for (const char *cls : {"TVrnReport", "TVrnShape", "TDataSource"})
        EXPECT_FALSE(window->Palette().ActionFor(QString::fromLatin1(cls))->toolTip().startsWith(QLatin1Char('T')))
            << cls;

    // The report's own buttons, and those of fast label placement.
    QWidget *client = window->FormWidget(module);
    const std::pair<TControl *, const char *> buttons[] = {{design->MinMaxButton(), "Minimize/Maximize Report"},
                                                           {design->PageManButton(), "Band Manager"},
                                                           {design->DataButton(), "Data Control"},
                                                           {design->RunButton(), "Run Report"}};
    for (const auto &[button, hint] : buttons)
        EXPECT_EQ(HintAt(client, CentreOf(module, button)), QString::fromLatin1(hint));
    ClickButton(design->AutoLabelButton());
    TIxoDropLabels *drop = design->DropForm();
    ASSERT_NE(drop, nullptr);
    Pump();
    const TPoint undo = drop->ScreenToClient(drop->SpeedButton1->ClientToScreen({4, 4}));
    EXPECT_EQ(HintAt(drop->ClientWidget(), QPoint(undo.X, undo.Y)), QStringLiteral("Undo last label drop"));
}

TEST_F(DesignerTools, OpeningTheToolWindowsChangesNothingTheUserMade)
{
    ASSERT_FALSE(module->IsModified());
    for (TControl *button :
         {static_cast<TControl *>(design->AutoLabelButton()), static_cast<TControl *>(design->PageManButton()),
          static_cast<TControl *>(design->DataButton())}) {
        ClickButton(button);
        EXPECT_FALSE(module->IsModified()) << button->Caption().toStdString();
    }
    EXPECT_EQ(window->windowTitle(), QStringLiteral("SalesForm - IxoReport Designer"));
    // What the windows list is there all the same: the automatic variables.
    TIxoDropLabels *drop = design->DropForm();
    ASSERT_NE(drop, nullptr);
    EXPECT_GT(drop->SList()->Items().Count(), 0);
    // Closing the form asks nothing.
    ui->Clear();
    QCloseEvent close;
    QApplication::sendEvent(window->FormWidget(module)->window(), &close);
    Pump();
    EXPECT_TRUE(ui->Requests().empty());
    EXPECT_EQ(window->Session().ModuleCount(), 0);
}

TEST_F(DesignerTools, TheDataControlCentersListsScrollWhenTheirRowsDoNotFit)
{
    ClickButton(design->DataButton());
    auto *manager = dynamic_cast<TVrnPageManager *>(page->PageManager());
    ASSERT_NE(manager, nullptr);
    auto *data = dynamic_cast<TVrnDSVariableOptions *>(manager->DataControl());
    ASSERT_NE(data, nullptr);
    Pump();
    TListBox *list = data->DBVarList;
    ASSERT_NE(list, nullptr);
    // At the window's own size the database variables do not all show.
    ASSERT_GT(list->Items().Count() * list->ItemHeight(), list->ClientHeight());
    QScrollBar *bar = list->ScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(list->TopIndex(), 0);
    auto wheel = [&](int delta) {
        QWidget *w = list->Handle();
        const QPoint at(20, list->ClientHeight() / 2);
        QWheelEvent turn(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &turn);
        Pump();
    };
    wheel(-120);
    EXPECT_EQ(list->TopIndex(), list->MaxTopIndex());
    EXPECT_GT(list->TopIndex(), 0);
    EXPECT_EQ(bar->value(), list->TopIndex());
    // The last row shows whole.
    const TRect last = list->ItemRect(list->Items().Count() - 1);
    EXPECT_LE(last.Bottom, list->ClientHeight());
    wheel(120);
    EXPECT_EQ(list->TopIndex(), 0);
    // The scroll bar's arrow takes a row at a time.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4));
    Pump();
    EXPECT_EQ(list->TopIndex(), 1);
}

TEST_F(DesignerTools, FastLabelsDroppedOnALabelLandOnItsBand)
{
    TIxoDropLabels *drop = OpenFastLabels();
    ASSERT_NE(drop, nullptr);
    TListBox *list = drop->SList();
    ASSERT_GE(list->Items().Count(), 3);
    ChooseFirstAndThird(list);
    ASSERT_EQ(list->SelCount(), 2);

    // The middle of a label on the detail band.
    TVrnBand *band = page->Detail();
    auto *target = Find<TVrnvarlabel>(module, "ProductLabel");
    ASSERT_TRUE(target && target->Parent() == band);
    const int before = int(band->ControlList().size());
    QWidget *client = window->FormWidget(module);
    const QPoint global = client->mapToGlobal(CentreOf(module, target));
    QTest::mousePress(list->Handle(), Qt::LeftButton, {}, ItemPoint(list, 2));
    Pump();
    DragItemTo(list, 2, global);
    ASSERT_EQ(drop->VarLabels().size(), 2u);
    EXPECT_EQ(int(band->ControlList().size()), before + 2 + int(drop->TextLabels().size()));
    for (TVrnLabel *made : drop->VarLabels())
        EXPECT_EQ(made->Parent(), band);
    // Placed where the label under the drop was, in the band's coordinates.
    EXPECT_EQ(drop->VarLabels()[0]->Left(), target->Left() + target->Width() / 2);
    // The choice in the list stays for the next drop.
    EXPECT_EQ(list->SelCount(), 2);
}

} // namespace ixo::test
