#pragma once
// The data-access layer: datasets, field definitions, data sources and data
// links. A dataset keeps its rows in its own buffer once it is open (the
// SQLite datasets read every row at Open), so RecordCount is exact and a
// dataset can be walked again from First as often as a report needs.
//
// End-of-data rules, which the report engine relies on:
// - Open and First put the cursor on the first record; Bof is set, and Eof is
//   set exactly when there is no record.
// - Next on the last record sets Eof and leaves the cursor where it is; Prior
//   on the first record sets Bof. Last sets Eof.
// - First, Next, Prior and Last on a closed dataset raise EDatabaseError;
//   RecordCount of a closed dataset is 0 and never opens it.
//
// A unidirectional dataset (UniDirectional, set while closed) keeps only its
// current row: Next fetches the following row from the source, First runs
// the source again from its start (unless nothing was fetched since the
// source last ran: the cursor is on its first row already), and RecordCount
// asks the source for a count once per opening, running it once more. Prior, Last, MoveBy backwards, RecNo and
// bookmarks raise EDatabaseError, since no earlier row is kept to go back to.
//
// Data links hear of a dataset through its data sources: ActiveChanged only
// when a link's Active really changes (open, close, a data source's DataSet or
// Enabled changed, a dataset or data source freed), DataSetChanged and
// DataSetScrolled as the cursor moves. DisableControls holds those events
// back until the matching EnableControls, which then sends what is due.
#include "framework/IxoCoreExport.h"
#include "framework/classes/Component.h"
#include "framework/classes/Events.h"

#include <QVariant>
#include <memory>
#include <vector>

namespace ixo {

class TStream;
class TStringList;
class TField;
class TDataSet;
class TDataSource;
class TDataLink;

IXO_DECLARE_EXCEPTION(EDatabaseError, Exception)

// The framework's field types, by ordinal (streamed and compared by number).
enum TFieldType : int {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftADT,
    ftArray,
    ftReference,
    ftDataSet,
    ftOraBlob,
    ftOraClob,
    ftVariant,
    ftInterface,
    ftIDispatch,
    ftGuid,
    ftTimeStamp,
    ftFMTBcd,
    ftFixedWideChar,
    ftWideMemo,
    ftOraTimeStamp,
    ftOraInterval,
    ftLongWord,
    ftShortint,
    ftByte,
    ftExtended,
    ftConnection,
    ftParams,
    ftStream,
    ftTimeStampOffset,
    ftObject,
    ftSingle
};
// "String", "Integer", ... as the framework names the types (the ordinal without
// its "ft" prefix); "Unknown" outside the range.
IXO_CORE_EXPORT QString FieldTypeName(TFieldType type);

enum TDataSetState {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsSetKey,
    dsCalcFields,
    dsFilter,
    dsNewValue,
    dsOldValue,
    dsCurValue,
    dsBlockRead,
    dsInternalCalc,
    dsOpening
};

// ---- field definitions --------------------------------------------------------------

class TFieldDefs;

// What a dataset knows of one of its columns, also while it is closed.
class IXO_CORE_EXPORT TFieldDef {
public:
    TFieldDef(TFieldDefs *owner, const QString &name, TFieldType type, int size, bool required, int fieldNo);
    const QString &Name() const { return FName; }
    TFieldType DataType() const { return FDataType; }
    // Characters of a string field, decimals of a BCD field, 0 otherwise.
    int Size() const { return FSize; }
    // Total digits of a BCD field (0 when not declared).
    int Precision() const { return FPrecision; }
    void SetPrecision(int value) { FPrecision = value; }
    bool Required() const { return FRequired; }
    int FieldNo() const { return FFieldNo; }
    TFieldDefs *Collection() const { return FOwner; }
    // A new field object for this definition, of the class its type calls for,
    // bound to the dataset (which lists it in its Fields) and owned by `owner`.
    TField *CreateField(TComponent *owner);

private:
    TFieldDefs *FOwner;
    QString FName;
    TFieldType FDataType;
    int FSize;
    int FPrecision = 0;
    bool FRequired;
    int FFieldNo;
};

class IXO_CORE_EXPORT TFieldDefs {
public:
    explicit TFieldDefs(TDataSet *dataSet) : FDataSet(dataSet) {}
    TDataSet *DataSet() const { return FDataSet; }
    int Count() const { return int(FItems.size()); }
    TFieldDef *Items(int index) const; // EListError on a bad index
    TFieldDef *Add(const QString &name, TFieldType type, int size = 0, bool required = false);
    void Clear() { FItems.clear(); }
    // Index of the definition named `name` (case ignored), or -1.
    int IndexOf(const QString &name) const;
    // The definition named `name` (case ignored); raises EDatabaseError "Field 'name' not found".
    TFieldDef *Find(const QString &name) const;
    // Asks a closed dataset for its definitions again; an open dataset keeps
    // those of its rows.
    void Update();
    bool Updated() const { return FUpdated; }
    void SetUpdated(bool value) { FUpdated = value; }

private:
    TDataSet *FDataSet;
    std::vector<std::unique_ptr<TFieldDef>> FItems;
    bool FUpdated = false;
};

// ---- datasets -------------------------------------------------------------------

using TDataSetNotifyEvent = TEvent<void(TDataSet *)>;
// A row of a dataset's buffer: one storage value per field definition (an
// invalid QVariant is null). Storage values are what the source holds:
// qint64, double, bool, QString or QByteArray; fields convert on reading.
using TRecordValues = std::vector<QVariant>;
// A place in a dataset, valid while it stays open (see BookmarkValid).
using TBookmark = int64_t;
enum class TBlobStreamMode { bmRead, bmWrite, bmReadWrite };

enum class TDataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateState
};

class IXO_CORE_EXPORT TDataSet : public TComponent {
    IXO_CLASS(TDataSet, TComponent)
public:
    explicit TDataSet(TComponent *owner);
    ~TDataSet() override;
    static void Publish(TPublisher<TDataSet> &p);
    // A dataset read with Active set opens once the whole form is read.
    void Loaded() override;

    // ---- opening and closing ----
    virtual void Open();
    void Close();
    bool Active() const { return FState != dsInactive; }
    void SetActive(bool value);
    TDataSetState State() const { return FState; }

    // ---- navigation ----
    void First();
    void Next();
    void Prior();
    void Last();
    // Moves by `distance` records, stopping at either end (setting Eof or Bof); answers the records moved.
    int MoveBy(int distance);
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    bool IsEmpty() const { return RecordCount() == 0; }
    // The exact number of records; 0 while closed (it never opens the dataset).
    int RecordCount() const;
    // The current record, 1-based; 0 while closed or empty.
    int RecNo() const;
    bool UniDirectional() const { return FUniDirectional; }
    // Changes each time the cursor comes to a record (a move, First, an
    // opening or a new run of the source); an unchanged stamp means the
    // cursor stayed on the record it was on.
    uint64_t CursorStamp() const { return FCursorStamp; }
    // Moves to record `value` (1-based); raises EDatabaseError outside 1..RecordCount.
    void SetRecNo(int value);

    // ---- bookmarks ----
    TBookmark GetBookmark() const;
    void GotoBookmark(TBookmark bookmark);
    bool BookmarkValid(TBookmark bookmark) const;
    void FreeBookmark(TBookmark) {}
    int CompareBookmarks(TBookmark a, TBookmark b) const { return a < b ? -1 : (a > b ? 1 : 0); }

    // ---- fields ----
    int FieldCount() const { return int(FFields.size()); }
    TField *Fields(int index) const; // EListError on a bad index
    const std::vector<TField *> &FieldList() const { return FFields; }
    // The field named `name` (case ignored) or null.
    TField *FindField(const QString &name) const;
    // As FindField, raising EDatabaseError "Field 'name' not found".
    TField *FieldByName(const QString &name) const;
    // The definitions; a dataset that has never listed them does so on first use,
    // also while closed (that may raise, as opening would).
    TFieldDefs &FieldDefs();
    // The field names: of the field objects when there are any, else of the
    // definitions (brought up to date first), in column order.
    void GetFieldNames(TStringList &list);

    // ---- data links ----
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // A stream over the value of a blob or memo field, for reading. Raises
    // EDatabaseError for a field that has no blob stream.
    std::unique_ptr<TStream> CreateBlobStream(TField *field, TBlobStreamMode mode);

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeScroll, AfterScroll;

    // ---- for fields ----
    // The storage value of the field on the current record; null without a record.
    QVariant GetFieldValue(const TField *field) const;
    void AddField(TField *field);
    void RemoveField(TField *field);

protected:
    // Fills FieldDefs from the source (also called while closed by FieldDefs.Update).
    virtual void InternalInitFieldDefs() {}
    // True when what the definitions were read from has changed since.
    virtual bool FieldDefsStale() const { return false; }
    // Fills Rows() from the source; called after the definitions are up to date.
    virtual void InternalOpen() = 0;
    // Lets the source go; the default empties the row buffer.
    virtual void InternalClose() { FRows.clear(); }
    // A unidirectional source: InternalOpen puts at most the first row into
    // Rows(); InternalFetch reads the next row (false after the last),
    // InternalRewind starts the source again before its first row, and
    // InternalRecordCount counts the source's rows without keeping them.
    virtual bool InternalFetch(TRecordValues &row);
    virtual void InternalRewind();
    virtual int InternalRecordCount();
    // Only while closed (EDatabaseError otherwise).
    void SetUniDirectional(bool value);
    // Runs the source of an open dataset again (new parameters, say): the
    // rows are read afresh with the same fields, the cursor is on the first
    // record and the links hear of a change of the whole dataset. A source
    // that fails leaves the dataset closed and the error is raised.
    void Requery();
    std::vector<TRecordValues> &Rows() { return FRows; }
    // The definitions as they are, without bringing them up to date.
    TFieldDefs &Defs() { return *FFieldDefs; }
    // Raises EDatabaseError with the message, prefixed by the dataset's name when it has one.
    [[noreturn]] void DatabaseError(const QString &message) const;
    void CheckActive() const;
    void CheckInactive() const;
    // Tells the data sources, unless controls are disabled.
    void DataEvent(TDataEvent event, intptr_t info = 0);

private:
    friend class TDataSource;
    friend class TFieldDefs;
    void SetState(TDataSetState value);
    void CreateFields();
    void BindFields();
    void DestroyDefaultFields();
    void AfterMove(bool moved, int distance);
    void CheckBidirectional(const char *what) const;
    // The first row of a unidirectional source again, after a rewind.
    void FetchFirst();
    // The cursor on the first of rows just read (an opening or a new run).
    void StartRows();
    std::vector<TComponentRef<TDataSource>> GuardedSources() const;

    TDataSetState FState = dsInactive;
    std::vector<TRecordValues> FRows;
    int64_t FCurrent = 0; // index in FRows
    bool FEof = true;
    bool FBof = true;
    std::vector<TField *> FFields;
    std::vector<TField *> FDefaultFields; // made at Open, freed at Close
    std::unique_ptr<TFieldDefs> FFieldDefs;
    std::vector<TDataSource *> FDataSources;
    int FDisableCount = 0;
    bool FPendingChange = false;
    bool FPendingLayout = false;
    bool FStreamedActive = false;
    bool FUniDirectional = false;
    uint64_t FCursorStamp = 0;
    // The count of a unidirectional source, asked for once per opening (-1: not yet).
    mutable int FSourceCount = -1;
    // A unidirectional source has fetched nothing since its run started.
    bool FAtSourceStart = false;
};

// ---- data sources and links -----------------------------------------------------------

class IXO_CORE_EXPORT TDataSource : public TComponent {
    IXO_CLASS(TDataSource, TComponent)
public:
    explicit TDataSource(TComponent *owner);
    ~TDataSource() override;
    static void Publish(TPublisher<TDataSource> &p);
    TDataSet *DataSet() const { return FDataSet.Get(); }
    void SetDataSet(TDataSet *value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    // dsInactive when disabled or without an open dataset, else the dataset's state.
    TDataSetState State() const;
    int DataLinkCount() const { return int(FDataLinks.size()) - FLinksGone; }

    TNotifyEvent OnStateChange;
    TEvent<void(TObject *sender, TField *field)> OnDataChange;

protected:
    void Notification(TComponent *component, TOperation operation) override;

private:
    friend class TDataSet;
    friend class TDataLink;
    void DataEvent(TDataEvent event, intptr_t info);
    void UpdateLinks();
    // Calls `tell` once for each link there when it starts, in order, and
    // skips those that leave meanwhile; links that join meanwhile wait for
    // the next event. One pass over the list, whatever the links do to it.
    template <class F> void TellLinks(F tell);
    void AddLink(TDataLink *link);
    void RemoveLink(TDataLink *link);
    TComponentRef<TDataSet> FDataSet;
    bool FEnabled = true;
    // A link that leaves while links are being told leaves a null in its
    // place, so that the walk's positions hold; the nulls go when the
    // outermost walk ends.
    std::vector<TDataLink *> FDataLinks;
    int FTelling = 0;
    int FLinksGone = 0;
};

// A link from a control (or any object) to a data source. Not a component: its
// owner creates and frees it; freeing the data source or the dataset clears it.
class IXO_CORE_EXPORT TDataLink : public TObject {
public:
    TDataLink() = default;
    ~TDataLink() override;
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;
    TDataSource *DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource *value);
    TDataSet *DataSet() const;
    // True while the data source is enabled and its dataset is open.
    bool Active() const { return FActive; }

protected:
    friend class TDataSource;
    virtual void ActiveChanged() {}
    // The default treats a whole change as a change of the current record.
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int distance);
    virtual void LayoutChanged() { DataSetChanged(); }
    // `field` null: the whole record.
    virtual void RecordChanged(TField *field) { (void)field; }
    // Recomputes Active and calls ActiveChanged when it changed.
    void UpdateState();

private:
    TDataSource *FDataSource = nullptr;
    bool FActive = false;
};

// A data link bound to one field by name: Field is that field of the dataset
// while the link is active, else null.
class IXO_CORE_EXPORT TFieldDataLink : public TDataLink {
public:
    const QString &FieldName() const { return FFieldName; }
    void SetFieldName(const QString &value);
    TField *Field() const;

    // Sender: the link.
    TNotifyEvent OnActiveChange;
    TNotifyEvent OnDataChange;

protected:
    void ActiveChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField *field) override;

private:
    void UpdateField();
    QString FFieldName;
    TComponentRef<TComponent> FField;
};

} // namespace ixo
