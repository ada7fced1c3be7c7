/*
 * Holds appended rows in FData and copies them into the dataset's rows on each InternalOpen, so
 * rows survive closing.
 */
#include "framework/db/MemDataSet.h"

namespace ixo {

TMemDataSet::TMemDataSet(TComponent *owner) : TDataSet(owner) {}

void TMemDataSet::AppendRecord(const TRecordValues &values)
{
    int defs = FieldDefs().Count();
    if (int(values.size()) > defs)
        DatabaseError(QStringLiteral("%1 values given for %2 fields").arg(values.size()).arg(defs));
    TRecordValues row(values);
    // Pads missing values with null: two values for three definitions leave the third null.
    row.resize(size_t(defs));
    FData.push_back(row);
    if (Active()) {
        Rows().push_back(std::move(row));
        DataEvent(TDataEvent::deDataSetChange);
    }
}

void TMemDataSet::ClearRows()
{
    CheckInactive();
    FData.clear();
}

void TMemDataSet::Open()
{
    if (Active()) return;
    if (FIgnoreOpen) return;
    TDataSet::Open();
}

void TMemDataSet::InternalOpen()
{
    ++FOpenCount;
    if (FFailOpen) DatabaseError(QStringLiteral("Cannot open the dataset"));
    int defs = FieldDefs().Count();
    Rows() = FData;
    // Definitions may have been added after rows were appended, so each row is fitted to the
    // current count.
    for (TRecordValues &row : Rows())
        row.resize(size_t(defs));
    FOpened = true;
}

void TMemDataSet::InternalClose()
{
    // FOpened is set only after an open succeeds, so a failed open counts no close.
    if (FOpened) ++FCloseCount;
    FOpened = false;
    TDataSet::InternalClose();
}

} // namespace ixo
