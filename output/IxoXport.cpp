/*
 * Keeps the process-wide list of active export filters, made on the first registration and deleted
 * once the last filter leaves. A filter's Active property adds or removes it, so constructing a
 * filter lists it and destroying one unlists it.
 */
#include "output/IxoXport.h"

#include "framework/rtl/Lists.h"

namespace ixo {

namespace {
// A plain pointer, never a static object: filters may be freed during the
// library's shut-down, after its static objects are gone.
TList *GFilters = nullptr;
} // namespace

TList *ExportFiltersList()
{
    return GFilters;
}

void RegisterIxoFilter(TIxoExportFilter *Filter)
{
    if (!Filter) return;
    if (!GFilters) GFilters = new TList;
    // A second registration of the same filter is ignored, so setting Active to true twice still
    // lists it once.
    if (GFilters->IndexOf(Filter) < 0) GFilters->Add(Filter);
}

void UnRegisterIxoFilter(TIxoExportFilter *Filter)
{
    if (!GFilters) return;
    GFilters->Remove(Filter);
    // Deleting the emptied list makes ExportFiltersList return nullptr again, so its callers must
    // handle null.
    if (GFilters->Count() == 0) {
        delete GFilters;
        GFilters = nullptr;
    }
}

TIxoExportFilter::TIxoExportFilter(TComponent *AOwner) : TComponent(AOwner)
{
    SetActive(true);
}

TIxoExportFilter::~TIxoExportFilter()
{
    UnRegisterIxoFilter(this);
}

void TIxoExportFilter::Publish(TPublisher<TIxoExportFilter> &p)
{
    p.Prop("Active", &TIxoExportFilter::Active, &TIxoExportFilter::SetActive).Default(true);
    p.Prop("DisplayName", &TIxoExportFilter::DisplayName, &TIxoExportFilter::SetDisplayName);
    p.Prop("FileExtension", &TIxoExportFilter::FileExtension, &TIxoExportFilter::SetFileExtension);
}

void TIxoExportFilter::SetActive(bool Value)
{
    if (Value)
        RegisterIxoFilter(this);
    else
        UnRegisterIxoFilter(this);
    FActive = Value;
}

} // namespace ixo
