// What a component library registers: palette pages and classes, classes
// without icon, palette pictures, and component editors.
#include "TestLibrary.h"

#include "framework/designer/DesignSession.h"
#include "framework/designer/Registration.h"
#include "framework/rtl/Streams.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

using namespace ixo;
using namespace ixo::test;

namespace {

// Defines a bare component class with its class info and its base's constructors, so each test
// class differs only in name and base and has its own StaticClass identity.
#define IXO_TEST_COMPONENT(Cls, Base)                                                                                  \
    class Cls : public Base {                                                                                          \
        IXO_CLASS(Cls, Base)                                                                                           \
    public:                                                                                                            \
        using Base::Base;                                                                                              \
    };

// TPalUnlisted is never registered, and TLookupBase, TLookupMid and TLookupLeaf form a three-level
// chain for the editor lookups by ancestor.
IXO_TEST_COMPONENT(TPalOne, TComponent)
IXO_TEST_COMPONENT(TPalTwo, TComponent)
IXO_TEST_COMPONENT(TPalThree, TComponent)
IXO_TEST_COMPONENT(TPalHidden, TComponent)
IXO_TEST_COMPONENT(TPalUnlisted, TComponent)
IXO_TEST_COMPONENT(TLookupBase, TComponent)
IXO_TEST_COMPONENT(TLookupMid, TLookupBase)
IXO_TEST_COMPONENT(TLookupLeaf, TLookupMid)
IXO_TEST_COMPONENT(TLookupOther, TComponent)

// An editor known by its one verb.
class TVerbEditor : public TComponentEditor {
public:
    // Only the pointer is kept, so the verb text must outlive the editor. The callers pass string
    // literals.
    TVerbEditor(TComponent *c, IDesigner *d, const char *verb) : TComponentEditor(c, d), FVerb(verb) {}
    int GetVerbCount() override { return 1; }
    QString GetVerb(int) override { return QString::fromLatin1(FVerb); }

private:
    const char *FVerb;
};

// The factory captures the pointer by value and builds a fresh editor on each call.
TComponentEditorFactory Verb(const char *verb)
{
    return [verb](TComponent *c, IDesigner *d) { return std::make_unique<TVerbEditor>(c, d, verb); };
}

} // namespace

// Registration state is process-wide, so the shared library is registered first. That puts
// "Samples" ahead of "Zeta" in the page order.
TEST(Palette, PagesInTheOrderFirstNamedClassesInCallOrder)
{
    RegisterTestLibrary();
    RegisterComponents<TPalOne>("Zeta");
    RegisterComponents<TPalTwo>("Alpha");
    // "zeta" joins the existing "Zeta" page. TPalOne, registered there a second time, keeps its
    // first place and is not listed twice.
    RegisterComponents<TPalThree, TPalOne>("zeta");
    const QStringList pages = PalettePages();
    ASSERT_TRUE(pages.contains("Zeta") && pages.contains("Alpha"));
    EXPECT_EQ(pages.filter("zeta", Qt::CaseInsensitive).size(), 1);
    EXPECT_LT(pages.indexOf("Samples"), pages.indexOf("Zeta"));
    EXPECT_LT(pages.indexOf("Zeta"), pages.indexOf("Alpha"));
    EXPECT_EQ(PaletteClasses("ZETA"),
              std::vector<const TClassInfo *>({&TPalOne::StaticClass(), &TPalThree::StaticClass()}));
    EXPECT_EQ(PaletteClasses("Samples"),
              std::vector<const TClassInfo *>({&TTestBox::StaticClass(), &TTestSource::StaticClass()}));
    EXPECT_TRUE(PaletteClasses("Nowhere").empty());

    // Palette classes stream; a class without icon is the designer's only.
    RegisterNoIcon<TPalHidden>();
    EXPECT_EQ(GetClass("TPalThree"), &TPalThree::StaticClass());
    // A class registered only without an icon is not found by name.
    EXPECT_EQ(GetClass("TPalHidden"), nullptr);
    const struct {
        const TClassInfo *cls;
        bool creatable;
    } cases[] = {{&TPalOne::StaticClass(), true},        {&TPalHidden::StaticClass(), true},
                 {&TTestSubSource::StaticClass(), true}, {&TPalUnlisted::StaticClass(), false},
                 {&TComponent::StaticClass(), false},    {&TTestSettings::StaticClass(), false}};
    // Palette classes, classes without an icon, and the sub-source can be created, while the
    // unregistered class, the bare TComponent and the persistent TTestSettings cannot.
    for (const auto &c : cases)
        EXPECT_EQ(CanCreateInDesigner(*c.cls), c.creatable) << c.cls->Name().toStdString();
}

TEST(Palette, PicturesAreImageResourcesNamedByTheClassInUpperCase)
{
    RegisterTestLibrary();
    const QByteArray box = PaletteImage(TTestBox::StaticClass());
    TFileStream file(DataDir() + "/designer/TTestBox.bmp", fmOpenRead);
    EXPECT_EQ(box, file.ReadBytes(file.Size()));
    // Picture names are looked up without regard to case.
    EXPECT_EQ(FindImageResource("tTestBox"), box);
    EXPECT_TRUE(PaletteImage(TTestSource::StaticClass()).isEmpty());

    RegisterImageResource("TPALONE", "one");
    // The later registration under another spelling replaces the earlier one, so "two" is
    // returned.
    RegisterImageResource("tpalone", "two");
    EXPECT_EQ(PaletteImage(TPalOne::StaticClass()), "two");
    // Removal also ignores case, which leaves TPalOne without a picture.
    UnregisterImageResource("TPalOne");
    EXPECT_TRUE(PaletteImage(TPalOne::StaticClass()).isEmpty());
}

// TLookupLeaf has no registration of its own, so it takes its nearest registered ancestor's latest
// editor.
TEST(ComponentEditors, TheMostDerivedRegistrationWinsAndTheLaterOneOnATie)
{
    RegisterComponentEditor(TLookupBase::StaticClass(), Verb("base"));
    RegisterComponentEditor(TLookupMid::StaticClass(), Verb("mid"));
    RegisterComponentEditor(TLookupMid::StaticClass(), Verb("mid again"));
    // This replaces "base" for TLookupBase but does not outrank the TLookupMid registrations for
    // the classes below.
    RegisterComponentEditor(TLookupBase::StaticClass(), Verb("base again")); // later, but less derived
    TDesignSession session;
    TDesignModule *m = session.NewModule();
    const struct {
        TComponent *component;
        QStringList verbs;
    } cases[] = {
        {new TLookupBase(m->GetRoot()), {"base again"}},
        {new TLookupMid(m->GetRoot()), {"mid again"}},
        {new TLookupLeaf(m->GetRoot()), {"mid again"}},
        {new TLookupOther(m->GetRoot()), {}}, // the plain editor, without verbs
    };
    for (const auto &c : cases)
        EXPECT_EQ(m->ComponentVerbs(c.component), c.verbs) << c.component->ClassName().toStdString();
    // The editor comes back bound to the component and to the module as its designer.
    auto editor = GetComponentEditor(cases[0].component, m);
    EXPECT_EQ(editor->Component(), cases[0].component);
    EXPECT_EQ(editor->GetDesigner(), m);
}

TEST(ComponentEditors, TheHostMakesAnEditorForEachUseAndFreesIt)
{
    RegisterTestLibrary();
    TDesignSession session;
    TDesignModule *m = session.NewModule();
    auto *source = static_cast<TTestSource *>(m->CreateComponent(TTestSource::StaticClass(), nullptr, 0, 0, 0, 0));
    // Baselines are read first because other tests in the same process may already have made
    // editors.
    const int made = TTestSourceEditor::Made;
    const int edits = TTestSourceEditor::Edits;

    m->EditComponent(source); // a double click runs the first verb
    EXPECT_EQ(TTestSourceEditor::Edits, edits + 1);
    EXPECT_EQ(m->ComponentVerbs(source), QStringList({"Edit source", "Clear source"}));
    source->Text = "x";
    m->ExecuteComponentVerb(source, 1);
    EXPECT_TRUE(source->Text.isEmpty());
    // Each use makes its own editor: one for the edit, one for the verb list and one for the verb
    // run. Alive at 0 shows that each one was freed.
    EXPECT_EQ(TTestSourceEditor::Made, made + 3);
    EXPECT_EQ(TTestSourceEditor::Alive, 0);
}
