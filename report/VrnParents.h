#pragma once
// What a refused parent says. The objects of a report accept only certain
// parents; a refusal is the silent abort, which the designer does not show,
// but a definition that is read reports it, and then its text tells what
// was refused ("a band cannot hold a band").
#include "framework/classes/Component.h"

namespace ixo {

class TWinControl;

// Raises the silent abort for `child` given the parent `parent`.
[[noreturn]] void VrnRefuseParent(const TComponent *child, const TWinControl *parent);

} // namespace ixo
