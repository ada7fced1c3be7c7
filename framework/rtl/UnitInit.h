#pragma once
// Start-up and shut-down work of units. A unit with work to do at load time
// registers an initialization and a finalization under an order number
// (IXO_UNIT below). The units of one shared library start together when the
// library is loaded, lowest order first, and stop when it is unloaded (or the
// process ends), in the reverse order: the library's load hook calls
// StartLibraryUnits and StopLibraryUnits (IXO_LIBRARY_UNITS). A library
// loaded later, such as a design-time package, starts its own units then,
// after those of the libraries it builds on, and stops them before those.
//
// Order numbers are compared only among the units of one library. Each layer
// declares the orders of its own units beside them; a layer's orders lie above
// those of the layers it builds on (this layer's own units use 0 to 99).
//
// An application that links the object code of the units itself, instead of
// a shared library with a load hook, calls InitializeUnits after creating its
// QApplication (or keeps an ixo::TUnitScope alive in main) and FinalizeUnits
// before exit. Those calls pair up: only the first InitializeUnits and the
// last FinalizeUnits do any work, and they start and stop only units that no
// library's load hook started.
#include "framework/IxoCoreExport.h"

#include <functional>
#include <string>
#include <vector>

namespace ixo {

struct IXO_CORE_EXPORT UnitRegistration {
    UnitRegistration(int order, const char *name, std::function<void()> init, std::function<void()> fini);
};

// Starts, in order, every unit registered since the last start: the units of
// the library being loaded. Returns the handle StopLibraryUnits takes.
IXO_CORE_EXPORT int StartLibraryUnits();
// Stops the units StartLibraryUnits started under the handle, in the reverse
// order, and forgets them (their code goes with the library).
IXO_CORE_EXPORT void StopLibraryUnits(int handle);

IXO_CORE_EXPORT void InitializeUnits();
IXO_CORE_EXPORT void FinalizeUnits();
// True while any units of a library or of InitializeUnits are started.
IXO_CORE_EXPORT bool UnitsInitialized();
// The names of the started units, in the order they started.
IXO_CORE_EXPORT std::vector<std::string> StartedUnits();

struct IXO_CORE_EXPORT TUnitScope {
    TUnitScope() { InitializeUnits(); }
    ~TUnitScope() { FinalizeUnits(); }
    TUnitScope(const TUnitScope &) = delete;
    TUnitScope &operator=(const TUnitScope &) = delete;
};

// Orders of this layer's own units.
enum FrameworkUnitOrder {
    uoApplication = 10,
    uoDesignHost = 50,        // framework/designer, in the design-time package
    uoDesignHostEditors = 51, // its property editors
};

} // namespace ixo

#define IXO_UNIT_CAT2(a, b) a##b
#define IXO_UNIT_CAT(a, b) IXO_UNIT_CAT2(a, b)
// IXO_UNIT(order, "name", init, fini) at namespace scope in the unit's .cpp.
// Registrations are constructed early (priority 1000) so that the library's
// load hook (priority 1001, IXO_LIBRARY_UNITS) finds them all; an
// initialization must therefore not rely on ordinary static objects of its
// library, which are constructed after it.
#define IXO_UNIT(order, name, init, fini)                                                                              \
    static ::ixo::UnitRegistration IXO_UNIT_CAT(ixo_unit_, __LINE__)                                                   \
        __attribute__((init_priority(1000))) (order, name, init, fini)

// IXO_LIBRARY_UNITS() once in each shared library: its load hook starts the
// library's units when the library is loaded and stops them when it is
// unloaded or the process ends.
#define IXO_LIBRARY_UNITS()                                                                                            \
    namespace {                                                                                                        \
    int ixo_library_units = -1;                                                                                        \
    __attribute__((constructor(1001))) void IxoLibraryLoad()                                                           \
    {                                                                                                                  \
        ixo_library_units = ::ixo::StartLibraryUnits();                                                                \
    }                                                                                                                  \
    __attribute__((destructor(1001))) void IxoLibraryUnload()                                                          \
    {                                                                                                                  \
        ::ixo::StopLibraryUnits(ixo_library_units);                                                                    \
    }                                                                                                                  \
    }
