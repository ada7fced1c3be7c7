// The two data walks: the page's over its main dataset, one record per engine
// step, and a sub-data band's over its own dataset each time its main band
// prints. Events run inside guards that hand an exception to the
// application's exception handler; the walk then goes on or ends as below.
#include "framework/forms/Forms.h"
#include "framework/messages/Application.h"
#include "framework/messages/Messages.h"
#include "framework/rtl/StrTable.h"
#include "report/IxoDS.h"
#include "report/VrnBand.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"

#include <algorithm>
#include <chrono>

namespace ixo {

namespace {
// A skip that failed leaves the walk on its record only when the dataset
// moved to another one before the failure; a skip that fails where it stands
// would fail again at every step, and a run without a viewer or status
// window to stop it would never end.
bool SkipFailedInPlace(bool byEvent, const TComponentRef<TDataSet> &ds, uint64_t stampBefore)
{
    return byEvent || !ds || ds->CursorStamp() == stampBefore;
}

// The data source's dataset opened for the run, at most once per run. A
// dataset that cannot open fails the run with the database's own message
// (a walk over the closed dataset would only say that it is closed): false,
// and the page keeps the failure for the run to raise.
bool Activate(TVrnPage *page, TDataSource *source)
{
    TIxoDataSourceManager *manager = page ? page->DataSourceManager() : nullptr;
    if (!manager || manager->ActivateDataSource(source)) return true;
    const std::exception_ptr failure = manager->OpenFailure(source);
    if (!failure) return true;
    page->KeepRunFailure(failure);
    return false;
}

// The message loop between two records. Posted messages (a form released,
// a page's own notices) are delivered at every record; the window system's
// events (the abort buttons of the preview and the status window, painting)
// at most every few milliseconds: asking for them costs more than laying out
// a record.
void LetMessagesRun()
{
    using Clock = std::chrono::steady_clock;
    static Clock::time_point next;
    const Clock::time_point now = Clock::now();
    if (now < next) {
        DeliverPostedMessages();
        return;
    }
    Application->ProcessMessages();
    next = Clock::now() + std::chrono::milliseconds(5);
}

// An event when assigned; its exception goes to the application's handler.
template <class Event, class Arg> void Guarded(TObject *sender, const Event &event, Arg *arg)
{
    if (!event) return;
    try {
        event(arg);
    } catch (...) {
        Application->HandleException(sender);
    }
}

// OnDataFilter's answer, which starts false; unguarded: its exception
// belongs to the step that asked.
bool Filter(const TVrnDataFilterEvent &event, TObject *sender)
{
    bool result = false;
    event(sender, result);
    return result;
}

// The end of a walk: OnDataFinish, else the dataset closed when asked.
void Finish(TObject *sender, const TNotifyEvent &onFinish, TDataSet *ds, bool closeDataSet)
{
    try {
        if (onFinish)
            onFinish(sender);
        else if (ds && closeDataSet)
            ds->Close();
    } catch (...) {
        Application->HandleException(sender);
    }
}
} // namespace

// ---- the page's walk ------------------------------------------------------------------------

TDataSet *TVrnPage::DataSet() const
{
    if (TDataSource *source = DataSource()) return source->DataSet();
    return FDataSet.Get();
}

bool TVrnPage::DoOnDataFilter()
{
    return !OnDataFilter || Filter(OnDataFilter, this);
}

void TVrnPage::AfterDataSkip()
{
    Guarded(this, OnAfterDataSkip, this);
}

void TVrnPage::DataStart()
{
    FSkipped = 0;
    FRecords = 0;
    FDataIsFinished = false;
    try {
        TDataSet *ds = DataSet();
        if (FDataRange == drAllRecords && !ds && !OnDataStart) {
            FDataIsFinished = true;
            throw Exception(LoadStr(56400));
        }
        if (OnDataStart) {
            OnDataStart(this);
        } else if (ds) {
            if (!Activate(this, DataSource())) {
                FDataIsFinished = true;
                return;
            }
            if (FDataRange == drAllRecords) {
                // A one-way dataset could only count by running its source
                // once more, which may cost as much as the whole walk: its
                // progress goes untold.
                if (!FNoRecordCount && !ds->UniDirectional()) FRecords = DataSetRecordCount(ds);
                ds->First();
            }
            // A single record needs one too: an empty dataset has none.
            FDataIsFinished = ds->Eof();
        }
        if (FDataIsFinished) return;
        if (FDataRange == drSingleRecord) {
            FSkipped = 1;
            FRecords = 1;
            FDataIsFinished = !DoOnDataFilter();
            if (!FDataIsFinished) AfterDataSkip();
        } else if (DoOnDataFilter()) {
            AfterDataSkip();
        } else {
            DataSkip();
        }
    } catch (...) {
        FDataIsFinished = true;
        Application->HandleException(this);
    }
}

void TVrnPage::DoSkip()
{
    if (OnDataSkip) {
        OnDataSkip(this);
    } else if (TDataSet *ds = DataSet()) {
        ds->Next();
        FDataIsFinished = ds->Eof();
    } else {
        // Nothing to step through (a walk fed by OnDataStart alone).
        FDataIsFinished = true;
    }
    ++FSkipped;
}

void TVrnPage::DataSkip()
{
    if (FDataRange == drSingleRecord) {
        FDataIsFinished = true;
    } else {
        const TComponentRef<TDataSet> ds = DataSet();
        const uint64_t stamp = ds ? ds->CursorStamp() : 0;
        try {
            DoSkip();
            while (!FDataIsFinished && !DoOnDataFilter())
                DoSkip();
            if (!FDataIsFinished) AfterDataSkip();
        } catch (...) {
            if (SkipFailedInPlace(bool(OnDataSkip), ds, stamp)) FDataIsFinished = true;
            Application->HandleException(this);
        }
    }
    // The preview, the status window and their abort buttons answer between
    // records; the page, or the form holding it, may be freed meanwhile.
    const TComponentRef<TVrnPage> self(this);
    LetMessagesRun();
    if (!self) return;
    // 100 belongs to the finished document; a count that was too low must
    // not push the walk past it either.
    if (FRecords > 0) FPercentDone = std::min(99.0f, float(FSkipped) / float(FRecords) * 100.0f);
}

void TVrnPage::DataFinish()
{
    FSkipped = FRecords;
    Finish(this, OnDataFinish, DataSet(), FCloseDataSet);
}

// ---- a sub-data band's walk -------------------------------------------------------------------

bool TVrnSubDataBand::DoOnDataFilter()
{
    return OnDataFilter && Filter(OnDataFilter, this);
}

void TVrnSubDataBand::AfterDataSkip()
{
    Guarded(this, OnAfterDataSkip, static_cast<TVrnBand *>(this));
}

void TVrnSubDataBand::DataStart()
{
    FDataIsFinished = false;
    // The first record, when there is one: a rejected one is stepped over.
    auto firstRecord = [this] {
        if (FDataIsFinished) return;
        if (OnDataFilter && !DoOnDataFilter())
            DataSkip();
        else
            AfterDataSkip();
    };
    try {
        if (OnDataStart) {
            OnDataStart(this);
            firstRecord();
        } else if (TDataSet *ds = DataSet()) {
            if (!Activate(Page(), DataSource())) {
                FDataIsFinished = true;
                return;
            }
            if (FDataRange == drAllRecords) {
                ds->First();
                FDataIsFinished = ds->Eof();
                firstRecord();
            } else {
                FDataIsFinished = ds->Eof();
                if (!FDataIsFinished && OnDataFilter) FDataIsFinished = !DoOnDataFilter();
                if (!FDataIsFinished) AfterDataSkip();
            }
        } else {
            // No data source: the band prints nothing, nor its header or footer.
            FDataIsFinished = true;
        }
    } catch (...) {
        FDataIsFinished = true;
        Application->HandleException(this);
    }
}

void TVrnSubDataBand::DataSkip()
{
    const TComponentRef<TDataSet> ds = DataSet();
    const uint64_t stamp = ds ? ds->CursorStamp() : 0;
    try {
        if (OnDataSkip) {
            OnDataSkip(this);
            if (OnDataFilter)
                while (!FDataIsFinished && !DoOnDataFilter())
                    OnDataSkip(this);
            if (!FDataIsFinished) AfterDataSkip();
        } else if (TDataSet *data = ds.Get()) {
            if (FDataRange == drSingleRecord) {
                FDataIsFinished = true;
            } else {
                data->Next();
                if (OnDataFilter)
                    while (!data->Eof() && !DoOnDataFilter())
                        data->Next();
                FDataIsFinished = data->Eof();
                if (!FDataIsFinished) AfterDataSkip();
            }
        } else {
            FDataIsFinished = true;
        }
    } catch (...) {
        if (SkipFailedInPlace(bool(OnDataSkip), ds, stamp)) FDataIsFinished = true;
        Application->HandleException(this);
    }
    // A sub-data band steps inside its page's band printing: a form released
    // here goes at the page's own loop between records.
    const TReleaseHold hold;
    LetMessagesRun();
}

void TVrnSubDataBand::DataFinish()
{
    Finish(this, OnDataFinish, DataSet(), FCloseDataSet);
}

} // namespace ixo
