// The entry routines that show or print a document file by name.
#include "output/IxoFile.h"
#include "output/IxoFiler.h"
#include "output/IxoView.h"

#include <memory>

namespace ixo {

void IxoFileView(const QString &FileName)
{
    // No owner: the routine frees the viewer itself after the modal loop
    // (the viewer does not free itself when shown modally).
    std::unique_ptr<TIxoViewer> viewer(CreateForm<TIxoViewer>(nullptr));
    viewer->SetWindowState(wsMaximized);
    viewer->CurrentPreview()->LoadFromFile(FileName);
    viewer->UpdatePage();
    viewer->ShowModal();
}

void IxoFilePrint(const QString &FileName)
{
    auto doc = std::make_unique<TIxoIxoFile>();
    doc->LoadFromFile(FileName);
    auto printer = std::make_unique<TIxoPrinter>();
    printer->LoadPages(doc.get(), 1, doc->PageCount());
}

} // namespace ixo
