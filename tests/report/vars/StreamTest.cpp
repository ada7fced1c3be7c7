// Variables written with the form and read back: published and defined
// properties, identifiers in any letter case, and the levels taken at load.
#include "VarsFixture.h"

#include "framework/classes/Filer.h"

namespace ixo {
namespace {

// A form whose method a variable's OnGetData names, and which writes its
// data sources as an application's form does.
class TVarsForm : public TForm {
    IXO_CLASS(TVarsForm, TForm)
public:
    explicit TVarsForm(TComponent *owner) : TForm(owner) {}
    // Exposes GetTax under the name "GetTax", so that text reading "OnGetData = GetTax" can bind
    // back to this method when it is loaded.
    static void Publish(TPublisher<TVarsForm> &p) { p.Handler("GetTax", &TVarsForm::GetTax); }
    // Passes each data source first and then the form's usual children, so the data sources appear
    // in the written text and the variables' DataSource references can be read back.
    void GetChildren(const std::function<void(TComponent *)> &proc, TComponent *root) override
    {
        for (TComponent *c : ComponentList())
            if (dynamic_cast<TDataSource *>(c)) proc(c);
        TForm::GetChildren(proc, root);
    }
    void GetTax(TVrnVar *var) { var->SetAsFloat(0.25); }
};

struct StreamTest : ::testing::Test {
    // The fixture holds only the form. The report, the page and every variable are created with
    // the form as their owner.
    std::unique_ptr<TVarsForm> Form = std::make_unique<TVarsForm>(nullptr);
    TVrnGrouppage *Page = new TVrnGrouppage(Form.get());

    StreamTest()
    {
        // Registering the form class lets TextToComponent create a TVarsForm from its class name
        // when the written text is read back.
        RegisterClass(TVarsForm::StaticClass());
        Form->SetName(QStringLiteral("VarsForm"));
        auto *report = new TVrnReport(Form.get());
        report->SetName(QStringLiteral("Report"));
        report->SetParent(Form.get());
        Page->SetName(QStringLiteral("Page"));
        Page->SetParent(report);
        // Provides the bands whose update levels (Head, PageHead, Detail, Foot) the tests pass to
        // variables and compare after a load.
        Page->AddMainBands();
    }
    // The level may be null. The last test relies on this to see which level a variable takes when
    // it is loaded without one.
    template <class V> V *AddVar(const QString &name, TVrnLevel *level = nullptr)
    {
        auto *var = new V(Form.get());
        var->SetName(name);
        var->SetParent(Page);
        var->SetUpdateLevel(level);
        return var;
    }
    // Looks up a name among the components owned by root. The result is null if the name is
    // missing or the component has another type.
    template <class V> static V *Find(TComponent *root, const char *name)
    {
        return dynamic_cast<V *>(root->FindComponent(QLatin1String(name)));
    }
};

TEST_F(StreamTest, EveryKindIsWrittenAndReadBack)
{
    TVrnLevel *detail = Page->Detail()->Updatelevel();
    auto *source = new TDataSource(Form.get());
    source->SetName(QStringLiteral("Src"));
    auto *price = AddVar<TVrnDBVar>(QStringLiteral("Price"), detail);
    price->SetDataSource(source);
    price->SetDataField(QStringLiteral("UnitPrice"));
    auto *tax = AddVar<TVrnExprVar>(QStringLiteral("Tax"), detail);
    tax->SetDataType(dtypeFloat);
    // Setting OnGetData through its text property stores the handler by its method name, which is
    // what gets written.
    SetPropText(tax, QStringLiteral("OnGetData"), QStringLiteral("GetTax"));
    // Blank never gets a data type, so it is written with the default kind.
    auto *blank = AddVar<TVrnExprVar>(QStringLiteral("Blank"), detail);
    auto *total = AddVar<TVrnTotalvar>(QStringLiteral("TaxTotal"), detail);
    total->SetVariable(tax);
    total->SetIgnoreNulls(true);
    auto *when = AddVar<TVrnDateTimeVar>(QStringLiteral("When"), Page->Head()->Updatelevel());
    when->SetAutoVar(true);
    AddVar<TVrnPageVar>(QStringLiteral("PageNo"), Page->PageHead()->Updatelevel());
    (void)blank;

    // Each listed entry must appear in the written text. A failure prints the whole text for
    // inspection.
    const QString text = ComponentToText(Form.get());
    for (const char *entry :
         {"DataField = 'UnitPrice'", "DataSource = Src", "ID = vidDBVar", "DataType = dtypeFloat",
          "DataType = dtypeUnknown", "OnGetData = GetTax", "ID = vidExprVar", "Variable = Tax", "IgnoreNulls = True",
          "ID = vidTotalVar", "AutoVar = True", "ID = vidDateTimeVar", "ID = vidPageVar", "AutoVar = False"})
        EXPECT_TRUE(text.contains(QLatin1String(entry))) << entry << "\n" << text.toStdString();

    std::unique_ptr<TComponent> copy(TextToComponent(text));
    ASSERT_TRUE(copy);
    // Writing the copy must give the same text again, so a round trip neither loses nor adds a
    // property.
    EXPECT_EQ(ComponentToText(copy.get()).toStdString(), text.toStdString());
    auto *page = Find<TVrnGrouppage>(copy.get(), "Page");
    auto *copyTax = Find<TVrnExprVar>(copy.get(), "Tax");
    auto *copyTotal = Find<TVrnTotalvar>(copy.get(), "TaxTotal");
    ASSERT_TRUE(page && copyTax && copyTotal);
    // References between components are resolved to the copy's own objects, not to the originals
    // that are still alive.
    EXPECT_EQ(copyTotal->Variable(), copyTax);
    ASSERT_TRUE(page->TotalVars());
    // Loading a total registers it in its page's TotalVars list.
    EXPECT_EQ(page->TotalVars()->front(), copyTotal);
    EXPECT_EQ(Find<TVrnDBVar>(copy.get(), "Price")->DataSource(), Find<TDataSource>(copy.get(), "Src"));
    EXPECT_EQ(Find<TVrnDateTimeVar>(copy.get(), "When")->Id(), vidDateTimeVar);
    // Initialize, then mark the variable as due, so that AsFloat runs the handler the loaded name
    // was bound to. GetTax sets 0.25.
    copyTax->Initialize();
    copyTax->SetUpdateMode(umNeedUpdate);
    EXPECT_EQ(copyTax->AsFloat(), 0.25);
}

TEST_F(StreamTest, TheIdentifierIsReadInAnyLetterCaseAndAnUnknownOneStopsTheRead)
{
    AddVar<TVrnExprVar>(QStringLiteral("Tax"), Page->Detail()->Updatelevel());
    const QString text = ComponentToText(Form.get());
    ASSERT_TRUE(text.contains(QStringLiteral("ID = vidExprVar")));

    // The identifier is matched without regard to letter case. The replaced name loads as
    // vidTotalVar even on a TVrnExprVar, so the id is a stored property, not taken from the class.
    std::unique_ptr<TComponent> upper(TextToComponent(QString(text).replace("vidExprVar", "VIDTOTALVAR")));
    EXPECT_EQ(Find<TVrnExprVar>(upper.get(), "Tax")->Id(), vidTotalVar);

    // The delete only matters if the read unexpectedly succeeds. The error must name both the
    // unknown value and its enumeration.
    const QString message =
        test::RaisedMessage([&] { delete TextToComponent(QString(text).replace("vidExprVar", "vidFoo")); });
    EXPECT_TRUE(message.contains(QStringLiteral("Cannot find vidFoo in TVrnVarId"))) << message.toStdString();
}

TEST_F(StreamTest, AVariableLoadedWithoutALevelTakesOneFromTheBands)
{
    // Only Kept is given a level: the Foot band's.
    TVrnLevel *group = Page->Foot()->Updatelevel();
    AddVar<TVrnDateTimeVar>(QStringLiteral("When"));
    AddVar<TVrnPageVar>(QStringLiteral("PageNo"));
    AddVar<TVrnExprVar>(QStringLiteral("Tax"));
    AddVar<TVrnTotalvar>(QStringLiteral("Kept"), group);
    std::unique_ptr<TComponent> copy(TextToComponent(ComponentToText(Form.get())));
    auto *page = Find<TVrnGrouppage>(copy.get(), "Page");
    // Loaded without a level, each kind takes one from a band: the date-time variable takes the
    // report head's, the page variable the page head's and the expression the detail's. An
    // explicit level is kept.
    EXPECT_EQ(Find<TVrnVar>(copy.get(), "When")->UpdateLevel(), page->Head()->Updatelevel());
    EXPECT_EQ(Find<TVrnVar>(copy.get(), "PageNo")->UpdateLevel(), page->PageHead()->Updatelevel());
    EXPECT_EQ(Find<TVrnVar>(copy.get(), "Tax")->UpdateLevel(), page->Detail()->Updatelevel());
    EXPECT_EQ(Find<TVrnVar>(copy.get(), "Kept")->UpdateLevel(), page->Foot()->Updatelevel());

    // Without a report header band the date-time variable takes the detail's level.
    Page->Head()->Free();
    // The original page's head band was freed, so the reload has no head level to give.
    std::unique_ptr<TComponent> noHead(TextToComponent(ComponentToText(Form.get())));
    EXPECT_EQ(Find<TVrnVar>(noHead.get(), "When")->UpdateLevel(),
              Find<TVrnGrouppage>(noHead.get(), "Page")->Detail()->Updatelevel());
}

} // namespace
} // namespace ixo
