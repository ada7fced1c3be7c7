#pragma once
#include <QByteArray>

namespace ixo::fuzz {

// Reads the input as rich text, measures it and draws it slice by slice on a
// display device context. False when an invariant breaks: the text length
// disagrees with the text, or slicing the text stops moving on.
bool RtfHolds(const QByteArray &data);

} // namespace ixo::fuzz
