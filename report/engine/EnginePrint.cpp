// Printing member lists and bands: a band's list in order with the room test
// before each band, sub-data blocks record by record, fixed bands in one
// piece and stretching bands piece by piece down the pages.
#include "report/VrnPage.h"
#include "report/VrnRtf.h"
#include "report/engine/Engine.h"
#include "report/engine/Room.h"
#include "report/engine/Scopes.h"

#include <algorithm>

namespace ixo {

using namespace engine;

namespace {
int64_t Reserve(const TVrnBand *band)
{
    return band->ReserveSpace() ? band->ReserveSpace()->Reserve() : 0;
}
} // namespace

void TVrnEngine::PrintBandList(TVrnBand *band, bool pageFootBand)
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
    if (!sub) FPage.AddUpdateBand(band);
    for (const auto &ref : list) {
        TVrnBand *member = ref.Get();
        if (!member) continue;
        if (member != band) {
            PrintBandList(member, pageFootBand);
            continue;
        }
        const TVrnPrintDecision decided(band);
        if (!pageFootBand) {
            if ((band->NewPage() && !FFirstNewPage) || !BandFitsHere(band)) FPage.NewPage();
        }
        // A band that does not print gives its values' entry up at once:
        // left in the update list, each later page break would load the
        // level again and count its totals twice.
        if (!PrintBandIfOk(band, pageFootBand) && !sub) RemoveUpdateLevel(level);
    }
    if (!sub) RestartTotals(level);
}

void TVrnEngine::PrintDataBlock(TVrnBand *band, const TVrnBandList &list, bool pageFootBand)
{
    auto *data = AsSubData(band);
    const TDataFrame frame = FindDataFrame(list);
    TVrnLevel *level = band->Updatelevel();
    data->DataStart();
    TStackScope open(FPrintDataList, band);
    try {
        if (data->DataIsFinished()) {
            // Nothing prints, not even the block's header or footer.
            FPage.ResetDataLevel(level);
            RestartTotals(level);
        } else {
            if (frame.Head) {
                // The header shows the first record.
                FPage.UpdateDataLevel(level);
                PrintBandList(frame.Head, pageFootBand);
                FPage.ReverseUpdateDataLevel(level);
            }
            do {
                FPage.AddUpdateBand(band);
                for (const auto &ref : list) {
                    TVrnBand *member = ref.Get();
                    if (!member || member == frame.Head || member == frame.Foot) continue;
                    if (member != band) {
                        PrintBandList(member, false);
                        continue;
                    }
                    const TVrnPrintDecision decided(band);
                    if ((band->NewPage() && !FFirstNewPage) || !BandFitsHere(band)) FPage.NewPage();
                    if (!PrintBandIfOk(band, false)) RemoveUpdateLevel(level);
                }
                RestartTotals(level);
                if (!FPage.AbortPrinting()) data->DataSkip();
            } while (!data->DataIsFinished() && !FPage.AbortPrinting());
            if (frame.Foot) PrintBandList(frame.Foot, pageFootBand);
        }
    } catch (...) {
        data->DataFinish();
        throw;
    }
    data->DataFinish();
}

void TVrnEngine::PrintBand(TVrnBand *band, bool pageFootBand)
{
    PrintBandIfOk(band, pageFootBand);
}

bool TVrnEngine::PrintBandIfOk(TVrnBand *band, bool pageFootBand)
{
    const TVrnPrintDecision decided(band);
    if (!band || !decided.Ok()) return false;
    if (FGroupPageState & gpsPrintHead) FPrintedHead = true;
    if (FFirstBorder) PrintBorder();
    const bool pageHead = band == FPage.PageHead();
    if (!pageHead && !FContinuous) FFirstNewPage = false;
    TVrnLevel *level = band->Updatelevel();
    const bool overlay = band->Kind() == bkOverlay;
    if (!band->Stretch() || pageFootBand) {
        if (!overlay && !pageFootBand && !Fits(Reserve(band) + band->Height())) FPage.NewPage();
        RemoveUpdateLevel(level);
        if (FContinuous) {
            if (FRtfWriter) band->PrintRtf(&FPage, *FRtfWriter);
            if (!pageHead) FFirstNewPage = false;
        } else {
            band->Print(&FPage);
            FPage.SetYPos(Below(FPage.YPos(), band->Height()));
        }
    } else {
        band->StartPrint();
        if (!overlay && !FContinuous) {
            const int32_t room =
                band->KeepTogether() ? FPage.PageHeight() : std::max(0, RoomLeft(GetPageFootHeight()) - 1);
            const int32_t need = band->SpendHeight(&FPage, room);
            if (!Fits(std::max<int64_t>(need, Reserve(band) + band->Height()))) FPage.NewPage();
        }
        RemoveUpdateLevel(level);
        PrintStretchPieces(band, false);
        band->FinishedPrint();
    }
    RemoveUpdateLevel(level);
    return true;
}

void TVrnEngine::PrintStretchPieces(TVrnBand *band, bool repeat)
{
    // Set once a piece took nothing on a page that stayed: the band cannot
    // go on here and no break will come (an overlay, whose page never
    // breaks, standing below the footer line). The rest then prints a
    // page's height at a time where the band stands, rather than never.
    bool stuck = false;
    do {
        const int32_t page = FPgNum;
        if (!Fits(0)) FPage.NewPage();
        if (FContinuous) {
            if (FRtfWriter)
                band->PrintRtf(&FPage, *FRtfWriter);
            else
                band->SetEndPrint(true);
            if (!repeat && band != FPage.PageHead()) FFirstNewPage = false;
            continue;
        }
        const int32_t room =
            stuck ? std::max(FPage.PageHeight(), 1) : RoomLeft(repeat ? FPFHeight : GetPageFootHeight());
        const int32_t used = band->PrintHeight(&FPage, room);
        FPage.SetYPos(Below(FPage.YPos(), used));
        if (used <= 0 && FPgNum == page) stuck = true;
    } while (!band->EndPrint());
}

int32_t TVrnEngine::RoomLeft(int32_t footHeight) const
{
    return engine::RoomLeft(FPage.YPos(), footHeight, FPrintBottom);
}

bool TVrnEngine::Fits(int64_t nH) const
{
    // Rich text has no page geometry: everything fits.
    return FContinuous || BandFits(FPage.YPos(), nH, GetPageFootHeight(), FPrintBottom);
}

bool TVrnEngine::BandFitsHere(const TVrnBand *band) const
{
    if (!band || band->Kind() == bkOverlay) return true;
    const int32_t height = band->PHeight();
    return height <= 0 || Fits(height);
}

int32_t TVrnEngine::GetPageFootHeight() const
{
    return (FGroupPageState & gpsPrintHead) ? 0 : FPFHeight;
}

} // namespace ixo
