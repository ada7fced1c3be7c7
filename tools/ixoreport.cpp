// ixoreport DEFINITION.ixr [--set Component.Property=Value ...]
//           (--ixo OUT.ixo | --rtf OUT.rtf | --print [--printer NAME] | --preview)
// ixoreport --help | --version
//
// An option's value may also follow it after "=" (--ixo=OUT.ixo).
// Runs a report definition (a form's text holding a report, see
// framework/classes/Filer.h) from the command line. The definition is read
// into a plain form: whatever the root's class, nothing is compiled here to
// bind event handlers to, so a definition that names handlers is refused
// with their names. Each --set then gives a property of a component of the
// definition a value (dotted for a sub-object's: ReportPage.PageSetup.Copies=2),
// also one the definition holds beside the published ones
// (ReportPage.PageSetup.LeftMargin=0.5, "Q.SQL.Strings=('select 1')");
// an unknown component or property, an event and a value the property
// refuses are errors. The values are given as the definition's own are,
// before anything the definition holds runs: a query read with Active set
// opens only afterwards, with them. A report only reads, so every database
// is opened for reading only and a statement that could write is refused.
// The definition's databases are opened (a missing file is an error), the
// report's first page is pointed at the output chosen and the report runs
// without asking for a destination.
//
// --print prints on the printer NAME, or on the default printer, and tells
// on the standard output how many pages went to which printer. A variable
// whose field its dataset does not have is named on the standard error once
// (the report prints its placeholder text in its place).
// Exit codes: 0 when the report ran, 1 for a failure (the message goes to
// the standard error; an output file of an earlier run is left as it was),
// 2 for a usage error. Without --preview no display is
// needed: the program runs on Qt's offscreen platform unless QT_QPA_PLATFORM
// names another.
#include "StandardOptions.h"
#include "framework/classes/Filer.h"
#include "framework/classes/PropInfo.h"
#include "framework/db/SqlDataSets.h"
#include "framework/forms/Forms.h"
#include "framework/messages/Application.h"
#include "framework/messages/QtStart.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/UnitInit.h"
#include "output/IxoUtil.h"
#include "output/IxoView.h"
#include "report/PSetup.h"
#include "report/VrnData.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnVar.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace ixo;

namespace {

enum class TOutput { None, Ixo, Rtf, Print, Preview };

struct TOptions {
    QString Definition;
    QStringList Sets;
    TOutput Output = TOutput::None;
    QString OutFile;
    QString Printer;
};

const char Usage[] = "usage: ixoreport DEFINITION.ixr [--set Component.Property=Value ...]\n"
                     "                 (--ixo OUT.ixo | --rtf OUT.rtf | --print [--printer NAME] | --preview)\n"
                     "       ixoreport --help | --version\n";

const char Help[] = "Runs a report definition (.ixr) and writes what it prints.\n"
                    "  --set Component.Property=Value  gives a property of the definition a value (repeatable)\n"
                    "  --ixo OUT.ixo       writes the document file\n"
                    "  --rtf OUT.rtf       writes rich text\n"
                    "  --print             prints on the default printer\n"
                    "  --printer NAME      with --print: prints on the printer NAME instead\n"
                    "  --preview           shows the document in the viewer (needs a display)\n"
                    "  --help              this text\n"
                    "  --version           the library's version\n"
                    "An option's value may also be given as --option=VALUE.\n"
                    "Exit codes: 0 the report ran, 1 it failed (the reason on the standard error),\n"
                    "2 a usage error.\n";

// The options that take a value.
bool TakesValue(QStringView option)
{
    return option == QLatin1String("--set") || option == QLatin1String("--ixo") || option == QLatin1String("--rtf") ||
           option == QLatin1String("--printer");
}

// "Component.Property=Value": the checks of its form, before any file is read.
bool IsAssignment(const QString &assignment)
{
    const qsizetype eq = assignment.indexOf(QLatin1Char('='));
    const qsizetype dot = assignment.indexOf(QLatin1Char('.'));
    return eq >= 0 && dot > 0 && dot < eq && dot + 1 != eq;
}

// False (with the reason on the standard error) for arguments that make no run.
bool ParseArgs(const QStringList &args, TOptions &o)
{
    QString outputOption; // the option that chose the output
    auto output = [&o, &outputOption](const QString &option, TOutput kind, const QString &file) {
        if (o.Output != TOutput::None) {
            if (option == outputOption)
                std::fprintf(stderr, "ixoreport: %s is given twice\n", qPrintable(option));
            else
                std::fprintf(stderr, "ixoreport: give one of --ixo, --rtf, --print and --preview, not both %s and %s\n",
                             qPrintable(outputOption), qPrintable(option));
            return false;
        }
        outputOption = option;
        o.Output = kind;
        o.OutFile = file;
        return true;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString a = args[i];
        // --option=VALUE is --option VALUE.
        QString inlineValue;
        bool hasInline = false;
        if (a.startsWith(QLatin1String("--"))) {
            const qsizetype eq = a.indexOf(QLatin1Char('='));
            if (eq > 2 && TakesValue(QStringView(a).left(eq))) {
                inlineValue = a.mid(eq + 1);
                a.truncate(eq);
                hasInline = true;
            }
        }
        if (TakesValue(a)) {
            if (!hasInline && i + 1 >= args.size()) {
                std::fprintf(stderr, "ixoreport: %s needs a value\n", qPrintable(a));
                return false;
            }
            const QString value = hasInline ? inlineValue : args[++i];
            if (a == QLatin1String("--set")) {
                if (!IsAssignment(value)) {
                    std::fprintf(stderr, "ixoreport: --set %s: Component.Property=Value expected\n", qPrintable(value));
                    return false;
                }
                o.Sets << value;
            } else if (a == QLatin1String("--printer")) {
                if (!o.Printer.isEmpty()) {
                    std::fprintf(stderr, "ixoreport: --printer is given twice\n");
                    return false;
                }
                if (value.isEmpty()) {
                    std::fprintf(stderr, "ixoreport: the printer name is empty\n");
                    return false;
                }
                o.Printer = value;
            } else if (!output(a, a == QLatin1String("--ixo") ? TOutput::Ixo : TOutput::Rtf, value)) {
                return false;
            }
        } else if (a == QLatin1String("--print")) {
            if (!output(a, TOutput::Print, {})) return false;
        } else if (a == QLatin1String("--preview")) {
            if (!output(a, TOutput::Preview, {})) return false;
        } else if (a.startsWith(QLatin1String("--")) || !o.Definition.isEmpty()) {
            std::fprintf(stderr, "ixoreport: unexpected argument %s\n", qPrintable(a));
            return false;
        } else {
            o.Definition = a;
        }
    }
    // Without any argument the usage alone says it all.
    if (args.isEmpty()) return false;
    if (o.Definition.isEmpty()) {
        std::fprintf(stderr, "ixoreport: give the definition (.ixr) to run\n");
        return false;
    }
    if (o.Output == TOutput::None) {
        std::fprintf(stderr, "ixoreport: give one of --ixo, --rtf, --print and --preview\n");
        return false;
    }
    if (!o.Printer.isEmpty() && o.Output != TOutput::Print) {
        std::fprintf(stderr, "ixoreport: --printer goes with --print\n");
        return false;
    }
    if ((o.Output == TOutput::Ixo || o.Output == TOutput::Rtf) && o.OutFile.isEmpty()) {
        std::fprintf(stderr, "ixoreport: the output file name is empty\n");
        return false;
    }
    return true;
}

// Reads the definition into `form`; `beforeLoaded` gives its values while
// nothing of it has run yet (see TReader::BeforeLoaded). Handlers cannot be
// bound here: the reader skips the events that name them and the
// definition is refused with all of their names, also before it runs.
void ReadDefinition(const QString &fileName, TForm *form, const std::function<void()> &beforeLoaded)
{
    QStringList handlers;
    try {
        ReadComponentFile(fileName, form, [&](TReader &reader) {
            reader.OnMethodNotFound = [&handlers](const QString &name) {
                if (!handlers.contains(name, Qt::CaseInsensitive)) handlers << name;
                return true;
            };
            reader.BeforeLoaded = [&] {
                if (!handlers.isEmpty())
                    throw Exception(
                        QStringLiteral("%1 needs event handlers, which cannot be bound when it is run here: %2")
                            .arg(fileName, handlers.join(QStringLiteral(", "))));
                beforeLoaded();
            };
        });
    } catch (const EReadError &e) {
        // The reader's message tells the line; the file is ours to name.
        throw Exception(QStringLiteral("%1: %2").arg(fileName, e.Message()));
    }
}

// The property `path` of `instance` (dotted through sub-objects), or null.
const TPropInfo *FindProperty(TObject *instance, const QString &path)
{
    TObject *obj = instance;
    const QStringList parts = path.split(QLatin1Char('.'));
    for (qsizetype i = 0; obj && i < parts.size(); ++i) {
        const TPropInfo *p = GetPropInfo(obj, parts[i]);
        if (!p || i + 1 == parts.size()) return p;
        obj = p->Kind == TPropKind::pkClass ? p->GetObj(obj) : nullptr;
    }
    return nullptr;
}

// A property that a definition holds beside the published ones (a page
// set-up's margins, the lines of a query's SQL.Strings), set as the reader
// sets it: the value as a form writes it, or else taken as a text. False
// when there is no such property.
bool SetStoredProperty(TComponent *target, const QString &path, const QString &value)
{
    try {
        return TReader(value).ReadStoredProperty(target, path);
    } catch (const EReadError &) {
        return TReader(TWriter::QuoteString(value)).ReadStoredProperty(target, path);
    }
}

// "Component.Property=Value": a value for a property of a component of the
// form (or of the form itself, by its name).
void ApplySet(TForm *form, const QString &assignment)
{
    // The form was checked with the command line.
    const qsizetype eq = assignment.indexOf(QLatin1Char('='));
    const qsizetype dot = assignment.indexOf(QLatin1Char('.'));
    const QString name = assignment.left(dot);
    const QString path = assignment.mid(dot + 1, eq - dot - 1);
    const QString value = assignment.mid(eq + 1);
    TComponent *target = form->FindComponent(name);
    if (!target && SameText(name, form->Name())) target = form;
    if (!target) throw Exception(QStringLiteral("--set %1: there is no component %2").arg(assignment, name));
    const TPropInfo *prop = FindProperty(target, path);
    if (prop && prop->Kind == TPropKind::pkMethod)
        throw Exception(QStringLiteral("--set %1: %2 is an event; only values can be set").arg(assignment, path));
    try {
        if (!prop && SetStoredProperty(target, path, value)) return;
        SetPropText(target, path, value);
    } catch (const Exception &e) {
        throw Exception(QStringLiteral("--set %1: %2").arg(assignment, e.Message()));
    }
}

// Opens the definition's databases: a run whose data cannot be opened goes
// on without it, so a missing file is better told by its name first.
void ConnectDatabases(TForm *form)
{
    for (int i = 0; i < form->ComponentCount(); ++i) {
        auto *db = dynamic_cast<TDatabase *>(form->Components(i));
        if (!db || db->Connected()) continue;
        try {
            db->Open();
        } catch (const Exception &e) {
            throw Exception(QStringLiteral("%1: %2").arg(db->Name(), e.Message()));
        }
    }
}

// The report that runs: the definition's first.
TVrnReport *FindReport(TForm *form)
{
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto *report = dynamic_cast<TVrnReport *>(form->Components(i))) return report;
    return nullptr;
}

// The printer named on the command line becomes the printer the run uses.
void SelectPrinter(const QString &name)
{
    TPrinter &printer = Printer();
    const std::vector<QString> &names = printer.Printers();
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            printer.SetPrinterIndex(int(i));
            return;
        }
    }
    QStringList known;
    for (const QString &n : names)
        known << QLatin1Char('"') + n + QLatin1Char('"');
    throw Exception(known.isEmpty() ? QStringLiteral("There is no printer \"%1\": no printer is installed").arg(name)
                                    : QStringLiteral("There is no printer \"%1\"; the printers are %2")
                                          .arg(name, known.join(QStringLiteral(", "))));
}

// A variable of the definition that reads a field its dataset does not
// have prints the report's placeholder text; said once per variable, as a
// warning, since the run itself goes on.
void WarnOfMissingFields(TForm *form)
{
    for (int i = 0; i < form->ComponentCount(); ++i) {
        auto *var = dynamic_cast<TVrnDBVar *>(form->Components(i));
        if (!var || var->DataField().isEmpty() || !var->DataSource()) continue;
        TDataSet *dataSet = var->DataSource()->DataSet();
        if (!dataSet) continue;
        try {
            // A closed dataset tells the fields it would give (those of the
            // run, unless they were never read: the query is not run again).
            if (dataSet->FindField(var->DataField()) || dataSet->FieldDefs().IndexOf(var->DataField()) >= 0) continue;
        } catch (const std::exception &) {
            continue; // a dataset that cannot tell its fields is not said to lack one
        }
        std::fprintf(stderr,
                     "ixoreport: warning: %s reads the field \"%s\", which %s does not have; it prints \"%s\"\n",
                     qPrintable(var->Name()), qPrintable(var->DataField()), qPrintable(dataSet->Name()),
                     qPrintable(TVrnUnknown().AsString()));
    }
}

// The process-wide hooks the run fills in, set for the life of the scope.
struct THooks {
    THooks(QStringList &reported, std::vector<TComponentRef<TIxoViewer>> &viewers,
           const TComponentRef<TVrnPage> &running)
    {
        // Whatever reaches the application's handler during the run fails it
        // too: the run stops and throws its output away, so that the file it
        // would have replaced stays as it was.
        Application->OnException = [&reported, &running](TObject *, const Exception &e) {
            reported << e.Message();
            TVrnPage *page = running.Get();
            TVrnReport *report = page ? page->Report() : nullptr;
            if (report && report->Printing()) {
                report->SetCancelPrintJob(true);
                page->SetAbortPrinting(true);
            }
        };
        IxoViewEvent = [&viewers](TIxoViewer *viewer) { viewers.emplace_back(viewer); };
    }
    ~THooks()
    {
        Application->OnException = nullptr;
        IxoViewEvent = nullptr;
    }
    THooks(const THooks &) = delete;
    THooks &operator=(const THooks &) = delete;
};

int RunReport(const TOptions &o)
{
    QStringList reported;
    std::vector<TComponentRef<TIxoViewer>> viewers;
    TComponentRef<TVrnPage> running;
    const THooks hooks(reported, viewers, running);
    const TReadOnlyDataScope readOnly;
    // Freed before the hooks go, also when the run fails.
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);

    OutOfMemoryWhile([&] { return QStringLiteral("reading %1").arg(o.Definition); },
                     [&] {
                         ReadDefinition(o.Definition, form.get(), [&] {
                             for (const QString &assignment : o.Sets)
                                 ApplySet(form.get(), assignment);
                         });
                     });
    ConnectDatabases(form.get());
    TVrnReport *report = FindReport(form.get());
    if (!report) throw Exception(QStringLiteral("%1 holds no report").arg(o.Definition));
    if (ListCount(report->Pages()) == 0) throw Exception(QStringLiteral("The report has no page"));
    TVrnPage *page = report->Pages()->front();
    TVrnPageSetup *setup = page->PageSetup();
    report->SetPrompt(false);
    switch (o.Output) {
    case TOutput::Ixo:
        page->SetOutputType(otNormal);
        setup->SetDestination(destFile);
        page->SetIxoFileName(o.OutFile);
        break;
    case TOutput::Rtf:
        page->SetOutputType(otRichText);
        page->SetRtfFile(o.OutFile);
        break;
    case TOutput::Print:
        page->SetOutputType(otNormal);
        setup->SetDestination(destPrinter);
        break;
    case TOutput::Preview:
        page->SetOutputType(otNormal);
        setup->SetDestination(destScreen);
        break;
    case TOutput::None:
        break;
    }
    if (!o.Printer.isEmpty()) SelectPrinter(o.Printer);
    running = page;
    OutOfMemoryWhile([&] { return QStringLiteral("running the report %1").arg(report->Name()); },
                     [&] { report->Run(); });
    if (reported.isEmpty()) WarnOfMissingFields(form.get());
    if (o.Output == TOutput::Print && reported.isEmpty()) {
        TPrinter &printer = Printer();
        const int index = printer.PrinterIndex();
        const std::vector<QString> &names = printer.Printers();
        const int32_t pages = page->PageCount();
        std::printf("Printed %d %s on \"%s\".\n", pages, pages == 1 ? "page" : "pages",
                    index >= 0 && size_t(index) < names.size() ? qPrintable(names[size_t(index)]) : "");
    }
    // A preview that is not modal stays open after the run: the program
    // ends when the last viewer has closed.
    for (;;) {
        bool open = false;
        for (const auto &viewer : viewers)
            open = open || viewer.Get();
        if (!open) break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    form.reset();
    if (!reported.isEmpty()) throw Exception(reported.join(QLatin1Char('\n')));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (AnswerStandardOption(argc, argv, "ixoreport", {Usage, Help})) return 0;
    // Only the preview needs a display; the options' values are skipped.
    bool preview = false;
    for (int i = 1; i < argc; ++i) {
        const QLatin1String a(argv[i]);
        if (TakesValue(QString(a)))
            ++i;
        else
            preview = preview || a == QLatin1String("--preview");
    }
    if (!preview) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!PrepareQtStart(false)) return 1;
    QApplication app(argc, argv);
    TUnitScope units;
    TOptions options;
    if (!ParseArgs(QCoreApplication::arguments().mid(1), options)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    int code = 1;
    try {
        // Memory that runs out is named with what was being done, never as
        // the bare "std::bad_alloc".
        code = OutOfMemoryWhile([&] { return QStringLiteral("running %1").arg(options.Definition); },
                                [&] { return RunReport(options); });
    } catch (const std::exception &e) {
        // What was said on the standard output comes first, also when piped.
        std::fflush(stdout);
        std::fprintf(stderr, "ixoreport: %s\n", e.what());
    }
    return code;
}
