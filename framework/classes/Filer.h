#pragma once
// Form streaming in the text form format (stage 3 fills this in).
#include "framework/classes/Component.h"

namespace ixo {

class TFiler {
public:
    virtual ~TFiler() = default;
};

class TReader : public TFiler {
public:
    void ReadData(TComponent *instance);
};

class TWriter : public TFiler {
public:
    void WriteData(TComponent *instance);
};

} // namespace ixo
