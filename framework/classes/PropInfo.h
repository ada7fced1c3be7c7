#pragma once
// Published-property descriptors (filled in by the streaming stage).
#include "framework/classes/TypInfo.h"

namespace ixo {

struct TPropInfo {
    QString Name;
    virtual ~TPropInfo() = default;
};

template <class C> class TPropPublisher {
public:
    explicit TPropPublisher(TPublisherBase &base) : FBase(base) {}

protected:
    TPublisherBase &FBase;
};

} // namespace ixo
