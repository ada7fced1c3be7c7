#pragma once
// A designed form holding one report whose group page "ReportPage" has its
// five main bands, and the page's band manager made the way the designer
// makes it: the first double click on the page, which leaves it hidden.
// Message boxes are answered from a script.
//
// The form is of a class that can be told to refuse names, and the page
// records the group levels it sees whenever it orders its bands and can be
// made to fail while it updates its variables.
#include "design/PageMan.h"
#include "framework/designer/DesignSession.h"
#include "framework/forms/Menus.h"
#include "framework/ui/ScriptedUI.h"
#include "report/IxoPage.h"
#include "report/VrnBand.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "tests/common/TestUtil.h"
#include "tests/framework/format/PrintQString.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ixo::test {

// A designed form that refuses every name beginning with one of Refused.
class TStrictForm : public TForm {
    IXO_CLASS(TStrictForm, TForm)
public:
    explicit TStrictForm(TComponent *owner) : TForm(owner) {}
    static QStringList Refused;

protected:
    void ValidateRename(TComponent *component, const QString &curName, const QString &newName) override;
};

// A group page that keeps the group levels it finds each time it orders its
// bands, and raises from OrderBands while FailOrder is set and from
// UpdateVarList while FailVarList is set.
class TTracePage : public TVrnGrouppage {
    IXO_CLASS(TTracePage, TVrnGrouppage)
public:
    explicit TTracePage(TComponent *owner) : TVrnGrouppage(owner) {}
    void OrderBands() override;
    void UpdateVarList() override;
    std::vector<std::vector<int32_t>> LevelsSeen;
    bool FailOrder = false;
    bool FailVarList = false;
};

// Counts what the designers are told was modified.
struct ModifiedCounter : IDesignNotification {
    int Count = 0;
    void DesignerModified(TDesignModule &) override { ++Count; }
};

class BandManager : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A band of class B named `name` (its BandName too) on the page, hanging on `on`.
    template <class B> B *AddBand(const char *name, TVrnBand *on = nullptr)
    {
        auto *band = new B(form);
        band->SetName(QString::fromLatin1(name));
        band->SetParent(page);
        band->SetBandName(QString::fromLatin1(name));
        if (on) band->SetBand(on);
        return band;
    }
    // A level of its own for the band.
    TVrnLevel *AddLevel(TVrnBand *band, const char *name);
    // A group with its header and footer at `level`.
    TVrnGroup *AddGroup(const char *name, int32_t level);
    TDataSource *AddSource(const char *name);
    TVrnDataSourceGuide *AddGuide(const char *name, TDataSource *source, TVrnLevel *level);
    // The page's bands ordered again and the band manager's lists rebuilt.
    void Rebuild();

    // The outline's rows by BandName, and the row of a band.
    QStringList Rows() const;
    int Row(const TVrnBand *band) const;
    // A click on the band's row, and on a row of the group list.
    void ClickBand(const TVrnBand *band);
    void ClickGroup(int index);
    // The designer's selection (its first entry), or null.
    TPersistent *Selection() const;

    TScriptedUI *ui = nullptr;
    std::unique_ptr<TUIServiceScope> uiScope;
    TVrnDesignCreate savedCreate;
    TDesignSession session;
    TDesignModule *module = nullptr;
    TWinControl *form = nullptr;
    TVrnReport *report = nullptr;
    TTracePage *page = nullptr;
    TVrnPageManager *manager = nullptr;
    ModifiedCounter modified;
};

} // namespace ixo::test
