/*
 * Default property editors for the designer, each turning a property's stored value into inspector
 * text and parsing typed text back. CreateDefaultEditor picks the editor by the property's kind
 * and, for some, by its type name or owner. Any text that cannot be parsed raises EPropertyError
 * through InvalidValue. Sets are kept as int64 bit masks: TSetProperty edits the whole mask, and
 * it hands out one TSetElementProperty per element to toggle a single bit. String lists are edited
 * in a dialog run by the UI service, shown through an optional hook that lives in a function-local
 * static.
 */
#include "framework/designer/DefaultEditors.h"

#include "framework/classes/Component.h"
#include "framework/forms/Controls.h"
#include "framework/graphics/Color.h"
#include "framework/rtl/SysUtils.h"

namespace ixo {

namespace {

// Every editor raises this one message for text it cannot parse; [[noreturn]] lets callers go on
// as if the parse had succeeded.
[[noreturn]] void InvalidValue()
{
    throw EPropertyError(QStringLiteral("Invalid property value"));
}

// The identifier's ordinal among `names` (letter case ignored), or -1.
int IndexOfName(const QStringList &names, const QString &ident)
{
    // A linear search in which the first match wins, ignoring case, so "TRUE" finds "True".
    for (qsizetype i = 0; i < names.size(); ++i)
        if (SameText(names[i], ident)) return int(i);
    return -1;
}

// A set's bits only go as far as an int64 holds them.
constexpr int MaxSetElements = 63;

TPropertyDialogHook &DialogHook()
{
    // Empty until SetPropertyDialogHook fills it; as a function-local static it is built on first
    // use.
    static TPropertyDialogHook hook;
    return hook;
}

} // namespace

void SetPropertyDialogHook(TPropertyDialogHook hook)
{
    DialogHook() = std::move(hook);
}

// ---- integers ----------------------------------------------------------------------------------

QString TIntegerProperty::GetValue()
{
    return QString::number(GetOrdValue());
}

void TIntegerProperty::SetValue(const QString &value)
{
    int64_t v = 0;
    // Surrounding blanks are dropped: " 42 " gives 42, while "4x" or "" is refused.
    if (!TryStrToInt64(Trim(value), v)) InvalidValue();
    // With several components selected, a negative Width or Height is refused as soon as any one
    // of them is a control.
    const TPropInfo *p = GetPropInfo();
    // A control would take a negative size as 0 without a word, and one of
    // no size cannot be clicked any more: refused like any bad value.
    if (v < 0 && (SameText(p->Name, QStringLiteral("Width")) || SameText(p->Name, QStringLiteral("Height"))))
        for (int i = 0; i < PropCount(); ++i)
            if (dynamic_cast<TControl *>(GetComponent(i))) InvalidValue();
    // The typed bounds of the property: with 0 and 255, "300" raises "Value must be between 0 and
    // 255".
    if (v < p->TypedLow() || v > p->TypedHigh())
        throw EPropertyError(QStringLiteral("Value must be between %1 and %2").arg(p->TypedLow()).arg(p->TypedHigh()));
    SetOrdValue(v);
}

// ---- enumerations ----------------------------------------------------------------------------------

TPropertyAttributes TEnumProperty::GetAttributes()
{
    return TPropertyEditor::GetAttributes() | paValueList | paSortList;
}

QString TEnumProperty::GetValue()
{
    const int64_t v = GetOrdValue();
    const QStringList &names = GetPropInfo()->Names;
    // An ordinal outside the names shows as its number: 7 with three names shows "7".
    return v >= 0 && v < names.size() ? names[qsizetype(v)] : QString::number(v);
}

void TEnumProperty::GetValues(const TGetStrProc &proc)
{
    for (const QString &name : GetPropInfo()->Names)
        proc(name);
}

void TEnumProperty::SetValue(const QString &value)
{
    const int i = IndexOfName(GetPropInfo()->Names, Trim(value));
    if (i < 0) InvalidValue();
    // The stored ordinal is the position in Names, so Names must be in ordinal order.
    SetOrdValue(i);
}

// ---- sets ------------------------------------------------------------------------------------------

TPropertyAttributes TSetProperty::GetAttributes()
{
    return TPropertyEditor::GetAttributes() | paSubProperties;
}

QString TSetProperty::GetValue()
{
    const int64_t v = GetOrdValue();
    const QStringList &names = GetPropInfo()->Names;
    QStringList in;
    // For example, v = 5 with names a, b, c gives "[a,c]"; names past the 63rd are never shown.
    for (int i = 0; i < names.size() && i < MaxSetElements; ++i)
        if (v & (int64_t(1) << i)) in << names[i];
    return QLatin1Char('[') + in.join(QLatin1Char(',')) + QLatin1Char(']');
}

void TSetProperty::SetValue(const QString &value)
{
    const QString t = Trim(value);
    // Only the brackets are required: "[]" clears every element.
    if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']'))) InvalidValue();
    int64_t bits = 0;
    // Stripping the first and last characters drops the brackets; empty and blank items such as in
    // "[a,,b]" are skipped, and a repeated identifier just sets its bit again.
    for (const QString &ident : t.mid(1, t.size() - 2).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString id = Trim(ident);
        if (id.isEmpty()) continue;
        const int i = IndexOfName(GetPropInfo()->Names, id);
        // An element past the 63rd would shift beyond the int64 and is refused.
        if (i < 0 || i >= MaxSetElements) InvalidValue();
        bits |= int64_t(1) << i;
    }
    // The whole mask is replaced, so any element not listed is cleared.
    SetOrdValue(bits);
}

void TSetProperty::GetProperties(const TGetPropEditProc &proc)
{
    // Every selected instance goes to each element row, so one row edits the same bit on all of
    // them.
    TPersistentList instances;
    for (int i = 0; i < PropCount(); ++i)
        instances.push_back(GetComponent(i));
    for (int i = 0; i < GetPropInfo()->Names.size() && i < MaxSetElements; ++i)
        proc(std::make_unique<TSetElementProperty>(Designer(), instances, GetPropInfo(), i));
}

TSetElementProperty::TSetElementProperty(IDesigner *designer, TPersistentList instances, const TPropInfo *prop,
                                         int element)
    : TPropertyEditor(designer, std::move(instances), prop), FElement(element)
{
}

TPropertyAttributes TSetElementProperty::GetAttributes()
{
    return TPropertyEditor::GetAttributes() | paValueList | paSortList;
}

QString TSetElementProperty::GetElementName() const
{
    // QStringList::value gives an empty string, not a crash, for an element outside the names.
    return GetPropInfo()->Names.value(FElement);
}

QString TSetElementProperty::GetName() const
{
    return GetElementName();
}

bool TSetElementProperty::IsIn(int index) const
{
    // `index` selects the instance; the mask is tested for this element's bit only.
    return GetOrdValueAt(index) & (int64_t(1) << FElement);
}

QString TSetElementProperty::GetValue()
{
    // Shows the first instance; AllEqual reports whether the others differ.
    return IsIn(0) ? QStringLiteral("True") : QStringLiteral("False");
}

void TSetElementProperty::GetValues(const TGetStrProc &proc)
{
    proc(QStringLiteral("False"));
    proc(QStringLiteral("True"));
}

void TSetElementProperty::SetValue(const QString &value)
{
    // False is 0 and True is 1, so the index doubles as the new state; letter case is ignored.
    const int i = IndexOfName({QStringLiteral("False"), QStringLiteral("True")}, Trim(value));
    if (i < 0) InvalidValue();
    const int64_t bit = int64_t(1) << FElement;
    // The lambda sets or clears only this element's bit in each old value it is given, leaving the
    // other bits as they were.
    ChangeOrdValue([bit, i](int64_t old) { return i ? old | bit : old & ~bit; });
}

bool TSetElementProperty::AllEqual()
{
    // Each instance is compared with the first; with one instance the result is true.
    for (int i = 1; i < PropCount(); ++i)
        if (IsIn(i) != IsIn(0)) return false;
    return true;
}

// ---- floats and strings ----------------------------------------------------------------------------

QString TFloatProperty::GetValue()
{
    return FloatToStr(GetFloatValue());
}

void TFloatProperty::SetValue(const QString &value)
{
    double v = 0;
    if (!TryStrToFloat(Trim(value), v)) InvalidValue();
    SetFloatValue(v);
}

QString TStringProperty::GetValue()
{
    return GetStrValue();
}

void TStringProperty::SetValue(const QString &value)
{
    SetStrValue(value);
}

TPropertyAttributes TComponentNameProperty::GetAttributes()
{
    // Two components never share a name: not offered for several.
    return TStringProperty::GetAttributes() & ~paMultiSelect;
}

void TComponentNameProperty::SetValue(const QString &value)
{
    if (value.isEmpty()) throw EComponentError(QStringLiteral("A component name cannot be empty"));
    TStringProperty::SetValue(value);
}

// ---- string lists ----------------------------------------------------------------------------------

TPropertyAttributes TStringListProperty::GetAttributes()
{
    return paMultiSelect | paDialog | paReadOnly;
}

QString TStringListProperty::GetValue()
{
    return QStringLiteral("(TStrings)");
}

void TStringListProperty::Edit()
{
    const QString name = QString::fromLatin1(StringsDialogName);
    TDialogValues values;
    values.insert(QStringLiteral("Lines"), GetListValue());
    std::function<int(TDialogValues &)> show;
    // The hook is copied into the lambda; with no hook `show` stays empty and the UI service
    // decides the answer.
    if (const TPropertyDialogHook &hook = DialogHook()) show = [hook, name](TDialogValues &v) { return hook(name, v); };
    // Any result but mrOk leaves the lines untouched.
    if (UIService().ExecuteDialog(name, values, show) != mrOk) return;
    SetListValue(values.value(QStringLiteral("Lines")).toStringList());
}

// ---- events ----------------------------------------------------------------------------------------

QString TMethodProperty::GetValue()
{
    const TMethod method = GetMethodValue();
    return Designer() ? Designer()->GetMethodName(method) : method.Name;
}

void TMethodProperty::SetValue(const QString &value)
{
    const QString name = Trim(value);
    // An empty name passes this check and clears the handler.
    if (!name.isEmpty() && !IsValidIdent(name))
        throw EPropertyError(QStringLiteral("'%1' is not a valid handler name").arg(name));
    SetMethodValue(name);
}

// ---- colours ---------------------------------------------------------------------------------------

TPropertyAttributes TColorProperty::GetAttributes()
{
    // The colours in the order of the framework's table, not sorted.
    return TIntegerProperty::GetAttributes() | paValueList;
}

QString TColorProperty::GetValue()
{
    return ColorToString(TColor(GetOrdValue()));
}

void TColorProperty::GetValues(const TGetStrProc &proc)
{
    GetColorValues(proc);
}

void TColorProperty::SetValue(const QString &value)
{
    TColor color = 0;
    try {
        color = StringToColor(Trim(value));
    } catch (const EConvertError &) {
        // A conversion error becomes the common EPropertyError; other exceptions pass through
        // unchanged.
        InvalidValue();
    }
    SetOrdValue(color);
}

// ---- by kind ---------------------------------------------------------------------------------------

std::unique_ptr<TPropertyEditor> CreateDefaultEditor(IDesigner *designer, const TPersistentList &instances,
                                                     const TPropInfo *prop)
{
    switch (prop->Kind) {
    case TPropKind::pkOrdinal:
        // Colours are ordinal properties recognised by their type name, ignoring case.
        if (SameText(prop->TypeName, QStringLiteral("TColor")))
            return std::make_unique<TColorProperty>(designer, instances, prop);
        return std::make_unique<TIntegerProperty>(designer, instances, prop);
    case TPropKind::pkEnum:
        return std::make_unique<TEnumProperty>(designer, instances, prop);
    case TPropKind::pkSet:
        return std::make_unique<TSetProperty>(designer, instances, prop);
    case TPropKind::pkFloat:
        return std::make_unique<TFloatProperty>(designer, instances, prop);
    case TPropKind::pkString:
    case TPropKind::pkWString:
        // Only TComponent's own Name gets the name editor, not a property of the same name
        // declared by another class.
        if (prop->Owner == &TComponent::StaticClass() && SameText(prop->Name, QStringLiteral("Name")))
            return std::make_unique<TComponentNameProperty>(designer, instances, prop);
        return std::make_unique<TStringProperty>(designer, instances, prop);
    case TPropKind::pkClass:
        return std::make_unique<TClassProperty>(designer, instances, prop);
    case TPropKind::pkComponent:
        return std::make_unique<TComponentProperty>(designer, instances, prop);
    case TPropKind::pkMethod:
        return std::make_unique<TMethodProperty>(designer, instances, prop);
    case TPropKind::pkStrings:
        return std::make_unique<TStringListProperty>(designer, instances, prop);
    }
    // A kind the switch does not list gets the base editor.
    return std::make_unique<TPropertyEditor>(designer, instances, prop);
}

} // namespace ixo
