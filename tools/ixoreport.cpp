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

const TToolSyntax Syntax{
    "ixoreport",
    {{"--set", true, true}, {"--ixo", true}, {"--rtf", true}, {"--print"}, {"--printer", true}, {"--preview"}},
    {"the definition (.ixr) to run"},
    Usage,
    {Usage, Help}};

// "Component.Property=Value": the checks of its form, before any file is read.
bool IsAssignment(const QString &assignment)
{
    const qsizetype eq = assignment.indexOf(QLatin1Char('='));
    const qsizetype dot = assignment.indexOf(QLatin1Char('.'));
    return eq >= 0 && dot > 0 && dot < eq && dot + 1 != eq;
}

// False (with the reason on the standard error) for arguments that make no
// run; those of every program were checked as they were read.
bool ParseArgs(const std::vector<TToolArgument> &args, TOptions &o)
{
    QString outputOption; // the option that chose the output
    for (const TToolArgument &a : args) {
        const QString &value = a.Value;
        if (a.Option.isEmpty()) {
            o.Definition = value;
        } else if (a.Option == QLatin1String("--set")) {
            if (!IsAssignment(value)) {
                std::fprintf(stderr, "ixoreport: --set %s: Component.Property=Value expected\n", qPrintable(value));
                return false;
            }
            o.Sets << value;
        } else if (a.Option == QLatin1String("--printer")) {
            if (value.isEmpty()) {
                std::fprintf(stderr, "ixoreport: the printer name is empty\n");
                return false;
            }
            o.Printer = value;
        } else {
            if (o.Output != TOutput::None) {
                std::fprintf(stderr, "ixoreport: give one of --ixo, --rtf, --print and --preview, not both %s and %s\n",
                             qPrintable(outputOption), qPrintable(a.Option));
                return false;
            }
            outputOption = a.Option;
            o.Output = a.Option == QLatin1String("--ixo")     ? TOutput::Ixo
                       : a.Option == QLatin1String("--rtf")   ? TOutput::Rtf
                       : a.Option == QLatin1String("--print") ? TOutput::Print
                                                              : TOutput::Preview;
            o.OutFile = value;
        }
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
            // A closed dataset is asked for its fields as it would give them
            // (a query the run opened is prepared again, not run again).
            if (!dataSet->Active()) dataSet->FieldDefs().Update();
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

// A viewer of the run is shown and no longer generating: the document is
// complete (or the user stopped it), and the viewer is the user's from then
// on, while the run has ended or only waits for it to close.
bool ViewerDoneGenerating(const std::vector<TComponentRef<TIxoViewer>> &viewers)
{
    for (const auto &viewer : viewers)
        if (viewer && viewer->Visible() && !viewer->Generating()) return true;
    return false;
}

// The process-wide hooks the run fills in, set for the life of the scope.
struct THooks {
    THooks(QStringList &reported, std::vector<TComponentRef<TIxoViewer>> &viewers,
           const TComponentRef<TVrnPage> &running)
    {
        // Whatever reaches the application's handler during the run fails it
        // too: the run stops and throws its output away, so that the file it
        // would have replaced stays as it was. What goes wrong in the viewer
        // once it is done generating (a file the user opens there that does
        // not read, a print that fails) is told to the user, as anywhere
        // else, and is no failure of the run that made the document.
        Application->OnException = [&reported, &running, &viewers](TObject *, const Exception &e) {
            if (ViewerDoneGenerating(viewers)) {
                Application->ShowException(e);
                return;
            }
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
    std::vector<TToolArgument> args;
    int exitCode = 0;
    if (!ReadToolArguments(argc, argv, Syntax, args, exitCode)) return exitCode;
    TOptions options;
    if (!ParseArgs(args, options)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    // Only the preview needs a display.
    if (options.Output != TOutput::Preview) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!PrepareQtStart(false)) return 1;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    TUnitScope units;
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
