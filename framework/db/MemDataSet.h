#pragma once
// TMemDataSet: a dataset whose fields are defined in code (FieldDefs().Add)
// and whose rows are appended in code. The rows stay when it closes, so it
// opens again with the same data. Two switches make tests of code that opens
// datasets possible: FailOpen makes Open raise, IgnoreOpen makes Open return
// with the dataset still closed; OpenCount and CloseCount count what happened.
#include "framework/IxoCoreExport.h"
#include "framework/db/DB.h"

namespace ixo {

class IXO_CORE_EXPORT TMemDataSet : public TDataSet {
    IXO_CLASS(TMemDataSet, TDataSet)
public:
    explicit TMemDataSet(TComponent *owner);

    // Appends a row: one value per field definition in order (missing values
    // are null). Values are stored as given (qint64, double, bool, QString,
    // QByteArray; TDateTime as double) and converted when a field reads them.
    // Raises EDatabaseError for more values than definitions.
    void AppendRecord(const TRecordValues &values);
    // Removes every row (the definitions stay).
    void ClearRows();

    bool FailOpen() const { return FFailOpen; }
    void SetFailOpen(bool value) { FFailOpen = value; }
    bool IgnoreOpen() const { return FIgnoreOpen; }
    void SetIgnoreOpen(bool value) { FIgnoreOpen = value; }
    int OpenCount() const { return FOpenCount; }
    int CloseCount() const { return FCloseCount; }

    void Open() override;

protected:
    void InternalOpen() override;
    void InternalClose() override;

private:
    std::vector<TRecordValues> FData;
    bool FFailOpen = false;
    bool FIgnoreOpen = false;
    int FOpenCount = 0;
    int FCloseCount = 0;
    bool FOpened = false;
};

} // namespace ixo
