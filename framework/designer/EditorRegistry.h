#pragma once
// Which property editor a property gets. A component library registers
// editors for a property type, narrowed to a class of edited instances
// and to a property name; what no registration covers gets the default
// editor of the property's kind (DefaultEditors.h).
//
//     RegisterPropertyEditor<TVarEditor>(TVar::StaticClass(), nullptr, QString());        // every TVar property
//     RegisterPropertyEditor<TLevelEditor>(TLevel::StaticClass(), &TTotalLabel::StaticClass(), "Level");
//
// A registration applies to a property of an instance when the property's
// type is the registered type (for a class, a class derived from it), the
// instance's class derives from the registered class (any when none is
// given) and the property's name matches ignoring case (any when empty).
// Of those that apply the one chosen is: a named registration before an
// unnamed one; then the one for the most derived instance class (one for
// any class last); then the one for the most derived property type; of
// equals the later registration.
//
// The registrations belong to the design host's unit, like the palette
// (Registration.h): they go when the library that holds the host goes.
#include "framework/designer/IxoDesignExport.h"
#include "framework/designer/PropertyEditors.h"

namespace ixo {

// Makes an editor for the instances' property.
using TPropertyEditorFactory =
    std::function<std::unique_ptr<TPropertyEditor>(IDesigner *, const TPersistentList &, const TPropInfo *)>;

// A property type a registration names: a class (for references and
// sub-objects), or the declared type name of a property that is no class
// (TPropInfo::TypeName, "TColor"), compared ignoring case.
struct IXO_DESIGN_EXPORT TPropertyType {
    TPropertyType(const TClassInfo &cls) : Class(&cls) {}
    TPropertyType(const QString &typeName) : TypeName(typeName) {}
    TPropertyType(const char *typeName) : TypeName(QString::fromLatin1(typeName)) {}
    const TClassInfo *Class = nullptr;
    QString TypeName;
};

// Registers `factory` for properties of the type on instances of
// `instanceClass` (null: any) named `propertyName` (empty: any). Raises
// EDesignError for an empty factory.
IXO_DESIGN_EXPORT void RegisterPropertyEditor(const TPropertyType &propertyType, const TClassInfo *instanceClass,
                                              const QString &propertyName, TPropertyEditorFactory factory);
template <class Editor>
void RegisterPropertyEditor(const TPropertyType &propertyType, const TClassInfo *instanceClass,
                            const QString &propertyName)
{
    RegisterPropertyEditor(
        propertyType, instanceClass, propertyName,
        [](IDesigner *d, const TPersistentList &instances, const TPropInfo *prop) -> std::unique_ptr<TPropertyEditor> {
            return std::make_unique<Editor>(d, instances, prop);
        });
}

// The editor for the property of the instances (not empty, each publishing
// the property): the registration chosen for the first instance's class,
// else the default of the property's kind. Null when another instance's
// class gets another registration (the property is then not one they share).
IXO_DESIGN_EXPORT std::unique_ptr<TPropertyEditor>
CreatePropertyEditor(IDesigner *designer, const TPersistentList &instances, const TPropInfo *prop);

// Which properties GetComponentProperties gives.
enum class TPropFilter {
    pfProperties, // all but events
    pfEvents,     // events only
};

// Calls `proc` with an editor for each property the instances share: one
// that every instance's class publishes under the same name with the same
// kind, whose editor is the same for all and, for more than one instance,
// allows several (paMultiSelect). In the first instance's declaration order.
IXO_DESIGN_EXPORT void GetComponentProperties(IDesigner *designer, const TPersistentList &instances, TPropFilter filter,
                                              const TGetPropEditProc &proc);

} // namespace ixo
