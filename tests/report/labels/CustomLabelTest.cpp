// Custom labels: what the application or a descendant draws between the
// background and the border, failures of the drawing, and the handler
// named in the report definition.
#include "LabelFixture.h"

#include "framework/classes/Filer.h"
#include "framework/classes/PropInfo.h"

namespace ixo {
namespace {

using test::LabelTest;

// Draws a cross through the label, in code.
class TCrossLabel : public TVrnCustomLabel {
public:
    using TVrnCustomLabel::TVrnCustomLabel;
    // Draws a diagonal from the rectangle's top-left to its bottom-right corner and ignores the
    // third argument; for the test's label that is "MoveToEx 110 205" then "LineTo 175 222".
    void DrawLabel(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t) override
    {
        IxoCanvas.MoveTo(Rect.Left, Rect.Top);
        IxoCanvas.LineTo(Rect.Right, Rect.Bottom);
    }
};

TEST_F(LabelTest, CustomLabelDrawsBetweenBackgroundAndBorder)
{
    // A 65 x 17 label at (10, 5) on a band at (100, 200): (110, 205, 175, 222).
    const QStringList background = {"FillRect 110 205 175 222 brush 0 0x0000FFFF 0"};
    // The border is four one-pixel black fills whose right and bottom edges end at 176 and 223,
    // one pixel past the background's 175 and 222.
    const QStringList border = {
        "FillRect 110 205 176 206 brush 0 0x00000000 0", "FillRect 175 205 176 222 brush 0 0x00000000 0",
        "FillRect 110 205 111 222 brush 0 0x00000000 0", "FillRect 110 222 176 223 brush 0 0x00000000 0"};
    PlaceBand(100, 200, 0);
    TVrnLabel *drawn = nullptr;
    TIxoCanvas *canvas = nullptr;
    TRect rect;
    auto *byEvent = Add<TVrnCustomLabel>(QStringLiteral("C1"));
    byEvent->OnDraw = [&](TVrnLabel *lb, TIxoCanvas *IxoCanvas, const TRect &Rect) {
        drawn = lb;
        canvas = IxoCanvas;
        rect = Rect;
        IxoCanvas->MoveTo(Rect.Left + 5, Rect.Top + 8);
        IxoCanvas->LineTo(Rect.Right - 5, Rect.Top + 8);
    };
    // Has neither a handler nor an override, so nothing is drawn between background and border.
    auto *plain = Add<TVrnCustomLabel>(QStringLiteral("C2"));
    // Created directly with Form as owner and put on Band by hand, with the same 65 x 17 bounds at
    // (10, 5) that the expected rectangles assume.
    auto *inCode = new TCrossLabel(Form);
    inCode->SetParent(Band);
    inCode->SetBounds(10, 5, 65, 17);

    const struct {
        TVrnCustomLabel *Label;
        QStringList Lines;
    } cases[] = {
        {byEvent, {"MoveToEx 115 213", "LineTo 170 213"}},
        {plain, {}},
        {inCode, {"MoveToEx 110 205", "LineTo 175 222"}},
    };
    // Each label is made opaque yellow with a single border, so that both the background and the
    // border fills are recorded.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label->Name().toStdString());
        c.Label->SetTransparent(false);
        c.Label->SetParentColor(false);
        c.Label->SetColor(clYellow);
        c.Label->SetBorderType(btSingle);
        Dc.Clear();
        c.Label->Print(Page, 100);
        EXPECT_EQ(Drawn({"FillRect"}), background + border);
        EXPECT_EQ(Drawn({"MoveToEx", "LineTo"}), c.Lines);
        // The drawing comes after the background and before the border.
        if (!c.Lines.isEmpty()) {
            // Index 0 is the background fill, so the label's lines must come right after it and
            // before the four border fills.
            const QStringList all = Drawn({"FillRect", "MoveToEx", "LineTo"});
            EXPECT_EQ(all.mid(1, c.Lines.size()), c.Lines);
        }
    }
    // Only the event label ran the handler, and it received the Output canvas and the label's
    // rectangle in page coordinates.
    EXPECT_EQ(drawn, byEvent);
    EXPECT_EQ(canvas, Output.IxoCanvas());
    EXPECT_EQ(rect, Rect(110, 205, 175, 222));
}

TEST_F(LabelTest, CustomLabelDrawingFailurePassesToThePrinter)
{
    auto *label = Add<TVrnCustomLabel>(QStringLiteral("C1"));
    label->OnDraw = [](TVrnLabel *, TIxoCanvas *, const TRect &) { throw Exception(QStringLiteral("no logo")); };
    int afters = 0;
    label->OnAfterPrint = [&](TVrnLabel *) { ++afters; };
    // The handler's exception leaves Print, and OnAfterPrint is not called.
    EXPECT_THROW(label->Print(Page, 100), Exception);
    EXPECT_EQ(afters, 0);
}

// A form whose method a custom label's OnDraw names.
class TDrawForm : public TForm {
    IXO_CLASS(TDrawForm, TForm)
public:
    explicit TDrawForm(TComponent *owner) : TForm(owner) {}
    // Registers DrawMark under the name "DrawMark", so that "OnDraw = DrawMark" in a definition
    // can be resolved to this form's method.
    static void Publish(TPublisher<TDrawForm> &p) { p.Handler("DrawMark", &TDrawForm::DrawMark); }
    void DrawMark(TVrnLabel *lb, TIxoCanvas *IxoCanvas, const TRect &Rect)
    {
        IxoCanvas->MoveTo(Rect.Left, Rect.Top);
        // The line runs half the label's width: 40 / 2 = 20, so from x 10 to x 30.
        IxoCanvas->LineTo(Rect.Left + lb->Width() / 2, Rect.Top);
    }
};

TEST_F(LabelTest, CustomLabelOnDrawIsStoredByHandlerName)
{
    // Registering the class lets TextToComponent create a TDrawForm again from the text.
    RegisterClass(TDrawForm::StaticClass());
    TDrawForm form(nullptr);
    form.SetName(QStringLiteral("DrawForm"));
    auto *report = new TVrnReport(&form);
    report->SetName(QStringLiteral("Report"));
    report->SetParent(&form);
    auto *page = new TVrnGrouppage(&form);
    page->SetName(QStringLiteral("Page"));
    page->SetParent(report);
    auto *band = new TVrnBand(&form);
    band->SetName(QStringLiteral("Band"));
    band->SetParent(page);
    auto *label = new TVrnCustomLabel(&form);
    label->SetName(QStringLiteral("Mark"));
    label->SetParent(band);
    label->SetBounds(0, 0, 40, 10);
    // OnDraw is set by its handler name, which is the form the text stores.
    SetPropText(label, QStringLiteral("OnDraw"), QStringLiteral("DrawMark"));
    const QString text = ComponentToText(&form);
    EXPECT_TRUE(text.contains(QStringLiteral("OnDraw = DrawMark"))) << text.toStdString();

    std::unique_ptr<TComponent> copy(TextToComponent(text));
    ASSERT_NE(dynamic_cast<TDrawForm *>(copy.get()), nullptr);
    auto *read = dynamic_cast<TVrnCustomLabel *>(copy->FindComponent(QStringLiteral("Mark")));
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->OnDraw);
    // The canvas is bound to Dc only for this call and detached afterwards.
    TIxoCanvas canvas;
    canvas.SetHandle(&Dc);
    read->PrintLabel(canvas, Rect(10, 10, 50, 20), 10);
    canvas.SetHandle(nullptr);
    EXPECT_EQ(Drawn({"MoveToEx", "LineTo"}), QStringList({"MoveToEx 10 10", "LineTo 30 10"}));
}

} // namespace
} // namespace ixo
