#pragma once
// Start-up and shut-down work of the library's units. A unit with work to do
// at load time registers an initialization and a finalization under an order
// number (IXO_UNIT below); InitializeUnits runs the initializations once, in
// order, and FinalizeUnits runs the finalizations of those that ran in reverse
// order. A load counter makes repeated calls pair up: only the first
// InitializeUnits and the last FinalizeUnits do any work.
//
// The shared library ixocore calls InitializeUnits when it is loaded and
// FinalizeUnits when it is unloaded or the process ends. An application that
// links the framework statically calls InitializeUnits itself after creating
// its QApplication (or uses ixo::TUnitScope) and FinalizeUnits before exit.
#include <functional>

namespace ixo {

struct UnitRegistration {
    UnitRegistration(int order, const char *name, std::function<void()> init, std::function<void()> fini);
};

void InitializeUnits();
void FinalizeUnits();
bool UnitsInitialized();

struct TUnitScope {
    TUnitScope() { InitializeUnits(); }
    ~TUnitScope() { FinalizeUnits(); }
    TUnitScope(const TUnitScope &) = delete;
    TUnitScope &operator=(const TUnitScope &) = delete;
};

// Unit orders, in the library's load order. Units not listed here do no start-up work.
enum UnitOrder {
    uoPrinterInfo = 100,
    uoStream = 110,
    uoMemo = 120,
    uoDebug = 130,
    uoViewer = 135,
    uoOutput = 140,
    uoFile = 150,
    uoReport = 200,
    uoDesign = 300,
};

} // namespace ixo

#define IXO_UNIT_CAT2(a, b) a##b
#define IXO_UNIT_CAT(a, b) IXO_UNIT_CAT2(a, b)
// IXO_UNIT(order, "name", init, fini) at namespace scope in the unit's .cpp.
// Registrations are constructed early (priority 1000) so that the library's
// load-time hook (priority 1001, see report/IxoCoreLoad.cpp) finds them all;
// an initialization must therefore not rely on ordinary static objects of
// this library, which are constructed after it.
#define IXO_UNIT(order, name, init, fini) \
    static ::ixo::UnitRegistration IXO_UNIT_CAT(ixo_unit_, __LINE__) __attribute__((init_priority(1000)))(order, name, init, fini)
