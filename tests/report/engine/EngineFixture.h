#pragma once
// A report page with its five main bands, built in code, over a small
// in-memory dataset; a pass records into a document whose page texts the
// tests compare. At 96 pixels per inch with half-inch margins the printable
// area starts at (48, 48); its height is set per test.
#include "framework/db/Fields.h"
#include "framework/db/MemDataSet.h"
#include "framework/messages/Application.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/Printers.h"
#include "output/IxoFile.h"
#include "output/IxoOut.h"
#include "report/VrnCtrl.h"
#include "report/VrnRep.h"
#include "tests/common/DocTestUtil.h"
#include "tests/common/ReportRunUtil.h"
#include "tests/framework/format/PrintQString.h"
#include "tests/report/model/ModelFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace ixo::test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pages read the current printer when they are made.
        InstallFakePrinter(QStringLiteral("Office"));
        Application->OnException = [this](TObject *, const Exception &e) { Reported << e.Message(); };
        Report = std::make_unique<ReportFixture>();
        Form = Report->Form.get();
        Page = Report->Page;
        Page->AddMainBands();
        for (TVrnBand *band : {Page->Head(), Page->PageHead(), Page->Detail(), Page->PageFoot(), Page->Foot()})
            band->SetHeight(20);
        SetPrintableHeight(1000);
    }
    void TearDown() override
    {
        Report.reset();
        Application->OnException = nullptr;
        SetPrinterBackend(std::make_unique<TCupsBackend>());
    }

    // The printable height in pixels, below the top margin of 48.
    void SetPrintableHeight(int pixels)
    {
        TVrnPageSetup *setup = Page->PageSetup();
        setup->SetHeight(pixels / 96.0 + setup->TopMargin() + setup->BottomMargin());
    }

    // A text label at the band's left edge (or `left`), 17 pixels high.
    TVrnTextLabel *Text(TVrnBand *band, const QString &text, int left = 0)
    {
        auto *label = Place<TVrnTextLabel>(band, left);
        label->SetCaption(text);
        return label;
    }
    // A label showing the variable's value.
    TVrnvarlabel *Show(TVrnBand *band, TVrnVar *var, int left = 0)
    {
        auto *label = Place<TVrnvarlabel>(band, left);
        label->SetVariable(var);
        return label;
    }
    // A label showing the total of the band's level.
    TVrnTotalvarLabel *ShowTotal(TVrnBand *band, TVrnTotalvar *total, int left = 0)
    {
        auto *label = Place<TVrnTotalvarLabel>(band, left);
        label->SetTotalVariable(total);
        label->SetAlignHorizontal(laLeft);
        return label;
    }

    // The page's data: one string field "key" and one float field "amount".
    TDataSource *Rows(const std::vector<std::pair<QString, double>> &rows)
    {
        auto *data = new TMemDataSet(Form);
        data->FieldDefs().Add(QStringLiteral("key"), ftString, 20);
        data->FieldDefs().Add(QStringLiteral("amount"), ftFloat);
        for (const auto &[key, amount] : rows)
            data->AppendRecord({key, amount});
        auto *source = new TDataSource(Form);
        source->SetDataSet(data);
        return source;
    }
    // A field variable of the page on the detail band's level.
    TVrnDBVar *Field(TDataSource *source, const QString &field)
    {
        auto *var = new TVrnDBVar(Form);
        var->SetName(field + QStringLiteral("Var") + QString::number(++Made));
        var->SetParent(Page);
        var->SetUpdateLevel(Page->Detail()->Updatelevel());
        var->SetDataSource(source);
        var->SetDataField(field);
        return var;
    }
    TVrnTotalvar *TotalOf(TVrnVar *var)
    {
        auto *total = new TVrnTotalvar(Form);
        total->SetName(QStringLiteral("Total") + QString::number(++Made));
        total->SetParent(Page);
        total->SetUpdateLevel(var->UpdateLevel());
        total->SetVariable(var);
        return total;
    }
    // The page's data set to `rows`, with detail labels of the key.
    TVrnDBVar *KeyedDetail(const std::vector<std::pair<QString, double>> &rows)
    {
        TDataSource *source = Rows(rows);
        Page->SetDataSource(source);
        TVrnDBVar *key = Field(source, QStringLiteral("key"));
        Show(Page->Detail(), key);
        return key;
    }
    template <class T> T *AddBand(TVrnBand *on, int height)
    {
        auto *band = new T(Form);
        band->SetName(QStringLiteral("Band") + QString::number(++Made));
        band->SetParent(Page);
        band->SetHeight(height);
        if (on) band->SetBand(on);
        return band;
    }
    // A sub-data band on `on` with a level of its own, walking `rows`; it
    // shows their keys through the field variable `key` when given.
    TVrnSubDataBand *SubData(TVrnBand *on, const std::vector<std::pair<QString, double>> &rows,
                             TVrnDBVar **key = nullptr)
    {
        auto *band = AddBand<TVrnSubDataBand>(on, 20);
        AddLevel(band);
        TDataSource *source = Rows(rows);
        band->SetDataSource(source);
        TVrnDBVar *var = Field(source, QStringLiteral("key"));
        var->SetUpdateLevel(band->Updatelevel());
        Show(band, var);
        if (key) *key = var;
        return band;
    }
    TVrnLevel *AddLevel(TVrnBand *band)
    {
        auto *level = new TVrnLevel(Form);
        level->SetName(QStringLiteral("Level") + QString::number(++Made));
        level->SetParent(Page);
        band->SetUpdatelevel(level);
        return level;
    }

    // One pass recorded into a document: one line per band printed,
    // "p<page> <top> <texts>", the texts the band's labels drew in order.
    // The labels here stand at their band's top and draw their text's
    // baseline 15 pixels lower (memo lines, drawn by their tops, come one
    // line each).
    QStringList Run(TVrnPage *page = nullptr)
    {
        TIxoOutput job;
        RunPass(page ? *page : *Page, &job);
        if (!job.IxoFile()) return {QStringLiteral("(no document)")};
        QStringList out;
        QString last;
        for (const QString &line : PageTexts(*job.IxoFile())) {
            QStringList parts = line.split(QLatin1Char(' '));
            const QString place = parts[0] + QLatin1Char(' ') + QString::number(parts[1].toInt() - 15);
            const QString text = parts.mid(2).join(QLatin1Char(' '));
            if (place == last)
                out.last() += QLatin1Char(' ') + text;
            else
                out << place + QLatin1Char(' ') + text;
            last = place;
        }
        return out;
    }
    // The same without the positions: "p<page> <texts>".
    QStringList RunTexts(TVrnPage *page = nullptr)
    {
        QStringList out = Run(page);
        for (QString &line : out)
            if (line.startsWith(QLatin1Char('p')))
                line = line.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') + line.section(QLatin1Char(' '), 2);
        return out;
    }

    std::unique_ptr<ReportFixture> Report;
    TForm *Form = nullptr;
    TVrnGrouppage *Page = nullptr;
    // The messages the application's exception handler received.
    QStringList Reported;
    int Made = 0;

private:
    template <class T> T *Place(TVrnBand *band, int left)
    {
        auto *label = new T(Form);
        label->SetName(QStringLiteral("Label") + QString::number(++Made));
        label->SetParent(band);
        label->SetBounds(left, 0, 200, 17);
        return label;
    }
};

} // namespace ixo::test
