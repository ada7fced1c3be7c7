#pragma once
// The endpoints a recorded document is sent to, and its loader:
// TIxoPrinter prints a page range on the framework's printer (copies,
// collation, per-page printer settings, status and abort); TIxoDeviceContext
// plays one page into a device context the caller supplies (the preview
// paints through it); TIxoFiler holds one document, loads it from a stream or
// file and forwards saving and sending.
#include "framework/IxoCoreExport.h"
#include "framework/classes/Events.h"
#include "output/IxoFile.h"

#include <memory>

namespace ixo {

// When true, printing starts a new print job wherever the duplex mode of the
// page about to print differs from that of the page before. False at start-up.
IXO_CORE_EXPORT extern bool DuplexNewJob;

// ---- TIxoPrinter ------------------------------------------------------------------

class IXO_CORE_EXPORT TIxoPrinter : public TIxoFile {
public:
    TIxoPrinter();
    ~TIxoPrinter() override;

    // Prints the one page, clamped to the document's pages.
    void LoadPage(TIxoFile *IxoFile, int32_t Page) override;
    // Prints the pages StartPage..EndPage (clamped to the complete pages) of a
    // recorded document; anything else raises. A document held by shared_ptr
    // is kept alive by the print until it ends, whoever lets go of it from the
    // message loop meanwhile; any other must outlive the call. Only one print
    // runs at a time in the process: a second one, also from the status event
    // or the message loop, raises EInvalidOperation.
    void LoadPages(TIxoFile *IxoFile, int32_t StartPage, int32_t EndPage) override;
    // Only checks that the file can be opened.
    void LoadFromFile(const QString &FileName) override;
    // A printer is only ever a target: these do nothing.
    void LoadIxoFile(TIxoFile *IxoFile) override;
    void LoadFromStream(TStream &LoadStream) override;
    void Send(TIxoFile *IxoFile) override;
    void SendPage(TIxoFile *IxoFile, int32_t Page) override;
    void SendPages(TIxoFile *IxoFile, int32_t StartPage, int32_t EndPage) override;
    void SaveToFile(const QString &FileName) override;
    void SaveToStream(TStream &SaveStream) override;
    void PlayPage(HDC DC, int32_t Page) override;

    // Set during printing: the remaining pages are skipped and the job is
    // thrown away.
    bool AbortPrinting() const { return FAbortPrinting; }
    void SetAbortPrinting(bool Value) { FAbortPrinting = Value; }
    // Set during printing: the remaining pages are skipped and the job ends
    // normally.
    bool StopPrinting() const { return FStopPrinting; }
    void SetStopPrinting(bool Value) { FStopPrinting = Value; }
    // The page being printed.
    int32_t PageNumber() const { return FPageNumber; }

    // Fires once before the job, once for every page printed or skipped
    // (copies included) and once after the job; Sender is the printer.
    TNotifyEvent OnStatus;

private:
    // Calls OnStatus; false when the handler freed the printer.
    bool Status(const std::shared_ptr<bool> &Alive);

    bool FAbortPrinting = false;
    bool FStopPrinting = false;
    int32_t FPageNumber = 0;
    // False once the printer is destroyed, so that a print loop whose printer
    // was freed from the message loop stops without touching it.
    std::shared_ptr<bool> FAlive;
};

// ---- TIxoDeviceContext ----------------------------------------------------------

class IXO_CORE_EXPORT TIxoDeviceContext : public TIxoFile {
public:
    TIxoDeviceContext();
    ~TIxoDeviceContext() override;

    HDC DC() const { return FDC; }
    void SetDC(HDC Value) { FDC = Value; }

    // Plays the page (clamped to the document's pages) into DC; nothing
    // without a device context.
    void LoadPage(TIxoFile *IxoFile, int32_t Page) override;
    // Only checks that the file can be opened.
    void LoadFromFile(const QString &FileName) override;
    void LoadIxoFile(TIxoFile *IxoFile) override;
    void LoadPages(TIxoFile *IxoFile, int32_t StartPage, int32_t EndPage) override;
    void LoadFromStream(TStream &LoadStream) override;
    void Send(TIxoFile *IxoFile) override;
    void SendPage(TIxoFile *IxoFile, int32_t Page) override;
    void SendPages(TIxoFile *IxoFile, int32_t StartPage, int32_t EndPage) override;
    void SaveToFile(const QString &FileName) override;
    void SaveToStream(TStream &SaveStream) override;
    void PlayPage(HDC DC, int32_t Page) override;

private:
    HDC FDC = nullptr; // not owned
};

// ---- TIxoFiler ----------------------------------------------------------------------

// Holds one reference to a document (IxoFile.h: documents are shared).
class IXO_CORE_EXPORT TIxoFiler : public TObject {
public:
    TIxoFiler();
    // Lets go of the document held.
    ~TIxoFiler() override;
    TIxoFiler(const TIxoFiler &) = delete;
    TIxoFiler &operator=(const TIxoFiler &) = delete;

    const std::shared_ptr<TIxoFile> &IxoFile() const { return FIxoFile; }
    // Holds Value and lets go of the document held before. Letting go never
    // frees a document someone else still holds: assigning nullptr forgets
    // the document, and another preview or the caller showing it keeps it.
    virtual void SetIxoFile(std::shared_ptr<TIxoFile> Value);

    // Refuses a stream whose header does not carry the document key with
    // "ERROR: not an IXO file" (the document held stays); otherwise the held
    // document is replaced by the one read. When reading fails the filer
    // holds no document.
    virtual void LoadFromStream(TStream &Stream);
    virtual void LoadFromFile(const QString &FileName);
    // Forwarded to the held document; nothing without one.
    virtual void SaveToFile(const QString &FileName);
    virtual void SaveToStream(TStream &Stream);
    virtual void Send(TIxoFile *AF);
    virtual void SendPage(TIxoFile *AF, int32_t Page);
    virtual void SendPages(TIxoFile *AF, int32_t StartPage, int32_t EndPage);

private:
    std::shared_ptr<TIxoFile> FIxoFile;
};

} // namespace ixo
