// Common dialogs answered by the scripted UI service: file names and
// filters with the type-change event, the printer set-up written into the
// process-wide printer, the print dialog; the font dialog as it is shown.
#include "framework/forms/Dialogs.h"
#include "framework/graphics/Graphics.h"
#include "framework/printers/FakePrinterBackend.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/SysUtils.h"
#include "framework/ui/ScriptedUI.h"
#include "tests/common/WindowSystemUtil.h"
#include "tests/framework/format/PrintQString.h"

#include <QFileInfo>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace ixo;
using ixo::test::AnswerModal;
using ixo::test::EndModal;

namespace {

struct Dialogs : ::testing::Test {
    void SetUp() override
    {
        auto ui = std::make_unique<TScriptedUI>();
        Script = ui.get();
        // Script points into the service that Scope owns, so it stays valid only while Scope
        // lives.
        Scope = std::make_unique<TUIServiceScope>(std::move(ui));
    }
    TScriptedUI *Script = nullptr;
    std::unique_ptr<TUIServiceScope> Scope;
};

TEST_F(Dialogs, FilterParsing)
{
    // Fields pair up as name and masks: "*.htm; *.html" splits on ';' with the spaces trimmed, and
    // the unpaired "Odd" still makes a third entry, one with no masks.
    auto e = ParseFilter(QStringLiteral("Ixo File (*.ixo)|*.ixo|Web|*.htm; *.html|Odd"));
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].Name, QStringLiteral("Ixo File (*.ixo)"));
    EXPECT_EQ(e[1].Masks, (QStringList{QStringLiteral("*.htm"), QStringLiteral("*.html")}));
    EXPECT_TRUE(e[2].Masks.isEmpty());
    EXPECT_TRUE(ParseFilter(QString()).empty());
}

TEST_F(Dialogs, OpenDialogTakesTheAnswer)
{
    TOpenDialog open(nullptr);
    open.SetFilter(QStringLiteral("Ixo File (*.ixo)|*.ixo|All Files (*.*)|*.*"));
    open.SetFileName(QStringLiteral("IxoFile.ixo"));
    open.SetDefaultExt(QStringLiteral("Ixo"));
    // The answered name has no extension, so the default extension is appended exactly as given,
    // "Ixo", giving "/tmp/report.Ixo".
    Script->AnswerDialog(QStringLiteral("TOpenDialog"), mrOk,
                         {{QStringLiteral("FileName"), QStringLiteral("/tmp/report")}});
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName(), QStringLiteral("/tmp/report.Ixo")); // the default extension is added
    EXPECT_EQ(open.Files(), QStringList{open.FileName()});
    const auto &asked = Script->Requests().back();
    EXPECT_EQ(asked.Values.value(QStringLiteral("Filter")).toString(), open.Filter());
    // FilterIndex counts from 1, so 1 is the first filter, the value sent when none was set.
    EXPECT_EQ(asked.Values.value(QStringLiteral("FilterIndex")).toInt(), 1);

    Script->AnswerDialog(QStringLiteral("TOpenDialog"), mrCancel);
    EXPECT_FALSE(open.Execute());
    // A cancelled dialog leaves FileName as the last accepted answer.
    EXPECT_EQ(open.FileName(), QStringLiteral("/tmp/report.Ixo"));
    EXPECT_THROW(open.Execute(), EInvalidOperation); // no answer: fails loudly
    // Even after the throw, Executing is back to false.
    EXPECT_FALSE(open.Executing());
}

// The type-change handler of a save dialog: the typed name takes the
// extension of the chosen type, and the dialog's name field follows.
TEST_F(Dialogs, SaveTypeChangeRenamesWhileOpen)
{
    TSaveDialog save(nullptr);
    save.SetFilter(QStringLiteral("Ixo File (*.ixo)|*.ixo|HTML|*.htm;*.html"));
    std::vector<int> seen;
    save.OnTypeChange = [&](TObject *) {
        seen.push_back(save.FilterIndex());
        // FilterIndex 1 maps to .ixo; any other index maps to .htm.
        QString ext = save.FilterIndex() == 1 ? QStringLiteral(".ixo") : QStringLiteral(".htm");
        save.SetFileName(ChangeFileExt(save.FileName(), ext));
    };
    // The user types a name, then picks the second type.
    Script->AnswerDialog(
        QStringLiteral("TSaveDialog"), mrOk,
        {{QStringLiteral("FileName"), QStringLiteral("report.ixo")}, {QStringLiteral("FilterIndex"), 2}});
    // The answer sets FileName first and FilterIndex second, so the handler fires once, with 2,
    // and renames report.ixo to report.htm.
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(seen, std::vector<int>{2});
    EXPECT_EQ(save.FileName(), QStringLiteral("report.htm"));
    EXPECT_EQ(save.FilterIndex(), 2);

    // An action works on the open dialog itself.
    Script->AnswerWith(QStringLiteral("TSaveDialog"), [&](TObject *o, TDialogValues &) {
        auto *d = dynamic_cast<TSaveDialog *>(o);
        EXPECT_TRUE(d->Executing());
        d->SetFileName(QStringLiteral("x.htm"));
        // SetFilterIndex during Execute fires OnTypeChange, which turns x.htm into x.ixo and
        // records 1.
        d->SetFilterIndex(1);
        return int(mrOk);
    });
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName(), QStringLiteral("x.ixo"));
    // Outside Execute the type changes silently.
    save.SetFilterIndex(2);
    // The handler last fired inside the second Execute; SetFilterIndex(2) outside Execute added
    // nothing.
    EXPECT_EQ(seen, (std::vector<int>{2, 1}));
}

struct PrinterDialogs : Dialogs {
    void SetUp() override
    {
        Dialogs::SetUp();
        auto fake = std::make_unique<TFakePrinterBackend>();
        fake->Printers.push_back(TFakePrinterBackend::OfficePrinter(QStringLiteral("Office")));
        fake->Printers.push_back(TFakePrinterBackend::OfficePrinter(QStringLiteral("Back Room")));
        fake->Default = QStringLiteral("Office");
        // Printer() is process-wide, so every test of this fixture starts from these two printers,
        // with Office as the default.
        SetPrinterBackend(std::move(fake));
    }
    // A fresh, empty fake backend replaces the two printers so they do not carry over to other
    // tests.
    void TearDown() override { SetPrinterBackend(std::make_unique<TFakePrinterBackend>()); }
    static TDevMode Current()
    {
        QString d, dr, p;
        TDevMode *dm = nullptr;
        Printer().GetPrinter(d, dr, p, dm);
        // Returns a copy of the printer's device mode, or a default TDevMode when the printer
        // gives none.
        return dm ? *dm : TDevMode{};
    }
};

TEST_F(PrinterDialogs, SetupIsReadBackFromThePrinter)
{
    TPrinterSetupDialog setup(nullptr);
    Script->AnswerDialog(QStringLiteral("TPrinterSetupDialog"), mrOk,
                         {{QStringLiteral("Printer"), QStringLiteral("Back Room")},
                          {QStringLiteral("Orientation"), int(DMORIENT_LANDSCAPE)},
                          {QStringLiteral("Copies"), 3}});
    ASSERT_TRUE(setup.Execute());
    // The answer names the printer, and the printer's index is set to that name's place in its
    // list.
    EXPECT_EQ(Printer().Printers()[size_t(Printer().PrinterIndex())], QStringLiteral("Back Room"));
    TDevMode dm = Current();
    EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(dm.dmCopies, 3);
    EXPECT_TRUE(dm.Has(DM_ORIENTATION) && dm.Has(DM_COPIES));
    // What the dialog was opened with is the printer's current state.
    Script->AnswerDialog(QStringLiteral("TPrinterSetupDialog"), mrCancel);
    EXPECT_FALSE(setup.Execute());
    // The cancelled dialog was opened with the landscape orientation the previous OK wrote into
    // the printer.
    EXPECT_EQ(Script->Requests().back().Values.value(QStringLiteral("Orientation")).toInt(), DMORIENT_LANDSCAPE);
    EXPECT_EQ(Current(), dm);

    Script->AnswerDialog(QStringLiteral("TPrinterSetupDialog"), mrOk,
                         {{QStringLiteral("Printer"), QStringLiteral("Nowhere")}});
    // A printer name the backend does not list makes Execute throw EPrinter.
    EXPECT_THROW(setup.Execute(), EPrinter);
}

TEST_F(PrinterDialogs, PrintDialogRangeAndCopies)
{
    TPrintDialog print(nullptr);
    // poPageNums allows a page range; the answered 2..4 lies within the set 1..10.
    print.SetOptions(poPageNums);
    print.SetMinPage(1);
    print.SetMaxPage(10);
    Script->AnswerDialog(QStringLiteral("TPrintDialog"), mrOk,
                         {{QStringLiteral("PrintRange"), int(prPageNums)},
                          {QStringLiteral("FromPage"), 2},
                          {QStringLiteral("ToPage"), 4},
                          {QStringLiteral("Copies"), 2},
                          {QStringLiteral("Collate"), true}});
    ASSERT_TRUE(print.Execute());
    EXPECT_EQ(print.PrintRange(), prPageNums);
    EXPECT_EQ(print.FromPage(), 2);
    EXPECT_EQ(print.ToPage(), 4);
    // Copies and collation land in the printer's device mode, where Collate true reads back as 1.
    EXPECT_EQ(Current().dmCopies, 2);
    EXPECT_EQ(Current().dmCollate, 1);
}

// The font dialog as the Qt service shows it, worked with the mouse and the
// keys: it opens on the font, showing the family the system draws its name
// with (fontconfig's match for Arial, which scripts/setup installs) in its
// style and size, and OK takes what the user changed and nothing else.
TEST(FontDialog, OpensOnTheFontAndTakesOnlyWhatTheUserChanged)
{
    // The real Qt service shows an actual QFontDialog, in place of the scripted one used by the
    // fixture above.
    TUIServiceScope real(std::make_unique<TQtUIService>());
    // A click on the entry of one of the dialog's lists (family, style, size).
    const auto pick = [](QFontDialog *d, const QString &entry) {
        for (QListView *list : d->findChildren<QListView *>()) {
            const QModelIndexList found =
                list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, entry, 1, Qt::MatchExactly);
            if (found.isEmpty()) continue;
            list->scrollTo(found[0]);
            // Scrolls first so the entry is on screen, then clicks the centre of its row; the
            // first list that contains the entry exactly gets the click.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(found[0]).center());
            return;
        }
        // Reached only when no list holds the entry, so a missing font fails the case instead of
        // passing silently.
        ADD_FAILURE() << "no entry " << entry.toStdString();
    };
    const struct {
        const char *What;
        std::function<void(QFontDialog *)> Do;
        QString Name;
        int Size;
        TFontStyles Style;
    } cases[] = {
        {"nothing", {}, QStringLiteral("Arial"), 16, {fsBold}},
        {"the size typed",
         [](QFontDialog *d) {
             for (QLineEdit *edit : d->findChildren<QLineEdit *>())
                 if (edit->text() == QLatin1String("16")) {
                     edit->selectAll();
                     QTest::keyClicks(edit, QStringLiteral("20"));
                 }
         },
         QStringLiteral("Arial"),
         20,
         {fsBold}},
        {"the style", [&](QFontDialog *d) { pick(d, QStringLiteral("Bold Italic")); }, QStringLiteral("Arial"), 16,
         TFontStyles{fsBold, fsItalic}},
        {"the family",
         [&](QFontDialog *d) { pick(d, QStringLiteral("DejaVu Serif")); },
         QStringLiteral("DejaVu Serif"),
         16,
         {fsBold}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TFontDialog dialog(nullptr);
        dialog.Font().SetName(QStringLiteral("Arial"));
        dialog.Font().SetSize(16);
        dialog.Font().SetStyle({fsBold});
        QFont shown;
        bool ok = false;
        ASSERT_TRUE(AnswerModal([&] { ok = dialog.Execute(); },
                                [&](QWidget *window) {
                                    auto *d = qobject_cast<QFontDialog *>(window);
                                    ASSERT_NE(d, nullptr);
                                    shown = d->currentFont();
                                    // The "nothing" case has an empty Do, so only the other cases
                                    // act on the dialog before OK.
                                    if (c.Do) c.Do(d);
                                    EndModal(window, QStringLiteral("OK"));
                                }));
        EXPECT_TRUE(ok);
        // The dialog shows the resolved family, not the requested name, while the dialog's own
        // Font keeps the requested "Arial" unless the family is changed.
        EXPECT_EQ(shown.family(), QStringLiteral("Liberation Sans"));
        EXPECT_EQ(shown.styleName(), QStringLiteral("Bold"));
        EXPECT_EQ(shown.pointSize(), 16);
        EXPECT_EQ(dialog.Font().Name(), c.Name);
        EXPECT_EQ(dialog.Font().Size(), c.Size);
        EXPECT_EQ(dialog.Font().Style(), c.Style);
    }
}

} // namespace
