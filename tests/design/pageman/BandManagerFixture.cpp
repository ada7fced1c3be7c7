/*
 * Builds and tears down the band-manager fixture and its helpers. SetUp installs a fake printer
 * and a scripted UI, opens a module whose root is a TStrictForm, and builds a report with a
 * TTracePage that has its main bands. It gets the band manager through the designer's edit call,
 * and the counter for modifications is registered only at the end of SetUp. TearDown undoes these
 * steps in the reverse order. The helpers make levels, groups, sources and guides owned by the
 * form, and read and click the outline's rows by their index.
 */
#include "BandManagerFixture.h"

#include "framework/forms/StdCtrls.h"
#include "framework/messages/Messages.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/Printers.h"
#include "tests/common/DocTestUtil.h"

namespace ixo::test {

QStringList TStrictForm::Refused;

// Refused names are matched as case-insensitive prefixes, and the check runs before the base
// validation, so "detailbandsub1" is refused by the entry "DetailBandSub" with an EComponentError.
void TStrictForm::ValidateRename(TComponent *component, const QString &curName, const QString &newName)
{
    for (const QString &prefix : Refused)
        if (newName.startsWith(prefix, Qt::CaseInsensitive))
            throw EComponentError(QStringLiteral("The name %1 is refused").arg(newName));
    TForm::ValidateRename(component, curName, newName);
}

void TTracePage::OrderBands()
{
    // The throw comes before anything is recorded, so a failed call adds nothing to LevelsSeen and
    // leaves the bands as they were.
    if (FailOrder) throw Exception(QStringLiteral("The bands cannot be ordered"));
    std::vector<int32_t> levels;
    // Each call adds one entry holding every group's Level in list order, and only then does the
    // base class order the bands.
    for (TVrnGroup *group : ListCopy(Groups()))
        levels.push_back(group->Level());
    LevelsSeen.push_back(levels);
    TVrnGrouppage::OrderBands();
}

void TTracePage::UpdateVarList()
{
    if (FailVarList) throw Exception(QStringLiteral("The variables cannot be updated"));
    TVrnGrouppage::UpdateVarList();
}

void BandManager::SetUp()
{
    // Pages read the current printer when they are made.
    InstallFakePrinter(QStringLiteral("Office"));
    // Registration lets the module text below, which names TStrictForm, create a form of that
    // class.
    RegisterClass(TStrictForm::StaticClass());
    // Refused is static and would otherwise carry over from an earlier test.
    TStrictForm::Refused.clear();
    // The fixture keeps only a raw pointer for its scripts, while the scope owns the UI and keeps
    // it installed until the fixture is destroyed.
    auto scripted = std::make_unique<TScriptedUI>();
    ui = scripted.get();
    uiScope = std::make_unique<TUIServiceScope>(std::move(scripted));
    // Reports here have no design surface: the band manager is all there is.
    savedCreate = VrnDesignCreate;
    // The saved hook is put back in TearDown.
    VrnDesignCreate = nullptr;

    module = session.OpenModule(QStringLiteral("object Form1: TStrictForm\nend\n"));
    form = dynamic_cast<TWinControl *>(module->GetRoot());
    ASSERT_NE(form, nullptr);
    form->SetBounds(0, 0, 1000, 800);
    report = new TVrnReport(form);
    report->SetName(QStringLiteral("Report1"));
    report->SetParent(form);
    page = new TTracePage(form);
    page->SetName(QStringLiteral("ReportPage"));
    page->SetParent(report);
    page->AddMainBands();
    // Runs the messages the new bands posted, so they do not fire in the middle of a test.
    RunPosted();
    // The designer's double click: the band manager, hidden.
    module->EditComponent(page);
    manager = dynamic_cast<TVrnPageManager *>(page->PageManager());
    ASSERT_NE(manager, nullptr);
    // Room for every row of the outlines drawn here.
    manager->SetBounds(0, 0, 443, 700);
    Rebuild();
    // Registered last, so the modifications made during SetUp are not counted.
    session.AddNotification(&modified);
}

void BandManager::TearDown()
{
    session.RemoveNotification(&modified);
    // Modules are closed from the last to the first, until none is left.
    while (session.ModuleCount() > 0)
        session.CloseModule(session.Modules(session.ModuleCount() - 1));
    RunPosted();
    VrnDesignCreate = savedCreate;
    TStrictForm::Refused.clear();
    // Replaces the fake printer installed in SetUp with the CUPS backend.
    SetPrinterBackend(std::make_unique<TCupsBackend>());
}

TVrnLevel *BandManager::AddLevel(TVrnBand *band, const char *name)
{
    auto *level = new TVrnLevel(form);
    level->SetName(QString::fromLatin1(name));
    level->SetParent(page);
    // The band takes the new level as its update level.
    band->SetUpdatelevel(level);
    return level;
}

TVrnGroup *BandManager::AddGroup(const char *name, int32_t level)
{
    auto *group = new TVrnGroup(form);
    group->SetName(QString::fromLatin1(name));
    group->SetParent(page);
    // The group's header and footer bands are made on the page before its level is set.
    group->AddBands(page);
    group->SetLevel(level);
    return group;
}

TDataSource *BandManager::AddSource(const char *name)
{
    auto *source = new TDataSource(form);
    source->SetName(QString::fromLatin1(name));
    return source;
}

TVrnDataSourceGuide *BandManager::AddGuide(const char *name, TDataSource *source, TVrnLevel *level)
{
    auto *guide = new TVrnDataSourceGuide(form);
    guide->SetName(QString::fromLatin1(name));
    guide->SetParent(page);
    guide->SetDataSource(source);
    guide->SetUpdateLevel(level);
    return guide;
}

void BandManager::Rebuild()
{
    page->OrderBands();
    page->ArrangeBands();
    manager->UpdateLists();
}

QStringList BandManager::Rows() const
{
    return manager->BandList->Items().ToQStringList();
}

int BandManager::Row(const TVrnBand *band) const
{
    // A linear search by RowBand; a band without a row gives -1, which makes ClickBand fail its
    // assertion.
    for (int i = 0; i < manager->BandList->Items().Count(); ++i)
        if (manager->RowBand(i) == band) return i;
    return -1;
}

void BandManager::ClickBand(const TVrnBand *band)
{
    const int row = Row(band);
    ASSERT_GE(row, 0);
    const TRect r = manager->BandList->ItemRect(row);
    // The press lands 5 pixels in and 2 pixels down from the top of the row's rectangle, which is
    // inside the row.
    manager->BandList->DoMouseDown(mbLeft, ssLeft, 5, r.Top + 2);
    // The press started the outline's drag; the release without moving ends it.
    EndDragging(false);
    manager->BandList->DoMouseUp(mbLeft, ssLeft, 5, r.Top + 2);
}

void BandManager::ClickGroup(int index)
{
    const TRect r = manager->grouplist->ItemRect(index);
    manager->grouplist->DoMouseDown(mbLeft, ssLeft, 5, r.Top + 2);
    // The group list starts no drag, so nothing needs ending between the press and the release.
    manager->grouplist->DoMouseUp(mbLeft, ssLeft, 5, r.Top + 2);
}

TPersistent *BandManager::Selection() const
{
    auto list = CreateSelectionList();
    module->GetSelections(*list);
    // Only the first selected entry is returned; an empty selection gives null.
    return list->Count() > 0 ? list->Get(0) : nullptr;
}

} // namespace ixo::test
