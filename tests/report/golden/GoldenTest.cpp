// Golden reports: every definition of the table is read into the
// application's form, run, and its document (as the dump of every record)
// or its rich text (byte for byte) compared with the expected file under
// tests/report/golden/expected. A document is compared again after it was
// saved and loaded. A definition that is also built in code must be the text
// the code-built report writes and run to the same output.
//
// The expected files change only on request: IXO_UPDATE_GOLDEN=1 writes
// them from this run (and writes the definition of a code-built report
// when its file is missing); without it a missing file fails.
#include "Golden.h"

#include "framework/classes/Filer.h"
#include "framework/classes/PropInfo.h"
#include "framework/db/MemDataSet.h"
#include "framework/db/SqlDataSets.h"
#include "framework/messages/Application.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/FormatSettings.h"
#include "output/IxoFile.h"
#include "report/PSetup.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "tests/common/DocTestUtil.h"
#include "tests/common/ReportRunUtil.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>
#include <vector>

namespace ixo::test {
namespace {

enum class TOutput { Document, Rtf };

struct TGoldenCase {
    const char *Name;       // the expected file: expected/<Name>.dump or .rtf
    const char *Definition; // tests/data/reports/<Definition>.ixr
    TOutput Output;
    // Values set after reading, as ixoreport's --set does.
    std::vector<const char *> Sets;
    void (*Build)(TGoldenForm &form); // the same report built in code, or null
};

const TGoldenCase Cases[] = {
    {"labels", "labels", TOutput::Document, {}, BuildLabels},
    {"bands", "bands", TOutput::Document, {}, BuildBands},
    {"bands_rtf", "bands", TOutput::Rtf, {}, nullptr},
    {"groups", "groups", TOutput::Document, {}, BuildGroups},
    {"groups_rtf", "groups", TOutput::Rtf, {}, nullptr},
    {"repeats", "repeats", TOutput::Document, {}, nullptr},
    {"range",
     "repeats",
     TOutput::Document,
     {"ReportPage.PageSetup.RangeStart=2", "ReportPage.PageSetup.RangeEnd=3"},
     nullptr},
    {"twopass", "twopass", TOutput::Document, {}, nullptr},
};

bool Updating()
{
    return qEnvironmentVariable("IXO_UPDATE_GOLDEN") == QLatin1String("1");
}

QString DefinitionFile(const char *name)
{
    return DataDir() + QStringLiteral("/reports/") + QLatin1String(name) + QStringLiteral(".ixr");
}

QString ExpectedFile(const TGoldenCase &c)
{
    return QDir(DataDir()).absoluteFilePath(QStringLiteral("../report/golden/expected/")) + QLatin1String(c.Name) +
           (c.Output == TOutput::Rtf ? QStringLiteral(".rtf") : QStringLiteral(".dump"));
}

QByteArray ReadAll(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << fileName.toStdString();
    f.write(bytes);
}

// The in-memory rows of the "Sales" data sets, by region.
void FillSales(TMemDataSet &sales)
{
    sales.FieldDefs().Add(QStringLiteral("region"), ftString, 10);
    sales.FieldDefs().Add(QStringLiteral("rep"), ftString, 10);
    sales.FieldDefs().Add(QStringLiteral("amount"), ftFloat);
    const struct {
        const char *Region, *Rep;
        double Amount;
    } rows[] = {
        {"East", "Ann", 120.5},  {"East", "Bob", 80},     {"East", "Cy", 42.25},   {"North", "Dee", 300},
        {"North", "Eli", 15.75}, {"South", "Fay", 99.99}, {"South", "Gus", 250},   {"South", "Hal", 10},
        {"South", "Ivy", 61.5},  {"South", "Jem", 18},    {"West", "Jo", 77},      {"West", "Kai", 1234.5},
        {"West", "Lou", 5},      {"West", "Max", 64.1},   {"West", "Ned", 33.333}, {"West", "Oz", 0.5},
    };
    for (const auto &r : rows)
        sales.AppendRecord({QString::fromLatin1(r.Region), QString::fromLatin1(r.Rep), r.Amount});
}

// The form's data: its database names the test's SQLite file, its in-memory
// data sets get their rows.
void ConnectData(TComponent &form, const QString &dbFile)
{
    for (int i = 0; i < form.ComponentCount(); ++i) {
        TComponent *c = form.Components(i);
        if (auto *db = dynamic_cast<TDatabase *>(c)) db->SetDatabaseName(dbFile);
        if (auto *rows = dynamic_cast<TMemDataSet *>(c)) {
            ASSERT_EQ(rows->Name(), QStringLiteral("Sales")) << "no rows for " << rows->Name().toStdString();
            FillSales(*rows);
        }
    }
}

void ApplySets(TComponent &form, const std::vector<const char *> &sets)
{
    for (const char *set : sets) {
        const QString text = QString::fromLatin1(set);
        const QString target = text.section(QLatin1Char('='), 0, 0);
        TComponent *c = form.FindComponent(target.section(QLatin1Char('.'), 0, 0));
        ASSERT_NE(c, nullptr) << set;
        SetPropText(c, target.section(QLatin1Char('.'), 1), text.section(QLatin1Char('='), 1));
    }
}

TVrnReport *ReportOf(TComponent &form)
{
    for (int i = 0; i < form.ComponentCount(); ++i)
        if (auto *report = dynamic_cast<TVrnReport *>(form.Components(i))) return report;
    return nullptr;
}

QByteArray Dump(TIxoIxoFile &doc)
{
    return IxoDumpIxoFile(doc).join(QLatin1Char('\n')).toUtf8() + '\n';
}

class GoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pages read the current printer when they are made.
        InstallFakePrinter(QStringLiteral("Office"));
        // Numbers and dates in the fixed layout, whatever ran before.
        FormatSettings() = TFormatSettings();
        Application->OnException = [this](TObject *, const Exception &e) { Reported << e.Message(); };
        SavedWindows = std::exchange(VrnRunWindows, {});
        DbFile = Dir.File(QStringLiteral("golden.db"));
        MakeSqliteFile(DbFile, DataDir() + QStringLiteral("/reports/golden.sql"));
    }
    void TearDown() override
    {
        CustomPreview = nullptr;
        VrnRunWindows = std::move(SavedWindows);
        Application->OnException = nullptr;
        SetPrinterBackend(std::make_unique<TCupsBackend>());
    }

    // The form's report run to the case's output: the document's dump (the
    // same again after the document was saved and loaded), or the rich text.
    QByteArray Run(TComponent &form, const TGoldenCase &c)
    {
        ConnectData(form, DbFile);
        ApplySets(form, c.Sets);
        TVrnReport *report = ReportOf(form);
        if (!report || !report->Pages()) {
            ADD_FAILURE() << "no report with a page";
            return {};
        }
        TVrnPage *page = report->Pages()->front();
        report->SetPrompt(false);
        if (c.Output == TOutput::Rtf) {
            const QString rtf = Dir.File(QStringLiteral("out.rtf"));
            QFile::remove(rtf);
            page->SetOutputType(otRichText);
            page->SetRtfFile(rtf);
            report->Run();
            return ReadAll(rtf);
        }
        page->SetOutputType(otNormal);
        page->PageSetup()->SetDestination(destScreen);
        std::shared_ptr<TIxoIxoFile> doc;
        CustomPreview = [&doc](TVrnPage *p) { doc = p->PrintTo()->IxoFile(); };
        report->Run();
        CustomPreview = nullptr;
        if (!doc) {
            ADD_FAILURE() << "no document";
            return {};
        }
        // Saved first: a recorded document learns the length of its file
        // header (which the dump shows) only when it is written.
        const QString saved = Dir.File(QStringLiteral("saved.ixo"));
        doc->SaveToFile(saved);
        const QByteArray dump = Dump(*doc);
        TIxoIxoFile loaded;
        loaded.LoadFromFile(saved);
        EXPECT_EQ(Dump(loaded).toStdString(), dump.toStdString()) << "the document changed when saved and loaded";
        ExpectEveryPageSized(dump);
        return dump;
    }

    // A page of custom paper plays on its own at its size only when its
    // printer-setup record says how big it is: each page of a report on
    // custom paper states the document's size.
    static void ExpectEveryPageSized(const QByteArray &dump)
    {
        const QStringList lines = QString::fromUtf8(dump).split(QLatin1Char('\n'));
        const QStringList file = lines.filter(QRegularExpression(QStringLiteral("^setup ")));
        if (file.size() != 1 || !file[0].contains(QStringLiteral(" 1=256 "))) return;
        const QRegularExpressionMatch size = QRegularExpression(QStringLiteral(" 2=\\d+ 3=\\d+ ")).match(file[0]);
        ASSERT_TRUE(size.hasMatch()) << file[0].toStdString();
        for (const QString &line : lines.filter(QStringLiteral(" 101 PrinterSetup ")))
            EXPECT_TRUE(line.contains(size.captured())) << line.toStdString();
    }

    TempDir Dir;
    QString DbFile;
    QStringList Reported;

private:
    TVrnRunWindows SavedWindows;
};

TEST_F(GoldenTest, ReportsRunToTheirExpectedOutput)
{
    RegisterClass(TGoldenForm::StaticClass());
    for (const TGoldenCase &c : Cases) {
        SCOPED_TRACE(c.Name);
        Reported.clear();
        const QString definition = DefinitionFile(c.Definition);
        if (c.Build && Updating() && !QFileInfo::exists(definition)) {
            TGoldenForm built(nullptr);
            c.Build(built);
            WriteComponentFile(definition, &built);
            std::printf("wrote %s\n", qPrintable(definition));
        }
        const QByteArray text = ReadAll(definition);
        ASSERT_FALSE(text.isEmpty()) << definition.toStdString();

        TGoldenForm form(nullptr);
        ReadComponentFile(definition, &form);
        // Written again, a definition gives its own text.
        EXPECT_EQ(ComponentToText(&form).toStdString(), text.toStdString());
        const QByteArray output = Run(form, c);

        const QString expectedFile = ExpectedFile(c);
        if (Updating()) {
            WriteAll(expectedFile, output);
            std::printf("wrote %s\n", qPrintable(expectedFile));
        } else {
            const QByteArray expected = ReadAll(expectedFile);
            EXPECT_FALSE(expected.isEmpty())
                << expectedFile.toStdString() << " is missing: IXO_UPDATE_GOLDEN=1 writes it from this run";
            EXPECT_EQ(output.toStdString(), expected.toStdString());
        }

        if (c.Build) {
            TGoldenForm built(nullptr);
            c.Build(built);
            EXPECT_EQ(ComponentToText(&built).toStdString(), text.toStdString()) << "the code-built report";
            EXPECT_EQ(Run(built, c).toStdString(), output.toStdString()) << "the code-built report";
        }
        EXPECT_TRUE(Reported.isEmpty()) << Reported.join(QLatin1Char('\n')).toStdString();
    }
}

// Read into a form class without the handlers it names, a definition fails
// with their name and leaves nothing on the form.
TEST_F(GoldenTest, AHandlerTheFormLacksFailsTheRead)
{
    TForm plain(nullptr);
    try {
        ReadComponentFile(DefinitionFile("labels"), &plain);
        ADD_FAILURE() << "read without its handler";
    } catch (const EReadError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Method DrawMark not found in class TForm"))) << e.what();
    }
    EXPECT_EQ(plain.ComponentCount(), 0);
}

} // namespace
} // namespace ixo::test
