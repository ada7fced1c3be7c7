#pragma once
// The data sources of a run. Each page keeps a manager that opens every
// dataset a run asks for at most once, whoever asks first (the page's data
// walk, a sub-data band or a field variable), never tries again a dataset
// that failed to open in the same run, and at the end closes only the
// datasets that the run itself opened.
#include "framework/IxoCoreExport.h"
#include "framework/db/DB.h"

#include <exception>
#include <memory>
#include <vector>

namespace ixo {

// One data source asked for by a run.
class IXO_CORE_EXPORT TIxoDataSource : public TObject {
public:
    explicit TIxoDataSource(TDataSource *ds);
    // Closes what the run opened (errors are dropped).
    ~TIxoDataSource() override;
    TIxoDataSource(const TIxoDataSource &) = delete;
    TIxoDataSource &operator=(const TIxoDataSource &) = delete;

    TDataSource *DataSource() const { return FDataSource.Get(); }
    // True while the run has opened the dataset and must close it.
    bool CloseDataSource() const { return FCloseDataSource; }
    // True when opening failed or left the dataset closed.
    bool UnableToActivate() const { return FUnableToActivate; }

    // Whether the dataset is open, opening it when it is closed. An open
    // that raises or leaves the dataset closed answers false, without a
    // message; the exception is kept in OpenFailure.
    bool OpenSource();
    // Why the dataset could not be opened (the database's own message), or null.
    std::exception_ptr OpenFailure() const { return FOpenFailure; }
    // Closes the dataset when this run opened it and it is still open.
    void CloseSource();

private:
    TComponentRef<TDataSource> FDataSource;
    // The dataset this run opened: the one closed again, even when the data
    // source has been given another dataset since.
    TComponentRef<TDataSet> FOpened;
    bool FCloseDataSource = false;
    bool FUnableToActivate = false;
    std::exception_ptr FOpenFailure;
};

class IXO_CORE_EXPORT TIxoDataSourceManager : public TObject {
public:
    TIxoDataSourceManager() = default;
    // Closes what the runs opened (errors are dropped).
    ~TIxoDataSourceManager() override;
    TIxoDataSourceManager(const TIxoDataSourceManager &) = delete;
    TIxoDataSourceManager &operator=(const TIxoDataSourceManager &) = delete;

    // The data sources asked for, in the order of their first activation.
    const std::vector<std::unique_ptr<TIxoDataSource>> &DSList() const { return FDSList; }

    // Whether the dataset of `ds` is open: the first call for `ds` opens it
    // when needed; later calls only look, so a dataset that failed to open
    // is not tried again until the list is emptied. False for a null `ds`.
    bool ActivateDataSource(TDataSource *ds);
    // Why the dataset of `ds` could not be opened in this run, or null.
    std::exception_ptr OpenFailure(const TDataSource *ds) const;
    // Closes every dataset the run opened and forgets every entry. When a
    // close raises, the others are still closed and the first error is
    // raised again at the end.
    void CloseDataSources();

private:
    std::vector<std::unique_ptr<TIxoDataSource>> FDSList;
};

} // namespace ixo
