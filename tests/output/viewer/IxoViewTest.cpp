// The viewer window, headless: texts and paging, keys, the generating state
// and closing, two-page view ownership, saving and export through the
// registered filters, and the entry routines.
#include "output/IxoView.h"

#include "framework/forms/Buttons.h"
#include "framework/forms/Dialogs.h"
#include "framework/forms/ExtCtrls.h"
#include "framework/forms/Mask.h"
#include "framework/forms/Menus.h"
#include "framework/forms/StdCtrls.h"
#include "framework/graphics/Graphics.h"
#include "framework/messages/Application.h"
#include "framework/messages/Messages.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/FakePrinterBackend.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/Exceptions.h"
#include "framework/rtl/Streams.h"
#include "framework/ui/ScriptedUI.h"
#include "output/IxoDest.h"
#include "output/IxoFiler.h"
#include "output/IxoGoto.h"
#include "output/IxoMeter.h"
#include "output/IxoOut.h"
#include "output/IxoSetup.h"
#include "output/IxoStr.h"
#include "output/IxoXport.h"
#include "tests/common/DocTestUtil.h"
#include "tests/common/TestUtil.h"
#include "tests/common/WindowSystemUtil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace ixo;
using ixo::test::AnswerModal;
using ixo::test::EndModal;
using ixo::test::SystemClick;
using ixo::test::SystemClose;
using ixo::test::SystemDoubleClick;
using ixo::test::TempDir;

namespace {

using ixo::test::MakeDoc;

QString WriteDoc(const TempDir &dir, int Pages, const QString &Description)
{
    const QString name = dir.Path() + QStringLiteral("/report.ixo");
    MakeDoc(Pages, Description)->SaveToFile(name);
    return name;
}

// A filter that keeps what it was given; it can throw.
class TRecordingFilter : public TIxoExportFilter {
public:
    explicit TRecordingFilter(TComponent *Owner) : TIxoExportFilter(Owner) {}
    void GenerateToFile(TStream &IxoFileStream, const QString &FileName, int32_t CurrentPage) override
    {
        QByteArray bytes(int(IxoFileStream.Size() - IxoFileStream.Position()), '\0');
        IxoFileStream.Read(bytes.data(), bytes.size());
        Received = bytes;
        Name = FileName;
        Page = CurrentPage;
        if (During) During();
        if (Throw) throw Exception(QStringLiteral("disk full"));
    }
    void GenerateToStream(TStream &, TStream &, int32_t) override {}
    void BeginDoc() override {}
    void EndDoc() override {}
    void BeginPage() override {}
    void EndPage() override {}
    void SetFont(TFont &) override {}
    void SetLogFont(TFont &, const TIxoLogFont &) override {}
    void SetPen(TPen &) override {}
    void SetBrush(TBrush &) override {}
    void SetTextAlign(uint16_t) override {}
    void Textout(int32_t, int32_t, const QString &) override {}
    void MoveTo(int32_t, int32_t) override {}
    void LineTo(int32_t, int32_t) override {}
    void PTextout(int32_t, int32_t, const char16_t *, int32_t) override {}
    void ExtTextout(int32_t, int32_t, uint16_t, const TRect &, const char16_t *, uint16_t) override {}
    void TextRect(const TRect &, int32_t, int32_t, const QString &) override {}
    void FillRect(const TRect &) override {}
    void Rectangle(int32_t, int32_t, int32_t, int32_t) override {}
    void RoundRect(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void Ellipse(int32_t, int32_t, int32_t, int32_t) override {}
    void Draw(int32_t, int32_t, TGraphic &) override {}
    void StretchDraw(const TRect &, TGraphic &) override {}
    void DrawBitmap(int32_t, int32_t, TStream &) override {}
    void StretchDrawBitmap(const TRect &, TStream &) override {}
    void ShadeRect(const TRect &, TIxoShadePercent) override {}
    void SetBkColor(int32_t) override {}
    void TextJustify(const TRect &, int32_t, int32_t, const QString &, bool, const TRect &) override {}
    void RtfDraw(const TRect &, TStream &, int32_t, int32_t, bool) override {}
    void DrawCheckBox(const TRect &, TIxoCheckStyle, TColor, int32_t) override {}
    void DrawShapeType(TIxoDrawType, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void PolyDrawType(TIxoPolyType, const TPoint *, int32_t) override {}
    void Print3of9Barcode(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool, bool, const QString &) override {}
    void Print2of5Barcode(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool, bool, const QString &) override {}

    QByteArray Received;
    QString Name;
    int32_t Page = 0;
    bool Throw = false;
    std::function<void()> During; // runs while the filter has the copy
};

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto ui = std::make_unique<TScriptedUI>();
        Script = ui.get();
        Scope = std::make_unique<TUIServiceScope>(std::move(ui));
    }
    TScriptedUI *Script = nullptr;
    std::unique_ptr<TUIServiceScope> Scope;
};

uint16_t Press(TIxoViewer &v, uint16_t Key, TShiftState Shift = 0)
{
    v.LeftPreview->DoKeyDown(Key, Shift);
    return Key;
}

} // namespace

TEST_F(ViewerTest, FileViewShowsCaptionPageLabelAndPagesByKey)
{
    TempDir dir;
    const QString name = WriteDoc(dir, 3, QStringLiteral("Sales"));
    QStringList seen;
    Script->AnswerWith(QStringLiteral("TIxoViewer"), [&](TObject *o, TDialogValues &) {
        auto &v = *static_cast<TIxoViewer *>(o);
        EXPECT_EQ(v.WindowState(), wsMaximized);
        seen << v.Caption() << v.PageNum->Caption();
        EXPECT_EQ(Press(v, VK_NEXT), 0);
        seen << v.PageNum->Caption();
        Press(v, VK_NEXT, ssCtrl);
        seen << v.PageNum->Caption();
        Press(v, VK_PRIOR, ssCtrl);
        seen << v.PageNum->Caption();
        EXPECT_FALSE(v.Generating());
        EXPECT_TRUE(v.File1->Enabled());
        return mrCancel;
    });
    IxoFileView(name);
    EXPECT_EQ(seen, (QStringList{"Sales", "Page: 1/3", "Page: 2/3", "Page: 3/3", "Page: 1/3"}));
}

TEST_F(ViewerTest, TextsOfTheWindow)
{
    TIxoViewer &v = *CreateForm<TIxoViewer>(nullptr);
    std::unique_ptr<TIxoViewer> owner(&v);
    EXPECT_EQ(v.Caption(), "Ixo Viewer");
    EXPECT_EQ(v.File1->Caption(), "&File");
    EXPECT_EQ(v.TwoPages->Caption(), "Two Pa&ge");
    EXPECT_TRUE(v.ViewToolbar->Checked());
    EXPECT_EQ(v.sendprinter->Hint(), "Send To Printer, Right-Click to skip prompt");
    EXPECT_EQ(v.ZoomValues->Items().Count(), 10);
    EXPECT_EQ(v.ToolBar->Height(), 37);
    EXPECT_FALSE(v.Stop->Enabled());
    EXPECT_EQ(v.OpenFileDialog->Filter(), "Ixo File (*.ixo)|*.ixo|All Files (*.*)|*.*");

    // A document without a description keeps the window's own caption.
    v.SetIxoFile(MakeDoc(2));
    v.UpdatePage();
    EXPECT_EQ(v.Caption(), "Ixo Viewer");
    EXPECT_EQ(v.PageNum->Caption(), "Page: 1/2");
}

// Every toolbar button shows an icon and keeps its hint; none is a letter.
// The menu items of the same commands, the two-page view and the zoom box's
// items have icons too, and the menu texts stay.
TEST_F(ViewerTest, ToolbarAndMenusShowIcons)
{
    std::unique_ptr<TIxoViewer> v(CreateForm<TIxoViewer>(nullptr));
    const std::pair<TSpeedButton *, const char *> buttons[] = {
        {v->btnOpen, "Open Report"},
        {v->btnSave, "Save Report"},
        {v->sendprinter, "Send To Printer, Right-Click to skip prompt"},
        {v->btnClose, "Close the Preview Window"},
        {v->firstpage, "First Page"},
        {v->PreviousPage, "Previous Page"},
        {v->NextPage, "Next Page"},
        {v->LastPage, "Last Page"},
        {v->Stop, "Abort Report"},
    };
    for (const auto &[button, hint] : buttons) {
        SCOPED_TRACE(hint);
        EXPECT_FALSE(button->Icon().isNull());
        EXPECT_EQ(button->Hint(), QString::fromLatin1(hint));
        EXPECT_NE(StripHotkey(button->Caption()).size(), 1) << button->Caption().toStdString();
        // The icon fits the button.
        EXPECT_LE(button->IconSize(), std::min(button->Width(), button->Height()));
    }
    EXPECT_EQ(v->btnClose->Caption(), "&Close");
    for (int i = 0; i < v->ZoomValues->Items().Count(); ++i)
        EXPECT_FALSE(v->ZoomValues->ItemIcon(i).isNull()) << i;
    for (TMenuItem *item :
         {v->Open1, v->Save1, v->Print1, v->mitemExit, v->TwoPages, v->Next1, v->Back1, v->FirstPage1, v->LastPage1})
        EXPECT_FALSE(item->Icon().isNull()) << item->Caption().toStdString();
    EXPECT_EQ(v->Open1->Caption(), "&Open");
    EXPECT_EQ(v->Print1->Caption(), "Print");
    EXPECT_EQ(v->mitemExit->Caption(), "&Exit");
}

// Ctrl+O, Ctrl+S and Ctrl+P run the File menu's commands while the menu is
// in reach; Ctrl+W and Escape close the window. The paging keys are the
// form's own as before.
TEST_F(ViewerTest, UsualShortcuts)
{
    TComponentRef<TIxoViewer> v(CreateForm<TIxoViewer>(nullptr));
    const std::shared_ptr<TIxoIxoFile> recording = MakeDoc(2, {}, false);
    v->SetIxoFile(recording);
    // While a report is generated the File menu is out of reach, and so are
    // its keys: they go on to the form's own handling, which leaves them.
    for (uint16_t key : {uint16_t('O'), uint16_t('S'), uint16_t('P')})
        EXPECT_EQ(Press(*v, key, ssCtrl), key);
    EXPECT_TRUE(Script->Requests().empty());
    recording->EndDoc();
    v->UpdatePage();
    ASSERT_FALSE(v->Generating());

    Script->AnswerDialog(QStringLiteral("TOpenDialog"), mrCancel);
    Script->AnswerDialog(QStringLiteral("TSaveDialog"), mrCancel);
    Script->AnswerWith(QStringLiteral("TIxoPrintDestination"), [](TObject *, TDialogValues &) { return mrCancel; });
    EXPECT_EQ(Press(*v, 'O', ssCtrl), 0);
    EXPECT_EQ(Press(*v, 'S', ssCtrl), 0);
    EXPECT_EQ(Press(*v, 'P', ssCtrl), 0);
    // Other modifiers are other keys.
    EXPECT_EQ(Press(*v, 'P', ssCtrl | ssShift), 'P');
    EXPECT_EQ(Press(*v, 'P'), 'P');
    ASSERT_EQ(Script->Requests().size(), 3u);
    EXPECT_EQ(Script->Requests()[0].Text, "TOpenDialog");
    EXPECT_EQ(Script->Requests()[1].Text, "TSaveDialog");
    EXPECT_EQ(Script->Requests()[2].Text, "TIxoPrintDestination");
    EXPECT_EQ(v->Print1->ShortCut(), "Ctrl+P");
    // Page Down still turns the page.
    EXPECT_EQ(Press(*v, VK_NEXT), 0);
    EXPECT_EQ(v->PageNum->Caption(), "Page: 2/2");

    EXPECT_EQ(Press(*v, 'W', ssCtrl), 0);
    Application->ProcessMessages();
    EXPECT_FALSE(v);

    TComponentRef<TIxoViewer> w(CreateForm<TIxoViewer>(nullptr));
    EXPECT_EQ(Press(*w, VK_ESCAPE, ssShift), VK_ESCAPE);
    EXPECT_EQ(Press(*w, VK_ESCAPE), 0);
    Application->ProcessMessages();
    EXPECT_FALSE(w);
}

// The report engine makes its forms in code: a viewer made by its
// constructor alone has everything it needs.
TEST_F(ViewerTest, AViewerMadeByItsConstructorWorks)
{
    std::unique_ptr<TIxoViewer> v(new TIxoViewer(nullptr));
    EXPECT_EQ(v->CurrentPreview(), v->LeftPreview);
    EXPECT_EQ(v->Caption(), "Ixo Viewer");
    v->SetIxoFile(MakeDoc(3));
    v->SetZoom(az50);
    v->NextPageClick();
    EXPECT_EQ(v->PageNum->Caption(), "Page: 2/3");
    uint16_t key = VK_NEXT;
    v->FormKeyDown(v.get(), key, 0);
    EXPECT_EQ(v->PageNum->Caption(), "Page: 3/3");
    v->ToggleTwoPages();
    EXPECT_EQ(v->RightPreview->PageCount(), 3);
}

TEST_F(ViewerTest, SeveralViewersUnderOneOwnerTakeFreeNames)
{
    // Two non-modal previews at once are both owned by the application.
    TComponent owner(nullptr);
    auto *first = new TIxoViewer(&owner);
    auto *second = new TIxoViewer(&owner);
    auto *third = new TIxoViewer(&owner);
    EXPECT_EQ(first->Name(), "IxoViewer");
    EXPECT_EQ(second->Name(), "IxoViewer_1");
    EXPECT_EQ(third->Name(), "IxoViewer_2");
    delete second;
    EXPECT_EQ(std::unique_ptr<TIxoViewer>(new TIxoViewer(&owner))->Name(), "IxoViewer_1");
}

TEST_F(ViewerTest, ViewEventAndDirectoryReachEveryNewViewer)
{
    TIxoViewer *hooked = nullptr;
    IxoViewerDir = QStringLiteral("/tmp/reports");
    IxoViewEvent = [&](TIxoViewer *v) { hooked = v; };
    std::unique_ptr<TIxoViewer> v(CreateForm<TIxoViewer>(nullptr));
    IxoViewEvent = nullptr;
    IxoViewerDir.clear();
    EXPECT_EQ(hooked, v.get());
    EXPECT_EQ(v->OpenFileDialog->InitialDir(), "/tmp/reports");
    EXPECT_EQ(v->SaveFileDialog->InitialDir(), "/tmp/reports");
}

TEST_F(ViewerTest, HomeAndEndScrollToTheEdgesOnlyWithoutModifiers)
{
    std::unique_ptr<TIxoViewer> v(CreateForm<TIxoViewer>(nullptr));
    v->SetBounds(0, 0, 300, 300);
    v->SetIxoFile(MakeDoc(1));
    v->SetZoom(az200);
    TControlScrollBar &bar = v->CurrentPreview()->HorzScrollBar();
    ASSERT_GT(bar.Range(), bar.ControlSize());
    EXPECT_EQ(Press(*v, VK_END), 0);
    EXPECT_EQ(bar.Position(), bar.Range() - bar.ControlSize());
    EXPECT_EQ(Press(*v, VK_HOME, ssCtrl), VK_HOME);
    EXPECT_EQ(Press(*v, VK_HOME, ssShift), VK_HOME);
    EXPECT_EQ(bar.Position(), bar.Range() - bar.ControlSize());
    Press(*v, VK_HOME);
    EXPECT_EQ(bar.Position(), 0);
    Press(*v, VK_RIGHT);
    EXPECT_EQ(bar.Position(), 24);
    EXPECT_EQ(Press(*v, VK_END, ssCtrl), VK_END);
    EXPECT_EQ(bar.Position(), 24);
}

TEST_F(ViewerTest, GeneratingStateAndStop)
{
    std::unique_ptr<TIxoViewer> v(CreateForm<TIxoViewer>(nullptr));
    const std::shared_ptr<TIxoIxoFile> recording = MakeDoc(1, {}, false);
    v->SetIxoFile(recording);
    EXPECT_TRUE(v->Generating());
    EXPECT_TRUE(v->Stop->Enabled());
    EXPECT_FALSE(v->File1->Enabled());
    EXPECT_FALSE(v->btnSave->Enabled());
    EXPECT_EQ(v->ViewerMode(), vmGenerating);

    // Rounded to 100 by the meter, yet the document is still being recorded.
    recording->SetPercentDone(99.6f);
    v->UpdatePage();
    EXPECT_EQ(v->LoadMeter->Progress(), 100);
    EXPECT_TRUE(v->Generating());

    int aborts = 0;
    v->OnAbort = [&](TObject *s) {
        EXPECT_EQ(s, v.get());
        ++aborts;
    };
    v->StopClick();
    v->StopClick();
    EXPECT_EQ(aborts, 1);
    EXPECT_FALSE(v->Generating());
    EXPECT_TRUE(v->File1->Enabled());
    recording->EndDoc();
}

TEST_F(ViewerTest, ClosingWhileRecordingAbortsOnceAndLeavesTheDocumentToItsRecorder)
{
    const std::shared_ptr<TIxoIxoFile> doc = MakeDoc(2, {}, false);
    TComponentRef<TIxoViewer> v(CreateForm<TIxoViewer>(nullptr));
    v->SetIxoFile(doc);
    int aborts = 0;
    v->OnAbort = [&](TObject *) {
        ++aborts;
        throw Exception(QStringLiteral("run stopped badly"));
    };
    v->Close();
    EXPECT_EQ(aborts, 1);
    Application->ProcessMessages();
    EXPECT_FALSE(v);
    // Still whole: the recorder goes on with it.
    doc->NewPage();
    doc->EndDoc();
    EXPECT_EQ(doc->PageCount(), 3);
}

TEST_F(ViewerTest, PreviewDestinationShowsTheJobsDocumentInAViewer)
{
    TIxoViewer *shown = nullptr;
    IxoViewEvent = [&](TIxoViewer *v) { shown = v; };
    TIxoOutput job;
    job.SetDestination(adPreview);
    job.BeginDoc();
    IxoViewEvent = nullptr;
    ASSERT_NE(shown, nullptr);
    TComponentRef<TIxoViewer> v(shown);
    EXPECT_TRUE(v->Generating());
    job.NewPage();
    job.EndDoc();
    EXPECT_FALSE(v->Generating());
    EXPECT_EQ(v->CurrentPreview()->PageCount(), 2);
    v->Close();
    Application->ProcessMessages();
    EXPECT_FALSE(v);
}

TEST_F(ViewerTest, TwoPageViewSharesOneDocumentAndFreesItOnce)
{
    std::unique_ptr<TIxoViewer> v(CreateForm<TIxoViewer>(nullptr));
    v->SetIxoFile(MakeDoc(3));
    const std::shared_ptr<TIxoFile> first = v->LeftPreview->Filer()->IxoFile();
    v->ToggleTwoPages();
    EXPECT_TRUE(v->RightPreview->Visible());
    EXPECT_EQ(v->RightPreview->Filer()->IxoFile(), first);

    // Closing it in one preview leaves the other one showing it.
    v->SelectPreview(v->RightPreview);
    v->CloseFile();
    EXPECT_EQ(v->RightPreview->Filer()->IxoFile(), nullptr);
    EXPECT_EQ(v->LeftPreview->Filer()->IxoFile(), first);

    // Opening in the current one leaves the other with the old document.
    v->ToggleTwoPages();
    v->ToggleTwoPages();
    v->SelectPreview(v->RightPreview);
    TempDir dir;
    const QString name = WriteDoc(dir, 5, QStringLiteral("Other"));
    Script->AnswerDialog(QStringLiteral("TOpenDialog"), mrOk, {{"FileName", name}});
    v->OpenFile();
    EXPECT_EQ(v->LeftPreview->Filer()->IxoFile(), first);
    EXPECT_EQ(v->RightPreview->PageCount(), 5);
    EXPECT_EQ(v->Caption(), "Other");

    // Synchronised scrolling in two-page view.
    v->ToggleSynchronized();
    v->SetZoom(az200);
    EXPECT_EQ(v->LeftPreview->IxoZoom(), az200);
    v->RightPreview->ScrollMessage(false, SB_LINEDOWN);
    EXPECT_EQ(v->LeftPreview->VertScrollBar().Position(), v->RightPreview->VertScrollBar().Position());
    // Both documents freed once by the destructor (the sanitizer build checks it).
}

TEST_F(ViewerTest, GoToPageClampsAndAnEmptyEntryCancels)
{
    std::unique_ptr<TIxoViewer> v(CreateForm<TIxoViewer>(nullptr));
    v->SetIxoFile(MakeDoc(4));
    struct Case {
        const char *Entry;
        int32_t Page;
    };
    for (const Case &c : {Case{"3", 3}, Case{"0", 1}, Case{"999", 4}, Case{"", 4}}) {
        Script->AnswerWith(QStringLiteral("TIxoGotoPage"), [&c](TObject *o, TDialogValues &) {
            auto &g = *static_cast<TIxoGotoPage *>(o);
            g.PageNum->TypeText(QString::fromLatin1(c.Entry));
            g.Button1->Click();
            return int(mrNone);
        });
        v->GotoPageClick();
        EXPECT_EQ(v->CurrentPreview()->Page(), c.Page) << c.Entry;
    }
    EXPECT_EQ(v->PageNum->Caption(), "Page: 4/4");
}

// With a fake printer as the default one.
class ViewerWithPrinterTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        Fake = &ixo::test::InstallFakePrinter(QStringLiteral("Office"));
    }
    void TearDown() override { SetPrinterBackend(std::make_unique<TCupsBackend>()); }
    TFakePrinterBackend *Fake = nullptr;
};

class ViewerPrintTest : public ViewerWithPrinterTest {
protected:
    void SetUp() override
    {
        ViewerWithPrinterTest::SetUp();
        V.reset(CreateForm<TIxoViewer>(nullptr));
        V->SetIxoFile(MakeDoc(5));
        V->UpdatePage();
    }
    void TearDown() override
    {
        V.reset();
        ViewerWithPrinterTest::TearDown();
    }
    std::unique_ptr<TIxoViewer> V;
};

TEST_F(ViewerPrintTest, PrintsTheRangeChosenInThePrintDialog)
{
    bool blockedWhilePrinting = false;
    Script->AnswerWith(QStringLiteral("TIxoPrintDestination"), [&](TObject *o, TDialogValues &) {
        auto &d = *static_cast<TIxoPrintDestination *>(o);
        EXPECT_EQ(d.Preview.Get(), V->CurrentPreview());
        d.rangePages->SetChecked(true);
        d.StartRange->SetText(QStringLiteral("2"));
        d.EndRange->SetText(QStringLiteral("3"));
        d.btnPrint->Click();
        return int(mrNone);
    });
    V->CurrentPreview()->SetPrintStatus(nullptr);
    QTimer::singleShot(0, [&] { blockedWhilePrinting = !V->ToolBar->Enabled() && !V->File1->Enabled(); });
    V->PrintClick();
    ASSERT_EQ(Fake->Jobs.size(), 1u);
    EXPECT_EQ(Fake->Jobs[0].Pages.size(), 2u);
    EXPECT_TRUE(Fake->Jobs[0].Ended);
    EXPECT_TRUE(blockedWhilePrinting);
    EXPECT_EQ(V->ViewerMode(), 0);
    EXPECT_TRUE(V->ToolBar->Enabled());
    EXPECT_EQ(V->FindComponent(QStringLiteral("IxoPreviewStatus")), nullptr);

    // Cancel prints nothing.
    Script->AnswerWith(QStringLiteral("TIxoPrintDestination"),
                       [](TObject *, TDialogValues &) { return int(mrCancel); });
    V->PrintClick();
    EXPECT_EQ(Fake->Jobs.size(), 1u);
}

TEST_F(ViewerPrintTest, RightClickPrintsEveryPageWithoutTheDialog)
{
    V->sendprinter->OnMouseDown(V->sendprinter, mbRight, ssRight, 3, 3);
    ASSERT_EQ(Fake->Jobs.size(), 1u);
    EXPECT_EQ(Fake->Jobs[0].Pages.size(), 5u);
    EXPECT_FALSE(V->CurrentPreview()->IgnorePrinterSettings());
    EXPECT_EQ(Script->Requests().size(), 0u);
}

TEST_F(ViewerPrintTest, ClosingWhilePrintingStopsThePrintAndThenCloses)
{
    TIxoViewer *v = V.release();
    TComponentRef<TIxoViewer> alive(v);
    QTimer::singleShot(0, [v] { v->Close(); });
    v->PrintAll();
    ASSERT_EQ(Fake->Jobs.size(), 1u);
    EXPECT_LT(Fake->Jobs[0].Pages.size(), 5u);
    EXPECT_TRUE(Fake->Jobs[0].Ended);
    EXPECT_FALSE(Fake->Jobs[0].Aborted);
    Application->ProcessMessages();
    EXPECT_FALSE(alive);
}

TEST_F(ViewerWithPrinterTest, FilePrintPrintsEveryPage)
{
    TFakePrinterBackend *f = Fake;
    TempDir dir;
    const QString name = WriteDoc(dir, 3, QStringLiteral("Sales"));
    EXPECT_TRUE(IxoFilePrint(name));
    ASSERT_EQ(f->Jobs.size(), 1u);
    EXPECT_EQ(f->Jobs[0].Pages.size(), 3u);
    EXPECT_TRUE(Script->Requests().empty());

    // The spooler refusing the job at its end is shown and answered false.
    f->FailEndDoc = QStringLiteral("Out of paper");
    EXPECT_FALSE(IxoFilePrint(name));
    ASSERT_EQ(Script->Requests().size(), 1u);
    EXPECT_EQ(Script->Requests()[0].What, TScriptedUI::Kind::Error);
    EXPECT_EQ(Script->Requests()[0].Text, "Out of paper.");
}

TEST_F(ViewerTest, SaveFilterAndTypeChange)
{
    EXPECT_EQ(TIxoViewer::BuildSaveFilter(), "Ixo File (*.ixo)|*.ixo");
    TRecordingFilter filter(nullptr);
    filter.SetDisplayName(QStringLiteral("Web Page"));
    filter.SetFileExtension(QStringLiteral("*.htm;*.html"));
    ASSERT_NE(ExportFiltersList(), nullptr);
    EXPECT_EQ(TIxoViewer::BuildSaveFilter(), "Ixo File (*.ixo)|*.ixo|Web Page|*.htm;*.html");

    std::unique_ptr<TIxoViewer> v(CreateForm<TIxoViewer>(nullptr));
    TSaveDialog &d = *v->SaveFileDialog;
    d.SetFilter(TIxoViewer::BuildSaveFilter());
    struct Case {
        QString Typed;
        int Type;
        QString Result;
    };
    for (const Case &c : {Case{"/r/report.ixo", 2, "/r/report.htm"}, Case{"/r/report.html", 2, "/r/report.html"},
                          Case{"/r/report", 2, "/r/report.htm"}, Case{"/r/report.htm", 1, "/r/report.ixo"}}) {
        d.SetFileName(c.Typed);
        d.SetFilterIndex(c.Type);
        d.OnTypeChange(&d);
        EXPECT_EQ(d.FileName(), c.Result) << c.Typed.toStdString();
    }
}

TEST_F(ViewerTest, SavingAsTheDocumentFormatChangesTheExtensionAndAsksBeforeReplacing)
{
    TempDir dir;
    std::unique_ptr<TIxoViewer> v(CreateForm<TIxoViewer>(nullptr));
    v->SetIxoFile(MakeDoc(2));
    const QString typed = dir.Path() + QStringLiteral("/report.txt");
    const QString saved = dir.Path() + QStringLiteral("/report.ixo");
    Script->AnswerDialog(QStringLiteral("TSaveDialog"), mrOk, {{"FileName", typed}, {"FilterIndex", 1}});
    v->SaveFile();
    EXPECT_FALSE(QFile::exists(typed));
    TIxoIxoFile back;
    back.LoadFromFile(saved);
    EXPECT_EQ(back.PageCount(), 2);

    // report.ixo exists now: No keeps it untouched.
    QFile::resize(saved, 3);
    Script->AnswerDialog(QStringLiteral("TSaveDialog"), mrOk, {{"FileName", typed}, {"FilterIndex", 1}}).Answer(mrNo);
    v->SaveFile();
    EXPECT_EQ(QFileInfo(saved).size(), 3);
    EXPECT_TRUE(Script->Texts().last().contains("already exists"));
}

TEST_F(ViewerTest, ExportHandsTheFilterALoadableCopyAndLeavesNoTemporaryFile)
{
    ixo::test::TempDirAsTmp tmp;
    TRecordingFilter filter(nullptr);
    filter.SetDisplayName(QStringLiteral("Text"));
    filter.SetFileExtension(QStringLiteral("*.txt"));
    std::unique_ptr<TIxoViewer> v(CreateForm<TIxoViewer>(nullptr));
    auto doc = MakeDoc(3);
    doc->Stream()->SetMaxMemUsage(16); // large enough to go through a temporary file
    v->SetIxoFile(std::move(doc));
    v->NextPageClick();
    const QStringList before = QDir(tmp.Path()).entryList(QDir::Files);
    for (bool fail : {false, true}) {
        filter.Throw = fail;
        Script->AnswerDialog(QStringLiteral("TSaveDialog"), mrOk,
                             {{"FileName", QStringLiteral("/r/out.txt")}, {"FilterIndex", 2}});
        if (fail)
            EXPECT_THROW(v->SaveFile(), Exception);
        else
            v->SaveFile();
        EXPECT_EQ(filter.Name, "/r/out.txt");
        EXPECT_EQ(filter.Page, 2);
        TMemoryStream copy(filter.Received);
        TIxoIxoFile back;
        back.LoadFromStream(copy);
        EXPECT_EQ(back.PageCount(), 3);
        EXPECT_EQ(QDir(tmp.Path()).entryList(QDir::Files), before);
    }
}

TEST_F(ViewerTest, KeyboardHelpAndVersion)
{
    std::unique_ptr<TIxoViewer> v(CreateForm<TIxoViewer>(nullptr));
    v->KeyboardHelp();
    const QStringList lines = Script->Texts().last().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines[0], "Keyboard Navigation in the IXO Previewer");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[15], "END - move screen to right edge of page");
    v->ToolBar->OnMouseDown(v->ToolBar, mbLeft, ssCtrl | ssLeft, 5, 5);
    EXPECT_EQ(Script->Texts().last(), "Ixo Reporter Version " + IxoVersion());
}

TEST_F(ViewerTest, PreviewSelectionZoomToggleAndDividerDrag)
{
    std::unique_ptr<TIxoViewer> v(CreateForm<TIxoViewer>(nullptr));
    v->SetBounds(0, 0, 600, 400);
    v->SetIxoFile(MakeDoc(2));
    v->ToggleTwoPages();
    EXPECT_EQ(v->RightPreview->Width(), 300);

    // A click in a preview makes it the current one, with the border.
    v->RightPreview->ClickedMe(v->RightPreview->PaintBox());
    EXPECT_EQ(v->CurrentPreview(), v->RightPreview);
    EXPECT_EQ(v->RightPreview->BorderStyle(), bsSingle);
    EXPECT_EQ(v->LeftPreview->BorderStyle(), bsNone);

    // Double clicks on the toolbar toggle between whole page and 100%.
    v->ToolBar->OnDblClick(v->ToolBar);
    EXPECT_EQ(v->RightPreview->IxoZoom(), azPage);
    EXPECT_EQ(v->ZoomValues->ItemIndex(), int(azPage));
    v->ToolBar->OnDblClick(v->ToolBar);
    EXPECT_EQ(v->RightPreview->IxoZoom(), az100);

    // The divider's drag line stays 20 pixels from the left edge.
    TPanel *d = v->Divider;
    d->OnMouseDown(d, mbLeft, ssLeft, 1, 5);
    EXPECT_TRUE(v->CursorPosition->Visible());
    d->OnMouseMove(d, ssLeft, -d->Left(), 5);
    EXPECT_EQ(v->CursorPosition->Left(), 20);
    d->OnMouseMove(d, ssLeft, 200 - d->Left(), 5);
    d->OnMouseUp(d, mbLeft, 0, 0, 5);
    EXPECT_FALSE(v->CursorPosition->Visible());
    EXPECT_EQ(v->RightPreview->Width(), v->ClientWidth() - 200);
    EXPECT_EQ(v->RightPreview->Align(), alRight);
    EXPECT_EQ(v->LeftPreview->Align(), alClient);

    // Two-page view off while the right preview is current selects the left.
    v->ToggleTwoPages();
    EXPECT_EQ(v->CurrentPreview(), v->LeftPreview);
    EXPECT_FALSE(v->RightPreview->Visible());
}

// ---- who holds a recorded document ------------------------------------------------
//
// The orders in which a report run passes its document between the output
// job, the viewer showing it as it grows, printers and exports, each with a
// window closed at the awkward moment. Under the sanitizers with leak
// detection, a document freed too early or never shows here.

namespace {

class DocumentOwnershipTest : public ViewerWithPrinterTest {
protected:
    // A job recording into a document, as the engine runs one, on its first page.
    static std::unique_ptr<TIxoOutput> StartJob()
    {
        auto job = std::make_unique<TIxoOutput>();
        job->SetDestination(adIxoFile);
        job->BeginDoc();
        job->IxoCanvas()->Rectangle(10, 10, 50, 50);
        return job;
    }
    static void AddPage(TIxoOutput &Job)
    {
        Job.NewPage();
        Job.IxoCanvas()->Rectangle(10, 10, 50, 50);
    }
    // A viewer owned by nobody, showing the job's growing document.
    static TComponentRef<TIxoViewer> ShowGrowing(TIxoOutput &Job)
    {
        TComponentRef<TIxoViewer> v(CreateForm<TIxoViewer>(nullptr));
        v->SetIxoFile(Job.IxoFile());
        v->Show();
        return v;
    }
    static void CloseAndFree(const TComponentRef<TIxoViewer> &V)
    {
        V->Close();
        Application->ProcessMessages();
    }
};

} // namespace

// The screen run: the viewer shows the document while it grows; the run ends,
// the job forgets the document and goes, and the viewer keeps it until it
// closes.
TEST_F(DocumentOwnershipTest, RecordIntoAShownDocumentEndTheRecordingAndFreeTheJob)
{
    auto job = StartJob();
    const std::weak_ptr<TIxoIxoFile> doc = job->IxoFile();
    TComponentRef<TIxoViewer> v = ShowGrowing(*job);
    int aborts = 0;
    v->OnAbort = [&](TObject *) { ++aborts; };
    AddPage(*job);
    v->UpdatePage();
    EXPECT_TRUE(v->Generating());

    job->EndDoc();
    job->ReleaseIxoFile();
    v->OnAbort = nullptr;
    v->SetGenerating(false);
    v->UpdatePage();
    job.reset();
    EXPECT_FALSE(doc.expired());
    v->LastPageClick();
    v->CurrentPreview()->Repaint();
    EXPECT_EQ(v->PageNum->Caption(), "Page: 2/2");
    EXPECT_EQ(aborts, 0);

    CloseAndFree(v);
    EXPECT_FALSE(v);
    EXPECT_TRUE(doc.expired());
}

// The user closes the viewer while the run records: with the engine's abort
// the job ends and forgets the document, which goes with the viewer; without
// one the job records on into the document it still holds.
TEST_F(DocumentOwnershipTest, CloseTheViewerWhileRecording)
{
    for (const bool engineAborts : {true, false}) {
        SCOPED_TRACE(engineAborts ? "engine aborts" : "no abort handler");
        auto job = StartJob();
        const std::weak_ptr<TIxoIxoFile> doc = job->IxoFile();
        TComponentRef<TIxoViewer> v = ShowGrowing(*job);
        if (engineAborts) {
            v->OnAbort = [&](TObject *) {
                job->EndDoc();
                job->ReleaseIxoFile();
                job->SetDestination(adNoWhere);
            };
        }
        CloseAndFree(v);
        EXPECT_FALSE(v);
        // The run's next record step still draws.
        AddPage(*job);
        job->EndDoc();
        EXPECT_EQ(doc.expired(), engineAborts);
        if (!engineAborts) {
            EXPECT_EQ(doc.lock()->PageCount(), 2);
        }
        job.reset();
        EXPECT_TRUE(doc.expired());
    }
}

// Cancelled from the status window: the job is thrown away, forgets its
// document, and the viewer is freed with it.
TEST_F(DocumentOwnershipTest, CancelTheRunAndFreeTheViewerWithItsDocument)
{
    auto job = StartJob();
    const std::weak_ptr<TIxoIxoFile> doc = job->IxoFile();
    TComponentRef<TIxoViewer> v = ShowGrowing(*job);
    job->Abort();
    job->ReleaseIxoFile();
    v->OnAbort = nullptr;
    v->SetGenerating(false);
    delete v.Get();
    EXPECT_TRUE(doc.expired());
    job.reset();
}

// The viewer holds the finished document alone and is closed while it
// prints it: the print ends first, then the viewer goes with the document.
TEST_F(DocumentOwnershipTest, PrintFromTheViewerAndCloseItWhilePrinting)
{
    auto job = StartJob();
    for (int i = 0; i < 3; ++i)
        AddPage(*job);
    job->EndDoc();
    TComponentRef<TIxoViewer> v = ShowGrowing(*job);
    const std::weak_ptr<TIxoIxoFile> doc = job->ReleaseIxoFile();
    job.reset();
    v->SetGenerating(false);

    TIxoViewer *viewer = v.Get();
    QTimer::singleShot(0, [viewer] { viewer->Close(); });
    viewer->PrintAll();
    ASSERT_EQ(Fake->Jobs.size(), 1u);
    EXPECT_TRUE(Fake->Jobs[0].Ended);
    EXPECT_GE(Fake->Jobs[0].Pages.size(), 1u);
    Application->ProcessMessages();
    EXPECT_FALSE(v);
    EXPECT_TRUE(doc.expired());
}

// Two viewers show one document; one exports it while the other is closed
// and the exporting one lets go of it too: the export finishes with its own
// reference, and the document goes when the export is done.
TEST_F(DocumentOwnershipTest, ExportWhileAnotherViewerHoldsTheSameDocument)
{
    TRecordingFilter filter(nullptr);
    filter.SetDisplayName(QStringLiteral("Text"));
    filter.SetFileExtension(QStringLiteral("*.txt"));
    auto job = StartJob();
    AddPage(*job);
    job->EndDoc();
    TComponentRef<TIxoViewer> a = ShowGrowing(*job);
    TComponentRef<TIxoViewer> b = ShowGrowing(*job);
    const std::weak_ptr<TIxoIxoFile> doc = job->ReleaseIxoFile();
    job.reset();
    a->SetGenerating(false);
    b->SetGenerating(false);

    filter.During = [&] {
        CloseAndFree(b);
        a->CloseFile();
    };
    Script->AnswerDialog(QStringLiteral("TSaveDialog"), mrOk,
                         {{"FileName", QStringLiteral("/r/out.txt")}, {"FilterIndex", 2}});
    a->SaveFile();
    EXPECT_FALSE(b);
    EXPECT_TRUE(doc.expired());
    TMemoryStream copy(filter.Received);
    TIxoIxoFile back;
    back.LoadFromStream(copy);
    EXPECT_EQ(back.PageCount(), 2);
    CloseAndFree(a);
    EXPECT_FALSE(a);
}

namespace {

// What a modal loop does between the user's actions: Qt's events and the
// framework's posted messages (a form's release among them).
void Pump()
{
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        ProcessMessages();
    }
}

// The middle of a control drawn on the viewer's toolbar, in the toolbar's widget.
QPoint OnToolBar(TControl *control)
{
    return {control->Left() + control->Width() / 2, control->Top() + control->Height() / 2};
}

// A left click on a button of the viewer's toolbar, where a user clicks it.
void ClickTool(TIxoViewer &v, TControl *button)
{
    QTest::mouseClick(v.ToolBar->Handle(), Qt::LeftButton, {}, OnToolBar(button));
}

QString Plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// A menu item chosen with the mouse: its menu opened on the menu bar, then
// the item clicked in the menu that drops down.
void ChooseMenuItem(TCustomForm &form, TMenuItem *menu, TMenuItem *item)
{
    auto *bar = form.Handle()->findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr);
    auto actionOf = [](QWidget *w, TMenuItem *i) -> QAction * {
        for (QAction *a : w->actions())
            if (Plain(a->text()) == Plain(i->Caption())) return a;
        return nullptr;
    };
    QAction *opens = actionOf(bar, menu);
    ASSERT_NE(opens, nullptr);
    SystemClick(bar, bar->actionGeometry(opens).center());
    auto *drop = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(drop, nullptr) << "the menu did not open";
    QAction *chosen = actionOf(drop, item);
    ASSERT_NE(chosen, nullptr);
    SystemClick(drop, drop->actionGeometry(chosen).center());
}

} // namespace

// Through the window system, as a user works the viewer: after each of its
// dialogs, however it ended, a click on the toolbar still acts and the
// window manager's close still closes the viewer.
TEST_F(ViewerWithPrinterTest, AfterEachOfItsDialogsTheViewerAnswersTheMouseAndTheWindowManager)
{
    const TUIServiceScope real(std::make_unique<TQtUIService>());
    struct Dialog {
        const char *Name;
        std::function<void(TIxoViewer &)> Open;
        QStringList Buttons;
    };
    const Dialog dialogs[] = {
        {"Print",
         [](TIxoViewer &v) { SystemClick(v.ToolBar->Handle(), OnToolBar(v.sendprinter)); },
         {QStringLiteral("Print"), QStringLiteral("Cancel")}},
        {"Jump To Page",
         [](TIxoViewer &v) { SystemDoubleClick(v.ToolBar->Handle(), OnToolBar(v.PageNum)); },
         {QStringLiteral("Go"), QStringLiteral("Cancel")}},
        {"Printer Setup",
         [](TIxoViewer &v) { ChooseMenuItem(v, v.File1, v.PrintSetup1); },
         {QStringLiteral("OK"), QStringLiteral("Cancel")}},
    };
    for (const Dialog &d : dialogs) {
        QStringList endings = d.Buttons;
        endings << QStringLiteral("Escape") << QStringLiteral("close");
        for (const QString &ending : endings) {
            SCOPED_TRACE(std::string(d.Name) + ", ended by " + ending.toStdString());
            TComponentRef<TIxoViewer> v(CreateForm<TIxoViewer>(nullptr));
            v->SetIxoFile(MakeDoc(4));
            v->UpdatePage();
            v->Show();
            Pump();
            const bool shown = AnswerModal([&] { d.Open(*v); }, [&](QWidget *dialog) { EndModal(dialog, ending); });
            ASSERT_TRUE(shown) << "the dialog did not open";
            ASSERT_TRUE(v);
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            const int32_t page = v->CurrentPreview()->Page();
            SystemClick(v->ToolBar->Handle(), OnToolBar(v->NextPage));
            Pump();
            EXPECT_EQ(v->CurrentPreview()->Page(), page + 1) << "the toolbar did not answer";
            SystemClose(v->Handle());
            Pump();
            EXPECT_FALSE(v) << "the window manager's close was ignored";
            delete v.Get();
        }
    }
}

// The toolbar's Close clicked while one of the viewer's dialogs is open: the
// dialog is cancelled, the command stops and the viewer closes after it,
// instead of being freed under the dialog that still uses it.
TEST_F(ViewerWithPrinterTest, ClosingTheViewerUnderOneOfItsDialogsCancelsTheDialogFirst)
{
    TempDir dir;
    TRecordingFilter filter(nullptr);
    filter.SetDisplayName(QStringLiteral("Text"));
    filter.SetFileExtension(QStringLiteral("*.txt"));
    const QString saved = dir.File(QStringLiteral("saved.ixo"));
    struct Case {
        const char *Dialog;
        std::function<void(TIxoViewer &)> Open;
    };
    const Case cases[] = {
        {"TIxoGotoPage", [](TIxoViewer &v) { v.GotoPageClick(); }},
        {"TIxoPrintDestination", [](TIxoViewer &v) { v.PrintClick(); }},
        {"TPrinterSetupDialog", [](TIxoViewer &v) { v.PrinterSetupClick(); }},
        {"TSaveDialog", [](TIxoViewer &v) { v.SaveFile(); }},
        {"TOpenDialog", [](TIxoViewer &v) { v.OpenFile(); }},
        // The export's filter runs while the message loop may run.
        {"export", [](TIxoViewer &v) { v.SaveFile(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Dialog);
        TComponentRef<TIxoViewer> v(CreateForm<TIxoViewer>(nullptr));
        v->SetIxoFile(MakeDoc(4));
        v->UpdatePage();
        v->Show();
        bool alive = false;
        auto closeUnder = [&] {
            ClickTool(*v, v->btnClose);
            Pump();
            alive = v;
        };
        const bool exporting = QLatin1String(c.Dialog) == QLatin1String("export");
        if (exporting) {
            filter.During = closeUnder;
            Script->AnswerDialog(QStringLiteral("TSaveDialog"), mrOk,
                                 {{"FileName", dir.File(QStringLiteral("out.txt"))}, {"FilterIndex", 2}});
        } else {
            Script->AnswerWith(QString::fromLatin1(c.Dialog), [&](TObject *o, TDialogValues &values) {
                closeUnder();
                // A form's dialog was cancelled by the close; a common one
                // would still answer what the user chose.
                if (auto *form = dynamic_cast<TCustomForm *>(o)) {
                    EXPECT_EQ(form->ModalResult(), mrCancel);
                    return int(mrNone);
                }
                values.insert(QStringLiteral("FileName"), saved);
                return int(mrOk);
            });
        }
        c.Open(*v);
        EXPECT_TRUE(alive) << "the viewer went while its dialog was open";
        Pump();
        EXPECT_FALSE(v) << "the viewer stayed open";
        delete v.Get();
        EXPECT_EQ(Script->PendingAnswers(), 0);
    }
    // Neither the save nor the print went on after the close.
    EXPECT_FALSE(QFile::exists(saved));
    EXPECT_TRUE(Fake->Jobs.empty());
}

// The viewer's keys after one of its dialogs, given to its window: Ctrl+P
// opens the print dialog again, and Ctrl+W closes the viewer.
TEST_F(ViewerWithPrinterTest, TheViewersKeysActAfterADialog)
{
    const TUIServiceScope real(std::make_unique<TQtUIService>());
    TComponentRef<TIxoViewer> v(CreateForm<TIxoViewer>(nullptr));
    v->SetIxoFile(MakeDoc(3));
    v->UpdatePage();
    v->Show();
    Pump();
    QWindow *window = v->Handle()->windowHandle();
    auto ctrlP = [&] { QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier); };
    EXPECT_TRUE(AnswerModal(ctrlP, [](QWidget *dialog) { EndModal(dialog, QStringLiteral("Escape")); }));
    EXPECT_TRUE(AnswerModal(ctrlP, [](QWidget *dialog) { EndModal(dialog, QStringLiteral("Cancel")); }))
        << "Ctrl+P was ignored after the dialog";
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    Pump();
    EXPECT_FALSE(v) << "Ctrl+W was ignored after the dialog";
    delete v.Get();
}

// The go-to dialog as it really opens: the number field has the keyboard
// with its places selected, and a click past the empty places puts the
// caret at the first of them; either way the digits typed are kept.
TEST_F(ViewerTest, GoToPageKeepsTheDigitsTypedAtOnceOrAfterAClickInTheField)
{
    const TUIServiceScope real(std::make_unique<TQtUIService>());
    std::unique_ptr<TIxoViewer> v(CreateForm<TIxoViewer>(nullptr));
    v->SetIxoFile(MakeDoc(6));
    v->UpdatePage();
    v->Show();
    Pump();
    for (const bool click : {false, true}) {
        SCOPED_TRACE(click ? "after a click at the field's right end" : "as it opens");
        const char typed = click ? '5' : '3';
        const bool shown = AnswerModal([&] { SystemDoubleClick(v->ToolBar->Handle(), OnToolBar(v->PageNum)); },
                                       [&](QWidget *dialog) {
                                           auto *field = dialog->findChild<QLineEdit *>();
                                           ASSERT_NE(field, nullptr);
                                           if (click) {
                                               SystemClick(field, QPoint(field->width() - 4, field->height() / 2));
                                               EXPECT_EQ(field->cursorPosition(), 0);
                                           } else {
                                               EXPECT_EQ(QApplication::focusWidget(), field);
                                               EXPECT_EQ(field->selectedText(), field->text());
                                           }
                                           QTest::keyClick(dialog->windowHandle(), typed);
                                           QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
                                       });
        ASSERT_TRUE(shown);
        EXPECT_EQ(v->CurrentPreview()->Page(), typed - '0');
    }
}

// A page past the end (or before the first) is named with the valid range,
// and the nearest page is shown; typed and entered with real keys.
TEST_F(ViewerTest, GoToPagePastTheEndSaysWhichPagesThereAre)
{
    std::unique_ptr<TIxoViewer> v(CreateForm<TIxoViewer>(nullptr));
    v->SetIxoFile(MakeDoc(4));
    v->UpdatePage();
    struct Case {
        const char *Typed;
        int32_t Page;
        const char *Said;
    };
    for (const Case &c :
         {Case{"9", 4, "There is no page 9: the pages are 1 to 4. Page 4 is shown."},
          Case{"0", 1, "There is no page 0: the pages are 1 to 4. Page 1 is shown."}, Case{"3", 3, ""}}) {
        Script->Clear();
        Script->AnswerWith(QStringLiteral("TIxoGotoPage"), [&c](TObject *o, TDialogValues &) {
            auto &g = *static_cast<TIxoGotoPage *>(o);
            g.Show();
            QTest::keyClicks(g.PageNum->Handle(), QString::fromLatin1(c.Typed));
            QTest::keyClick(g.PageNum->Handle(), Qt::Key_Return);
            return int(mrNone);
        });
        v->GotoPageClick();
        EXPECT_EQ(v->CurrentPreview()->Page(), c.Page) << c.Typed;
        QStringList said = Script->Texts();
        said.removeAll(QStringLiteral("TIxoGotoPage"));
        EXPECT_EQ(said.join(QLatin1Char('|')), QString::fromLatin1(c.Said)) << c.Typed;
    }
}

// Showing a document file where no window can be seen (offscreen, with the
// library's own Qt service) raises at once instead of waiting on a viewer
// nobody can close.
TEST_F(ViewerTest, FileViewWithNothingToShowItOnRaisesAtOnce)
{
    TempDir dir;
    const QString name = WriteDoc(dir, 2, QStringLiteral("Unseen"));
    const TUIServiceScope real(std::make_unique<TQtUIService>());
    EXPECT_FALSE(IxoPreviewRefusal().isEmpty());
    try {
        IxoFileView(name);
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), IxoPreviewRefusal());
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("A preview needs a display")));
    }
}

// File > Open of a file that does not read, chosen as a user does (Ctrl+O,
// or the menu with the mouse): the error box names the file and says what the
// loader found, with the place of the damage. A file that is no document
// leaves the document shown; a damaged one leaves the preview empty, and the
// window says so instead of showing the old page count.
TEST_F(ViewerTest, OpeningAFileThatDoesNotReadNamesItInABox)
{
    TempDir dir;
    const QString notes = dir.File(QStringLiteral("notes.txt"));
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Just some notes, no report.\n");
    }
    // A document cut short inside the records of its last page.
    const QString cut = WriteDoc(dir, 3, QStringLiteral("Cut"));
    {
        QFile f(cut);
        ASSERT_TRUE(f.resize(f.size() - 10));
    }
    struct Case {
        const char *Way;
        QString File;
        QString Said;
    };
    const Case cases[] = {
        {"Ctrl+O", notes, notes + QStringLiteral(": ERROR: not an IXO file.")},
        {"File > Open", notes, notes + QStringLiteral(": ERROR: not an IXO file.")},
        {"File > Open", cut,
         cut + QStringLiteral(": ERROR: damaged IXO file: page 3, record at byte 116 of the page data (code 28) does "
                              "not fit the page data, which ends at byte 118.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Way) + " " + c.File.toStdString());
        TComponentRef<TIxoViewer> v(CreateForm<TIxoViewer>(nullptr));
        v->SetIxoFile(MakeDoc(3, QStringLiteral("Shown")));
        v->UpdatePage();
        v->Show();
        Pump();
        const std::shared_ptr<TIxoFile> shown = v->CurrentPreview()->Filer()->IxoFile();
        v->NextPageClick();
        Script->Clear();
        Script->AnswerDialog(QStringLiteral("TOpenDialog"), mrOk, {{"FileName", c.File}});
        if (QLatin1String(c.Way) == QLatin1String("Ctrl+O"))
            QTest::keyClick(v->Handle()->windowHandle(), Qt::Key_O, Qt::ControlModifier);
        else
            ChooseMenuItem(*v, v->File1, v->Open1);
        Pump();
        ASSERT_TRUE(v);
        ASSERT_EQ(Script->Requests().size(), 2u) << Script->Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Script->Requests()[0].Text, "TOpenDialog");
        EXPECT_EQ(Script->Requests()[1].What, TScriptedUI::Kind::Error);
        EXPECT_EQ(Script->Requests()[1].Text, c.Said);
        // Whatever was wrong with the file, the document shown stays, on its page.
        EXPECT_EQ(v->CurrentPreview()->Filer()->IxoFile(), shown);
        EXPECT_EQ(v->PageNum->Caption(), "Page: 2/3");
        EXPECT_EQ(v->Caption(), "Shown");
        delete v.Get();
    }
}
