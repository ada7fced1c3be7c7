#pragma once
#include <QByteArray>
#include <QString>

namespace ixo::fuzz {

// Loads the bytes through TPicture (by content), IxoGetGraphic and every
// graphic class, and draws what loads on a recording and an image device
// context. Returns the number of broken rules (an exception other than the
// library's, a failed load that left a graphic behind), each told on stderr
// with `what`.
int PictureFailures(const QByteArray &bytes, const QString &what);

} // namespace ixo::fuzz
