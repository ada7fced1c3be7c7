// The README's "Binding handlers" example as it stands: its form class,
// compiled here, binds its handler by name when the README's first
// definition, given a page footer that calls it, is read into it; the
// report then prints "Page N of M" when its page runs in two passes, as the
// README says, and "of 0" in one pass, where the count is not known yet.
#include "framework/classes/Filer.h"
#include "framework/forms/Forms.h"
#include "output/IxoFile.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnVar.h"
#include "tests/common/ReportRunUtil.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <QFile>

namespace ixo {
namespace {

// The README's example, word for word (the first test checks that).
class TOrdersForm : public TForm {
    IXO_CLASS(TOrdersForm, TForm)
public:
    explicit TOrdersForm(TComponent *owner) : TForm(owner) {}
    static void Publish(TPublisher<TOrdersForm> &p) { p.Handler("PageOfPages", &TOrdersForm::PageOfPages); }
    void PageOfPages(TVrnVar *var) // OnGetData = PageOfPages
    {
        const TVrnPage *page = var->ParentPage();
        if (!page) return;
        var->SetAsString(QStringLiteral("Page %1 of %2").arg(page->PageNumber()).arg(page->PageCount()));
    }
};

QString ReadSourceText(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The indented code block of the README that follows the line holding `marker`.
QString ReadmeBlockAfter(const QString &marker)
{
    const QStringList lines = ReadSourceText(test::SourceFile(QStringLiteral("README.md"))).split(u'\n');
    qsizetype i = 0;
    while (i < lines.size() && !lines[i].contains(marker))
        ++i;
    while (i < lines.size() && !lines[i].trimmed().startsWith(QLatin1String("```")))
        ++i;
    if (i >= lines.size()) return {};
    const qsizetype indent = lines[i].indexOf(u'`');
    QString block;
    for (++i; i < lines.size() && !lines[i].trimmed().startsWith(QLatin1String("```")); ++i)
        block += lines[i].mid(indent) + u'\n';
    return block;
}

TEST(BindingHandlersTest, TheReadmeShowsTheExampleAsItStands)
{
    const QString block = ReadmeBlockAfter(QStringLiteral("**Binding handlers.**"));
    ASSERT_FALSE(block.isEmpty());
    const QString source = ReadSourceText(test::SourceFile(QStringLiteral("tests/examples/BindingHandlersTest.cpp")));
    EXPECT_TRUE(source.contains(block)) << "not in BindingHandlersTest.cpp:\n" << block.toStdString();
}

TEST(BindingHandlersTest, TheHandlerPrintsPageNOfMInTwoPasses)
{
    test::TempDir dir;
    test::MakeSqliteFile(dir.File(QStringLiteral("sales.db")),
                         test::SourceFile(QStringLiteral("examples/first/sales.sql")));
    QString definition = ReadSourceText(test::SourceFile(QStringLiteral("examples/first/products.ixr")));
    const QString footer = QStringLiteral("      object PageFooterBand: TVrnBand\n        Height = 20\n");
    ASSERT_TRUE(definition.contains(footer));
    definition.replace(footer, footer + QStringLiteral("        object PageOfLabel: TVrnvarlabel\n"
                                                       "          Width = 300\n"
                                                       "          Height = 18\n"
                                                       "          Variable = PageOf\n"
                                                       "        end\n"));
    const QString level = QStringLiteral("      object DetailLevel: TVrnLevel\n      end\n");
    ASSERT_TRUE(definition.contains(level));
    definition.replace(level, level + QStringLiteral("      object PageOf: TVrnExprVar\n"
                                                     "        DataType = dtypeString\n"
                                                     "        OnGetData = PageOfPages\n"
                                                     "      end\n"));
    definition.replace(QStringLiteral("'sales.db'"), QStringLiteral("'%1'").arg(dir.File(QStringLiteral("sales.db"))));
    definition.replace(QStringLiteral("'products.ixo'"),
                       QStringLiteral("'%1'").arg(dir.File(QStringLiteral("products.ixo"))));
    const QString twoPass = QStringLiteral("      PageSetup.Destination = destFile\n");
    ASSERT_TRUE(definition.contains(twoPass));

    for (const bool passes : {true, false}) {
        SCOPED_TRACE(passes ? "two passes" : "one pass");
        QString text = definition;
        if (passes) text.replace(twoPass, twoPass + QStringLiteral("      TwoPass = True\n"));
        TOrdersForm form(nullptr);
        TReader(text).ReadRootComponent(&form);
        dynamic_cast<TVrnReport *>(form.FindComponent(QStringLiteral("Report")))->Run();
        TIxoIxoFile doc;
        doc.LoadFromFile(dir.File(QStringLiteral("products.ixo")));
        const QStringList lines = test::PageTexts(doc).filter(QStringLiteral(" Page "));
        ASSERT_EQ(lines.size(), 1) << test::PageTexts(doc).join(u'\n').toStdString();
        EXPECT_TRUE(lines[0].endsWith(passes ? QStringLiteral(" Page 1 of 1") : QStringLiteral(" Page 1 of 0")))
            << lines[0].toStdString();
    }
}

} // namespace
} // namespace ixo
