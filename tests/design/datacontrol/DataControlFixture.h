#pragma once
// A designed form with one group page, open in a design session, and the
// Data Control Center over it through a band manager that knows the page
// and the designer:
//
//   Page1 (levels HeadLevel of the header band, DetailLevel of the detail band)
//     Guide1    guide of OrdersSource (Amount, Customer), DetailLevel, automatic
//     Guide2    guide of ItemsSource, which is not among the page's data sources
//     ordersAmountVar, ordersCustomerVar   automatic variables of OrdersSource
//     Tax   expression, Float, DetailLevel, OnGetData TaxGetData (a label shows it)
//     Note  expression, String, no level (NoteTotal totals it)
//     Rate  expression, Currency, HeadLevel (only Group1 breaks on it)
//     Spare expression, Boolean, DetailLevel (a probe: it can raise or call
//           back while the lists read its type)
//     TaxTotal  total of Tax at HeadLevel (a label shows it)
//     NoteTotal total of Note at HeadLevel; EmptyTotal: neither level nor variable
//     DBCustomer  database variable of OrdersSource.Customer at HeadLevel (a label shows it)
//     DB          database variable without data source, field or level
//   AmountLabel shows ordersAmountVar.
#include "design/PageMan.h"
#include "design/VrnVOpt.h"
#include "framework/db/MemDataSet.h"
#include "framework/designer/DesignSession.h"
#include "framework/ui/ScriptedUI.h"
#include "report/IxoPage.h"
#include "report/VrnBand.h"
#include "report/VrnCtrl.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnVar.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace ixo::test {

// The refusal of a delete that takes a component of an ancestor form.
inline const QString kDeleteRefusal =
    QStringLiteral("Selection contains a component introduced in an ancestor form which cannot be deleted");

// An expression variable whose type, when the lists read it, may call back or raise.
class TProbeVar : public TVrnExprVar {
public:
    using TVrnExprVar::TVrnExprVar;
    TVrnDataTypes GetDataType() const override;
    std::function<void()> OnType;
    bool Fail = false;
};

// A data set that raises while listing its fields once told to.
class TFailingDataSet : public TMemDataSet {
public:
    using TMemDataSet::TMemDataSet;
    bool Fail = false;

protected:
    void InternalInitFieldDefs() override;
};

// Counts what the designers are told was modified.
struct ModifiedCounter : IDesignNotification {
    int Count = 0;
    void DesignerModified(TDesignModule &) override { ++Count; }
};

class DataControl : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A component of class T owned by the form, named and placed on `parent`.
    template <class T> T *Make(TWinControl *parent, const char *name)
    {
        auto *c = new T(form);
        c->SetName(QString::fromLatin1(name));
        if constexpr (std::is_base_of_v<TControl, T>)
            if (parent) c->SetParent(parent);
        return c;
    }
    // A data source over a data set with the fields, listed among the
    // page's data sources under its name when `listed`.
    TDataSource *MakeSource(const char *name, TMemDataSet *data, const QStringList &fields, bool listed);
    TVrnDataSourceGuide *MakeGuide(const char *name, TDataSource *source);
    TVrnDBVar *MakeAutoVar(const char *name, TDataSource *source, const char *field);
    // A guide of a listed data source whose data set has `fields` fields F1, F2, ...
    TVrnDataSourceGuide *WideGuide(const char *name, int fields);
    // The names of the guide's automatic variables, in the page's order.
    static QStringList AutoVarNames(const TVrnDSGuide *guide);
    static QStringList SelectedTexts(TListBox *list);
    // Delivers posted messages until none is left.
    static void Drain();
    // Refreshes the window the band manager's way.
    void Refresh();
    // The designer's selection, by name.
    QStringList Selection();
    // A scripted UI service for the rest of the test, installed on first use.
    TScriptedUI &Script();

    TDesignSession session;
    ModifiedCounter modified;
    std::unique_ptr<TVrnPageManager> manager;
    std::unique_ptr<TVrnDSVariableOptions> window;
    TDesignModule *module = nullptr;
    TWinControl *form = nullptr;
    TVrnReport *report = nullptr;
    TVrnGrouppage *page = nullptr;
    TVrnBand *head = nullptr, *detail = nullptr;
    TDataSource *ordersSource = nullptr, *itemsSource = nullptr;
    TVrnDataSourceGuide *guide1 = nullptr, *guide2 = nullptr;
    TVrnDBVar *amountVar = nullptr, *customerVar = nullptr, *dbCustomer = nullptr, *db = nullptr;
    TVrnExprVar *tax = nullptr, *note = nullptr, *rate = nullptr;
    TProbeVar *spare = nullptr;

private:
    TScriptedUI *FScript = nullptr;
    std::unique_ptr<TUIServiceScope> FScriptScope;
    TVrnTotalvar *taxTotal = nullptr, *noteTotal = nullptr, *emptyTotal = nullptr;
};

} // namespace ixo::test
