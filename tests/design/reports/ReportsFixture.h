#pragma once
// The design-time reports run headless: a designed form with one report
// whose group page "Page1" has its five main bands, open in a design
// session; the runs' documents are delivered here instead of a viewer, the
// destination question is answered yes, and exceptions are collected.
#include "framework/designer/DesignSession.h"
#include "output/IxoFile.h"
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

class DesignReports : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // A component of class T owned by the designed form, named and placed on `parent`.
    template <class T> T *Make(TWinControl *parent, const QString &name)
    {
        auto *c = new T(form);
        c->SetName(name);
        if constexpr (std::is_base_of_v<TControl, T>)
            if (parent) c->SetParent(parent);
        return c;
    }
    // A band of class B on the page, hanging on `on`, with its BandName.
    template <class B> B *AddBand(const QString &name, TVrnBand *on)
    {
        auto *band = Make<B>(page, name);
        band->SetBandName(name);
        band->SetBand(on);
        return band;
    }
    TVrnLevel *AddLevel(TVrnBand *band, const QString &name);
    TVrnGroup *AddGroup(const QString &name, int32_t level);
    TVrnExprVar *AddVar(const QString &name, TVrnLevel *level, TVrnDataTypes type = dtypeString);

    // The page's texts of the last document delivered ("p<page> <y> <text>").
    QStringList Texts() const;
    // How many of the texts are exactly `text`, and on which pages.
    QList<int> PagesOf(const QString &text) const;

    TDesignSession session;
    TDesignModule *module = nullptr;
    TWinControl *form = nullptr;
    TVrnReport *report = nullptr;
    TVrnGrouppage *page = nullptr;
    // The last document a run delivered, and the exceptions raised in runs.
    std::shared_ptr<TIxoIxoFile> document;
    QStringList errors;
};

} // namespace ixo::test
