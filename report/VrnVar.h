#pragma once
// Update levels and report variables as components of a page. A level marks
// when the variables attached to it are recomputed; a variable registers with
// the page it is placed on and tells the page when its level changes.
#include "framework/forms/Controls.h"
#include "report/VrnData.h"

namespace ixo {

class TVrnPage;
class TVrnLevel;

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
class TVrnLevel : public TControl {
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

// The variable base as a component: placed on any control, registered only
// with a page.
class TVrnVar : public TControl {
    IXO_CLASS(TVrnVar, TControl)
public:
    explicit TVrnVar(TComponent *owner);
    ~TVrnVar() override;

    TVrnLevel *UpdateLevel() const { return FUpdateLevel.Get(); }
    void SetUpdateLevel(TVrnLevel *value);
    // The kind of value the variable holds; a change is told to the page.
    virtual TVrnDataTypes GetDataType() const { return FDataType; }
    TVrnDataTypes DataType() const { return GetDataType(); }
    void SetDataType(TVrnDataTypes value);
    // The page the variable is placed on, or null.
    TVrnPage *ParentPage() const;

    // Whether this variable reads `var` (a total of it, for instance); the
    // page asks before a variable may go. The base reads none.
    virtual bool RefersTo(const TVrnVar *var) const;

    void SetParent(TWinControl *parent) override;
    void SetName(const QString &newName) override;

protected:
    TVrnDataTypes FDataType = dtypeUnknown;

private:
    TComponentRef<TVrnLevel> FUpdateLevel;
};

} // namespace ixo
