/*
 * Reaches published properties by dotted path for the design host, and maps references to and from
 * their written names. FindPropSlot walks class-valued properties to the named one, while
 * ReferenceSlots collects the writable component-reference properties of a component and of its
 * non-component sub-objects, down to a fixed depth. TModuleFinderScope registers a finder over the
 * session's open modules while it lives and unregisters it in its destructor, so it must outlive
 * any read that depends on it.
 */
#include "framework/designer/DesignProps.h"

#include "framework/classes/Filer.h"
#include "framework/designer/DesignSession.h"
#include "framework/rtl/SysUtils.h"

namespace ixo {

namespace {
// Sub-objects hold sub-objects rarely and never deeply; a limit keeps an
// object that publishes itself from looping.
constexpr int MaxSubObjectDepth = 8;

void CollectReferences(TObject *object, const QString &prefix, int depth, std::vector<TPropSlot> &out)
{
    for (const TPropInfo *p : object->ClassType()->Properties()) {
        if (p->Kind == TPropKind::pkComponent && p->Writable()) {
            out.push_back({object, p, prefix + p->Name});
        } else if (p->Kind == TPropKind::pkClass && depth < MaxSubObjectDepth) {
            TObject *sub = p->GetObj(object);
            // A sub-object that is itself a component is not entered, so only plain sub-objects
            // add prefixed paths such as "Font.Name".
            if (sub && !dynamic_cast<TComponent *>(sub))
                CollectReferences(sub, prefix + p->Name + QLatin1Char('.'), depth + 1, out);
        }
    }
}
} // namespace

TPropSlot FindPropSlot(TObject *instance, const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('.'));
    TObject *obj = instance;
    for (qsizetype i = 0; obj && i < parts.size(); ++i) {
        const TPropInfo *p = obj->ClassType()->FindProperty(parts[i]);
        if (!p) return {};
        // On the last part the slot keeps the whole path: "Font.Name" gives the Font object and
        // its Name property. Every earlier part must be class-valued, and a null sub-object ends
        // the loop with an empty slot.
        if (i + 1 == parts.size()) return {obj, p, path};
        if (p->Kind != TPropKind::pkClass) return {};
        obj = p->GetObj(obj);
    }
    return {};
}

std::vector<TPropSlot> ReferenceSlots(TComponent *component)
{
    std::vector<TPropSlot> out;
    CollectReferences(component, QString(), 0, out);
    return out;
}

TComponent *ResolveReferenceName(TComponent *root, const TDesignSession &session, const QString &name)
{
    const QStringList parts = name.split(QLatin1Char('.'));
    TComponent *c = root->FindComponent(parts[0]);
    if (!c && (SameText(parts[0], QStringLiteral("Owner")) || SameText(parts[0], root->Name()))) c = root;
    if (!c)
        if (TDesignModule *m = session.FindModule(parts[0])) c = m->GetRoot();
    for (qsizetype i = 1; c && i < parts.size(); ++i)
        if (!SameText(parts[i], QStringLiteral("Owner"))) c = c->FindComponent(parts[i]);
    return c;
}

QString ForeignReferenceName(const TComponent *target)
{
    if (target->Owner() && !target->Owner()->Name().isEmpty())
        return target->Owner()->Name() + QLatin1Char('.') + target->Name();
    return target->Name();
}

TModuleFinderScope::TModuleFinderScope(const TDesignSession &session)
    : FHandle(RegisterFindGlobalComponent([&session](const QString &name) -> TComponent * {
          TDesignModule *m = session.FindModule(name);
          return m ? m->GetRoot() : nullptr;
      }))
{
}

TModuleFinderScope::~TModuleFinderScope()
{
    UnregisterFindGlobalComponent(FHandle);
}

} // namespace ixo
