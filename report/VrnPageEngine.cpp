// The page's band-printing engine under the page's own names: the state of
// its passes and their steps live in the page's TVrnEngine, and the page
// hands each call on. NewPage, PrintOverLays and AddUpdateBand stay virtual
// here, and the engine calls them through the page.
#include "report/VrnPage.h"
#include "report/engine/Engine.h"

namespace ixo {

// Defined here, where Engine.h makes TVrnEngine a complete type, so the header can hold a
// std::unique_ptr to the engine without including the engine's definition.
void TVrnPage::TEngineFree::operator()(TVrnEngine *engine) const
{
    delete engine;
}

// The engine keeps a reference to the page it is built for, so it can call NewPage, PrintOverLays
// and AddUpdateBand through the page and reach any override of them.
std::unique_ptr<TVrnEngine, TVrnPage::TEngineFree> TVrnPage::MakeEngine(TVrnPage &page)
{
    return std::unique_ptr<TVrnEngine, TEngineFree>(new TVrnEngine(page));
}

// ---- a pass ----

bool TVrnPage::InitReport()
{
    // The pass calls from here to UnInitReport only forward to the engine; the only result passed
    // back is InitReport's bool.
    return FEngine->InitReport();
}

void TVrnPage::StartReport()
{
    FEngine->StartReport();
}

void TVrnPage::Process()
{
    FEngine->Process();
}

void TVrnPage::EndReport()
{
    FEngine->EndReport();
}

void TVrnPage::UnInitReport()
{
    FEngine->UnInitReport();
}

// Returns a reference into the engine's state, so it stays valid only while FEngine lives and
// shows the text the engine holds at the time it is read.
const QString &TVrnPage::StepExceptionText() const
{
    return FEngine->StepExceptionText();
}

void TVrnPage::KeepRunFailure(std::exception_ptr failure)
{
    // Moving the exception_ptr hands the stored failure to the engine without touching its
    // reference count.
    FEngine->KeepRunFailure(std::move(failure));
}

TVrnRtfFile *TVrnPage::RtfWriter() const
{
    return FEngine->RtfWriter();
}

void TVrnPage::DiscardRtfWriter()
{
    FEngine->DiscardRtfWriter();
}

// ---- member lists ----

void TVrnPage::MakeList()
{
    FEngine->MakeList();
}

void TVrnPage::MakeBandList(TVrnBand *band)
{
    FEngine->MakeBandList(band);
}

// Returns whatever pointer the engine gives, so callers must handle null themselves.
const std::vector<TVrnBandList> *TVrnPage::PageList() const
{
    return FEngine->PageList();
}

const TVrnBandList *TVrnPage::MainList() const
{
    return FEngine->MainList();
}

const TVrnBandList &TVrnPage::OverLayList() const
{
    return FEngine->OverLayList();
}

const TVrnBandList *TVrnPage::MemberList(const TVrnBand *band) const
{
    return FEngine->MemberList(band);
}

int32_t TVrnPage::GetBandListHeight(TVrnBand *bd) const
{
    return FEngine->GetBandListHeight(bd);
}

// ---- printing ----

void TVrnPage::PrintBandList(TVrnBand *band, bool pageFootBand)
{
    FEngine->PrintBandList(band, pageFootBand);
}

void TVrnPage::PrintBand(TVrnBand *band, bool pageFootBand)
{
    FEngine->PrintBand(band, pageFootBand);
}

void TVrnPage::CheckHeight(int64_t nH)
{
    // The engine only answers whether nH fits; the break goes through the virtual NewPage, so a
    // page that overrides NewPage also controls breaks raised here.
    if (!FEngine->Fits(nH)) NewPage();
}

void TVrnPage::CheckBandHeight(TVrnBand *band)
{
    // Same as CheckHeight, except the engine judges whether the band itself fits where printing
    // now stands.
    if (!FEngine->BandFitsHere(band)) NewPage();
}

int32_t TVrnPage::GetPageFootHeight() const
{
    return FEngine->GetPageFootHeight();
}

void TVrnPage::NewPage()
{
    // The engine's break is the default behaviour; an override that skips this call leaves the
    // engine's page state unbroken.
    FEngine->BreakPage();
}

void TVrnPage::PrintPageFoot()
{
    FEngine->PrintPageFoot();
}

void TVrnPage::PrintOverLays(bool first)
{
    // Under the page's own name, forwards to the engine's PrintOverlayBands, with `first` passed
    // through unchanged.
    FEngine->PrintOverlayBands(first);
}

void TVrnPage::PrintBorder()
{
    FEngine->PrintBorder();
}

void TVrnPage::PrintGroupHeads(int32_t groupLevel)
{
    FEngine->PrintGroupHeads(groupLevel);
}

void TVrnPage::PrintGroupFeet(int32_t groupLevel)
{
    FEngine->PrintGroupFeet(groupLevel);
}

void TVrnPage::BandListSaveNewPage(TVrnBand *band, bool restore)
{
    FEngine->BandListSaveNewPage(band, restore);
}

void TVrnPage::PrintNewPageRepeats()
{
    FEngine->PrintNewPageRepeats();
}

void TVrnPage::PrintRepeats(TVrnBand *band)
{
    FEngine->PrintRepeats(band);
}

void TVrnPage::RepeatPrintBandList(TVrnBand *band)
{
    FEngine->RepeatPrintBandList(band);
}

void TVrnPage::RepeatPrintBand(TVrnBand *band)
{
    FEngine->RepeatPrintBand(band);
}

void TVrnPage::AddUpdateBand(TVrnBand *band)
{
    // Under the page's own name, forwards to the engine's ListUpdateBand.
    FEngine->ListUpdateBand(band);
}

// ---- run state ----

TVrnGroupPageState TVrnPage::GroupPageState() const
{
    return FEngine->GroupPageState();
}

void TVrnPage::SetGroupPageState(TVrnGroupPageState value)
{
    FEngine->SetGroupPageState(value);
}

const std::vector<TVrnBand *> &TVrnPage::PrintList() const
{
    // Each list getter returns a reference to a vector that the engine holds, so a caller sees the
    // engine's later changes to it rather than a snapshot.
    return FEngine->PrintList();
}

const std::vector<TVrnBand *> &TVrnPage::PrintDataList() const
{
    return FEngine->PrintDataList();
}

const std::vector<TVrnLevel *> &TVrnPage::UpdateBandLevelList() const
{
    return FEngine->UpdateBandLevelList();
}

int32_t TVrnPage::PFHeight() const
{
    return FEngine->PFHeight();
}

int32_t TVrnPage::AtGroupLevel() const
{
    return FEngine->AtGroupLevel();
}

void TVrnPage::SetAtGroupLevel(int32_t value)
{
    FEngine->SetAtGroupLevel(value);
}

bool TVrnPage::FirstBorder() const
{
    return FEngine->FirstBorder();
}

bool TVrnPage::PrintedHead() const
{
    return FEngine->PrintedHead();
}

bool TVrnPage::Continuous() const
{
    return FEngine->Continuous();
}

bool TVrnPage::InProcess() const
{
    return FEngine->InProcess();
}

// ---- page counters ----

int32_t TVrnPage::PgNum() const
{
    // The page counters are kept only in the engine; each getter and setter pair reads and writes
    // the engine's value directly.
    return FEngine->PgNum();
}

void TVrnPage::SetPgNum(int32_t value)
{
    FEngine->SetPgNum(value);
}

int32_t TVrnPage::PageNumber() const
{
    return FEngine->PageNumber();
}

void TVrnPage::SetPageNumber(int32_t value)
{
    FEngine->SetPageNumber(value);
}

int32_t TVrnPage::PagesPrinted() const
{
    return FEngine->PagesPrinted();
}

void TVrnPage::SetPagesPrinted(int32_t value)
{
    FEngine->SetPagesPrinted(value);
}

bool TVrnPage::FirstNewPage() const
{
    return FEngine->FirstNewPage();
}

void TVrnPage::SetFirstNewPage(bool value)
{
    // Takes effect on the engine straight away, so it should be set before the engine's next step
    // reads it.
    FEngine->SetFirstNewPage(value);
}

int32_t TVrnPage::LastPagePos() const
{
    return FEngine->LastPagePos();
}

void TVrnPage::SetLastPagePos(int32_t value)
{
    FEngine->SetLastPagePos(value);
}

} // namespace ixo
