#pragma once
// The page's lists of reachable data sources (FullDSList with the full
// names in FullDSNames), which the page's guides and the Data Control
// Center are keyed by. The band manager and the variable property editor
// both fill them here, by one rule, so which guides a page gets does not
// depend on which of the two filled the lists last.
#include "framework/designer/IxoDesignExport.h"

#include <QString>

namespace ixo {

class IDesigner;
class TVrnPage;

// Empties the page's lists, then offers them every data source the
// designer names that the designed form reaches (VrnAddDataList with each
// name): the form's own, and those of another open module only when a
// component of the form already refers to that module.
IXO_DESIGN_AUTOTEST_EXPORT void VrnSetDataLists(TVrnPage &page, IDesigner &designer);

// Appends the data source the designer finds by `name` to the page's lists
// under that name. Nothing happens for a name that gives no data source,
// for a data source already listed, and for one that the designed root
// inherits from a form open beside it: a data source that is not itself
// inherited (csAncestor), that the designer can link to, and whose owner's
// class is a proper ancestor of the designed root's class. That form's
// data source reaches the root as the inherited copy, which is listed
// instead.
IXO_DESIGN_AUTOTEST_EXPORT void VrnAddDataList(TVrnPage &page, IDesigner &designer, const QString &name);

} // namespace ixo
