// How one band prints itself for the page engine: whether it prints, the room
// it needs, its frame and labels as a fixed band or piece by piece as a
// stretching one, and its rows in rich text.
#include "framework/messages/Application.h"
#include "output/IxoOut.h"
#include "report/VrnBand.h"
#include "report/VrnCtrl.h"
#include "report/VrnPage.h"
#include "report/VrnRtf.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ixo {

namespace {
bool AtPageTop(const TVrnPage *oPage)
{
    return oPage && oPage->YPos() == oPage->LastPagePos();
}

// A step of a label's printing: memory that runs out in it is named with
// the label, unless what ran out inside it said more.
template <typename Fn> decltype(auto) LabelStep(const TVrnLabel &label, Fn &&fn)
{
    return OutOfMemoryWhile([&label] { return QStringLiteral("printing the label %1").arg(label.Name()); },
                            std::forward<Fn>(fn));
}

// The output job's canvas; null without a job (rich-text output).
TIxoCanvas *JobCanvas(const TVrnPage *oPage)
{
    TIxoOutput *job = oPage->PrintTo();
    return job ? job->IxoCanvas() : nullptr;
}

// In 64 bits: a label may stand near the end of the coordinate range.
int64_t TabKey(const TVrnLabel &label)
{
    switch (label.AlignHorizontal()) {
    case laCenter:
        return int64_t(label.Left()) + label.Width() / 2;
    case laRight:
        return int64_t(label.Left()) + label.Width();
    case laLeft:
        break;
    }
    return label.Left();
}

// Blank rows written at most between two rows a band writes on: more than a
// long page holds add nothing to the document.
constexpr int64_t MaxBlankRtfRows = 200;

// The lines of a band in rich text, top to bottom: the labels whose vertical
// ranges overlap (through one another) share a line, each line keeping the
// tab order of `labels`. Labels that write no text never join lines
// together (a box or divider across the band would); they go with the first.
std::vector<std::vector<TVrnLabel *>> RtfLines(const std::vector<TComponentRef<TVrnLabel>> &labels)
{
    struct TSpan {
        int64_t Top, Bottom;
        TVrnLabel *Label;
    };
    std::vector<TSpan> spans;
    std::vector<TVrnLabel *> silent;
    for (const auto &ref : labels) {
        TVrnLabel *label = ref.Get();
        if (!label) continue;
        if (label->WritesRtfText() && label->RtfPrint() && label->IsVisible())
            spans.push_back({label->Top(), int64_t(label->Top()) + std::max(label->Height(), 1), label});
        else
            silent.push_back(label);
    }
    // By top, ties in tab order; a line ends where the next label starts
    // below everything on it.
    std::stable_sort(spans.begin(), spans.end(), [](const TSpan &a, const TSpan &b) { return a.Top < b.Top; });
    std::unordered_map<const TVrnLabel *, size_t> lineOf;
    int64_t bottom = 0;
    size_t count = 0;
    for (const TSpan &span : spans) {
        if (count == 0 || span.Top >= bottom) {
            ++count;
            bottom = span.Bottom;
        }
        lineOf[span.Label] = count - 1;
        bottom = std::max(bottom, span.Bottom);
    }
    std::vector<std::vector<TVrnLabel *>> lines(std::max<size_t>(count, 1));
    // Back into tab order, which `labels` has.
    for (const auto &ref : labels)
        if (const auto at = lineOf.find(ref.Get()); at != lineOf.end()) lines[at->second].push_back(ref.Get());
    lines.front().insert(lines.front().end(), silent.begin(), silent.end());
    return lines;
}
} // namespace

bool TVrnBand::GetPrintOk() const
{
    if (!FVisible) return false;
    // While the engine repeats bands on a new page only the repeat bands print.
    if (FContinued && !FNewPageRepeat) return false;
    if (!OnPrintWhen) return true;
    bool result = false;
    try {
        OnPrintWhen(const_cast<TVrnBand *>(this), result);
    } catch (...) {
        // A print-when test that fails means "do not print", without a message.
        return false;
    }
    return result;
}

std::vector<TComponentRef<TVrnLabel>> TVrnBand::PrintLabels() const
{
    std::vector<TComponentRef<TVrnLabel>> labels;
    if (!FLabels) return labels;
    labels.reserve(FLabels->size());
    for (TVrnLabel *label : *FLabels)
        if (label->Parent() == this) labels.emplace_back(label);
    return labels;
}

int32_t TVrnBand::LabelsSpend(const std::vector<TComponentRef<TVrnLabel>> &labels, TVrnPage *oPage, int32_t Space)
{
    int32_t take = 0;
    for (const auto &ref : labels)
        if (TVrnLabel *label = ref.Get(); label && !label->EndPrint())
            take = std::max(take, LabelStep(*label, [&] { return label->SpendHeight(oPage, Space); }));
    return take;
}

void TVrnBand::SelectPenAndBrush(TIxoCanvas &canvas)
{
    FPen->SetWidth(1);
    FPen->SetColor(clBlack);
    canvas.SetPen(FPen.get());
    FBrush->SetColor(Color());
    canvas.SetBrush(FBrush.get());
}

void TVrnBand::PrintFrame(TIxoCanvas &canvas, TVrnPage &oPage, const TRect &frame, const TRect &shade,
                          const TRect &fill)
{
    if (FShade != spNone) {
        canvas.Brush()->SetColor(clWhite);
        canvas.Brush()->SetStyle(bsSolid);
        canvas.ShadeRect(shade, FShade);
        canvas.Brush()->SetStyle(bsClear);
    }
    SelectPenAndBrush(canvas);
    if (Color() != clWhite) oPage.FillRect(fill);
    VrnDrawBorder(canvas, frame, FBorderType, false);
}

void TVrnBand::Print(TVrnPage *oPage)
{
    if (!PrintOk()) return;
    BeforePrint();
    FBandState |= bsPrinting;
    if (oPage && oPage->PrintOk()) {
        if (TIxoCanvas *canvas = JobCanvas(oPage)) {
            const int32_t width = oPage->PageWidth() + oPage->PrintLeft() - oPage->XPos() - 1;
            const TRect r = Bounds(oPage->XPos(), oPage->YPos(), width, Height());
            if (FShade != spNone) canvas->SetFont(&Font());
            // The fill starts one pixel below the band's top.
            PrintFrame(*canvas, *oPage, r, Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1),
                       Bounds(0, 1, width, Height()));
        }
        for (const auto &ref : PrintLabels())
            if (TVrnLabel *label = ref.Get()) LabelStep(*label, [&] { label->Print(oPage, Height()); });
    }
    FBandState &= TVrnBandState(~bsPrinting);
    AfterPrint();
}

void TVrnBand::StartPrint()
{
    if (!PrintOk()) {
        FEndPrint = true;
        return;
    }
    BeforePrint();
    FBandState |= bsPrinting;
    for (const auto &ref : PrintLabels())
        if (TVrnLabel *label = ref.Get()) LabelStep(*label, [&] { label->StartPrint(); });
    FEndPrint = false;
    FFirstPass = true;
}

void TVrnBand::FinishedPrint()
{
    FBandState &= TVrnBandState(~bsPrinting);
}

int32_t TVrnBand::SpendHeight(TVrnPage *oPage, int32_t Space)
{
    if (!PrintOk()) return 0;
    if (!FStretch) return Space >= Height() ? Height() : 0;
    if (Space >= Height() || Space == -1 || AtPageTop(oPage)) return LabelsSpend(PrintLabels(), oPage, Space);
    return 0;
}

int32_t TVrnBand::PrintHeight(TVrnPage *oPage, int32_t Space)
{
    if (!PrintOk()) {
        FEndPrint = true;
        return 0;
    }
    int32_t take = Space;
    // Without a limit (-1) the piece fits as well: taking "all the room"
    // would answer -1 and the band would never end.
    if (AtPageTop(oPage) || Space >= Height() || Space == -1) {
        const auto labels = PrintLabels();
        take = LabelsSpend(labels, oPage, Space);
        if (take > 0 && oPage && oPage->PrintOk()) {
            if (take < Height() && FFirstPass) take = Height();
            if (TIxoCanvas *canvas = JobCanvas(oPage)) {
                const int32_t x = oPage->XPos(), y = oPage->YPos();
                PrintFrame(*canvas, *oPage, Bounds(x, y, oPage->PageWidth() - 1, take),
                           Bounds(x + 1, y + 1, oPage->PageWidth() - 2, take - 2),
                           Bounds(0, 1, oPage->PageWidth() + oPage->PrintLeft() - x - 1, take));
            }
        }
        {
            // The destination comes back also when a label fails: what the
            // run prints after the failure must not go nowhere.
            struct Dest {
                TVrnBand *Band;
                explicit Dest(TVrnBand *band) : Band(band) { Band->PushDest(); }
                ~Dest() { Band->PopDest(); }
            } dest(this);
            // Each label learns the tallest piece so far, so that bottom-aligned
            // and framed labels can follow it.
            for (const auto &ref : labels)
                if (TVrnLabel *label = ref.Get())
                    take = std::max(take, LabelStep(*label, [&] { return label->PrintHeight(oPage, Space, take); }));
        }
        if (std::all_of(labels.begin(), labels.end(), [](const auto &ref) { return !ref || ref->EndPrint(); }))
            FEndPrint = true;
        // A band's first piece is at least its design height.
        if (take < Height() && FFirstPass) take = Height();
    }
    FFirstPass = false;
    if (FEndPrint) AfterPrint();
    return take;
}

void TVrnBand::PushDest()
{
    TVrnPage *page = Page();
    TIxoOutput *job = page ? page->PrintTo() : nullptr;
    if (!job) return;
    FSaveOutputDest = job->Destination();
    if (!page->PrintOk()) job->SetDestination(adNoWhere);
}

void TVrnBand::PopDest()
{
    TVrnPage *page = Page();
    if (TIxoOutput *job = page ? page->PrintTo() : nullptr) job->SetDestination(FSaveOutputDest);
}

void TVrnBand::PrintRtf(TVrnPage *oPage, TVrnRtfFile &rtf)
{
    if (PrintOk()) {
        auto labels = PrintLabels();
        for (const auto &ref : labels)
            if (TVrnLabel *label = ref.Get()) LabelStep(*label, [&] { label->StartPrint(); });
        // Left to right by tab stop; labels of one stop keep their order.
        std::stable_sort(labels.begin(), labels.end(),
                         [](const auto &a, const auto &b) { return (a ? TabKey(*a) : 0) < (b ? TabKey(*b) : 0); });
        const std::vector<std::vector<TVrnLabel *>> lines = RtfLines(labels);
        BeforePrint();
        FBandState |= bsPrinting;
        rtf.SetBorderType(FBorderType == btUnderLine ? rbtBottom : rbtBox);
        if (FBorderType != btNone) rtf.StartBorder();
        // The band starts a new page once, with its first paragraph.
        rtf.SetPageBreak(FNewPage && oPage && !oPage->FirstNewPage());
        auto blankRow = [&] {
            rtf.ParagraphDefault();
            rtf.SetPageBreak(false);
            if (Height() > 0) rtf.NewParagraph();
        };
        for (int32_t row = 0;;) {
            // Each line of the row is a paragraph of its own, written only
            // when one of its labels puts something on it.
            bool wrote = false;
            for (const auto &line : lines) {
                rtf.DeferParagraph();
                for (TVrnLabel *label : line)
                    LabelStep(*label, [&] { label->PrintTab(oPage, rtf, row); });
                for (TVrnLabel *label : line)
                    LabelStep(*label, [&] { label->PrintRtf(oPage, rtf, row); });
                wrote = rtf.EndDeferred(Height() > 0) || wrote;
            }
            if (!wrote) blankRow();
            // The next row a label still waits for; the rows up to it are
            // blank, and a gap longer than a page of them says nothing more.
            int64_t next = -1;
            for (const auto &ref : labels)
                if (const TVrnLabel *label = ref.Get(); label && !label->EndPrint()) {
                    const int64_t at = std::max<int64_t>(int64_t(row) + 1, label->Row());
                    next = next < 0 ? at : std::min(next, at);
                }
            // Rows are numbered in 32 bits: a memo running past the last
            // number ends there.
            if (next < 0 || next > std::numeric_limits<int32_t>::max()) break;
            for (int64_t blank = row + 1; blank < std::min<int64_t>(next, row + 1 + MaxBlankRtfRows); ++blank)
                blankRow();
            row = int32_t(next);
        }
        rtf.SetPageBreak(false);
        if (FBorderType != btNone) rtf.EndBorder();
        FBandState &= TVrnBandState(~bsPrinting);
        AfterPrint();
    }
    FEndPrint = true;
}

} // namespace ixo
