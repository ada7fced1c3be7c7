#include "framework/rtl/UnitInit.h"

#include <algorithm>

namespace ixo {

namespace {
// A group is the units one start took up: a library's, or those of
// InitializeUnits (kExplicitGroup). Units not yet started have no group.
constexpr int kNoGroup = 0;
constexpr int kExplicitGroup = -1;

struct Unit {
    int Order;
    const char *Name;
    std::function<void()> Init, Fini;
    int Group = kNoGroup;
    bool Ran = false;
};

struct Registry {
    std::vector<Unit> Units; // started groups first, in the order they started
    int NextGroup = 1;
    int ExplicitCount = 0;
};

Registry &Reg()
{
    // Never destroyed: shut-down work runs from the libraries' unload hooks,
    // after the process's static objects may be gone.
    static auto *reg = new Registry;
    return *reg;
}

// Gives every unit without a group the group, sorts them by order behind the
// units already started, and runs their initializations.
void StartPending(int group)
{
    auto &units = Reg().Units;
    auto first = std::stable_partition(units.begin(), units.end(), [](const Unit &u) { return u.Group != kNoGroup; });
    std::stable_sort(first, units.end(), [](const Unit &a, const Unit &b) { return a.Order < b.Order; });
    const size_t from = size_t(first - units.begin());
    for (size_t i = from; i < units.size(); ++i)
        units[i].Group = group;
    // By index: an initialization may register a unit of its own.
    for (size_t i = from; i < units.size() && units[i].Group == group; ++i) {
        std::function<void()> init = units[i].Init;
        units[i].Ran = true;
        if (init) init();
    }
}

// Runs the finalizations of the group in the reverse order. A library's
// units are forgotten (their code leaves with the library); those of
// InitializeUnits stay, to start again on the next InitializeUnits.
void StopGroup(int group, bool forget)
{
    auto &units = Reg().Units;
    for (size_t i = units.size(); i-- > 0;) {
        if (units[i].Group != group || !units[i].Ran) continue;
        units[i].Ran = false;
        std::function<void()> fini = units[i].Fini;
        if (fini) fini();
    }
    if (forget) {
        std::erase_if(units, [group](const Unit &u) { return u.Group == group; });
        return;
    }
    for (Unit &u : units)
        if (u.Group == group) u.Group = kNoGroup;
}
} // namespace

UnitRegistration::UnitRegistration(int order, const char *name, std::function<void()> init, std::function<void()> fini)
{
    Reg().Units.push_back({order, name, std::move(init), std::move(fini)});
}

int StartLibraryUnits()
{
    const int group = Reg().NextGroup++;
    StartPending(group);
    return group;
}

void StopLibraryUnits(int handle)
{
    if (handle > kNoGroup) StopGroup(handle, true);
}

void InitializeUnits()
{
    if (Reg().ExplicitCount++ > 0) return;
    StartPending(kExplicitGroup);
}

void FinalizeUnits()
{
    Registry &reg = Reg();
    if (reg.ExplicitCount == 0 || --reg.ExplicitCount > 0) return;
    StopGroup(kExplicitGroup, false);
}

bool UnitsInitialized()
{
    const Registry &reg = Reg();
    return reg.ExplicitCount > 0 ||
           std::any_of(reg.Units.begin(), reg.Units.end(), [](const Unit &u) { return u.Ran; });
}

std::vector<std::string> StartedUnits()
{
    std::vector<std::string> names;
    for (const Unit &u : Reg().Units)
        if (u.Ran) names.emplace_back(u.Name);
    return names;
}

} // namespace ixo
