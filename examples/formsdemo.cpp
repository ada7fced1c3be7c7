// A small window built from the forms layer: a toolbar panel with speed
// buttons and a zoom box, a scroll box with a painted page, a main menu and
// a timer. Run it under a window system, or under Xvfb to take a screenshot:
//
//     formsdemo [--screenshot out.png]
#include "framework/forms/Buttons.h"
#include "framework/forms/ExtCtrls.h"
#include "framework/forms/Forms.h"
#include "framework/forms/Menus.h"
#include "framework/forms/StdCtrls.h"
#include "framework/graphics/Canvas.h"
#include "framework/messages/Application.h"
#include "framework/messages/QtStart.h"
#include "framework/rtl/UnitInit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>

using namespace ixo;

namespace {

// A demo window whose constructor only sets its caption and bounds; every control is made later,
// in FormCreate.
class TDemoForm : public TForm {
    IXO_CLASS(TDemoForm, TForm)
public:
    explicit TDemoForm(TComponent *owner) : TForm(owner)
    {
        SetCaption(QStringLiteral("IxoReport forms demo"));
        SetBounds(40, 40, 640, 480);
        // The menu, toolbar, page and timer are made only when the form's OnCreate event fires, so
        // Zoom, Status, Box and Page stay null until then.
        OnCreate = [this](TObject *) { FormCreate(); };
    }

private:
    void FormCreate()
    {
        auto *menu = new TMainMenu(this);
        auto *file = new TMenuItem(this);
        file->SetCaption(QStringLiteral("&File"));
        auto *exitItem = new TMenuItem(this);
        exitItem->SetCaption(QStringLiteral("&Exit"));
        exitItem->OnClick = [this](TObject *) { Close(); };
        file->Add(exitItem);
        menu->Items().Add(file);
        SetMenu(menu);

        auto *toolbar = new TPanel(this);
        toolbar->SetParent(this);
        toolbar->SetAlign(alTop);
        toolbar->SetHeight(37);
        int32_t x = 4;
        for (const char *caption : {"|<", "<", ">", ">|"}) {
            auto *b = new TSpeedButton(this);
            b->SetParent(toolbar);
            b->SetBounds(x, 6, 25, 25);
            b->SetCaption(QString::fromLatin1(caption));
            // Buttons are 25 wide on a 27-pixel step, leaving a 2-pixel gap; after the four
            // buttons x is 4 + 4 * 27 = 112, so the zoom box starts at 120 and the status label at
            // 242.
            x += 27;
        }
        Zoom = new TComboBox(this);
        Zoom->SetParent(toolbar);
        Zoom->SetStyle(csDropDownList);
        Zoom->SetBounds(x + 8, 8, 110, 21);
        for (const char *z : {"200%", "150%", "100%", "75%", "50%", "Whole Page"})
            Zoom->Items().Add(QString::fromLatin1(z));
        // Index 2 is "100%", so the page opens unzoomed.
        Zoom->SetItemIndex(2);
        Zoom->OnChange = [this](TObject *) { SizePage(); };
        Status = new TLabel(this);
        Status->SetParent(toolbar);
        Status->SetBounds(x + 130, 12, 120, 17);
        Status->SetCaption(QStringLiteral("Page: 1/1"));

        Box = new TScrollBox(this);
        Box->SetParent(this);
        Box->SetAlign(alClient);
        Box->SetColor(clBtnFace);
        Page = new TPaintBox(this);
        Page->SetParent(Box);
        Page->OnPaint = [this](TObject *) { PaintPage(); };
        // Sizes the page once here, because OnChange fires only when the user changes the zoom.
        SizePage();

        auto *timer = new TTimer(this);
        timer->SetInterval(1000);
        // Each second bumps Ticks and rewrites the whole caption; the page count stays "1/1".
        timer->SetOnTimer([this](TObject *) {
            ++Ticks;
            Status->SetCaption(QStringLiteral("Page: 1/1  (%1 s)").arg(Ticks));
        });
    }

    int Percent() const
    {
        // Entries match the combo items one for one, so "Whole Page" maps to a fixed 40 rather
        // than fitting the box; with no selection (index -1) the zoom falls back to 100.
        static const int zooms[] = {200, 150, 100, 75, 50, 40};
        return Zoom->ItemIndex() >= 0 ? zooms[Zoom->ItemIndex()] : 100;
    }

    void SizePage()
    {
        // A letter page at 96 pixels per inch, zoomed.
        Page->SetBounds(10, 10, 816 * Percent() / 100, 1056 * Percent() / 100);
    }

    void PaintPage()
    {
        TCanvas &c = Page->Canvas();
        int p = Percent();
        c.Brush().SetColor(clWhite);
        c.Pen().SetColor(clBlack);
        c.Rectangle(0, 0, Page->Width(), Page->Height());
        c.Font().SetName(QStringLiteral("Arial"));
        // The font shrinks with the zoom too: 14 points at 100%, 7 at 50%.
        c.Font().SetSize(14 * p / 100);
        c.TextOut(72 * p / 100, 72 * p / 100, QStringLiteral("Quarterly report"));
        c.Brush().SetColor(clSkyBlue);
        // Six bars, 64 wide on a 90 step, all standing on y = 400 (scaled); bar i is 40 + 25 * i
        // tall, so at 50% bar 0 is 20 high with its bottom at 200.
        for (int i = 0; i < 6; ++i) {
            int32_t h = (40 + 25 * i) * p / 100;
            c.Rectangle((96 + i * 90) * p / 100, 400 * p / 100 - h, (160 + i * 90) * p / 100, 400 * p / 100);
        }
    }

    TComboBox *Zoom = nullptr;
    TLabel *Status = nullptr;
    TScrollBox *Box = nullptr;
    TPaintBox *Page = nullptr;
    int Ticks = 0;
};

} // namespace

int main(int argc, char **argv)
{
    // Windows need a display; a session without a runtime folder gets one.
    if (!PrepareQtStart(false)) return 1;
    QApplication app(argc, argv);
    TUnitScope units;
    QString shot;
    // The bound i + 1 < argc guarantees a value follows the flag; a trailing "--screenshot" is
    // ignored, and if the flag repeats, the last value wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--screenshot"))
            shot = QString::fromLocal8Bit(argv[i + 1]);

    auto *form = CreateForm<TDemoForm>(Application);
    Application->SetMainForm(form);
    form->Show();
    if (!shot.isEmpty()) {
        // Give the window system time to map and paint the window, then grab the whole screen.
        QTimer::singleShot(1000, [&] {
            QScreen *screen = QGuiApplication::primaryScreen();
            // grabWindow(0) grabs the whole screen; a missing screen or a failed save prints the
            // error, and the application ends either way.
            bool ok = screen && screen->grabWindow(0).save(shot);
            std::fprintf(ok ? stdout : stderr, ok ? "Screenshot written to %s\n" : "Could not write %s\n",
                         qPrintable(shot));
            Application->Terminate();
        });
    }
    return Application->Run();
}
