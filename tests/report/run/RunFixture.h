#pragma once
// Whole runs of a report built in code: the engine's page with its five main
// bands over a keyed dataset, on a paper of its own size (so that the
// printer's paper does not decide where pages break), run through
// TVrnReport::Run to the screen, a file, the fake printer or rich text.
#include "framework/printers/FakePrinterBackend.h"
#include "framework/ui/ScriptedUI.h"
#include "output/IxoFiler.h"
#include "output/IxoPrev.h"
#include "output/IxoView.h"
#include "report/PSetup.h"
#include "tests/common/TestUtil.h"
#include "tests/report/engine/EngineFixture.h"

#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <memory>
#include <vector>

namespace ixo::test {

class RunTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Rep = Report->Report;
        Rep->SetPrompt(false);
        BuildPage();
        // The run is tested through its hooks; its own dialog and status
        // window are tested apart.
        SavedWindows = std::exchange(VrnRunWindows, {});
        auto ui = std::make_unique<TScriptedUI>();
        Ui = ui.get();
        UiScope = std::make_unique<TUIServiceScope>(std::move(ui));
    }
    void TearDown() override
    {
        CustomPreview = nullptr;
        CustomPrompt = nullptr;
        CustomStatus = nullptr;
        VrnRunWindows = std::move(SavedWindows);
        for (TIxoViewer *viewer : Viewers())
            viewer->Free();
        UiScope.reset();
        EngineTest::TearDown();
    }

    // Six rows of detail "k1".."k6", "Head" and "Foot" labels, three
    // records to a page: three pages.
    void BuildPage()
    {
        KeyedDetail({{"k1", 1}, {"k2", 2}, {"k3", 3}, {"k4", 4}, {"k5", 5}, {"k6", 6}});
        Text(Page->PageHead(), QStringLiteral("Head"));
        Text(Page->PageFoot(), QStringLiteral("Foot"));
        TVrnPageSetup *setup = Page->PageSetup();
        setup->SetSize(psCustom);
        setup->SetWidth(8.5);
        SetPrintableHeight(100);
    }
    // A report page built after the printers changed: its set-up reads them.
    void Rebuild()
    {
        Report = std::make_unique<ReportFixture>();
        Form = Report->Form.get();
        Page = Report->Page;
        Rep = Report->Report;
        Rep->SetPrompt(false);
        Page->AddMainBands();
        for (TVrnBand *band : {Page->Head(), Page->PageHead(), Page->Detail(), Page->PageFoot(), Page->Foot()})
            band->SetHeight(20);
        BuildPage();
    }

    // The message Run raises; "(none)" when it raises nothing.
    QString RunError() const
    {
        try {
            Rep->Run();
        } catch (const Exception &e) {
            return e.Message();
        }
        return QStringLiteral("(none)");
    }
    // The one viewer left open, done generating: its complete document.
    static std::shared_ptr<TIxoIxoFile> ViewerDoc()
    {
        const std::vector<TIxoViewer *> viewers = Viewers();
        if (viewers.size() != 1 || viewers[0]->Generating()) return nullptr;
        std::shared_ptr<TIxoIxoFile> doc = DocOf(viewers[0]);
        return doc && !doc->Running() ? doc : nullptr;
    }

    // A text computed at every update of the band's level, shown on the band
    // at `left`; `value` may raise.
    void ShowComputed(TVrnBand *band, std::function<QString()> value, int left)
    {
        auto *var = new TVrnExprVar(Form);
        var->SetName(QStringLiteral("Computed") + QString::number(++Made));
        var->SetParent(Page);
        var->SetUpdateLevel(band->Updatelevel());
        var->SetDataType(dtypeString);
        var->OnGetData = [value = std::move(value)](TVrnVar *v) { v->SetAsString(value()); };
        Show(band, var, left);
    }

    TVrnPageSetup &Setup() const { return *Page->PageSetup(); }
    void To(TVrnDestination dest) const { Setup().SetDestination(dest); }

    // The viewers open now, oldest first.
    static std::vector<TIxoViewer *> Viewers()
    {
        std::vector<TIxoViewer *> out;
        for (int i = 0; i < Application->ComponentCount(); ++i)
            if (auto *viewer = dynamic_cast<TIxoViewer *>(Application->Components(i))) out.push_back(viewer);
        return out;
    }
    static std::shared_ptr<TIxoIxoFile> DocOf(const TIxoViewer *viewer)
    {
        return std::dynamic_pointer_cast<TIxoIxoFile>(viewer->CurrentPreview()->Filer()->IxoFile());
    }
    // A document file's page texts, "p<page> <y> <text>".
    static QStringList ReadBack(const QString &fileName)
    {
        TIxoIxoFile doc;
        doc.LoadFromFile(fileName);
        return PageTexts(doc);
    }
    static int Pages(const QStringList &texts)
    {
        return texts.isEmpty() ? 0 : texts.last().section(QLatin1Char(' '), 0, 0).mid(1).toInt();
    }

    TVrnReport *Rep = nullptr;
    TScriptedUI *Ui = nullptr;
    TempDir Dir;
    // The run's own windows, taken away for the length of a test.
    TVrnRunWindows SavedWindows;

private:
    std::unique_ptr<TUIServiceScope> UiScope;
};

} // namespace ixo::test
