#pragma once
// Published-property descriptors. A class lists its published properties in
// its Publish function (see TypInfo.h), in declaration order:
//
//     static void Publish(TPublisher<TBand> &p)
//     {
//         p.Prop("Height", &TBand::Height, &TBand::SetHeight);          // integer, always stored
//         p.Prop("Visible", &TBand::Visible, &TBand::SetVisible).Default(true);
//         p.Enum("Align", &TBand::Align, &TBand::SetAlign, {"alNone", "alTop"}).Default(alNone);
//         p.Set("Options", &TBand::Options, &TBand::SetOptions, {"boA", "boB"}).Default(0);
//         p.Prop("Zoom", &TBand::Zoom, &TBand::SetZoom);                 // double: stored unless 0
//         p.Prop("Caption", &TBand::Caption, &TBand::SetCaption);        // QString: stored unless ''
//         p.Prop("Font", &TBand::Font);                                  // TPersistent*: a sub-object
//         p.Prop("DataSource", &TBand::DataSource, &TBand::SetDataSource); // TComponent*: a reference
//         p.Prop("OnBeforePrint", &TBand::OnBeforePrint);                // TEvent<...> field: an event
//         p.Prop("Lines", &TBand::Lines, &TBand::SetLines);              // QStringList: a string list
//         p.Prop("Tag2", &TBand::FTag2);                                 // a field, read and written directly
//         p.Prop("Color", &TBand::Color, &TBand::SetColor).Type("TColor"); // an integer that is a colour
//         p.Obsolete("AutoSize");                                        // read from old streams and dropped
//     }
//
// Getters are const member functions (or fields); setters take the value.
// The kind follows from the getter's type: integers (ordinal), bool and
// enums (enumeration; enums need their identifiers through Enum), double or
// float, QString (string; WString marks a wide string), a pointer to a
// TPersistent that is not a component (sub-object, read in place), a pointer
// to a component or a TComponentRef (a reference by name), a TEvent (an event
// bound by handler name) and QStringList (a string list). Sets are integer
// bit masks declared with Set (bit i = identifier i).
//
// Storing follows the framework: an ordinal, enumeration or set without a
// Default is always written, with one it is written when it differs; floats
// are written unless 0 (or their Default), strings unless empty, references
// and events when assigned, sub-objects when any of their properties is
// written, string lists when not empty. Stored(false) or a Stored predicate
// keeps a property out of the stream.
#include "framework/IxoCoreExport.h"
#include "framework/classes/Events.h"
#include "framework/classes/TypInfo.h"

#include <QStringList>
#include <algorithm>
#include <limits>
#include <typeindex>

namespace ixo {

template <class T> class TComponentRef;

enum class TPropKind {
    pkOrdinal,
    pkEnum,
    pkSet,
    pkFloat,
    pkString,
    pkWString,
    pkClass,
    pkComponent,
    pkMethod,
    pkStrings
};

// The kind's name for messages ("an integer", ...).
IXO_CORE_EXPORT QString PropKindText(TPropKind kind);

struct IXO_CORE_EXPORT TPropInfo {
    QString Name;
    TPropKind Kind = TPropKind::pkOrdinal;
    const TClassInfo *Owner = nullptr;     // the class that declared it
    const TClassInfo *PropClass = nullptr; // pkClass, pkComponent: the value's class
    QStringList Names;                     // pkEnum, pkSet: identifiers by ordinal / bit
    int64_t OrdMin = std::numeric_limits<int64_t>::min();
    int64_t OrdMax = std::numeric_limits<int64_t>::max();
    bool HasDefault = false;
    int64_t OrdDefault = 0;
    double FloatDefault = 0;
    bool StoredFlag = true;
    std::function<bool(const TObject *)> StoredFn;
    std::type_index MethodSig{typeid(void)};
    // The name of the value's declared type where the kind alone does not
    // tell it ("TColor" for an integer that is a colour); empty otherwise.
    // Design tools choose their editors by it; streaming ignores it.
    QString TypeName;

    std::function<int64_t(const TObject *)> GetOrd;
    std::function<void(TObject *, int64_t)> SetOrd;
    std::function<double(const TObject *)> GetFloat;
    std::function<void(TObject *, double)> SetFloat;
    std::function<QString(const TObject *)> GetStr;
    std::function<void(TObject *, const QString &)> SetStr;
    std::function<TObject *(const TObject *)> GetObj; // sub-object or referenced component
    std::function<void(TObject *, TObject *)> SetObj; // reference (a sub-object setter assigns)
    std::function<QStringList(const TObject *)> GetList;
    std::function<void(TObject *, const QStringList &)> SetList;
    // Events: the handler name and object bound, and binding by handler (null clears).
    std::function<QString(const TObject *)> GetMethodName;
    std::function<TObject *(const TObject *)> GetMethodData;
    std::function<bool(const TObject *)> GetMethodAssigned;
    std::function<void(TObject *, const THandlerInfo *, TObject *)> BindMethod;
    // Events: sets the handler's name alone (empty clears the event). Such an
    // event is never called: its callable stays empty, so code that tests
    // the event before calling it sees it unassigned (GetMethodAssigned is
    // false), while streaming and GetMethodName take it as assigned. A
    // designer binds events so, having nothing compiled to bind them to.
    std::function<void(TObject *, const QString &)> SetMethodName;
    // A narrower range than OrdMin..OrdMax for a value a user types (the
    // inspector, a value given as text): files that earlier versions wrote
    // may hold values outside it, and keep reading.
    int64_t TypedMin = std::numeric_limits<int64_t>::min();
    int64_t TypedMax = std::numeric_limits<int64_t>::max();
    int64_t TypedLow() const { return std::max(OrdMin, TypedMin); }
    int64_t TypedHigh() const { return std::min(OrdMax, TypedMax); }

    // ---- declaration helpers (chainable) ----
    template <class T> TPropInfo &Default(T value)
    {
        HasDefault = true;
        if constexpr (std::is_floating_point_v<T>)
            FloatDefault = double(value);
        else
            OrdDefault = int64_t(value);
        if (Kind == TPropKind::pkFloat && !std::is_floating_point_v<T>) FloatDefault = double(int64_t(value));
        return *this;
    }
    TPropInfo &NoDefault()
    {
        HasDefault = false;
        return *this;
    }
    TPropInfo &Stored(bool stored)
    {
        StoredFlag = stored;
        return *this;
    }
    template <class C> TPropInfo &Stored(bool (C::*pred)() const)
    {
        StoredFn = [pred](const TObject *o) { return (static_cast<const C *>(o)->*pred)(); };
        return *this;
    }
    TPropInfo &Identifiers(const QStringList &names)
    {
        Names = names;
        return *this;
    }
    TPropInfo &Type(const QString &typeName)
    {
        TypeName = typeName;
        return *this;
    }

    bool Writable() const;
    // The Stored flag and predicate.
    bool IsStored(const TObject *instance) const;
    // Whether the value is the one that is not written (see above).
    bool IsDefaultValue(const TObject *instance) const;
};

// ---- reading and writing properties as text (object inspector, diagnostics) ----

// The published properties of the object's class in declaration order, inherited first.
IXO_CORE_EXPORT std::vector<const TPropInfo *> GetPropList(const TObject *instance);
// The property named `name` (case ignored), or null.
IXO_CORE_EXPORT const TPropInfo *GetPropInfo(const TObject *instance, const QString &name);
// The value of a property as text; `path` may name a sub-object's property
// ("Font.Size"). Integers in decimal, enumerations by identifier, sets as
// "[a,b]", floats exactly (shortest text that reads back the same), strings
// as they are, references by component name, events by handler name, string
// lists one line each, sub-objects as "(TClass)". Raises EPropertyError for
// an unknown property.
IXO_CORE_EXPORT QString GetPropText(const TObject *instance, const QString &path);
// Sets a property from text in the same notation. References are looked up
// among the components of the instance's owner (or its root); events among the
// handlers of the owner's class. Raises EPropertyError for an unknown or
// read-only property or an invalid value.
IXO_CORE_EXPORT void SetPropText(TObject *instance, const QString &path, const QString &text);

// An event property's value read without its type: the handler's name
// (empty when none was named), the object whose method it is, and whether
// there is something to call (false for a name-only event).
struct IXO_CORE_EXPORT TMethod {
    QString Name;
    TObject *Data = nullptr;
    bool Assigned = false;
};
// Raises EPropertyError when the property is not an event.
IXO_CORE_EXPORT TMethod GetMethodProp(const TObject *instance, const TPropInfo *prop);

// Float to text: the shortest form that reads back the same double, always
// with a decimal point or exponent ("1.0", "0.1", "1e+20").
IXO_CORE_EXPORT QString FloatToText(double value);

namespace detail {
template <class T> struct IsComponentRef : std::false_type {
};
template <class T> struct IsComponentRef<TComponentRef<T>> : std::true_type {
    using Target = T;
};
template <class T> struct IsEvent : std::false_type {
};
template <class Sig> struct IsEvent<TEvent<Sig>> : std::true_type {
    using Signature = Sig;
};

template <class C, class G> decltype(auto) CallGet(const C *o, G g)
{
    if constexpr (std::is_member_function_pointer_v<G>)
        return (o->*g)();
    else
        return (o->*g);
}
template <class C, class S, class V> void CallSet(C *o, S s, V &&v)
{
    if constexpr (std::is_member_function_pointer_v<S>)
        (o->*s)(std::forward<V>(v));
    else
        o->*s = std::forward<V>(v);
}
} // namespace detail

template <class C> class TPropPublisher {
public:
    explicit TPropPublisher(TPublisherBase &base) : FBase(base) {}

    // A read-write property through a getter and a setter.
    template <class G, class S> TPropInfo &Prop(const QString &name, G get, S set)
    {
        return Make<true>(name, get, set);
    }
    // A field (read and written directly) or a read-only getter (sub-objects).
    template <class G> TPropInfo &Prop(const QString &name, G get)
    {
        if constexpr (std::is_member_object_pointer_v<G>)
            return Make<true>(name, get, get);
        else
            return Make<false>(name, get, nullptr);
    }
    template <class G, class S> TPropInfo &Enum(const QString &name, G get, S set, const QStringList &names)
    {
        TPropInfo &p = Make<true>(name, get, set);
        p.Kind = TPropKind::pkEnum;
        p.Names = names;
        return p;
    }
    template <class G> TPropInfo &Enum(const QString &name, G field, const QStringList &names)
    {
        return Enum(name, field, field, names);
    }
    // A set: an integer bit mask, bit i standing for identifier i.
    template <class G, class S> TPropInfo &Set(const QString &name, G get, S set, const QStringList &names)
    {
        TPropInfo &p = Make<true>(name, get, set);
        p.Kind = TPropKind::pkSet;
        p.Names = names;
        return p;
    }
    template <class G, class S> TPropInfo &WString(const QString &name, G get, S set)
    {
        TPropInfo &p = Make<true>(name, get, set);
        p.Kind = TPropKind::pkWString;
        return p;
    }
    // A property of older streams that is read and dropped.
    void Obsolete(const QString &name) { FBase.Tables().Obsolete.push_back(name); }

private:
    template <bool W, class G, class S> TPropInfo &Make(const QString &name, G get, S set)
    {
        using R = std::remove_cv_t<std::remove_reference_t<decltype(detail::CallGet(std::declval<const C *>(), get))>>;
        auto prop = std::make_unique<TPropInfo>();
        TPropInfo &p = *prop;
        p.Name = name;
        p.Owner = &FBase.Class();
        auto self = [](const TObject *o) { return static_cast<const C *>(o); };
        auto mself = [](TObject *o) { return static_cast<C *>(o); };
        (void)mself;
        (void)set;
        if constexpr (std::is_same_v<R, bool>) {
            p.Kind = TPropKind::pkEnum;
            p.Names = {QStringLiteral("False"), QStringLiteral("True")};
            p.OrdMin = 0;
            p.OrdMax = 1;
            p.GetOrd = [get, self](const TObject *o) { return int64_t(detail::CallGet(self(o), get) ? 1 : 0); };
            if constexpr (W) p.SetOrd = [set, mself](TObject *o, int64_t v) { detail::CallSet(mself(o), set, v != 0); };
        } else if constexpr (std::is_enum_v<R>) {
            p.Kind = TPropKind::pkEnum;
            p.GetOrd = [get, self](const TObject *o) { return int64_t(detail::CallGet(self(o), get)); };
            if constexpr (W)
                p.SetOrd = [set, mself](TObject *o, int64_t v) { detail::CallSet(mself(o), set, static_cast<R>(v)); };
        } else if constexpr (std::is_integral_v<R>) {
            p.Kind = TPropKind::pkOrdinal;
            p.OrdMin = int64_t(std::numeric_limits<R>::min());
            p.OrdMax = std::numeric_limits<R>::max() > uint64_t(std::numeric_limits<int64_t>::max())
                           ? std::numeric_limits<int64_t>::max()
                           : int64_t(std::numeric_limits<R>::max());
            p.GetOrd = [get, self](const TObject *o) { return int64_t(detail::CallGet(self(o), get)); };
            if constexpr (W)
                p.SetOrd = [set, mself](TObject *o, int64_t v) { detail::CallSet(mself(o), set, static_cast<R>(v)); };
        } else if constexpr (std::is_floating_point_v<R>) {
            p.Kind = TPropKind::pkFloat;
            p.GetFloat = [get, self](const TObject *o) { return double(detail::CallGet(self(o), get)); };
            if constexpr (W)
                p.SetFloat = [set, mself](TObject *o, double v) { detail::CallSet(mself(o), set, static_cast<R>(v)); };
        } else if constexpr (std::is_same_v<R, QString>) {
            p.Kind = TPropKind::pkString;
            p.GetStr = [get, self](const TObject *o) { return QString(detail::CallGet(self(o), get)); };
            if constexpr (W)
                p.SetStr = [set, mself](TObject *o, const QString &v) { detail::CallSet(mself(o), set, v); };
        } else if constexpr (std::is_same_v<R, QStringList>) {
            p.Kind = TPropKind::pkStrings;
            p.GetList = [get, self](const TObject *o) { return QStringList(detail::CallGet(self(o), get)); };
            if constexpr (W)
                p.SetList = [set, mself](TObject *o, const QStringList &v) { detail::CallSet(mself(o), set, v); };
        } else if constexpr (detail::IsEvent<R>::value) {
            using Sig = typename detail::IsEvent<R>::Signature;
            p.Kind = TPropKind::pkMethod;
            p.MethodSig = std::type_index(typeid(Sig));
            p.GetMethodName = [get, self](const TObject *o) { return detail::CallGet(self(o), get).HandlerName(); };
            p.GetMethodData = [get, self](const TObject *o) { return detail::CallGet(self(o), get).Data(); };
            p.GetMethodAssigned = [get, self](const TObject *o) { return bool(detail::CallGet(self(o), get)); };
            if constexpr (W)
                p.BindMethod = [set, mself](TObject *o, const THandlerInfo *h, TObject *data) {
                    if (!h) {
                        detail::CallSet(mself(o), set, R());
                        return;
                    }
                    using Binder = std::function<std::function<Sig>(TObject *)>;
                    const Binder *b = std::any_cast<Binder>(&h->Binder);
                    if (!b) throw EPropertyError(QStringLiteral("The method %1 does not fit the event").arg(h->Name));
                    detail::CallSet(mself(o), set, R((*b)(data), h->Name, data));
                };
            if constexpr (W)
                p.SetMethodName = [set, mself](TObject *o, const QString &name) {
                    detail::CallSet(mself(o), set, name.isEmpty() ? R() : R(typename R::Function(), name, nullptr));
                };
        } else if constexpr (detail::IsComponentRef<R>::value) {
            using T = typename detail::IsComponentRef<R>::Target;
            p.Kind = TPropKind::pkComponent;
            p.PropClass = &T::StaticClass();
            p.GetObj = [get, self](const TObject *o) -> TObject * { return detail::CallGet(self(o), get).Get(); };
            if constexpr (W)
                p.SetObj = [set, mself](TObject *o, TObject *v) {
                    T *t = dynamic_cast<T *>(v);
                    if (v && !t) throw EPropertyError(QStringLiteral("Invalid property value"));
                    detail::CallSet(mself(o), set, t);
                };
        } else if constexpr (std::is_pointer_v<R>) {
            using T = std::remove_cv_t<std::remove_pointer_t<R>>;
            static_assert(std::is_base_of_v<TObject, T>, "a pointer property must point to a TObject");
            p.PropClass = &T::StaticClass();
            p.Kind = std::is_base_of_v<TComponent, T> ? TPropKind::pkComponent : TPropKind::pkClass;
            p.GetObj = [get, self](const TObject *o) -> TObject * {
                return const_cast<T *>(detail::CallGet(self(o), get));
            };
            if constexpr (W)
                p.SetObj = [set, mself](TObject *o, TObject *v) {
                    T *t = dynamic_cast<T *>(v);
                    if (v && !t) throw EPropertyError(QStringLiteral("Invalid property value"));
                    detail::CallSet(mself(o), set, t);
                };
        } else {
            static_assert(sizeof(R) == 0, "unsupported published property type");
        }
        return FBase.AddProp(std::move(prop));
    }

    TPublisherBase &FBase;
};

} // namespace ixo

namespace ixo {

template <class C> class TPublisher : public TPublisherBase, public TPropPublisher<C> {
public:
    TPublisher(TClassInfo &cls, TClassTables &tables)
        : TPublisherBase(cls, tables), TPropPublisher<C>(static_cast<TPublisherBase &>(*this))
    {
    }

    // A handler for message id `msg`: a method taking TMessage&.
    template <class M> void Message(uint32_t msg, void (M::*method)(TMessage &))
    {
        static_assert(std::is_base_of_v<M, C>);
        FTables.Messages.push_back(
            {msg, [method](TObject *self, TMessage &m) { (static_cast<C *>(self)->*method)(m); }});
    }

    // An event handler method that form streams bind by name.
    template <class M, class R, class... A> void Handler(const QString &name, R (M::*method)(A...))
    {
        static_assert(std::is_base_of_v<M, C>);
        using Sig = R(A...);
        std::function<std::function<Sig>(TObject *)> binder = [method](TObject *self) -> std::function<Sig> {
            C *obj = static_cast<C *>(self);
            return [obj, method](A... args) -> R { return (obj->*method)(std::forward<A>(args)...); };
        };
        FTables.Handlers.push_back({name, std::type_index(typeid(Sig)), std::any(std::move(binder))});
    }
};

namespace detail {
template <class C> void RunPublish(TClassInfo &ci, TClassTables &tables)
{
    TPublisher<C> p(ci, tables);
    C::Publish(p);
}
} // namespace detail

} // namespace ixo
