// The page's lists of reachable data sources, as the band manager and the
// variable editor fill them: every data source the designer names that the
// form reaches (its own, another module's once the form refers to that
// module), once, except one that the designed form inherits from a form
// open beside it, whose inherited copy is listed instead.
#include "DesignedReport.h"

#include "design/VrnDataLists.h"
#include "framework/designer/EditorRegistry.h"

using namespace ixo;
using namespace ixo::test;

namespace {

const char *const kBase = "object BaseForm: TBaseForm\n"
                          "  object Source: TDataSource\n"
                          "  end\n"
                          "end\n";
const char *const kChild = "inherited Child: TChildForm\n"
                           "  inherited Source: TDataSource\n"
                           "  end\n"
                           "  object Own: TDataSource\n"
                           "  end\n"
                           "end\n";
const char *const kData = "object Data: TDataModule\n"
                          "  object Orders: TDataSource\n"
                          "  end\n"
                          "end\n";

class DataLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = session.OpenModule(QString::fromLatin1(kBase));
        TDesignSession::TOpenOptions onBase;
        onBase.AncestorText = QString::fromLatin1(kBase);
        child = session.OpenModule(QString::fromLatin1(kChild), onBase);
        data = session.OpenModule(QString::fromLatin1(kData));
        auto *root = static_cast<TWinControl *>(child->GetRoot());
        auto *report = Make<TVrnReport>(root, root, "Report1");
        page = Make<TVrnGrouppage>(root, report, "Page1");
        page->AddMainBands();
    }
    TComponent *Find(TDesignModule *module, const char *name)
    {
        return module->GetRoot()->FindComponent(QString::fromLatin1(name));
    }
    // A guide of the page on the data module's source: the form now uses that module.
    void UseData()
    {
        Make<TVrnDataSourceGuide>(page->Owner(), page, "DataGuide")
            ->SetDataSource(static_cast<TDataSource *>(Find(data, "Orders")));
    }
    std::vector<TComponent *> Listed() const
    {
        std::vector<TComponent *> list;
        for (const auto &s : page->FullDSList())
            list.push_back(s.Get());
        return list;
    }

    TDesignSession session;
    TDesignModule *base = nullptr, *child = nullptr, *data = nullptr;
    TVrnGrouppage *page = nullptr;
};

} // namespace

TEST_F(DataLists, EveryDataSourceOnceButTheAncestorFormsOwnCopy)
{
    QStringList named;
    child->GetComponentNames(TDataSource::StaticClass(), [&](const QString &s) { named << s; });
    ASSERT_EQ(named, QStringList({"Source", "Own", "BaseForm.Source", "Data.Orders"}));

    page->FullDSNames() << "Stale";
    // A module merely open beside the form is not reached.
    VrnSetDataLists(*page, *child);
    EXPECT_EQ(page->FullDSNames(), QStringList({"Source", "Own"}));
    UseData();
    VrnSetDataLists(*page, *child);
    EXPECT_EQ(page->FullDSNames(), QStringList({"Source", "Own", "Data.Orders"}));
    EXPECT_EQ(Listed(), std::vector<TComponent *>({Find(child, "Source"), Find(child, "Own"), Find(data, "Orders")}));

    // A data source already listed, under any name, and a name that gives
    // no data source add nothing.
    for (const char *name : {"own", "Child.Own", "Report1", "Nothing"})
        VrnAddDataList(*page, *child, QString::fromLatin1(name));
    EXPECT_EQ(page->FullDSNames(), QStringList({"Source", "Own", "Data.Orders"}));

    // The ancestor form's own data source is listed for a form that does not inherit it.
    page->FullDSList().clear();
    page->FullDSNames().clear();
    VrnAddDataList(*page, *data, "BaseForm.Source");
    EXPECT_EQ(Listed(), std::vector<TComponent *>({Find(base, "Source")}));
}

TEST_F(DataLists, TheVariableEditorFillsThemByTheSameRule)
{
    auto *label = Make<TVrnvarlabel>(page->Owner(), page->Detail(), "Label1");
    const TPropInfo *prop = GetPropInfo(label, "Variable");
    auto editor = CreatePropertyEditor(child, {label}, prop);
    ASSERT_TRUE(editor);
    editor->GetValues([](const QString &) {});
    EXPECT_EQ(page->FullDSNames(), QStringList({"Source", "Own"}));
    UseData();
    editor->GetValues([](const QString &) {});
    EXPECT_EQ(page->FullDSNames(), QStringList({"Source", "Own", "Data.Orders"}));
}
