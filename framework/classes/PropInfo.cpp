/*
 * Implements the runtime side of published-property descriptors: readable kind names, the
 * writable, stored and default tests used when streaming, and the text form used by an inspector.
 * GetPropText and SetPropText first resolve a dotted path with Walk, which moves obj through
 * pkClass sub-objects to the object holding the last property. They then switch on the kind to
 * format or parse the value. SetPropText resolves reference and event names against the instance's
 * owner, or the instance itself when it has no owner; references can also fall back to global
 * components.
 */
#include "framework/classes/PropInfo.h"

#include "framework/classes/Component.h"
#include "framework/classes/Filer.h"
#include "framework/rtl/SysUtils.h"

#include <QLocale>
#include <cmath>

namespace ixo {

QString PropKindText(TPropKind kind)
{
    switch (kind) {
    case TPropKind::pkOrdinal:
        return QStringLiteral("an integer");
    case TPropKind::pkEnum:
        return QStringLiteral("an enumeration");
    case TPropKind::pkSet:
        return QStringLiteral("a set");
    case TPropKind::pkFloat:
        return QStringLiteral("a floating point number");
    case TPropKind::pkString:
        return QStringLiteral("a string");
    case TPropKind::pkWString:
        return QStringLiteral("a wide string");
    case TPropKind::pkClass:
        return QStringLiteral("an object");
    case TPropKind::pkComponent:
        return QStringLiteral("a component reference");
    case TPropKind::pkMethod:
        return QStringLiteral("an event");
    case TPropKind::pkStrings:
        return QStringLiteral("a string list");
    }
    return QString();
}

QString FloatToText(double value)
{
    // Shortest round-trip text, with ".0" added when the result looks integral: 3.0 gives "3" and
    // then "3.0". "1e+20" already has an exponent, and inf or nan are left as they are.
    QString s = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QStringLiteral(".0");
    return s;
}

bool TPropInfo::Writable() const
{
    switch (Kind) {
    case TPropKind::pkOrdinal:
    case TPropKind::pkEnum:
    case TPropKind::pkSet:
        // A property declared with only a getter has no setter function, so it reports read-only
        // here.
        return bool(SetOrd);
    case TPropKind::pkFloat:
        return bool(SetFloat);
    case TPropKind::pkString:
    case TPropKind::pkWString:
        return bool(SetStr);
    case TPropKind::pkClass:
    case TPropKind::pkComponent:
        return bool(SetObj);
    case TPropKind::pkMethod:
        return bool(BindMethod);
    case TPropKind::pkStrings:
        return bool(SetList);
    }
    return false;
}

bool TPropInfo::IsStored(const TObject *instance) const
{
    // Stored(false) wins over any predicate, and a predicate can only narrow storing further.
    if (!StoredFlag) return false;
    return !StoredFn || StoredFn(instance);
}

bool TPropInfo::IsDefaultValue(const TObject *instance) const
{
    switch (Kind) {
    case TPropKind::pkOrdinal:
    case TPropKind::pkEnum:
    case TPropKind::pkSet:
        // Without a Default this is never true, so such ordinals are always written.
        return HasDefault && GetOrd(instance) == OrdDefault;
    case TPropKind::pkFloat: {
        double v = GetFloat(instance);
        // The sign test keeps -0.0 apart from a 0 default, so -0.0 is still written. NaN never
        // compares equal, so it is always written.
        return v == FloatDefault && std::signbit(v) == std::signbit(FloatDefault);
    }
    case TPropKind::pkString:
    case TPropKind::pkWString:
        return GetStr(instance).isEmpty();
    case TPropKind::pkClass:
        // Sub-objects never count as default here.
        return false;
    case TPropKind::pkComponent:
        return GetObj(instance) == nullptr;
    case TPropKind::pkMethod:
        return GetMethodName(instance).isEmpty();
    case TPropKind::pkStrings:
        return GetList(instance).isEmpty();
    }
    return false;
}

TMethod GetMethodProp(const TObject *instance, const TPropInfo *prop)
{
    if (!prop || prop->Kind != TPropKind::pkMethod)
        throw EPropertyError(QStringLiteral("Property %1 is not an event").arg(prop ? prop->Name : QString()));
    return {prop->GetMethodName(instance), prop->GetMethodData(instance), prop->GetMethodAssigned(instance)};
}

std::vector<const TPropInfo *> GetPropList(const TObject *instance)
{
    return instance->ClassType()->Properties();
}

const TPropInfo *GetPropInfo(const TObject *instance, const QString &name)
{
    return instance->ClassType()->FindProperty(name);
}

namespace {

// Walks a dotted path to the object holding the last property.
const TPropInfo *Walk(const TObject *&obj, const QString &path)
{
    // "Font.Size" finds Font in the instance's class, checks that it is pkClass, moves obj to the
    // font, and returns Size. QString::split always yields at least one part, so the loop returns
    // or throws.
    const QStringList parts = path.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const TPropInfo *p = obj->ClassType()->FindProperty(parts[i]);
        if (!p)
            throw EPropertyError(
                QStringLiteral("Property %1 does not exist in class %2").arg(parts[i], obj->ClassName()));
        if (i + 1 == parts.size()) return p;
        // Only sub-objects can be stepped into; a component reference cannot.
        if (p->Kind != TPropKind::pkClass)
            throw EPropertyError(
                QStringLiteral("Property %1 of class %2 has no sub-properties").arg(parts[i], obj->ClassName()));
        obj = p->GetObj(obj);
        if (!obj) throw EPropertyError(QStringLiteral("Property %1 is nil").arg(parts[i]));
    }
    return nullptr;
}

TComponent *LookupRootOf(TObject *instance)
{
    auto *c = dynamic_cast<TComponent *>(instance);
    if (!c) return nullptr;
    // A non-component gives null, so its events cannot resolve, and its references only resolve
    // globally.
    return c->Owner() ? c->Owner() : c;
}

} // namespace

QString GetPropText(const TObject *instance, const QString &path)
{
    const TObject *obj = instance;
    const TPropInfo *p = Walk(obj, path);
    switch (p->Kind) {
    case TPropKind::pkOrdinal:
        return QString::number(p->GetOrd(obj));
    case TPropKind::pkEnum: {
        int64_t v = p->GetOrd(obj);
        // An ordinal outside the identifier list prints as a number: 5 with two names gives "5".
        return v >= 0 && v < p->Names.size() ? p->Names[qsizetype(v)] : QString::number(v);
    }
    case TPropKind::pkSet: {
        int64_t v = p->GetOrd(obj);
        QStringList ids;
        // At most 63 bits are read, so the shift never reaches the sign bit. With {boA,boB} and v
        // = 3 the result is "[boA,boB]", and v = 0 gives "[]".
        for (qsizetype i = 0; i < p->Names.size() && i < 63; ++i)
            if (v & (int64_t(1) << i)) ids << p->Names[i];
        return QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case TPropKind::pkFloat:
        return FloatToText(p->GetFloat(obj));
    case TPropKind::pkString:
    case TPropKind::pkWString:
        return p->GetStr(obj);
    case TPropKind::pkClass: {
        TObject *sub = p->GetObj(obj);
        return sub ? QLatin1Char('(') + sub->ClassName() + QLatin1Char(')') : QString();
    }
    case TPropKind::pkComponent: {
        auto *c = dynamic_cast<TComponent *>(p->GetObj(obj));
        return c ? c->Name() : QString();
    }
    case TPropKind::pkMethod:
        return p->GetMethodName(obj);
    case TPropKind::pkStrings: {
        QString out;
        // Each line ends in '\n', so {"a","b"} gives "a\nb\n". SetPropText drops the trailing
        // empty part to read it back.
        for (const QString &s : p->GetList(obj))
            out += s + QLatin1Char('\n');
        return out;
    }
    }
    return QString();
}

void SetPropText(TObject *instance, const QString &path, const QString &text)
{
    const TObject *cobj = instance;
    const TPropInfo *p = Walk(cobj, path);
    // Walk started from the non-const instance, so casting the constness away is allowed.
    TObject *obj = const_cast<TObject *>(cobj);
    if (!p->Writable()) throw EPropertyError(QStringLiteral("Property %1 is read-only").arg(p->Name));
    auto invalid = [&]() { throw EPropertyError(QStringLiteral("Invalid property value")); };
    auto indexOf = [&](const QString &id) {
        for (qsizetype i = 0; i < p->Names.size(); ++i)
            if (SameText(p->Names[i], Trim(id))) return i;
        return qsizetype(-1);
    };
    switch (p->Kind) {
    case TPropKind::pkOrdinal: {
        int64_t v = 0;
        // The limit is the narrower typed range. For a uint8_t field OrdMin..OrdMax is 0..255, so
        // "300" is refused.
        if (!TryStrToInt64(Trim(text), v) || v < p->TypedLow() || v > p->TypedHigh()) invalid();
        p->SetOrd(obj, v);
        break;
    }
    case TPropKind::pkEnum: {
        qsizetype i = indexOf(text);
        if (i < 0) invalid();
        // Enumerations take only an identifier, never a number.
        p->SetOrd(obj, i);
        break;
    }
    case TPropKind::pkSet: {
        QString t = Trim(text);
        if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']'))) invalid();
        // "[boA, boB]" leaves "boA, boB". Empty parts are skipped, so "[]" gives 0.
        t = t.mid(1, t.size() - 2);
        int64_t bits = 0;
        for (const QString &id : t.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            qsizetype i = indexOf(id);
            // Same 63-bit limit as GetPropText, so every set written here can be read back.
            if (i < 0 || i >= 63) invalid();
            bits |= int64_t(1) << i;
        }
        p->SetOrd(obj, bits);
        break;
    }
    case TPropKind::pkFloat: {
        bool ok = false;
        double v = Trim(text).toDouble(&ok);
        if (!ok) invalid();
        p->SetFloat(obj, v);
        break;
    }
    case TPropKind::pkString:
    case TPropKind::pkWString:
        // Strings are stored verbatim, without trimming.
        p->SetStr(obj, text);
        break;
    case TPropKind::pkStrings: {
        // "a\r\nb\r\n" splits into "a\r", "b\r" and "". The empty last part is dropped and the
        // '\r' chopped, giving {"a","b"}. Empty text gives an empty list.
        QStringList lines = text.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        for (QString &l : lines)
            if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
        p->SetList(obj, lines);
        break;
    }
    case TPropKind::pkComponent: {
        QString name = Trim(text);
        if (name.isEmpty()) {
            p->SetObj(obj, nullptr);
            break;
        }
        // The root comes from the original instance, not the sub-object Walk reached. Lookup
        // order: the root's owned components, then the root itself by name, then global
        // components.
        TComponent *root = LookupRootOf(instance);
        TComponent *target = root ? root->FindComponent(name) : nullptr;
        if (!target && root && SameText(root->Name(), name)) target = root;
        if (!target) target = FindGlobalComponent(name);
        if (!target) throw EPropertyError(QStringLiteral("Component %1 not found").arg(name));
        p->SetObj(obj, target);
        break;
    }
    case TPropKind::pkMethod: {
        QString name = Trim(text);
        if (name.isEmpty()) {
            p->BindMethod(obj, nullptr, nullptr);
            break;
        }
        TComponent *root = LookupRootOf(instance);
        // Handlers are searched only in the root's class, and the signature's type_index must
        // equal the event's before BindMethod is tried.
        const THandlerInfo *h = root ? FindHandler(root->ClassType(), name) : nullptr;
        if (!h) throw EPropertyError(QStringLiteral("Method %1 not found").arg(name));
        if (h->Signature != p->MethodSig)
            throw EPropertyError(QStringLiteral("Method %1 does not fit the event %2").arg(name, p->Name));
        // The root is passed as data, so the handler runs on the root object.
        p->BindMethod(obj, h, root);
        break;
    }
    case TPropKind::pkClass:
        // Sub-objects cannot be set from text; any value is invalid.
        invalid();
    }
}

} // namespace ixo
