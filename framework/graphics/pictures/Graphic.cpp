/*
 * Gives every graphic its file, byte and copy helpers, all built on the subclass's LoadFromStream
 * and SaveToStream; SaveToFile hands SaveFileReplacing a callback that saves into the stream it is
 * given.
 */
#include "framework/graphics/pictures/Graphic.h"

#include "framework/rtl/Streams.h"

#include <typeinfo>

namespace ixo {

void TGraphic::LoadFromFile(const QString &fileName)
{
    TFileStream stream(fileName, fmOpenRead);
    LoadFromStream(stream);
}

void TGraphic::SaveToFile(const QString &fileName) const
{
    SaveFileReplacing(fileName, [this](TStream &stream) { SaveToStream(stream); });
}

QByteArray TGraphic::SaveToBytes() const
{
    TMemoryStream stream;
    SaveToStream(stream);
    return stream.Data();
}

void TGraphic::Assign(const TPersistent *source)
{
    if (!source) {
        Clear();
        return;
    }
    if (source == this) return;
    // Only the exact same dynamic class is copied, by reloading the source's saved bytes; a source
    // that saves nothing clears this graphic.
    if (typeid(*source) == typeid(*this)) {
        TMemoryStream stream(static_cast<const TGraphic *>(source)->SaveToBytes());
        if (stream.Size() == 0)
            Clear();
        else
            LoadFromStream(stream);
        return;
    }
    TPersistent::Assign(source);
}

} // namespace ixo
