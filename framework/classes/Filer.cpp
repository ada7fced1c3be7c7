#include "framework/classes/Filer.h"

namespace ixo {

void TReader::ReadData(TComponent *) {}
void TWriter::WriteData(TComponent *) {}

} // namespace ixo
