/*
 * Gives TPersistent its class registration, chained to TObject's, and the default assignment
 * protocol. Assign hands the copy to the source's AssignTo, and the base AssignTo raises
 * EConvertError, so a copy succeeds only when a subclass overrides one of the two sides.
 */
#include "framework/classes/Persistent.h"

#include "framework/rtl/Exceptions.h"

namespace ixo {

const TClassInfo &TPersistent::StaticClass()
{
    static const TClassInfo info("TPersistent", &TObject::StaticClass(), detail::NewOfFn<TPersistent>::Get(), nullptr);
    return info;
}

QString TPersistent::ClassName() const
{
    return TObject::ClassName();
}

QString TPersistent::GetNamePath() const
{
    return ClassName();
}

void TPersistent::Assign(const TPersistent *source)
{
    if (source) {
        // The source decides whether it can write itself into this object's class.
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
