// Which property editor a property gets: registrations by property type,
// instance class and name, and the precedence among those that apply.
#include "TestLibrary.h"

#include "framework/designer/DefaultEditors.h"
#include "framework/designer/EditorRegistry.h"
#include "framework/forms/ExtCtrls.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace ixo;
using namespace ixo::test;

namespace {

// Shaped like a report library: variables and their totals, levels, items
// (labels) and a total item, bands (panels) with a reserve-space sub-object.
#define IXO_PREC_COMPONENT(Cls, Base)                                                                                  \
    class Cls : public Base {                                                                                          \
        IXO_CLASS(Cls, Base)                                                                                           \
    public:                                                                                                            \
        using Base::Base;                                                                                              \
    };
// Each class made by the macro adds nothing but its own class identity, inheriting Base's
// constructors.
IXO_PREC_COMPONENT(TPrecVar, TComponent)
IXO_PREC_COMPONENT(TPrecTotal, TPrecVar)
IXO_PREC_COMPONENT(TPrecLevel, TComponent)

class TPrecItem : public TComponent {
    IXO_CLASS(TPrecItem, TComponent)
public:
    using TComponent::TComponent;
    // Variable, Spare and Twice refer to TPrecVar, Total to TPrecTotal, and Level and UpdateLevel
    // to TPrecLevel. Color and Tint are plain integers declared under the type name TColor.
    static void Publish(TPublisher<TPrecItem> &p)
    {
        p.Prop("Variable", &TPrecItem::Variable);
        p.Prop("Total", &TPrecItem::Total);
        p.Prop("Level", &TPrecItem::Level);
        p.Prop("UpdateLevel", &TPrecItem::UpdateLevel);
        p.Prop("Panel", &TPrecItem::Panel);
        p.Prop("Spare", &TPrecItem::Spare);
        p.Prop("Twice", &TPrecItem::Twice);
        p.Prop("Count", &TPrecItem::Count);
        p.Prop("Color", &TPrecItem::Color).Type("TColor");
        p.Prop("Tint", &TPrecItem::Tint).Type("TColor");
    }
    TComponentRef<TPrecVar> Variable, Spare, Twice;
    TComponentRef<TPrecTotal> Total;
    TComponentRef<TPrecLevel> Level, UpdateLevel;
    TComponentRef<TPanel> Panel;
    int32_t Count = 0;
    TColor Color = clWhite, Tint = clWhite;
};
// TPrecTotalItem inherits every property of TPrecItem, so registrations for its class apply to
// those same properties.
IXO_PREC_COMPONENT(TPrecTotalItem, TPrecItem)

class TPrecBand;
// A sub-object whose only property is a reference to a TPanel.
class TPrecReserve : public TPersistent {
    IXO_CLASS(TPrecReserve, TPersistent)
public:
    static void Publish(TPublisher<TPrecReserve> &p) { p.Prop("Band", &TPrecReserve::Band); }
    TComponentRef<TPanel> Band;
};

class TPrecBand : public TPanel {
    IXO_CLASS(TPrecBand, TPanel)
public:
    using TPanel::TPanel;
    static void Publish(TPublisher<TPrecBand> &p)
    {
        p.Prop("UpdateLevel", &TPrecBand::UpdateLevel);
        p.Prop("Master", &TPrecBand::Master);
        p.Prop("Reserve", &TPrecBand::Reserve);
    }
    // Returns the embedded member, which lives exactly as long as the band.
    TPrecReserve *Reserve() const { return const_cast<TPrecReserve *>(&FReserve); }
    TComponentRef<TPrecLevel> UpdateLevel;
    TComponentRef<TPrecBand> Master;

private:
    TPrecReserve FReserve;
};

// Each editor made by the macro is just a distinct type, so the test can tell by typeid which
// registration was chosen.
#define IXO_PREC_EDITOR(Cls, Base)                                                                                     \
    class Cls : public Base {                                                                                          \
    public:                                                                                                            \
        using Base::Base;                                                                                              \
    };
IXO_PREC_EDITOR(TVarEditor, TComponentProperty)
IXO_PREC_EDITOR(TTotalEditor, TComponentProperty)
IXO_PREC_EDITOR(TLevelEditor, TComponentProperty)
IXO_PREC_EDITOR(TTotalLevelEditor, TComponentProperty)
IXO_PREC_EDITOR(TReadOnlySubEditor, TClassProperty)
IXO_PREC_EDITOR(TReserveEditor, TComponentProperty)
IXO_PREC_EDITOR(TSpareEditor, TComponentProperty)
IXO_PREC_EDITOR(TTotalItemVarEditor, TComponentProperty)
IXO_PREC_EDITOR(TTwiceFirstEditor, TComponentProperty)
IXO_PREC_EDITOR(TTwiceSecondEditor, TComponentProperty)
IXO_PREC_EDITOR(TTintEditor, TIntegerProperty)

void RegisterPrecedenceEditors()
{
    // The flag makes a second call a no-op, so the registrations happen only once per process.
    static bool done = false;
    if (done) return;
    done = true;
    // In the order and shape of a report library's registrations.
    RegisterPropertyEditor<TVarEditor>(TPrecVar::StaticClass(), nullptr, "");
    RegisterPropertyEditor<TTotalEditor>(TPrecTotal::StaticClass(), nullptr, "");
    RegisterPropertyEditor<TLevelEditor>(TPrecLevel::StaticClass(), nullptr, "");
    // "level" in lowercase still matches the property Level: names are compared ignoring case.
    RegisterPropertyEditor<TTotalLevelEditor>(TPrecLevel::StaticClass(), &TPrecTotalItem::StaticClass(), "level");
    RegisterPropertyEditor<TReadOnlySubEditor>(TPrecBand::StaticClass(), nullptr, "");
    // TPrecLevel properties of a TPrecBand, such as its UpdateLevel, get the read-only editor
    // rather than TLevelEditor.
    RegisterPropertyEditor<TReadOnlySubEditor>(TPrecLevel::StaticClass(), &TPrecBand::StaticClass(), "");
    // Applies only to TPanel properties of TPrecReserve, so TPrecItem's Panel is not covered.
    RegisterPropertyEditor<TReserveEditor>(TPanel::StaticClass(), &TPrecReserve::StaticClass(), "");
    // A name before a more derived class; a class before a more derived type.
    RegisterPropertyEditor<TSpareEditor>(TPrecVar::StaticClass(), nullptr, "Spare");
    RegisterPropertyEditor<TTotalItemVarEditor>(TPrecVar::StaticClass(), &TPrecTotalItem::StaticClass(), "");
    // A full tie: the later one.
    RegisterPropertyEditor<TTwiceFirstEditor>(TPrecVar::StaticClass(), &TPrecItem::StaticClass(), "Twice");
    RegisterPropertyEditor<TTwiceSecondEditor>(TPrecVar::StaticClass(), &TPrecItem::StaticClass(), "TWICE");
    // A type that is no class, by its declared name.
    RegisterPropertyEditor<TTintEditor>("TColor", nullptr, "Tint");
}

} // namespace

TEST(PropertyEditorRegistry, TheRegistrationChosenForEachInstanceClassAndProperty)
{
    RegisterPrecedenceEditors();
    // The owner lives on the stack and frees every instance created below when the test ends.
    TComponent owner(nullptr);
    auto *item = new TPrecItem(&owner);
    auto *totalItem = new TPrecTotalItem(&owner);
    auto *band = new TPrecBand(&owner);
    // Each row gives the editor expected for one instance and property. For example,
    // totalItem.Total matches both TTotalEditor (its own type, any class) and TTotalItemVarEditor
    // (the base type TPrecVar, but its exact class), and the class-specific one wins.
    // totalItem.Spare matches TSpareEditor by name and TTotalItemVarEditor by class, and the name
    // wins. Properties with no registration fall back to defaults by type.
    const struct {
        TPersistent *instance;
        const char *property;
        const std::type_info &editor;
    } cases[] = {
        {item, "Variable", typeid(TVarEditor)},
        {item, "Total", typeid(TTotalEditor)}, // the most derived property type
        {item, "Level", typeid(TLevelEditor)},
        {totalItem, "Level", typeid(TTotalLevelEditor)}, // named, for its class, case ignored
        {item, "UpdateLevel", typeid(TLevelEditor)},
        {band, "UpdateLevel", typeid(TReadOnlySubEditor)}, // for its class before any class
        {band, "Master", typeid(TReadOnlySubEditor)},
        {band->Reserve(), "Band", typeid(TReserveEditor)}, // a sub-object's own class
        {item, "Panel", typeid(TComponentProperty)},       // not a reserve: the default
        {band, "Reserve", typeid(TClassProperty)},
        {item, "Spare", typeid(TSpareEditor)},
        {totalItem, "Spare", typeid(TSpareEditor)}, // named before the more derived class
        {totalItem, "Variable", typeid(TTotalItemVarEditor)},
        {totalItem, "Total", typeid(TTotalItemVarEditor)}, // the class before the more derived type
        {item, "Twice", typeid(TTwiceSecondEditor)},
        {item, "Count", typeid(TIntegerProperty)},
        {item, "Color", typeid(TColorProperty)},
        {item, "Tint", typeid(TTintEditor)},
        {band, "Name", typeid(TComponentNameProperty)},
    };
    for (const auto &c : cases) {
        const TPropInfo *prop = c.instance->ClassType()->FindProperty(c.property);
        ASSERT_NE(prop, nullptr) << c.property;
        // The designer is null; the instance list holds just this one instance.
        std::unique_ptr<TPropertyEditor> editor = CreatePropertyEditor(nullptr, {c.instance}, prop);
        ASSERT_NE(editor, nullptr) << c.property;
        const TPropertyEditor &chosen = *editor;
        // typeid applied to a reference to a polymorphic object gives its dynamic type, which here
        // is the editor class actually created.
        EXPECT_EQ(typeid(chosen), c.editor) << c.instance->ClassName().toStdString() << "." << c.property;
        EXPECT_EQ(editor->GetComponent(0), c.instance);
    }

    // Several instances share a property only when each gets the same editor.
    const TPropInfo *level = item->ClassType()->FindProperty("Level");
    // item and totalItem would get different editors for Level, so no shared editor is made.
    EXPECT_EQ(CreatePropertyEditor(nullptr, {item, totalItem}, level), nullptr);
    auto *second = new TPrecItem(&owner);
    // Two TPrecItems get the same editor, so one editor covers both, and PropCount reports the two
    // instances.
    auto shared = CreatePropertyEditor(nullptr, {item, second}, level);
    ASSERT_NE(shared, nullptr);
    const TPropertyEditor &sharedEditor = *shared;
    EXPECT_EQ(typeid(sharedEditor), typeid(TLevelEditor));
    EXPECT_EQ(shared->PropCount(), 2);

    // Registering with no editor class is refused with EDesignError.
    EXPECT_THROW(RegisterPropertyEditor(TPrecVar::StaticClass(), nullptr, "", nullptr), EDesignError);
}
