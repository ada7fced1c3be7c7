#pragma once
// Property editors: what the inspector shows of one published property of
// the edited instances and how it takes a typed or chosen value. The host
// makes an editor for each property it shows (EditorRegistry.h chooses its
// class) and makes new ones whenever it refreshes, so an editor keeps
// nothing that outlives the rows it serves.
//
// The edited instances are the selected components, or, for a property of a
// sub-object (a font, a band's reserve space) or of a component shown
// beneath a reference, those objects themselves: an editor sees them as its
// components (GetComponent).
//
// Setting a value sets it on every edited instance and then tells the
// designer Modified, once. When a setter raises, the instances already set
// get their old value back and the exception reaches the caller: the
// property stays as it was and nothing is marked modified.
#include "framework/designer/DesignIntf.h"
#include "framework/designer/IxoDesignExport.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace ixo {

// What the inspector may offer for a property.
enum TPropertyAttribute : uint32_t {
    paValueList = 1u << 0,     // GetValues offers the values to choose from
    paSortList = 1u << 1,      // the offered values are shown sorted
    paSubProperties = 1u << 2, // GetProperties gives rows beneath it
    paDialog = 1u << 3,        // Edit opens a dialog
    paMultiSelect = 1u << 4,   // shown when several components are selected
    paReadOnly = 1u << 5,      // the value cannot be typed or chosen
};
using TPropertyAttributes = uint32_t;

using TPersistentList = std::vector<TPersistent *>;

// Whether properties of one name on two classes may be edited as one: the
// same kind of value of the same type (a reference to another class, or an
// enumeration with other identifiers, takes other values).
IXO_DESIGN_EXPORT bool SamePropertyType(const TPropInfo *a, const TPropInfo *b);

class TPropertyEditor;
// Called once per editor of GetProperties; the callee takes the editor.
using TGetPropEditProc = std::function<void(std::unique_ptr<TPropertyEditor>)>;

class IXO_DESIGN_EXPORT TPropertyEditor {
public:
    // `prop` is the first instance's property; every other instance (there
    // is at least one) publishes a property of the same name and kind, which
    // the editor reads and sets on it (EPropertyError otherwise). `designer`
    // may be null for an editor outside a designer (nothing is then marked
    // modified).
    TPropertyEditor(IDesigner *designer, TPersistentList instances, const TPropInfo *prop);
    virtual ~TPropertyEditor();
    TPropertyEditor(const TPropertyEditor &) = delete;
    TPropertyEditor &operator=(const TPropertyEditor &) = delete;

    IDesigner *Designer() const { return FDesigner; }
    // The first instance's property.
    const TPropInfo *GetPropInfo() const { return FProps.front(); }
    // The property of the instance at `index`.
    const TPropInfo *GetPropInfoAt(int index) const;
    // The row's name: the property's.
    virtual QString GetName() const;
    // The edited instances.
    int PropCount() const { return int(FInstances.size()); }
    // The edited instance at `index` (0 .. PropCount - 1); raises EListError for a bad index.
    TPersistent *GetComponent(int index) const;

    // ---- what the inspector calls ----
    // paMultiSelect here, with paReadOnly for a property without setter.
    virtual TPropertyAttributes GetAttributes();
    // The value of the first instance as text.
    virtual QString GetValue();
    // Calls `proc` once per value offered, in the editor's order; none here.
    virtual void GetValues(const TGetStrProc &proc);
    // Sets the typed or chosen text on every instance. Here: refuses with EPropertyError.
    virtual void SetValue(const QString &value);
    // Gives an editor per row beneath this one (paSubProperties); none here.
    virtual void GetProperties(const TGetPropEditProc &proc);
    // The dialog of the property (paDialog); nothing here.
    virtual void Edit();
    // Whether every instance has the value of the first (the inspector
    // shows an empty text otherwise).
    virtual bool AllEqual();

    // ---- value helpers: Get* read an instance (the first by default), Set*
    // set every instance and mark the designer modified ----
    int64_t GetOrdValue() const { return GetOrdValueAt(0); }
    int64_t GetOrdValueAt(int index) const;
    void SetOrdValue(int64_t value);
    QString GetStrValue() const { return GetStrValueAt(0); }
    QString GetStrValueAt(int index) const;
    void SetStrValue(const QString &value);
    double GetFloatValue() const { return GetFloatValueAt(0); }
    double GetFloatValueAt(int index) const;
    void SetFloatValue(double value);
    // Sub-objects and referenced components.
    TObject *GetObjValue() const { return GetObjValueAt(0); }
    TObject *GetObjValueAt(int index) const;
    void SetObjValue(TObject *value);
    // Events by handler name; an empty name clears the event.
    TMethod GetMethodValue() const { return GetMethodValueAt(0); }
    TMethod GetMethodValueAt(int index) const;
    void SetMethodValue(const QString &handlerName);
    // String lists.
    QStringList GetListValue() const { return GetListValueAt(0); }
    QStringList GetListValueAt(int index) const;
    void SetListValue(const QStringList &value);

protected:
    // Marks the designer modified.
    void Modified();
    // Gives every instance the ordinal `change` makes of its own value (as
    // the Set* helpers: all or none, modified once).
    void ChangeOrdValue(const std::function<int64_t(int64_t)> &change);

private:
    // Sets each instance to what `make` makes of its value (see above).
    template <class T>
    void SetEach(const std::function<T(int)> &get, const std::function<void(int, const T &)> &set,
                 const std::function<T(const T &)> &make);

    IDesigner *FDesigner;
    TPersistentList FInstances;
    std::vector<const TPropInfo *> FProps; // one per instance
};

// A reference to another component: the value is the referenced
// component's name as the designer names it (plain for the root's own
// components, "Module.Name" for another open module's), empty for nil.
class IXO_DESIGN_EXPORT TComponentProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    // Value list, sorted, multi-select.
    TPropertyAttributes GetAttributes() override;
    QString GetValue() override;
    // The designer's names of the components of the property's class, in the designer's order.
    void GetValues(const TGetStrProc &proc) override;
    // "" sets nil; a name the designer finds for a component of the
    // property's class sets that one; any other name raises EPropertyError
    // "Invalid Property".
    void SetValue(const QString &value) override;
    bool AllEqual() override;
    // The name the designer gives the component (see above).
    QString GetComponentReference(const TComponent *component) const;
};

// An object shown by its own properties beneath the row: a sub-object, or a
// component that the property refers to. Its value text is "(" + the
// property's declared class + ")", whatever the value.
class IXO_DESIGN_EXPORT TClassProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    // Sub-properties, read-only, multi-select.
    TPropertyAttributes GetAttributes() override;
    QString GetValue() override;
    // The editors of the properties common to the objects of every instance
    // (none when any instance holds nil); they edit those objects.
    void GetProperties(const TGetPropEditProc &proc) override;
    bool AllEqual() override { return true; }
};

} // namespace ixo
