// How the Data Control Center lays itself out: its size on the screen, the
// shares of its two columns for each zoom state, and the header labels of
// the guides' grid.
#include "DataControlFixture.h"

#include "framework/forms/Buttons.h"
#include "framework/forms/ExtCtrls.h"
#include "framework/forms/Menus.h"
#include "framework/forms/StdCtrls.h"
#include "framework/graphics/Screen.h"
#include "framework/graphics/pictures/Graphic.h"
#include "framework/messages/Application.h"
#include "framework/rtl/SysUtils.h"

using namespace ixo;
using namespace ixo::test;

namespace {

// Top and height of each panel, left column then right column.
QString Layout(const TVrnDSVariableOptions &w)
{
    QStringList parts;
    for (const TPanel *p : {w.DataSourcePanel, w.ExprPanel, w.totalpanel, w.DBVarPanel, w.FieldsPanel, w.VarPanel})
        parts << QStringLiteral("%1+%2").arg(p->Top()).arg(p->Height());
    return parts.join(QLatin1Char(' '));
}

} // namespace

TEST_F(DataControl, TheWindowOpensAt700By500WithItsFormsSettings)
{
    // The headless screen is 800 pixels wide at 96 pixels per inch.
    EXPECT_EQ(window->ClientWidth(), 700);
    EXPECT_EQ(window->ClientHeight(), 500);
    EXPECT_EQ(window->Caption(), QStringLiteral("Data Control Center"));
    EXPECT_EQ(window->Font().Height(), -11);
    EXPECT_EQ(window->ButtonPanel->BoundsRect(), Rect(490, 415, 699, 500));
    EXPECT_EQ(window->Button3->Caption(), QStringLiteral("&Optimize"));
    // Every zoom button starts with the magnifier that zooms in.
    ASSERT_NE(window->ZOOMIN->Glyph(), nullptr);
    EXPECT_FALSE(window->ZOOMIN->Glyph()->Empty());
    EXPECT_EQ(window->ZOOMIN->Glyph()->Width(), 2 * window->ZOOMIN->Glyph()->Height());
    for (TSpeedButton *b : {window->DataSourceZoom, window->ExprZoom, window->TotalZoom, window->DbVarZoom,
                            window->FieldZoom, window->VarZoom}) {
        EXPECT_EQ(b->Glyph(), window->ZOOMIN->Glyph()) << b->Name().toStdString();
        EXPECT_EQ(b->NumGlyphs(), 2);
    }
    // Two columns in the field lists; a string grid of three columns for the guides.
    EXPECT_EQ(window->flist->Columns(), 2);
    EXPECT_EQ(window->clist->Columns(), 2);
    EXPECT_EQ(window->DataSourceList->ColCount(), 3);
    EXPECT_EQ(window->ExprListPopup->Items().Find(QStringLiteral("Add Expression Type"))->Count(), 9);
    EXPECT_EQ(window->Currency1->Tag(), 9);
}

TEST_F(DataControl, EveryBandManagerHasAWindowOfItsOwnUnderTheApplication)
{
    // One band manager per page, each with its window, all owned by the application.
    std::unique_ptr<TVrnDSVariableOptions> first(new TVrnDSVariableOptions(Application));
    std::unique_ptr<TVrnDSVariableOptions> second;
    {
        // A denser screen gets the smaller font.
        TScreenPixelsPerInchScope screen(120);
        second.reset(new TVrnDSVariableOptions(Application));
    }
    EXPECT_EQ(first->Font().Size(), 8);
    EXPECT_EQ(second->Font().Size(), 7);
    EXPECT_EQ(second->Owner(), Application);
}

TEST_F(DataControl, ANarrowScreenGetsTheSmallerWindowLaidOutInside)
{
    struct NarrowScreen {
        NarrowScreen() { Screen().SetTestSize(640, 480); }
        ~NarrowScreen() { Screen().SetTestSize(0, 0); }
    };
    std::unique_ptr<TVrnDSVariableOptions> narrow;
    {
        NarrowScreen screen;
        narrow.reset(new TVrnDSVariableOptions(Application));
    }
    EXPECT_EQ(narrow->ClientWidth(), 600);
    EXPECT_EQ(narrow->ClientHeight(), 450);
    // The buttons in the lower right corner, every panel within the window.
    EXPECT_EQ(narrow->ButtonPanel->Left() + narrow->ButtonPanel->Width(), 599);
    EXPECT_EQ(narrow->ButtonPanel->Top() + narrow->ButtonPanel->Height(), 450);
    for (const TPanel *p : {narrow->DataSourcePanel, narrow->ExprPanel, narrow->totalpanel, narrow->DBVarPanel,
                            narrow->FieldsPanel, narrow->VarPanel}) {
        EXPECT_LE(p->Left() + p->Width(), 600) << p->Name().toStdString();
        EXPECT_LE(p->Top() + p->Height(), 450) << p->Name().toStdString();
    }
    EXPECT_NE(Layout(*narrow), Layout(*window));
}

TEST_F(DataControl, TheColumnsShareTheHeightByZoomState)
{
    struct Case {
        const char *Name;
        int Width, Height;
        std::vector<TSpeedButton * TVrnDSVariableOptions::*> Clicks;
        const char *Layout;
        TSpeedButton *TVrnDSVariableOptions::*ZoomedOut; // the one button showing the zoom-out glyph
    };
    using W = TVrnDSVariableOptions;
    const Case cases[] = {
        {"common", 700, 500, {}, "0+200 200+99 299+99 398+99 0+207 207+207", nullptr},
        {"guides", 700, 500, {&W::DataSourceZoom}, "0+350 350+49 399+49 448+49 0+207 207+207", &W::DataSourceZoom},
        {"guides twice",
         700,
         500,
         {&W::DataSourceZoom, &W::DataSourceZoom},
         "0+200 200+99 299+99 398+99 0+207 207+207",
         nullptr},
        {"guides then totals",
         700,
         500,
         {&W::DataSourceZoom, &W::TotalZoom},
         "0+50 50+49 99+349 448+49 0+207 207+207",
         &W::TotalZoom},
        {"database variables", 700, 500, {&W::DbVarZoom}, "0+50 50+49 99+49 148+349 0+207 207+207", &W::DbVarZoom},
        // 0.9 x 415 = 373.5 and 0.1 x 415 = 41.5 round to the even 374 and 42.
        {"fields", 700, 500, {&W::FieldZoom}, "0+200 200+99 299+99 398+99 0+373 373+41", &W::FieldZoom},
        {"fields then variables",
         700,
         500,
         {&W::FieldZoom, &W::VarZoom},
         "0+200 200+99 299+99 398+99 0+41 41+373",
         &W::VarZoom},
        // 0.5 x 365 = 182.5 rounds to 182.
        {"smaller", 600, 450, {}, "0+180 180+89 269+89 358+89 0+181 181+181", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        window = std::make_unique<TVrnDSVariableOptions>(nullptr);
        window->PageManager = manager.get();
        window->SetClientWidth(c.Width);
        window->SetClientHeight(c.Height);
        for (auto click : c.Clicks)
            (window.get()->*click)->Click();
        EXPECT_EQ(Layout(*window), QString::fromLatin1(c.Layout));
        for (auto button : {&W::DataSourceZoom, &W::ExprZoom, &W::TotalZoom, &W::DbVarZoom, &W::FieldZoom, &W::VarZoom})
            EXPECT_EQ((window.get()->*button)->Glyph(),
                      (button == c.ZoomedOut ? window->ZOOMOUT : window->ZOOMIN)->Glyph());
        const int32_t left = int32_t(Round(0.7 * c.Width));
        EXPECT_EQ(window->DataSourcePanel->Width(), left);
        EXPECT_EQ(window->FieldsPanel->Left(), left);
        EXPECT_EQ(window->FieldsPanel->Width(), c.Width - left - 1);
        EXPECT_EQ(window->ExprZoom->Left(), left - 20);
        EXPECT_EQ(window->VarZoom->Left(), window->flist->Width() - 20);
    }
}

TEST_F(DataControl, TheGuidesHeaderLabelsFollowTheGridsColumns)
{
    // Guides shown: the grid's columns are 30, its width - 190 and 150.
    Refresh();
    const int32_t gridWidth = window->DataSourceList->Width();
    window->FormResize(window.get());
    EXPECT_EQ(window->DataSourceList->ColWidths(1), gridWidth - 190);
    EXPECT_EQ(window->AutoLabel->Left(), 5);
    EXPECT_EQ(window->DataSourceLabel->Left(), 35);
    EXPECT_EQ(window->DSLevelLabel->Left(), 35 + gridWidth - 190);

    // With no guide shown the grid keeps one empty row and the labels
    // stand at the screen's pixels per inch.
    page->FullDSList().clear();
    page->FullDSNames().clear();
    Refresh();
    EXPECT_EQ(window->DataSourceList->RowCount(), 1);
    EXPECT_EQ(window->DataSourceList->Rows(0), QStringList({"", "", ""}));
    for (int32_t ppi : {96, 120}) {
        TScreenPixelsPerInchScope screen(ppi);
        window->FormResize(window.get());
        EXPECT_EQ(window->DataSourceLabel->Left(), ppi);
        EXPECT_EQ(window->DSLevelLabel->Left(), ppi + gridWidth + 20);
    }
}
