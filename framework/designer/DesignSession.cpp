// The session: opening, naming and closing modules, and its listeners. The
// designer roles of a module are in DesignModule.cpp.
#include "framework/designer/DesignSession.h"

#include "framework/classes/DataModule.h"
#include "framework/classes/Filer.h"
#include "framework/designer/DesignProps.h"
#include "framework/designer/Registration.h"
#include "framework/designer/StandIn.h"
#include "framework/forms/Forms.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"

#include <QRegularExpression>
#include <algorithm>

namespace ixo {

IDesignNotification::~IDesignNotification() = default;

namespace {

// The head of a form text: "object Name: TClass" (or inherited, inline).
struct Head {
    QString Name;
    QString ClassName;
};

Head ParseHead(const QString &text)
{
    // Matches an optional BOM, leading space and the keyword in any case, then an optional "Name:"
    // and the class: "inherited Form2: TForm2" gives Form2 and TForm2, while "object TForm1" gives
    // an empty name and TForm1.
    static const QRegularExpression re(
        QStringLiteral(R"(^\x{FEFF}?\s*(?:object|inherited|inline)\s+(?:([A-Za-z_]\w*)\s*:\s*)?([A-Za-z_]\w*))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return {};
    return {m.captured(1), m.captured(2)};
}

QString WithoutBom(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
}

} // namespace

// ---- stand-in roots ------------------------------------------------------------------------

TComponent *MakeStandIn(TModuleKind kind, const QString &className)
{
    if (kind == TModuleKind::mkDataModule) return new TStandInDataModule(className);
    return new TStandInForm(className);
}

TComponent *MakeRootLike(TComponent *root)
{
    if (dynamic_cast<TStandInForm *>(root)) return new TStandInForm(root->ClassName());
    if (dynamic_cast<TStandInDataModule *>(root)) return new TStandInDataModule(root->ClassName());
    // A root of a registered class is instantiated without an owner, like the one it copies.
    return static_cast<TComponent *>(root->ClassType()->NewInstance(nullptr));
}

// ---- the session ------------------------------------------------------------------------------

TDesignSession::TDesignSession() = default;

TDesignSession::~TDesignSession()
{
    // CloseModule removes the module it closes from FModules, so the loop ends once the last
    // module has gone.
    while (!FModules.empty())
        CloseModule(FModules.back().get());
}

void TDesignSession::Tell(const std::function<void(IDesignNotification &)> &fn)
{
    // Iterates a copy, so listeners may add or remove listeners during the call; checking against
    // the live list skips any listener removed by an earlier one.
    const std::vector<IDesignNotification *> listeners = FListeners;
    for (IDesignNotification *l : listeners)
        if (std::find(FListeners.begin(), FListeners.end(), l) != FListeners.end()) fn(*l);
}

void TDesignSession::AddNotification(IDesignNotification *listener)
{
    if (listener && std::find(FListeners.begin(), FListeners.end(), listener) == FListeners.end())
        FListeners.push_back(listener);
}

void TDesignSession::RemoveNotification(IDesignNotification *listener)
{
    std::erase(FListeners, listener);
}

void TDesignSession::SetPaletteClass(const TClassInfo *cls)
{
    if (cls && !CanCreateInDesigner(*cls))
        throw EDesignError(QStringLiteral("The designer cannot create a component of the class %1").arg(cls->Name()));
    FPaletteClass = cls;
}

TDesignModule *TDesignSession::Modules(int index) const
{
    if (index < 0 || index >= ModuleCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FModules[size_t(index)].get();
}

TDesignModule *TDesignSession::FindModule(const QString &name) const
{
    if (name.isEmpty()) return nullptr;
    for (const auto &m : FModules)
        if (SameText(m->Name(), name)) return m.get();
    return nullptr;
}

TDesignModule *TDesignSession::ModuleOf(const TComponent *component) const
{
    // Climbs the owner chain from the component outward, so the nearest open root wins; a
    // component that no open root owns gives null.
    for (const TComponent *c = component; c; c = c->Owner())
        for (const auto &m : FModules)
            if (m->FRoot == c) return m.get();
    return nullptr;
}

bool TDesignSession::DesignClassInheritsFrom(const QString &className, const QString &ancestorName) const
{
    // An open module's designed class is judged by its ancestry before the class registry. A class
    // known to neither counts only as itself.
    for (const auto &m : FModules)
        if (SameText(m->DesignClassName(), className)) return m->DesignClassInheritsFrom(ancestorName);
    if (const TClassInfo *cls = GetClass(className)) return cls->InheritsFrom(ancestorName);
    return SameText(className, ancestorName);
}

TDesignModule *TDesignSession::NewModule(TModuleKind kind)
{
    const QString base = kind == TModuleKind::mkDataModule ? QStringLiteral("DataModule") : QStringLiteral("Form");
    QString name;
    // The empty name forces one pass: with Form1 and Form2 open (case ignored), n runs 1, 2, 3 and
    // gives Form3.
    for (int n = 1; name.isEmpty() || FindModule(name); ++n)
        name = base + QString::number(n);
    TComponent *root = MakeStandIn(kind, QLatin1Char('T') + name);
    root->SetName(name);
    // A new form is called by its name, as its window's title says, until
    // the user gives it a caption of its own.
    if (auto *form = dynamic_cast<TCustomForm *>(root)) form->SetCaption(name);
    // Designing is set before the module exists, so the designer sees a root that is already in
    // design state.
    root->SetDesigning(true);
    auto *module = new TDesignModule(*this, root, root->ClassName(), {}, QString());
    FModules.emplace_back(module);
    return module;
}

void TDesignSession::Read(const QString &text, TComponent *root, std::vector<TDesignModule::Kept> *unresolved)
{
    // The finder is registered only for this read, so "Module.Name" references resolve against the
    // modules open at this moment.
    TModuleFinderScope finder(*this);
    TMemoryStream stream(text.toUtf8());
    TReader reader(stream);
    reader.SetNameOnlyEvents(true);
    reader.ReadRootComponent(root);
    // The ancestor pass and the module's own pass append to the same list, so Open sees the
    // unresolved references of both texts.
    if (unresolved)
        for (const auto &u : reader.UnresolvedReferenceList())
            unresolved->push_back({u.Instance, u.Path, u.Name});
}

TComponent *TDesignSession::MakeRoot(const QString &className, TModuleKind kind) const
{
    const TClassInfo *cls = className.isEmpty() ? nullptr : GetClass(className);
    if (!cls)
        return MakeStandIn(
            kind, className.isEmpty()
                      ? (kind == TModuleKind::mkDataModule ? QStringLiteral("TDataModule") : QStringLiteral("TForm"))
                      : className);
    const QString refusal = QStringLiteral("A component of the class %1 cannot be the root of a designed module");
    if (!cls->InheritsFrom(&TComponent::StaticClass()) || !cls->CanCreate())
        throw EDesignError(refusal.arg(cls->Name()));
    auto *root = static_cast<TComponent *>(cls->NewInstance(nullptr));
    // A class that is not IDesignable is still instantiated; the instance is freed before raising,
    // so nothing is left behind.
    if (!dynamic_cast<IDesignable *>(root)) {
        root->Free();
        throw EDesignError(refusal.arg(cls->Name()));
    }
    return root;
}

TDesignModule *TDesignSession::OpenModule(const QString &text, const TOpenOptions &options)
{
    return Open(text, options, QString());
}

TDesignModule *TDesignSession::OpenFile(const QString &fileName, const TOpenOptions &options)
{
    QByteArray bytes;
    {
        // The file stream is closed at the end of this block, before the bytes are checked and
        // parsed.
        TFileStream file(fileName, fmOpenRead);
        bytes = file.ReadBytes(file.Size());
    }
    // A binary stream is recognised by its leading signature and refused before any parsing.
    if (bytes.startsWith("TPF0"))
        throw EReadError(QStringLiteral("Binary form streams are not supported; the text form is expected"));
    return Open(WithoutBom(bytes), options, fileName);
}

TDesignModule *TDesignSession::Open(const QString &text, const TOpenOptions &options, const QString &fileName)
{
    const Head head = ParseHead(text);
    const QString ancestorClass =
        options.AncestorText.isEmpty() ? QString() : ParseHead(options.AncestorText).ClassName;
    // MakeRoot can raise before the try block; at that point no root exists, so there is nothing
    // to free.
    TComponent *root = MakeRoot(head.ClassName, options.StandIn);
    std::vector<TDesignModule::Kept> unresolved;
    try {
        root->SetDesigning(true);
        // The ancestor text is read before the root is marked as an ancestor, and the module's own
        // text after, so components from the ancestor carry csAncestor and those the descendant
        // adds do not.
        if (!options.AncestorText.isEmpty()) {
            Read(options.AncestorText, root, &unresolved);
            root->SetAncestor(true);
        }
        Read(text, root, &unresolved);
        if (root->Name().isEmpty()) {
            // An unnamed root is named after its class without the leading T: for class TReport,
            // with Report1 already open, it becomes Report2.
            const QString base = root->ClassName().mid(root->ClassName().startsWith(QLatin1Char('T')) ? 1 : 0);
            QString name;
            for (int n = 1; name.isEmpty() || FindModule(name); ++n)
                name = base + QString::number(n);
            root->SetName(name);
        } else if (TDesignModule *other = FindModule(root->Name())) {
            // The module's name is the root's: two open modules cannot share it.
            const bool form = dynamic_cast<TCustomForm *>(other->GetRoot()) != nullptr;
            throw EComponentError(
                QStringLiteral("A %1 named %2 is already open%3: close it before opening this file.")
                    .arg(form ? QStringLiteral("form") : QStringLiteral("module"), root->Name(),
                         other->FileName().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(other->FileName())));
        }
    } catch (...) {
        // On any failure while reading or naming, the root is freed and the exception passes on,
        // so no module is added.
        root->Free();
        throw;
    }
    QStringList ancestry;
    // An ancestor of the root's own class adds nothing to the ancestry. Otherwise the ancestry is
    // the ancestor class, followed by that class's own designed ancestry when it is open.
    if (!ancestorClass.isEmpty() && !SameText(ancestorClass, root->ClassName())) {
        ancestry << ancestorClass;
        for (const auto &m : FModules)
            if (SameText(m->DesignClassName(), ancestorClass)) {
                ancestry << m->FDesignAncestry;
                break;
            }
    }
    auto *module = new TDesignModule(*this, root, root->ClassName(), ancestry, options.AncestorText);
    FModules.emplace_back(module);
    module->FFileName = fileName;
    // A reference whose instance was freed during reading is dropped rather than kept.
    for (const auto &k : unresolved)
        if (TComponent *instance = k.Instance.Get()) module->Keep(instance, k.Path, k.Name);
    // References of the modules already open to this one resolve now.
    for (const auto &m : FModules)
        if (m.get() != module) m->ResolveKept();
    return module;
}

void TDesignSession::CloseModule(TDesignModule *module)
{
    auto it = std::find_if(FModules.begin(), FModules.end(), [module](const auto &m) { return m.get() == module; });
    if (it == FModules.end()) return;
    // Listeners are told while the module is still listed and its root is intact.
    Tell([module](IDesignNotification &l) { l.ModuleClosing(*module); });
    // The iterator is found again because a listener may have changed FModules during Tell, which
    // would invalidate the first one.
    it = std::find_if(FModules.begin(), FModules.end(), [module](const auto &m) { return m.get() == module; });
    if (it == FModules.end()) return; // a listener closed it meanwhile
    // The module leaves the list first, so FindModule no longer finds it; the unique_ptr keeps it
    // alive until the function returns.
    std::unique_ptr<TDesignModule> owned = std::move(*it);
    FModules.erase(it);
    TComponent *root = module->FRoot;
    module->Detach();
    // Every other module keeps its references into the closing root and drops its ancestor copy
    // before the root is freed.
    for (const auto &m : FModules) {
        m->KeepReferencesInto(root);
        m->DropAncestorCopy();
    }
    // The root is freed only after the designer has been detached, and the module itself is
    // destroyed when owned goes out of scope.
    root->Free();
}

// ---- designed classes -----------------------------------------------------------------------

QString DesignClassName(const TComponent *component)
{
    // A stand-in root answers with the class its stream named.
    return component ? component->ClassName() : QString();
}

bool DesignClassInheritsFrom(const TComponent *component, const QString &className)
{
    if (!component) return false;
    // Only the root of an open module answers through its designed ancestry; any other component
    // is judged by its own class.
    if (auto *module = dynamic_cast<TDesignModule *>(FindRootDesigner(component)))
        if (module->GetRoot() == component) return module->DesignClassInheritsFrom(className);
    return SameText(component->ClassName(), className) || component->InheritsFrom(className);
}

} // namespace ixo
