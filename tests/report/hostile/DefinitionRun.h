#pragma once
// Hostile report definitions run the way ixoreport runs them: the text is
// read into a plain form, the report's first page is pointed at a document
// file or at rich text, and the report runs without asking. A definition is
// built from a page's inner text, so each case shows only what attacks.
#include "framework/classes/Filer.h"
#include "framework/forms/Forms.h"
#include "framework/messages/Application.h"
#include "framework/ui/ScriptedUI.h"
#include "output/IxoFile.h"
#include "report/PSetup.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "tests/common/ReportRunUtil.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <QFile>

#include <memory>

namespace ixo::test {

enum class TRunTo { Document, Rtf };

class DefinitionRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No window of the run's own opens, and nothing is asked.
        SavedWindows = std::exchange(VrnRunWindows, {});
        UiScope = std::make_unique<TUIServiceScope>(std::make_unique<TScriptedUI>());
        // What reaches the application's handler fails the run, as in ixoreport.
        Application->OnException = [this](TObject *, const Exception &e) { Reported << e.Message(); };
    }
    void TearDown() override
    {
        Form.reset();
        Application->OnException = nullptr;
        UiScope.reset();
        VrnRunWindows = std::move(SavedWindows);
    }

    // A definition of one report page of 4.5 x 4 inches whose detail band
    // (20 pixels high, at level DetailLevel) prints once, for the one row of
    // a query on an empty database in memory; `page` is added inside the
    // page and `band` inside the detail band.
    static QString Definition(const QString &page, const QString &band = {})
    {
        return QStringLiteral("object ReportForm: TForm\n"
                              "  object Report: TVrnReport\n"
                              "    object ReportPage: TVrnGrouppage\n"
                              "      PageSetup.Size = psCustom\n"
                              "      PageSetup.Height = 4.0\n"
                              "      PageSetup.Width = 4.5\n"
                              "      Detail = DetailBand\n"
                              "      DataSource = Source\n"
                              "      object DetailBand: TVrnBand\n"
                              "        Height = 20\n"
                              "        Updatelevel = DetailLevel\n") +
               band +
               QStringLiteral("      end\n"
                              "      object DetailLevel: TVrnLevel\n"
                              "      end\n") +
               page +
               QStringLiteral(
                   "    end\n  end\n"
                   "  object Db: TDatabase\n    DatabaseName = ':memory:'\n  end\n"
                   "  object Rows: TQuery\n    Database = Db\n    SQL.Strings = (\n      'select 1 as n')\n  end\n"
                   "  object Source: TDataSource\n    DataSet = Rows\n  end\n"
                   "end\n");
    }

    // Reads `definition` and runs its report to `to`; the message the run
    // raised or handed to the application's handler, or "(none)". The
    // output is in OutFile().
    QString Run(const QString &definition, TRunTo to = TRunTo::Document)
    {
        Form = std::make_unique<TForm>(nullptr);
        Reported.clear();
        try {
            TReader reader(definition);
            reader.ReadRootComponent(Form.get());
            TVrnReport *report = Report();
            TVrnPage *page = report->Pages()->front();
            report->SetPrompt(false);
            report->SetSuppressStatus(true);
            if (to == TRunTo::Rtf) {
                page->SetOutputType(otRichText);
                page->SetRtfFile(OutFile());
            } else {
                page->SetOutputType(otNormal);
                page->PageSetup()->SetDestination(destFile);
                page->SetIxoFileName(OutFile());
            }
            report->Run();
        } catch (const Exception &e) {
            Reported.prepend(e.Message());
        }
        return Reported.isEmpty() ? QStringLiteral("(none)") : Reported.join(QLatin1Char('\n'));
    }
    TVrnReport *Report() const { return dynamic_cast<TVrnReport *>(Form->FindComponent(QStringLiteral("Report"))); }
    QString OutFile() const { return Dir.File(QStringLiteral("out")); }
    // The texts of the document the last run wrote (PageTexts).
    QStringList DocumentTexts() const
    {
        TIxoIxoFile doc;
        doc.LoadFromFile(OutFile());
        return PageTexts(doc);
    }

    TempDir Dir;
    std::unique_ptr<TForm> Form;
    QStringList Reported;

private:
    TVrnRunWindows SavedWindows;
    std::unique_ptr<TUIServiceScope> UiScope;
};

} // namespace ixo::test
