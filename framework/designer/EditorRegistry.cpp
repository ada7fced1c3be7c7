/*
 * Keeps one process-wide list of property-editor registrations and picks one per property by
 * ranking those that apply. CreatePropertyEditor demands the same pick for every selected
 * instance, and GetComponentProperties walks the first instance's properties and hands on the
 * editors the whole selection shares. The list is built by Editors() on first use and deleted by
 * the unit's finalizer; registration order only breaks ties.
 */
#include "framework/designer/EditorRegistry.h"

#include "framework/designer/DefaultEditors.h"
#include "framework/rtl/SysUtils.h"
#include "framework/rtl/UnitInit.h"

#include <tuple>

namespace ixo {

namespace {

struct EditorRegistration {
    TPropertyType Type;
    const TClassInfo *InstanceClass; // null: any
    QString Name;                    // empty: any
    TPropertyEditorFactory Factory;
};

// Made on first use and freed with the library that holds the host, with
// the code the factories point into (as the palette's registries).
std::vector<EditorRegistration> *gEditors = nullptr;

std::vector<EditorRegistration> &Editors()
{
    // Built on first call, so it exists whenever a registration first runs.
    if (!gEditors) gEditors = new std::vector<EditorRegistration>;
    return *gEditors;
}

IXO_UNIT(uoDesignHostEditors, "DesignHostEditors", nullptr, [] {
    // Nulled after deletion so a later Editors() call starts a fresh, empty list.
    delete gEditors;
    gEditors = nullptr;
});

bool TypeApplies(const TPropertyType &type, const TPropInfo *prop)
{
    // A class registration matches only class or component properties whose class derives from it,
    // never by type name.
    if (type.Class)
        return (prop->Kind == TPropKind::pkClass || prop->Kind == TPropKind::pkComponent) && prop->PropClass &&
               prop->PropClass->InheritsFrom(type.Class);
    return !prop->TypeName.isEmpty() && SameText(prop->TypeName, type.TypeName);
}

// The registration chosen for the property on an instance of the class, or -1.
int FindRegistration(const TClassInfo *instanceClass, const TPropInfo *prop)
{
    const std::vector<EditorRegistration> &editors = Editors();
    int best = -1;
    std::tuple<bool, int, int> bestRank;
    for (size_t i = 0; i < editors.size(); ++i) {
        const EditorRegistration &r = editors[i];
        if (!TypeApplies(r.Type, prop)) continue;
        // instanceClass must not be null once any registration names a class.
        if (r.InstanceClass && !instanceClass->InheritsFrom(r.InstanceClass)) continue;
        if (!r.Name.isEmpty() && !SameText(r.Name, prop->Name)) continue;
        // Named first, then the most derived instance class (any class
        // last), then the most derived property type; of equals the later.
        const std::tuple<bool, int, int> rank{!r.Name.isEmpty(), r.InstanceClass ? r.InstanceClass->Depth() : 0,
                                              r.Type.Class ? r.Type.Class->Depth() : 0};
        // Tuples compare element by element: a named registration (true,0,0) beats an unnamed one
        // for a derived class (false,3,2). Using >= lets a later equal rank replace the earlier
        // one.
        if (best < 0 || rank >= bestRank) {
            best = int(i);
            bestRank = rank;
        }
    }
    return best;
}

} // namespace

void RegisterPropertyEditor(const TPropertyType &propertyType, const TClassInfo *instanceClass,
                            const QString &propertyName, TPropertyEditorFactory factory)
{
    const QString type = propertyType.Class ? propertyType.Class->Name() : propertyType.TypeName;
    if (!factory) throw EDesignError(QStringLiteral("No property editor given for %1").arg(type));
    if (type.isEmpty()) throw EDesignError(QStringLiteral("A property editor needs a property type"));
    // Duplicates are kept; the later one wins ties.
    Editors().push_back({propertyType, instanceClass, propertyName, std::move(factory)});
}

std::unique_ptr<TPropertyEditor> CreatePropertyEditor(IDesigner *designer, const TPersistentList &instances,
                                                      const TPropInfo *prop)
{
    if (instances.empty() || !prop) return nullptr;
    const int chosen = FindRegistration(instances.front()->ClassType(), prop);
    for (size_t i = 1; i < instances.size(); ++i) {
        // Each class is asked for its own property by name; it must have the same type and reach
        // the same registration, -1 counting as one.
        const TPropInfo *own = instances[i]->ClassType()->FindProperty(prop->Name);
        if (!own || !SamePropertyType(own, prop) || FindRegistration(instances[i]->ClassType(), own) != chosen)
            return nullptr;
    }
    if (chosen >= 0)
        if (auto editor = Editors()[size_t(chosen)].Factory(designer, instances, prop)) return editor;
    return CreateDefaultEditor(designer, instances, prop);
}

void GetComponentProperties(IDesigner *designer, const TPersistentList &instances, TPropFilter filter,
                            const TGetPropEditProc &proc)
{
    if (instances.empty()) return;
    for (const TPropInfo *prop : instances.front()->ClassType()->Properties()) {
        // Method-kind properties are the events: pfEvents keeps only those, any other filter only
        // the rest.
        if ((prop->Kind == TPropKind::pkMethod) != (filter == TPropFilter::pfEvents)) continue;
        std::unique_ptr<TPropertyEditor> editor = CreatePropertyEditor(designer, instances, prop);
        if (!editor) continue;
        // The editor is made before this test and dropped when it refuses several instances.
        if (instances.size() > 1 && !(editor->GetAttributes() & paMultiSelect)) continue;
        proc(std::move(editor));
    }
}

} // namespace ixo
