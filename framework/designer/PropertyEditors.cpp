/*
 * Implements the base property editor and two derived editors, one for component references and
 * one for sub-objects. The constructor resolves one property per edited instance, so every getter
 * pairs GetPropInfoAt(i) with GetComponent(i). The typed Set* helpers all go through SetEach,
 * which writes the instances in order, rolls them back when a setter raises, and only then calls
 * Modified. TComponentProperty turns references into the designer's names and back. TClassProperty
 * hands its objects to GetComponentProperties to get the rows beneath it.
 */
#include "framework/designer/PropertyEditors.h"

#include "framework/designer/DesignProps.h"
#include "framework/designer/EditorRegistry.h"
#include "framework/rtl/SysUtils.h"

#include <algorithm>

namespace ixo {

namespace {

// The text raised by TComponentProperty::SetValue for any name that does not resolve to a
// component of each instance's property class.
const QString InvalidProperty = QStringLiteral("Invalid Property");

} // namespace

// ---- the base editor -------------------------------------------------------------------------

bool SamePropertyType(const TPropInfo *a, const TPropInfo *b)
{
    // Kind, declared class and enumeration names must all match, while type names are compared
    // ignoring case, so TColor and TCOLOR count as the same type.
    return a->Kind == b->Kind && a->PropClass == b->PropClass && a->Names == b->Names &&
           SameText(a->TypeName, b->TypeName);
}

TPropertyEditor::TPropertyEditor(IDesigner *designer, TPersistentList instances, const TPropInfo *prop)
    : FDesigner(designer), FInstances(std::move(instances))
{
    // An empty list is refused before the loop, so FProps.front() and FInstances.front() are valid
    // from here on.
    if (FInstances.empty() || !prop) throw EPropertyError(QStringLiteral("A property editor needs a property"));
    for (TPersistent *instance : FInstances) {
        if (!instance) throw EPropertyError(QStringLiteral("A property editor needs the objects it edits"));
        // Each further instance is read through its own class's property:
        // the accessors of one class do not apply to an unrelated one.
        const bool given = FProps.empty() && (!prop->Owner || instance->InheritsFrom(*prop->Owner));
        // Only the first instance may use `prop` directly, and only when it is of prop's owner
        // class or the owner is unset. Every later instance looks up its own class's property of
        // that name, so a second instance of an unrelated class gets its own TPropInfo.
        const TPropInfo *own = given ? prop : instance->ClassType()->FindProperty(prop->Name);
        // A missing property, or one of another kind or type, on any single instance makes the
        // whole editor fail.
        if (!own || !SamePropertyType(own, prop))
            throw EPropertyError(
                QStringLiteral("Property %1 does not exist in class %2").arg(prop->Name, instance->ClassName()));
        // FProps stays parallel to FInstances, with one entry per index.
        FProps.push_back(own);
    }
}

TPropertyEditor::~TPropertyEditor() = default;

QString TPropertyEditor::GetName() const
{
    return GetPropInfo()->Name;
}

TPersistent *TPropertyEditor::GetComponent(int index) const
{
    // PropCount is the instance count, so GetPropInfoAt can reuse this check for FProps.
    if (index < 0 || index >= PropCount()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FInstances[size_t(index)];
}

const TPropInfo *TPropertyEditor::GetPropInfoAt(int index) const
{
    GetComponent(index); // checks the index
    return FProps[size_t(index)];
}

TPropertyAttributes TPropertyEditor::GetAttributes()
{
    // The property is read-only as soon as any one instance's property lacks a setter.
    const bool writable = std::all_of(FProps.begin(), FProps.end(), [](const TPropInfo *p) { return p->Writable(); });
    return paMultiSelect | (writable ? 0u : uint32_t(paReadOnly));
}

QString TPropertyEditor::GetValue()
{
    // Only the first property's name is passed, so GetPropText finds the property again on that
    // instance.
    return GetPropText(FInstances.front(), GetPropInfo()->Name);
}

void TPropertyEditor::GetValues(const TGetStrProc &) {}

void TPropertyEditor::SetValue(const QString &)
{
    throw EPropertyError(QStringLiteral("Property %1 cannot be set from a text").arg(GetName()));
}

void TPropertyEditor::GetProperties(const TGetPropEditProc &) {}

void TPropertyEditor::Edit() {}

bool TPropertyEditor::AllEqual()
{
    // Compared by value, not by text: texts may coincide for different values.
    auto same = [this](const auto &get) {
        // get(0) is the reference value; with a single instance the loop does not run and the
        // result is true.
        const auto first = get(0);
        for (int i = 1; i < PropCount(); ++i)
            if (!(get(i) == first)) return false;
        return true;
    };
    // The first property's kind decides the comparison; the constructor made every instance's
    // property the same kind.
    switch (GetPropInfo()->Kind) {
    case TPropKind::pkOrdinal:
    case TPropKind::pkEnum:
    case TPropKind::pkSet:
        return same([this](int i) { return GetOrdValueAt(i); });
    case TPropKind::pkFloat:
        return same([this](int i) { return GetFloatValueAt(i); });
    case TPropKind::pkString:
    case TPropKind::pkWString:
        return same([this](int i) { return GetStrValueAt(i); });
    case TPropKind::pkClass:
    case TPropKind::pkComponent:
        return same([this](int i) { return GetObjValueAt(i); });
    case TPropKind::pkMethod:
        // Events compare by handler name only.
        return same([this](int i) { return GetMethodValueAt(i).Name; });
    case TPropKind::pkStrings:
        return same([this](int i) { return GetListValueAt(i); });
    }
    // Any kind not listed counts as unequal, so the inspector shows an empty text.
    return false;
}

void TPropertyEditor::Modified()
{
    // Without a designer nothing is notified.
    if (FDesigner) FDesigner->Modified();
}

template <class T>
void TPropertyEditor::SetEach(const std::function<T(int)> &get, const std::function<void(int, const T &)> &set,
                              const std::function<T(const T &)> &make)
{
    // Every setter is checked before any value is written, so a read-only property on one instance
    // stops the change for all of them.
    for (const TPropInfo *p : FProps)
        if (!p->Writable()) throw EPropertyError(QStringLiteral("Property %1 is read-only").arg(p->Name));
    std::vector<T> old;
    old.reserve(FInstances.size());
    try {
        for (int i = 0; i < PropCount(); ++i) {
            // The old value is stored before the set, so when set(i) raises, old holds entries
            // 0..i and the instance that raised is restored as well.
            old.push_back(get(i));
            set(i, make(old.back()));
        }
    } catch (...) {
        // The instances already set (and the one that raised) get their old value back.
        for (size_t i = old.size(); i-- > 0;) {
            try {
                set(int(i), old[i]);
            } catch (...) {
                // The first failure is the one reported.
            }
        }
        // Rethrows the original exception, so Modified is not reached.
        throw;
    }
    // Called once for the whole batch, and only after every instance was set.
    Modified();
}

int64_t TPropertyEditor::GetOrdValueAt(int index) const
{
    return GetPropInfoAt(index)->GetOrd(GetComponent(index));
}

void TPropertyEditor::ChangeOrdValue(const std::function<int64_t(int64_t)> &change)
{
    // `make` passes each instance's own old value to `change`, so a change that flips one bit
    // keeps each instance's other, differing bits.
    SetEach<int64_t>([this](int i) { return GetOrdValueAt(i); },
                     [this](int i, const int64_t &v) { FProps[size_t(i)]->SetOrd(FInstances[size_t(i)], v); },
                     [&change](const int64_t &old) { return change(old); });
}

void TPropertyEditor::SetOrdValue(int64_t value)
{
    // A constant change: every instance gets `value`, whatever it held.
    ChangeOrdValue([value](int64_t) { return value; });
}

QString TPropertyEditor::GetStrValueAt(int index) const
{
    return GetPropInfoAt(index)->GetStr(GetComponent(index));
}

void TPropertyEditor::SetStrValue(const QString &value)
{
    SetEach<QString>([this](int i) { return GetStrValueAt(i); },
                     [this](int i, const QString &v) { FProps[size_t(i)]->SetStr(FInstances[size_t(i)], v); },
                     [&value](const QString &) { return value; });
}

double TPropertyEditor::GetFloatValueAt(int index) const
{
    return GetPropInfoAt(index)->GetFloat(GetComponent(index));
}

void TPropertyEditor::SetFloatValue(double value)
{
    SetEach<double>([this](int i) { return GetFloatValueAt(i); },
                    [this](int i, const double &v) { FProps[size_t(i)]->SetFloat(FInstances[size_t(i)], v); },
                    [value](const double &) { return value; });
}

TObject *TPropertyEditor::GetObjValueAt(int index) const
{
    return GetPropInfoAt(index)->GetObj(GetComponent(index));
}

void TPropertyEditor::SetObjValue(TObject *value)
{
    SetEach<TObject *>([this](int i) { return GetObjValueAt(i); },
                       [this](int i, TObject *const &v) { FProps[size_t(i)]->SetObj(FInstances[size_t(i)], v); },
                       [value](TObject *const &) { return value; });
}

TMethod TPropertyEditor::GetMethodValueAt(int index) const
{
    return GetMethodProp(GetComponent(index), GetPropInfoAt(index));
}

void TPropertyEditor::SetMethodValue(const QString &handlerName)
{
    // Each instance's property must be an event with a name setter; this is checked before
    // SetEach's own check for writability.
    for (const TPropInfo *p : FProps)
        if (p->Kind != TPropKind::pkMethod || !p->SetMethodName)
            throw EPropertyError(QStringLiteral("Property %1 is not an event that can be named").arg(p->Name));
    // The old values are handler names, so a rollback sets each event back by name.
    SetEach<QString>([this](int i) { return GetMethodValueAt(i).Name; },
                     [this](int i, const QString &v) { FProps[size_t(i)]->SetMethodName(FInstances[size_t(i)], v); },
                     [&handlerName](const QString &) { return handlerName; });
}

QStringList TPropertyEditor::GetListValueAt(int index) const
{
    return GetPropInfoAt(index)->GetList(GetComponent(index));
}

void TPropertyEditor::SetListValue(const QStringList &value)
{
    SetEach<QStringList>([this](int i) { return GetListValueAt(i); },
                         [this](int i, const QStringList &v) { FProps[size_t(i)]->SetList(FInstances[size_t(i)], v); },
                         [&value](const QStringList &) { return value; });
}

// ---- references --------------------------------------------------------------------------

TPropertyAttributes TComponentProperty::GetAttributes()
{
    // Adds to the base attributes, so paReadOnly still appears when a setter is missing.
    return TPropertyEditor::GetAttributes() | paValueList | paSortList;
}

QString TComponentProperty::GetComponentReference(const TComponent *component) const
{
    if (!component) return QString();
    // Without a designer there is no root, so every non-null component goes to
    // ForeignReferenceName.
    TComponent *root = Designer() ? Designer()->GetRoot() : nullptr;
    // The root itself, and the components it owns, go by their plain name.
    if (component == root || (root && component->Owner() == root)) return component->Name();
    return ForeignReferenceName(component);
}

QString TComponentProperty::GetValue()
{
    // The dynamic_cast makes a value that is not a component show as empty text.
    return GetComponentReference(dynamic_cast<TComponent *>(GetObjValue()));
}

void TComponentProperty::GetValues(const TGetStrProc &proc)
{
    const TClassInfo *cls = GetPropInfo()->PropClass;
    // No names are offered without a designer or without a declared class.
    if (Designer() && cls) Designer()->GetComponentNames(*cls, proc);
}

void TComponentProperty::SetValue(const QString &value)
{
    if (value.isEmpty()) {
        SetObjValue(nullptr);
        return;
    }
    TComponent *found = Designer() ? Designer()->GetComponent(value) : nullptr;
    // The found component must inherit from each instance's own property class, not only the first
    // one's; a property with no declared class refuses every name.
    for (int i = 0; i < PropCount(); ++i)
        if (!found || !GetPropInfoAt(i)->PropClass || !found->InheritsFrom(*GetPropInfoAt(i)->PropClass))
            throw EPropertyError(InvalidProperty);
    SetObjValue(found);
}

bool TComponentProperty::AllEqual()
{
    // Compares object identity only.
    for (int i = 1; i < PropCount(); ++i)
        if (GetObjValueAt(i) != GetObjValueAt(0)) return false;
    return true;
}

// ---- objects shown by their properties ---------------------------------------------------------

TPropertyAttributes TClassProperty::GetAttributes()
{
    // Always read-only, whatever the setters are; the value is edited only through its sub-rows.
    return paMultiSelect | paSubProperties | paReadOnly;
}

QString TClassProperty::GetValue()
{
    const TClassInfo *cls = GetPropInfo()->PropClass;
    // Falls back to TObject when the property declares no class.
    return QLatin1Char('(') + (cls ? cls->Name() : QStringLiteral("TObject")) + QLatin1Char(')');
}

void TClassProperty::GetProperties(const TGetPropEditProc &proc)
{
    TPersistentList objects;
    for (int i = 0; i < PropCount(); ++i) {
        auto *object = dynamic_cast<TPersistent *>(GetObjValueAt(i));
        // A single nil or non-persistent value gives no rows at all, not even rows for the other
        // instances.
        if (!object) return;
        objects.push_back(object);
    }
    // Only the published properties (pfProperties) of these objects are listed, using the same
    // designer as this editor.
    GetComponentProperties(Designer(), objects, TPropFilter::pfProperties, proc);
}

} // namespace ixo
