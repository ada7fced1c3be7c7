#pragma once
// Datasets over SQLite, the embedded default database.
//
// TDatabase names a database file and holds the connection. It never creates
// a file: a missing file raises, and so does a name that leads to no regular
// file (a FIFO, a device, a socket, a folder), naming what it is, or one
// beside which its journal, write-ahead log or log index ("-journal",
// "-wal", "-shm") is no regular file, naming that one. The name
// is a file's name (":memory:" is SQLite's database in memory), never a
// "file:" URI. TQuery runs the application's SQL statement
// with its parameters bound as values (never spliced into the text); TTable
// reads a whole table, whose name is checked against the database's tables
// and quoted as an identifier. A dataset either uses a TDatabase component
// (Database) or, without one, opens the file named by its own DatabaseName.
// Every row is read at Open into the dataset's buffer, unless the dataset is
// UniDirectional: then the rows are stepped from the statement as the cursor
// moves and none is kept, so a walk over millions of rows needs the memory
// of one (see TDataSet for what a unidirectional dataset refuses).
//
// A query with a DataSource is the detail of that master: its parameters
// named like a field of the master's dataset take that field's value, and
// while the query is open every scroll, First or reopening of the master
// runs it again with the new values, bound as values as every parameter is.
//
// Declared column types map onto field types (FieldTypeOfDeclType): the type
// name is upper-cased, its "(...)" part is taken as size and precision, then
//
//   INTEGER, INT, MEDIUMINT                        ftInteger
//   BIGINT, INT8                                   ftLargeint
//   SMALLINT, INT2                                 ftSmallint
//   REAL, FLOAT, DOUBLE, DOUBLE PRECISION          ftFloat
//   CURRENCY, MONEY                                ftCurrency
//   NUMERIC, DECIMAL                               ftBCD (precision, decimals as Size)
//   BOOLEAN, BOOL                                  ftBoolean
//   DATE                                           ftDate
//   TIME                                           ftTime
//   DATETIME, TIMESTAMP                            ftDateTime
//   TEXT, VARCHAR, CHAR, NVARCHAR, NCHAR,
//   CHARACTER, VARYING CHARACTER                   ftString (Size from "(n)", else 0)
//   MEMO, CLOB                                     ftMemo
//   BLOB                                           ftBlob
//   GRAPHIC, IMAGE                                 ftGraphic
//
// Any other name follows SQLite's affinity rules: containing "INT" ftLargeint;
// "CHAR", "CLOB" or "TEXT" ftString; "BLOB" ftBlob; "REAL", "FLOA" or "DOUB"
// ftFloat; anything else ftFloat. A column without a declared type (an
// expression of a query) takes its type from the storage class of its value
// in the first row the opening reads: integer ftLargeint, real ftFloat,
// text ftString, blob ftBlob; ftString when that value is null or there is
// no row. The definitions of a closed dataset give the same types: when it
// has such a column its statement is run up to its first row for them (an
// opening still runs it once, for its rows); a statement that could write
// is not run for them, and there such a column stays ftString. The types
// one run found (an opening's, or an earlier asking's) are kept for that
// statement's text on that database file: asking again, also after the
// dataset was open, runs nothing until the text or the database changes.
//
// Dates and times are stored as ISO text or as numbers of days since
// 1899-12-30 (TDateTime); see TDateTimeField.
#include "framework/IxoCoreExport.h"
#include "framework/db/DB.h"

#include <cstdint>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace ixo {

class TStringList;
class TDBDataSet;

// Field type and size for a declared column type (see the table above);
// ftUnknown for an empty declaration.
struct IXO_CORE_EXPORT TDeclaredType {
    TFieldType Type = ftUnknown;
    int Size = 0;
    int Precision = 0;
};
IXO_CORE_EXPORT TDeclaredType FieldTypeOfDeclType(const QString &declType);

class IXO_CORE_EXPORT TDatabase : public TComponent {
    IXO_CLASS(TDatabase, TComponent)
public:
    explicit TDatabase(TComponent *owner);
    ~TDatabase() override;
    static void Publish(TPublisher<TDatabase> &p);
    // The database file.
    const QString &DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString &value);
    // Opens the file for reading only.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    bool Connected() const { return FHandle != nullptr; }
    void SetConnected(bool value) { value ? Open() : Close(); }
    // Raises EDatabaseError with SQLite's message when the file is missing or cannot be opened.
    void Open();
    // Closes the datasets that use this database first.
    void Close();
    sqlite3 *Handle() const { return FHandle; }

    TNotifyEvent AfterConnect, AfterDisconnect;

private:
    friend class TDBDataSet;
    sqlite3 *FHandle = nullptr;
    QString FDatabaseName;
    bool FReadOnly = false;
    std::vector<TDBDataSet *> FDataSets;
};

// Every connection the library opens is opened as SQLite's guidance asks
// for database files of unknown origin, since an application may open a
// user's file: defensive (SQLITE_DBCONFIG_DEFENSIVE), without the
// two-argument fts3_tokenizer (SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER) and
// without extension loading, and a statement that calls fts3_tokenizer or
// load_extension is refused when it is prepared, naming the function. An
// application that needs one of these on its own database sets it again on
// TDatabase::Handle().
//
// Reading only, for as long as one of these lives: every connection opened
// meanwhile (by a TDatabase or by a dataset of its own) is opened for
// reading only, whatever its ReadOnly says, and a statement that could
// change a database is refused before it runs, naming it, also on a
// connection opened earlier. The SQL is then untrusted too: ATTACH and
// DETACH are refused, naming them, and so is every pragma but those that
// read the schema (table_info, table_xinfo, table_list, index_list,
// index_info, index_xinfo, foreign_key_list; collation_list, database_list,
// function_list, module_list, pragma_list; and, without a value to set,
// schema_version, user_version, application_id, encoding, page_size and
// data_version), before it acts: others change the connection or the whole
// process while the statement is prepared (hard_heap_limit, threads,
// temp_store_directory, trusted_schema). The database's views (over
// full-text, R-tree or JSON data too) read as its tables do: the functions
// they call pass the same authorizer, and nothing of theirs can write. A
// program that runs report definitions it was handed holds one, since a
// report only reads; without one, an application's own datasets have the
// access their files allow.
//
// One value is bounded too: a text (its UTF-8 bytes) or a blob longer than
// `maxValueLength` bytes, read or made by a statement, is refused by SQLite
// (its SQLITE_LIMIT_LENGTH, set on every connection while the scope
// lives) before it is in memory, and the read fails naming the dataset and
// the field. A report shows a value with at most about four times its size
// in memory, so the default, 512 MiB, lets a run take up to 2 GiB for one;
// a memo, blob or picture of a real report is far below it. (SQLite itself
// takes no value longer than 1 000 000 000 bytes.)
class IXO_CORE_EXPORT TReadOnlyDataScope {
public:
    static constexpr int DefaultMaxValueLength = 512 * 1024 * 1024;
    explicit TReadOnlyDataScope(int maxValueLength = DefaultMaxValueLength);
    ~TReadOnlyDataScope();
    TReadOnlyDataScope(const TReadOnlyDataScope &) = delete;
    TReadOnlyDataScope &operator=(const TReadOnlyDataScope &) = delete;
    static bool Active();
    // The bound of the innermost scope (the default outside any).
    static int MaxValueLength();

private:
    int FOuterMaxValueLength;
};

// A statement that runs long. A program with windows may install a handler
// (none by default: SQLite then calls nothing back). While a dataset of this
// library runs its statement (to open, to give a closed dataset's column
// types, to count its rows, or a step of a unidirectional cursor), SQLite
// calls the handler every thousand or so of its steps with the dataset and
// the time the statement has run, and, when it was called meanwhile, once
// more with Done set when the statement has ended. Answering true stops the
// statement (SQLite interrupts it): the dataset raises EDatabaseError naming
// itself ("Orders: Cannot read the rows: interrupted"), and an opening
// leaves it closed. The handler may let the program's windows work (and
// must not raise); meanwhile the connection that runs the statement cannot
// be used: a dataset that tries raises EDatabaseError saying so.
struct TStatementProgress {
    TDBDataSet *DataSet = nullptr;
    int64_t Elapsed = 0; // milliseconds since the statement began
    bool Done = false;
};
using TStatementProgressHandler = std::function<bool(const TStatementProgress &)>;
// Installs `handler` (empty: none) and returns the one before.
IXO_CORE_EXPORT TStatementProgressHandler SetStatementProgressHandler(TStatementProgressHandler handler);

// Opens the SQLite database `fileName` without creating it (for reading
// only with `readOnly` or inside a TReadOnlyDataScope); raises
// EDatabaseError with SQLite's message.
IXO_CORE_EXPORT sqlite3 *OpenSqliteDatabase(const QString &fileName, bool readOnly);

class IXO_CORE_EXPORT TDBDataSet : public TDataSet {
    IXO_CLASS(TDBDataSet, TDataSet)
public:
    explicit TDBDataSet(TComponent *owner);
    ~TDBDataSet() override;
    static void Publish(TPublisher<TDBDataSet> &p);
    TDatabase *Database() const { return FDatabase.Get(); }
    void SetDatabase(TDatabase *value);
    // The database file, used when no Database component is set.
    const QString &DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString &value);
    // Set only while closed.
    using TDataSet::SetUniDirectional;

protected:
    // The connection: the Database component's (opened on demand) or a
    // private one to DatabaseName, held while the dataset is open.
    sqlite3 *Connection();
    void ReleaseConnection();
    // The statement whose rows this dataset shows, prepared and bound.
    virtual sqlite3_stmt *Prepare(sqlite3 *db) = 0;
    void InternalInitFieldDefs() override;
    void InternalOpen() override;
    void InternalClose() override;
    bool InternalFetch(TRecordValues &row) override;
    void InternalRewind() override;
    // Steps a second run of the statement, with the same parameters, to its
    // end: only an application that asks for the count pays for it.
    int InternalRecordCount() override;
    // Prepares one statement; raises with SQLite's message (and for text
    // after it), and inside a TReadOnlyDataScope for a statement that could write.
    sqlite3_stmt *PrepareText(sqlite3 *db, const QString &sql, const QString &what);
    [[noreturn]] void SqliteError(sqlite3 *db, const QString &what);

private:
    friend class TDatabase;
    // The definitions from the prepared statement: a column without a
    // declared type takes the type of its value in a first row (`valueTypes`,
    // one a column), or ftString without one. True when such a column exists.
    bool ReadDefs(sqlite3_stmt *stmt, const std::vector<TFieldType> *valueTypes);
    // Keeps the types of the values of the first row a run of `stmt` gave
    // (empty: no row, or it failed) for the definitions while closed.
    void KeepFirstRowTypes(sqlite3_stmt *stmt, std::vector<TFieldType> types);
    bool FirstRowTypesKnown(sqlite3_stmt *stmt) const;
    void FinalizeOpening();
    // The next row of `stmt` into `row`; false at its end. Raises on an error (StepError).
    bool StepRow(sqlite3 *db, sqlite3_stmt *stmt, TRecordValues &row);
    void ReadValues(sqlite3_stmt *stmt, TRecordValues &row);
    // Steps `stmt` to its first row and gives the type each of its values
    // would read as, their content not copied (none without a row); raises
    // as StepRow does.
    void StepTypes(sqlite3 *db, sqlite3_stmt *stmt, std::vector<TFieldType> &types);
    // Raises for a step that failed with `rc`; a value too long for the
    // connection's length limit names its field.
    [[noreturn]] void StepError(sqlite3 *db, sqlite3_stmt *stmt, int rc);
    void FinalizeCursor();
    TComponentRef<TDatabase> FDatabase;
    QString FDatabaseName;
    sqlite3 *FOwnHandle = nullptr;
    // The statement a unidirectional dataset steps while it is open.
    sqlite3_stmt *FCursor = nullptr;
    // The statement an opening prepared for its definitions, which then
    // reads the rows: one opening runs the statement once.
    sqlite3_stmt *FOpening = nullptr;
    // The definitions hold a column without a declared type.
    bool FUndeclared = false;
    // The types of the values of the first row one run of the statement
    // gave (empty without a row), and which statement text on which
    // database file ran: for a grouped or sorted statement that first row
    // costs the whole run, which the definitions of a closed dataset (a
    // designer's field lists, a check after a report) do not repeat.
    struct TFirstRowTypes {
        QByteArray Source;
        int Columns = -1;
        std::vector<TFieldType> Types;
    } FFirstRow;
    // SQLite would run a statement that failed again from its start on the
    // next step; the cursor refuses until First starts it again on purpose.
    QString FCursorError;
};

// A parameter of a query: a name (without its ':', '@' or '$') and a value
// (invalid QVariant = NULL).
struct IXO_CORE_EXPORT TParam {
    QString Name;
    QVariant Value;
    bool IsNull() const { return !Value.isValid(); }
    void Clear() { Value = QVariant(); }
    void SetValue(const QVariant &v) { Value = v; }
};

class IXO_CORE_EXPORT TParams {
public:
    int Count() const { return int(FItems.size()); }
    TParam &Items(int index); // EListError on a bad index
    TParam *FindParam(const QString &name);
    // Raises EDatabaseError "Parameter 'name' not found".
    TParam &ParamByName(const QString &name);
    // The parameters named in `sql`, keeping the values of those already here.
    void ParseSQL(const QString &sql);

private:
    std::vector<TParam> FItems;
};

class IXO_CORE_EXPORT TQuery : public TDBDataSet {
    IXO_CLASS(TQuery, TDBDataSet)
public:
    explicit TQuery(TComponent *owner);
    ~TQuery() override;
    static void Publish(TPublisher<TQuery> &p);
    // The master (see the top of this file). A data source of this query
    // itself is refused with EDatabaseError.
    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *value);
    // The statement's text. Its parameters are named with ':', '@' or '$'
    // (":name"); unnamed '?' parameters are refused when the query opens.
    TStringList &SQL() { return *FSQL; }
    void SetSQLText(const QString &text);
    // The parameters named in the SQL text (read again when the text changes).
    TParams &Params();
    TParam &ParamByName(const QString &name) { return Params().ParamByName(name); }

protected:
    sqlite3_stmt *Prepare(sqlite3 *db) override;
    bool FieldDefsStale() const override;

private:
    class TMasterLink;
    QStringList SQLLines() const;
    void SetSQLLines(const QStringList &lines);
    // The master's fields of the parameters' names give them their values.
    void SetParamsFromMaster();
    // The master moved, or opened: an open query runs again.
    void MasterChanged();
    std::unique_ptr<TStringList> FSQL;
    std::unique_ptr<TMasterLink> FMasterLink;
    // Masters that come back to this query would run each other for ever.
    bool FInMasterChange = false;
    TParams FParams;
    QString FParsedText;
    QString FPreparedText;
};

enum TTableType { ttDefault, ttParadox, ttDBase, ttFoxPro, ttASCII };

class IXO_CORE_EXPORT TTable : public TDBDataSet {
    IXO_CLASS(TTable, TDBDataSet)
public:
    explicit TTable(TComponent *owner);
    static void Publish(TPublisher<TTable> &p);
    const QString &TableName() const { return FTableName; }
    void SetTableName(const QString &value);
    // The file format of the framework's table; SQLite has one format, so the
    // value only records what the application chose.
    TTableType TableType() const { return FTableType; }
    void SetTableType(TTableType value) { FTableType = value; }

protected:
    sqlite3_stmt *Prepare(sqlite3 *db) override;

private:
    QString FTableName;
    TTableType FTableType = ttDefault;
};

} // namespace ixo
