// Controls as model objects: parents, bounds and alignment, painting through
// a recording device context, scrolling, speed buttons, mouse routing.
#include "framework/forms/Buttons.h"
#include "framework/forms/ExtCtrls.h"
#include "framework/forms/Forms.h"
#include "framework/gdi/RecordingDC.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/pictures/Bitmap.h"
#include "framework/messages/Messages.h"
#include "tests/common/ScreenTestUtil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace ixo;

namespace {

// Counts the moves the parent makes of it.
class TCountedPanel : public TPanel {
public:
    using TPanel::TPanel;
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override
    {
        ++*Moves;
        TPanel::SetBounds(left, top, width, height);
    }
    int *Moves = nullptr;
};

TEST(Controls, AParentDeletedAlignsNoChildOnItsWay)
{
    // Deleted without Free (a form held by a smart pointer), a parent frees
    // its children without aligning those left after each one: with N
    // aligned children that was N * N moves.
    int moves = 0;
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    for (int i = 0; i < 20; ++i) {
        auto *p = new TCountedPanel(form.get());
        p->Moves = &moves;
        p->SetAlign(i % 2 ? alTop : alLeft);
        p->SetParent(form.get());
    }
    moves = 0;
    form.reset();
    EXPECT_EQ(moves, 0);
}

struct Bounds {
    int32_t L, T, W, H;
    friend bool operator==(const Bounds &, const Bounds &) = default;
};
Bounds BoundsOf(const TControl *c)
{
    return {c->Left(), c->Top(), c->Width(), c->Height()};
}
std::ostream &operator<<(std::ostream &os, const Bounds &b)
{
    return os << "(" << b.L << "," << b.T << "," << b.W << "," << b.H << ")";
}

TEST(Controls, ParentsAndFreeing)
{
    auto *form = new TForm(nullptr);
    auto *panel = new TPanel(form);
    panel->SetParent(form);
    auto *box = new TPaintBox(form);
    box->SetParent(panel);
    TComponentRef<TPaintBox> boxRef(box);
    EXPECT_EQ(form->ControlCount(), 1);
    EXPECT_EQ(panel->Controls(0), box);
    EXPECT_EQ(box->GetParentForm(), form);
    EXPECT_THROW(panel->Controls(1), EListError);
    // A control cannot become its own descendant's child.
    EXPECT_THROW(form->SetParent(panel), EInvalidOperation);
    // Freeing the parent frees the children, whoever owns them.
    panel->Free();
    EXPECT_FALSE(boxRef);
    EXPECT_EQ(form->ControlCount(), 0);
    EXPECT_EQ(form->ComponentCount(), 0);
    form->Free();
}

TEST(Controls, AlignLaysOutTheClientArea)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto make = [&](TAlign a, int32_t w, int32_t h) {
        auto *p = new TPanel(&form);
        p->SetBounds(0, 0, w, h);
        p->SetAlign(a);
        p->SetParent(&form);
        return p;
    };
    TPanel *top = make(alTop, 10, 37);
    TPanel *bottom = make(alBottom, 10, 20);
    TPanel *right = make(alRight, 100, 10);
    TPanel *client = make(alClient, 1, 1);
    TPanel *left = make(alLeft, 4, 10);
    EXPECT_EQ(BoundsOf(top), (Bounds{0, 0, 400, 37}));
    EXPECT_EQ(BoundsOf(bottom), (Bounds{0, 280, 400, 20}));
    EXPECT_EQ(BoundsOf(left), (Bounds{0, 37, 4, 243}));
    EXPECT_EQ(BoundsOf(right), (Bounds{300, 37, 100, 243}));
    EXPECT_EQ(BoundsOf(client), (Bounds{4, 37, 296, 243}));
    // Hiding the toolbar gives its room to the others; resizing the form realigns.
    top->SetVisible(false);
    form.SetBounds(0, 0, 500, 300);
    EXPECT_EQ(BoundsOf(client), (Bounds{4, 0, 396, 280}));
    EXPECT_EQ(BoundsOf(right), (Bounds{400, 0, 100, 280}));
}

// A control that handles WM_SIZE itself before the default handling, as the
// preview control does for its fit zooms.
class TSizeWatcher : public TCustomControl {
    IXO_CLASS(TSizeWatcher, TCustomControl)
public:
    using TCustomControl::TCustomControl;
    static void Publish(TPublisher<TSizeWatcher> &p) { p.Message(WM_SIZE, &TSizeWatcher::WMSize); }
    void WMSize(TMessage &m)
    {
        Sizes.push_back(int32_t(m.LParam & 0xFFFF));
        TControl::DefaultHandler(m);
    }
    std::vector<int32_t> Sizes;
};

TEST(Controls, SizeMessageAndResizeOnlyOnARealChange)
{
    TSizeWatcher w(nullptr);
    int resized = 0;
    w.OnResize = [&](TObject *) { ++resized; };
    w.SetBounds(0, 0, 100, 50);
    w.SetBounds(10, 10, 100, 50); // a move only
    w.SetWidth(-5);               // negative sizes become 0
    EXPECT_EQ(w.Sizes, (std::vector<int32_t>{100, 0}));
    EXPECT_EQ(resized, 2);
    EXPECT_EQ(w.Width(), 0);
}

TEST(Controls, ClientAndScreenPoints)
{
    TForm form(nullptr);
    form.SetBounds(100, 50, 400, 300);
    TPanel panel(&form);
    panel.SetParent(&form);
    panel.SetBounds(10, 20, 100, 100);
    TPaintBox box(&form);
    box.SetParent(&panel);
    box.SetBounds(5, 6, 10, 10);
    EXPECT_EQ(box.ClientToScreen({1, 2}), (TPoint{116, 78}));
    EXPECT_EQ(box.ScreenToClient({116, 78}), (TPoint{1, 2}));
    EXPECT_EQ(box.ClientRect(), Rect(0, 0, 10, 10));
    EXPECT_EQ(panel.ControlAtPos({7, 8}), &box);
    EXPECT_EQ(panel.ControlAtPos({50, 50}), nullptr);
}

TEST(Controls, GraphicChildrenPaintThroughTheParentsCanvas)
{
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 100, 60);
    panel.SetBevelOuter(bvNone);
    TPaintBox box(&panel);
    box.SetParent(&panel);
    box.SetBounds(5, 7, 30, 20);
    box.OnPaint = [&](TObject *) {
        box.Canvas().Brush().SetColor(clRed);
        box.Canvas().FillRect(Rect(0, 0, 10, 10));
    };
    TRecordingDC dc;
    panel.PaintTo(&dc, 0, 0);
    QString log = dc.Text();
    // The paint box's origin is moved to its place and its drawing clipped to it.
    int at = int(log.indexOf(QStringLiteral("SetViewportOrgEx 5 7\nIntersectClipRect 0 0 30 20\n")));
    ASSERT_GE(at, 0) << log.toStdString();
    EXPECT_GT(log.indexOf(QStringLiteral("FillRect 0 0 10 10 brush 0 0x000000FF 0"), at), at) << log.toStdString();
    // An invisible child is not painted.
    box.SetVisible(false);
    dc.Clear();
    panel.PaintTo(&dc, 0, 0);
    EXPECT_EQ(dc.Text().indexOf(QStringLiteral("SetViewportOrgEx 5 7")), -1);
}

TEST(Controls, PanelBevelsAndCaption)
{
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 50, 20);
    panel.SetCaption(QStringLiteral("Hi"));
    TRecordingDC dc;
    panel.PaintTo(&dc, 0, 0);
    QString log = dc.Text();
    // A raised outer bevel: highlight on top and left, shadow on bottom and right.
    EXPECT_NE(log.indexOf(QStringLiteral("Polyline 3 0 19 0 0 49 0")), -1) << log.toStdString();
    EXPECT_NE(log.indexOf(QStringLiteral("Polyline 3 49 0 49 19 -1 19")), -1) << log.toStdString();
    EXPECT_NE(log.indexOf(QStringLiteral("\"Hi\"")), -1);
    EXPECT_EQ(panel.AlignClientRect(), Rect(1, 1, 49, 19));
}

// A scroll box that reports its scroll messages, as the preview does.
class TScrollWatcher : public TScrollBox {
    IXO_CLASS(TScrollWatcher, TScrollBox)
public:
    using TScrollBox::TScrollBox;
    static void Publish(TPublisher<TScrollWatcher> &p) { p.Message(WM_VSCROLL, &TScrollWatcher::WMVScroll); }
    void WMVScroll(TMessage &m)
    {
        TScrollingWinControl::DefaultHandler(m);
        Log.push_back(VertScrollBar().Position());
    }
    std::vector<int32_t> Log;
};

TEST(Controls, ScrollBoxScrollsItsChildren)
{
    TScrollWatcher sb(nullptr);
    sb.SetBorderStyle(bsNone);
    sb.SetBounds(0, 0, 200, 100);
    sb.VertScrollBar().SetIncrement(24);
    TPaintBox page(&sb);
    page.SetParent(&sb);
    page.SetBounds(0, 0, 150, 400);
    TPaintBox fill(&sb);
    fill.SetAlign(alClient);
    fill.SetParent(&sb);
    EXPECT_EQ(sb.VertScrollBar().Range(), 400);
    EXPECT_EQ(sb.HorzScrollBar().Range(), 150);
    EXPECT_TRUE(sb.VertScrollBar().IsScrollBarVisible());
    EXPECT_FALSE(sb.HorzScrollBar().IsScrollBarVisible());
    EXPECT_EQ(sb.ClientWidth(), 200 - TScrollingWinControl::ScrollBarSize);
    EXPECT_EQ(sb.ClientHeight(), 100);

    sb.ScrollMessage(false, SB_LINEDOWN);
    EXPECT_EQ(page.Top(), -24);
    sb.ScrollMessage(false, SB_THUMBPOSITION, 1000); // clamped to range - client height
    EXPECT_EQ(page.Top(), -300);
    sb.ScrollMessage(false, SB_PAGEUP);
    EXPECT_EQ(page.Top(), -210);
    sb.ScrollMessage(false, SB_TOP);
    EXPECT_EQ(sb.Log, (std::vector<int32_t>{24, 300, 210, 0}));
    EXPECT_EQ(page.Top(), 0);
    // The client-aligned child covers the scrolled area and moves with it.
    EXPECT_EQ(BoundsOf(&fill), (Bounds{0, 0, 184, 400}));

    // Setting the position in code scrolls but sends no message.
    sb.VertScrollBar().SetPosition(50);
    EXPECT_EQ(page.Top(), -50);
    EXPECT_EQ(fill.Top(), -50);
    EXPECT_EQ(sb.Log.size(), 4u);
    // A smaller page shrinks the range and pulls the position back.
    page.SetHeight(120);
    EXPECT_EQ(sb.VertScrollBar().Range(), 120);
    EXPECT_EQ(sb.VertScrollBar().Position(), 20);
    EXPECT_EQ(page.Top(), -20);
}

TEST(Controls, ScrollBoxRangeReachesTheEndOfTheCoordinates)
{
    TScrollBox sb(nullptr);
    sb.SetBorderStyle(bsNone);
    sb.SetBounds(0, 0, 200, 100);
    TPaintBox far(&sb);
    far.SetParent(&sb);
    far.SetBounds(INT32_MAX, INT32_MAX - 10, 800, 20);
    EXPECT_EQ(sb.HorzScrollBar().Range(), INT32_MAX);
    EXPECT_EQ(sb.VertScrollBar().Range(), INT32_MAX);
    // Scrolled to the end and back, the control stands where it stood.
    sb.HorzScrollBar().SetPosition(INT32_MAX);
    sb.HorzScrollBar().SetPosition(0);
    EXPECT_EQ(far.Left(), INT32_MAX);
}

TEST(Controls, SpeedButtonGroups)
{
    TPanel bar(nullptr);
    TSpeedButton a(&bar), b(&bar), plain(&bar);
    for (TSpeedButton *s : {&a, &b, &plain})
        s->SetParent(&bar);
    a.SetGroupIndex(1);
    b.SetGroupIndex(1);
    int clicks = 0;
    a.OnClick = b.OnClick = plain.OnClick = [&](TObject *) { ++clicks; };

    auto click = [](TSpeedButton &s) {
        s.MouseDown(mbLeft, ssLeft, 2, 2);
        s.MouseUp(mbLeft, 0, 2, 2);
    };
    click(a);
    EXPECT_TRUE(a.Down());
    click(b);
    EXPECT_FALSE(a.Down());
    EXPECT_TRUE(b.Down());
    click(b); // without AllowAllUp the last one down stays down
    EXPECT_TRUE(b.Down());
    b.SetAllowAllUp(true);
    EXPECT_TRUE(a.AllowAllUp());
    click(b);
    EXPECT_FALSE(b.Down());
    click(plain);
    EXPECT_FALSE(plain.Down()); // no group: never down
    plain.SetDown(true);
    EXPECT_FALSE(plain.Down());
    EXPECT_EQ(clicks, 5);

    // Released outside: no click.
    a.MouseDown(mbLeft, ssLeft, 2, 2);
    a.MouseUp(mbLeft, 0, 200, 2);
    EXPECT_EQ(clicks, 5);
    // The right button reaches OnMouseUp with the button and does not click.
    std::vector<TMouseButton> ups;
    plain.OnMouseUp = [&](TObject *, TMouseButton btn, TShiftState, int32_t, int32_t) { ups.push_back(btn); };
    plain.MouseDown(mbRight, ssRight, 1, 1);
    plain.MouseUp(mbRight, 0, 1, 1);
    EXPECT_EQ(ups, (std::vector<TMouseButton>{mbRight}));
    EXPECT_EQ(clicks, 5);
}

// A speed button's icon is drawn from a bitmap of the screen's pixels, so it
// is as sharp on a high-density screen as on any other; without an icon or
// glyph nothing is drawn but the face, and a glyph wins over an icon.
TEST(Controls, SpeedButtonIconsAtTheScreensPixelRatio)
{
    TPanel bar(nullptr);
    TSpeedButton sb(&bar);
    sb.SetParent(&bar);
    sb.SetBounds(0, 0, 24, 25);
    QPixmap red(64, 64);
    red.fill(Qt::red);
    auto log = [&](double ratio) {
        TDeviceCaps caps = TDeviceCaps::Display(100, 40);
        caps.DevicePixelRatio = ratio;
        TRecordingDC dc(caps);
        sb.PaintTo(&dc, 0, 0);
        return dc.Text();
    };
    EXPECT_EQ(log(1).indexOf(QStringLiteral("DrawImage")), -1);
    sb.SetIcon(QIcon(red));
    EXPECT_NE(log(1).indexOf(QStringLiteral("DrawImage 4 4 20 20 16 16\n")), -1) << log(1).toStdString();
    EXPECT_NE(log(2).indexOf(QStringLiteral("DrawImage 4 4 20 20 32 32\n")), -1) << log(2).toStdString();
    EXPECT_NE(log(1.5).indexOf(QStringLiteral("DrawImage 4 4 20 20 24 24\n")), -1) << log(1.5).toStdString();
    sb.SetIconSize(20);
    EXPECT_NE(log(2).indexOf(QStringLiteral("DrawImage 2 2 22 22 40 40\n")), -1) << log(2).toStdString();

    // What reaches the screen: the icon's own pixels, laid on the button's
    // face, one to one.
    test::TScaledScreen screen(24, 25, 2);
    sb.SetIconSize(16);
    QImage half(32, 32, QImage::Format_ARGB32);
    half.fill(Qt::transparent);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x)
            half.setPixel(x, y, qRgb(0, 0, 255));
    sb.SetIcon(QIcon(QPixmap::fromImage(half)));
    sb.PaintTo(screen.DC(), 0, 0);
    const QImage &shot = screen.Image();
    EXPECT_EQ(shot.pixel(8, 20), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(23, 20), qRgb(0, 0, 255));
    const COLORREF face = ColorToColorRef(sb.Color());
    EXPECT_EQ(shot.pixel(24, 20), qRgb(face & 0xFF, (face >> 8) & 0xFF, (face >> 16) & 0xFF));
}

// A glyph stands Margin pixels from the edge of its layout's side (centred
// with -1), and the colour of its bottom-left pixel is left out: the face
// shows there.
TEST(Controls, SpeedButtonGlyphMarginAndBackground)
{
    TPanel bar(nullptr);
    TSpeedButton sb(&bar);
    sb.SetParent(&bar);
    sb.SetBounds(0, 0, 20, 20);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    for (int x = 0; x < 4; ++x)
        image.setPixel(x, 3, qRgb(0, 128, 0)); // the bottom row: background
    auto glyph = std::make_shared<TBitmap>();
    glyph->SetImage(image);
    sb.SetGlyph(glyph);
    auto drawn = [&] {
        TRecordingDC dc(TDeviceCaps::Display(100, 40));
        sb.PaintTo(&dc, 0, 0);
        const QString log = dc.Text();
        const qsizetype at = log.indexOf(QStringLiteral("DrawImage"));
        return at < 0 ? QString() : log.mid(at, log.indexOf(QLatin1Char('\n'), at) - at);
    };
    const struct {
        TButtonLayout Layout;
        int32_t Margin;
        const char *Expected;
    } cases[] = {
        {blGlyphLeft, -1, "DrawImage 8 8 12 12 4 4"},   {blGlyphLeft, 3, "DrawImage 3 8 7 12 4 4"},
        {blGlyphRight, 3, "DrawImage 13 8 17 12 4 4"},  {blGlyphTop, 5, "DrawImage 8 5 12 9 4 4"},
        {blGlyphBottom, 5, "DrawImage 8 11 12 15 4 4"}, {blGlyphLeft, -7, "DrawImage 8 8 12 12 4 4"},
    };
    for (const auto &c : cases) {
        sb.SetLayout(c.Layout);
        sb.SetMargin(c.Margin);
        EXPECT_EQ(drawn(), QString::fromLatin1(c.Expected)) << int(c.Layout) << " " << c.Margin;
    }
    EXPECT_EQ(sb.Margin(), -1);

    test::TScaledScreen screen(20, 20, 1);
    sb.SetLayout(blGlyphLeft);
    sb.SetMargin(3);
    sb.PaintTo(screen.DC(), 0, 0);
    const QImage &shot = screen.Image();
    const COLORREF face = ColorToColorRef(sb.Color());
    EXPECT_EQ(shot.pixel(4, 9), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(4, 11), qRgb(face & 0xFF, (face >> 8) & 0xFF, (face >> 16) & 0xFF));
}

// A form with a panel across its top and a speed button on the panel.
struct ButtonOnPanel {
    explicit ButtonOnPanel(TRect button)
    {
        form.SetBounds(0, 0, 200, 100);
        bar.SetParent(&form);
        bar.SetBounds(0, 0, 200, 40);
        sb.SetParent(&bar);
        sb.SetBoundsRect(button);
    }
    TForm form{nullptr};
    TPanel bar{&form};
    TSpeedButton sb{&form};
};

TEST(Controls, WidgetMouseReachesGraphicChildren)
{
    ButtonOnPanel f(ixo::Bounds(30, 5, 20, 20));
    TForm &form = f.form;
    TPanel &bar = f.bar;
    TSpeedButton &sb = f.sb;
    int clicks = 0;
    TPoint down{-1, -1};
    sb.OnClick = [&](TObject *) { ++clicks; };
    sb.OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int32_t x, int32_t y) { down = {x, y}; };
    form.Show();
    QWidget *w = bar.Handle();
    ASSERT_TRUE(w);
    QPointF at(35, 12), global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
    EXPECT_EQ(down, (TPoint{5, 7}));
    EXPECT_EQ(clicks, 1);
    form.Hide();
}

TEST(Controls, AGraphicChildThatMovesHasItsOldPlaceDrawnAgain)
{
    ButtonOnPanel f(ixo::Bounds(60, 5, 40, 20));
    TForm &form = f.form;
    TPanel &bar = f.bar;
    TSpeedButton &sb = f.sb;
    form.Show();
    QApplication::processEvents();
    struct Painted : QObject {
        QRegion Region;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint) Region += static_cast<QPaintEvent *>(e)->region();
            return false;
        }
    } painted;
    bar.Handle()->installEventFilter(&painted);
    // Moved as a window's drawing moves its header's captions: what it drew
    // where it was goes.
    sb.SetLeft(10);
    QApplication::processEvents();
    bar.Handle()->removeEventFilter(&painted);
    EXPECT_TRUE((QRegion(60, 5, 40, 20) - painted.Region).isEmpty());
    EXPECT_TRUE((QRegion(10, 5, 40, 20) - painted.Region).isEmpty());
    form.Hide();
}

TEST(Controls, TimerFiresThroughTheEventLoop)
{
    TTimer t(nullptr);
    int ticks = 0;
    t.SetInterval(1);
    t.SetOnTimer([&](TObject *) { ++ticks; });
    QElapsedTimer clock;
    clock.start();
    while (ticks == 0 && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GE(ticks, 1);
    t.SetEnabled(false);
    int seen = ticks;
    t.Timer(); // disabled: nothing
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(ticks, seen);
}

} // namespace
