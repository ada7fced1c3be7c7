/*
 * Prepares and restores the headless world each design-report test runs in, and gives the helpers
 * that build bands' levels, groups and variables and read the delivered document back. SetUp
 * installs the fake printer before any page exists, resets format settings, and points the
 * exception, preview and prompt hooks at the fixture. It then opens a design module whose root
 * owns a report with one group page and its main bands. TearDown clears those hooks and restores
 * the printing backend. Texts and PagesOf only see a document once a run has reached the preview
 * hook.
 */
#include "ReportsFixture.h"

#include "framework/messages/Application.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/FormatSettings.h"
#include "output/IxoOut.h"
#include "tests/common/DocTestUtil.h"
#include "tests/common/ReportRunUtil.h"

namespace ixo::test {

void DesignReports::SetUp()
{
    // Pages read the current printer when they are made.
    InstallFakePrinter(QStringLiteral("Office"));
    // Each test starts from default format settings, whatever an earlier test changed.
    FormatSettings() = TFormatSettings();
    Application->OnException = [this](TObject *, const Exception &e) { errors << e.Message(); };
    // A run's output file replaces `document`. Until a run reaches preview it stays null, and
    // Texts returns nothing.
    CustomPreview = [this](TVrnPage *p) { document = p->PrintTo()->IxoFile(); };
    CustomPrompt = [](TVrnPage *, bool &result) { result = true; };
    module = session.NewModule();
    form = static_cast<TWinControl *>(module->GetRoot());
    report = Make<TVrnReport>(form, QStringLiteral("Report1"));
    page = Make<TVrnGrouppage>(report, QStringLiteral("Page1"));
    page->AddMainBands();
}

void DesignReports::TearDown()
{
    CustomPreview = nullptr;
    CustomPrompt = nullptr;
    Application->OnException = nullptr;
    document.reset();
    // The hooks capture `this`, so they are cleared before the fixture is destroyed. The real CUPS
    // backend then replaces the fake printer.
    SetPrinterBackend(std::make_unique<TCupsBackend>());
}

TVrnLevel *DesignReports::AddLevel(TVrnBand *band, const QString &name)
{
    auto *level = Make<TVrnLevel>(page, name);
    // A null band is allowed: the level is made on the page but attached to nothing.
    if (band) band->SetUpdatelevel(level);
    return level;
}

TVrnGroup *DesignReports::AddGroup(const QString &name, int32_t level)
{
    auto *group = Make<TVrnGroup>(page, name);
    group->AddBands(page);
    group->SetLevel(level);
    return group;
}

TVrnExprVar *DesignReports::AddVar(const QString &name, TVrnLevel *level, TVrnDataTypes type)
{
    auto *var = Make<TVrnExprVar>(page, name);
    var->SetDataType(type);
    var->SetUpdateLevel(level);
    return var;
}

QStringList DesignReports::Texts() const
{
    // With no document delivered yet the result is empty rather than an error.
    return document ? PageTexts(*document) : QStringList();
}

QList<int> DesignReports::PagesOf(const QString &text) const
{
    QList<int> pages;
    for (const QString &line : Texts())
        if (line.section(QLatin1Char(' '), 2) == text) pages << line.section(QLatin1Char(' '), 0, 0).mid(1).toInt();
    return pages;
}

} // namespace ixo::test
