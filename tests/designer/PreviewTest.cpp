// Report > Preview and Print on the sample form: the report's own run, to
// the viewer without asking, or with the destination question.
#include "DesignerFixture.h"

#include "output/IxoFiler.h"
#include "output/IxoPrev.h"
#include "output/IxoView.h"
#include "report/VrnBand.h"
#include "report/VrnPage.h"
#include "tests/common/ReportRunUtil.h"
#include "tests/common/WindowSystemUtil.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QToolButton>

namespace ixo::test {

namespace {

class DesignerPreview : public SampleDesigner {
protected:
    void SetUp() override
    {
        SampleDesigner::SetUp();
        // The sample reads its database beside it; here it is in the temporary folder.
        ReadTheTestDatabase();
    }
    void TearDown() override
    {
        for (TIxoViewer *viewer : Viewers())
            viewer->Free();
        Designer::TearDown();
    }
    // The texts of the document the one viewer shows.
    static QStringList ViewerTexts()
    {
        const std::vector<TIxoViewer *> viewers = Viewers();
        if (viewers.size() != 1) return {};
        auto doc = std::dynamic_pointer_cast<TIxoIxoFile>(viewers[0]->CurrentPreview()->Filer()->IxoFile());
        return doc ? PageTexts(*doc) : QStringList();
    }
};

} // namespace

TEST_F(DesignerPreview, PreviewRunsTheReportIntoTheViewer)
{
    ui->SetDefaultAnswer(mrOk);
    window->Action(QStringLiteral("Preview"))->trigger();
    Pump();
    const QStringList texts = ViewerTexts();
    ASSERT_FALSE(texts.isEmpty());
    const QString all = texts.join(QLatin1Char('\n'));
    // Captions, the first rows' values, the groups with their totals, the page numbers.
    for (const char *text : {"Sales by customer", "Product", "Alder & Sons", "Bristol", "Elm Street Cafe",
                             "All customers", "Page 1", "Page 2"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(all.contains(QStringLiteral("Page 3"))) << qPrintable(all);
    // Nothing was asked of the user: the preview runs as the Run button's left click.
    for (const auto &r : ui->Requests())
        EXPECT_NE(r.What, TScriptedUI::Kind::Question) << r.Text.toStdString();
}

// A user's database commonly holds views over full-text (FTS4, FTS5) and
// R-tree tables and views calling the JSON functions: the sample's customers
// made such a view, its report still previews with their names and cities.
TEST_F(DesignerPreview, AReportOverViewsOfFullTextRTreeAndJsonPreviews)
{
    const QString script = dir.File(QStringLiteral("views.sql"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CREATE TABLE customer_docs AS SELECT id, json_object('name', name, 'city', city) AS doc "
                "FROM customers;"
                "CREATE VIRTUAL TABLE customer_text USING fts5(words);"
                "INSERT INTO customer_text (rowid, words) SELECT id, 'customer ' || name FROM customers;"
                "CREATE VIRTUAL TABLE customer_words USING fts4(words);"
                "INSERT INTO customer_words (docid, words) SELECT id, 'customer ' || city FROM customers;"
                "CREATE VIRTUAL TABLE customer_boxes USING rtree(id, x0, x1);"
                "INSERT INTO customer_boxes SELECT id, id, id + 1 FROM customers;"
                "DROP TABLE customers;"
                "CREATE VIEW customers AS SELECT id, json_extract(doc, '$.name') AS name, "
                "json_extract(doc, '$.city') AS city FROM customer_docs "
                "WHERE id IN (SELECT rowid FROM customer_text WHERE customer_text MATCH 'customer') "
                "AND id IN (SELECT docid FROM customer_words WHERE customer_words MATCH 'customer') "
                "AND id IN (SELECT id FROM customer_boxes WHERE x0 < 100);");
    }
    MakeSqliteFile(database, script);
    ui->SetDefaultAnswer(mrOk);
    window->Action(QStringLiteral("Preview"))->trigger();
    Pump();
    const QString all = ViewerTexts().join(QLatin1Char('\n'));
    for (const char *text : {"Alder & Sons", "Bristol", "Elm Street Cafe", "Derby"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(text))) << text << ": " << ui->Texts().join(u'|').toStdString();
}

TEST_F(DesignerPreview, PrintAsksForTheDestination)
{
    ui->Clear();
    ui->SetDefaultAnswer(mrCancel);
    window->Action(QStringLiteral("Print"))->trigger();
    Pump();
    ASSERT_FALSE(ui->Requests().empty());
    EXPECT_EQ(ui->Requests()[0].What, TScriptedUI::Kind::Dialog);
    EXPECT_EQ(ui->Requests()[0].Text, QStringLiteral("TVrnReportDestination"));
    EXPECT_TRUE(Viewers().empty());
}

TEST_F(DesignerPreview, ThePreviewsKeysTurnAndScrollItsPages)
{
    ui->SetDefaultAnswer(mrOk);
    window->Action(QStringLiteral("Preview"))->trigger();
    Pump();
    const std::vector<TIxoViewer *> viewers = Viewers();
    ASSERT_EQ(viewers.size(), 1u);
    TIxoPreview *preview = viewers[0]->CurrentPreview();
    preview->SetZoom(200); // wider than the window: there is a left edge to go back to
    Pump();
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(preview->Handle(), k, m);
        Pump();
    };
    key(Qt::Key_PageDown);
    EXPECT_EQ(preview->Page(), 2);
    // Ctrl+PgUp is the first page; Home and End are the page's left and right edges.
    key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(preview->Page(), 1);
    key(Qt::Key_End);
    EXPECT_GT(preview->HorzScrollBar().Position(), 0);
    key(Qt::Key_Home);
    EXPECT_EQ(preview->HorzScrollBar().Position(), 0);
    EXPECT_EQ(preview->Page(), 1);
}

// The preview's dialogs and the destination question, opened and ended
// through the window system, leave the designer answering the mouse on its
// palette and its forms, and the window manager's close of a form.
TEST_F(DesignerPreview, AfterThePreviewsDialogsTheDesignerAnswersTheMouse)
{
    ui->SetDefaultAnswer(mrOk);
    window->Action(QStringLiteral("Preview"))->trigger();
    Pump();
    const std::vector<TIxoViewer *> viewers = Viewers();
    ASSERT_EQ(viewers.size(), 1u);
    TIxoViewer &v = *viewers[0];
    auto onToolBar = [](TControl *c) { return QPoint(c->Left() + c->Width() / 2, c->Top() + c->Height() / 2); };
    {
        const TUIServiceScope real(std::make_unique<TQtUIService>());
        EXPECT_TRUE(AnswerModal([&] { SystemClick(v.ToolBar->Handle(), onToolBar(v.sendprinter)); },
                                [](QWidget *dialog) { EndModal(dialog, QStringLiteral("Escape")); }));
        EXPECT_TRUE(AnswerModal([&] { SystemDoubleClick(v.ToolBar->Handle(), onToolBar(v.PageNum)); },
                                [](QWidget *dialog) { EndModal(dialog, QStringLiteral("close")); }));
        // And the designer's own destination question.
        EXPECT_TRUE(AnswerModal([&] { window->Action(QStringLiteral("Print"))->trigger(); },
                                [](QWidget *dialog) { EndModal(dialog, QStringLiteral("Cancel")); }));
    }
    Pump();

    // The palette chooses a class.
    QAction *action = window->Palette().ActionFor(QStringLiteral("TVrnvarlabel"));
    QToolButton *button = PaletteButton(QStringLiteral("TVrnvarlabel"));
    ASSERT_TRUE(action && button && button->isVisible());
    SystemClick(button, button->rect().center());
    Pump();
    EXPECT_TRUE(action->isChecked()) << "the palette did not answer";
    window->Palette().Choose(QString());

    // A click on a band of the form selects it.
    auto *page = Find<TVrnGrouppage>(module, "SalesPage");
    ASSERT_NE(page, nullptr);
    TVrnBand *band = page->Detail();
    SystemClick(window->FormWidget(module), EmptySpotOf(module, band));
    Pump();
    EXPECT_EQ(Selection(module), QStringList{band->Name()}) << "the form did not answer";

    // The window manager's close asks about the changed form, then closes it.
    ui->Clear();
    ui->Answer(mrNo);
    SystemClose(window->FormWidget(module));
    Pump();
    EXPECT_EQ(ui->Texts(), QStringList{QStringLiteral("Save changes to SalesForm?")});
    EXPECT_EQ(window->Session().ModuleCount(), 0) << "the form's close was ignored";
}

// The designer only reads a form's database: a query that would write is
// refused when the form opens with it active and when the report is
// previewed, the refusal is shown, and the database stays as it was.
TEST_F(Designer, AFormsQueriesOnlyReadItsDatabase)
{
    QFile sample(SampleForm());
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QByteArray text = sample.readAll();
    const QByteArray select("'SELECT o.id, o.customer, c.name, c.city, o.date, o.product, o.quantity, o.amount FROM "
                            "orders o JOIN customers c ON c.id = o.customer ORDER BY o.customer, o.id')\n");
    ASSERT_TRUE(text.contains(select));
    ASSERT_TRUE(text.contains("DatabaseName = 'sales.db'"));
    text.replace("DatabaseName = 'sales.db'", "DatabaseName = '" + database.toUtf8() + "'");
    const auto bytes = [this] {
        QFile f(database);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    for (bool active : {false, true}) {
        SCOPED_TRACE(active ? "active when read" : "opened by the preview");
        const QString file = dir.File(QStringLiteral("writes.ixr"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(text).replace(
            select, "'UPDATE orders SET amount = 0 RETURNING id, customer, product AS name, product AS city, date, "
                    "product, quantity, amount')\n" +
                        QByteArray(active ? "    Active = True\n" : "")));
        out.close();
        ui->Clear();
        ui->SetDefaultAnswer(mrOk);
        const auto refusals = [this] {
            int n = 0;
            for (const auto &r : ui->Requests())
                n += r.Text.contains(QStringLiteral("Orders: Cannot open query: the databases are open for reading "
                                                    "only, and this statement could change one: UPDATE orders"));
            return n;
        };
        TDesignModule *module = window->OpenFile(file);
        ASSERT_NE(module, nullptr);
        Pump();
        EXPECT_EQ(refusals(), active ? 1 : 0);
        window->Action(QStringLiteral("Preview"))->trigger();
        Pump();
        EXPECT_EQ(refusals(), active ? 2 : 1);
        EXPECT_EQ(bytes(), before);
        for (TIxoViewer *viewer : Viewers())
            viewer->Free();
        window->Session().CloseModule(module);
        Pump();
    }
}

// Run with the query's database missing: the error is shown and no viewer
// is left with a page of variable names as data.
TEST_F(DesignerPreview, ARunWithAMissingDatabaseShowsTheErrorAndNoDocument)
{
    ASSERT_TRUE(window->Inspector().SelectByName(QStringLiteral("Orders")));
    ASSERT_TRUE(window->Inspector().SetValue(TInspectorView::ivProperties, QStringLiteral("DatabaseName"),
                                             dir.File(QStringLiteral("gone/missing.db"))));
    ui->Clear();
    ui->SetDefaultAnswer(mrOk);
    window->Action(QStringLiteral("Preview"))->trigger();
    Pump();
    bool told = false;
    for (const auto &r : ui->Requests())
        told = told || r.What == TScriptedUI::Kind::Error || r.What == TScriptedUI::Kind::Message;
    EXPECT_TRUE(told) << ui->Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Viewers().empty()) << ViewerTexts().join(QLatin1Char('|')).toStdString();
}

} // namespace ixo::test
