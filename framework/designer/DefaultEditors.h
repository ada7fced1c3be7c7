#pragma once
// The editors a property gets by its kind when no registration covers it
// (EditorRegistry.h). References get TComponentProperty and sub-objects
// TClassProperty (PropertyEditors.h); the rest are here.
#include "framework/designer/IxoDesignExport.h"
#include "framework/designer/PropertyEditors.h"
#include "framework/ui/UIService.h"

namespace ixo {

// An integer: decimal text; a text that is no integer, or one outside the
// property's range, raises EPropertyError.
class IXO_DESIGN_EXPORT TIntegerProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    QString GetValue() override;
    void SetValue(const QString &value) override;
};

// An enumeration (Booleans: False, True): its identifiers in ordinal order;
// any other text raises EPropertyError.
class IXO_DESIGN_EXPORT TEnumProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() override;
    QString GetValue() override;
    void GetValues(const TGetStrProc &proc) override;
    void SetValue(const QString &value) override;
};

// A set: "[a,b]" with the identifiers of its elements in ordinal order, and
// one Boolean row per element beneath it. A typed text takes the same form,
// identifiers in any order and letter case; an unknown one raises
// EPropertyError.
class IXO_DESIGN_EXPORT TSetProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() override;
    QString GetValue() override;
    void SetValue(const QString &value) override;
    void GetProperties(const TGetPropEditProc &proc) override;
};

// One element of a set: named by its identifier, False or True.
class IXO_DESIGN_EXPORT TSetElementProperty : public TPropertyEditor {
public:
    TSetElementProperty(IDesigner *designer, TPersistentList instances, const TPropInfo *prop, int element);
    TPropertyAttributes GetAttributes() override;
    // The element's identifier, which is also the row's name.
    QString GetElementName() const;
    QString GetName() const override;
    QString GetValue() override;
    void GetValues(const TGetStrProc &proc) override;
    void SetValue(const QString &value) override;
    bool AllEqual() override;

private:
    bool IsIn(int index) const;
    int FElement;
};

// A floating point number in the framework's float text.
class IXO_DESIGN_EXPORT TFloatProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    QString GetValue() override;
    void SetValue(const QString &value) override;
};

// A string, as typed.
class IXO_DESIGN_EXPORT TStringProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    QString GetValue() override;
    void SetValue(const QString &value) override;
};

// The component's own name. Only for one component at a time; a name that
// another component of its owner has, one that is no identifier, and an
// empty one (references to the component could not be saved) raise the
// framework's EComponentError.
class IXO_DESIGN_EXPORT TComponentNameProperty : public TStringProperty {
public:
    using TStringProperty::TStringProperty;
    TPropertyAttributes GetAttributes() override;
    void SetValue(const QString &value) override;
};

// A string list: edited in the dialog "TStringsDialog" (Edit), whose value
// "Lines" holds the lines; the row shows "(TStrings)".
class IXO_DESIGN_EXPORT TStringListProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() override;
    QString GetValue() override;
    // Opens the dialog through the UI service with the first instance's
    // lines; on OK sets the lines it hands back.
    void Edit() override;
};

// An event: the name of its handler. At design time an event holds the
// name alone; an empty text clears it, a text that is no identifier raises
// EPropertyError.
class IXO_DESIGN_EXPORT TMethodProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    QString GetValue() override;
    void SetValue(const QString &value) override;
};

// An integer that is a colour: a colour identifier ("clRed") or "$"
// followed by eight hexadecimal digits ("$00BBGGRR"); a typed text may also
// be a decimal or "0x" number.
class IXO_DESIGN_EXPORT TColorProperty : public TIntegerProperty {
public:
    using TIntegerProperty::TIntegerProperty;
    TPropertyAttributes GetAttributes() override;
    QString GetValue() override;
    // The colour identifiers, the standard colours first.
    void GetValues(const TGetStrProc &proc) override;
    void SetValue(const QString &value) override;
};

// The name of the dialog that edits string lists, and a hook that shows it.
// The UI service runs the dialog with the values {"Lines": QStringList};
// the designer application fills the hook with its own window (until it
// does, the dialog is answered Cancel outside tests).
inline constexpr char StringsDialogName[] = "TStringsDialog";
using TPropertyDialogHook = std::function<int(const QString &dialog, TDialogValues &values)>;
IXO_DESIGN_EXPORT void SetPropertyDialogHook(TPropertyDialogHook hook);

// The default editor of the property's kind.
IXO_DESIGN_EXPORT std::unique_ptr<TPropertyEditor>
CreateDefaultEditor(IDesigner *designer, const TPersistentList &instances, const TPropInfo *prop);

} // namespace ixo
