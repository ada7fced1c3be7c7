#pragma once
// A report placed on a designed form, its page with the five main bands and
// the band manager the designer makes, and the fast-label window the Fast
// button opens. Variables are made by each test, owned by the form and
// placed on the page; the question on a row that passes the printable
// width is answered from a script.
#include "design/IxoDrop.h"
#include "design/IxoFAsk.h"
#include "design/Vrnrepds.h"
#include "framework/db/MemDataSet.h"
#include "framework/designer/DesignSession.h"
#include "framework/forms/StdCtrls.h"
#include "framework/ui/ScriptedUI.h"
#include "report/VrnBand.h"
#include "report/VrnCtrl.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnVar.h"
#include "tests/common/TestUtil.h"
#include "tests/framework/format/PrintQString.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

namespace ixo {
inline void PrintTo(const TPoint &p, std::ostream *os)
{
    *os << "(" << p.X << "," << p.Y << ")";
}
} // namespace ixo

namespace ixo::test {

class FastLabels : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A variable of class V named `name` on the page.
    template <class V> V *MakeVar(const char *name)
    {
        auto *var = new V(form);
        var->SetName(QString::fromLatin1(name));
        var->SetParent(page);
        return var;
    }
    TVrnExprVar *Expr(const char *name, TVrnDataTypes type);
    TVrnTotalvar *Total(const char *name, TVrnVar *of);
    // An in-memory data set named `name` with the field definitions, its
    // data source listed among the page's data sources, and a guide.
    TMemDataSet *MakeData(const char *name, const std::vector<std::pair<const char *, TFieldType>> &fields);
    TDataSource *Source() const { return source; }
    // An automatic variable of the data source's field.
    TVrnDBVar *AutoVar(const char *name, const char *field);

    // The window's choices refilled (as before a show), the source chosen.
    // The page's own system variables come first in "All" (0).
    void Offer(int source);
    // Ctrl-clicks of the list items, in this order.
    void Pick(std::initializer_list<int> items);
    // The variable list's texts.
    QStringList Items() const;
    // A click of the mouse on the button, as the user makes it.
    static void Press(TControl *button);
    // Chooses the layout and caption buttons and the caption band (null: none).
    void Layout(TSpeedButton *layout, TSpeedButton *captions = nullptr, TVrnBand *captionBand = nullptr);
    // The drop of the picked items on the band, as the design surface passes it.
    void Drop(TVrnBand *band, int32_t x, int32_t y);
    // Makes the page's printable width `pixels` wide.
    void SetPrintWidth(int32_t pixels);
    // Answers the next width question: checks the option and clicks Ok
    // (null: closes the window without Ok).
    void Answer(TRadioButton *TIxoFastAskForm::*option);
    // The designer's selection.
    std::vector<TPersistent *> Selection() const;
    // The height of a label made on the band: its font's height and 6.
    static int32_t LineHeight(TVrnBand *band);
    // The number of the form's components of the class.
    int CountOf(const TClassInfo &cls) const;

    TScriptedUI *ui = nullptr;
    std::unique_ptr<TUIServiceScope> uiScope;
    TDesignSession session;
    TDesignModule *module = nullptr;
    TWinControl *form = nullptr;
    TVrnReport *report = nullptr;
    TVrnPage *page = nullptr;
    TVrnBand *pageHead = nullptr, *detail = nullptr, *pageFoot = nullptr;
    TIxoDropLabels *window = nullptr;
    TDataSource *source = nullptr;
};

} // namespace ixo::test
