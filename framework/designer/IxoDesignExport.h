#pragma once
// What libixodesign (the design host and the design-time package) shows to
// the programs and packages that link it; see framework/IxoCoreExport.h.
#include <QtCore/qglobal.h>

#if defined(IXO_BUILD_DESIGN)
#define IXO_DESIGN_EXPORT Q_DECL_EXPORT
#else
#define IXO_DESIGN_EXPORT Q_DECL_IMPORT
#endif

#if defined(IXO_DEVELOPER_EXPORTS)
#define IXO_DESIGN_AUTOTEST_EXPORT IXO_DESIGN_EXPORT
#else
#define IXO_DESIGN_AUTOTEST_EXPORT
#endif
