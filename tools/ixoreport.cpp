// ixoreport DEFINITION.ixr [--set Component.Property=Value ...]
//           (--ixo OUT.ixo | --rtf OUT.rtf | --print | --preview)
//
// Runs a report definition (a form's text holding a report, see
// framework/classes/Filer.h) from the command line. The definition is read
// into a plain form: whatever the root's class, nothing is compiled here to
// bind event handlers to, so a definition that names handlers is refused
// with their names. Each --set then gives a property of a component of the
// definition a value (dotted for a sub-object's: ReportPage.PageSetup.Copies=2),
// also one the definition holds beside the published ones
// (ReportPage.PageSetup.LeftMargin=0.5, "Q.SQL.Strings=('select 1')");
// an unknown component or property, an event and a value the property
// refuses are errors. The definition's databases are opened (a missing file
// is an error), the report's first page is pointed at the output chosen and
// the report runs without asking for a destination.
//
// --print tells on the standard output how many pages went to which printer.
// Exit codes: 0 when the report ran, 1 for a failure (the message goes to
// the standard error; an output file of an earlier run is left as it was),
// 2 for a usage error. Without --preview no display is
// needed: the program runs on Qt's offscreen platform unless QT_QPA_PLATFORM
// names another.
#include "framework/classes/Filer.h"
#include "framework/classes/PropInfo.h"
#include "framework/db/SqlDataSets.h"
#include "framework/forms/Forms.h"
#include "framework/messages/Application.h"
#include "framework/messages/QtStart.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/UnitInit.h"
#include "output/IxoView.h"
#include "report/PSetup.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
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
};

const char Usage[] = "usage: ixoreport DEFINITION.ixr [--set Component.Property=Value ...]\n"
                     "                 (--ixo OUT.ixo | --rtf OUT.rtf | --print | --preview)\n";

// False (with the reason on the standard error) for arguments that make no run.
bool ParseArgs(const QStringList &args, TOptions &o)
{
    auto output = [&o](TOutput kind, const QString &file) {
        if (o.Output != TOutput::None) {
            std::fprintf(stderr, "ixoreport: give one of --ixo, --rtf, --print and --preview\n");
            return false;
        }
        o.Output = kind;
        o.OutFile = file;
        return true;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--set") || a == QLatin1String("--ixo") || a == QLatin1String("--rtf")) {
            if (!hasValue) {
                std::fprintf(stderr, "ixoreport: %s needs a value\n", qPrintable(a));
                return false;
            }
            const QString value = args[++i];
            if (a == QLatin1String("--set"))
                o.Sets << value;
            else if (!output(a == QLatin1String("--ixo") ? TOutput::Ixo : TOutput::Rtf, value))
                return false;
        } else if (a == QLatin1String("--print")) {
            if (!output(TOutput::Print, {})) return false;
        } else if (a == QLatin1String("--preview")) {
            if (!output(TOutput::Preview, {})) return false;
        } else if (a.startsWith(QLatin1String("--")) || !o.Definition.isEmpty()) {
            std::fprintf(stderr, "ixoreport: unexpected argument %s\n", qPrintable(a));
            return false;
        } else {
            o.Definition = a;
        }
    }
    if (o.Definition.isEmpty() || o.Output == TOutput::None) return false;
    if ((o.Output == TOutput::Ixo || o.Output == TOutput::Rtf) && o.OutFile.isEmpty()) {
        std::fprintf(stderr, "ixoreport: the output file name is empty\n");
        return false;
    }
    return true;
}

// Reads the definition into `form`. Handlers cannot be bound here: the
// reader skips the events that name them and the definition is refused
// afterwards with all of their names.
void ReadDefinition(const QString &fileName, TForm *form)
{
    QStringList handlers;
    try {
        ReadComponentFile(fileName, form, [&handlers](TReader &reader) {
            reader.OnMethodNotFound = [&handlers](const QString &name) {
                if (!handlers.contains(name, Qt::CaseInsensitive)) handlers << name;
                return true;
            };
        });
    } catch (const EReadError &e) {
        // The reader's message tells the line; the file is ours to name.
        throw Exception(QStringLiteral("%1: %2").arg(fileName, e.Message()));
    }
    if (!handlers.isEmpty())
        throw Exception(QStringLiteral("%1 needs event handlers, which cannot be bound when it is run here: %2")
                            .arg(fileName, handlers.join(QStringLiteral(", "))));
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
    const qsizetype eq = assignment.indexOf(QLatin1Char('='));
    const qsizetype dot = assignment.indexOf(QLatin1Char('.'));
    if (eq < 0 || dot < 0 || dot > eq || dot == 0 || dot + 1 == eq)
        throw Exception(QStringLiteral("--set %1: Component.Property=Value expected").arg(assignment));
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
    // Freed before the hooks go, also when the run fails.
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);

    ReadDefinition(o.Definition, form.get());
    for (const QString &assignment : o.Sets)
        ApplySet(form.get(), assignment);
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
    running = page;
    report->Run();
    if (o.Output == TOutput::Print && reported.isEmpty()) {
        TPrinter &printer = Printer();
        const int index = printer.PrinterIndex();
        const std::vector<QString> &names = printer.Printers();
        std::printf("Printed %d pages on \"%s\".\n", page->PageCount(),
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
    // Only the preview needs a display; the options' values are skipped.
    bool preview = false;
    for (int i = 1; i < argc; ++i) {
        const QLatin1String a(argv[i]);
        if (a == QLatin1String("--set") || a == QLatin1String("--ixo") || a == QLatin1String("--rtf"))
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
        code = RunReport(options);
    } catch (const std::exception &e) {
        // What was said on the standard output comes first, also when piped.
        std::fflush(stdout);
        std::fprintf(stderr, "ixoreport: %s\n", e.what());
    }
    return code;
}
