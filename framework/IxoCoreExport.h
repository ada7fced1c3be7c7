#pragma once
// What libixocore shows to the programs and libraries that link it. The
// library is built with hidden visibility: a class or function is part of
// its ABI only when its declaration carries IXO_CORE_EXPORT. Classes export
// their vtables, type information (exceptions thrown across libraries
// are caught by it) and the class information of IXO_CLASS, so that each
// exists once in a process.
//
// IXO_CORE_AUTOTEST_EXPORT marks what only this tree's own tests and tools
// reach behind the installed headers: exported in the developer build
// (IXO_DEVELOPER_BUILD, on with the tests), hidden in a package built
// without them.
#include <QtCore/qglobal.h>

#if defined(IXO_BUILD_CORE)
#define IXO_CORE_EXPORT Q_DECL_EXPORT
#else
#define IXO_CORE_EXPORT Q_DECL_IMPORT
#endif

#if defined(IXO_DEVELOPER_EXPORTS)
#define IXO_CORE_AUTOTEST_EXPORT IXO_CORE_EXPORT
#else
#define IXO_CORE_AUTOTEST_EXPORT
#endif
