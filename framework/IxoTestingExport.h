#pragma once
// What libixotesting (the fake printer backend and the scripted UI service)
// shows to the tests that link it; see framework/IxoCoreExport.h.
#include <QtCore/qglobal.h>

#if defined(IXO_BUILD_TESTING)
#define IXO_TESTING_EXPORT Q_DECL_EXPORT
#else
#define IXO_TESTING_EXPORT Q_DECL_IMPORT
#endif
