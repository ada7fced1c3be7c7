/*
 * Implements the metaclass, the class registry and the root TObject. Each TClassInfo holds a name,
 * a parent link, a factory and a publish function. Its tables are built on the first OwnTables
 * call, and the lookups of properties, handlers, obsolete names and messages walk from the class
 * up its parent chain, most derived first. A process-wide hash, keyed by the upper-cased name,
 * maps class names to class infos for GetClass and FindClass. TObject supplies the root class
 * info, a ClassName worked out from RTTI, and message dispatch through the published message
 * tables.
 */
#include "framework/classes/ClassInfo.h"

#include "framework/rtl/SysUtils.h"

#include <QHash>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace ixo {

TClassTables::~TClassTables() = default;

TClassInfo::TClassInfo(const char *name, const TClassInfo *parent, Factory factory, PublishFn publish)
    : FName(QString::fromLatin1(name)), FParent(parent), FFactory(factory), FPublish(publish)
{
}

TClassInfo::~TClassInfo() = default;

bool TClassInfo::InheritsFrom(const TClassInfo *other) const
{
    // The walk starts at this class, so a class counts as inheriting from itself.
    for (const TClassInfo *c = this; c; c = c->FParent)
        if (c == other) return true;
    return false;
}

bool TClassInfo::InheritsFrom(const QString &name) const
{
    for (const TClassInfo *c = this; c; c = c->FParent)
        if (SameText(c->FName, name)) return true;
    return false;
}

TObject *TClassInfo::NewInstance(TComponent *owner) const
{
    if (!FFactory) throw EInvalidOperation(QStringLiteral("Cannot create an instance of the class %1").arg(FName));
    return FFactory(owner);
}

const TClassTables &TClassInfo::OwnTables() const
{
    // The publish function runs at most once per class. A class without one gets empty tables, so
    // later lookups never meet a null.
    if (!FTables) {
        auto tables = std::make_unique<TClassTables>();
        if (FPublish) FPublish(const_cast<TClassInfo &>(*this), *tables);
        FTables = std::move(tables);
    }
    return *FTables;
}

std::vector<const TPropInfo *> TClassInfo::Properties() const
{
    // After the first call, the cached list is returned as a copy.
    if (FAllPropsMade) return FAllProps;
    std::vector<const TPropInfo *> out;
    // Inherited properties come first, then this class's own ones. For example, a parent with A
    // and B and a child declaring B and C give A, the child's B, then C.
    if (FParent) out = FParent->Properties();
    for (const auto &p : OwnTables().Props) {
        // A redeclared property replaces the inherited one in its place.
        bool replaced = false;
        for (auto &q : out)
            if (SameText(q->Name, p->Name)) {
                q = p.get();
                replaced = true;
            }
        if (!replaced) out.push_back(p.get());
    }
    FAllProps = out;
    FAllPropsMade = true;
    return out;
}

const TPropInfo *TClassInfo::FindProperty(const QString &name) const
{
    // The most derived class is searched first, so a redeclared property is found in the same
    // version that Properties lists.
    for (const TClassInfo *c = this; c; c = c->FParent)
        for (const auto &p : c->OwnTables().Props)
            if (SameText(p->Name, name)) return p.get();
    return nullptr;
}

const THandlerInfo *FindHandler(const TClassInfo *cls, const QString &name)
{
    for (const TClassInfo *c = cls; c; c = c->Parent())
        for (const auto &h : c->OwnTables().Handlers)
            if (SameText(h.Name, name)) return &h;
    return nullptr;
}

bool IsObsoleteProperty(const TClassInfo *cls, const QString &name)
{
    for (const TClassInfo *c = cls; c; c = c->Parent())
        for (const auto &n : c->OwnTables().Obsolete)
            if (SameText(n, name)) return true;
    return false;
}

TPropInfo &TPublisherBase::AddProp(std::unique_ptr<TPropInfo> prop)
{
    FTables.Props.push_back(std::move(prop));
    // The reference stays valid as more properties are added, because each property lives in its
    // own unique_ptr.
    return *FTables.Props.back();
}

// ---- registry ---------------------------------------------------------------------

namespace {
QHash<QString, const TClassInfo *> &Registry()
{
    // A function-local static is built on first use, so registrations made during other static
    // initialisation find it ready.
    static QHash<QString, const TClassInfo *> r;
    return r;
}
} // namespace

void RegisterClass(const TClassInfo &cls)
{
    // The walk goes up from the class and stops at the first ancestor already registered as this
    // very object. A different object under the same name, compared upper-cased, throws.
    for (const TClassInfo *c = &cls; c; c = c->Parent()) {
        QString key = UpperCase(c->Name());
        auto it = Registry().constFind(key);
        if (it != Registry().constEnd()) {
            if (it.value() != c)
                throw EInvalidOperation(QStringLiteral("A class named %1 already exists").arg(c->Name()));
            break; // its ancestors are registered with it
        }
        Registry().insert(key, c);
    }
}

void UnRegisterClass(const TClassInfo &cls)
{
    auto it = Registry().find(UpperCase(cls.Name()));
    // Only the class itself is removed, and only when the name maps to this object; its ancestors
    // stay registered.
    if (it != Registry().end() && it.value() == &cls) Registry().erase(it);
}

const TClassInfo *GetClass(const QString &name)
{
    return Registry().value(UpperCase(name), nullptr);
}

const TClassInfo &FindClass(const QString &name)
{
    const TClassInfo *c = GetClass(name);
    if (!c) throw EClassNotFound(QStringLiteral("Class %1 not found").arg(name));
    return *c;
}

// ---- TObject ------------------------------------------------------------------------

const TClassInfo &TObject::StaticClass()
{
    // The root has no parent, no factory and no publish function, so NewInstance on it throws.
    static const TClassInfo info("TObject", nullptr, nullptr, nullptr);
    return info;
}

QString TObject::ClassName() const
{
    const TClassInfo *ci = ClassType();
    // A class with IXO_CLASS overrides ClassName itself; this is reached by the
    // root classes and by classes without the macro.
    int status = 0;
    // The demangled name loses its namespaces, so "ixo::sales::TFoo" gives "TFoo". A template
    // name, or an empty result, falls back to the class info's name.
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status),
                                                 std::free);
    QString n = QString::fromLatin1(status == 0 && name ? name.get() : typeid(*this).name());
    qsizetype colon = n.lastIndexOf(QLatin1Char(':'));
    n = colon >= 0 ? n.mid(colon + 1) : n;
    qsizetype angle = n.indexOf(QLatin1Char('<'));
    if (angle >= 0 || n.isEmpty()) return ci->Name();
    return n;
}

void TObject::Dispatch(TMessage &message)
{
    // The first handler matching the id wins, searching from the most derived class; an ancestor's
    // handler for the same id is not called.
    for (const TClassInfo *c = ClassType(); c; c = c->Parent())
        for (const auto &h : c->OwnTables().Messages)
            if (h.Msg == message.Msg) {
                h.Call(this, message);
                return;
            }
    DefaultHandler(message);
}

void TObject::DefaultHandler(TMessage &) {}

} // namespace ixo
