// Opening and saving modules: stand-in roots of unregistered classes,
// name-only events, references to modules that are not open, saving in
// place, and modules opened on their ancestor's text.
#include "TestLibrary.h"

#include "framework/classes/DataModule.h"
#include "framework/designer/DesignSession.h"
#include "framework/forms/Forms.h"
#include "framework/rtl/Streams.h"
#include "tests/common/TestUtil.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace ixo;
using namespace ixo::test;

namespace {

// A saved form of a class no one registered, with handlers and references
// into a data module that is not open: written exactly as the host writes it.
const char *const kSales = "object Sales: TSalesForm\n"
                           "  Left = 0\n"
                           "  Top = 0\n"
                           "  Width = 320\n"
                           "  Height = 240\n"
                           "  Color = -16777201\n"
                           "  Visible = False\n"
                           "  OnClick = SalesClick\n"
                           "  object Box1: TTestBox\n"
                           "    Left = 8\n"
                           "    Top = 8\n"
                           "    Width = 65\n"
                           "    Height = 17\n"
                           "    Caption = 'Total'\n"
                           "    Color = -16777211\n"
                           "    OnClick = BoxClick\n"
                           "  end\n"
                           "  object Source1: TTestSource\n"
                           "    Count = 2\n"
                           "    Link = Stock.Items\n"
                           "    Settings.Target = Stock.Prices\n"
                           "    OnChange = SourceChange\n"
                           "  end\n"
                           "end\n";

// The module whose components Items and Prices are what kSales's Source1 names as "Stock.Items"
// and "Stock.Prices". It is also compared byte for byte with what the module saves, so it must
// match the writer's output exactly.
const char *const kStock = "object Stock: TStockModule\n"
                           "  object Items: TTestSource\n"
                           "  end\n"
                           "  object Prices: TTestSource\n"
                           "  end\n"
                           "end\n";

// Reads the whole file through a TFileStream opened for reading, taking Size() bytes. The tests
// compare the result with kSales byte for byte.
QByteArray ReadAll(const QString &fileName)
{
    TFileStream f(fileName, fmOpenRead);
    return f.ReadBytes(f.Size());
}

// SetUp registers the test library so that TTestBox and TTestSource can be read from text. Each
// test gets a fresh fixture and so a fresh session, which means module names opened in one test
// never clash with another's.
class DesignStreaming : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestLibrary(); }
    TDesignSession session;
};

} // namespace

TEST_F(DesignStreaming, AFormOfAnUnknownClassComesBackAsItWasRead)
{
    // Opened with no options, the root's unregistered class still comes back as a TCustomForm. It
    // reports the class name from the text, both as its own ClassName and as the module's designed
    // class.
    TDesignModule *sales = session.OpenModule(QString::fromLatin1(kSales));
    TComponent *root = sales->GetRoot();
    ASSERT_NE(dynamic_cast<TCustomForm *>(root), nullptr);
    EXPECT_EQ(root->ClassName(), "TSalesForm");
    EXPECT_EQ(sales->DesignClassName(), "TSalesForm");
    auto *source = static_cast<TTestSource *>(root->FindComponent("Source1"));
    ASSERT_NE(source, nullptr);
    // Everything read into a module is in design state, the root and its children alike.
    EXPECT_TRUE(root->Designing());
    EXPECT_TRUE(source->Designing());
    // Reading alone does not mark the module modified; only later changes or an explicit
    // Modified() do.
    EXPECT_FALSE(sales->IsModified());

    // Handlers keep their names only: never called, yet written and named.
    const TMethod change = GetMethodProp(source, GetPropInfo(source, "OnChange"));
    EXPECT_EQ(change.Name, "SourceChange");
    EXPECT_FALSE(change.Assigned);
    EXPECT_FALSE(bool(source->OnChange));
    EXPECT_EQ(sales->GetMethodName(change), "SourceChange");

    // The references into the closed module are handed back, not lost.
    EXPECT_EQ(source->Link.Get(), nullptr);
    EXPECT_EQ(sales->UnresolvedReferences(),
              QStringList({"Source1.Link=Stock.Items", "Source1.Settings.Target=Stock.Prices"}));
    // The saved text equals the input exactly: name-only handlers and unresolved references are
    // written back as read, in the same property order.
    EXPECT_EQ(sales->SaveToText(), kSales);
    // Modules are found by name only while one is read.
    EXPECT_EQ(FindGlobalComponent("Sales"), nullptr);

    // Opening that module resolves them; closing it keeps them again.
    TDesignSession::TOpenOptions asModule;
    // StandIn set to mkDataModule makes the unregistered TStockModule root come back as a
    // TDataModule, as the next assertion checks.
    asModule.StandIn = TModuleKind::mkDataModule;
    // Opening Stock resolves the references Sales was holding at once, with no call on Sales
    // itself. Both the plain Link and the nested Settings.Target now point into the new module.
    TDesignModule *stock = session.OpenModule(QString::fromLatin1(kStock), asModule);
    ASSERT_NE(dynamic_cast<TDataModule *>(stock->GetRoot()), nullptr);
    EXPECT_EQ(stock->GetRoot()->ClassName(), "TStockModule");
    EXPECT_EQ(source->Link.Get(), stock->GetRoot()->FindComponent("Items"));
    EXPECT_EQ(source->Settings()->Target.Get(), stock->GetRoot()->FindComponent("Prices"));
    // Once resolved, the references leave the unresolved list. Saving still gives kSales, since a
    // resolved reference into another module is written as "Stock.Items".
    EXPECT_TRUE(sales->UnresolvedReferences().isEmpty());
    EXPECT_EQ(sales->SaveToText(), kSales);
    EXPECT_EQ(stock->SaveToText(), kStock);
    // Closing Stock turns its references back into nulls and puts both entries on Sales's
    // unresolved list again. The text Sales writes does not change, and Sales is not marked
    // modified.
    session.CloseModule(stock);
    EXPECT_EQ(source->Link.Get(), nullptr);
    EXPECT_EQ(sales->UnresolvedReferences().size(), 2);
    EXPECT_EQ(sales->SaveToText(), kSales);
    EXPECT_FALSE(sales->IsModified());

    // Read while the module is open, the references resolve as they are read.
    TDesignSession other;
    // A second, independent session opens Stock first, so Sales's references resolve while its
    // text is being read, not afterwards.
    other.OpenModule(QString::fromLatin1(kStock), asModule);
    TComponent *again = other.OpenModule(QString::fromLatin1(kSales))->GetRoot()->FindComponent("Source1");
    EXPECT_EQ(static_cast<TTestSource *>(again)->Link.Get(),
              other.FindModule("Stock")->GetRoot()->FindComponent("Items"));
    // The lowercase "sales" still finds the module named Sales: module lookup by name ignores
    // case.
    EXPECT_TRUE(other.FindModule("sales")->UnresolvedReferences().isEmpty());

    // A module whose name is taken, or bad text, leaves nothing open.
    EXPECT_THROW(session.OpenModule(QString::fromLatin1(kSales)), EComponentError);
    // 'x' cannot be read into the integer Left, so reading fails with EReadError. The partly read
    // module is not kept.
    EXPECT_THROW(session.OpenModule("object Broken: TBrokenForm\n  Left = 'x'\nend\n"), EReadError);
    // Only Sales remains in this session: Stock was closed, and neither failed open added a
    // module. The modules in `other` are counted apart.
    EXPECT_EQ(session.ModuleCount(), 1);
}

TEST_F(DesignStreaming, SavingReplacesTheFileWholeOrLeavesItAsItWas)
{
    // TempDir gives a directory of its own, so the entry list checked at the end holds only what
    // saving wrote.
    TempDir dir;
    const QString path = dir.File("sales.xfm");
    {
        // A module opened from text has no file name yet. Marking it modified lets the test see
        // SaveToFile clear the flag.
        TDesignModule *sales = session.OpenModule(QString::fromLatin1(kSales));
        sales->Modified();
        // A successful save clears the modified flag and records the path as the module's
        // FileName.
        sales->SaveToFile(path);
        EXPECT_FALSE(sales->IsModified());
        EXPECT_EQ(sales->FileName(), path);
        // Closed so that the file is read back through OpenFile below, not reused from memory.
        session.CloseModule(sales);
    }
    EXPECT_EQ(ReadAll(path), QByteArray(kSales));

    // OpenFile reads the file and remembers its path, just as a save does.
    TDesignModule *sales = session.OpenFile(path);
    EXPECT_EQ(sales->FileName(), path);
    auto *source = static_cast<TTestSource *>(sales->GetRoot()->FindComponent("Source1"));
    // Count goes from 2 to 3, so a successful save would change the file. FailWrite makes the
    // write throw midway instead.
    source->Count = 3;
    source->FailWrite = true;
    sales->Modified();
    // The failed save raises EWriteError and leaves the module modified. The file on disk still
    // holds the old kSales text with Count = 2.
    EXPECT_THROW(sales->SaveToFile(path), EWriteError);
    EXPECT_TRUE(sales->IsModified());
    EXPECT_EQ(ReadAll(path), QByteArray(kSales));
    // No other file is left next to sales.xfm after the failed save.
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList({"sales.xfm"}));
}

namespace {

// The ancestor's text. Source1 links to its sibling Source2, and Source2 links into Stock, which
// is never opened in this test, so that reference stays unresolved.
const char *const kBase = "object Base: TBaseForm\n"
                          "  Caption = 'Base'\n"
                          "  object Source1: TTestSource\n"
                          "    Count = 3\n"
                          "    Text = 'base'\n"
                          "    Link = Source2\n"
                          "    Settings.Level = 1\n"
                          "    OnChange = BaseChange\n"
                          "  end\n"
                          "  object Source2: TTestSource\n"
                          "    Link = Stock.Items\n"
                          "  end\n"
                          "end\n";

// The descendant's components, as it writes them too.
const char *const kChildComponents = "  inherited Source1: TTestSource\n"
                                     "    Count = 7\n"
                                     "    Text = 'changed'\n"
                                     "    Link = Source3\n"
                                     "    Settings.Level = 5\n"
                                     "    OnChange = ChildChange\n"
                                     "  end\n"
                                     "  inherited Source2: TTestSource\n"
                                     "    Link = Source1\n"
                                     "  end\n"
                                     "  object Source3: TTestSource\n"
                                     "    Count = 1\n"
                                     "  end\n";
// The descendant's root line and Caption, followed by the shared component block. This lets the
// expected save text below reuse kChildComponents unchanged.
const QString kChild =
    QStringLiteral("inherited Child: TChildForm\n  Caption = 'Child'\n") + kChildComponents + "end\n";

} // namespace

TEST_F(DesignStreaming, AModuleOpenedOnItsAncestorRevertsToIt)
{
    // The base is opened as a module in its own right. The child is then read over the same text
    // given as AncestorText, so its Source1 and Source2 come from the ancestor and Source3 is its
    // own.
    TDesignModule *base = session.OpenModule(QString::fromLatin1(kBase));
    TDesignSession::TOpenOptions onBase;
    onBase.AncestorText = QString::fromLatin1(kBase);
    TDesignModule *child = session.OpenModule(kChild, onBase);
    TComponent *root = child->GetRoot();
    auto *s1 = static_cast<TTestSource *>(root->FindComponent("Source1"));
    auto *s2 = static_cast<TTestSource *>(root->FindComponent("Source2"));
    auto *s3 = static_cast<TTestSource *>(root->FindComponent("Source3"));
    // All three must exist before they are dereferenced below; the static casts are not checked.
    ASSERT_TRUE(s1 && s2 && s3);

    // What the ancestor made carries csAncestor; the descendant's own addition does not.
    EXPECT_TRUE(root->HasState(csAncestor));
    EXPECT_TRUE(s1->HasState(csAncestor));
    EXPECT_TRUE(s2->HasState(csAncestor));
    EXPECT_FALSE(s3->HasState(csAncestor));
    // csAncestor marks only components made from an ancestor's text. The base module, opened
    // without one, has no such state.
    EXPECT_FALSE(base->GetRoot()->HasState(csAncestor));
    EXPECT_EQ(child->AncestorText(), kBase);

    // The designed classes and their ancestry.
    EXPECT_EQ(DesignClassName(root), "TChildForm");
    // The first entry is the ancestor text's class TBaseForm, followed by the registered chain
    // TForm and then TCustomForm. mid(0, 3) compares only those first three.
    EXPECT_EQ(child->Ancestry().mid(0, 3), QStringList({"TBaseForm", "TForm", "TCustomForm"}));
    EXPECT_TRUE(DesignClassInheritsFrom(root, DesignClassName(base->GetRoot())));
    EXPECT_FALSE(DesignClassInheritsFrom(base->GetRoot(), DesignClassName(root)));
    // The session's form ignores case in both names and follows the chain into registered classes
    // such as TComponent. The check is one way: a base never inherits from its descendant.
    EXPECT_TRUE(session.DesignClassInheritsFrom("tchildform", "TBASEFORM"));
    EXPECT_TRUE(session.DesignClassInheritsFrom("TBaseForm", "TComponent"));
    EXPECT_FALSE(session.DesignClassInheritsFrom("TBaseForm", "TChildForm"));

    // Written with the inherited heads and every stored property.
    EXPECT_EQ(child->SaveToText(), QStringLiteral("inherited Child: TChildForm\n"
                                                  "  Left = 0\n"
                                                  "  Top = 0\n"
                                                  "  Width = 320\n"
                                                  "  Height = 240\n"
                                                  "  Caption = 'Child'\n"
                                                  "  Color = -16777201\n"
                                                  "  Visible = False\n") +
                                       kChildComponents + "end\n");

    // Revert resets one property of one component to the value the ancestor text gives it. The
    // property is looked up on the component itself.
    auto revert = [&](TComponent *c, const char *prop) { child->Revert(c, GetPropInfo(c, prop)); };
    // Each row reads the property's text, reverts it, and reads it again. Reverting Settings
    // restores its sub-properties, so Level goes from 5 to 1, checked below. s2's Link becomes
    // empty because the ancestor's value, Stock.Items, names a module that is not open. s3 is the
    // child's own component, so its Count stays 1. Name is left alone.
    const struct {
        TComponent *component;
        const char *prop;
        const char *before;
        const char *after;
    } cases[] = {
        {s1, "Count", "7", "3"},
        {s1, "Text", "changed", "base"},
        {s1, "Link", "Source3", "Source2"},
        {s1, "OnChange", "ChildChange", "BaseChange"},
        {s1, "Settings", "(TTestSettings)", "(TTestSettings)"},
        {root, "Caption", "Child", "Base"},
        {s2, "Link", "Source1", ""}, // the ancestor's reference into a closed module
        {s3, "Count", "1", "1"},     // the descendant's own component has no ancestor
        {s1, "Name", "Source1", "Source1"},
    };
    // The failure message carries the property name, so a failing row can be told apart.
    for (const auto &c : cases) {
        EXPECT_EQ(GetPropText(c.component, c.prop), c.before) << c.prop;
        revert(c.component, c.prop);
        EXPECT_EQ(GetPropText(c.component, c.prop), c.after) << c.prop;
    }
    EXPECT_EQ(s1->Settings()->Level, 1);
    // Reverting counts as a change to the child only; the base module is untouched.
    EXPECT_TRUE(child->IsModified());
    EXPECT_FALSE(base->IsModified());
    // The reference reverted to one into the closed module is kept and written.
    EXPECT_EQ(child->UnresolvedReferences(), QStringList({"Source2.Link=Stock.Items"}));
    EXPECT_TRUE(child->SaveToText().contains("  inherited Source2: TTestSource\n    Link = Stock.Items\n"));

    // Reverting what already has the ancestor's value changes nothing.
    TempDir dir;
    // Saving clears the modified flag. This is what lets the next three reverts, all onto values
    // already equal to the ancestor's, show that they set nothing.
    child->SaveToFile(dir.File("child.xfm"));
    revert(s1, "Count");
    revert(s1, "Settings");
    revert(s2, "Link");
    EXPECT_FALSE(child->IsModified());
}
