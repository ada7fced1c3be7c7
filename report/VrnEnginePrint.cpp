// Printing member lists and bands: a band's list in order with the room test
// before each band, sub-data blocks record by record, fixed bands in one
// piece and stretching bands piece by piece down the pages.
#include "report/VrnEngine.h"
#include "report/VrnRtf.h"
#include "report/engine/Room.h"

#include <algorithm>

namespace ixo {

using namespace engine;

namespace {
int64_t Reserve(const TVrnBand *band)
{
    return band->ReserveSpace() ? band->ReserveSpace()->Reserve() : 0;
}
} // namespace

void TVrnPage::PrintBandList(TVrnBand *band, bool pageFootBand)
{
    if (!band) return;
    // A band the lists do not know (a main band missing from a page built
    // in code) has nothing to print.
    static const TVrnBandList none;
    const TVrnBandList *found = MemberList(band);
    const TVrnBandList &list = found ? *found : none;
    TStackScope printing(FPrintList, band);
    if (AsSubData(band)) {
        PrintDataBlock(band, list, pageFootBand);
        return;
    }
    const bool sub = band->Kind() == bkSub;
    TVrnLevel *level = band->Updatelevel();
    if (!sub) AddUpdateBand(band);
    for (const auto &ref : list) {
        TVrnBand *member = ref.Get();
        if (!member) continue;
        if (member != band) {
            PrintBandList(member, pageFootBand);
            continue;
        }
        const TVrnPrintDecision decided(band);
        if (!pageFootBand) {
            if ((band->NewPage() && !FFirstNewPage) || !BandFitsHere(band)) NewPage();
        }
        // A band that does not print gives its values' entry up at once:
        // left in the update list, each later page break would load the
        // level again and count its totals twice.
        if (!PrintBandIfOk(band, pageFootBand) && !sub) RemoveUpdateLevel(level);
    }
    if (!sub) RestartTotals(level);
}

void TVrnPage::PrintDataBlock(TVrnBand *band, const TVrnBandList &list, bool pageFootBand)
{
    auto *data = AsSubData(band);
    const TDataFrame frame = FindDataFrame(list);
    TVrnLevel *level = band->Updatelevel();
    data->DataStart();
    TStackScope open(FPrintDataList, band);
    try {
        if (data->DataIsFinished()) {
            // Nothing prints, not even the block's header or footer.
            ResetDataLevel(level);
            RestartTotals(level);
        } else {
            if (frame.Head) {
                // The header shows the first record.
                UpdateDataLevel(level);
                PrintBandList(frame.Head, pageFootBand);
                ReverseUpdateDataLevel(level);
            }
            do {
                AddUpdateBand(band);
                for (const auto &ref : list) {
                    TVrnBand *member = ref.Get();
                    if (!member || member == frame.Head || member == frame.Foot) continue;
                    if (member != band) {
                        PrintBandList(member, false);
                        continue;
                    }
                    const TVrnPrintDecision decided(band);
                    if ((band->NewPage() && !FFirstNewPage) || !BandFitsHere(band)) NewPage();
                    if (!PrintBandIfOk(band, false)) RemoveUpdateLevel(level);
                }
                RestartTotals(level);
                if (!FAbortPrinting) data->DataSkip();
            } while (!data->DataIsFinished() && !FAbortPrinting);
            if (frame.Foot) PrintBandList(frame.Foot, pageFootBand);
        }
    } catch (...) {
        data->DataFinish();
        throw;
    }
    data->DataFinish();
}

void TVrnPage::PrintBand(TVrnBand *band, bool pageFootBand)
{
    PrintBandIfOk(band, pageFootBand);
}

bool TVrnPage::PrintBandIfOk(TVrnBand *band, bool pageFootBand)
{
    const TVrnPrintDecision decided(band);
    if (!band || !decided.Ok()) return false;
    if (FGroupPageState & gpsPrintHead) FPrintedHead = true;
    if (FFirstBorder) PrintBorder();
    const bool pageHead = band == PageHead();
    if (!pageHead && !FContinuous) FFirstNewPage = false;
    TVrnLevel *level = band->Updatelevel();
    const bool overlay = band->Kind() == bkOverlay;
    if (!band->Stretch() || pageFootBand) {
        if (!overlay && !pageFootBand && !Fits(Reserve(band) + band->Height())) NewPage();
        RemoveUpdateLevel(level);
        if (FContinuous) {
            if (FRtfWriter) band->PrintRtf(this, *FRtfWriter);
            if (!pageHead) FFirstNewPage = false;
        } else {
            band->Print(this);
            FYPos = Below(FYPos, band->Height());
        }
    } else {
        band->StartPrint();
        if (!overlay && !FContinuous) {
            const int32_t room = band->KeepTogether() ? PageHeight() : std::max(0, RoomLeft(GetPageFootHeight()) - 1);
            const int32_t need = band->SpendHeight(this, room);
            if (!Fits(std::max<int64_t>(need, Reserve(band) + band->Height()))) NewPage();
        }
        RemoveUpdateLevel(level);
        PrintStretchPieces(band, false);
        band->FinishedPrint();
    }
    RemoveUpdateLevel(level);
    return true;
}

void TVrnPage::PrintStretchPieces(TVrnBand *band, bool repeat)
{
    // Set once a piece took nothing on a page that stayed: the band cannot
    // go on here and no break will come (an overlay, whose page never
    // breaks, standing below the footer line). The rest then prints a
    // page's height at a time where the band stands, rather than never.
    bool stuck = false;
    do {
        const int32_t page = FPgNum;
        if (!Fits(0)) NewPage();
        if (FContinuous) {
            if (FRtfWriter)
                band->PrintRtf(this, *FRtfWriter);
            else
                band->SetEndPrint(true);
            if (!repeat && band != PageHead()) FFirstNewPage = false;
            continue;
        }
        const int32_t room = stuck ? std::max(PageHeight(), 1) : RoomLeft(repeat ? FPFHeight : GetPageFootHeight());
        const int32_t used = band->PrintHeight(this, room);
        FYPos = Below(FYPos, used);
        if (used <= 0 && FPgNum == page) stuck = true;
    } while (!band->EndPrint());
}

int32_t TVrnPage::RoomLeft(int32_t footHeight) const
{
    return engine::RoomLeft(FYPos, footHeight, FPrintBottom);
}

bool TVrnPage::Fits(int64_t nH) const
{
    // Rich text has no page geometry: everything fits.
    return FContinuous || BandFits(FYPos, nH, GetPageFootHeight(), FPrintBottom);
}

bool TVrnPage::BandFitsHere(const TVrnBand *band) const
{
    if (!band || band->Kind() == bkOverlay) return true;
    const int32_t height = band->PHeight();
    return height <= 0 || Fits(height);
}

void TVrnPage::CheckHeight(int64_t nH)
{
    if (!Fits(nH)) NewPage();
}

void TVrnPage::CheckBandHeight(TVrnBand *band)
{
    if (!BandFitsHere(band)) NewPage();
}

int32_t TVrnPage::GetPageFootHeight() const
{
    return (FGroupPageState & gpsPrintHead) ? 0 : FPFHeight;
}

} // namespace ixo
