#pragma once
// Rich-text labels: the rich text a report variable holds, drawn through the
// rich-text renderer and, when the label stretches, split across pages.
//
// The renderer carries the split from piece to piece: StartPrint gives each
// band pass a fresh one at character 0, every piece draws the characters that
// fit its room from the renderer's Position on and moves Position past them,
// and EndPrint says the rest of the text fitted. The renderer always lays out
// the first line of a range, so every piece moves the text on.
#include "framework/IxoCoreExport.h"
#include "report/VrnCtrl.h"

#include <memory>

namespace ixo {

class TIxoRtfDraw;

class IXO_CORE_EXPORT TVrnRichTextLabel : public TVrnLabel {
    IXO_CLASS(TVrnRichTextLabel, TVrnLabel)
public:
    explicit TVrnRichTextLabel(TComponent *owner);
    ~TVrnRichTextLabel() override;
    static void Publish(TPublisher<TVrnRichTextLabel> &p);

    TVrnVar *Variable() const { return FVariable.Get(); }
    // Also makes the caption the display text.
    void SetVariable(TVrnVar *value);
    // Pixels kept free below the text inside the label.
    int32_t BottomMargin() const { return FBottomMargin; }
    void SetBottomMargin(int32_t value) { Change(FBottomMargin, value); }
    // The text's default character format takes the label's font.
    bool SetDefaultFont() const { return FSetDefaultFont; }
    void SetSetDefaultFont(bool value) { Change(FSetDefaultFont, value); }
    // The renderer of the current band pass.
    TIxoRtfDraw &RtfDraw() const { return *FRtfDraw; }

    // Draws the next piece of the text with its top-left corner at Rect's,
    // in Space pixels of room when stretching, in the label's height
    // otherwise; answers the piece's height.
    int32_t PrintMemo(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t Space);

    // A label without a variable prints nothing and takes no room.
    void Print(TVrnPage *oPage, int32_t Space) override;
    void StartPrint() override;
    int32_t PrintHeight(TVrnPage *oPage, int32_t Space, int32_t Taking) override;
    int32_t SpendHeight(TVrnPage *oPage, int32_t Space) override;
    // Nothing in rich text.
    void PrintRtf(TVrnPage *, TVrnRtfFile &, int32_t) override { FEndPrint = true; }
    void PrintTab(TVrnPage *, TVrnRtfFile &, int32_t) override {}
    bool WritesRtfText() const override { return false; }
    void PrintLabel(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t Space) override;

    bool UsesVariable(const TVrnVar *var) const override;
    void Notification(TComponent *component, TOperation operation) override;

protected:
    QString GetDisplayText() const override;
    void Paint() override;
    // Older streams carry "AutoSize": read and dropped.
    void DefineProperties(TFiler *filer) override;

private:
    // A fresh renderer with the label's font, holding the variable's text:
    // for a band pass (Starting) at the report's resolution whether or not
    // the variable is active, else only an active variable's.
    void NewRenderer(bool Starting);
    // Before measuring: no measure kept, the report's resolution, the label's font.
    void PrepareRenderer();

    TVrnLabelVariable<TVrnVar> FVariable;
    std::unique_ptr<TIxoRtfDraw> FRtfDraw;
    int32_t FBottomMargin = 20;
    bool FSetDefaultFont = false;
};

} // namespace ixo
