// The package's property editors on a small designed report: what each
// offers, which typed names it takes (letter case ignored), what it
// refuses and with which text, clearing with and without a page, the
// obsolete data-set properties, and the page's data-source lists kept
// while the variable list is brought up to date.
#include "DesignedReport.h"

#include "design/VrnPropEdit.h"
#include "framework/db/MemDataSet.h"
#include "framework/designer/EditorRegistry.h"
#include "framework/designer/Inspector.h"
#include "framework/ui/ScriptedUI.h"

using namespace ixo;
using namespace ixo::test;

namespace {

class Editors : public DesignedReport {
protected:
    // The editor the host gives the instance's property.
    std::unique_ptr<TPropertyEditor> EditorOf(TPersistent *instance, const char *prop)
    {
        const TPropInfo *info = instance->ClassType()->FindProperty(QString::fromLatin1(prop));
        EXPECT_NE(info, nullptr) << prop;
        return info ? CreatePropertyEditor(module, {instance}, info) : nullptr;
    }
    QStringList Offered(TPersistent *instance, const char *prop)
    {
        QStringList names;
        if (auto editor = EditorOf(instance, prop)) editor->GetValues([&](const QString &s) { names << s; });
        return names;
    }
    TObject *ValueOf(TPersistent *instance, const char *prop)
    {
        return GetPropInfo(instance, QString::fromLatin1(prop))->GetObj(instance);
    }
};

} // namespace

TEST_F(Editors, EachOffersTheNamedObjectsOfTheEditedComponentsPage)
{
    const QStringList vars = {"Amount", "Count", "Today", "PageNo"};
    const struct {
        TPersistent *instance;
        const char *prop;
        QStringList offered;
    } cases[] = {
        {amountLabel, "Variable", vars},
        {group, "Variable", vars},
        {total, "Variable", vars},
        {totalLabel, "TotalVariable", {"Total"}},
        // Levels in the form's order; the unnamed one and the other page's never.
        {amount, "UpdateLevel", {"HeadLevel", "DetailLevel"}},
        {guide, "UpdateLevel", {"HeadLevel", "DetailLevel"}},
        {otherVar, "UpdateLevel", {"OtherLevel"}},
        // A total label's level is no header level.
        {totalLabel, "Level", {"DetailLevel"}},
        {detail->ReserveSpace(), "Band", {"Head", "Detail", "SubBand1"}},
        // Nothing without a page: a label on no band, or on a band of no page,
        // and the reserve space of a band on no page.
        {unplaced, "Variable", {}},
        {strayLabel, "Variable", {}},
        {stray->ReserveSpace(), "Band", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Offered(c.instance, c.prop), c.offered) << c.instance->ClassName().toStdString() << "." << c.prop;

    // The level editor takes a band's page too (the host gives a band's own
    // level the read-only editor), and a band on no page offers nothing.
    const TPropInfo *level = GetPropInfo(detail, "Updatelevel");
    QStringList onBand, onStray;
    TVrnLevelProperty(module, {detail}, level).GetValues([&](const QString &s) { onBand << s; });
    TVrnLevelProperty(module, {stray}, level).GetValues([&](const QString &s) { onStray << s; });
    EXPECT_EQ(onBand, QStringList({"HeadLevel", "DetailLevel"}));
    EXPECT_EQ(onStray, QStringList());

    // The inspector shows them through these editors, by name.
    TInspectorModel inspector(session);
    module->SelectComponent(totalLabel);
    ASSERT_NE(inspector.FindRow("Level"), nullptr);
    EXPECT_EQ(inspector.FindRow("Level")->Value, "HeadLevel");
    EXPECT_EQ(inspector.FindRow("TotalVariable")->Value, "Total");
    EXPECT_EQ(inspector.GetValues("Level"), QStringList({"DetailLevel"}));
}

TEST_F(Editors, ATypedNameInAnyLetterCaseSelectsItsObject)
{
    const struct {
        TPersistent *instance;
        const char *prop;
        const char *typed;
        TObject *expected;
    } cases[] = {
        {amountLabel, "Variable", "count", count},
        {group, "Variable", "AMOUNT", amount},
        {totalLabel, "TotalVariable", "tOTAL", total},
        {amount, "UpdateLevel", "headlevel", head->Updatelevel()},
        {guide, "UpdateLevel", "HEADLEVEL", head->Updatelevel()},
        {totalLabel, "Level", "detaillevel", detail->Updatelevel()},
        {detail->ReserveSpace(), "Band", "subband1", subBand},
    };
    const int changes = modified.Count;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.prop) + " = " + c.typed);
        auto editor = EditorOf(c.instance, c.prop);
        ASSERT_TRUE(editor);
        editor->SetValue(QString::fromLatin1(c.typed));
        EXPECT_EQ(ValueOf(c.instance, c.prop), c.expected);
        const auto *named = dynamic_cast<const TComponent *>(c.expected);
        EXPECT_EQ(EditorOf(c.instance, c.prop)->GetValue(), named->Name());
    }
    EXPECT_EQ(modified.Count, changes + int(std::size(cases)));
}

TEST_F(Editors, WhatDoesNotBelongIsRefusedWithItsTextAndChangesNothing)
{
    const QString invalid = "Invalid Property";
    const QString noPage = "variable property editor can not find page";
    const struct {
        TPersistent *instance;
        const char *prop;
        const char *typed;
        const char *exceptionClass;
        QString text;
    } cases[] = {
        {amountLabel, "Variable", "total", "Exception", "You cannot assign a Total Variable to a Variable Property"},
        {group, "Variable", "Total", "Exception", "You cannot assign a Total Variable to a Variable Property"},
        {totalLabel, "TotalVariable", "Amount", "Exception", "You must assign a Total Variable."},
        {amountLabel, "Variable", "OtherVar", "EPropertyError", invalid}, // of another page
        {amountLabel, "Variable", "Nothing", "EPropertyError", invalid},
        {totalLabel, "TotalVariable", "OtherTotal", "EPropertyError", invalid},
        {totalLabel, "Level", "HeadLevel", "EPropertyError", invalid}, // a header level
        {amount, "UpdateLevel", "OtherLevel", "EPropertyError", invalid},
        {amount, "UpdateLevel", "Detail", "EPropertyError", invalid},          // a band, not a level
        {detail->ReserveSpace(), "Band", "Other", "EPropertyError", invalid},  // a band of another page
        {detail->ReserveSpace(), "Band", "Stray", "EPropertyError", invalid},  // a band of no page
        {detail->ReserveSpace(), "Band", "Amount", "EPropertyError", invalid}, // no band
        // Without a page only the empty text is taken.
        {unplaced, "Variable", "Amount", "EPropertyError", invalid},
        {stray->ReserveSpace(), "Band", "Head", "EPropertyError", invalid},
        // A variable whose parent is no page has no page to take from.
        {floatingTotal, "Variable", "Amount", "Exception", noPage},
        {floating, "UpdateLevel", "HeadLevel", "Exception", noPage},
        {floating, "UpdateLevel", "", "Exception", noPage}, // even clearing
    };
    const int changes = modified.Count;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.instance->ClassName().toStdString() + "." + c.prop + " = " + c.typed);
        TObject *before = ValueOf(c.instance, c.prop);
        auto editor = EditorOf(c.instance, c.prop);
        ASSERT_TRUE(editor);
        try {
            editor->SetValue(QString::fromLatin1(c.typed));
            ADD_FAILURE() << "taken";
        } catch (const Exception &e) {
            EXPECT_STREQ(e.ClassName(), c.exceptionClass);
            EXPECT_EQ(e.Message(), c.text);
        }
        EXPECT_EQ(ValueOf(c.instance, c.prop), before);
    }
    EXPECT_EQ(modified.Count, changes);

    // Offering from a component whose page cannot be found fails the same way.
    for (auto [instance, prop] : {std::pair<TPersistent *, const char *>{floating, "UpdateLevel"},
                                  std::pair<TPersistent *, const char *>{floatingTotal, "Variable"}}) {
        try {
            Offered(instance, prop);
            ADD_FAILURE() << prop << " offered";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), noPage) << prop;
        }
    }
}

TEST_F(Editors, TheEmptyTextClearsWithOrWithoutAPage)
{
    unplaced->SetVariable(amount);
    strayLabel->SetVariable(amount);
    floatingTotal->SetVariable(amount);
    stray->ReserveSpace()->SetBand(head);
    detail->ReserveSpace()->SetBand(head);
    const struct {
        TPersistent *instance;
        const char *prop;
    } cases[] = {
        {amountLabel, "Variable"},   {unplaced, "Variable"},           {strayLabel, "Variable"},
        {floatingTotal, "Variable"}, {totalLabel, "TotalVariable"},    {totalLabel, "Level"},
        {amount, "UpdateLevel"},     {detail->ReserveSpace(), "Band"}, {stray->ReserveSpace(), "Band"},
    };
    amount->SetUpdateLevel(detail->Updatelevel());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.instance->ClassName().toStdString() + "." + c.prop);
        ASSERT_NE(ValueOf(c.instance, c.prop), nullptr);
        auto editor = EditorOf(c.instance, c.prop);
        editor->SetValue(QString());
        EXPECT_EQ(ValueOf(c.instance, c.prop), nullptr);
        EXPECT_EQ(editor->GetValue(), QString());
    }
}

TEST_F(Editors, TheReadOnlyEditorsShowTheirObjectBeneathTheRow)
{
    const struct {
        TPersistent *instance;
        const char *prop;
        const char *value;
    } cases[] = {
        {detail, "Updatelevel", "(TVrnLevel)"},
        {group, "Header", "(TVrnBand)"},
        {guide, "DataSource", "(TDataSource)"},
    };
    for (const auto &c : cases) {
        auto editor = EditorOf(c.instance, c.prop);
        EXPECT_EQ(editor->GetAttributes(), TPropertyAttributes(paSubProperties | paReadOnly)) << c.prop;
        EXPECT_EQ(editor->GetValue(), c.value) << c.prop;
    }
    // The band a group's header is shows its own properties.
    QStringList rows;
    EditorOf(group, "Header")->GetProperties([&](std::unique_ptr<TPropertyEditor> e) { rows << e->GetName(); });
    EXPECT_TRUE(rows.contains("BandName")) << rows.join(',').toStdString();
    // Neither typed nor chosen through the inspector.
    TInspectorModel inspector(session);
    module->SelectComponent(detail);
    EXPECT_THROW(inspector.SetValue("Updatelevel", "HeadLevel"), EPropertyError);
    EXPECT_EQ(detail->Updatelevel()->Name(), "DetailLevel");
}

TEST_F(Editors, AnObsoleteDataSetOnlyTellsThatItIsNoLongerSupported)
{
    auto *page = Make<TDataSetPage>(form, nullptr, "DataSetPage");
    auto *table = Make<TMemDataSet>(form, nullptr, "Table1");
    Make<TMemDataSet>(form, nullptr, "Table2");
    page->SetDataSet(table);
    auto editor = EditorOf(page, "DataSet");
    ASSERT_TRUE(dynamic_cast<TVrnDataSetProperty *>(editor.get()));
    EXPECT_EQ(editor->GetValue(), "Table1");

    auto ui = std::make_unique<TScriptedUI>();
    TScriptedUI *script = ui.get();
    TUIServiceScope scope(std::move(ui));
    QStringList offered;
    editor->GetValues([&](const QString &s) { offered << s; });
    EXPECT_TRUE(offered.isEmpty());
    ASSERT_EQ(script->Requests().size(), 1u);
    EXPECT_EQ(script->Requests()[0].What, TScriptedUI::Kind::Message);
    EXPECT_EQ(script->Requests()[0].Text, "Dataset is no longer being supported, use the DataSource property instead");

    const int changes = modified.Count;
    for (const char *typed : {"Table2", "Nothing", "table1"}) {
        editor->SetValue(QString::fromLatin1(typed));
        EXPECT_EQ(page->DataSet(), table) << typed;
    }
    EXPECT_EQ(modified.Count, changes);
    editor->SetValue(QString());
    EXPECT_EQ(page->DataSet(), nullptr);
    EXPECT_EQ(script->Requests().size(), 1u);
}

namespace {

// A page whose variable list cannot be brought up to date.
class TFailingPage : public TVrnGrouppage {
public:
    using TVrnGrouppage::TVrnGrouppage;
    void UpdateVarList() override
    {
        ListsKept = !LetUpdateDataList();
        throw Exception(QStringLiteral("cannot update"));
    }
    bool ListsKept = false;
};

} // namespace

TEST_F(Editors, ThePageRefreshesItsDataListsAgainEvenWhenTheUpdateFails)
{
    auto *report = Make<TVrnReport>(form, form, "Report3");
    auto *page = Make<TFailingPage>(form, report, "FailingPage");
    auto *band = Make<TVrnBand>(form, page, "FailingBand");
    auto *label = Make<TVrnvarlabel>(form, band, "FailingLabel");
    auto editor = EditorOf(label, "Variable");
    EXPECT_THROW(editor->GetValues([](const QString &) {}), Exception);
    EXPECT_TRUE(page->ListsKept);
    EXPECT_TRUE(page->LetUpdateDataList());
    // The lists were filled before the update.
    EXPECT_EQ(page->FullDSNames(), QStringList({"Source1"}));
}
