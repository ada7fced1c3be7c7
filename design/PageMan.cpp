#include "design/PageMan.h"

namespace ixo {

TVrnPageManager::TVrnPageManager(TComponent *owner) : TForm(owner) {}

} // namespace ixo
