// Labels in rich text: a tab stop at the label's position and its text on
// the label's row; a memo label writes one line per row from its Row on.
//
// The band's row loop ends only when every label has EndPrint set, so every
// path through PrintRtf that will write nothing more sets it: a label whose
// print-when answer turned false after StartPrint, one that is not written
// into rich text, and one whose Row is negative (it writes on row 0).
#include "framework/rtl/Lists.h"
#include "output/IxoMemoU.h"
#include "report/VrnCtrl.h"
#include "report/VrnPage.h"
#include "report/VrnRtf.h"

namespace ixo {

namespace {
// The tab itself is never underlined: it is written in a copy of the font without underline.
std::unique_ptr<TFont> WithoutUnderline(const TFont &font)
{
    auto copy = std::make_unique<TFont>();
    copy->Assign(&font);
    TFontStyles style = font.Style();
    copy->SetStyle(style.Exclude(fsUnderline));
    return copy;
}

void WriteText(TVrnRtfFile &rtf, const QString &text, bool isValue)
{
    if (isValue)
        rtf.TextOutValue(text);
    else
        rtf.TextOut(text);
}
} // namespace

// ---- TVrnLabel ------------------------------------------------------------------------------

int32_t TVrnLabel::GetTabPos() const
{
    switch (FHorizontalAlign) {
    case laCenter:
        return ClampCoord(int64_t(Left()) + Width() / 2);
    case laRight:
        return ClampCoord(int64_t(Left()) + Width());
    case laLeft:
        break;
    }
    return Left();
}

TVrnTabAlignment TVrnLabel::GetTabAlignment() const
{
    switch (FHorizontalAlign) {
    case laCenter:
        return TVrnTabAlignment::taCenter;
    case laRight:
        return TVrnTabAlignment::taRight;
    case laLeft:
        break;
    }
    return TVrnTabAlignment::taLeft;
}

void TVrnLabel::PrintTab(TVrnPage *oPage, TVrnRtfFile &rtf, int32_t PrintRow)
{
    if (!PrintOk() || PrintRow != RtfRow() || !FRtfPrint) return;
    const int32_t ppi = oPage ? oPage->PixelsPerInch() : PixelsPerInch();
    rtf.DefineTab(VrnPixelsToTwips(GetTabPos(), ppi), GetTabAlignment());
}

bool TVrnLabel::BeginRtfRow(TVrnPage *oPage, TVrnRtfFile &rtf, int32_t PrintRow, bool OwnTabStop)
{
    if (!PrintOk() || !FRtfPrint) {
        FEndPrint = true;
        return false;
    }
    if (PrintRow != RtfRow()) return false;
    BeforePrint();
    const std::unique_ptr<TFont> plain = WithoutUnderline(Font());
    rtf.SetFont(plain.get());
    if (OwnTabStop) TVrnLabel::PrintTab(oPage, rtf, PrintRow);
    rtf.Tab();
    rtf.SetFont(&Font());
    return true;
}

void TVrnLabel::EndRtfRow()
{
    AfterPrint();
    FEndPrint = true;
}

void TVrnLabel::PrintRtf(TVrnPage *oPage, TVrnRtfFile &rtf, int32_t PrintRow)
{
    if (!BeginRtfRow(oPage, rtf, PrintRow, false)) return;
    const QString text = DataNow();
    WriteText(rtf, text, DataNowIsValue());
    EndRtfRow();
}

// ---- TVrnTVLabel ----------------------------------------------------------------------------

void TVrnTVLabel::PrintTab(TVrnPage *oPage, TVrnRtfFile &rtf, int32_t PrintRow)
{
    if (!FRtfPrint || !PrintOk() || PrintRow < RtfRow()) return;
    if (!IsMemo()) {
        TVrnLabel::PrintTab(oPage, rtf, PrintRow);
        return;
    }
    UpdateMemo();
    TIxoMemo &memo = *FIxoMemo;
    const int64_t k = int64_t(PrintRow) - RtfRow();
    if (k >= memo.MemoLines()) return;
    memo.ParseString(memo.MemoLine(int32_t(k)));
    const auto &parts = memo.Parts();
    const int32_t ppi = PixelsPerInch();
    // In 64 bits: position, size and margin may each be near the range's end.
    const int64_t margin = FBorderMargin;
    for (size_t i = 0; i < parts.size(); ++i) {
        const TIxoTabStringPos &part = parts[i];
        int64_t pos = 0;
        switch (FHorizontalAlign) {
        case laLeft:
            pos = XPos() + margin + part.Pos;
            break;
        case laCenter:
            pos = parts.size() == 1 ? int64_t(Left()) + Width() / 2 : Left() + margin + part.Pos + part.Width / 2;
            break;
        case laRight:
            pos = i + 1 == parts.size() ? XPos() - margin : XPos() - margin - Width() + part.Pos + part.Width;
            break;
        }
        rtf.DefineTab(VrnPixelsToTwips(ClampCoord(pos), ppi), GetTabAlignment());
    }
}

void TVrnTVLabel::PrintRtf(TVrnPage *oPage, TVrnRtfFile &rtf, int32_t PrintRow)
{
    if (!FRtfPrint || !PrintOk()) {
        FEndPrint = true;
        return;
    }
    const int32_t row = RtfRow();
    if (!IsMemo()) {
        if (!BeginRtfRow(oPage, rtf, PrintRow, false)) return;
        bool isValue = false;
        const QString text = RowText(isValue);
        WriteText(rtf, text, isValue);
        EndRtfRow();
        return;
    }
    UpdateMemo();
    TIxoMemo &memo = *FIxoMemo;
    const int32_t lines = memo.MemoLines();
    if (lines <= 0) FEndPrint = true;
    const int64_t k = int64_t(PrintRow) - row;
    if (k >= 0 && k < lines) {
        BeforePrint();
        const std::unique_ptr<TFont> plain = WithoutUnderline(Font());
        rtf.SetFont(plain.get());
        memo.ParseString(memo.MemoLine(int32_t(k)));
        for (const TIxoTabStringPos &part : memo.Parts()) {
            rtf.Tab();
            rtf.SetFont(&Font());
            WriteText(rtf, part.Text, FMemoIsValue);
        }
        AfterPrint();
    }
    // Past the last line the label is done, also when the rows ran beyond it.
    if (k >= lines - 1) FEndPrint = true;
}

} // namespace ixo
