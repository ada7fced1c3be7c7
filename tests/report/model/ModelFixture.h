#pragma once
// A form that owns a report with one group page, the way a report sits in an
// application: the objects under test get the form as owner.
#include "framework/forms/Forms.h"
#include "report/VrnBand.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"

#include <memory>

namespace ixo::test {

struct ReportFixture {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TVrnReport *Report = nullptr;
    TVrnGrouppage *Page = nullptr;

    explicit ReportFixture(bool designing = false)
    {
        Form->SetName(QStringLiteral("ReportForm"));
        Form->SetBounds(0, 0, 1000, 800);
        if (designing) Form->SetDesigning(true);
        Report = new TVrnReport(Form.get());
        Report->SetName(QStringLiteral("VrnReport1"));
        Report->SetParent(Form.get());
        Page = new TVrnGrouppage(Form.get());
        Page->SetName(QStringLiteral("ReportPage"));
        Page->SetParent(Report);
    }
};

} // namespace ixo::test
