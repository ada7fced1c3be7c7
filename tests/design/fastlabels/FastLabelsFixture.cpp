/*
 * Builds a designed form holding a report and opens the fast-label window, then drives that window
 * the way a user would. SetUp installs a fake printer and a scripted UI service. It then makes a
 * module whose root is the form, places a report on it, and clicks the designer's auto-label
 * button to get the window. Finally it sets the printable width. The helpers make variables and
 * data sources that the form owns and that sit on the page. Offer, Pick, Layout and Drop then
 * stand in for the user's steps. MakeData leaves its data source in `source`, and AutoVar uses
 * that field, so AutoVar binds to the data set made most recently. TearDown closes every module,
 * drops the UI scope and puts a CUPS backend back.
 */
#include "FastLabelsFixture.h"

#include "design/PageMan.h"
#include "framework/forms/Buttons.h"
#include "framework/messages/Messages.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/Printers.h"
#include "report/IxoPage.h"
#include "report/PSetup.h"
#include "tests/common/DocTestUtil.h"

#include <cstdlib>

namespace ixo::test {

// Each ASSERT here returns from SetUp at once, so a derived fixture must check HasFatalFailure
// before it goes on.
void FastLabels::SetUp()
{
    // Pages read the current printer when they are made.
    InstallFakePrinter(QStringLiteral("Office"));
    // The raw pointer is taken before ownership moves into the scope. It stays valid until
    // TearDown resets uiScope.
    auto scripted = std::make_unique<TScriptedUI>();
    ui = scripted.get();
    uiScope = std::make_unique<TUIServiceScope>(std::move(scripted));
    module = session.NewModule();
    // If the root is not a windowed control, the cast gives null and the ASSERT stops the setup.
    form = dynamic_cast<TWinControl *>(module->GetRoot());
    ASSERT_NE(form, nullptr);
    form->SetBounds(0, 0, 1000, 800);
    report =
        static_cast<TVrnReport *>(module->CreateComponent(TVrnReport::StaticClass(), module->GetRoot(), 10, 10, 0, 0));
    // Posted messages are run before the page is read, so whatever the report's creation posted
    // has taken effect.
    RunPosted();
    page = report->Page();
    ASSERT_NE(page, nullptr);
    // The page's data sources are the ones the tests list.
    page->SetLetUpdateDataList(false);
    pageHead = page->PageHead();
    detail = page->Detail();
    pageFoot = page->PageFoot();
    ASSERT_TRUE(pageHead && detail && pageFoot);

    auto *design = dynamic_cast<TVrnReportDesign *>(report->RepDesign());
    ASSERT_NE(design, nullptr);
    // Opening the window goes through the designer's own button handler. Its posted work is run
    // before DropForm is read.
    design->AutoLabelClick(design->AutoLabelButton());
    RunPosted();
    window = design->DropForm();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(page->PageManager(), nullptr);
    SetPrintWidth(2000);
}

void FastLabels::TearDown()
{
    // Modules are closed from the last index down, so each index stays valid while the count
    // shrinks.
    while (session.ModuleCount() > 0)
        session.CloseModule(session.Modules(session.ModuleCount() - 1));
    RunPosted();
    uiScope.reset();
    // Restores a real printer backend in place of the one SetUp installed.
    SetPrinterBackend(std::make_unique<TCupsBackend>());
}

TVrnExprVar *FastLabels::Expr(const char *name, TVrnDataTypes type)
{
    auto *var = MakeVar<TVrnExprVar>(name);
    var->SetDataType(type);
    return var;
}

TVrnTotalvar *FastLabels::Total(const char *name, TVrnVar *of)
{
    auto *total = MakeVar<TVrnTotalvar>(name);
    total->SetVariable(of);
    return total;
}

// String fields are defined with size 20 and all others with 0. For example, "orders" gives the
// components ordersSource and ordersGuide.
TMemDataSet *FastLabels::MakeData(const char *name, const std::vector<std::pair<const char *, TFieldType>> &fields)
{
    auto *data = new TMemDataSet(form);
    data->SetName(QString::fromLatin1(name));
    for (const auto &[field, type] : fields)
        data->FieldDefs().Add(QString::fromLatin1(field), type, type == ftString ? 20 : 0);
    source = new TDataSource(form);
    source->SetName(QString::fromLatin1(name) + QStringLiteral("Source"));
    source->SetDataSet(data);
    // The source must be added to both the list and the names by hand, because SetUp turned off
    // the page's own updating of its data list.
    page->FullDSList().emplace_back(source);
    page->FullDSNames() << source->Name();
    auto *guide = new TVrnDataSourceGuide(form);
    guide->SetName(QString::fromLatin1(name) + QStringLiteral("Guide"));
    guide->SetParent(page);
    guide->SetDataSource(source);
    return data;
}

TVrnDBVar *FastLabels::AutoVar(const char *name, const char *field)
{
    auto *var = MakeVar<TVrnDBVar>(name);
    // Marked as an automatic data variable both by its id and by its flag.
    var->SetId(vidAutoDataVar);
    var->SetAutoVar(true);
    var->SetDataSource(source);
    var->SetDataField(QString::fromLatin1(field));
    return var;
}

void FastLabels::Offer(int choice)
{
    // Posted work runs before the combo boxes are refilled, so variables made just before are
    // listed.
    RunPosted();
    window->FillComboBoxes();
    window->VariableSelection->Select(choice);
}

void FastLabels::Pick(std::initializer_list<int> items)
{
    TListBox *list = window->SList();
    for (int i : items) {
        const TRect r = list->ItemRect(i);
        // Each item is clicked at the centre of its rectangle with Ctrl held, which toggles that
        // item alone. Clicking an item a second time deselects it.
        list->DoMouseDown(mbLeft, ssCtrl, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        list->DoMouseUp(mbLeft, ssCtrl, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
}

QStringList FastLabels::Items() const
{
    return window->SList()->Items().ToQStringList();
}

void FastLabels::Press(TControl *button)
{
    // The click lands at (2, 2), inside the button, with no shift keys.
    button->DoMouseDown(mbLeft, 0, 2, 2);
    button->DoMouseUp(mbLeft, 0, 2, 2);
}

void FastLabels::Layout(TSpeedButton *layout, TSpeedButton *captions, TVrnBand *captionBand)
{
    Press(layout);
    if (captions) Press(captions);
    // The caption band is looked up by its name among TextBand's items. With no band, the first
    // entry is chosen.
    window->TextBand->SetItemIndex(captionBand ? window->TextBand->Items().IndexOf(captionBand->Name()) : 0);
}

void FastLabels::Drop(TVrnBand *band, int32_t x, int32_t y)
{
    auto *design = dynamic_cast<TVrnReportDesign *>(report->RepDesign());
    // The drop is attempted only if the designer accepts the list as a source. Otherwise the
    // ASSERT ends the helper before anything is placed.
    ASSERT_TRUE(design && design->VrnDropOK(window->SList()));
    design->VrnDroplabels(window->SList(), band, x, y);
    RunPosted();
}

void FastLabels::SetPrintWidth(int32_t pixels)
{
    // A sheet of that width: margins wider than the sheet would fail a run.
    TVrnPageSetup &setup = *page->PageSetup();
    setup.SetUnits(unitInches);
    setup.SetSize(psCustom);
    setup.SetLeftMargin(0);
    setup.SetRightMargin(0);
    // Width in inches is pixels divided by the page's pixels per inch. At 96 ppi, 2000 pixels
    // gives about 20.83 inches, and the ASSERT checks that this comes back as exactly 2000.
    setup.SetWidth(double(pixels) / page->PixelsPerInch());
    ASSERT_EQ(page->PageWidth(), pixels);
}

void FastLabels::Answer(TRadioButton *TIxoFastAskForm::*option)
{
    // The handler answers dialogs of that class name. It returns mrCancel when the object is not
    // the fast-ask form or no option was given. Otherwise it checks the option, clicks Ok and
    // returns mrNone.
    ui->AnswerWith(QStringLiteral("TIxoFastAskForm"), [option](TObject *object, TDialogValues &) {
        auto *ask = dynamic_cast<TIxoFastAskForm *>(object);
        if (!ask) return int(mrCancel);
        if (!option) return int(mrCancel);
        (ask->*option)->SetChecked(true);
        ask->OkBtn->Click();
        return int(mrNone);
    });
}

std::vector<TPersistent *> FastLabels::Selection() const
{
    std::unique_ptr<IDesignerSelections> list = CreateSelectionList();
    module->GetSelections(*list);
    std::vector<TPersistent *> items;
    for (int i = 0; i < list->Count(); ++i)
        items.push_back(list->Get(i));
    return items;
}

int32_t FastLabels::LineHeight(TVrnBand *band)
{
    // The font height may be stored as a negative value, so its magnitude is used. For example,
    // -13 gives 19.
    return std::abs(band->Font().Height()) + 6;
}

int FastLabels::CountOf(const TClassInfo &cls) const
{
    int n = 0;
    // InheritsFrom also counts components of derived classes.
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (form->Components(i)->InheritsFrom(cls)) ++n;
    return n;
}

} // namespace ixo::test
