#pragma once
// The band-printing engine of a page: the state of its passes (the member
// lists, the print stacks, the update list, the room down to the page
// footer, the page counters) and the steps that lay the page's bands out on
// it. It reads the page's bands, groups and levels and prints through the
// page's output job or its rich-text writer; the page publishes these steps
// under their own names and forwards to it.
//
// Steps the page may override (NewPage, PrintOverLays, AddUpdateBand,
// OrderBands, UpdateStatus) are called through the page, so that an
// override takes part in every pass.
#include "report/VrnPage.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

namespace ixo {

class TVrnEngine {
public:
    explicit TVrnEngine(TVrnPage &page);
    ~TVrnEngine();
    TVrnEngine(const TVrnEngine &) = delete;
    TVrnEngine &operator=(const TVrnEngine &) = delete;

    // ---- a pass ----
    bool InitReport();
    void StartReport();
    void Process();
    void EndReport();
    void UnInitReport();
    void KeepRunFailure(std::exception_ptr failure);
    const QString &StepExceptionText() const { return FStepExceptionText; }
    TVrnRtfFile *RtfWriter() const { return FRtfWriter.get(); }
    void DiscardRtfWriter();

    // ---- member lists (EngineLists.cpp) ----
    void MakeList();
    void MakeBandList(TVrnBand *band);
    const std::vector<TVrnBandList> *PageList() const { return FPageList.get(); }
    const TVrnBandList *MainList() const { return FMainList.get(); }
    const TVrnBandList &OverLayList() const { return FOverLayList; }
    const TVrnBandList *MemberList(const TVrnBand *band) const;
    int32_t GetBandListHeight(TVrnBand *bd) const;

    // ---- printing (EnginePrint.cpp) ----
    void PrintBandList(TVrnBand *band, bool pageFootBand);
    void PrintBand(TVrnBand *band, bool pageFootBand);
    // Whether nH more pixels and the page footer stay above the printable
    // bottom (always in rich text), and whether the band fits so (an
    // overlay, a band that does not print or has no height always does).
    bool Fits(int64_t nH) const;
    bool BandFitsHere(const TVrnBand *band) const;
    int32_t GetPageFootHeight() const;

    // ---- page breaks (EngineBreak.cpp) ----
    // The page break itself, which the page's NewPage runs.
    void BreakPage();
    void PrintPageFoot();
    // The overlays of a page's start or end, which the page's PrintOverLays runs.
    void PrintOverlayBands(bool first);
    void PrintBorder();

    // ---- groups and repeats ----
    void PrintGroupHeads(int32_t groupLevel);
    void PrintGroupFeet(int32_t groupLevel);
    void BandListSaveNewPage(TVrnBand *band, bool restore);
    void PrintNewPageRepeats();
    void PrintRepeats(TVrnBand *band);
    void RepeatPrintBandList(TVrnBand *band);
    void RepeatPrintBand(TVrnBand *band);

    // ---- the update list (EngineUpdates.cpp) ----
    // The band's level joins the update list and takes its next values; the
    // page's AddUpdateBand runs it.
    void ListUpdateBand(TVrnBand *band);
    // A level that goes leaves the update list (compared by address).
    void ForgetLevel(const void *level);
    const std::vector<TVrnLevel *> &UpdateBandLevelList() const { return FUpdateBandLevelList; }

    // ---- state ----
    TVrnGroupPageState GroupPageState() const { return FGroupPageState; }
    void SetGroupPageState(TVrnGroupPageState value) { FGroupPageState = value; }
    const std::vector<TVrnBand *> &PrintList() const { return FPrintList; }
    const std::vector<TVrnBand *> &PrintDataList() const { return FPrintDataList; }
    int32_t PFHeight() const { return FPFHeight; }
    int32_t AtGroupLevel() const { return FAtGroupLevel; }
    void SetAtGroupLevel(int32_t value) { FAtGroupLevel = value; }
    bool FirstBorder() const { return FFirstBorder; }
    bool PrintedHead() const { return FPrintedHead; }
    bool Continuous() const { return FContinuous; }
    bool InProcess() const { return FInProcess; }
    int32_t PgNum() const { return FPgNum; }
    void SetPgNum(int32_t value) { FPgNum = value; }
    int32_t PageNumber() const { return FPageNumber; }
    void SetPageNumber(int32_t value) { FPageNumber = value; }
    int32_t PagesPrinted() const { return FPagesPrinted; }
    void SetPagesPrinted(int32_t value) { FPagesPrinted = value; }
    bool FirstNewPage() const { return FFirstNewPage; }
    void SetFirstNewPage(bool value) { FFirstNewPage = value; }
    int32_t LastPagePos() const { return FLastPagePos; }
    void SetLastPagePos(int32_t value) { FLastPagePos = value; }

private:
    // ---- printing ----
    // Prints the band when it prints at all; answers whether it did.
    bool PrintBandIfOk(TVrnBand *band, bool pageFootBand);
    // The pieces of a stretching band until it has ended; a repeat measures
    // its room above the page footer's full height.
    void PrintStretchPieces(TVrnBand *band, bool repeat);
    // The band's member list printing as a sub-data block, record by record.
    void PrintDataBlock(TVrnBand *band, const TVrnBandList &list, bool pageFootBand);
    // The pixels left above the page footer of height footHeight; at least 0.
    int32_t RoomLeft(int32_t footHeight) const;

    // ---- page breaks ----
    // Steps the page counters to the next physical page (the one ending
    // counts as printed when it lay in the range) and puts the print
    // position at its top; answers whether the new page lies in the range.
    bool AdvancePage();
    // Sets the page's AbortPrinting on a page past the range's end.
    void StopPastRange();
    // The next page of a normal-output job: the old one ended, the printer
    // settings of the next one, the next one started.
    void StartNextOutputPage();

    // ---- member lists ----
    // Band's member list built below the bands on `building` (their own
    // lists are being built), which it never lists again.
    void MakeBandList(TVrnBand *band, std::vector<TVrnBand *> &building);

    // ---- the update list ----
    // Removes one entry of the level from the update list.
    void RemoveUpdateLevel(const TVrnLevel *level);
    // Adds the level to the update list unless it is there already, and
    // loads its next values (a repeat whose level stays listed).
    void AddRepeatUpdate(TVrnBand *band);
    // Totals of the level start again at their next accumulation, and
    // their previous values take the current ones.
    void RestartTotals(TVrnLevel *level);

    // ---- rich text (EngineRtf.cpp) ----
    // The rich-text writer made at a pass start and finished at the run end.
    void OpenRtfWriter();
    void CloseRtfWriter();

    TVrnPage &FPage;
    // Member lists: one per main or attached band (a band's own list is
    // PageList[ListPos]), built at a run's first pass and kept to its end.
    std::unique_ptr<std::vector<TVrnBandList>> FPageList;
    std::unique_ptr<TVrnBandList> FMainList;
    TVrnBandList FOverLayList;
    // Bands whose member lists print now, outermost first; sub-data bands
    // whose walk is open.
    std::vector<TVrnBand *> FPrintList;
    std::vector<TVrnBand *> FPrintDataList;
    // Levels of bands that have loaded their next values but not printed
    // yet; a page break takes them back for the page footer and reloads them.
    std::vector<TVrnLevel *> FUpdateBandLevelList;
    // Height of the visible members of the page footer's list.
    int32_t FPFHeight = 0;
    // The printable bottom, taken when a pass starts and at each new page
    // (whose settings a handler may change): the room test reads it per band.
    int64_t FPrintBottom = 0;
    TVrnGroupPageState FGroupPageState = 0;
    int32_t FAtGroupLevel = -1;
    bool FFirstBorder = true;
    bool FPrintedHead = false;
    bool FContinuous = false;
    bool FFirstTime = true;
    bool FInProcess = false;
    int32_t FPgNum = 0;
    int32_t FPageNumber = 0;
    int32_t FPagesPrinted = 0;
    bool FFirstNewPage = true;
    int32_t FLastPagePos = 0;
    QString FStepExceptionText;
    std::unique_ptr<TVrnRtfFile> FRtfWriter;
};

} // namespace ixo
