/*
 * Keeps the design host's registries: palette pages with their classes, classes that can be
 * created without an icon, component editor factories, deletion questions and image bytes. Every
 * function reaches them through Reg(), which makes the single Registries object on demand. The
 * DesignHost unit's finalizer deletes that object and resets the pointer, so a later call starts
 * again from empty registries. Lookups run linearly over vectors in registration order, except for
 * the image hash.
 */
#include "framework/designer/Registration.h"

#include "framework/designer/DesignIntf.h"
#include "framework/rtl/SysUtils.h"
#include "framework/rtl/UnitInit.h"

#include <QHash>
#include <algorithm>

namespace ixo {

namespace {

// One palette page; Classes keeps the order of the calls and holds no duplicates.
struct PalettePage {
    QString Name;
    std::vector<const TClassInfo *> Classes;
};

struct ComponentEditorRegistration {
    const TClassInfo *Class;
    TComponentEditorFactory Factory;
};

struct Registries {
    std::vector<PalettePage> Pages;
    std::vector<const TClassInfo *> NoIcon;
    std::vector<ComponentEditorRegistration> Editors;
    std::vector<std::pair<const TClassInfo *, TDeleteQuestion>> DeleteQuestions;
    QHash<QString, QByteArray> Images; // by upper-case name
};

// Made on first use, by a plain pointer that needs no constructor: a
// library's start-up may register before ordinary static objects exist.
// The host's unit frees it when the library that holds the host goes, with
// the code its editor factories point into.
Registries *gRegistries = nullptr;

Registries &Reg()
{
    // After the unit's finalizer has reset the pointer, the next call makes fresh, empty
    // registries.
    if (!gRegistries) gRegistries = new Registries;
    return *gRegistries;
}

IXO_UNIT(uoDesignHost, "DesignHost", nullptr, [] {
    delete gRegistries;
    gRegistries = nullptr;
});

// Compares pointers, so a class info counts only once.
bool Listed(const std::vector<const TClassInfo *> &list, const TClassInfo *cls)
{
    return std::find(list.begin(), list.end(), cls) != list.end();
}

} // namespace

// ---- palette ------------------------------------------------------------------------

void RegisterComponents(const QString &page, std::initializer_list<const TClassInfo *> classes)
{
    auto &pages = Reg().Pages;
    // Page names match ignoring case, and the spelling used first is the one kept.
    auto it = std::find_if(pages.begin(), pages.end(), [&](const PalettePage &p) { return SameText(p.Name, page); });
    if (it == pages.end()) it = pages.insert(pages.end(), PalettePage{page, {}});
    for (const TClassInfo *cls : classes) {
        // Null entries are skipped and not registered.
        if (!cls) continue;
        // RegisterClass runs even for a class that is already on the page.
        RegisterClass(*cls);
        if (!Listed(it->Classes, cls)) it->Classes.push_back(cls);
    }
}

void RegisterNoIcon(std::initializer_list<const TClassInfo *> classes)
{
    // Null entries and duplicates are dropped.
    for (const TClassInfo *cls : classes)
        if (cls && !Listed(Reg().NoIcon, cls)) Reg().NoIcon.push_back(cls);
}

QStringList PalettePages()
{
    QStringList names;
    for (const PalettePage &p : Reg().Pages)
        names << p.Name;
    return names;
}

std::vector<const TClassInfo *> PaletteClasses(const QString &page)
{
    for (const PalettePage &p : Reg().Pages)
        if (SameText(p.Name, page)) return p.Classes;
    return {};
}

bool CanCreateInDesigner(const TClassInfo &cls)
{
    // Only a TComponent descendant that can be created qualifies, and this is checked before any
    // registry is consulted.
    if (!cls.CanCreate() || !cls.InheritsFrom(&TComponent::StaticClass())) return false;
    if (Listed(Reg().NoIcon, &cls)) return true;
    return std::any_of(Reg().Pages.begin(), Reg().Pages.end(),
                       [&](const PalettePage &p) { return Listed(p.Classes, &cls); });
}

// ---- image resources -------------------------------------------------------------------

void RegisterImageResource(const QString &name, const QByteArray &bytes)
{
    // A copy of its own: the bytes may lie in the library that registers them.
    QByteArray copy(bytes.constData(), bytes.size());
    // Keys are upper-cased, so "Logo" and "LOGO" share one entry, and insert replaces the earlier
    // bytes.
    Reg().Images.insert(UpperCase(name), copy);
}

void UnregisterImageResource(const QString &name)
{
    Reg().Images.remove(UpperCase(name));
}

QByteArray FindImageResource(const QString &name)
{
    return Reg().Images.value(UpperCase(name));
}

QByteArray PaletteImage(const TClassInfo &cls)
{
    return FindImageResource(UpperCase(cls.Name()));
}

// ---- component editors --------------------------------------------------------------------

void RegisterComponentEditor(const TClassInfo &componentClass, TComponentEditorFactory factory)
{
    if (!factory) throw EDesignError(QStringLiteral("No component editor given for %1").arg(componentClass.Name()));
    Reg().Editors.push_back({&componentClass, std::move(factory)});
}

std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent *component, IDesigner *designer)
{
    const ComponentEditorRegistration *best = nullptr;
    // Starting at -1 lets any matching registration be taken, including one at depth zero.
    int bestDepth = -1;
    if (component)
        for (const ComponentEditorRegistration &r : Reg().Editors) {
            if (!component->InheritsFrom(*r.Class)) continue;
            // The most derived class wins; of equals, the later registration.
            const int depth = r.Class->Depth();
            // The >= lets a later registration of equal depth replace an earlier one. With editors
            // for classes at depths 3 and 5, a component of the deeper class gets that class's
            // editor.
            if (depth >= bestDepth) {
                best = &r;
                bestDepth = depth;
            }
        }
    if (best)
        if (std::unique_ptr<TComponentEditor> editor = best->Factory(component, designer)) return editor;
    return std::make_unique<TComponentEditor>(component, designer);
}

// ---- questions before a deletion ------------------------------------------------------------

void RegisterDeleteQuestion(const TClassInfo &componentClass, TDeleteQuestion question)
{
    if (!question) throw EDesignError(QStringLiteral("No question given for %1").arg(componentClass.Name()));
    Reg().DeleteQuestions.emplace_back(&componentClass, std::move(question));
}

QString DeleteQuestion(TComponent *component)
{
    if (!component) return {};
    // Questions are tried in registration order; the first non-empty text wins, and an empty text
    // lets the next matching question answer.
    for (const auto &[cls, question] : Reg().DeleteQuestions)
        if (component->InheritsFrom(*cls))
            if (QString text = question(component); !text.isEmpty()) return text;
    return {};
}

} // namespace ixo
