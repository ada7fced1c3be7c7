// The entry routines that show or print a document file by name.
#include "framework/messages/Application.h"
#include "framework/rtl/Exceptions.h"
#include "output/IxoFile.h"
#include "output/IxoFiler.h"
#include "output/IxoView.h"

#include <memory>

namespace ixo {

void IxoFileView(const QString &FileName)
{
    // No owner: the routine frees the viewer itself after the modal loop
    // (the viewer does not free itself when shown modally).
    IxoCheckPreview();
    std::unique_ptr<TIxoViewer> viewer(CreateForm<TIxoViewer>(nullptr));
    viewer->SetWindowState(wsMaximized);
    viewer->CurrentPreview()->LoadFromFile(FileName);
    viewer->UpdatePage();
    viewer->ShowModal();
}

bool IxoFilePrint(const QString &FileName)
{
    auto doc = std::make_shared<TIxoIxoFile>();
    doc->LoadFromFile(FileName);
    TIxoPrinter printer;
    printer.LoadPages(doc.get(), 1, doc->PageCount());
    // The job was handed over, but the spooler refused it at the end: the
    // user learns that nothing came out, as from the preview, and the caller
    // from the result.
    if (printer.ExceptionText().isEmpty()) return true;
    Application->ShowException(Exception(printer.ExceptionText()));
    return false;
}

} // namespace ixo
