// The device-context target (which page it plays where) and the filer
// (loading after the key check, ownership of the document it holds,
// forwarding).
#include "output/IxoFiler.h"

#include "framework/gdi/RecordingDC.h"
#include "framework/rtl/Exceptions.h"
#include "framework/rtl/Streams.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace ixo;

namespace {

// Records each (device context, page) pair sent to PlayPage instead of drawing, and sets *Freed
// when destroyed, so tests can see who plays what and when the last owner lets go.
class TLoggedDoc : public TIxoIxoFile {
public:
    ~TLoggedDoc() override
    {
        if (Freed) *Freed = true;
    }
    void PlayPage(HDC DC, int32_t Page) override { Played.emplace_back(DC, Page); }
    std::vector<std::pair<HDC, int32_t>> Played;
    bool *Freed = nullptr;
};

// BeginDoc opens page 1 and each NewPage one more, so pages = 3 calls NewPage twice. With finish
// false the last page is left recording.
void Record(TIxoIxoFile &doc, int pages, bool finish = true)
{
    doc.BeginDoc();
    for (int p = 2; p <= pages; ++p)
        doc.NewPage();
    if (finish) doc.EndDoc();
}

// A target that logs what it is sent.
class TSendLog : public TIxoDeviceContext {
public:
    // The bool argument prints as 1 when the file received is Source, which is how the log is
    // compared further down.
    void LoadIxoFile(TIxoFile *F) override { Log << QStringLiteral("file %1").arg(F == Source); }
    void LoadPage(TIxoFile *F, int32_t Page) override
    {
        Log << QStringLiteral("page %1 %2").arg(F == Source).arg(Page);
    }
    void LoadPages(TIxoFile *F, int32_t S, int32_t E) override
    {
        Log << QStringLiteral("pages %1 %2 %3").arg(F == Source).arg(S).arg(E);
    }
    TIxoFile *Source = nullptr;
    QStringList Log;
};

// Returns the bytes of a finished document of the given page count whose description is "Saved".
QByteArray Saved(int pages)
{
    TIxoIxoFile doc;
    doc.SetDescription(QStringLiteral("Saved"));
    Record(doc, pages);
    TMemoryStream s;
    doc.SaveToStream(s);
    return QByteArray(s.Memory(), int(s.Size()));
}

// Rewinds after writing so the loader starts at the first byte.
void Put(TMemoryStream &s, const QByteArray &bytes)
{
    s.WriteBuffer(bytes.constData(), bytes.size());
    s.SetPosition(0);
}

} // namespace

TEST(DeviceContextTarget, PlaysTheClampedPageIntoItsDeviceContext)
{
    // Page is the page requested and Played the page expected to be played: 0 goes to 1, 50 of 10
    // goes to 10, page 10 of an unfinished document goes to 9 because page 10 is still being
    // recorded, and a document with no pages plays page 1.
    struct Case {
        const char *Name;
        int Pages;
        bool Finished;
        int32_t Page, Played;
    } cases[] = {
        {"page 0", 10, true, 0, 1},   {"past the end", 10, true, 50, 10},
        {"in range", 10, true, 4, 4}, {"page being recorded", 10, false, 10, 9},
        {"no pages", 0, true, 7, 1},
    };
    TRecordingDC dc;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TLoggedDoc doc;
        if (c.Pages > 0) Record(doc, c.Pages, c.Finished);
        TIxoDeviceContext target;
        target.SetDC(&dc);
        EXPECT_EQ(target.DC(), &dc);
        doc.SendPage(&target, c.Page);
        ASSERT_EQ(doc.Played.size(), 1u);
        EXPECT_EQ(doc.Played[0].first, &dc);
        EXPECT_EQ(doc.Played[0].second, c.Played);
    }

    // Without a device context, or sent a range or a whole document, it plays nothing.
    TLoggedDoc doc;
    Record(doc, 3);
    TIxoDeviceContext target;
    // The target has no device context yet, so this plays nothing.
    doc.SendPage(&target, 1);
    target.SetDC(&dc);
    doc.SendPages(&target, 1, 3);
    doc.Send(&target);
    EXPECT_TRUE(doc.Played.empty());
    // Called with no file, it must return without throwing.
    target.LoadPage(nullptr, 1);
}

TEST(DeviceContextTarget, LoadFromFileOnlyChecksTheFileOpens)
{
    test::TempDir dir;
    TIxoDeviceContext target;
    TIxoPrinter printer;
    EXPECT_THROW(target.LoadFromFile(dir.File(QStringLiteral("missing.ixo"))), EFOpenError);
    EXPECT_THROW(printer.LoadFromFile(dir.File(QStringLiteral("missing.ixo"))), EFOpenError);
    TIxoIxoFile doc;
    Record(doc, 2);
    const QString file = dir.File(QStringLiteral("two.ixo"));
    doc.SaveToFile(file);
    target.LoadFromFile(file);
    printer.LoadFromFile(file);
    // LoadFromFile only opens the file: a missing file throws, but an existing document loads no
    // pages into either target.
    EXPECT_EQ(target.PageCount(), 0);
    EXPECT_EQ(printer.PageCount(), 0);
}

TEST(Filer, LoadsADocumentAfterCheckingItsKey)
{
    TIxoFiler filer;
    EXPECT_EQ(filer.IxoFile(), nullptr);
    TMemoryStream good;
    Put(good, Saved(3));
    filer.LoadFromStream(good);
    // The loaded document must be a TIxoIxoFile, the type its page count and header are read from.
    auto *first = dynamic_cast<TIxoIxoFile *>(filer.IxoFile().get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->PageCount(), 3);
    EXPECT_EQ(IxoHeaderDescription(first->IxoFileHeader), QStringLiteral("Saved"));

    // A foreign file changes nothing: the document held stays held.
    struct Foreign {
        const char *Name;
        QByteArray Bytes;
    } foreign[] = {
        {"other key",
         [] {
             QByteArray b = Saved(1);
             // Byte 3 lies within the key, so this file fails the key check.
             b[3] = char(0x10);
             return b;
         }()},
        {"empty", QByteArray()},
        {"shorter than the key", QByteArray("IXO\xcf\x8a", 5)},
        {"text", QByteArray("This is not a document at all.")},
    };
    for (const Foreign &f : foreign) {
        SCOPED_TRACE(f.Name);
        TMemoryStream s;
        Put(s, f.Bytes);
        try {
            filer.LoadFromStream(s);
            ADD_FAILURE() << "no error";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("ERROR: not an IXO file"));
        }
        // A refused file leaves the same document held, not a copy or a reload.
        EXPECT_EQ(filer.IxoFile().get(), first);
        EXPECT_EQ(first->PageCount(), 3);
    }

    // The document may begin further into the stream.
    TMemoryStream later;
    later.WriteBuffer("0123456789", 10);
    const QByteArray two = Saved(2);
    later.WriteBuffer(two.constData(), two.size());
    // The load starts at the stream's current position, 10, not at byte 0.
    later.SetPosition(10);
    filer.LoadFromStream(later);
    ASSERT_NE(filer.IxoFile(), nullptr);
    EXPECT_EQ(filer.IxoFile()->PageCount(), 2);

    // A document with the key that its own loader refuses leaves the filer empty.
    TMemoryStream damaged;
    // The cut bytes keep the key but lose the rest. Unlike a foreign file, this one passes the key
    // check and fails in the document's own loader, which leaves the filer holding nothing.
    Put(damaged, Saved(2).left(230));
    EXPECT_THROW(filer.LoadFromStream(damaged), Exception);
    EXPECT_EQ(filer.IxoFile(), nullptr);

    // From a file, and the error for a missing one.
    test::TempDir dir;
    const QString file = dir.File(QStringLiteral("doc.ixo"));
    {
        TIxoIxoFile doc;
        Record(doc, 4);
        doc.SaveToFile(file);
    }
    filer.LoadFromFile(file);
    ASSERT_NE(filer.IxoFile(), nullptr);
    EXPECT_EQ(filer.IxoFile()->PageCount(), 4);
    EXPECT_THROW(filer.LoadFromFile(dir.File(QStringLiteral("missing.ixo"))), EFOpenError);
    // A missing file throws and keeps the document already held.
    EXPECT_EQ(filer.IxoFile()->PageCount(), 4);
}

// A stream that only reads forward, as a pipe does: it cannot seek and knows
// no size.
class TPipeStream : public TMemoryStream {
public:
    using TMemoryStream::TMemoryStream;
    // Seeking always fails and the size is unknown, so a loader must read forward only.
    int64_t Seek(int64_t, TSeekOrigin) override { return -1; }
    int64_t Size() override { return -1; }
    int64_t Read(void *buffer, int64_t count) override
    {
        // Each read starts at FRead, where the previous one ended, because the overridden Seek
        // never moves the base stream.
        TMemoryStream::Seek(FRead, TSeekOrigin::soBeginning);
        // At most 7 bytes per call, so a loader must keep reading after short reads.
        const int64_t n = TMemoryStream::Read(buffer, std::min<int64_t>(count, 7)); // in small pieces
        FRead += n;
        return n;
    }

private:
    // The number of bytes handed out so far.
    int64_t FRead = 0;
};

TEST(Filer, LoadsADocumentFromAStreamThatCannotSeek)
{
    TIxoFiler filer;
    TPipeStream pipe(Saved(3));
    filer.LoadFromStream(pipe);
    ASSERT_NE(filer.IxoFile(), nullptr);
    EXPECT_EQ(filer.IxoFile()->PageCount(), 3);
    TIxoIxoFile doc;
    TPipeStream again(Saved(2));
    // The document's own loader also reads without seeking.
    doc.LoadFromStream(again);
    EXPECT_EQ(doc.PageCount(), 2);
    // A damaged document through a pipe is refused as damaged.
    TPipeStream cut(Saved(2).left(230));
    EXPECT_THROW(filer.LoadFromStream(cut), Exception);
    EXPECT_EQ(filer.IxoFile(), nullptr);
}

TEST(Filer, LetsGoOfItsDocumentButNeverFreesOneHeldElsewhere)
{
    bool aFreed = false, bFreed = false;
    auto a = std::make_shared<TLoggedDoc>();
    a->Freed = &aFreed;
    auto b = std::make_shared<TLoggedDoc>();
    b->Freed = &bFreed;
    {
        TIxoFiler filer;
        filer.SetIxoFile(a);
        filer.SetIxoFile(a); // holding it again keeps it
        a.reset();           // the filer is its last holder now
        EXPECT_FALSE(aFreed);
        filer.SetIxoFile(b); // replacing it lets go of it, and it goes
        EXPECT_TRUE(aFreed);
        filer.SetIxoFile(nullptr); // forgetting it leaves it to its other holder
        EXPECT_EQ(filer.IxoFile(), nullptr);
    }
    // b is still held by the local b, so forgetting it in the filer did not free it.
    EXPECT_FALSE(bFreed);
    {
        TIxoFiler filer;
        filer.SetIxoFile(b);
        // From here the filer is b's only holder, so b is freed when the filer is destroyed at the
        // end of the block.
        b.reset();
        EXPECT_FALSE(bFreed);
    }
    EXPECT_TRUE(bFreed);
}

TEST(Filer, ForwardsSavingAndSendingToItsDocument)
{
    TIxoFiler filer;
    TSendLog target;
    TMemoryStream out;
    // Without a document, nothing happens.
    filer.Send(&target);
    filer.SendPage(&target, 1);
    filer.SendPages(&target, 1, 2);
    filer.SaveToStream(out);
    EXPECT_TRUE(target.Log.isEmpty());
    EXPECT_EQ(out.Size(), 0);

    auto doc = std::make_shared<TIxoIxoFile>();
    Record(*doc, 2);
    filer.SetIxoFile(doc);
    // Source lets the log mark calls that carry the filer's document as 1.
    target.Source = doc.get();
    filer.Send(&target);
    filer.SendPage(&target, 2);
    filer.SendPages(&target, 1, 2);
    // Each call reaches the target with the same document and unchanged page arguments.
    EXPECT_EQ(target.Log, (QStringList{"file 1", "page 1 2", "pages 1 1 2"}));

    filer.SaveToStream(out);
    EXPECT_GT(out.Size(), 217);
    test::TempDir dir;
    const QString file = dir.File(QStringLiteral("out.ixo"));
    filer.SaveToFile(file);
    TIxoFiler again;
    // A new filer loads the saved file back with its two pages.
    again.LoadFromFile(file);
    ASSERT_NE(again.IxoFile(), nullptr);
    EXPECT_EQ(again.IxoFile()->PageCount(), 2);
}
