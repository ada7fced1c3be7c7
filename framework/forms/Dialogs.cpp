/*
 * Implements the common dialogs as components that pack their properties into a string-keyed
 * QVariantMap, hand it with a Qt-showing callback to Run, and copy back what the answer holds. Run
 * passes the map through UIService().ExecuteModal, so either the callback shows a real Qt dialog
 * or the service answers the map itself. Each Execute keeps a snapshot of the packed map, so in
 * most cases only keys the answer changed are applied. FExecuting marks the modal run: Run rejects
 * a second Execute while it is set, and TOpenDialog sets it again while it applies its answer.
 */
#include "framework/forms/Dialogs.h"

#include "framework/graphics/Graphics.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/Exceptions.h"
#include "framework/rtl/SysUtils.h"
#include "framework/ui/UIService.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QFormLayout>
#include <QRadioButton>
#include <QSpinBox>

namespace ixo {

namespace {
// Builds the map keys from plain ASCII literals.
QString K(const char *s)
{
    return QString::fromLatin1(s);
}

// The Qt name filter of an entry; the details are hidden, so the name shows as given.
QString QtFilterOf(const TFilterEntry &e)
{
    // For example, Name "Text" with Masks "*.txt" and "*.log" gives "Text (*.txt *.log)"; ShowQt
    // later matches the dialog's selected filter against exactly this string.
    return e.Name + QStringLiteral(" (") + e.Masks.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Fetches the current printer's device mode and throws EPrinter when there is none; callers write
// into the returned block to change the printer's settings.
TDevMode *PrinterDevMode()
{
    QString device, driver, port;
    TDevMode *dm = nullptr;
    Printer().GetPrinter(device, driver, port, dm);
    if (!dm) throw EPrinter(QStringLiteral("There is no default printer currently selected"));
    return dm;
}
} // namespace

// Entries come in name/mask pairs, stepping two parts at a time. For example,
// "Text|*.txt;*.log|All" gives {Text: *.txt, *.log} and {All: no masks}.
std::vector<TFilterEntry> ParseFilter(const QString &filter)
{
    std::vector<TFilterEntry> out;
    // An empty filter gives no entries, so ShowQt sets no name filters at all.
    if (filter.isEmpty()) return out;
    QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        TFilterEntry e;
        e.Name = parts[i];
        // A trailing name with no mask part still becomes an entry, with an empty mask list.
        if (i + 1 < parts.size())
            for (const QString &m : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
                e.Masks << m.trimmed();
        out.push_back(e);
    }
    return out;
}

// ---- TCommonDialog ----------------------------------------------------------------------

TCommonDialog::TCommonDialog(TComponent *owner) : TComponent(owner) {}

// OnShow runs before the modal call and OnClose after it. The result stays mrCancel unless
// ExecuteModal returns.
int TCommonDialog::Run(QVariantMap &values, const std::function<int(QVariantMap &)> &show)
{
    // Re-entry guard: a nested Execute of the same dialog throws instead of opening it a second
    // time.
    if (FExecuting) throw EInvalidOperation(QStringLiteral("The dialog %1 is already open").arg(ClassName()));
    FExecuting = true;
    // self is tested after the modal call, so a dialog freed by a handler or by the service is not
    // written to afterwards.
    TComponentRef<TCommonDialog> self(this);
    int result = mrCancel;
    try {
        if (OnShow) OnShow(this);
        result = UIService().ExecuteModal(ClassName(), this, values, show);
    } catch (...) {
        // The flag is reset only if the dialog still exists, and the exception then propagates
        // unchanged.
        if (self) FExecuting = false;
        throw;
    }
    // If the dialog was destroyed during the run, the result is mrCancel and OnClose is not
    // raised.
    if (!self) return mrCancel;
    // The flag is cleared before OnClose, so a handler there can call Execute again without
    // hitting the guard.
    FExecuting = false;
    if (OnClose) OnClose(this);
    return result;
}

// ---- TOpenDialog, TSaveDialog -----------------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent *owner) : TCommonDialog(owner) {}

TOpenDialog::~TOpenDialog() = default;

// While ShowQt's dialog is open (FDialog set), only the name part goes into its field; the
// directory part of the value is not passed.
void TOpenDialog::SetFileName(const QString &value)
{
    FFileName = value;
    if (FDialog) FDialog->selectFile(QFileInfo(value).fileName());
}

void TOpenDialog::SetFilterIndex(int value)
{
    // Setting the same index again is a no-op, so OnTypeChange never fires for an unchanged type.
    if (value == FFilterIndex) return;
    FFilterIndex = value;
    if (FExecuting && OnTypeChange) OnTypeChange(this);
}

bool TOpenDialog::Execute()
{
    return DoExecute(ClassName());
}

// The class name argument is unused. Nothing is applied on cancel, and the method returns false.
bool TOpenDialog::DoExecute(const QString &)
{
    QVariantMap values;
    values.insert(K("FileName"), FFileName);
    values.insert(K("Filter"), FFilter);
    values.insert(K("FilterIndex"), FFilterIndex);
    values.insert(K("InitialDir"), FInitialDir);
    values.insert(K("DefaultExt"), FDefaultExt);
    values.insert(K("Title"), Title());
    values.insert(K("Options"), FOptions);
    values.insert(K("Files"), QStringList());
    // During the Qt run, the filterSelected hook may already have set FFilterIndex. Applying the
    // answer's index afterwards then hits the no-op in SetFilterIndex, so OnTypeChange does not
    // fire twice.
    const QVariantMap before = values;
    // The dialog stays "executing" while the answer is applied, so that a
    // changed type runs OnTypeChange as it does in the open dialog.
    bool ok = false;
    int result = Run(values, [this](QVariantMap &v) { return ShowQt(v); });
    ok = result == mrOk;
    if (!ok) return false;
    FExecuting = true;
    try {
        if (values.value(K("FileName")) != before.value(K("FileName")))
            FFileName = values.value(K("FileName")).toString();
        if (values.value(K("FilterIndex")) != before.value(K("FilterIndex")))
            SetFilterIndex(values.value(K("FilterIndex")).toInt());
        // Files were packed as an empty list, so any non-empty list from the answer counts as a
        // change. Otherwise Files becomes the single FFileName; for example, a script that sets
        // only FileName "a.txt" yields Files ["a.txt"].
        QStringList files = values.value(K("Files")).toStringList();
        if (!files.isEmpty() && files != before.value(K("Files")).toStringList())
            FFiles = files;
        else
            FFiles = QStringList{FFileName};
    } catch (...) {
        // An exception thrown by an OnTypeChange handler clears the flag and propagates; the
        // default extension is then not added.
        FExecuting = false;
        throw;
    }
    FExecuting = false;
    // The extension is added only when the final name has no suffix. For example, DefaultExt
    // ".txt" turns "/tmp/notes" into "/tmp/notes.txt", while "notes.md" stays as it is.
    if (!FDefaultExt.isEmpty() && !FFileName.isEmpty() && QFileInfo(FFileName).suffix().isEmpty()) {
        QString ext = FDefaultExt.startsWith(QLatin1Char('.')) ? FDefaultExt.mid(1) : FDefaultExt;
        FFileName += QLatin1Char('.') + ext;
        // A multi-file selection is left as chosen; only a single-entry list follows the extended
        // name.
        if (FFiles.size() == 1) FFiles[0] = FFileName;
    }
    return true;
}

// Shows a non-native QFileDialog. On acceptance it writes Files, FileName and, when the chosen
// filter matches, FilterIndex into the map.
int TOpenDialog::ShowQt(QVariantMap &values)
{
    QFileDialog dlg;
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setOption(QFileDialog::HideNameFilterDetails);
    dlg.setWindowTitle(Title().isEmpty() ? (IsSave() ? QStringLiteral("Save As") : QStringLiteral("Open")) : Title());
    dlg.setAcceptMode(IsSave() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Save mode accepts any name. Open mode requires existing files, and allows several only with
    // ofAllowMultiSelect.
    if (IsSave())
        dlg.setFileMode(QFileDialog::AnyFile);
    else
        dlg.setFileMode((FOptions & ofAllowMultiSelect) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // Qt's overwrite confirmation is turned off unless ofOverwritePrompt is set.
    if (!(FOptions & ofOverwritePrompt)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    std::vector<TFilterEntry> entries = ParseFilter(FFilter);
    QStringList filters;
    for (const auto &e : entries)
        filters << QtFilterOf(e);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // An index outside 1..count leaves Qt's default selection, which is the first filter.
        if (FFilterIndex >= 1 && FFilterIndex <= filters.size()) dlg.selectNameFilter(filters[FFilterIndex - 1]);
    }
    // Without InitialDir, the directory of FileName is used. For example, "/home/u/a.txt" gives
    // "/home/u", and a bare "a.txt" gives ".", which is skipped.
    QString dir = FInitialDir.isEmpty() ? QFileInfo(FFileName).path() : FInitialDir;
    if (!dir.isEmpty() && dir != QLatin1String(".")) dlg.setDirectory(dir);
    if (!FFileName.isEmpty()) dlg.selectFile(QFileInfo(FFileName).fileName());
    // Maps a newly picked filter back to its 1-based index while the dialog is still open. Run
    // holds FExecuting set at this point, so OnTypeChange runs live.
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [this, filters](const QString &f) {
        int i = int(filters.indexOf(f));
        if (i >= 0) SetFilterIndex(i + 1);
    });
    // FDialog is valid only while exec runs; SetFileName relies on it being reset right after.
    FDialog = &dlg;
    int r = dlg.exec();
    FDialog = nullptr;
    if (r != QDialog::Accepted) return mrCancel;
    QStringList files = dlg.selectedFiles();
    values.insert(K("Files"), files);
    // value(0) gives an empty name if the selection came back empty.
    values.insert(K("FileName"), files.value(0));
    int i = int(filters.indexOf(dlg.selectedNameFilter()));
    // An unmatched filter string leaves the packed FilterIndex, so no change is applied.
    if (i >= 0) values.insert(K("FilterIndex"), i + 1);
    return mrOk;
}

TSaveDialog::TSaveDialog(TComponent *owner) : TOpenDialog(owner) {}

// Differs from TOpenDialog only through IsSave, which switches ShowQt to save mode.
bool TSaveDialog::Execute()
{
    return DoExecute(ClassName());
}

// ---- TPrinterSetupDialog ---------------------------------------------------------------------

TPrinterSetupDialog::TPrinterSetupDialog(TComponent *owner) : TCommonDialog(owner) {}

// Throws EPrinter before anything is shown if the current printer has no device mode.
bool TPrinterSetupDialog::Execute()
{
    TDevMode *dm = PrinterDevMode();
    QVariantMap values;
    const auto &names = Printer().Printers();
    int index = Printer().PrinterIndex();
    // An out-of-range printer index packs an empty printer name.
    values.insert(K("Printer"), index >= 0 && index < int(names.size()) ? names[size_t(index)] : QString());
    values.insert(K("Orientation"), dm->dmOrientation);
    values.insert(K("PaperSize"), dm->dmPaperSize);
    values.insert(K("DefaultSource"), dm->dmDefaultSource);
    values.insert(K("Copies"), dm->dmCopies);
    values.insert(K("Collate"), dm->dmCollate);
    values.insert(K("Duplex"), dm->dmDuplex);
    const QVariantMap before = values;
    // The Qt form edits only printer, paper, orientation and copies. DefaultSource, Collate and
    // Duplex come back as packed, so take skips them.
    int result = Run(values, [](QVariantMap &v) {
        QDialog dlg;
        dlg.setWindowTitle(QStringLiteral("Print Setup"));
        auto *form = new QFormLayout(&dlg);
        auto *printers = new QComboBox(&dlg);
        for (const QString &n : Printer().Printers())
            printers->addItem(n);
        printers->setCurrentText(v.value(K("Printer")).toString());
        auto *paper = new QComboBox(&dlg);
        // Refills the paper list from the selected printer's capabilities and reselects the packed
        // paper code. When that code is absent, findData gives -1 and the first paper is selected.
        auto fillPapers = [paper, printers, &v]() {
            paper->clear();
            for (const auto &p : Printer().Capabilities(printers->currentText()).Papers)
                paper->addItem(p.Name, int(p.Code));
            paper->setCurrentIndex(std::max(0, paper->findData(v.value(K("PaperSize")).toInt())));
        };
        fillPapers();
        QObject::connect(printers, &QComboBox::currentTextChanged, &dlg, fillPapers);
        auto *landscape = new QCheckBox(QStringLiteral("Landscape"), &dlg);
        landscape->setChecked(v.value(K("Orientation")).toInt() == DMORIENT_LANDSCAPE);
        auto *copies = new QSpinBox(&dlg);
        copies->setRange(1, 9999);
        // A packed count of 0 is shown as 1. Confirming then writes Copies 1, which differs from
        // the snapshot, so DM_COPIES gets set.
        copies->setValue(std::max(1, v.value(K("Copies")).toInt()));
        form->addRow(QStringLiteral("Printer"), printers);
        form->addRow(QStringLiteral("Paper"), paper);
        form->addRow(QString(), landscape);
        form->addRow(QStringLiteral("Copies"), copies);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
        form->addRow(buttons);
        if (dlg.exec() != QDialog::Accepted) return int(mrCancel);
        v.insert(K("Printer"), printers->currentText());
        v.insert(K("PaperSize"), paper->currentData().toInt());
        v.insert(K("Orientation"), landscape->isChecked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
        v.insert(K("Copies"), copies->value());
        return int(mrOk);
    });
    if (result != mrOk) return false;
    QString name = values.value(K("Printer")).toString();
    // The printer name is matched case-insensitively, and an unknown name throws EPrinter. After
    // switching, the device mode is fetched again so that the remaining changes go to the new
    // printer.
    if (name != before.value(K("Printer")).toString()) {
        const auto &list = Printer().Printers();
        auto it = std::find_if(list.begin(), list.end(), [&](const QString &n) { return SameText(n, name); });
        if (it == list.end()) throw EPrinter(QStringLiteral("Printer selected is not valid"));
        Printer().SetPrinterIndex(int(it - list.begin()));
        dm = PrinterDevMode();
    }
    // Only what the answer changed; the rest stays the printer's own.
    auto take = [&](const char *key, int16_t &field, uint32_t bit) {
        if (values.value(K(key)) != before.value(K(key))) {
            field = int16_t(values.value(K(key)).toInt());
            dm->dmFields |= bit;
        }
    };
    take("Orientation", dm->dmOrientation, DM_ORIENTATION);
    take("PaperSize", dm->dmPaperSize, DM_PAPERSIZE);
    take("DefaultSource", dm->dmDefaultSource, DM_DEFAULTSOURCE);
    take("Copies", dm->dmCopies, DM_COPIES);
    take("Collate", dm->dmCollate, DM_COLLATE);
    take("Duplex", dm->dmDuplex, DM_DUPLEX);
    return true;
}

// ---- TPrintDialog -----------------------------------------------------------------------------

TPrintDialog::TPrintDialog(TComponent *owner) : TCommonDialog(owner) {}

// MinPage, MaxPage and PrintToFile are packed so a scripted answer sees them. The Qt form never
// writes them back.
bool TPrintDialog::Execute()
{
    QVariantMap values;
    values.insert(K("Copies"), FCopies);
    values.insert(K("Collate"), FCollate);
    values.insert(K("FromPage"), FFromPage);
    values.insert(K("ToPage"), FToPage);
    values.insert(K("MinPage"), FMinPage);
    values.insert(K("MaxPage"), FMaxPage);
    values.insert(K("PrintRange"), int(FPrintRange));
    values.insert(K("PrintToFile"), FPrintToFile);
    int result = Run(values, [this](QVariantMap &v) {
        QDialog dlg;
        dlg.setWindowTitle(Title().isEmpty() ? QStringLiteral("Print") : Title());
        auto *form = new QFormLayout(&dlg);
        auto *all = new QRadioButton(QStringLiteral("All"), &dlg);
        auto *pages = new QRadioButton(QStringLiteral("Pages"), &dlg);
        // The Pages choice is enabled only with poPageNums.
        pages->setEnabled(FOptions & poPageNums);
        (v.value(K("PrintRange")).toInt() == prPageNums ? pages : all)->setChecked(true);
        auto *from = new QSpinBox(&dlg), *to = new QSpinBox(&dlg);
        // The upper bound is at least 9999, so MaxPage only raises the limit and never lowers it.
        // For example, MinPage 1 and MaxPage 20 give the range 1..9999.
        from->setRange(std::max(FMinPage, 0), std::max(FMaxPage, 9999));
        to->setRange(std::max(FMinPage, 0), std::max(FMaxPage, 9999));
        from->setValue(FFromPage);
        to->setValue(FToPage);
        auto *copies = new QSpinBox(&dlg);
        copies->setRange(1, 9999);
        copies->setValue(std::max(FCopies, 1));
        auto *collate = new QCheckBox(QStringLiteral("Collate"), &dlg);
        collate->setChecked(FCollate);
        form->addRow(all);
        form->addRow(pages);
        form->addRow(QStringLiteral("From"), from);
        form->addRow(QStringLiteral("To"), to);
        form->addRow(QStringLiteral("Copies"), copies);
        form->addRow(collate);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
        form->addRow(buttons);
        if (dlg.exec() != QDialog::Accepted) return int(mrCancel);
        // The Qt form yields only prAllPages or prPageNums; prSelection can come only from a
        // scripted answer.
        v.insert(K("PrintRange"), pages->isChecked() ? int(prPageNums) : int(prAllPages));
        v.insert(K("FromPage"), from->value());
        v.insert(K("ToPage"), to->value());
        v.insert(K("Copies"), copies->value());
        v.insert(K("Collate"), collate->isChecked());
        return int(mrOk);
    });
    if (result != mrOk) return false;
    // Unlike the other dialogs, every value is copied back whether or not it changed.
    FCopies = values.value(K("Copies")).toInt();
    FCollate = values.value(K("Collate")).toBool();
    FFromPage = values.value(K("FromPage")).toInt();
    FToPage = values.value(K("ToPage")).toInt();
    // Out-of-range values are clamped to the three TPrintRange members.
    FPrintRange = TPrintRange(std::clamp(values.value(K("PrintRange")).toInt(), 0, 2));
    FPrintToFile = values.value(K("PrintToFile")).toBool();
    // The printer prints what was chosen here.
    QString device, driver, port;
    TDevMode *dm = nullptr;
    // Without a device mode the printer is left untouched, but the dialog still reports success.
    Printer().GetPrinter(device, driver, port, dm);
    if (dm) {
        // The count is kept within the positive int16 range, so FCopies 0 becomes 1 here.
        dm->dmCopies = int16_t(std::clamp(FCopies, 1, 32767));
        dm->dmCollate = FCollate ? 1 : 0;
        dm->dmFields |= DM_COPIES | DM_COLLATE;
    }
    return true;
}

// ---- TFontDialog, TColorDialog ---------------------------------------------------------------------

TFontDialog::TFontDialog(TComponent *owner) : TCommonDialog(owner), FFont(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

// Color is carried through the map, but the Qt callback never changes it.
bool TFontDialog::Execute()
{
    QVariantMap values;
    values.insert(K("Name"), FFont->Name());
    values.insert(K("Size"), FFont->Size());
    values.insert(K("Style"), int(FFont->Style().Bits()));
    values.insert(K("Color"), FFont->Color());
    int result = Run(values, [](QVariantMap &v) {
        // A size below 1 is raised to 1 for display.
        QFont f(v.value(K("Name")).toString(), std::max(1, v.value(K("Size")).toInt()));
        const TFontStyles st = TFontStyles::FromBits(uint8_t(v.value(K("Style")).toInt()));
        f.setBold(st.Contains(fsBold));
        f.setItalic(st.Contains(fsItalic));
        f.setUnderline(st.Contains(fsUnderline));
        f.setStrikeOut(st.Contains(fsStrikeOut));
        // The dialog lists the families the system has, and would show a
        // name it lacks ("Arial") as its first family in its plain style:
        // it shows the family the system draws that name with instead
        // (fontconfig's match, "Liberation Sans"), in the font's style.
        f.setFamily(QFontInfo(f).family());
        QFontDialog dlg;
        dlg.setCurrentFont(f);
        // Read back after setCurrentFont, this is the font the dialog actually displays; it serves
        // as the baseline for detecting user changes.
        const QFont shown = dlg.currentFont();
        if (dlg.exec() != QDialog::Accepted) return int(mrCancel);
        const QFont chosen = dlg.selectedFont();
        // What the user left as the dialog showed it stays as the font has
        // it: OK without a change changes nothing.
        if (chosen.family() != shown.family()) v.insert(K("Name"), chosen.family());
        // pointSize is -1 for a pixel-sized font, and such a value is never stored.
        if (chosen.pointSize() != shown.pointSize() && chosen.pointSize() > 0) v.insert(K("Size"), chosen.pointSize());
        TFontStyles out = st;
        // A style bit is flipped only when the user changed it from what was shown; all other bits
        // keep the packed value.
        const auto take = [&](TFontStyle style, bool before, bool now) {
            if (before != now) now ? out.Include(style) : out.Exclude(style);
        };
        take(fsBold, shown.bold(), chosen.bold());
        take(fsItalic, shown.italic(), chosen.italic());
        take(fsUnderline, shown.underline(), chosen.underline());
        take(fsStrikeOut, shown.strikeOut(), chosen.strikeOut());
        v.insert(K("Style"), int(out.Bits()));
        return int(mrOk);
    });
    if (result != mrOk) return false;
    FFont->SetName(values.value(K("Name")).toString());
    FFont->SetSize(values.value(K("Size")).toInt());
    FFont->SetStyle(TFontStyles::FromBits(uint8_t(values.value(K("Style")).toInt())));
    FFont->SetColor(TColor(values.value(K("Color")).toInt()));
    return true;
}

TColorDialog::TColorDialog(TComponent *owner) : TCommonDialog(owner) {}

bool TColorDialog::Execute()
{
    QVariantMap values;
    values.insert(K("Color"), FColor);
    int result = Run(values, [](QVariantMap &v) {
        // The code reads red from the low byte, then green, then blue. For example, 0x00FF8000
        // becomes QColor(0, 0x80, 0xFF).
        COLORREF c = ColorToColorRef(TColor(v.value(K("Color")).toInt()));
        QColor chosen = QColorDialog::getColor(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
        // QColorDialog::getColor returns an invalid colour when cancelled.
        if (!chosen.isValid()) return int(mrCancel);
        // The colour is repacked in the same byte order and stored as the TColor without
        // converting back through ColorToColorRef.
        v.insert(K("Color"), int(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16)));
        return int(mrOk);
    });
    if (result != mrOk) return false;
    FColor = TColor(values.value(K("Color")).toInt());
    return true;
}

} // namespace ixo
