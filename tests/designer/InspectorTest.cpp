// The inspector on the sample form: the selector, values typed in place or
// chosen from the package's lists, sub-properties, the common dialogs, and
// errors shown as the framework shows them.
#include "DesignerFixture.h"

#include "framework/graphics/Graphics.h"
#include "report/IxoPage.h"
#include "report/VrnBand.h"
#include "report/VrnCtrl.h"
#include "report/VrnFormat.h"
#include "report/VrnPage.h"
#include "report/VrnVar.h"
#include "tests/common/WindowSystemUtil.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFontDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace ixo::test {

namespace {

// The warnings Qt writes while a test runs.
struct WarningsCaught {
    WarningsCaught() { Caught().clear(), Previous() = qInstallMessageHandler(Handler); }
    ~WarningsCaught() { qInstallMessageHandler(Previous()); }
    static QStringList &Caught()
    {
        static QStringList list;
        return list;
    }
    static QtMessageHandler &Previous()
    {
        static QtMessageHandler previous = nullptr;
        return previous;
    }
    static void Handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg) Caught() << text;
        if (Previous()) Previous()(type, context, text);
    }
};

class DesignerInspector : public SampleDesigner {
protected:
    designer::TInspectorPanel &Inspector() const { return window->Inspector(); }
    bool Set(const char *path, const QString &value) const
    {
        return Inspector().SetValue(TInspectorView::ivProperties, QString::fromLatin1(path), value);
    }
    QTreeWidgetItem *GridItem(const QString &path) const
    {
        for (QTreeWidgetItemIterator it(Inspector().PropertyGrid()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == path) return *it;
        return nullptr;
    }
    // The cell of a top row, column 0 the name and 1 the value.
    QModelIndex Cell(const char *path, int column) const
    {
        QTreeWidget *grid = Inspector().PropertyGrid();
        QTreeWidgetItem *item = GridItem(QString::fromLatin1(path));
        EXPECT_NE(item, nullptr) << path;
        if (!item) return {};
        grid->scrollToItem(item);
        return grid->model()->index(grid->indexOfTopLevelItem(item), column);
    }
    // A press and release where the cell is drawn, sent to the widget under
    // the mouse as the window system does (an open editor covers its cell).
    void ClickCell(const char *path, int column = 1, bool twice = false) const
    {
        QTreeWidget *grid = Inspector().PropertyGrid();
        const QPoint p = grid->visualRect(Cell(path, column)).center();
        for (int i = 0; i < (twice ? 2 : 1); ++i) {
            QWidget *target = grid->viewport()->childAt(p);
            if (!target) target = grid->viewport();
            const QPoint local = target->mapFrom(grid->viewport(), p);
            if (i == 1)
                QTest::mouseDClick(target, Qt::LeftButton, {}, local);
            else
                QTest::mouseClick(target, Qt::LeftButton, {}, local);
            Pump();
        }
    }
    // The editor open on a row's value, or null.
    QWidget *Editor(const char *path) const { return Inspector().PropertyGrid()->indexWidget(Cell(path, 1)); }
    // The line typed into of the editor open on a row's value, or null.
    QLineEdit *EditorLine(const char *path) const
    {
        QWidget *editor = Editor(path);
        if (auto *box = qobject_cast<QComboBox *>(editor)) return box->lineEdit();
        return qobject_cast<QLineEdit *>(editor);
    }
    // Keys typed where the keyboard is.
    static void Type(const QString &text)
    {
        QTest::keyClicks(QApplication::focusWidget(), text);
        Pump();
    }
    static void Key(Qt::Key key)
    {
        QTest::keyClick(QApplication::focusWidget(), key);
        Pump();
    }
    // The designer's window active, as a user's click makes it.
    void Activate() const
    {
        QApplication::setActiveWindow(window.get());
        Inspector().PropertyGrid()->setFocus();
        Pump();
    }
};

} // namespace

TEST_F(DesignerInspector, SelectorListsEveryComponentAndSelectsTheOneChosen)
{
    QComboBox *selector = Inspector().Selector();
    QStringList items;
    for (int i = 0; i < selector->count(); ++i)
        items << selector->itemText(i);
    for (const char *item : {"SalesForm: TSalesForm", "CustomerGroup: TVrnGroup", "DetailBandlevel: TVrnLevel",
                             "AmountTotal: TVrnTotalvar", "OrdersGuide: TVrnDataSourceGuide", "Orders: TQuery"})
        EXPECT_TRUE(items.contains(QString::fromLatin1(item))) << item;
    const int group = selector->findText(QStringLiteral("CustomerGroup: TVrnGroup"));
    selector->setCurrentIndex(group);
    emit selector->activated(group);
    Pump();
    EXPECT_EQ(Selection(module), QStringList{QStringLiteral("CustomerGroup")});
    const TInspectorRow *row = Inspector().Properties().FindRow(QStringLiteral("Variable"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Value, QStringLiteral("CustomerId"));
    EXPECT_EQ(selector->currentText(), QStringLiteral("CustomerGroup: TVrnGroup"));
}

TEST_F(DesignerInspector, ValuesAreTypedInPlaceOrChosenFromTheReportsOwnLists)
{
    auto *label = Find<TVrnvarlabel>(module, "CityLabel");
    Click(module, CentreOf(module, label));
    ASSERT_EQ(Selection(module), QStringList{QStringLiteral("CityLabel")});
    Activate();
    ui->Clear();
    WarningsCaught warnings;

    // One click opens the list of the page's variables; another click and a
    // double click inside it leave it open, and opening it changes nothing.
    ClickCell("Variable");
    auto *box = qobject_cast<QComboBox *>(Editor("Variable"));
    ASSERT_NE(box, nullptr);
    for (const char *name : {"CustomerCity", "CustomerName", "Amount", "PageNumber"})
        EXPECT_GE(box->findText(QString::fromLatin1(name)), 0) << name;
    EXPECT_LT(box->findText(QStringLiteral("AmountTotal")), 0);
    ClickCell("Variable", 1, true);
    EXPECT_EQ(Editor("Variable"), box);
    EXPECT_FALSE(module->IsModified());

    // Typing narrows the list and commits nothing; Enter takes the value.
    Type(QStringLiteral("Name"));
    EXPECT_EQ(Editor("Variable"), box);
    EXPECT_EQ(label->Variable(), Find<TVrnVar>(module, "CustomerCity"));
    ASSERT_NE(box->completer(), nullptr);
    EXPECT_EQ(box->completer()->completionCount(), 1);
    EXPECT_EQ(box->completer()->currentCompletion(), QStringLiteral("CustomerName"));
    box->lineEdit()->setText(QStringLiteral("CustomerName"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Editor("Variable"), nullptr);
    EXPECT_EQ(label->Variable(), Find<TVrnVar>(module, "CustomerName"));
    EXPECT_EQ(GridItem(QStringLiteral("Variable"))->text(1), QStringLiteral("CustomerName"));

    // Esc gives up what was typed.
    ClickCell("Width");
    ASSERT_NE(qobject_cast<QLineEdit *>(Editor("Width")), nullptr);
    Type(QStringLiteral("7"));
    Key(Qt::Key_Escape);
    EXPECT_EQ(Editor("Width"), nullptr);
    EXPECT_EQ(label->Width(), 200);

    // F2 on a row chosen by its name, and a key typed on it, edit its value.
    ClickCell("Width", 0);
    EXPECT_EQ(Editor("Width"), nullptr);
    Key(Qt::Key_F2);
    auto *line = qobject_cast<QLineEdit *>(Editor("Width"));
    ASSERT_NE(line, nullptr);
    line->selectAll();
    Type(QStringLiteral("240"));
    Key(Qt::Key_Return);
    EXPECT_EQ(label->Width(), 240);
    Inspector().PropertyGrid()->setCurrentIndex(Cell("Variable", 0));
    Type(QStringLiteral("q"));
    ASSERT_NE(Editor("Variable"), nullptr);
    EXPECT_EQ(label->Variable(), Find<TVrnVar>(module, "CustomerName"));
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Editor("Variable"), nullptr);
    EXPECT_EQ(label->Variable(), Find<TVrnVar>(module, "CustomerName"));
    EXPECT_TRUE(ui->Requests().empty());
    // No editor outlived its closing: the grid was handed none it did not know.
    Pump();
    EXPECT_TRUE(WarningsCaught::Caught().filter(QStringLiteral("QAbstractItemView")).isEmpty())
        << WarningsCaught::Caught().join(QLatin1Char('\n')).toStdString();
}

TEST_F(DesignerInspector, AVariableListLooksOnlyAtTheFormOfTheSelection)
{
    TDesignModule *other = window->NewForm();
    ASSERT_NE(other, nullptr);
    Pump();
    ASSERT_TRUE(window->Palette().Choose(QStringLiteral("TVrnReport")));
    Click(other, QPoint(8, 8));
    TVrnGrouppage *page = nullptr;
    for (int i = 0; i < other->GetRoot()->ComponentCount(); ++i)
        if (auto *p = dynamic_cast<TVrnGrouppage *>(other->GetRoot()->Components(i))) page = p;
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(window->Palette().Choose(QStringLiteral("TVrnvarlabel")));
    Click(other, PointIn(other, page->Detail(), QPoint(20, 4)));
    ASSERT_EQ(Selection(other).size(), 1);
    Activate();

    // The list offers the page's own variables only, and links nothing of
    // the form open beside it. (The first refresh of a new page makes its
    // run date and page number variables.)
    for (int i = 0; i < 3; ++i)
        ClickCell("Variable");
    auto *box = qobject_cast<QComboBox *>(Editor("Variable"));
    ASSERT_NE(box, nullptr);
    EXPECT_LT(box->findText(QStringLiteral("CustomerName")), 0);
    Key(Qt::Key_Escape);
    for (int i = 0; i < other->GetRoot()->ComponentCount(); ++i) {
        TComponent *c = other->GetRoot()->Components(i);
        EXPECT_EQ(dynamic_cast<TVrnDataSourceGuide *>(c), nullptr) << c->Name().toStdString();
        EXPECT_EQ(dynamic_cast<TVrnDBVar *>(c), nullptr) << c->Name().toStdString();
    }
    EXPECT_FALSE(other->SaveToText().contains(QStringLiteral("SalesForm")));

    // Saved, the list opens again and changes nothing.
    SaveAs(other, dir.File(QStringLiteral("Other.ixr")));
    ASSERT_FALSE(other->IsModified());
    const int count = other->GetRoot()->ComponentCount();
    ClickCell("Variable");
    EXPECT_NE(Editor("Variable"), nullptr);
    Key(Qt::Key_Escape);
    EXPECT_EQ(other->GetRoot()->ComponentCount(), count);
    EXPECT_FALSE(other->IsModified());
}

TEST_F(DesignerInspector, AValueRefusedIsShownAsAnErrorAndChangesNothing)
{
    ASSERT_TRUE(Inspector().SelectByName(QStringLiteral("CityLabel")));
    ui->Clear();
    EXPECT_FALSE(Set("Width", QStringLiteral("wide")));
    EXPECT_FALSE(Set("Variable", QStringLiteral("NoSuchVariable")));
    ASSERT_EQ(ui->Requests().size(), 2u);
    for (const auto &r : ui->Requests()) {
        EXPECT_EQ(r.What, TScriptedUI::Kind::Error);
        EXPECT_FALSE(r.Text.isEmpty());
    }
    EXPECT_EQ(Find<TVrnvarlabel>(module, "CityLabel")->Width(), 200);
    EXPECT_FALSE(module->IsModified());
}

TEST_F(DesignerInspector, ANegativeSizeIsRefusedNamingTheProperty)
{
    auto *label = Find<TVrnvarlabel>(module, "CityLabel");
    Click(module, CentreOf(module, label));
    Activate();
    const int32_t height = label->Height();
    ui->Clear();
    for (const char *typed : {"-5", "tall"}) {
        SCOPED_TRACE(typed);
        ClickCell("Height");
        auto *line = qobject_cast<QLineEdit *>(Editor("Height"));
        ASSERT_NE(line, nullptr);
        line->selectAll();
        Type(QString::fromLatin1(typed));
        Key(Qt::Key_Return);
    }
    ASSERT_EQ(ui->Requests().size(), 2u);
    for (const auto &r : ui->Requests()) {
        EXPECT_EQ(r.What, TScriptedUI::Kind::Error);
        EXPECT_EQ(r.Text, QStringLiteral("Height: Invalid property value."));
    }
    EXPECT_EQ(label->Height(), height);
    EXPECT_FALSE(module->IsModified());
}

// Typed in place as a user types them: a value the property refuses shows
// its message and leaves the form as it was, also where opening the row's
// list brings the page's variables up to date; a value taken marks it.
TEST_F(DesignerInspector, AValueRefusedInPlaceLeavesTheFormUnmodifiedAndOneTakenMarksIt)
{
    const QString before = module->SaveToText();
    struct Case {
        const char *component;
        const char *path;
        const char *typed;
        const char *message;
    };
    const Case cases[] = {
        {"GroupTotal", "TotalVariable", "xyz", "TotalVariable: Invalid Property."},
        {"GroupTotal", "TotalVariable", "Quantity", "You must assign a Total Variable."},
        {"CityLabel", "Variable", "AmountTotal", "You cannot assign a Total Variable to a Variable Property."},
        {"GroupTotal", "Width", "wide", "Width: Invalid property value."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " = " + c.typed);
        Click(module, CentreOf(module, Find<TControl>(module, c.component)));
        ASSERT_EQ(Selection(module), QStringList{QString::fromLatin1(c.component)});
        Activate();
        const QString value = GridItem(QString::fromLatin1(c.path))->text(1);
        ui->Clear();
        ClickCell(c.path);
        QLineEdit *line = EditorLine(c.path);
        ASSERT_NE(line, nullptr);
        line->selectAll();
        Type(QString::fromLatin1(c.typed));
        Key(Qt::Key_Return);
        ASSERT_EQ(ui->Requests().size(), 1u);
        EXPECT_EQ(ui->Requests()[0].What, TScriptedUI::Kind::Error);
        EXPECT_EQ(ui->Requests()[0].Text, QString::fromLatin1(c.message));
        EXPECT_EQ(GridItem(QString::fromLatin1(c.path))->text(1), value);
        EXPECT_FALSE(module->IsModified());
        EXPECT_EQ(module->SaveToText(), before);
    }

    auto *total = Find<TVrnTotalvarLabel>(module, "GroupTotal");
    Click(module, CentreOf(module, total));
    Activate();
    ClickCell("TotalVariable");
    QLineEdit *line = EditorLine("TotalVariable");
    ASSERT_NE(line, nullptr);
    line->selectAll();
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Return);
    EXPECT_EQ(total->TotalVariable(), nullptr);
    EXPECT_TRUE(module->IsModified());
    EXPECT_NE(module->SaveToText(), before);
}

TEST_F(DesignerInspector, EventsAreNamedInTheirOwnGrid)
{
    ASSERT_TRUE(Inspector().SelectByName(QStringLiteral("DetailBand")));
    Pump();
    bool listed = false;
    for (QTreeWidgetItemIterator it(Inspector().EventGrid()); *it; ++it)
        listed = listed || (*it)->text(0) == QStringLiteral("OnBeforePrint");
    EXPECT_TRUE(listed);
    ui->Clear();
    EXPECT_FALSE(
        Inspector().SetValue(TInspectorView::ivEvents, QStringLiteral("OnBeforePrint"), QStringLiteral("1st")));
    EXPECT_FALSE(module->IsModified());
    EXPECT_TRUE(Inspector().SetValue(TInspectorView::ivEvents, QStringLiteral("OnBeforePrint"),
                                     QStringLiteral("DetailBeforePrint")));
    EXPECT_TRUE(module->IsModified());
    EXPECT_TRUE(module->SaveToText().contains(QStringLiteral("OnBeforePrint = DetailBeforePrint")));
    ASSERT_EQ(ui->Requests().size(), 1u);
    EXPECT_EQ(ui->Requests()[0].What, TScriptedUI::Kind::Error);
}

TEST_F(DesignerInspector, SubPropertiesAndTheFontAndColourDialogs)
{
    // A band's height, and a label's font through its rows and through the dialog.
    ASSERT_TRUE(Inspector().SelectByName(QStringLiteral("DetailBand")));
    EXPECT_TRUE(Set("Height", QStringLiteral("30")));
    EXPECT_EQ(Find<TVrnBand>(module, "DetailBand")->Height(), 30);
    ASSERT_TRUE(Inspector().SelectByName(QStringLiteral("CityLabel")));
    auto *label = Find<TVrnvarlabel>(module, "CityLabel");
    Inspector().Properties().Expand(QStringLiteral("Font"));
    EXPECT_TRUE(Set("Font.Size", QStringLiteral("14")));
    EXPECT_EQ(label->Font().Size(), 14);

    ui->AnswerDialog(QStringLiteral("TFontDialog"), mrOk,
                     {{QStringLiteral("Name"), QStringLiteral("Courier New")},
                      {QStringLiteral("Size"), 11},
                      {QStringLiteral("Style"), int(TFontStyles{fsBold, fsItalic}.Bits())}});
    EXPECT_TRUE(Inspector().OpenDialog(TInspectorView::ivProperties, QStringLiteral("Font")));
    // The dialog started from the font as it was.
    ASSERT_FALSE(ui->Requests().empty());
    EXPECT_EQ(ui->Requests().back().Values.value(QStringLiteral("Size")).toInt(), 14);
    EXPECT_EQ(label->Font().Name(), QStringLiteral("Courier New"));
    EXPECT_EQ(label->Font().Size(), 11);
    EXPECT_TRUE(label->Font().Style().Contains(fsBold) && label->Font().Style().Contains(fsItalic));

    ui->AnswerDialog(QStringLiteral("TColorDialog"), mrOk, {{QStringLiteral("Color"), 0x0000FF}});
    EXPECT_TRUE(Inspector().OpenDialog(TInspectorView::ivProperties, QStringLiteral("Color")));
    EXPECT_EQ(label->Color(), TColor(0x0000FF));
    // A cancelled dialog changes nothing.
    ui->AnswerDialog(QStringLiteral("TColorDialog"), mrCancel);
    EXPECT_FALSE(Inspector().OpenDialog(TInspectorView::ivProperties, QStringLiteral("Color")));
    EXPECT_EQ(label->Color(), TColor(0x0000FF));
}

// The sample's title (Arial, bold, 16 points) through its Font row's
// dialog as the Qt service shows it: it opens on that font, and OK with
// nothing changed leaves the font, and the form, as they were.
TEST_F(DesignerInspector, TheFontDialogOpensOnTheLabelsFontAndOKAloneChangesNothing)
{
    auto *title = Find<TVrnTextLabel>(module, "Title");
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(Inspector().SelectByName(QStringLiteral("Title")));
    Activate();
    const QString before = module->SaveToText();
    TUIServiceScope real(std::make_unique<TQtUIService>());
    QFont shown;
    ASSERT_TRUE(AnswerModal([&] { ClickCell("Font", 0, true); },
                            [&](QWidget *dialog) {
                                ASSERT_NE(qobject_cast<QFontDialog *>(dialog), nullptr);
                                shown = qobject_cast<QFontDialog *>(dialog)->currentFont();
                                EndModal(dialog, QStringLiteral("OK"));
                            }));
    EXPECT_EQ(shown.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(shown.styleName(), QStringLiteral("Bold"));
    EXPECT_EQ(shown.pointSize(), 16);
    EXPECT_EQ(title->Font().Name(), QStringLiteral("Arial"));
    EXPECT_EQ(title->Font().Style(), TFontStyles{fsBold});
    EXPECT_EQ(title->Font().Size(), 16);
    EXPECT_FALSE(module->IsModified());
    EXPECT_EQ(module->SaveToText(), before);
}

TEST_F(DesignerInspector, ANameTakenByTheFormIsRefusedAsAnyTakenName)
{
    auto *label = Find<TVrnvarlabel>(module, "CityLabel");
    Click(module, CentreOf(module, label));
    Activate();
    ui->Clear();
    for (const char *typed : {"SalesForm", "salesform", "ProductLabel"}) {
        SCOPED_TRACE(typed);
        ClickCell("Name");
        auto *line = qobject_cast<QLineEdit *>(Editor("Name"));
        ASSERT_NE(line, nullptr);
        line->selectAll();
        Type(QString::fromLatin1(typed));
        Key(Qt::Key_Return);
        EXPECT_EQ(label->Name(), QStringLiteral("CityLabel"));
    }
    ASSERT_EQ(ui->Requests().size(), 3u);
    EXPECT_EQ(ui->Requests()[0].Text, QStringLiteral("A component named SalesForm already exists."));
    EXPECT_EQ(ui->Requests()[1].Text, QStringLiteral("A component named salesform already exists."));
    EXPECT_EQ(ui->Requests()[2].Text, QStringLiteral("A component named ProductLabel already exists."));
    EXPECT_FALSE(module->IsModified());
}

TEST_F(DesignerInspector, DigitsOutsideTheFormatsRangeAreRefusedNamingTheProperty)
{
    auto *label = Find<TVrnvarlabel>(module, "CityLabel");
    Click(module, CentreOf(module, label));
    Activate();
    // The format's row opens with the Right key, as a tree's rows do.
    ClickCell("DataFormat", 0);
    Key(Qt::Key_Right);
    QTreeWidget *grid = Inspector().PropertyGrid();
    QTreeWidgetItem *digits = GridItem(QStringLiteral("DataFormat.Digits"));
    ASSERT_NE(digits, nullptr);
    ui->Clear();
    for (const char *typed : {"-3", "19", "4"}) {
        SCOPED_TRACE(typed);
        grid->scrollToItem(digits);
        const QRect row = grid->visualItemRect(digits);
        const QPoint p(grid->header()->sectionViewportPosition(1) + 10, row.center().y());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, p);
        Pump();
        auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(line, nullptr);
        line->selectAll();
        Type(QString::fromLatin1(typed));
        Key(Qt::Key_Return);
        digits = GridItem(QStringLiteral("DataFormat.Digits"));
        ASSERT_NE(digits, nullptr);
    }
    ASSERT_EQ(ui->Requests().size(), 2u);
    for (const auto &r : ui->Requests()) {
        EXPECT_EQ(r.What, TScriptedUI::Kind::Error);
        EXPECT_EQ(r.Text, QStringLiteral("DataFormat.Digits: Value must be between 0 and 18."));
    }
    EXPECT_EQ(label->DataFormat()->Digits(), 4);
}

TEST_F(DesignerInspector, EnterTakesTheHighlightedMatchAndATypedKeyReplacesTheValue)
{
    auto *label = Find<TVrnvarlabel>(module, "CityLabel");
    Click(module, CentreOf(module, label));
    Activate();
    ui->Clear();
    WarningsCaught warnings;

    // The list narrows to one match; Enter, which goes to the open list as
    // the window system sends it, takes that match.
    ClickCell("Variable");
    auto *box = qobject_cast<QComboBox *>(Editor("Variable"));
    ASSERT_NE(box, nullptr);
    Type(QStringLiteral("CustomerN"));
    ASSERT_EQ(box->completer()->completionCount(), 1);
    QWidget *popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup, Qt::Key_Return);
    Pump();
    EXPECT_EQ(Editor("Variable"), nullptr);
    EXPECT_EQ(label->Variable(), Find<TVrnVar>(module, "CustomerName"));
    EXPECT_TRUE(ui->Requests().empty());

    // A key typed on the row starts the value anew.
    Inspector().PropertyGrid()->setCurrentIndex(Cell("Variable", 0));
    Inspector().PropertyGrid()->setFocus();
    QTest::keyClick(Inspector().PropertyGrid(), Qt::Key_A);
    Pump();
    box = qobject_cast<QComboBox *>(Editor("Variable"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), QStringLiteral("a"));
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    Pump();

    // A match clicked in the narrowed list is taken once, by the editor the
    // grid knows, and the grid warns of no other.
    ClickCell("Variable");
    box = qobject_cast<QComboBox *>(Editor("Variable"));
    ASSERT_NE(box, nullptr);
    Type(QStringLiteral("City"));
    auto *list = qobject_cast<QAbstractItemView *>(box->completer()->popup());
    ASSERT_TRUE(list && list->isVisible());
    const QModelIndex first = list->model()->index(0, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
    Pump();
    ClickCell("Width", 0);
    Pump();
    EXPECT_EQ(label->Variable(), Find<TVrnVar>(module, "CustomerCity"));
    EXPECT_TRUE(ui->Requests().empty());
    EXPECT_TRUE(WarningsCaught::Caught().filter(QStringLiteral("QAbstractItemView")).isEmpty())
        << WarningsCaught::Caught().join(QLatin1Char('\n')).toStdString();
}

} // namespace ixo::test
