#include "report/IxoDS.h"

#include <exception>

namespace ixo {

// ---- TIxoDataSource ---------------------------------------------------------------------

TIxoDataSource::TIxoDataSource(TDataSource *ds) : FDataSource(ds) {}

TIxoDataSource::~TIxoDataSource()
{
    try {
        CloseSource();
    } catch (...) {
        // a destructor never throws
    }
}

bool TIxoDataSource::OpenSource()
{
    TDataSource *ds = FDataSource.Get();
    TDataSet *dataSet = ds ? ds->DataSet() : nullptr;
    if (!dataSet) return false;
    if (dataSet->Active()) return true;
    try {
        dataSet->Open();
        FCloseDataSource = dataSet->Active();
        FUnableToActivate = !FCloseDataSource;
        if (FCloseDataSource) FOpened = dataSet;
        return FCloseDataSource;
    } catch (const std::exception &) {
        // The run goes on without the data; the variables stay unbound. The
        // data walk that needs the data reports why it is missing.
        FUnableToActivate = true;
        FOpenFailure = std::current_exception();
        return false;
    }
}

void TIxoDataSource::CloseSource()
{
    FUnableToActivate = false;
    FOpenFailure = nullptr;
    TDataSet *dataSet = FOpened.Get();
    if (!FCloseDataSource || !dataSet) {
        FCloseDataSource = false;
        return;
    }
    FCloseDataSource = false;
    FOpened = nullptr;
    if (dataSet->Active()) dataSet->Close();
}

// ---- TIxoDataSourceManager ----------------------------------------------------------------

TIxoDataSourceManager::~TIxoDataSourceManager()
{
    try {
        CloseDataSources();
    } catch (...) {
        // a destructor never throws
    }
}

bool TIxoDataSourceManager::ActivateDataSource(TDataSource *ds)
{
    if (!ds) return false;
    for (const auto &entry : FDSList) {
        if (entry->DataSource() != ds) continue;
        // Asked before in this run: only look, so that a failed open is not tried again.
        TDataSet *dataSet = ds->DataSet();
        return dataSet && dataSet->Active();
    }
    // Listed before it opens: the events of the open may ask again.
    auto entry = std::make_unique<TIxoDataSource>(ds);
    TIxoDataSource *source = entry.get();
    FDSList.push_back(std::move(entry));
    return source->OpenSource();
}

std::exception_ptr TIxoDataSourceManager::OpenFailure(const TDataSource *ds) const
{
    for (const auto &entry : FDSList)
        if (ds && entry->DataSource() == ds) return entry->OpenFailure();
    return nullptr;
}

void TIxoDataSourceManager::CloseDataSources()
{
    std::vector<std::unique_ptr<TIxoDataSource>> entries;
    entries.swap(FDSList);
    std::exception_ptr first;
    for (auto &entry : entries) {
        try {
            entry->CloseSource();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
        entry.reset();
    }
    if (first) std::rethrow_exception(first);
}

} // namespace ixo
