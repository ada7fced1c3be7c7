// A report designed from nothing with the mouse, the palette, the
// inspector and the band manager, saved, opened again and previewed.
#include "DesignerFixture.h"

#include "design/IxoDrop.h"
#include "design/PageMan.h"
#include "design/Vrnrepds.h"
#include "framework/db/SqlDataSets.h"
#include "framework/forms/Controls.h"
#include "framework/forms/Menus.h"
#include "framework/forms/StdCtrls.h"
#include "framework/graphics/Graphics.h"
#include "framework/messages/Application.h"
#include "output/IxoFiler.h"
#include "output/IxoPrev.h"
#include "output/IxoView.h"
#include "report/IxoPage.h"
#include "report/VrnBand.h"
#include "report/VrnBandHead.h"
#include "report/VrnCtrl.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnVar.h"
#include "tests/common/ReportRunUtil.h"
#include "tools/designer/InspectorView.h"
#include "tools/designer/PaletteView.h"

#include <QAction>
#include <QFile>

#include <map>

namespace ixo::test {

namespace {

template <class T> std::vector<T *> All(TDesignModule *module)
{
    std::vector<T *> out;
    TComponent *root = module->GetRoot();
    for (int i = 0; i < root->ComponentCount(); ++i)
        if (auto *c = dynamic_cast<T *>(root->Components(i))) out.push_back(c);
    return out;
}

} // namespace

TEST_F(Designer, DesignSaveReopenAndPreviewAReport)
{
    designer::TInspectorPanel &inspector = window->Inspector();
    auto set = [&](const char *path, const QString &value) {
        return inspector.SetValue(TInspectorView::ivProperties, QString::fromLatin1(path), value);
    };
    TDesignModule *module = window->NewForm();
    ASSERT_NE(module, nullptr);
    Pump();

    // A report where the form is clicked: its page and five bands.
    ASSERT_TRUE(window->Palette().Choose(QStringLiteral("TVrnReport")));
    Click(module, QPoint(8, 8));
    ASSERT_EQ(All<TVrnReport>(module).size(), 1u);
    TVrnReport *report = All<TVrnReport>(module)[0];
    ASSERT_EQ(All<TVrnGrouppage>(module).size(), 1u);
    TVrnGrouppage *page = All<TVrnGrouppage>(module)[0];
    for (TVrnBand *band : {page->Head(), page->PageHead(), page->Detail(), page->PageFoot(), page->Foot()})
        ASSERT_NE(band, nullptr);

    // A query over the sample database and its data source, placed beside the report.
    auto *form = dynamic_cast<TControl *>(module->GetRoot());
    const QPoint free(form->ClientWidth() - 12, form->ClientHeight() - 12);
    ASSERT_TRUE(window->Palette().Choose(QStringLiteral("TQuery")));
    Click(module, free);
    ASSERT_EQ(All<TQuery>(module).size(), 1u);
    TQuery *query = All<TQuery>(module)[0];
    EXPECT_EQ(Selection(module), QStringList{query->Name()});
    EXPECT_TRUE(set("DatabaseName", database));
    ui->AnswerDialog(QStringLiteral("TStringsDialog"), mrOk,
                     {{QStringLiteral("Lines"),
                       QStringList{QStringLiteral("SELECT c.name, o.product, o.amount FROM orders o"),
                                   QStringLiteral("JOIN customers c ON c.id = o.customer ORDER BY c.name, o.id")}}});
    EXPECT_TRUE(inspector.OpenDialog(TInspectorView::ivProperties, QStringLiteral("SQL")));
    EXPECT_TRUE(set("Active", QStringLiteral("True")));
    EXPECT_TRUE(query->Active());
    ASSERT_TRUE(window->Palette().Choose(QStringLiteral("TDataSource")));
    Click(module, free - QPoint(40, 0));
    ASSERT_EQ(All<TDataSource>(module).size(), 1u);
    TDataSource *source = All<TDataSource>(module)[0];
    EXPECT_TRUE(set("DataSet", query->Name()));
    EXPECT_EQ(source->DataSet(), query);
    Pump();

    // The page reads the data source; its Data button makes the guide and
    // the page's own variables.
    ASSERT_TRUE(inspector.SelectByName(page->Name()));
    EXPECT_TRUE(set("DataSource", source->Name()));
    auto *design = dynamic_cast<TVrnReportDesign *>(report->RepDesign());
    ASSERT_NE(design, nullptr);
    Click(module, CentreOf(module, design->DataButton()));
    Pump();
    ASSERT_EQ(All<TVrnDataSourceGuide>(module).size(), 1u);
    EXPECT_EQ(All<TVrnDataSourceGuide>(module)[0]->DataSource(), source);
    EXPECT_EQ(All<TVrnPageVar>(module).size(), 1u);
    EXPECT_EQ(All<TVrnDateTimeVar>(module).size(), 1u);
    // An automatic variable for each field of the query.
    std::map<QString, TVrnDBVar *> fields;
    for (TVrnDBVar *var : All<TVrnDBVar>(module))
        fields[var->DataField()] = var;
    ASSERT_EQ(fields.size(), 3u);
    for (const char *field : {"name", "product", "amount"})
        ASSERT_TRUE(fields.count(QString::fromLatin1(field))) << field;

    // The report made large enough to show every band with room below.
    ASSERT_TRUE(inspector.SelectByName(report->Name()));
    EXPECT_TRUE(set("Width", QString::number(form->ClientWidth() - 16)));
    EXPECT_TRUE(set("Height", QString::number(form->ClientHeight() - 16)));
    Pump();

    // The band manager, from a double click on the page: a group, and a sub band under the detail band.
    const TRect lastHead = BoundsInRoot(page->BandHeadOf(page->Foot()), form);
    DoubleClick(module, QPoint(lastHead.Left + 100, lastHead.Bottom + 12));
    EXPECT_EQ(Selection(module), QStringList{page->Name()});
    auto *manager = dynamic_cast<TVrnPageManager *>(page->PageManager());
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->Visible());
    manager->GroupAdd->Click();
    Pump();
    ASSERT_EQ(All<TVrnGroup>(module).size(), 1u);
    TVrnGroup *group = All<TVrnGroup>(module)[0];
    ASSERT_NE(group->Header(), nullptr);
    // The group breaks on the customer: its Variable chosen in the inspector.
    ASSERT_TRUE(inspector.SelectByName(group->Name()));
    EXPECT_TRUE(inspector.Properties().GetValues(QStringLiteral("Variable")).contains(fields["name"]->Name()));
    EXPECT_TRUE(set("Variable", fields["name"]->Name()));
    EXPECT_EQ(group->Variable(), fields["name"]);
    int detailRow = -1;
    for (int i = 0; i < manager->BandList->Items().Count(); ++i)
        if (manager->RowBand(i) == page->Detail()) detailRow = i;
    ASSERT_GE(detailRow, 0);
    const TRect row = manager->BandList->ItemRect(detailRow);
    manager->BandList->DoMouseDown(mbLeft, ssLeft, 5, row.Top + 2);
    EndDragging(false);
    manager->BandList->DoMouseUp(mbLeft, ssLeft, 5, row.Top + 2);
    manager->Below1->Click();
    Pump();
    ASSERT_EQ(All<TVrnSubBand>(module).size(), 1u);
    EXPECT_EQ(All<TVrnSubBand>(module)[0]->Band(), page->Detail());

    // A band's height in the inspector.
    ASSERT_TRUE(inspector.SelectByName(page->Detail()->Name()));
    EXPECT_TRUE(set("Height", QStringLiteral("22")));
    EXPECT_EQ(page->Detail()->Height(), 22);

    // Fast label placement, from the report's Fast button: the query's
    // three fields picked in its list and dropped on the detail band, with
    // their captions on the page header.
    Click(module, CentreOf(module, design->AutoLabelButton()));
    TIxoDropLabels *fast = design->DropForm();
    ASSERT_NE(fast, nullptr);
    EXPECT_TRUE(fast->Visible());
    const int choice = fast->VariableSelection->Items().IndexOf(source->Name());
    ASSERT_GT(choice, 0) << fast->VariableSelection->Items().ToQStringList().join(QLatin1Char('|')).toStdString();
    fast->VariableSelection->Select(choice);
    for (const char *field : {"name", "product", "amount"}) {
        // The list shows a data source's variables by their fields.
        const int item = fast->SList()->Items().IndexOf(QString::fromLatin1(field));
        ASSERT_GE(item, 0) << field;
        EXPECT_EQ(fast->ItemVariable(item), fields[QString::fromLatin1(field)]);
        const TRect r = fast->SList()->ItemRect(item);
        fast->SList()->DoMouseDown(mbLeft, ssCtrl, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        fast->SList()->DoMouseUp(mbLeft, ssCtrl, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    fast->TextBand->SetItemIndex(fast->TextBand->Items().IndexOf(page->PageHead()->Name()));
    // The drop as the host's drag over the band ends it.
    ASSERT_TRUE(design->VrnDropOK(fast->SList()));
    design->VrnDroplabels(fast->SList(), page->Detail(), 4, 2);
    Pump();
    ASSERT_EQ(fast->VarLabels().size(), 3u);
    ASSERT_EQ(fast->TextLabels().size(), 3u);
    for (TVrnLabel *label : fast->VarLabels())
        EXPECT_EQ(label->Parent(), page->Detail());
    for (TVrnLabel *label : fast->TextLabels())
        EXPECT_EQ(label->Parent(), page->PageHead());

    // The customer's label in bold, through the inspector's font rows.
    TVrnLabel *nameLabel = fast->VarLabels()[0];
    ASSERT_TRUE(inspector.SelectByName(nameLabel->Name()));
    inspector.Properties().Expand(QStringLiteral("Font"));
    EXPECT_TRUE(set("Font.Style", QStringLiteral("[fsBold]")));
    EXPECT_TRUE(nameLabel->Font().Style().Contains(fsBold));
    EXPECT_TRUE(module->IsModified());
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Form1*")));

    // Saved and closed: the file holds the text of the form as it was.
    const QString file = dir.File(QStringLiteral("designed.ixr"));
    SaveAs(module, file);
    const QString saved = module->SaveToText();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), saved);
    f.close();
    EXPECT_TRUE(window->CloseModule(module));
    EXPECT_EQ(window->Session().ModuleCount(), 0);

    // Opened again: the report as it was designed.
    TDesignModule *again = window->OpenFile(file);
    ASSERT_NE(again, nullptr);
    Pump();
    auto *reread = Find<TVrnGrouppage>(again, "ReportPage");
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->Detail()->Height(), 22);
    EXPECT_EQ(All<TVrnGroup>(again).size(), 1u);
    EXPECT_EQ(All<TVrnSubBand>(again).size(), 1u);
    // The three field labels and their three captions.
    EXPECT_EQ(All<TVrnLabel>(again).size(), 6u);
    EXPECT_FALSE(again->IsModified());
    // Read back, the form writes the same text as the first save.
    EXPECT_EQ(again->SaveToText(), saved);

    // Report > Preview: the viewer's document holds the pages with the first rows' values.
    ui->SetDefaultAnswer(mrOk);
    window->Action(QStringLiteral("Preview"))->trigger();
    Pump();
    std::vector<TIxoViewer *> viewers;
    for (int i = 0; i < Application->ComponentCount(); ++i)
        if (auto *viewer = dynamic_cast<TIxoViewer *>(Application->Components(i))) viewers.push_back(viewer);
    ASSERT_EQ(viewers.size(), 1u);
    auto doc = std::dynamic_pointer_cast<TIxoIxoFile>(viewers[0]->CurrentPreview()->Filer()->IxoFile());
    ASSERT_TRUE(doc);
    EXPECT_GE(doc->PageCount(), 1);
    const QStringList texts = PageTexts(*doc);
    ASSERT_GE(texts.size(), 6);
    EXPECT_EQ(texts.mid(0, 3), QStringList({QStringLiteral("p1 65 name"), QStringLiteral("p1 65 product"),
                                            QStringLiteral("p1 65 amount")}));
    // The captions at the top of every page, then the first row: "Alder & Sons", "Toner", 94.5.
    EXPECT_TRUE(texts[3].endsWith(QStringLiteral(" Alder & Sons"))) << texts[3].toStdString();
    EXPECT_TRUE(texts[4].endsWith(QStringLiteral(" Toner"))) << texts[4].toStdString();
    EXPECT_TRUE(texts[5].startsWith(QStringLiteral("p1 ")) && texts[5].contains(QStringLiteral("94")))
        << texts[5].toStdString();
    // Every one of the 44 orders printed, the last customer's seven among them.
    EXPECT_EQ(texts.size() - 3 * doc->PageCount(), 44 * 3);
    EXPECT_EQ(texts.filter(QStringLiteral("Elm Street Cafe")).size(), 7);
    for (TIxoViewer *viewer : viewers)
        viewer->Free();
}

} // namespace ixo::test
