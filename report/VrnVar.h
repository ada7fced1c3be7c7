#pragma once
// Update levels and report variables. A level marks when the variables
// attached to it are recomputed; a variable registers with the page it is
// placed on and tells the page when its level changes.
//
// A variable holds its current and its previous value in two value objects
// of the kind its data type names. They exist from the first Initialize on
// and are replaced by every later one, so a reader must not keep them
// across an Initialize; before the first one every read raises the
// bad-data-type error. Values are computed lazily: the page marks the
// variables of a due level umNeedUpdate, and the next read updates first.
#include "framework/IxoCoreExport.h"
#include "framework/db/DB.h"
#include "framework/forms/Controls.h"
#include "report/VrnCurr.h"
#include "report/VrnData.h"
#include "report/VrnFloat.h"

#include <memory>
#include <vector>

namespace ixo {

class TVrnPage;
class TVrnBand;
class TVrnLevel;
class TVrnVar;

enum TVrnUpdateMode { umNeedUpdate, umUpdating, umNoUpdate };

enum TVrnVarId { vidAbstract, vidDBVar, vidExprVar, vidTotalVar, vidAutoDataVar, vidDateTimeVar, vidPageVar };

using TGetDataEvent = TEvent<void(TVrnVar *oVar)>;

// The kind of value a field of `fieldType` gives; dtypeUnknown for the types
// a variable cannot read and for ordinals beyond the known ones.
IXO_CORE_EXPORT TVrnDataTypes GetIxoDataType(TFieldType fieldType);

// Keeps a guarded reference and the address it was last given. A free
// notification arrives once the guarded reference already reads null; the
// remembered address (compared, never used) still tells whether the
// component that went was the referenced one.
template <class T> class TVrnWatchedRef {
public:
    T *Get() const { return FRef.Get(); }
    operator T *() const { return FRef.Get(); }
    T *operator->() const { return FRef.Get(); }
    // Whether `value` is what the reference holds now (a target that went
    // does not count as holding null).
    bool Holds(const T *value) const { return FId == value && FRef.Get() == value; }
    bool WasSetTo(const TComponent *c) const { return c && FId == static_cast<const void *>(c); }
    void Set(T *value)
    {
        FRef = value;
        FId = value;
    }

private:
    TComponentRef<T> FRef;
    const void *FId = nullptr;
};

// An update level of a page. Its Level number is given by the engine at the
// start of a run; IsHeader marks the level of a group header.
class IXO_CORE_EXPORT TVrnLevel : public TControl {
    IXO_CLASS(TVrnLevel, TControl)
public:
    explicit TVrnLevel(TComponent *owner);
    ~TVrnLevel() override;

    int32_t Level() const { return FLevel; }
    void SetLevel(int32_t value) { FLevel = value; }
    bool IsHeader() const { return FIsHeader; }
    void SetIsHeader(bool value) { FIsHeader = value; }
    virtual TVrnPage *GetPage() const;
    TVrnPage *Page() const { return GetPage(); }

    // Only a page can hold a level; any other parent is refused with EAbort.
    void SetParent(TWinControl *parent) override;

protected:
    void DefineProperties(TFiler *filer) override;

private:
    int32_t FLevel = 0;
    bool FIsHeader = false;
};

// The variable base: placed on any control, registered only with a page.
class IXO_CORE_EXPORT TVrnVar : public TControl {
    IXO_CLASS(TVrnVar, TControl)
public:
    explicit TVrnVar(TComponent *owner);
    ~TVrnVar() override;

    // ---- the value ----
    // The current value, updated first when an update is due; owned by the
    // variable. Raises the bad-data-type error before the first Initialize.
    TVrnData *DataNow() { return GetDataNow(); }
    // Replaces the current value (the variable owns the new one).
    void SetDataNow(std::unique_ptr<TVrnData> value) { FDataNow = std::move(value); }
    // The previous value, read without any update; null before the first Initialize.
    TVrnData *DataLast() const { return FDataLast.get(); }
    void SetDataLast(std::unique_ptr<TVrnData> value) { FDataLast = std::move(value); }
    TVrnData *Data() { return GetData(); }

    QString AsString() { return GetAsString(); }
    int32_t AsInteger() { return GetAsInteger(); }
    double AsFloat() { return GetAsFloat(); }
    Currency AsCurrency() { return GetAsCurrency(); }
    TDateTime AsDateTime() { return GetAsDateTime(); }
    bool AsBoolean() { return GetAsBoolean(); }
    // Owned by the current value and overwritten by the next read.
    TMemoryStream *AsStream() { return GetAsStream(); }
    TStringList *AsStrings() { return GetAsStrings(); }
    bool IsNull() { return GetIsNull(); }
    void SetIsNull(bool value);

    virtual QString GetAsString();
    virtual int32_t GetAsInteger();
    virtual double GetAsFloat();
    virtual Currency GetAsCurrency();
    virtual TDateTime GetAsDateTime();
    virtual bool GetAsBoolean();
    virtual TMemoryStream *GetAsStream();
    virtual TStringList *GetAsStrings();
    virtual void SetAsString(const QString &value);
    virtual void SetAsInteger(int32_t value);
    virtual void SetAsFloat(double value);
    virtual void SetAsCurrency(Currency value);
    virtual void SetAsDateTime(TDateTime value);
    virtual void SetAsBoolean(bool value);
    virtual void SetAsStream(TStream &value);
    virtual void SetAsStrings(const TStringList &value);
    bool GetIsNull();

    // ---- state ----
    // The kind of value the variable holds; a change is told to the page.
    virtual TVrnDataTypes GetDataType() const { return FDataType; }
    TVrnDataTypes DataType() const { return GetDataType(); }
    void SetDataType(TVrnDataTypes value);
    virtual TVrnData *GetDataNow();
    virtual TVrnData *GetData();
    virtual bool GetActive() const { return FActive; }
    bool Active() const { return GetActive(); }
    void SetActive(bool value) { FActive = value; }
    TVrnUpdateMode UpdateMode() const { return FUpdateMode; }
    void SetUpdateMode(TVrnUpdateMode value) { FUpdateMode = value; }
    // Set on the variables the page makes by itself.
    bool AutoVar() const { return FAutovar; }
    void SetAutoVar(bool value) { FAutovar = value; }
    TVrnVarId Id() const { return FId; }
    void SetId(TVrnVarId value) { FId = value; }
    TVrnLevel *UpdateLevel() const { return FUpdateLevel.Get(); }
    void SetUpdateLevel(TVrnLevel *value);
    bool Initialized() const { return FInitialized; }
    bool Running() const { return FRunning; }
    // Leaving the run initializes the variable again (fresh, empty values).
    void SetRunning(bool value);
    // The page the variable is placed on, or null.
    TVrnPage *ParentPage() const;

    // ---- updates, called by the page level by level ----
    // Recomputes the current value when an update is due.
    virtual void UpdateData();
    // The previous value becomes a copy of the current one.
    virtual void UpdateLast();
    // The current value goes back to the previous one.
    virtual void ReverseUpdate();
    // Rebuilds the value objects for the current data type.
    virtual void Initialize();
    virtual void Reset();
    // When an update is due: an empty, null current value instead.
    virtual void ResetData();

    // Whether this variable reads `var` (a total of it, for instance); the
    // page asks before a variable may go. The base reads none.
    virtual bool RefersTo(const TVrnVar *var) const;

    void SetParent(TWinControl *parent) override;
    void SetName(const QString &newName) override;
    void Loaded() override;

protected:
    void DefineProperties(TFiler *filer) override;
    // The current value; raises the bad-data-type error when there is none yet.
    TVrnData &CurrentValue() const;
    // The band whose level a variable loaded without one takes first (the
    // detail band's follows); none in the base.
    virtual TVrnBand *LoadedLevelBand(TVrnPage *page) const;
    [[noreturn]] void RaiseVarError(int id) const;
    // Refuses an update that asks for this variable's own value while it is
    // being computed (a variable that refers to itself through others).
    void CheckNotUpdating() const;

    std::unique_ptr<TVrnData> FDataLast;
    std::unique_ptr<TVrnData> FDataNow;
    bool FAutovar = false;
    TVrnDataTypes FDataType = dtypeUnknown;
    TVrnUpdateMode FUpdateMode = umNoUpdate;
    TVrnVarId FId = vidAbstract;
    bool FActive = true;
    bool FInitialized = false;
    bool FRunning = false;

private:
    TComponentRef<TVrnLevel> FUpdateLevel;
};

// One field of a dataset, through a field data link.
class IXO_CORE_EXPORT TVrnDBVar : public TVrnVar {
    IXO_CLASS(TVrnDBVar, TVrnVar)
public:
    explicit TVrnDBVar(TComponent *owner);
    ~TVrnDBVar() override;
    static void Publish(TPublisher<TVrnDBVar> &p);

    TDataSource *DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource *value);
    const QString &DataField() const { return FDataField; }
    void SetDataField(const QString &value);
    // The bound field, or null.
    TField *Field() const;
    // The bound field's type; without one the type of the dataset's field
    // definition of that name, ftUnknown when there is none.
    virtual TFieldType GetFieldDataType() const;
    TFieldType FieldDataType() const { return GetFieldDataType(); }
    // The field's display text at the last update (made when first asked for).
    const QString &DisplayText() const;
    TFieldDataLink &DataLink() const { return *FDataLink; }

    TVrnDataTypes GetDataType() const override;
    void UpdateData() override;
    void Initialize() override;

private:
    void ActiveChange(TObject *sender);
    void ReadField(TField &field, bool isNull);
    int32_t FFieldNo = -1;
    QString FDataField;
    std::unique_ptr<TFieldDataLink> FDataLink;
    // The display text is made from the value the last update read, when it
    // is asked for: most reports never ask, and making it costs more than
    // the rest of the update.
    mutable QString FDisplayText;
    mutable QVariant FDisplayValue;
    mutable TComponentRef<TField> FDisplayField;
    mutable bool FDisplayPending = false;
};

// A value the application computes in OnGetData.
class IXO_CORE_EXPORT TVrnExprVar : public TVrnVar {
    IXO_CLASS(TVrnExprVar, TVrnVar)
public:
    explicit TVrnExprVar(TComponent *owner);
    static void Publish(TPublisher<TVrnExprVar> &p);

    // Called with the variable, whose current value has just been reset, at
    // every due update; it stores the new value through the As... setters.
    TGetDataEvent OnGetData;

    void UpdateData() override;
};

// The date and time the run started.
class IXO_CORE_EXPORT TVrnDateTimeVar : public TVrnVar {
    IXO_CLASS(TVrnDateTimeVar, TVrnVar)
public:
    explicit TVrnDateTimeVar(TComponent *owner);
    static void Publish(TPublisher<TVrnDateTimeVar> &p);
    void Initialize() override;

protected:
    TVrnBand *LoadedLevelBand(TVrnPage *page) const override;
};

// Counts its updates: on the page header's level, the pages of the run.
class IXO_CORE_EXPORT TVrnPageVar : public TVrnVar {
    IXO_CLASS(TVrnPageVar, TVrnVar)
public:
    explicit TVrnPageVar(TComponent *owner);
    static void Publish(TPublisher<TVrnPageVar> &p);
    void UpdateData() override;

protected:
    TVrnBand *LoadedLevelBand(TVrnPage *page) const override;
};

// Totals of another variable, one accumulator pair per level of the page.
// Each level has a current and a previous accumulator and a current and a
// previous reset mark; a mark defers the reset to the next accumulation, so
// everything printed with a band still sees the total of its level. A total
// has no single value: DataNow, Data, IsNull and the As... reads raise the
// invalid-access error; totals are read through Getlevel.
class IXO_CORE_EXPORT TVrnTotalvar : public TVrnVar {
    IXO_CLASS(TVrnTotalvar, TVrnVar)
public:
    explicit TVrnTotalvar(TComponent *owner);
    ~TVrnTotalvar() override;
    static void Publish(TPublisher<TVrnTotalvar> &p);

    using TAccumulators = std::vector<std::unique_ptr<TVrnNumber>>;
    using TMarks = std::vector<bool>;

    TVrnVar *Variable() const { return FVariable.Get(); }
    void SetVariable(TVrnVar *value);
    bool IgnoreNulls() const { return FIgnoreNulls; }
    void SetIgnoreNulls(bool value) { FIgnoreNulls = value; }
    bool IsCurrency() const { return FIsCurrency; }
    // One entry per level of the page, by its Level number; empty before
    // the first Initialize.
    const TAccumulators &DataNowList() const { return FDataNowList; }
    const TAccumulators &DataLastList() const { return FDataLastList; }
    const TMarks &ResetNowList() const { return FResetNowList; }
    const TMarks &ResetLastList() const { return FResetLastList; }

    // The current accumulator of `level` reading as `totalType`, updated
    // first when an update is due; owned by the variable. Every operation
    // by level raises for a null level, a level of another page or one the
    // accumulators do not reach.
    TVrnNumber *Getlevel(TVrnLevel *level, TVrnTotalType totalType);
    TVrnNumber *GetLevelNow(TVrnLevel *level, TVrnTotalType totalType);
    // The previous accumulator, without an update.
    TVrnNumber *GetLevelLast(TVrnLevel *level, TVrnTotalType totalType);
    // Marks the level for a reset at the next accumulation.
    void ResetLevel(TVrnLevel *level);
    // Applies the level's mark, if any.
    void ResetMarkedLevel(TVrnLevel *level);
    // Resets the level's current accumulator at once.
    void ResetAtlevel(TVrnLevel *level);
    // The level's previous accumulator becomes a copy of its current one; the marks stay.
    void UpdateAtlevel(TVrnLevel *level);

    TVrnDataTypes GetDataType() const override;
    TVrnData *GetDataNow() override;
    bool GetActive() const override;
    void UpdateData() override;
    void UpdateLast() override;
    void ReverseUpdate() override;
    void Initialize() override;
    void Reset() override;
    void ResetData() override;
    bool RefersTo(const TVrnVar *var) const override;
    void Notification(TComponent *component, TOperation operation) override;

    // The most totals a chain of totals of totals may hold, this one included.
    static constexpr int32_t MaxSourceChain = 1000;

private:
    void AddLevels();
    void DeleteLevels();
    // Refuses a chain of totals that comes back to a total it passed, or
    // that is longer than MaxSourceChain. A checked chain stays checked
    // until a total's source changes, so checking every total of a chain
    // costs one step a total.
    void CheckSourceChain() const;
    // Whether the chain's source is a currency: what GetDataType of the
    // totalled variable answers, following totals not yet initialized.
    bool SourceIsCurrency() const;
    // The checked index of `level` in the accumulator lists.
    size_t LevelIndex(const TVrnLevel *level) const;
    void ApplyMark(size_t index);
    TVrnWatchedRef<TVrnVar> FVariable;
    TAccumulators FDataNowList;
    TAccumulators FDataLastList;
    TMarks FResetNowList;
    TMarks FResetLastList;
    bool FIgnoreNulls = false;
    mutable bool FIsCurrency = false;
    // The chain check: the source generation it holds for, the chain's
    // length from here, and the walk that last passed here.
    mutable uint64_t FChainChecked = 0;
    mutable int32_t FChainLength = 0;
    mutable uint64_t FChainWalk = 0;
};

} // namespace ixo
