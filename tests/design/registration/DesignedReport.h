#pragma once
// A designed form holding two small reports, open in a design session with
// the design package loaded:
//
//   Form1
//     Report1: TVrnReport
//       Page1: TVrnGrouppage
//         Head (page header band, level HeadLevel, a header level)
//           TotalLabel (TotalVariable Total, Level HeadLevel)
//         Detail (detail band, level DetailLevel)
//           AmountLabel (Variable Amount)
//         SubBand1 (sub band on Detail)
//         Group1 (Header Head)
//         an unnamed level and an unnamed band
//         Amount, Count (expression variables), Total (total of Amount),
//         Today, PageNo (the page's date and page-number variables)
//         Guide1 (data-source guide of Source1, UpdateLevel DetailLevel)
//     Report2: TVrnReport
//       Page2: TVrnGrouppage
//         Other (band, level OtherLevel), OtherVar, OtherTotal, OtherToday, OtherPageNo
//     Source1: TDataSource
//     Box: TPanel
//       Floating, FloatingTotal (variables on a panel)
//     Unplaced (a variable label on no band)
//     Stray (a band on no page) with StrayLabel on it
#include "framework/designer/DesignSession.h"
#include "framework/forms/ExtCtrls.h"
#include "report/IxoPage.h"
#include "report/VrnBand.h"
#include "report/VrnCtrl.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnVar.h"

#include <gtest/gtest.h>

#include <ostream>
#include <type_traits>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace ixo::test {

// A component of class T owned by `owner`, named (when `name` is given) and placed on `parent`.
template <class T> T *Make(TComponent *owner, TWinControl *parent, const char *name)
{
    auto *c = new T(owner);
    if (name) c->SetName(QString::fromLatin1(name));
    if constexpr (std::is_base_of_v<TControl, T>)
        if (parent) c->SetParent(parent);
    return c;
}

// A page and a sub-data band that publish their obsolete DataSet, as a
// report of an older kind would show it in the object inspector.
class TDataSetPage : public TVrnGrouppage {
    IXO_CLASS(TDataSetPage, TVrnGrouppage)
public:
    using TVrnGrouppage::TVrnGrouppage;
    static void Publish(TPublisher<TDataSetPage> &p) { p.Prop("DataSet", &TVrnPage::DataSet, &TVrnPage::SetDataSet); }
};

class TDataSetBand : public TVrnSubDataBand {
    IXO_CLASS(TDataSetBand, TVrnSubDataBand)
public:
    using TVrnSubDataBand::TVrnSubDataBand;
    static void Publish(TPublisher<TDataSetBand> &p) { p.Prop("DataSet", &TVrnSubDataBand::DataSet); }
};

// Counts what the designers are told was modified.
struct ModifiedCounter : IDesignNotification {
    int Count = 0;
    void DesignerModified(TDesignModule &) override { ++Count; }
};

class DesignedReport : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A band on the page with a level of its own.
    TVrnBand *MakeBand(TVrnPage *page, const char *name, const char *levelName, bool header);

    TDesignSession session;
    ModifiedCounter modified;
    TDesignModule *module = nullptr;
    TWinControl *form = nullptr;
    TVrnReport *report1 = nullptr, *report2 = nullptr;
    TVrnGrouppage *page1 = nullptr, *page2 = nullptr;
    TVrnBand *head = nullptr, *detail = nullptr, *other = nullptr, *stray = nullptr, *unnamedBand = nullptr;
    TVrnSubBand *subBand = nullptr;
    TVrnGroup *group = nullptr;
    TVrnLevel *unnamedLevel = nullptr;
    TVrnExprVar *amount = nullptr, *count = nullptr, *otherVar = nullptr, *floating = nullptr;
    TVrnTotalvar *total = nullptr, *otherTotal = nullptr, *floatingTotal = nullptr;
    TVrnvarlabel *amountLabel = nullptr, *unplaced = nullptr, *strayLabel = nullptr;
    TVrnTotalvarLabel *totalLabel = nullptr;
    TVrnDataSourceGuide *guide = nullptr;
    TDataSource *source = nullptr;
    TPanel *box = nullptr;
};

} // namespace ixo::test
