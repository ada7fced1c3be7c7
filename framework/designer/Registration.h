#pragma once
// What a component library registers with the design host: palette pages
// with their component classes, classes known to the designer without a
// palette entry, and image resources (the palette's pictures among them).
// Component editors register through DesignIntf.h.
//
// The registries belong to the design host's unit: they are emptied when
// the library that holds the host (the design-time package) is unloaded.
#include "framework/classes/ClassInfo.h"
#include "framework/designer/IxoDesignExport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <vector>

namespace ixo {

// ---- palette ------------------------------------------------------------------------

// Puts the classes on the palette page `page`, after those already there, and
// registers them for streaming (RegisterClass). Pages keep the order in
// which they were first named, classes the order of the calls; a class
// already on the page keeps its place. Page names are compared ignoring case.
IXO_DESIGN_EXPORT void RegisterComponents(const QString &page, std::initializer_list<const TClassInfo *> classes);
template <class... C> void RegisterComponents(const QString &page)
{
    RegisterComponents(page, {&C::StaticClass()...});
}
// Makes the classes known to the designer without a palette entry (they
// may be created in the designer, by code or by pasting). Streaming needs
// RegisterClass besides.
IXO_DESIGN_EXPORT void RegisterNoIcon(std::initializer_list<const TClassInfo *> classes);
template <class... C> void RegisterNoIcon()
{
    RegisterNoIcon({&C::StaticClass()...});
}

// The palette's pages in order.
IXO_DESIGN_EXPORT QStringList PalettePages();
// The classes of a page in order (none for an unknown page).
IXO_DESIGN_EXPORT std::vector<const TClassInfo *> PaletteClasses(const QString &page);
// Whether a component of the class may be created in the designer: a class
// registered through RegisterComponents or RegisterNoIcon that can be made.
IXO_DESIGN_EXPORT bool CanCreateInDesigner(const TClassInfo &cls);

// ---- image resources -------------------------------------------------------------------

// Image resources by name (names compared ignoring case), the bytes of an
// image file (BMP, PNG ...). A library registers those it embeds while it is
// loaded and takes them back when it is unloaded; registering a name again
// replaces the bytes.
IXO_DESIGN_EXPORT void RegisterImageResource(const QString &name, const QByteArray &bytes);
IXO_DESIGN_EXPORT void UnregisterImageResource(const QString &name);
// The bytes of the resource, empty when there is none.
IXO_DESIGN_EXPORT QByteArray FindImageResource(const QString &name);
// The palette picture of a class: the image resource named by its class
// name in upper case ("TVRNREPORT"); empty when there is none.
IXO_DESIGN_EXPORT QByteArray PaletteImage(const TClassInfo &cls);

} // namespace ixo
