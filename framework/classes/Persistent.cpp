#include "framework/classes/Persistent.h"

#include "framework/rtl/Exceptions.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace ixo {

QString TPersistent::ClassName() const
{
    // Classes that stream override this; the demangled name serves the rest.
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status),
                                                 std::free);
    QString n = QString::fromLatin1(status == 0 && name ? name.get() : typeid(*this).name());
    qsizetype colon = n.lastIndexOf(QLatin1Char(':'));
    return colon >= 0 ? n.mid(colon + 1) : n;
}

void TPersistent::Assign(const TPersistent *source)
{
    if (source) {
        source->AssignTo(this);
        return;
    }
    throw EConvertError(QStringLiteral("Cannot assign a nil to a %1").arg(ClassName()));
}

void TPersistent::AssignTo(TPersistent *dest) const
{
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(ClassName(), dest->ClassName()));
}

void TPersistent::DefineProperties(TFiler *) {}

} // namespace ixo
