// The inspector on the sample form: the selector, values typed in place or
// chosen from the package's lists, sub-properties, the common dialogs, and
// errors shown as the framework shows them.
#include "DesignerFixture.h"

#include "framework/graphics/Graphics.h"
#include "report/VrnBand.h"
#include "report/VrnCtrl.h"
#include "report/VrnVar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace ixo::test {

namespace {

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
    ASSERT_TRUE(Inspector().SelectByName(QStringLiteral("CityLabel")));
    // The package's editor offers the page's variables.
    const QStringList values = Inspector().Properties().GetValues(QStringLiteral("Variable"));
    for (const char *name : {"CustomerCity", "CustomerName", "Amount", "PageNumber"})
        EXPECT_TRUE(values.contains(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(values.contains(QStringLiteral("AmountTotal")));

    // What the grid's editor takes reaches the property when it closes.
    QTreeWidget *grid = Inspector().PropertyGrid();
    for (const auto &[path, typed] : {std::pair{"Variable", "CustomerName"}, std::pair{"Width", "240"}}) {
        SCOPED_TRACE(path);
        QTreeWidgetItem *item = GridItem(QString::fromLatin1(path));
        ASSERT_NE(item, nullptr);
        const QModelIndex index = grid->model()->index(grid->indexOfTopLevelItem(item), 1);
        QAbstractItemDelegate *delegate = grid->itemDelegate();
        QWidget *editor = delegate->createEditor(grid->viewport(), QStyleOptionViewItem(), index);
        ASSERT_NE(editor, nullptr);
        delegate->setEditorData(editor, index);
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            EXPECT_GE(box->findText(QString::fromLatin1(typed)), 0);
            box->setCurrentText(QString::fromLatin1(typed));
        } else {
            qobject_cast<QLineEdit *>(editor)->setText(QString::fromLatin1(typed));
        }
        delegate->setModelData(editor, grid->model(), index);
        delete editor;
        Pump();
        ASSERT_NE(GridItem(QString::fromLatin1(path)), nullptr);
        EXPECT_EQ(GridItem(QString::fromLatin1(path))->text(1), QString::fromLatin1(typed));
    }
    auto *label = Find<TVrnvarlabel>(module, "CityLabel");
    EXPECT_EQ(label->Variable(), Find<TVrnVar>(module, "CustomerName"));
    EXPECT_EQ(label->Width(), 240);
    EXPECT_TRUE(module->IsModified());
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

} // namespace ixo::test
