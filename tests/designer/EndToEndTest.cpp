// A report designed from nothing with the mouse, the palette, the
// inspector and the band manager, saved, opened again and previewed.
#include "DesignerFixture.h"

#include "design/PageMan.h"
#include "design/Vrnrepds.h"
#include "framework/db/SqlDataSets.h"
#include "framework/forms/Menus.h"
#include "output/IxoFiler.h"
#include "output/IxoPrev.h"
#include "output/IxoView.h"
#include "report/VrnBand.h"
#include "report/VrnCtrl.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnVar.h"
#include "tests/common/ReportRunUtil.h"
#include "tools/designer/InspectorView.h"
#include "tools/designer/PaletteView.h"

#include <QFile>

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

QStringList Names(TDesignModule *module)
{
    QStringList out;
    TComponent *root = module->GetRoot();
    for (int i = 0; i < root->ComponentCount(); ++i)
        out << root->Components(i)->Name() + QLatin1Char(':') + root->Components(i)->ClassName();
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
    std::fprintf(stderr, "%s\n", qPrintable(Names(module).join(QLatin1Char(' '))));

    ASSERT_TRUE(inspector.SelectByName(page->Name()));
    EXPECT_TRUE(set("DataSource", source->Name()));
    Pump();
    std::fprintf(stderr, "%s\n", qPrintable(Names(module).join(QLatin1Char(' '))));
    auto *design = dynamic_cast<TVrnReportDesign *>(report->RepDesign());
    ASSERT_NE(design, nullptr);
    Click(module, CentreOf(module, design->DataButton()));
    Pump();
    std::fprintf(stderr, "%s\n", qPrintable(Names(module).join(QLatin1Char(' '))));
    for (const auto &r : ui->Requests())
        std::fprintf(stderr, "asked %s\n", qPrintable(r.Text));
}

} // namespace ixo::test
