#pragma once
// Class identity of the framework: a lightweight metaclass (TClassInfo) per
// class with its name, its parent class, a factory, and the tables that the
// class publishes (properties, event handlers by name, message handlers).
//
// A class takes part by putting IXO_CLASS(Cls, Base) at the top of its body:
//
//     class TBand : public TCustomControl {
//         IXO_CLASS(TBand, TCustomControl)
//     public:
//         explicit TBand(TComponent *owner);
//         static void Publish(TPublisher<TBand> &p); // optional, see TypInfo.h
//     };
//
// Like Q_OBJECT, the macro leaves the access at private. A class that is to
// be created by name from a form stream is registered with RegisterClass
// (classes are found case-insensitively, as the framework finds them).
#include "framework/IxoCoreExport.h"
#include "framework/rtl/Exceptions.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace ixo {

class TObject;
class TPersistent;
class TComponent;
class TClassInfo;
struct TPropInfo;
struct TMessage;
template <class C> class TPublisher;

// The per-class tables that TPublisher fills (defined in TypInfo.h).
struct TClassTables;

class IXO_CORE_EXPORT TClassInfo {
public:
    using Factory = TObject *(*)(TComponent *owner);
    using PublishFn = void (*)(TClassInfo &, TClassTables &);

    TClassInfo(const char *name, const TClassInfo *parent, Factory factory, PublishFn publish);
    ~TClassInfo();
    TClassInfo(const TClassInfo &) = delete;
    TClassInfo &operator=(const TClassInfo &) = delete;

    const QString &Name() const { return FName; }
    const TClassInfo *Parent() const { return FParent; }
    // How many classes the chain from this one up to the root holds (the
    // root alone: 1); a deeper class is the more specific registration.
    int Depth() const
    {
        int n = 0;
        for (const TClassInfo *c = this; c; c = c->Parent())
            ++n;
        return n;
    }
    // True for this class and every class derived from `other`.
    bool InheritsFrom(const TClassInfo *other) const;
    // True when this class or any ancestor is named `name` (ASCII case ignored).
    bool InheritsFrom(const QString &name) const;
    // Whether instances can be made by name (not abstract, with a usable constructor).
    bool CanCreate() const { return FFactory != nullptr; }
    // A new instance; components get `owner` as their owner, other persistent
    // objects ignore it. Raises EInvalidOperation for a class that cannot be made.
    TObject *NewInstance(TComponent *owner = nullptr) const;

    // The tables published by this class alone (filled on first use).
    const TClassTables &OwnTables() const;
    // This class's published properties in declaration order, inherited ones first.
    std::vector<const TPropInfo *> Properties() const;
    // The published property named `name` (case ignored), searching ancestors too; null if none.
    const TPropInfo *FindProperty(const QString &name) const;

private:
    QString FName;
    const TClassInfo *FParent;
    Factory FFactory;
    PublishFn FPublish;
    mutable std::unique_ptr<TClassTables> FTables;
    mutable std::vector<const TPropInfo *> FAllProps;
    mutable bool FAllPropsMade = false;
};

// ---- class registry -------------------------------------------------------------

// Registers the class and its ancestors by name. Registering a different class
// under a name already taken raises EInvalidOperation; the same class again is a no-op.
IXO_CORE_EXPORT void RegisterClass(const TClassInfo &cls);
template <class... C> void RegisterClasses()
{
    (RegisterClass(C::StaticClass()), ...);
}
IXO_CORE_EXPORT void UnRegisterClass(const TClassInfo &cls);
// The class registered under `name` (case ignored), or null.
IXO_CORE_EXPORT const TClassInfo *GetClass(const QString &name);
// As GetClass, raising EClassNotFound "Class <name> not found".
IXO_CORE_EXPORT const TClassInfo &FindClass(const QString &name);

// ---- TObject ------------------------------------------------------------------------

class IXO_CORE_EXPORT TObject {
public:
    virtual ~TObject() = default;
    static const TClassInfo &StaticClass();
    virtual const TClassInfo *ClassType() const { return &StaticClass(); }
    // The class name (the demangled C++ name for classes without IXO_CLASS).
    virtual QString ClassName() const;
    bool InheritsFrom(const TClassInfo &cls) const { return ClassType()->InheritsFrom(&cls); }
    // "class or any ancestor is named ...", ASCII case ignored.
    bool InheritsFrom(const QString &className) const { return ClassType()->InheritsFrom(className); }
    template <class T> bool Is() const { return dynamic_cast<const T *>(this) != nullptr; }

    // Message dispatch: looks the message id up in the handler tables of this
    // object's class and its ancestors (most derived first) and calls the
    // first handler found; DefaultHandler gets the messages nobody handles.
    virtual void Dispatch(TMessage &message);
    virtual void DefaultHandler(TMessage &message);
};

namespace detail {
template <class C> TObject *NewOf(TComponent *owner)
{
    (void)owner;
    if constexpr (std::is_abstract_v<C>)
        return nullptr;
    else if constexpr (std::is_constructible_v<C, TComponent *>)
        return new C(owner);
    else if constexpr (std::is_default_constructible_v<C>)
        return new C();
    else
        return nullptr;
}
template <class C> struct NewOfFn {
    static constexpr TClassInfo::Factory Get()
    {
        if constexpr (std::is_abstract_v<C> ||
                      !(std::is_constructible_v<C, TComponent *> || std::is_default_constructible_v<C>))
            return nullptr;
        else
            return &NewOf<C>;
    }
};

template <class C, class = void> struct HasOwnPublish : std::false_type {
};
template <class C>
struct HasOwnPublish<C, std::void_t<decltype(&C::Publish)>>
    : std::bool_constant<std::is_same_v<decltype(&C::Publish), void (*)(TPublisher<C> &)>> {
};

template <class C> void RunPublish(TClassInfo &ci, TClassTables &tables); // defined in TypInfo.h

template <class C> constexpr TClassInfo::PublishFn PublishOf()
{
    if constexpr (HasOwnPublish<C>::value)
        return &RunPublish<C>;
    else
        return nullptr;
}
} // namespace detail

} // namespace ixo

// Declares the class's identity. Put it first in the class body.
#define IXO_CLASS(Cls, Base)                                                                                           \
public:                                                                                                                \
    using inherited = Base;                                                                                            \
    static const ::ixo::TClassInfo &StaticClass()                                                                      \
    {                                                                                                                  \
        static const ::ixo::TClassInfo info(#Cls, &Base::StaticClass(), ::ixo::detail::NewOfFn<Cls>::Get(),            \
                                            ::ixo::detail::PublishOf<Cls>());                                          \
        return info;                                                                                                   \
    }                                                                                                                  \
    const ::ixo::TClassInfo *ClassType() const override                                                                \
    {                                                                                                                  \
        return &StaticClass();                                                                                         \
    }                                                                                                                  \
    QString ClassName() const override                                                                                 \
    {                                                                                                                  \
        return QStringLiteral(#Cls);                                                                                   \
    }                                                                                                                  \
                                                                                                                       \
private:

#include "framework/classes/TypInfo.h"
