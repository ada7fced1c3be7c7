// Forms and modules on disk: what is asked before changes are lost, what
// an unreadable file leaves, and files written back as they were read.
#include "DesignerFixture.h"

#include "design/Vrnrepds.h"
#include "framework/db/SqlDataSets.h"
#include "framework/forms/Forms.h"
#include "output/IxoView.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "tests/common/WindowSystemUtil.h"
#include "tools/designer/InspectorView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QTest>

namespace ixo::test {

namespace {

// Reads the whole file. A file that cannot be opened gives an empty array, so the checks on the
// result cannot tell a missing file from an empty one.
QByteArray Bytes(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function that returns void. A failure records the error and returns from
// this helper only; the test goes on, and its own later checks fail.
void Write(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST_F(Designer, ClosingAFormWithChangesAsksAndDoesWhatTheAnswerSays)
{
    // One answer to the save question, with what must follow: whether the module is still in the
    // session, and whether the edit reached the file.
    struct Case {
        int answer;
        bool staysOpen;
        bool saved;
    };
    // Cancel keeps the form open and unsaved, No closes it without writing, and Yes writes it and
    // closes it.
    for (const Case c : {Case{mrCancel, true, false}, Case{mrNo, false, false}, Case{mrYes, false, true}}) {
        SCOPED_TRACE(c.answer);
        // Every round uses the same path. Write puts the sample's bytes there again, so each round
        // starts from the unedited form.
        const QString file = dir.File(QStringLiteral("close.ixr"));
        Write(file, Bytes(SampleForm()));
        TDesignModule *module = window->OpenFile(file);
        ASSERT_NE(module, nullptr);
        // The caption is changed through the inspector so the module counts as modified. Without a
        // change, closing would ask nothing and the checks on the question would fail.
        ASSERT_TRUE(window->Inspector().SelectByName(QStringLiteral("Title")));
        ASSERT_TRUE(window->Inspector().SetValue(TInspectorView::ivProperties, QStringLiteral("Caption"),
                                                 QStringLiteral("Orders by customer")));
        ASSERT_TRUE(module->IsModified());
        // The main window's title marks the unsaved module with an asterisk after the form's name.
        EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("SalesForm*")));
        // The form's own window is closed, as its title bar's button does.
        ui->Clear();
        // The answer is queued before the close event is sent, because the question is asked while
        // that event is handled.
        ui->Answer(c.answer);
        QCloseEvent close;
        // The event goes to the top-level window that holds the form widget, not to the widget
        // itself.
        QApplication::sendEvent(window->FormWidget(module)->window(), &close);
        Pump();
        // Only the save question may be asked. A Save As dialog on Yes would make a second
        // request, but the module already has its file name.
        ASSERT_EQ(ui->Requests().size(), 1u);
        EXPECT_EQ(ui->Requests()[0].Text, QStringLiteral("Save changes to SalesForm?"));
        EXPECT_EQ(ui->Requests()[0].Buttons, mbYesNoCancel);
        EXPECT_EQ(window->Session().ModuleCount(), c.staysOpen ? 1 : 0);
        // The new caption is in the file only when the answer was Yes.
        EXPECT_EQ(Bytes(file).contains("Orders by customer"), c.saved);
        // Only Cancel leaves the module open. CloseAll asks again, and the queued No lets it close
        // everything and return true.
        if (c.staysOpen) {
            // Closing the main window asks again; No lets everything go.
            ui->Answer(mrNo);
            EXPECT_TRUE(window->CloseAll());
        }
        // Every round must end with nothing open. Otherwise the next round's OpenFile would meet a
        // form of the same name, which the last tests show is refused.
        EXPECT_EQ(window->Session().ModuleCount(), 0);
    }
}

TEST_F(Designer, AFormSavedOpenedAndSavedAgainIsWrittenBackByteForByte)
{
    // The sample, and a form made here with a report and a query on it.
    TDesignModule *made = window->NewForm();
    // Choose arms the palette, and the click at (8, 8) on the new form places a report there.
    ASSERT_TRUE(window->Palette().Choose(QStringLiteral("TVrnReport")));
    Click(made, QPoint(8, 8));
    ASSERT_TRUE(window->Palette().Choose(QStringLiteral("TQuery")));
    // The root is taken as a control so its client size can place the query.
    auto *form = dynamic_cast<TControl *>(made->GetRoot());
    // The query goes 12 pixels in from the bottom-right corner. For a client area of 400 by 300,
    // the click falls at (388, 288).
    Click(made, QPoint(form->ClientWidth() - 12, form->ClientHeight() - 12));
    SaveAs(made, dir.File(QStringLiteral("made.ixr")));
    // SaveAs clears the modified mark, so the close below asks nothing.
    EXPECT_FALSE(made->IsModified());
    EXPECT_TRUE(window->CloseModule(made));
    // The sample is saved to the test directory, so the round trip below writes over a copy and
    // never over the sample itself.
    TDesignModule *sample = window->OpenFile(SampleForm());
    ASSERT_NE(sample, nullptr);
    SaveAs(sample, dir.File(QStringLiteral("sample.ixr")));
    EXPECT_TRUE(window->CloseModule(sample));

    // Each file is read, opened, saved unchanged and read again. Its bytes must not differ.
    for (const char *name : {"made.ixr", "sample.ixr"}) {
        SCOPED_TRACE(name);
        const QString file = dir.File(QString::fromLatin1(name));
        const QByteArray first = Bytes(file);
        // An empty snapshot would mean the earlier SaveAs wrote nothing, since Bytes also returns
        // empty for a file it cannot open.
        ASSERT_FALSE(first.isEmpty());
        TDesignModule *module = window->OpenFile(file);
        ASSERT_NE(module, nullptr);
        // Queued work runs before the check, so anything that opening sets off must not mark the
        // module as modified.
        Pump();
        EXPECT_FALSE(module->IsModified());
        // Save writes to the file the module was opened from, with no dialog.
        ASSERT_TRUE(window->Save(module));
        EXPECT_EQ(Bytes(file), first);
        EXPECT_TRUE(window->CloseModule(module));
    }
    // Nothing was asked: no module had changes when it closed.
    for (const auto &r : ui->Requests())
        EXPECT_NE(r.What, TScriptedUI::Kind::Question) << r.Text.toStdString();
}

TEST_F(Designer, AnUnreadableFileIsRefusedWithTheReadersMessageAndLeavesNothingOpen)
{
    const QString file = dir.File(QStringLiteral("broken.ixr"));
    // The text has the form file's shape but holds a value the reader cannot take.
    Write(file, "object Broken: TBrokenForm\n  object Report: TVrnReport\n    Width = 'wide'\n  end\nend\n");
    EXPECT_EQ(window->OpenFile(file), nullptr);
    // A path with no file behind it is refused the same way.
    EXPECT_EQ(window->OpenFile(dir.File(QStringLiteral("missing.ixr"))), nullptr);
    EXPECT_EQ(window->Session().ModuleCount(), 0);
    // Exactly one error per refused file, each with some text. The reader's words themselves are
    // not compared.
    ASSERT_EQ(ui->Requests().size(), 2u);
    for (const auto &r : ui->Requests()) {
        EXPECT_EQ(r.What, TScriptedUI::Kind::Error);
        EXPECT_FALSE(r.Text.isEmpty());
    }
    // The title is the bare application name, because no module was ever shown.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("IxoReport Designer"));
}

TEST_F(Designer, OpeningAFormThatNamesAModuleNotOpenOffersToOpenIt)
{
    // A data module with the query, and a form whose data source reads it.
    TDesignModule *data = window->NewDataModule();
    ASSERT_NE(data, nullptr);
    // A query placed at position and size zero on the data module's root. The form below names it
    // as Query1 of DataModule1.
    ASSERT_NE(data->CreateComponent(TQuery::StaticClass(), data->GetRoot(), 0, 0, 0, 0), nullptr);
    const QString dataFile = dir.File(QStringLiteral("data.ixd"));
    SaveAs(data, dataFile);
    TDesignModule *form = window->NewForm();
    // A data source on the form is selected so that the inspector's rows belong to it.
    auto *source =
        dynamic_cast<TDataSource *>(form->CreateComponent(TDataSource::StaticClass(), form->GetRoot(), 0, 0, 0, 0));
    ASSERT_NE(source, nullptr);
    form->SelectComponent(source);
    // The data set is given as module name and component name, which links the form to the other
    // module.
    ASSERT_TRUE(window->Inspector().SetValue(TInspectorView::ivProperties, QStringLiteral("DataSet"),
                                             QStringLiteral("DataModule1.Query1")));
    const QString formFile = dir.File(QStringLiteral("form.ixr"));
    SaveAs(form, formFile);
    // Both modules are closed, so reopening the form finds DataModule1 not open.
    ASSERT_TRUE(window->CloseAll());

    ui->Clear();
    // Yes answers the question, and the open dialog that follows returns OK with the data module's
    // file.
    ui->Answer(mrYes).AnswerDialog(QStringLiteral("TOpenDialog"), mrOk, {{QStringLiteral("FileName"), dataFile}});
    TDesignModule *reopened = window->OpenFile(formFile);
    ASSERT_NE(reopened, nullptr);
    // Two requests, in order: the question, then the open dialog.
    ASSERT_EQ(ui->Requests().size(), 2u);
    EXPECT_EQ(ui->Requests()[0].Text,
              QStringLiteral("Form1 refers to the module DataModule1, which is not open. Open it?"));
    EXPECT_EQ(window->Session().ModuleCount(), 2);
    // The data source found after reopening must point again at Query1 in the module just opened.
    auto *again = dynamic_cast<TDataSource *>(reopened->GetRoot()->FindComponent(QStringLiteral("DataSource1")));
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->DataSet(), nullptr);
    EXPECT_EQ(again->DataSet()->Name(), QStringLiteral("Query1"));
}

TEST_F(Designer, CtrlSSavesTheFormThatHasTheKeyboard)
{
    const QString file = dir.File(QStringLiteral("keys.ixr"));
    // The form is copied so that Ctrl+S writes over the copy and not over the sample.
    Write(file, Bytes(SampleForm()));
    TDesignModule *module = window->OpenFile(file);
    ASSERT_NE(module, nullptr);
    Pump();
    auto *label = dynamic_cast<TControl *>(module->GetRoot()->FindComponent(QStringLiteral("ProductLabel")));
    ASSERT_NE(label, nullptr);
    const int32_t left = label->Left();
    // The click selects the label, which is what Ctrl+Right moves.
    Click(module, CentreOf(module, label));
    QWidget *form = window->FormWidget(module);
    // The form widget takes the keyboard, so both key clicks reach the designed form.
    form->setFocus();
    // Ctrl+Right moves the selection one pixel right; the check at the end expects Left to be one
    // more than before.
    QTest::keyClick(form, Qt::Key_Right, Qt::ControlModifier);
    Pump();
    ASSERT_TRUE(module->IsModified());
    ui->Clear();
    QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
    Pump();
    // No request at all: the module has its file name, so no dialog is shown.
    EXPECT_TRUE(ui->Requests().empty());
    EXPECT_FALSE(module->IsModified());
    // With Left 40 before, the file must hold "Left = 41".
    EXPECT_TRUE(Bytes(file).contains(QStringLiteral("Left = %1").arg(left + 1).toUtf8()));
}

// Ctrl+O given to the window in front, as the keyboard gives it: the
// designer's in its main window, in a designed form and in a tool window;
// the viewer's own in the preview.
TEST_F(SampleDesigner, TheFileKeysWorkInTheDesignersWindowsAndNotInTheViewer)
{
    auto *report = Find<TVrnReport>(module, "SalesReport");
    ASSERT_NE(report, nullptr);
    auto *design = dynamic_cast<TVrnReportDesign *>(report->RepDesign());
    ASSERT_NE(design, nullptr);
    QWidget *client = window->FormWidget(module);
    // Activation and the click go through the window system. The page manager button shows the
    // band manager for SalesPage.
    SystemActivate(client);
    SystemClick(client, CentreOf(module, design->PageManButton()));
    Pump();
    auto *manager = dynamic_cast<TCustomForm *>(Find<TVrnGrouppage>(module, "SalesPage")->PageManager());
    ASSERT_TRUE(manager && manager->Handle()->isVisible());
    // The run reads the test database. OK answers any request the run makes, and the run button
    // opens one viewer.
    ReadTheTestDatabase();
    ui->SetDefaultAnswer(mrOk);
    Designer::Click(module, CentreOf(module, design->RunButton()));
    ASSERT_EQ(Viewers().size(), 1u);
    TIxoViewer *viewer = Viewers()[0];
    // The default answer is removed, so each later request gets only the answer queued for it.
    ui->SetDefaultAnswer(std::nullopt);

    // What Ctrl+O asked for in each window: the designer's forms, or the viewer's documents.
    const std::pair<const char *, QWidget *> windows[] = {{"the main window", window.get()},
                                                          {"the designed form", client},
                                                          {"the band manager", manager->Handle()},
                                                          {"the viewer", viewer->Handle()}};
    for (const auto &[name, w] : windows) {
        SCOPED_TRACE(name);
        ui->Clear();
        // Every Ctrl+O should show an open dialog. Cancel closes it without opening anything.
        ui->AnswerDialog(QStringLiteral("TOpenDialog"), mrCancel);
        SystemActivate(w);
        // The key goes to the window's QWindow, as the keyboard gives it, so each window's own
        // shortcuts decide what answers.
        QTest::keyClick(w->window()->windowHandle(), Qt::Key_O, Qt::ControlModifier);
        Pump();
        ASSERT_EQ(ui->Requests().size(), 1u) << "Ctrl+O did nothing";
        // A filter naming .ixr marks the designer's open dialog; only the viewer's may lack it.
        const bool designers = ui->Requests()[0].Values.value(QStringLiteral("Filter")).toString().contains(".ixr");
        EXPECT_EQ(designers, w != viewer->Handle());
    }
    // The viewer is freed, and Pump lets its deletion run before the fixture tears down.
    viewer->Free();
    Pump();
}

TEST_F(Designer, ASecondFormOfTheSameNameIsRefusedSayingThatOneIsOpen)
{
    // Both files hold the sample, so both forms are named SalesForm.
    const QString first = dir.File(QStringLiteral("first.ixr")), second = dir.File(QStringLiteral("second.ixr"));
    Write(first, Bytes(SampleForm()));
    Write(second, Bytes(SampleForm()));
    ASSERT_NE(window->OpenFile(first), nullptr);
    ui->Clear();
    // The open dialog, shown by Ctrl+O on the main window, answers OK with the second file.
    ui->AnswerDialog(QStringLiteral("TOpenDialog"), mrOk, {{QStringLiteral("FileName"), second}});
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    Pump();
    // The first request is the dialog and the second is the refusal, which names the path of the
    // form already open.
    ASSERT_EQ(ui->Requests().size(), 2u);
    EXPECT_EQ(ui->Requests()[1].What, TScriptedUI::Kind::Error);
    EXPECT_EQ(
        ui->Requests()[1].Text,
        QStringLiteral("A form named SalesForm is already open (%1): close it before opening this file.").arg(first));
    // The refused file leaves the session as it was, with one module.
    EXPECT_EQ(window->Session().ModuleCount(), 1);
}

TEST_F(Designer, ANewFormIsCalledByItsNameAfterEdits)
{
    // Ctrl+N on the main window makes a new form, the session's only module.
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    Pump();
    ASSERT_EQ(window->Session().ModuleCount(), 1);
    TDesignModule *module = window->Session().Modules(0);
    auto *form = dynamic_cast<TCustomForm *>(module->GetRoot());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), QStringLiteral("Form1"));
    QWidget *w = window->FormWidget(module)->window();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Form1"));
    // A change of the form writes its window's title again.
    ASSERT_TRUE(window->Palette().Choose(QStringLiteral("TVrnShape")));
    Click(module, QPoint(20, 20));
    ASSERT_TRUE(window->Inspector().SelectByName(QStringLiteral("Form1")));
    ASSERT_TRUE(
        window->Inspector().SetValue(TInspectorView::ivProperties, QStringLiteral("Width"), QStringLiteral("500")));
    Pump();
    // The form's own window keeps the bare name: unlike the main window's title, it gets no
    // asterisk.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Form1"));
}

} // namespace ixo::test
