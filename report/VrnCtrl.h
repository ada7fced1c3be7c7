#pragma once
// The printable items of a report.
//
// Every item is a TVrnLabel: a graphic control on a band that prints itself
// through one protocol, whichever way its band prints:
//   - a band of fixed height calls Print(page, room) once per pass;
//   - a stretching band calls StartPrint, asks SpendHeight(page, room) for
//     the height it needs and then calls PrintHeight(page, room, taken) piece
//     after piece until every item has EndPrint set;
//   - a rich-text pass calls StartPrint, then for rows 0, 1, 2 ... PrintTab
//     and PrintRtf on every item until every item has EndPrint set.
// Room is in report pixels from the band's top; the page's XPos and YPos are
// the band's top-left corner. PrintLabel draws into a rectangle, for the
// page and for the design view alike (Paint binds a TIxoCanvas to the device
// context the control paints into).
//
// The sections below: what all items share, the label base, then one
// section per item kind.
#include "framework/IxoCoreExport.h"
#include "framework/forms/Controls.h"
#include "framework/graphics/Graphics.h"
#include "output/IxoUtil.h"
#include "report/VrnVar.h"

#include <QStringList>

#include <cstdint>
#include <memory>

namespace ixo {

class TFiler;
class TGraphic;
class TIxoBitmap;
class TIxoCanvas;
class TIxoMemo;
namespace engine {
struct TMemoText;
}
class TMemoryStream;
class TPicture;
class TVrnBand;
class TVrnFloatFormat;
class TVrnFormat;
class TVrnLabel;
class TVrnPage;
class TVrnRtfFile;
class TWriter;
enum class TVrnTabAlignment : uint8_t;

// ---- shared by every item kind ------------------------------------------------------------

enum TVrnClipTypes : uint8_t { ctDefault, ctClip, ctNoClip };
enum TVrnVerticalAlign : uint8_t { laTop, laMiddle, laBottom, laCenterVert };
enum TVrnHorizontalAlign : uint8_t { laLeft, laCenter, laRight };
enum TVrnBorderType : uint8_t { btNone, btSingle, btUnderLine, btSmall };
// Degrees, 0 to 360.
using TVrnRotateFont = uint16_t;
// Memo line height in percent of the font's height, 25 to 300.
using TVrnWrapHeightPercent = uint16_t;

using TVrnLabelPrintWhenEvent = TEvent<void(TVrnLabel *lb, bool &result)>;
using TVrnLabelPrintEvent = TEvent<void(TVrnLabel *lb)>;

// Draws a border kind around Rect (right and bottom are the frame's own
// coordinates). In the design view an item without a border gets a dotted
// outline and the small frame is drawn twice; bands and the page border call
// it with Designing false.
IXO_CORE_EXPORT void VrnDrawBorder(TIxoCanvas &IxoCanvas, const TRect &Rect, TVrnBorderType BorderType, bool Designing);

// Pixels at a resolution in twips, to the nearest twip, halves to even.
IXO_CORE_EXPORT int32_t VrnPixelsToTwips(int32_t Pixels, int32_t PixelsPerInch);

// A text label written in the designer tells its band through a posted
// WM_VRN_MODIFYLABEL whose long parameter is a ticket for the label, not its
// address: the label may be freed before the message arrives. The band takes
// the ticket back with VrnTakeLabelTicket, which answers the label, or null
// once it is gone; a ticket is good once.
IXO_CORE_EXPORT intptr_t VrnLabelTicket(TVrnLabel *Label);
IXO_CORE_EXPORT TVrnLabel *VrnTakeLabelTicket(intptr_t Ticket);

// ---- the label base -------------------------------------------------------------------------

class IXO_CORE_EXPORT TVrnLabel : public TGraphicControl {
    IXO_CLASS(TVrnLabel, TGraphicControl)
public:
    explicit TVrnLabel(TComponent *owner);
    // Leaves its band's lists while the band is still whole.
    ~TVrnLabel() override;
    static void Publish(TPublisher<TVrnLabel> &p);

    // ---- place on the band ----
    // Only a band can hold a label; any other parent is refused with EAbort.
    void SetParent(TWinControl *parent) override;
    // The band's page (or the parent itself when that is a page), else null.
    TVrnPage *Page() const;
    TVrnBand *Band() const;
    // Whether the label shows or reads the variable: each label kind that
    // refers to a variable answers for its own reference. The page asks it
    // before a variable may go (VarUsed).
    virtual bool UsesVariable(const TVrnVar *var) const;

    // ---- appearance ----
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    TVrnClipTypes ClipType() const { return FClipType; }
    void SetClipType(TVrnClipTypes value) { FClipType = value; }
    // Whether text is clipped to the label: ctDefault follows the page's ClipLabels.
    bool ClipRect() const;
    TVrnVerticalAlign AlignVertical() const { return FVerticalAlign; }
    void SetAlignVertical(TVrnVerticalAlign value);
    TVrnHorizontalAlign AlignHorizontal() const { return FHorizontalAlign; }
    void SetAlignHorizontal(TVrnHorizontalAlign value);
    // The text-alignment flags (TA_*) of the two alignments.
    uint16_t AlignFlags() const;
    TVrnBorderType BorderType() const { return FBorderType; }
    virtual void SetBorderType(TVrnBorderType value);
    // Copies of the given objects go into the label's own.
    TBrush &Brush() const { return *FBrush; }
    void SetBrush(const TBrush &value);
    TPen &Pen() const { return *FPen; }
    void SetPen(const TPen &value);
    TPen &BorderPen() const { return *FBorderPen; }
    bool WrapText() const { return FWrapText; }
    // Turning it on outside loading also makes the label stretch.
    virtual void SetWrapText(bool value);
    bool Stretch() const { return FStretch; }
    virtual void SetStretch(bool value);
    TVrnRotateFont RotateFont() const { return FRotateFont; }
    virtual void SetRotateFont(TVrnRotateFont value);
    TIxoShadePercent Shade() const { return FShade; }
    // Any shade makes the label opaque.
    virtual void SetShade(TIxoShadePercent value);
    // Inner margin in pixels between the label's edge and its content.
    int32_t BorderMargin() const { return FBorderMargin; }
    void SetBorderMargin(int32_t value);
    bool AutoSize() const { return FAutoSize; }
    // Sizing acts only while the label is designed (AdjustBounds).
    virtual void SetAutoSize(bool value);

    // ---- positions (report pixels, relative to the band) ----
    // Where the text of a rectangle starting at x (y) is anchored.
    int32_t GetXSpot(int32_t x) const;
    int32_t GetYSpot(int32_t y) const;
    int32_t XPos() const;
    int32_t YPos() const;
    // The report's resolution through the band's page; the screen's without one.
    int32_t PixelsPerInch() const;
    void SetPixelsPerInch(int32_t value) { FPixelsPerInch = value; }

    // ---- printing ----
    // Prints at all: false when not IsVisible, when EndPrint is set, or when
    // LabelPrintWhen answers false or raises. Asked afresh at every read.
    bool PrintOk() const;
    bool IsVisible() const { return FIsVisible; }
    void SetIsVisible(bool value) { FIsVisible = value; }
    bool EndPrint() const { return FEndPrint; }
    void SetEndPrint(bool value) { FEndPrint = value; }
    bool FirstTime() const { return FFirstTime; }
    void SetFirstTime(bool value) { FFirstTime = value; }
    int32_t Row() const { return FRow; }
    void SetRow(int32_t value) { FRow = value; }
    bool RtfPrint() const { return FRtfPrint; }
    void SetRtfPrint(bool value) { FRtfPrint = value; }
    // True only while the design view is drawn.
    bool Painting() const { return FPainting; }
    QString DataNow() const { return GetDataNow(); }
    QString DisplayText() const { return GetDisplayText(); }

    TVrnLabelPrintWhenEvent LabelPrintWhen;
    TVrnLabelPrintEvent OnBeforePrint;
    TVrnLabelPrintEvent OnAfterPrint;

    // ---- the print protocol (see the top of this file) ----
    virtual void Print(TVrnPage *oPage, int32_t Space);
    virtual void StartPrint();
    virtual int32_t PrintHeight(TVrnPage *oPage, int32_t Space, int32_t Taking);
    virtual int32_t SpendHeight(TVrnPage *oPage, int32_t Space);
    virtual void PrintRtf(TVrnPage *oPage, TVrnRtfFile &rtf, int32_t PrintRow);
    virtual void PrintTab(TVrnPage *oPage, TVrnRtfFile &rtf, int32_t PrintRow);
    // Whether the kind puts text into rich text at all; a band lays out its
    // rich-text lines by the items that do.
    virtual bool WritesRtfText() const { return true; }
    virtual void PrintLabel(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t Space);

    // ---- pieces the item kinds share ----
    // The background: nothing when transparent, else shaded or filled; the
    // canvas brush is clear afterwards.
    void InitPrint(TIxoCanvas &IxoCanvas, const TRect &Rect);
    void PrintBorder(TIxoCanvas &IxoCanvas, const TRect &Rect);
    // The events; an exception goes to the application's handler and
    // printing goes on.
    void BeforePrint();
    void AfterPrint();
    // The rich-text tab stop: position in report pixels and alignment.
    int32_t GetTabPos() const;
    TVrnTabAlignment GetTabAlignment() const;

    void Loaded() override;
    void SetText(const QString &value) override;

    // For publishing.
    TFont *FontObject() const { return &Font(); }
    TBrush *BrushObject() const { return FBrush.get(); }
    TPen *PenObject() const { return FPen.get(); }
    bool IsColorStored() const { return !ParentColor(); }
    bool IsFontStored() const { return !ParentFont(); }

protected:
    virtual QString GetDataNow() const;
    virtual QString GetDisplayText() const;
    // Whether DataNow came from a report value (rich text then escapes it).
    virtual bool DataNowIsValue() const { return false; }
    virtual void LabelChanged(TObject *sender);
    // The design view: PrintLabel on a canvas bound to the control's device context.
    void Paint() override;
    void FontChanged() override;
    // The designer moves its rulers with the mouse over the label.
    void CMDesignHitTest(TMessage &message);
    // In the designer a drag over the label is a drag over its band, at the
    // same spot: variables dropped on a label land on the band under it.
    void DragOver(TObject *source, int32_t x, int32_t y, TDragState state, bool &accept) override;
    void DragDrop(TObject *source, int32_t x, int32_t y) override;
    // Width and height from the caption in the label's font, while designing.
    void AdjustBounds();
    // One line of text drawn into Rect: background, text, border.
    void PrintText(TIxoCanvas &IxoCanvas, const TRect &Rect, const QString &Text);
    // The output canvas of the running page; without an output job a canvas
    // that draws nowhere, made in `nowhere`, so the label still lays out.
    static TIxoCanvas &PageCanvas(TVrnPage *oPage, std::unique_ptr<TIxoCanvas> &nowhere);
    // Whether the page's print position is at the top of the page (right
    // below its header and repeats).
    static bool AtPageTop(TVrnPage *oPage);
    // The rich-text row the label writes on: Row, or row 0 for a negative
    // Row, so that a row loop always reaches it.
    int32_t RtfRow() const { return FRow < 0 ? 0 : FRow; }
    // Stores a changed setting and repaints; nothing when it stays the same.
    template <class T> void Change(T &field, T value)
    {
        if (value == field) return;
        field = value;
        Invalidate();
    }
    // A one-text row in rich text, as PrintRtf writes it: BeginRtfRow answers
    // whether the label writes on PrintRow and, when it does, fires the
    // before-print event, defines the label's tab stop when OwnTabStop is
    // set, writes the tab (never underlined) and selects the label's font;
    // the label then writes its text and calls EndRtfRow (after-print event,
    // the label done). A label that writes nothing more is done at once.
    bool BeginRtfRow(TVrnPage *oPage, TVrnRtfFile &rtf, int32_t PrintRow, bool OwnTabStop);
    void EndRtfRow();
    // Older streams carry "AutoSize" for labels that have no such property:
    // it is read and dropped.
    static void DropStoredAutoSize(TFiler *filer);

    // Publishing: each kind publishes its own choice of the shared properties.
    template <class C> static TPropInfo &PublishColor(TPublisher<C> &p);
    // For kinds that do not show Color: every control publishes it, and a
    // colour written for a label that follows its band's would cut it off
    // from the band when read back.
    template <class C> static void StoreColorOnlyWhenOwn(TPublisher<C> &p) { PublishColor(p); }
    template <class C> static TPropInfo &PublishParentColor(TPublisher<C> &p);
    template <class C> static TPropInfo &PublishTransparent(TPublisher<C> &p);
    template <class C> static TPropInfo &PublishAlignVertical(TPublisher<C> &p);
    template <class C> static TPropInfo &PublishAlignHorizontal(TPublisher<C> &p, TVrnHorizontalAlign defaultValue);
    template <class C> static TPropInfo &PublishBorderType(TPublisher<C> &p);
    template <class C> static TPropInfo &PublishShade(TPublisher<C> &p);
    // What a label that prints one text shows: colours, font, transparency,
    // clipping, alignment, border, rotation, shade and margin, in that order.
    // Colour, font, transparency, clipping and alignment, in this order.
    template <class C> static void PublishTextBox(TPublisher<C> &p, TVrnHorizontalAlign defaultAlign);
    template <class C> static void PublishTextAppearance(TPublisher<C> &p, TVrnHorizontalAlign defaultAlign);

    TVrnClipTypes FClipType = ctDefault;
    TVrnVerticalAlign FVerticalAlign = laBottom;
    TVrnHorizontalAlign FHorizontalAlign = laLeft;
    bool FEndPrint = false;
    bool FFirstTime = false;
    bool FWrapText = false;
    bool FStretch = false;
    TVrnBorderType FBorderType = btNone;
    std::unique_ptr<TBrush> FBrush;
    // The working brush handed to the canvas, rebuilt at every drawing.
    std::unique_ptr<TBrush> FBrushSet;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TPen> FPenSet;
    std::unique_ptr<TPen> FBorderPen;
    int32_t FPixelsPerInch = 0;
    int32_t FRow = 0;
    bool FRtfPrint = true;
    TVrnRotateFont FRotateFont = 0;
    TIxoShadePercent FShade = spNone;
    bool FPainting = false;
    int32_t FBorderMargin = 2;
    bool FIsVisible = true;
    bool FAutoSize = false;
    bool FTransparent = true;
};

template <class C> TPropInfo &TVrnLabel::PublishColor(TPublisher<C> &p)
{
    return p.Prop("Color", &TControl::Color, &TControl::SetColor)
        .Default(clWindow)
        .Stored(&TVrnLabel::IsColorStored)
        .Type("TColor");
}

template <class C> TPropInfo &TVrnLabel::PublishParentColor(TPublisher<C> &p)
{
    return p.Prop("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(true);
}

template <class C> TPropInfo &TVrnLabel::PublishTransparent(TPublisher<C> &p)
{
    return p.Prop("Transparent", &TVrnLabel::Transparent, &TVrnLabel::SetTransparent).Default(true);
}

template <class C> TPropInfo &TVrnLabel::PublishAlignVertical(TPublisher<C> &p)
{
    return p
        .Enum("AlignVertical", &TVrnLabel::AlignVertical, &TVrnLabel::SetAlignVertical,
              {"laTop", "laMiddle", "laBottom", "laCenterVert"})
        .Default(laBottom);
}

template <class C> TPropInfo &TVrnLabel::PublishAlignHorizontal(TPublisher<C> &p, TVrnHorizontalAlign defaultValue)
{
    return p
        .Enum("AlignHorizontal", &TVrnLabel::AlignHorizontal, &TVrnLabel::SetAlignHorizontal,
              {"laLeft", "laCenter", "laRight"})
        .Default(defaultValue);
}

template <class C> TPropInfo &TVrnLabel::PublishBorderType(TPublisher<C> &p)
{
    return p
        .Enum("BorderType", &TVrnLabel::BorderType, &TVrnLabel::SetBorderType,
              {"btNone", "btSingle", "btUnderLine", "btSmall"})
        .Default(btNone);
}

template <class C> TPropInfo &TVrnLabel::PublishShade(TPublisher<C> &p)
{
    return p
        .Enum("Shade", &TVrnLabel::Shade, &TVrnLabel::SetShade,
              {"spNone", "spVeryDark", "spDark", "spMedDark", "spMedium", "spMedLight", "spLight"})
        .Default(spNone);
}

template <class C> void TVrnLabel::PublishTextBox(TPublisher<C> &p, TVrnHorizontalAlign defaultAlign)
{
    PublishColor(p);
    p.Prop("Font", &TVrnLabel::FontObject).Stored(&TVrnLabel::IsFontStored);
    PublishParentColor(p);
    p.Prop("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
    PublishTransparent(p);
    p.Enum("ClipType", &TVrnLabel::ClipType, &TVrnLabel::SetClipType, {"ctDefault", "ctClip", "ctNoClip"})
        .Default(ctDefault);
    PublishAlignVertical(p);
    PublishAlignHorizontal(p, defaultAlign);
}

template <class C> void TVrnLabel::PublishTextAppearance(TPublisher<C> &p, TVrnHorizontalAlign defaultAlign)
{
    PublishTextBox(p, defaultAlign);
    PublishBorderType(p);
    p.Prop("RotateFont", &TVrnLabel::RotateFont, &TVrnLabel::SetRotateFont).Default(0).OrdMax = 360;
    PublishShade(p);
    p.Prop("BorderMargin", &TVrnLabel::BorderMargin, &TVrnLabel::SetBorderMargin).Default(2);
}

// The variable a check, total or image label shows: a reference the label
// forgets when the variable goes (also one of another owner), and the
// label's display text, the variable's name or "Fill in variable.".
template <class V> class TVrnLabelVariable {
public:
    V *Get() const { return FRef.Get(); }
    // Stores the reference and repaints the label.
    void Set(TVrnLabel *label, V *value)
    {
        FRef.Set(value);
        if (value) label->FreeNotification(value);
        label->Invalidate();
    }
    // For the label's Notification: whether `component`, going, was the variable.
    bool Going(const TComponent *component, TOperation operation) const
    {
        return operation == opRemove && FRef.WasSetTo(component);
    }
    bool Uses(const TVrnVar *var) const { return var && var == static_cast<const TVrnVar *>(Get()); }
    QString DisplayText() const { return Get() ? Get()->Name() : QStringLiteral("Fill in variable."); }

private:
    TVrnWatchedRef<V> FRef;
};

// ---- text and variable labels ---------------------------------------------------------------

// Prints a variable's formatted value, a caption or a list of lines, as one
// line or as a memo that continues on the next pages when its band
// stretches; in rich text one memo line per row.
class IXO_CORE_EXPORT TVrnTVLabel : public TVrnLabel {
    IXO_CLASS(TVrnTVLabel, TVrnLabel)
public:
    explicit TVrnTVLabel(TComponent *owner);
    ~TVrnTVLabel() override;
    static void Publish(TPublisher<TVrnTVLabel> &p);

    TVrnVar *Variable() const;
    void SetVariable(TVrnVar *value);
    // The memo line the next piece starts with.
    int32_t DataRow() const { return FDataRow; }
    void SetDataRow(int32_t value) { FDataRow = value; }
    TVrnWrapHeightPercent WrapHeightPercent() const { return FWrapHeightPercent; }
    void SetWrapHeightPercent(TVrnWrapHeightPercent value);
    TIxoMemo &IxoMemo() const { return *FIxoMemo; }
    bool JustifyMemo() const { return FJustifyMemo; }
    void SetJustifyMemo(bool value);
    TVrnFormat *DataFormat() const { return FDataFormat.get(); }
    // Leaves out a value equal to the previous record's (nothing at all is drawn).
    bool SuppressRepeats() const { return FSuppressRepeats; }
    void SetSuppressRepeats(bool value) { FSuppressRepeats = value; }
    const QStringList &Lines() const { return FLines; }
    void SetLines(const QStringList &value);
    bool SuppressBlankLines() const { return FSuppressBlankLines; }
    void SetSuppressBlankLines(bool value) { FSuppressBlankLines = value; }
    bool SuppressWhiteSpace() const { return FSuppressWhiteSpace; }
    void SetSuppressWhiteSpace(bool value) { FSuppressWhiteSpace = value; }
    // A field variable's display text in place of its formatted value.
    bool UseDisplayText() const { return FUseDisplayText; }
    void SetUseDisplayText(bool value) { FUseDisplayText = value; }

    // Whether the label prints as a memo.
    bool IsMemo() const;
    // Loads the memo with the label's text and settings and lays it out.
    virtual void UpdateMemo();
    // Prints the next piece of the memo with its top-left corner at Rect's;
    // answers the piece's height. A piece at the top of a page prints at
    // least one line.
    int32_t PrintMemo(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t Space, bool AtTopOfPage = false);
    // The height the next piece needs.
    int32_t SpendMemo(TVrnPage *oPage, int32_t Space);

    void Print(TVrnPage *oPage, int32_t Space) override;
    void StartPrint() override;
    int32_t PrintHeight(TVrnPage *oPage, int32_t Space, int32_t Taking) override;
    int32_t SpendHeight(TVrnPage *oPage, int32_t Space) override;
    void PrintRtf(TVrnPage *oPage, TVrnRtfFile &rtf, int32_t PrintRow) override;
    void PrintTab(TVrnPage *oPage, TVrnRtfFile &rtf, int32_t PrintRow) override;
    void PrintLabel(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t Space) override;

    bool UsesVariable(const TVrnVar *var) const override;
    void Notification(TComponent *component, TOperation operation) override;

protected:
    QString GetDataNow() const override;
    QString GetDisplayText() const override;
    void Paint() override;
    // Older streams carry "AutoSize" for variable labels: read and dropped.
    void DefineProperties(TFiler *filer) override;

private:
    // The one-line text, and whether it is the variable's value.
    QString LineText(bool &fromValue) const;
    // The text a row prints outside a memo: the display text of a field
    // variable when asked for, else DataNow.
    QString RowText(bool &fromValue) const;
    // The memo's text as the piece rules read it: its line height (at least
    // 1 whatever the layout gave), margins, line count and next line.
    engine::TMemoText MemoText() const;
    // Moves DataRow past the empty lines that would start a continued piece.
    void SkipEmptyMemoLines();

    TComponentRef<TVrnVar> FVariable;
    const void *FVariableId = nullptr; // compared only, to match its free notification
    int32_t FDataRow = 0;
    TVrnWrapHeightPercent FWrapHeightPercent = 100;
    std::unique_ptr<TIxoMemo> FIxoMemo;
    bool FJustifyMemo = false;
    std::unique_ptr<TVrnFormat> FDataFormat;
    bool FSuppressRepeats = false;
    QStringList FLines;
    bool FSuppressBlankLines = false;
    bool FSuppressWhiteSpace = false;
    bool FUseDisplayText = false;
    // Whether the memo holds the variable's value (rich text escapes it).
    bool FMemoIsValue = false;
};

// Bound to a variable.
class IXO_CORE_EXPORT TVrnvarlabel : public TVrnTVLabel {
    IXO_CLASS(TVrnvarlabel, TVrnTVLabel)
public:
    explicit TVrnvarlabel(TComponent *owner) : TVrnTVLabel(owner) {}
    static void Publish(TPublisher<TVrnvarlabel> &p);
};

// Fixed text.
class IXO_CORE_EXPORT TVrnTextLabel : public TVrnTVLabel {
    IXO_CLASS(TVrnTextLabel, TVrnTVLabel)
public:
    explicit TVrnTextLabel(TComponent *owner) : TVrnTVLabel(owner) {}
    static void Publish(TPublisher<TVrnTextLabel> &p);
    // Written in the designer (saved or copied), the label tells its band,
    // which makes a copy paste as a variable label.
    void WriteState(TWriter &writer) override;

protected:
    QString GetDisplayText() const override;
};

// ---- check boxes ----------------------------------------------------------------------------

enum TVrnCheckStyle : uint8_t { csCross, csCheck };

// A box marked when its Boolean variable is true (always, without a
// variable); "Y" or "N" in rich text.
class IXO_CORE_EXPORT TVrnCheckLabel : public TVrnLabel {
    IXO_CLASS(TVrnCheckLabel, TVrnLabel)
public:
    explicit TVrnCheckLabel(TComponent *owner);
    static void Publish(TPublisher<TVrnCheckLabel> &p);

    TVrnVar *Variable() const { return FVariable.Get(); }
    void SetVariable(TVrnVar *value);
    TVrnCheckStyle CheckStyle() const { return FCheckStyle; }
    void SetCheckStyle(TVrnCheckStyle value) { Change(FCheckStyle, value); }
    // Whether the box is marked. The design view marks it also while the
    // variable has no value to show.
    bool Checked() const;

    // Defines its own tab stop as it writes its row.
    void PrintRtf(TVrnPage *oPage, TVrnRtfFile &rtf, int32_t PrintRow) override;
    void PrintTab(TVrnPage *, TVrnRtfFile &, int32_t) override {}
    void PrintLabel(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t Space) override;

    bool UsesVariable(const TVrnVar *var) const override;
    void Notification(TComponent *component, TOperation operation) override;

protected:
    QString GetDisplayText() const override;

private:
    TVrnLabelVariable<TVrnVar> FVariable;
    TVrnCheckStyle FCheckStyle = csCross;
};

// ---- totals ---------------------------------------------------------------------------------

// One total of a total variable at one level, as one line of text: the
// level of the label's band (AutoLevel, or no Level of its own), else Level.
class IXO_CORE_EXPORT TVrnTotalvarLabel : public TVrnLabel {
    IXO_CLASS(TVrnTotalvarLabel, TVrnLabel)
public:
    explicit TVrnTotalvarLabel(TComponent *owner);
    ~TVrnTotalvarLabel() override;
    static void Publish(TPublisher<TVrnTotalvarLabel> &p);

    TVrnTotalvar *TotalVariable() const { return FTotalVariable.Get(); }
    void SetTotalVariable(TVrnTotalvar *value);
    TVrnLevel *Level() const { return FLevel.Get(); }
    void SetLevel(TVrnLevel *value);
    bool AutoLevel() const { return FAutoLevel; }
    void SetAutoLevel(bool value) { FAutoLevel = value; }
    TVrnTotalType TotalType() const { return FTotalType; }
    void SetTotalType(TVrnTotalType value) { FTotalType = value; }
    TVrnFloatFormat *DataFormat() const { return FDataFormat.get(); }
    // The level whose total prints; null when the band has none either.
    TVrnLevel *TotalLevel() const;

    bool UsesVariable(const TVrnVar *var) const override;
    void Notification(TComponent *component, TOperation operation) override;

protected:
    QString GetDataNow() const override;
    QString GetDisplayText() const override;
    bool DataNowIsValue() const override;
    void DefineProperties(TFiler *filer) override;

private:
    TVrnLabelVariable<TVrnTotalvar> FTotalVariable;
    bool FAutoLevel = true;
    TVrnWatchedRef<TVrnLevel> FLevel;
    TVrnTotalType FTotalType = ttSum;
    std::unique_ptr<TVrnFloatFormat> FDataFormat;
};

// ---- lines ----------------------------------------------------------------------------------

enum TVrnLineType : uint8_t { ltHorizontal, ltVertical, ltDiagonalLeft, ltDiagonalRight };

// A line in the label's pen: horizontal and vertical ones are bars filled in
// the pen's colour, placed by the alignment; diagonals go corner to corner.
class IXO_CORE_EXPORT TVrnLine : public TVrnLabel {
    IXO_CLASS(TVrnLine, TVrnLabel)
public:
    explicit TVrnLine(TComponent *owner) : TVrnLabel(owner) {}
    static void Publish(TPublisher<TVrnLine> &p);

    TVrnLineType LineType() const { return FLineType; }
    void SetLineType(TVrnLineType value) { Change(FLineType, value); }

    // Nothing in rich text.
    void PrintRtf(TVrnPage *, TVrnRtfFile &, int32_t) override { FEndPrint = true; }
    void PrintTab(TVrnPage *, TVrnRtfFile &, int32_t) override {}
    bool WritesRtfText() const override { return false; }
    void PrintLabel(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t Space) override;

private:
    TVrnLineType FLineType = ltHorizontal;
};

// ---- shapes ---------------------------------------------------------------------------------

enum TVrnShapeType : uint8_t { sstCircle, sstEllipse, sstRectangle, sstRoundRect, sstRoundSquare, sstSquare };

// A shape outlined in the label's pen and filled with its brush; circles and
// squares are centred in the label. No border.
class IXO_CORE_EXPORT TVrnShape : public TVrnLabel {
    IXO_CLASS(TVrnShape, TVrnLabel)
public:
    explicit TVrnShape(TComponent *owner) : TVrnLabel(owner) {}
    static void Publish(TPublisher<TVrnShape> &p);

    TVrnShapeType ShapeType() const { return FShapeType; }
    void SetShapeType(TVrnShapeType value) { Change(FShapeType, value); }

    // Nothing in rich text.
    void PrintRtf(TVrnPage *, TVrnRtfFile &, int32_t) override { FEndPrint = true; }
    void PrintTab(TVrnPage *, TVrnRtfFile &, int32_t) override {}
    bool WritesRtfText() const override { return false; }
    void PrintLabel(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t Space) override;

private:
    TVrnShapeType FShapeType = sstRectangle;
};

// ---- images ---------------------------------------------------------------------------------

// A picture of its own, or the picture a graphic or blob variable holds for
// the current record. The picture is loaded afresh for every call of a band
// pass that needs it (UpdateImage), so it follows the records; bytes that no
// picture class reads leave only the background and the border.
class IXO_CORE_EXPORT TVrnImageLabel : public TVrnLabel {
    IXO_CLASS(TVrnImageLabel, TVrnLabel)
public:
    explicit TVrnImageLabel(TComponent *owner);
    ~TVrnImageLabel() override;
    static void Publish(TPublisher<TVrnImageLabel> &p);

    TVrnVar *Variable() const { return FVariable.Get(); }
    void SetVariable(TVrnVar *value);
    TPicture *Picture() const { return FPicture.get(); }
    // Copies the picture.
    void SetPicture(const TPicture *value);
    // Centred in the label (not stretched), or along the long side (stretched, KeepAspect).
    bool Center() const { return FCenter; }
    void SetCenter(bool value) { Change(FCenter, value); }
    // Stretched, the picture keeps its proportions.
    bool KeepAspect() const { return FKeepAspect; }
    void SetAspect(bool value) { Change(FKeepAspect, value); }
    // Stretched with KeepAspect, the border goes round the picture drawn.
    bool KeepBorderAspect() const { return FKeepBorderAspect; }
    void SetBorderAspect(bool value) { Change(FKeepBorderAspect, value); }

    // Loads the picture of the current print: a bitmap (BitmapLoaded) or
    // another graphic (GraphicLoaded), or nothing.
    void UpdateImage();
    const TIxoBitmap *BitmapLoaded() const { return FIxoBitmap.get(); }
    const TGraphic *GraphicLoaded() const { return FData.get(); }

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

private:
    // The height the loaded picture takes on the band (the label's own
    // when stretched or when nothing is loaded).
    int32_t ImageHeight() const;
    // Draws the loaded picture in Rect; answers the rectangle the border goes round.
    TRect DrawImage(TIxoCanvas &IxoCanvas, const TRect &Rect);

    TVrnLabelVariable<TVrnVar> FVariable;
    std::unique_ptr<TPicture> FPicture;
    // The graphic loaded for the current print, when it is not a bitmap.
    std::unique_ptr<TGraphic> FData;
    bool FCenter = false;
    bool FKeepAspect = false;
    bool FKeepBorderAspect = false;
    // The bytes of the current picture.
    std::unique_ptr<TMemoryStream> FImageStream;
    // The bitmap loaded for the current print.
    std::unique_ptr<TIxoBitmap> FIxoBitmap;
};

// ---- vertical dividers ----------------------------------------------------------------------

// A bar from the top to the bottom of its band, through the height the band's
// other items take in each piece, never making the band taller. It always
// sits one pixel below the band's top and is as high as the band less one.
class IXO_CORE_EXPORT TVrnVerticalDivider : public TVrnLabel {
    IXO_CLASS(TVrnVerticalDivider, TVrnLabel)
public:
    explicit TVrnVerticalDivider(TComponent *owner);
    static void Publish(TPublisher<TVrnVerticalDivider> &p);

    int32_t DividerWidth() const { return FDividerWidth; }
    // The control is one pixel wider than the bar.
    void SetDividerWidth(int32_t value);
    TColor DividerColor() const { return FDividerColor; }
    void SetDividerColor(TColor value) { Change(FDividerColor, value); }

    // Only the left edge is taken: with a band the divider is DividerWidth + 1
    // wide from the band's top + 1 to its bottom; without one 2 by 1000.
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
    // A new band places it at once.
    void SetParent(TWinControl *parent) override;

    int32_t PrintHeight(TVrnPage *oPage, int32_t Space, int32_t Taking) override;
    int32_t SpendHeight(TVrnPage *oPage, int32_t Space) override;
    // Nothing in rich text.
    void PrintRtf(TVrnPage *, TVrnRtfFile &, int32_t) override { FEndPrint = true; }
    void PrintTab(TVrnPage *, TVrnRtfFile &, int32_t) override {}
    bool WritesRtfText() const override { return false; }
    void PrintLabel(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t Space) override;

private:
    int32_t FDividerWidth = 1;
    TColor FDividerColor = TColor(0);
};

// ---- barcodes -------------------------------------------------------------------------------

enum TVrnDirection : uint8_t { bdVertical, bdHorizontal };
enum TVrnBarCodeType : uint8_t { bct3of9, bct2of5 };

// A variable's value, upper-cased, as a Code 39 or interleaved 2 of 5 code
// running along or down the label, placed by the alignment inside the
// margin. While the variable is missing or has no value the label shows its
// display text instead. Nothing in rich text.
class IXO_CORE_EXPORT TVrnBarCodeLabel : public TVrnLabel {
    IXO_CLASS(TVrnBarCodeLabel, TVrnLabel)
public:
    explicit TVrnBarCodeLabel(TComponent *owner);
    ~TVrnBarCodeLabel() override;
    static void Publish(TPublisher<TVrnBarCodeLabel> &p);

    TVrnVar *Variable() const { return FVariable.Get(); }
    void SetVariable(TVrnVar *value);
    TVrnDirection Direction() const { return FDirection; }
    void SetDirection(TVrnDirection value) { Change(FDirection, value); }
    // Element widths in report pixels, or in thousandths of an inch with WidthInInches_1000.
    int32_t NarrowWidth() const { return FNarrowWidth; }
    void SetNarrowWidth(int32_t value) { Change(FNarrowWidth, value); }
    int32_t WideWidth() const { return FWideWidth; }
    void SetWideWidth(int32_t value) { Change(FWideWidth, value); }
    bool WidthInInches_1000() const { return FWidthInInches_1000; }
    void SetWidthInInches_1000(bool value) { Change(FWidthInInches_1000, value); }
    // The bars' brush, solid black at first; copies go into the label's own.
    TBrush &BarCodeBrush() const { return *FBarCodeBrush; }
    void SetBarCodeBrush(const TBrush &value);
    TBrush *BarCodeBrushObject() const { return FBarCodeBrush.get(); }
    TVrnBarCodeType BarCodeType() const { return FBarCodeType; }
    void SetBarCodeType(TVrnBarCodeType value) { Change(FBarCodeType, value); }

    void PrintRtf(TVrnPage *, TVrnRtfFile &, int32_t) override { FEndPrint = true; }
    void PrintTab(TVrnPage *, TVrnRtfFile &, int32_t) override {}
    bool WritesRtfText() const override { return false; }
    void PrintLabel(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t Space) override;

    bool UsesVariable(const TVrnVar *var) const override;
    void Notification(TComponent *component, TOperation operation) override;

protected:
    QString GetDisplayText() const override;

private:
    TVrnLabelVariable<TVrnVar> FVariable;
    TVrnDirection FDirection = bdHorizontal;
    int32_t FNarrowWidth = 1;
    int32_t FWideWidth = 3;
    std::unique_ptr<TBrush> FBarCodeBrush;
    TVrnBarCodeType FBarCodeType = bct3of9;
    bool FWidthInInches_1000 = false;
};

// ---- drawn by the application ---------------------------------------------------------------

// The canvas is the output's: whatever it draws goes to the page, the
// recorded document or the design view alike.
using TVrnOnDrawEvent = TEvent<void(TVrnLabel *lb, TIxoCanvas *IxoCanvas, const TRect &Rect)>;

// Background, whatever OnDraw (or a descendant's DrawLabel) draws, border.
// An exception of the drawing passes to whoever prints the label. Nothing in
// rich text.
class IXO_CORE_EXPORT TVrnCustomLabel : public TVrnLabel {
    IXO_CLASS(TVrnCustomLabel, TVrnLabel)
public:
    explicit TVrnCustomLabel(TComponent *owner) : TVrnLabel(owner) {}
    static void Publish(TPublisher<TVrnCustomLabel> &p);

    TVrnOnDrawEvent OnDraw;

    // Calls OnDraw when assigned; a descendant draws here in code.
    virtual void DrawLabel(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t Space);

    void PrintRtf(TVrnPage *, TVrnRtfFile &, int32_t) override { FEndPrint = true; }
    void PrintTab(TVrnPage *, TVrnRtfFile &, int32_t) override {}
    bool WritesRtfText() const override { return false; }
    void PrintLabel(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t Space) override;
};

} // namespace ixo
