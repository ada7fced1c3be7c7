#include "framework/rtl/UnitInit.h"

#include <algorithm>
#include <vector>

namespace ixo {

namespace {
struct Unit {
    int Order;
    const char *Name;
    std::function<void()> Init, Fini;
    bool Ran = false;
};

std::vector<Unit> &Units()
{
    // Never destroyed: shut-down work may run after the process's static
    // objects are gone.
    static auto *units = new std::vector<Unit>;
    return *units;
}

int gLoadCount = 0;
} // namespace

UnitRegistration::UnitRegistration(int order, const char *name, std::function<void()> init, std::function<void()> fini)
{
    Units().push_back({order, name, std::move(init), std::move(fini)});
}

void InitializeUnits()
{
    if (gLoadCount++ > 0) return;
    auto &units = Units();
    std::stable_sort(units.begin(), units.end(), [](const Unit &a, const Unit &b) { return a.Order < b.Order; });
    for (auto &u : units) {
        if (u.Init) u.Init();
        u.Ran = true;
    }
}

void FinalizeUnits()
{
    if (gLoadCount == 0 || --gLoadCount > 0) return;
    auto &units = Units();
    for (auto it = units.rbegin(); it != units.rend(); ++it) {
        if (!it->Ran) continue;
        it->Ran = false;
        if (it->Fini) it->Fini();
    }
}

bool UnitsInitialized() { return gLoadCount > 0; }

} // namespace ixo
