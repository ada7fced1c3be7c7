#pragma once
// Data-source guides: a guide on a group page ties one data source to the
// update level at which the designer's field variables for it recompute.
#include "framework/IxoCoreExport.h"
#include "framework/db/DB.h"
#include "framework/forms/Controls.h"
#include "report/VrnVar.h"

#include <memory>

namespace ixo {

class TVrnDataSourceGuide;
class TVrnDSGuide;
class TVrnPage;

class IXO_CORE_EXPORT TIxoDataLink : public TDataLink {
public:
    // The guide served (not owned).
    TVrnDSGuide *DSG = nullptr;

protected:
    // Lets the design surface follow a data set being opened or closed.
    void ActiveChanged() override;
};

class IXO_CORE_EXPORT TVrnDSGuide : public TControl {
    IXO_CLASS(TVrnDSGuide, TControl)
public:
    explicit TVrnDSGuide(TComponent *owner);
    ~TVrnDSGuide() override;
    static void Publish(TPublisher<TVrnDSGuide> &p);

    bool CreateVariables() const { return FCreateVariables; }
    virtual void SetCreateVariables(bool value);
    TVrnLevel *UpdateLevel() const { return FUpdateLevel.Get(); }
    // Nil falls back to the level of the page's detail band.
    virtual void SetUpdateLevel(TVrnLevel *value);
    virtual TDataSource *GetDataSource() const;
    virtual void SetDataSource(TDataSource *value);
    TDataSource *DataSource() const { return GetDataSource(); }
    TIxoDataLink &DataLink() const { return *FDataLink; }
    // The group page the guide is placed on, or null.
    TVrnPage *ParentPage() const;

    // Only a group page can hold a guide; any other parent is refused with EAbort.
    void SetParent(TWinControl *parent) override;
    void Notification(TComponent *component, TOperation operation) override;

private:
    bool PageAlive() const;
    bool FCreateVariables = true;
    TVrnWatchedRef<TVrnLevel> FUpdateLevel;
    std::unique_ptr<TIxoDataLink> FDataLink;
};

// The guide class that pages create and streams name.
class IXO_CORE_EXPORT TVrnDataSourceGuide : public TVrnDSGuide {
    IXO_CLASS(TVrnDataSourceGuide, TVrnDSGuide)
public:
    explicit TVrnDataSourceGuide(TComponent *owner) : TVrnDSGuide(owner) {}
};

} // namespace ixo
