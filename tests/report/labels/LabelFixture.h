#pragma once
// A report page with one band, its output job drawing into a recording
// device context, and helpers to read what a label drew.
#include "framework/forms/Forms.h"
#include "framework/gdi/RecordingDC.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/FakePrinterBackend.h"
#include "framework/printers/Printers.h"
#include "output/IxoOut.h"
#include "report/VrnBand.h"
#include "report/VrnCtrl.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnVar.h"
#include "tests/framework/format/PrintQString.h"
#include "tests/report/model/ModelFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace ixo::test {

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pages read the current printer when they are made.
        auto fake = std::make_unique<TFakePrinterBackend>();
        fake->Printers = {TFakePrinterBackend::OfficePrinter(QStringLiteral("Office"))};
        fake->Default = fake->Printers.front().Name;
        SetPrinterBackend(std::move(fake));
        Build(false);
    }
    void TearDown() override
    {
        Fixture.reset();
        SetPrinterBackend(std::make_unique<TCupsBackend>());
    }

    // A fresh form with a report, a page and a band 100 pixels high; while
    // designing, everything on it is being designed.
    void Build(bool designing)
    {
        Fixture.reset();
        Fixture = std::make_unique<ReportFixture>(designing);
        Form = Fixture->Form.get();
        Report = Fixture->Report;
        Page = Fixture->Page;
        Band = new TVrnBand(Form);
        Band->SetName(QStringLiteral("Band1"));
        Band->SetParent(Page);
        Band->SetBounds(0, 0, 600, 100);
        Output.IxoCanvas()->SetHandle(&Dc);
        Page->SetPrintTo(&Output);
    }

    template <class T> T *Add(const QString &name, int32_t left = 10, int32_t top = 5)
    {
        auto *label = new T(Form);
        label->SetName(name);
        label->SetParent(Band);
        label->SetBounds(left, top, 65, 17);
        return label;
    }

    // A variable or level on the page.
    template <class T> T *OnPage(const QString &name)
    {
        auto *item = new T(Form);
        item->SetName(name);
        item->SetParent(Page);
        return item;
    }
    // An expression variable of the type, with its values made as a run makes them.
    TVrnExprVar *ExprVar(const QString &name, TVrnDataTypes type)
    {
        auto *var = OnPage<TVrnExprVar>(name);
        var->SetDataType(type);
        var->Initialize();
        return var;
    }

    // The band's top-left corner on the page, and the line below the page's header.
    void PlaceBand(int32_t x, int32_t y, int32_t lastPagePos)
    {
        Page->SetXPos(x);
        Page->SetYPos(y);
        Page->SetLastPagePos(lastPagePos);
    }

    // The recorded lines that start with one of the prefixes.
    QStringList Drawn(const QStringList &prefixes) const
    {
        QStringList out;
        for (const QString &line : Dc.Lines())
            for (const QString &p : prefixes)
                if (line.startsWith(p)) {
                    out << line;
                    break;
                }
        return out;
    }
    QStringList Texts() const { return Drawn({QStringLiteral("TextOutW"), QStringLiteral("ExtTextOutW")}); }
    // The memo lines drawn, in order: a line is drawn a piece at a time, and
    // an empty line draws nothing.
    QStringList Printed() const
    {
        QStringList out;
        int y = -1;
        for (const QString &line : Texts()) {
            const int lineY = line.section(QLatin1Char(' '), 2, 2).toInt();
            if (out.isEmpty() || lineY != y) out << QString();
            y = lineY;
            out.last() += line.section(QLatin1Char('"'), 1, 1);
        }
        return out;
    }
    // The y of the first line drawn.
    int FirstY() const { return Texts().value(0).section(QLatin1Char(' '), 2, 2).toInt(); }

    std::unique_ptr<ReportFixture> Fixture;
    TForm *Form = nullptr;
    TVrnReport *Report = nullptr;
    TVrnGrouppage *Page = nullptr;
    TVrnBand *Band = nullptr;
    TRecordingDC Dc;
    TIxoOutput Output;
};

} // namespace ixo::test
