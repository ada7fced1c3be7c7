#pragma once
// Export filters: components that receive a document's drawing primitives
// while it plays (TIxoIxoFile::PlayPage with Exporting and ExportFilter set)
// and write them in a format of their own. An active filter is listed in
// ExportFiltersList, where the viewer's save dialog finds it.
#include "framework/IxoCoreExport.h"
#include "framework/classes/Component.h"
#include "framework/gdi/GdiTypes.h"
#include "framework/graphics/Color.h"
#include "output/IxoTypes.h"
#include "output/IxoUtil.h"

#include <QString>

namespace ixo {

class TStream;
class TFont;
class TPen;
class TBrush;
class TGraphic;
class TList;

// The base of every export filter. Application code derives from it and
// implements the operations; creating a filter registers it, freeing it
// unregisters it.
class IXO_CORE_EXPORT TIxoExportFilter : public TComponent {
    IXO_CLASS(TIxoExportFilter, TComponent)
public:
    explicit TIxoExportFilter(TComponent *AOwner);
    ~TIxoExportFilter() override;
    // Published: Active (default true), DisplayName, FileExtension.
    static void Publish(TPublisher<TIxoExportFilter> &p);

    // --- the operations, in slot order
    // The viewer's save: the whole document file is in IxoFileStream.
    virtual void GenerateToFile(TStream &IxoFileStream, const QString &FileName, int32_t CurrentPage) = 0;
    virtual void GenerateToStream(TStream &IxoFileStream, TStream &UserStream, int32_t CurrentPage) = 0;
    // For the filter's own use; the player never calls these four.
    virtual void BeginDoc() = 0;
    virtual void EndDoc() = 0;
    virtual void BeginPage() = 0;
    virtual void EndPage() = 0;
    // Not called by the player (record 4 of a font calls SetLogFont).
    virtual void SetFont(TFont &Font) = 0;
    virtual void SetLogFont(TFont &Font, const TIxoLogFont &LogFont) = 0;
    virtual void SetPen(TPen &Pen) = 0;
    virtual void SetBrush(TBrush &Brush) = 0;
    virtual void SetTextAlign(uint16_t Flags) = 0;
    virtual void Textout(int32_t X, int32_t Y, const QString &Text) = 0;
    virtual void MoveTo(int32_t X, int32_t Y) = 0;
    virtual void LineTo(int32_t X, int32_t Y) = 0;
    virtual void PTextout(int32_t X, int32_t Y, const char16_t *Text, int32_t Count) = 0;
    virtual void ExtTextout(int32_t X, int32_t Y, uint16_t Options, const TRect &Rect, const char16_t *Text,
                            uint16_t Count) = 0;
    virtual void TextRect(const TRect &Rect, int32_t X, int32_t Y, const QString &Text) = 0;
    virtual void FillRect(const TRect &Rect) = 0;
    virtual void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) = 0;
    virtual void RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3) = 0;
    virtual void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) = 0;
    // Not called by the player (records 32 and 33 both go to StretchDraw).
    virtual void Draw(int32_t X, int32_t Y, TGraphic &Graphic) = 0;
    virtual void StretchDraw(const TRect &Rect, TGraphic &Graphic) = 0;
    // Stream: a BMP file image, standing at 0.
    virtual void DrawBitmap(int32_t X, int32_t Y, TStream &Stream) = 0;
    virtual void StretchDrawBitmap(const TRect &Rect, TStream &Stream) = 0;
    virtual void ShadeRect(const TRect &Rect, TIxoShadePercent Shade) = 0;
    virtual void SetBkColor(int32_t bkColor) = 0;
    virtual void TextJustify(const TRect &Rect, int32_t X, int32_t Y, const QString &Text, bool EndParagraph,
                             const TRect &FullRect) = 0;
    // Stream: the rich text, standing at 0.
    virtual void RtfDraw(const TRect &Rect, TStream &Stream, int32_t StartPos, int32_t EndPos, bool SetDefFont) = 0;
    virtual void DrawCheckBox(const TRect &Rect, TIxoCheckStyle CheckStyle, TColor Color, int32_t Thickness) = 0;
    virtual void DrawShapeType(TIxoDrawType dt, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3,
                               int32_t X4, int32_t Y4) = 0;
    virtual void PolyDrawType(TIxoPolyType pt, const TPoint *Points, int32_t Count) = 0;
    virtual void Print3of9Barcode(int32_t Left, int32_t Top, int32_t Width, int32_t Height, int32_t NarrowWidth,
                                  int32_t WideWidth, bool Inches, bool Vertical, const QString &BarData) = 0;
    virtual void Print2of5Barcode(int32_t Left, int32_t Top, int32_t Width, int32_t Height, int32_t NarrowWidth,
                                  int32_t WideWidth, bool Inches, bool Vertical, const QString &BarData) = 0;

    // --- properties
    // Registers the filter (true) or unregisters it (false).
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    // The name the save dialog shows.
    const QString &DisplayName() const { return FDisplayName; }
    void SetDisplayName(const QString &Value) { FDisplayName = Value; }
    // The save dialog's file mask, several masks joined by ";".
    const QString &FileExtension() const { return FFileExtension; }
    void SetFileExtension(const QString &Value) { FFileExtension = Value; }
    // A graphic export is played through the device context it supplies
    // instead of receiving the operations.
    bool IsGraphicExport() const { return FIsGraphicExport; }
    void SetIsGraphicExport(bool Value) { FIsGraphicExport = Value; }

protected:
    // For descendants; the base class does not use them.
    TStream *FMainStream = nullptr;
    QString FFileName;

private:
    bool FActive = false;
    QString FDisplayName;
    QString FFileExtension;
    bool FIsGraphicExport = false;
};

// The active filters (TIxoExportFilter *) in registration order; nullptr
// while there is none.
IXO_CORE_EXPORT TList *ExportFiltersList();
// Appends the filter unless it is listed already.
IXO_CORE_EXPORT void RegisterIxoFilter(TIxoExportFilter *Filter);
// Removes the filter when it is listed; the list goes once it is empty.
IXO_CORE_EXPORT void UnRegisterIxoFilter(TIxoExportFilter *Filter);

} // namespace ixo
