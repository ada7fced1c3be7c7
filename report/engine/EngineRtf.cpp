// The rich-text path of a run: the writer made when a pass starts, with the
// page's set-up, and finished (which writes the file) when the run ends.
// Bands write themselves through it (PrintRtf); the page has no geometry
// then, and a band that starts a new page asks the writer for a page break.
#include "report/VrnPage.h"
#include "report/VrnRtf.h"
#include "report/engine/Engine.h"

namespace ixo {

void TVrnEngine::OpenRtfWriter()
{
    // A blank name gives the default file name.
    FRtfWriter = std::make_unique<TVrnRtfFile>(FPage.RtfFile());
    FRtfWriter->SetPageSetup(FPage.PageSetup());
}

void TVrnEngine::DiscardRtfWriter()
{
    FRtfWriter.reset();
}

void TVrnEngine::CloseRtfWriter()
{
    std::unique_ptr<TVrnRtfFile> writer = std::move(FRtfWriter);
    if (writer) writer->Finish();
}

} // namespace ixo
