#pragma once
// TPicture: holds any one graphic (bitmap, icon, metafile, PNG, GIF, JPEG)
// and loads a stream or file by its content, whatever its name says.
//
// In a form it is stored as the binary property "Data": the graphic's class
// name (a length byte and its letters) followed by the graphic's saved bytes.
// Reading it back makes the graphic by that name and loads it through the
// class's own (bounded) reader; an unknown class or damaged bytes raise and
// leave the picture without a graphic.
#include "framework/IxoCoreExport.h"
#include "framework/graphics/pictures/Graphic.h"

#include <memory>

namespace ixo {

class IXO_CORE_EXPORT TPicture : public TPersistent {
public:
    QString ClassName() const override { return QStringLiteral("TPicture"); }
    TPicture();
    ~TPicture() override;
    TPicture(const TPicture &) = delete;
    TPicture &operator=(const TPicture &) = delete;

    // The graphic held (owned), nullptr when none.
    TGraphic *Graphic() const { return FGraphic.get(); }
    // Holds a copy of the graphic (nullptr: none).
    void SetGraphic(const TGraphic *graphic);
    int32_t Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int32_t Height() const { return FGraphic ? FGraphic->Height() : 0; }
    bool Empty() const { return !FGraphic || FGraphic->Empty(); }

    // Recognises the picture at the stream's position by its first bytes and
    // loads it; an unknown or bad picture raises EInvalidGraphic and leaves
    // the picture without a graphic.
    void LoadFromStream(TStream &stream);
    // The graphic as it saves itself; nothing without one.
    void SaveToStream(TStream &stream) const;
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;

    // From another picture, a graphic or nullptr (none).
    void Assign(const TPersistent *source) override;

    // A new, empty graphic of the class that reads the bytes, by their
    // signature; nullptr when no class knows them.
    static std::unique_ptr<TGraphic> GraphicClassFor(const QByteArray &head);
    // A new, empty graphic of the same class as graphic; nullptr for a class
    // outside the framework's picture classes.
    static std::unique_ptr<TGraphic> NewGraphicLike(const TGraphic &graphic);
    // A new, empty graphic of the picture class of that name (case ignored);
    // nullptr for a name no picture class has.
    static std::unique_ptr<TGraphic> NewGraphicNamed(const QString &className);

protected:
    void DefineProperties(TFiler *filer) override;

private:
    void ReadData(TStream &stream);
    void WriteData(TStream &stream) const;

    std::unique_ptr<TGraphic> FGraphic;
};

} // namespace ixo
