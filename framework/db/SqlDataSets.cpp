#include "framework/db/SqlDataSets.h"

#include "framework/db/Fields.h"
#include "framework/rtl/Lists.h"
#include "framework/rtl/SysUtils.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTime>
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace ixo {

namespace {

// Finalizes a statement on every path out of a scope.
struct StmtGuard {
    sqlite3_stmt *Stmt = nullptr;
    ~StmtGuard() { sqlite3_finalize(Stmt); }
    sqlite3_stmt *Release()
    {
        sqlite3_stmt *s = Stmt;
        Stmt = nullptr;
        return s;
    }
};

QString ErrMsg(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

bool IsSqlNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

TDeclaredType FieldTypeOfDeclType(const QString &declType)
{
    TDeclaredType r;
    QString s = UpperCase(declType.trimmed());
    if (s.isEmpty()) return r;
    QList<int> args;
    int open = int(s.indexOf(QLatin1Char('(')));
    if (open >= 0) {
        int close = int(s.indexOf(QLatin1Char(')'), open));
        const QString inside = s.mid(open + 1, close < 0 ? -1 : close - open - 1);
        for (const QString &a : inside.split(QLatin1Char(','))) {
            bool ok = false;
            int v = a.trimmed().toInt(&ok);
            args.append(ok ? v : 0);
        }
        s = s.left(open);
    }
    s = s.simplified();
    struct Entry {
        const char *Name;
        TFieldType Type;
    };
    static const Entry table[] = {
        {"INTEGER", ftInteger},
        {"INT", ftInteger},
        {"MEDIUMINT", ftInteger},
        {"BIGINT", ftLargeint},
        {"INT8", ftLargeint},
        {"SMALLINT", ftSmallint},
        {"INT2", ftSmallint},
        {"REAL", ftFloat},
        {"FLOAT", ftFloat},
        {"DOUBLE", ftFloat},
        {"DOUBLE PRECISION", ftFloat},
        {"CURRENCY", ftCurrency},
        {"MONEY", ftCurrency},
        {"NUMERIC", ftBCD},
        {"DECIMAL", ftBCD},
        {"BOOLEAN", ftBoolean},
        {"BOOL", ftBoolean},
        {"DATE", ftDate},
        {"TIME", ftTime},
        {"DATETIME", ftDateTime},
        {"TIMESTAMP", ftDateTime},
        {"TEXT", ftString},
        {"VARCHAR", ftString},
        {"CHAR", ftString},
        {"NVARCHAR", ftString},
        {"NCHAR", ftString},
        {"CHARACTER", ftString},
        {"VARYING CHARACTER", ftString},
        {"MEMO", ftMemo},
        {"CLOB", ftMemo},
        {"BLOB", ftBlob},
        {"GRAPHIC", ftGraphic},
        {"IMAGE", ftGraphic},
    };
    r.Type = ftUnknown;
    for (const Entry &e : table)
        if (s == QLatin1String(e.Name)) {
            r.Type = e.Type;
            break;
        }
    if (r.Type == ftUnknown) {
        // SQLite's own affinity rules, in its order.
        if (s.contains(QLatin1String("INT")))
            r.Type = ftLargeint;
        else if (s.contains(QLatin1String("CHAR")) || s.contains(QLatin1String("CLOB")) ||
                 s.contains(QLatin1String("TEXT")))
            r.Type = ftString;
        else if (s.contains(QLatin1String("BLOB")))
            r.Type = ftBlob;
        else
            r.Type = ftFloat;
    }
    if (r.Type == ftString && !args.isEmpty()) r.Size = std::max(0, int(args[0]));
    if (r.Type == ftBCD) {
        if (!args.isEmpty()) r.Precision = std::max(0, int(args[0]));
        if (args.size() > 1) r.Size = std::max(0, int(args[1]));
    }
    return r;
}

namespace {
int gReadOnlyScopes = 0;
int gMaxValueLength = TReadOnlyDataScope::DefaultMaxValueLength;
} // namespace

TReadOnlyDataScope::TReadOnlyDataScope(int maxValueLength) : FOuterMaxValueLength(gMaxValueLength)
{
    ++gReadOnlyScopes;
    gMaxValueLength = maxValueLength;
}

TReadOnlyDataScope::~TReadOnlyDataScope()
{
    --gReadOnlyScopes;
    gMaxValueLength = FOuterMaxValueLength;
}

bool TReadOnlyDataScope::Active()
{
    return gReadOnlyScopes > 0;
}

int TReadOnlyDataScope::MaxValueLength()
{
    return gMaxValueLength;
}

namespace {

// What the authorizer last refused on this thread, for the message of the
// statement whose preparation (or run) it failed.
thread_local QString gRefused;

// The pragmas a report may use: those that describe the schema, given the
// table or index they describe, and those that read a value of the database
// or of the connection when no value is given to set (SQLite's own
// full-text and R-tree tables read page_size and data_version so). The rest
// act on the connection or on the whole process as the statement is
// prepared (hard_heap_limit, threads, temp_store_directory, trusted_schema,
// ...), write, or check the data.
bool ReadsOnlyTheSchema(const char *pragma, const char *value)
{
    static const char *const describing[] = {"table_info", "table_xinfo", "table_list",      "index_list",
                                             "index_info", "index_xinfo", "foreign_key_list"};
    static const char *const reading[] = {"collation_list", "database_list",  "function_list", "module_list",
                                          "pragma_list",    "schema_version", "user_version",  "application_id",
                                          "encoding",       "page_size",      "data_version"};
    if (!pragma) return false;
    const auto listed = [pragma](const auto &names) {
        return std::any_of(std::begin(names), std::end(names),
                           [pragma](const char *name) { return sqlite3_stricmp(pragma, name) == 0; });
    };
    return listed(describing) || (!value && listed(reading));
}

// Refuses, while a statement is prepared, what reading a report's data
// never needs and what would let its SQL reach past the database.
int Authorize(void *, int action, const char *arg1, const char *arg2, const char *, const char *inner)
{
    // Called for every name a statement reads: only a refusal makes text.
    const auto in = [inner] {
        return inner ? QStringLiteral(" (in \"%1\")").arg(QString::fromUtf8(inner)) : QString();
    };
    switch (action) {
    case SQLITE_FUNCTION:
        // The one-argument form tells where the program's code is; the
        // two-argument form makes full-text search call any address given.
        if (arg2 && sqlite3_stricmp(arg2, "fts3_tokenizer") == 0) {
            gRefused = QStringLiteral("the function fts3_tokenizer%1 is refused: it reads and replaces the "
                                      "addresses of the program's code")
                           .arg(in());
            return SQLITE_DENY;
        }
        if (arg2 && sqlite3_stricmp(arg2, "load_extension") == 0) {
            gRefused =
                QStringLiteral("the function load_extension%1 is refused: it loads code into the program").arg(in());
            return SQLITE_DENY;
        }
        break;
    case SQLITE_PRAGMA:
        // Asked before the pragma acts, also for one that a query's table of
        // a pragma (pragma_table_info(...)) runs while it is read.
        if (TReadOnlyDataScope::Active() && !ReadsOnlyTheSchema(arg1, arg2)) {
            gRefused = QStringLiteral("the pragma %1%2 is refused: a report reads only the schema with a pragma")
                           .arg(QString::fromUtf8(arg1 ? arg1 : ""), in());
            return SQLITE_DENY;
        }
        break;
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        // A report definition reads the databases it names, each checked
        // when it opens, and no other file.
        if (TReadOnlyDataScope::Active()) {
            gRefused = action == SQLITE_ATTACH
                           ? QStringLiteral("ATTACH of \"%1\" is refused: a report reads only the databases its "
                                            "components name")
                                 .arg(QString::fromUtf8(arg1 ? arg1 : ""))
                           : QStringLiteral("DETACH is refused: a report reads only the databases its components name");
            return SQLITE_DENY;
        }
        break;
    default:
        break;
    }
    return SQLITE_OK;
}

// Inside a read-only scope, SQLite refuses a value longer than the scope
// allows before it is in memory.
void LimitValueLength(sqlite3 *db)
{
    if (TReadOnlyDataScope::Active()) sqlite3_limit(db, SQLITE_LIMIT_LENGTH, TReadOnlyDataScope::MaxValueLength());
}

// SQLite's guidance for database files of unknown origin, on a new
// connection. The schema stays trusted: untrusted, SQLite would refuse every
// view over a full-text or R-tree table or calling the JSON functions, which
// users' databases commonly hold. What an untrusted schema keeps from a view
// is kept from it here too: the authorizer sees every function a view or
// trigger calls when a statement using it is prepared, the tokenizer's
// pointer and extension loading are off, defensive mode keeps the internals
// of the tables from being written, and inside a read-only scope no
// statement writes (so no trigger fires) and no pragma acts but those that
// read the schema.
void Harden(sqlite3 *db)
{
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_set_authorizer(db, &Authorize, nullptr);
    LimitValueLength(db);
}

// " in the folder ..." for a relative name, which is taken from the working
// folder the user may not think of.
QString FolderOf(const QString &fileName)
{
    return QFileInfo(fileName).isRelative() ? QStringLiteral(" in the folder \"%1\"").arg(QDir::currentPath())
                                            : QString();
}

// What a file that is no regular file is, or empty.
QString KindOfNonFile(mode_t mode)
{
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return QStringLiteral("a folder");
    if (S_ISFIFO(mode)) return QStringLiteral("a FIFO (named pipe)");
    if (S_ISSOCK(mode)) return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device");
    return QStringLiteral("no regular file");
}

// Refuses a name that leads (through any links) to something other than a
// regular file: SQLite's open of a FIFO waits for a writer for ever. A
// missing file is left to SQLite's own message. The check itself never
// waits: a device or a socket is known by its status and not opened, and a
// regular file is opened without blocking and looked at by its descriptor,
// so that a FIFO put in its place meanwhile is seen too. (One put there
// between this check and SQLite's own open of the name would still make
// SQLite wait: it opens without O_NONBLOCK, and only its process-wide
// system-call table, shared with every other user of SQLite, could change that.)
void CheckIsRegularFile(const QString &fileName, const QByteArray &name)
{
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) return;
    QString kind = KindOfNonFile(st.st_mode);
    if (kind.isEmpty()) {
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return;
        if (::fstat(fd, &st) == 0) kind = KindOfNonFile(st.st_mode);
        ::close(fd);
        if (kind.isEmpty()) return;
    }
    throw EDatabaseError(QStringLiteral("Cannot open database \"%1\"%2: it is %3, not a regular file")
                             .arg(fileName, FolderOf(fileName), kind));
}

// SQLite opens the journal, the write-ahead log and its index beside the
// database when they are there, on its first read and at later ones: one
// that is no regular file would make it wait for ever (a FIFO) or fail
// without saying why. They are looked at by the names SQLite gives them
// (beside the file a link leads to), never opened. A regular one, a hot
// journal say, is left to SQLite.
void CheckFilesBeside(const QString &fileName, sqlite3 *db)
{
    const char *main = sqlite3_db_filename(db, "main");
    if (!main || !*main) return; // a database in memory
    const QByteArray beside[] = {sqlite3_filename_journal(main), sqlite3_filename_wal(main), QByteArray(main) + "-shm"};
    for (const QByteArray &name : beside) {
        struct stat st {};
        if (::stat(name.constData(), &st) != 0) continue;
        const QString kind = KindOfNonFile(st.st_mode);
        if (!kind.isEmpty())
            throw EDatabaseError(QStringLiteral("Cannot open database \"%1\"%2: \"%3\" beside it is %4, not a "
                                                "regular file")
                                     .arg(fileName, FolderOf(fileName), QString::fromUtf8(name), kind));
    }
}

// ---- statements that run long ----

TStatementProgressHandler &ProgressHandler()
{
    static TStatementProgressHandler handler;
    return handler;
}

// A statement of a dataset running while a handler is installed; the
// innermost first (the handler may let another one run meanwhile).
struct TRunningStatement {
    TDBDataSet *DataSet = nullptr;
    sqlite3 *Db = nullptr;
    std::chrono::steady_clock::time_point Start;
    bool Called = false;
    TRunningStatement *Outer = nullptr;
};
thread_local TRunningStatement *gRunning = nullptr;

int64_t ElapsedOf(const TRunningStatement &run)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - run.Start).count();
}

QString NameOf(const TDBDataSet *dataSet, const QString &message)
{
    return dataSet->Name().isEmpty() ? message : dataSet->Name() + QStringLiteral(": ") + message;
}

// SQLite's progress handler: nonzero interrupts the statement.
int OnProgress(void *)
{
    TRunningStatement *run = gRunning;
    const TStatementProgressHandler &handler = ProgressHandler();
    if (!run || !handler) return 0;
    run->Called = true;
    try {
        return handler({run->DataSet, ElapsedOf(*run), false}) ? 1 : 0;
    } catch (...) {
        return 1; // nothing may pass through SQLite
    }
}

// The statement running on `db` meanwhile (the handler lets the windows
// work), which SQLite's progress handler must leave alone: a dataset that
// would prepare or step another one there is refused.
const TRunningStatement *RunningOn(sqlite3 *db)
{
    for (const TRunningStatement *run = gRunning; run; run = run->Outer)
        if (run->Db == db) return run;
    return nullptr;
}

[[noreturn]] void RefuseBusy(const TDBDataSet *dataSet, const TRunningStatement &run)
{
    throw EDatabaseError(
        NameOf(dataSet, QStringLiteral("the database is busy with the statement of %1").arg(run.DataSet->Name())));
}

// The run of a dataset's statement. Without a handler it costs one test.
class TStatementRun {
public:
    TStatementRun(TDBDataSet *dataSet, sqlite3 *db)
    {
        if (!ProgressHandler() || !db) return;
        if (const TRunningStatement *running = RunningOn(db)) {
            if (running->DataSet == dataSet) return; // a step of that run
            RefuseBusy(dataSet, *running);
        }
        FRun.DataSet = dataSet;
        FRun.Db = db;
        FRun.Start = std::chrono::steady_clock::now();
        FRun.Outer = gRunning;
        gRunning = &FRun;
        sqlite3_progress_handler(db, 1000, &OnProgress, nullptr);
    }
    ~TStatementRun()
    {
        if (!FRun.Db) return;
        sqlite3_progress_handler(FRun.Db, 0, nullptr, nullptr);
        gRunning = FRun.Outer;
        const TStatementProgressHandler &handler = ProgressHandler();
        if (!FRun.Called || !handler) return;
        try {
            handler({FRun.DataSet, ElapsedOf(FRun), true});
        } catch (...) {
        }
    }
    TStatementRun(const TStatementRun &) = delete;
    TStatementRun &operator=(const TStatementRun &) = delete;

private:
    TRunningStatement FRun;
};

} // namespace

TStatementProgressHandler SetStatementProgressHandler(TStatementProgressHandler handler)
{
    return std::exchange(ProgressHandler(), std::move(handler));
}

sqlite3 *OpenSqliteDatabase(const QString &fileName, bool readOnly)
{
    if (fileName.isEmpty()) throw EDatabaseError(QStringLiteral("No database file name given"));
    readOnly = readOnly || TReadOnlyDataScope::Active();
    // Always a file's name: "file:" at its start would make SQLite read it as
    // a URI, naming another file and how to open it.
    QByteArray name = fileName.toUtf8();
    if (fileName != QLatin1String(":memory:")) {
        if (name.startsWith("file:")) name.prepend("./");
        CheckIsRegularFile(fileName, name);
    }
    sqlite3 *db = nullptr;
    // Never SQLITE_OPEN_CREATE: a mistyped name must not leave an empty database behind.
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc == SQLITE_OK) {
        try {
            CheckFilesBeside(fileName, db);
        } catch (...) {
            sqlite3_close_v2(db);
            throw;
        }
        Harden(db);
        // The file is only read on first use; look at it now so that a file
        // that is no database fails here, with SQLite's message.
        sqlite3_stmt *stmt = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt) == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(db);
        sqlite3_finalize(stmt);
    }
    if (rc != SQLITE_OK) {
        QString msg = db ? ErrMsg(db) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw EDatabaseError(
            QStringLiteral("Cannot open database \"%1\"%2: %3").arg(fileName, FolderOf(fileName), msg));
    }
    return db;
}

// ---- TDatabase ---------------------------------------------------------------------------

TDatabase::TDatabase(TComponent *owner) : TComponent(owner) {}

TDatabase::~TDatabase()
{
    try {
        Close();
    } catch (...) {
    }
    for (TDBDataSet *ds : FDataSets)
        ds->FDatabase = nullptr;
    FDataSets.clear();
}

void TDatabase::Publish(TPublisher<TDatabase> &p)
{
    p.Prop("DatabaseName", &TDatabase::DatabaseName, &TDatabase::SetDatabaseName);
    p.Prop("ReadOnly", &TDatabase::ReadOnly, &TDatabase::SetReadOnly).Default(false);
}

void TDatabase::SetDatabaseName(const QString &value)
{
    if (value == FDatabaseName) return;
    if (Connected()) throw EDatabaseError(QStringLiteral("Cannot change the database file of an open connection"));
    FDatabaseName = value;
}

void TDatabase::SetReadOnly(bool value)
{
    if (value == FReadOnly) return;
    if (Connected()) throw EDatabaseError(QStringLiteral("Cannot change the mode of an open connection"));
    FReadOnly = value;
}

void TDatabase::Open()
{
    if (FHandle) return;
    FHandle = OpenSqliteDatabase(FDatabaseName, FReadOnly);
    if (AfterConnect) AfterConnect(this);
}

void TDatabase::Close()
{
    if (!FHandle) return;
    for (TDBDataSet *ds : std::vector<TDBDataSet *>(FDataSets))
        ds->Close();
    sqlite3_close_v2(FHandle);
    FHandle = nullptr;
    if (AfterDisconnect) AfterDisconnect(this);
}

// ---- TDBDataSet ---------------------------------------------------------------------------

TDBDataSet::TDBDataSet(TComponent *owner) : TDataSet(owner) {}

TDBDataSet::~TDBDataSet()
{
    try {
        Close();
    } catch (...) {
    }
    FinalizeOpening();
    FinalizeCursor();
    ReleaseConnection();
    if (TDatabase *db = FDatabase.Get())
        db->FDataSets.erase(std::remove(db->FDataSets.begin(), db->FDataSets.end(), this), db->FDataSets.end());
}

void TDBDataSet::Publish(TPublisher<TDBDataSet> &p)
{
    p.Prop("Database", &TDBDataSet::Database, &TDBDataSet::SetDatabase);
    p.Prop("DatabaseName", &TDBDataSet::DatabaseName, &TDBDataSet::SetDatabaseName);
    p.Prop("UniDirectional", &TDBDataSet::UniDirectional, &TDBDataSet::SetUniDirectional).Default(false);
}

void TDBDataSet::SetDatabase(TDatabase *value)
{
    TDatabase *old = FDatabase.Get();
    if (old == value) return;
    CheckInactive();
    if (old)
        old->FDataSets.erase(std::remove(old->FDataSets.begin(), old->FDataSets.end(), this), old->FDataSets.end());
    FDatabase = value;
    if (value) value->FDataSets.push_back(this);
    Defs().SetUpdated(false);
    FFirstRow = {};
}

void TDBDataSet::SetDatabaseName(const QString &value)
{
    if (value == FDatabaseName) return;
    CheckInactive();
    FDatabaseName = value;
    Defs().SetUpdated(false);
    FFirstRow = {};
}

sqlite3 *TDBDataSet::Connection()
{
    if (TDatabase *db = FDatabase.Get()) {
        db->Open();
        return db->Handle();
    }
    if (!FOwnHandle) FOwnHandle = OpenSqliteDatabase(FDatabaseName, false);
    return FOwnHandle;
}

void TDBDataSet::ReleaseConnection()
{
    if (FOwnHandle) {
        sqlite3_close_v2(FOwnHandle);
        FOwnHandle = nullptr;
    }
}

void TDBDataSet::SqliteError(sqlite3 *db, const QString &what)
{
    // Refused while the statement ran (a table of a pragma): SQLite says only "not authorized".
    if (sqlite3_errcode(db) == SQLITE_AUTH && !gRefused.isEmpty())
        DatabaseError(what + QStringLiteral(": ") + std::exchange(gRefused, QString()));
    DatabaseError(what + QStringLiteral(": ") + ErrMsg(db));
}

namespace {
// A statement as a message shows it: on one line, and not too long.
QString Shown(const QString &sql)
{
    QString shown = sql.simplified();
    if (shown.size() > 200) shown = shown.left(200) + QStringLiteral("...");
    return shown;
}
} // namespace

sqlite3_stmt *TDBDataSet::PrepareText(sqlite3 *db, const QString &sql, const QString &what)
{
    if (const TRunningStatement *running = gRunning ? RunningOn(db) : nullptr) RefuseBusy(this, *running);
    const QByteArray text = sql.toUtf8();
    // A connection opened before the scope began is bounded from now on too.
    LimitValueLength(db);
    const auto prepare = [&](const char *from, const char *end, sqlite3_stmt **stmt, const char **tail) {
        gRefused.clear();
        const int rc = sqlite3_prepare_v2(db, from, int(end - from), stmt, tail);
        if (rc == SQLITE_OK) return;
        if (!gRefused.isEmpty())
            DatabaseError(what + QStringLiteral(": ") + std::exchange(gRefused, QString()) + QStringLiteral(": ") +
                          Shown(sql));
        SqliteError(db, what);
    };
    const char *end = text.constData() + text.size();
    const char *tail = nullptr;
    StmtGuard g;
    prepare(text.constData(), end, &g.Stmt, &tail);
    if (!g.Stmt) DatabaseError(what + QStringLiteral(": the SQL text holds no statement"));
    // A read-only connection would refuse the write when the statement runs,
    // but only part of the way through, and one opened earlier would not
    // refuse it at all: SQLite tells before anything runs. (It counts some
    // pragmas that merely read, "PRAGMA journal_mode", among the writers.)
    if (TReadOnlyDataScope::Active() && !sqlite3_stmt_readonly(g.Stmt))
        DatabaseError(what + QStringLiteral(": the databases are open for reading only, and this statement could "
                                            "change one: %1")
                                 .arg(Shown(sql)));
    // Only the first statement would run: refuse the text rather than drop the rest silently.
    while (tail && tail < end) {
        StmtGuard next;
        const char *after = nullptr;
        prepare(tail, end, &next.Stmt, &after);
        if (next.Stmt) DatabaseError(what + QStringLiteral(": the SQL text holds more than one statement"));
        if (after == tail) break;
        tail = after;
    }
    return g.Release();
}

namespace {
// The field type of a storage value, for a column that declares none.
TFieldType TypeOfValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return ftLargeint;
    case QMetaType::Double:
        return ftFloat;
    case QMetaType::QByteArray:
        return ftBlob;
    default:
        return ftString;
    }
}

// The type a value of SQLite's storage class reads as (see ReadValues and TypeOfValue).
TFieldType TypeOfStorageClass(int storageClass)
{
    switch (storageClass) {
    case SQLITE_INTEGER:
        return ftLargeint;
    case SQLITE_FLOAT:
        return ftFloat;
    case SQLITE_BLOB:
        return ftBlob;
    default:
        return ftString;
    }
}
} // namespace

bool TDBDataSet::ReadDefs(sqlite3_stmt *stmt, const std::vector<TFieldType> *valueTypes)
{
    TFieldDefs &defs = Defs();
    defs.Clear();
    const int n = sqlite3_column_count(stmt);
    bool undeclared = false;
    for (int i = 0; i < n; ++i) {
        TDeclaredType t = FieldTypeOfDeclType(QString::fromUtf8(sqlite3_column_decltype(stmt, i)));
        if (t.Type == ftUnknown) {
            undeclared = true;
            t.Type = valueTypes && size_t(i) < valueTypes->size() ? (*valueTypes)[size_t(i)] : ftString;
        }
        QString name = QString::fromUtf8(sqlite3_column_name(stmt, i));
        // Two columns of one name (a join) stay apart as name_1, name_2, ...
        if (defs.IndexOf(name) >= 0) {
            int k = 1;
            while (defs.IndexOf(name + QLatin1Char('_') + QString::number(k)) >= 0)
                ++k;
            name += QLatin1Char('_') + QString::number(k);
        }
        TFieldDef *def = defs.Add(name, t.Type, t.Size);
        def->SetPrecision(t.Precision);
    }
    return undeclared;
}

namespace {
// The statement's text on its database file.
QByteArray SourceOf(sqlite3_stmt *stmt)
{
    const char *file = sqlite3_db_filename(sqlite3_db_handle(stmt), "main");
    return QByteArray(file ? file : "") + '\0' + sqlite3_sql(stmt);
}
} // namespace

void TDBDataSet::KeepFirstRowTypes(sqlite3_stmt *stmt, std::vector<TFieldType> types)
{
    FFirstRow.Source = SourceOf(stmt);
    FFirstRow.Columns = sqlite3_column_count(stmt);
    FFirstRow.Types = std::move(types);
}

bool TDBDataSet::FirstRowTypesKnown(sqlite3_stmt *stmt) const
{
    return FFirstRow.Columns == sqlite3_column_count(stmt) && FFirstRow.Source == SourceOf(stmt);
}

void TDBDataSet::InternalInitFieldDefs()
{
    sqlite3 *db = Connection();
    try {
        StmtGuard g;
        g.Stmt = Prepare(db);
        FUndeclared = ReadDefs(g.Stmt, nullptr);
        if (State() == dsOpening) {
            // An opening reads its rows from this very statement.
            FinalizeOpening();
            FOpening = g.Release();
        } else if (FUndeclared && sqlite3_stmt_readonly(g.Stmt)) {
            // A closed dataset gives the types it would give open: its first
            // row is read for them, once for its text on its database. A
            // statement that could write is not run just to be described. A
            // row that fails leaves the types of the statement alone; the
            // opening will say why.
            if (!FirstRowTypesKnown(g.Stmt)) {
                std::vector<TFieldType> types;
                try {
                    const TStatementRun run(this, db);
                    StepTypes(db, g.Stmt, types);
                } catch (const EDatabaseError &) {
                    types.clear();
                }
                KeepFirstRowTypes(g.Stmt, std::move(types));
            }
            ReadDefs(g.Stmt, &FFirstRow.Types);
        }
    } catch (...) {
        if (!Active()) ReleaseConnection();
        throw;
    }
    if (!Active()) ReleaseConnection();
}

namespace {
// The first column of a statement that only reads with a value longer than
// the connection's length limit, or -1. SQLite refuses such a value without
// saying which, so each column in turn is asked of the statement's own text
// (its parameters written in as their values), made a common table
// expression of which only that column is read: does a row hold a longer
// one? The limit stays in force: a refusal of the column's value answers
// yes, and nothing longer is ever made. Where SQLite reads every column
// anyway (a grouped or sorted query it cannot take apart), each answers
// yes and none is named.
int OverLongColumn(sqlite3 *db, sqlite3_stmt *stmt)
{
    char *expanded = sqlite3_expanded_sql(stmt);
    if (!expanded) return -1;
    QByteArray sql = QByteArray(expanded).trimmed();
    sqlite3_free(expanded);
    while (sql.endsWith(';'))
        sql = sql.chopped(1).trimmed();
    const int n = sqlite3_column_count(stmt);
    const QByteArray limit = QByteArray::number(sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1));
    QByteArray columns;
    for (int i = 0; i < n; ++i)
        columns += (i > 0 ? ",c" : "c") + QByteArray::number(i);
    int found = -1;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        // A line break first: the text may end in a comment.
        const QByteArray probe = "WITH ixo_probe(" + columns + ") AS (" + sql +
                                 "\n) SELECT 1 FROM ixo_probe WHERE length(c" + QByteArray::number(i) + ") > " + limit +
                                 " LIMIT 1";
        StmtGuard g;
        if (sqlite3_prepare_v2(db, probe.constData(), int(probe.size()), &g.Stmt, nullptr) != SQLITE_OK) return -1;
        const int rc = sqlite3_step(g.Stmt);
        if (rc == SQLITE_ROW || rc == SQLITE_TOOBIG) {
            if (found < 0) found = i;
            ++count;
        } else if (rc != SQLITE_DONE) {
            return -1;
        }
    }
    return count < n || n == 1 ? found : -1;
}
} // namespace

void TDBDataSet::StepError(sqlite3 *db, sqlite3_stmt *stmt, int rc)
{
    const QString what = QStringLiteral("Cannot read the rows");
    if (rc != SQLITE_TOOBIG || !sqlite3_stmt_readonly(stmt)) SqliteError(db, what);
    const int limit = sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1);
    const int column = OverLongColumn(db, stmt);
    if (column < 0)
        DatabaseError(
            what + QStringLiteral(": a value or a row is longer than %1 bytes, the most that one may hold").arg(limit));
    const QString field =
        column < Defs().Count() ? Defs().Items(column)->Name() : QString::fromUtf8(sqlite3_column_name(stmt, column));
    DatabaseError(what + QStringLiteral(": the value of the field \"%1\" is longer than %2 bytes, the most that one "
                                        "value may hold")
                             .arg(field)
                             .arg(limit));
}

bool TDBDataSet::StepRow(sqlite3 *db, sqlite3_stmt *stmt, TRecordValues &row)
{
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) StepError(db, stmt, rc);
    OutOfMemoryWhile([this] { return QStringLiteral("reading the rows of %1").arg(Name()); },
                     [&] { ReadValues(stmt, row); });
    return true;
}

void TDBDataSet::ReadValues(sqlite3_stmt *stmt, TRecordValues &row)
{
    const int n = sqlite3_column_count(stmt);
    row.assign(static_cast<size_t>(n), QVariant());
    for (int i = 0; i < n; ++i) {
        switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
            row[size_t(i)] = QVariant(qint64(sqlite3_column_int64(stmt, i)));
            break;
        case SQLITE_FLOAT:
            row[size_t(i)] = QVariant(sqlite3_column_double(stmt, i));
            break;
        case SQLITE_TEXT: {
            const char *t = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
            row[size_t(i)] = QVariant(QString::fromUtf8(t, sqlite3_column_bytes(stmt, i)));
            break;
        }
        case SQLITE_BLOB: {
            const char *b = static_cast<const char *>(sqlite3_column_blob(stmt, i));
            int size = sqlite3_column_bytes(stmt, i);
            row[size_t(i)] = QVariant(size > 0 ? QByteArray(b, size) : QByteArray(""));
            break;
        }
        default:
            break;
        }
    }
}

void TDBDataSet::StepTypes(sqlite3 *db, sqlite3_stmt *stmt, std::vector<TFieldType> &types)
{
    types.clear();
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return;
    if (rc != SQLITE_ROW) StepError(db, stmt, rc);
    const int n = sqlite3_column_count(stmt);
    for (int i = 0; i < n; ++i)
        types.push_back(TypeOfStorageClass(sqlite3_column_type(stmt, i)));
}

void TDBDataSet::InternalOpen()
{
    sqlite3 *db = Connection();
    const bool opening = State() == dsOpening;
    StmtGuard g;
    g.Stmt = std::exchange(FOpening, nullptr);
    if (!g.Stmt) g.Stmt = Prepare(db);
    const int n = sqlite3_column_count(g.Stmt);
    if (n != Defs().Count()) DatabaseError(QStringLiteral("The columns of the statement changed while it was opened"));
    const TStatementRun run(this, db);
    auto &rows = Rows();
    if (UniDirectional()) {
        // Run again (a new master record): the old statement goes first.
        FinalizeCursor();
        FCursor = g.Release();
        TRecordValues row;
        if (InternalFetch(row)) rows.push_back(std::move(row));
    } else {
        TRecordValues row;
        while (StepRow(db, g.Stmt, row))
            rows.push_back(std::move(row));
    }
    // Columns without a declared type take their first value's, also in the
    // definitions once closed again; a new run keeps the fields it has.
    if (opening && FUndeclared) {
        sqlite3_stmt *stmt = FCursor ? FCursor : g.Stmt;
        std::vector<TFieldType> types;
        if (!rows.empty())
            for (const QVariant &value : rows.front())
                types.push_back(TypeOfValue(value));
        KeepFirstRowTypes(stmt, std::move(types));
        ReadDefs(stmt, &FFirstRow.Types);
    }
}

bool TDBDataSet::InternalFetch(TRecordValues &row)
{
    if (!FCursor) return false;
    if (!FCursorError.isEmpty()) throw EDatabaseError(FCursorError);
    const TStatementRun run(this, sqlite3_db_handle(FCursor));
    try {
        return StepRow(sqlite3_db_handle(FCursor), FCursor, row);
    } catch (const Exception &e) {
        FCursorError = e.Message();
        throw;
    }
}

void TDBDataSet::InternalRewind()
{
    if (!FCursor) return;
    // The bindings stay: the statement runs again with the same parameters.
    sqlite3_reset(FCursor);
    FCursorError.clear();
}

int TDBDataSet::InternalRecordCount()
{
    sqlite3 *db = Connection();
    StmtGuard g;
    g.Stmt = Prepare(db);
    const TStatementRun run(this, db);
    int count = 0;
    for (;;) {
        const int rc = sqlite3_step(g.Stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) SqliteError(db, QStringLiteral("Cannot count the rows"));
        ++count;
    }
    return count;
}

void TDBDataSet::FinalizeCursor()
{
    sqlite3_finalize(FCursor);
    FCursor = nullptr;
    FCursorError.clear();
}

void TDBDataSet::FinalizeOpening()
{
    sqlite3_finalize(FOpening);
    FOpening = nullptr;
}

void TDBDataSet::InternalClose()
{
    FinalizeOpening();
    FinalizeCursor();
    TDataSet::InternalClose();
    ReleaseConnection();
}

// ---- TParams ---------------------------------------------------------------------------

TParam &TParams::Items(int index)
{
    if (index < 0 || index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FItems[size_t(index)];
}

TParam *TParams::FindParam(const QString &name)
{
    for (TParam &p : FItems)
        if (SameText(p.Name, name)) return &p;
    return nullptr;
}

TParam &TParams::ParamByName(const QString &name)
{
    TParam *p = FindParam(name);
    if (!p) throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
    return *p;
}

void TParams::ParseSQL(const QString &sql)
{
    std::vector<TParam> found;
    auto add = [&](const QString &name) {
        for (const TParam &p : found)
            if (SameText(p.Name, name)) return;
        TParam p;
        p.Name = name;
        if (TParam *old = FindParam(name)) p.Value = old->Value;
        found.push_back(p);
    };
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            while (i < n && sql[i] != close)
                ++i;
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int e = int(sql.indexOf(QLatin1String("*/"), i + 2));
            i = e < 0 ? n : e + 2;
        } else if ((c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('$')) && i + 1 < n &&
                   IsSqlNameChar(sql[i + 1])) {
            int start = ++i;
            while (i < n && IsSqlNameChar(sql[i]))
                ++i;
            add(sql.mid(start, i - start));
        } else {
            ++i;
        }
    }
    FItems = std::move(found);
}

// ---- TQuery ---------------------------------------------------------------------------

class TQuery::TMasterLink : public TDataLink {
public:
    explicit TMasterLink(TQuery *query) : FQuery(query) {}

protected:
    void ActiveChanged() override
    {
        if (Active()) FQuery->MasterChanged();
    }
    void DataSetChanged() override { FQuery->MasterChanged(); }
    void DataSetScrolled(int) override { FQuery->MasterChanged(); }

private:
    TQuery *FQuery;
};

TQuery::TQuery(TComponent *owner)
    : TDBDataSet(owner), FSQL(std::make_unique<TStringList>()), FMasterLink(std::make_unique<TMasterLink>(this))
{
}

TQuery::~TQuery()
{
    // The master must not run a query that is going.
    FMasterLink.reset();
}

void TQuery::Publish(TPublisher<TQuery> &p)
{
    p.Prop("DataSource", &TQuery::DataSource, &TQuery::SetDataSource);
    p.Prop("SQL", &TQuery::SQLLines, &TQuery::SetSQLLines);
}

TDataSource *TQuery::DataSource() const
{
    return FMasterLink ? FMasterLink->DataSource() : nullptr;
}

void TQuery::SetDataSource(TDataSource *value)
{
    if (value == DataSource()) return;
    if (value && value->DataSet() == this) DatabaseError(QStringLiteral("Circular datalinks are not allowed"));
    FMasterLink->SetDataSource(value);
    MasterChanged();
}

void TQuery::SetParamsFromMaster()
{
    if (!FMasterLink || !FMasterLink->Active()) return;
    TDataSet *master = FMasterLink->DataSet();
    TParams &params = Params();
    for (int i = 0; i < params.Count(); ++i) {
        TParam &param = params.Items(i);
        // Without a current record the value is null, which matches no row.
        if (TField *field = master->FindField(param.Name)) param.Value = field->Value();
    }
}

void TQuery::MasterChanged()
{
    if (!Active() || FInMasterChange) return;
    struct Guard {
        bool &Flag;
        explicit Guard(bool &flag) : Flag(flag) { Flag = true; }
        ~Guard() { Flag = false; }
    } guard(FInMasterChange);
    Requery();
}

QStringList TQuery::SQLLines() const
{
    return FSQL->ToQStringList();
}

void TQuery::SetSQLLines(const QStringList &lines)
{
    SetSQLText(lines.join(QLatin1Char('\n')));
}

void TQuery::SetSQLText(const QString &text)
{
    CheckInactive();
    FSQL->SetText(text);
    Defs().SetUpdated(false);
}

TParams &TQuery::Params()
{
    QString text = FSQL->Text();
    if (text != FParsedText) {
        FParams.ParseSQL(text);
        FParsedText = text;
    }
    return FParams;
}

bool TQuery::FieldDefsStale() const
{
    return FSQL->Text() != FPreparedText;
}

sqlite3_stmt *TQuery::Prepare(sqlite3 *db)
{
    const QString what = QStringLiteral("Cannot open query");
    SetParamsFromMaster();
    TParams &params = Params();
    StmtGuard g;
    g.Stmt = PrepareText(db, FParsedText, what);
    FPreparedText = FParsedText;
    if (sqlite3_column_count(g.Stmt) == 0) DatabaseError(what + QStringLiteral(": the statement returns no rows"));
    const int count = sqlite3_bind_parameter_count(g.Stmt);
    for (int i = 1; i <= count; ++i) {
        const char *raw = sqlite3_bind_parameter_name(g.Stmt, i);
        if (!raw || raw[0] == '?')
            DatabaseError(what + QStringLiteral(": unnamed parameter %1; name parameters as :name")
                                     .arg(raw ? QString::fromUtf8(raw) : QStringLiteral("?")));
        const QString name = QString::fromUtf8(raw + 1);
        TParam *p = params.FindParam(name);
        if (!p) DatabaseError(what + QStringLiteral(": parameter '%1' not found").arg(name));
        const QVariant &v = p->Value;
        int rc;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            rc = sqlite3_bind_null(g.Stmt, i);
            break;
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(g.Stmt, i, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
            rc = sqlite3_bind_int64(g.Stmt, i, v.toLongLong());
            break;
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            if (v.toULongLong() > qulonglong(std::numeric_limits<int64_t>::max()))
                DatabaseError(what + QStringLiteral(": the value of parameter '%1' is too large").arg(name));
            rc = sqlite3_bind_int64(g.Stmt, i, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(g.Stmt, i, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = b.isEmpty()
                     ? sqlite3_bind_zeroblob(g.Stmt, i, 0)
                     : sqlite3_bind_blob64(g.Stmt, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QString:
        case QMetaType::QDate:
        case QMetaType::QTime:
        case QMetaType::QDateTime: {
            QString s;
            if (v.typeId() == QMetaType::QDate)
                s = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
            else if (v.typeId() == QMetaType::QTime)
                s = v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
            else if (v.typeId() == QMetaType::QDateTime)
                s = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            else
                s = v.toString();
            const QByteArray u = s.toUtf8();
            rc = sqlite3_bind_text64(g.Stmt, i, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        default:
            DatabaseError(what +
                          QStringLiteral(": parameter '%1' holds a value of a type that cannot be bound").arg(name));
        }
        if (rc != SQLITE_OK) SqliteError(db, what);
    }
    return g.Release();
}

// ---- TTable ---------------------------------------------------------------------------

TTable::TTable(TComponent *owner) : TDBDataSet(owner) {}

void TTable::Publish(TPublisher<TTable> &p)
{
    p.Prop("TableName", &TTable::TableName, &TTable::SetTableName);
    p.Enum("TableType", &TTable::TableType, &TTable::SetTableType,
           {"ttDefault", "ttParadox", "ttDBase", "ttFoxPro", "ttASCII"})
        .Default(ttDefault);
}

void TTable::SetTableName(const QString &value)
{
    if (value == FTableName) return;
    CheckInactive();
    FTableName = value;
    Defs().SetUpdated(false);
}

sqlite3_stmt *TTable::Prepare(sqlite3 *db)
{
    const QString what = QStringLiteral("Cannot open table \"%1\"").arg(FTableName);
    if (FTableName.isEmpty()) DatabaseError(QStringLiteral("Cannot open a table without a table name"));
    // The name is compared as a value with the schema's names, so only a real
    // table or view passes; it then goes into the statement quoted as an identifier.
    {
        StmtGuard check;
        check.Stmt = PrepareText(db,
                                 QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') AND "
                                                "name = ?1 COLLATE NOCASE UNION ALL SELECT name FROM "
                                                "sqlite_temp_master WHERE type IN ('table','view') AND name = ?1 "
                                                "COLLATE NOCASE"),
                                 what);
        const QByteArray u = FTableName.toUtf8();
        sqlite3_bind_text64(check.Stmt, 1, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        int rc = sqlite3_step(check.Stmt);
        if (rc == SQLITE_DONE) DatabaseError(what + QStringLiteral(": no such table: ") + FTableName);
        if (rc != SQLITE_ROW) SqliteError(db, what);
    }
    QString quoted = FTableName;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return PrepareText(db, QStringLiteral("SELECT * FROM \"") + quoted + QLatin1Char('"'), what);
}

} // namespace ixo
