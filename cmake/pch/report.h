// Precompiled for the report engine and the design-time package: the
// platform layer's set and the engine's object model.
#include "framework.h"

#include "output/IxoFile.h"
#include "output/IxoOut.h"
#include "output/IxoUtil.h"
#include "report/VrnBand.h"
#include "report/VrnCtrl.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnVar.h"
