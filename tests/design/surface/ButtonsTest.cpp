// What a report gets on the design surface: the twelve tool buttons, the
// version label and their first places, at two screen resolutions; the
// glyphs they show; none of it written with the form.
#include "SurfaceFixture.h"

#include "framework/designer/Registration.h"
#include "framework/forms/StdCtrls.h"
#include "framework/graphics/Screen.h"
#include "framework/graphics/pictures/Graphic.h"
#include "output/IxoUtil.h"
#include "report/VrnRuler.h"

#include <QImage>
#include <QtEndian>

using namespace ixo;
using namespace ixo::test;

namespace {

// GlyphSize is the glyph's width and height in pixels. Tag selects the align mode for the four
// align buttons and is 0 elsewhere.
struct ButtonRow {
    const char *Caption;
    int GlyphSize; // 0: none
    const char *Hint;
    int Left, Top, Width, Height;
    int Tag;
};

// In the order they are made; a width of -1 stands for half an inch plus 2.
const ButtonRow kButtons[] = {
    {"Min", 0, "Minimize/Maximize Report", 0, 0, 35, 35, 0},
    {"", 24, "Select GroupPage", 35, 0, 35, 35, 0},
    {"Band", 0, "Band Manager", 70, 0, 35, 35, 0},
    {"Data", 0, "Data Control", 105, 0, 35, 35, 0},
    {"Fast", 0, "Fast Label Placement", 140, 0, 35, 35, 0},
    {"Run", 0, "Run Report", 175, 0, 35, 35, 0},
    {"Overview", 0, "Run Overview Report", 291, 0, -1, 17, 0},
    {"Diagnostic", 0, "Run Diagnostic Report", 291, 17, -1, 17, 0},
    {"", 14, "Align left Edges", 225, 0, 17, 17, 0},
    {"", 14, "Align horizontal centers", 242, 0, 17, 17, 1},
    {"", 14, "Align right edges", 259, 0, 17, 17, 2},
    {"", 14, "Horizontal page center", 242, 17, 17, 17, 3},
};

TEST_F(ReportSurface, ButtonsAndVersionLabelAtTheirFirstPlacesAtTwoResolutions)
{
    for (int ppi : {96, 120}) {
        SCOPED_TRACE(ppi);
        // The scope makes the screen report this resolution while the report below is constructed.
        TScreenPixelsPerInchScope screen(ppi);
        // Made, not yet placed: nothing has moved anything yet.
        auto *report = new TVrnReport(module->GetRoot());
        const std::vector<TVrnNoScaleBtn *> buttons = Buttons(report);
        ASSERT_EQ(buttons.size(), std::size(kButtons));
        for (size_t i = 0; i < buttons.size(); ++i) {
            const ButtonRow &row = kButtons[i];
            TVrnNoScaleBtn *b = buttons[i];
            SCOPED_TRACE(row.Hint);
            EXPECT_EQ(b->Caption(), QString::fromLatin1(row.Caption));
            EXPECT_EQ(b->Hint(), QString::fromLatin1(row.Hint));
            EXPECT_TRUE(b->ShowHint());
            // Half an inch plus 2: 96 / 2 + 2 = 50 and 120 / 2 + 2 = 62.
            const int width = row.Width < 0 ? ppi / 2 + 2 : row.Width;
            EXPECT_EQ(b->BoundsRect(), Rect(row.Left, row.Top, row.Left + width, row.Top + row.Height));
            EXPECT_EQ(b->Tag(), row.Tag);
            // Buttons have no owner and are not in design state, so they are not components of the
            // designed form.
            EXPECT_EQ(b->Owner(), nullptr);
            EXPECT_FALSE(b->Designing());
            EXPECT_EQ(b->Font().Name(), QStringLiteral("Arial"));
            EXPECT_EQ(b->Font().Size(), 7);
            if (row.GlyphSize == 0) {
                EXPECT_EQ(b->Glyph(), nullptr);
            } else {
                ASSERT_NE(b->Glyph(), nullptr);
                EXPECT_EQ(b->Glyph()->Width(), row.GlyphSize);
                EXPECT_EQ(b->Glyph()->Height(), row.GlyphSize);
            }
        }
        // Only the glyph button "Select GroupPage" has a margin of 5, and the text buttons keep
        // -1.
        EXPECT_EQ(buttons[1]->Margin(), 5);
        EXPECT_EQ(buttons[0]->Margin(), -1);
        // The report buttons at 96 pixels per inch are 50 wide, at 120 62.
        EXPECT_EQ(buttons[6]->Width(), ppi == 96 ? 50 : 62);

        TLabel *label = nullptr;
        // The last TLabel among the report's controls is taken as the version label.
        for (TControl *c : report->ControlList())
            if (auto *l = dynamic_cast<TLabel *>(c)) label = l;
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Owner(), nullptr);
        EXPECT_EQ(label->Caption(), QStringLiteral("Ixo Reporter Version ") + IxoVersion());
        // The version is pinned to its literal as well as to IxoVersion.
        EXPECT_EQ(label->Caption(), QStringLiteral("Ixo Reporter Version 2.12"));
        EXPECT_EQ(label->Font().Name(), QStringLiteral("Arial"));
        EXPECT_EQ(label->Font().Height(), -13);
        EXPECT_EQ(label->Font().Color(), clRed);
        EXPECT_EQ(label->Color(), clBtnFace);
        EXPECT_FALSE(label->AutoSize());
        // Its top from its height as sized to its font when made (15),
        // above the report's lower edge (200) by 4 more.
        EXPECT_EQ(label->BoundsRect(), Rect(35, 181, 35 + 3 * ppi, 200));

        // The rulers come from the report's design object, are parented to the report and have no
        // owner. The top ruler spans 35..435 across and 50..70 down, and the left column 15..35
        // across and 70..170 down.
        TVrnReportDesign &design = DesignOf(report);
        TVrnRuler *top = design.TopRuler();
        TVrnRulerContainer *column = design.LeftRuler();
        ASSERT_NE(top, nullptr);
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(top->Parent(), report);
        EXPECT_EQ(top->Owner(), nullptr);
        EXPECT_FALSE(top->Vertical());
        EXPECT_EQ(top->BoundsRect(), Rect(35, 50, 435, 70));
        EXPECT_EQ(column->Parent(), report);
        EXPECT_EQ(column->Owner(), nullptr);
        EXPECT_EQ(column->BoundsRect(), Rect(15, 70, 35, 170));
        // Deleting the report lets the second resolution build a fresh one from nothing.
        delete report;
    }
}

TEST_F(ReportSurface, GlyphsAreSixteenColourBitmapsOfTheirSizes)
{
    const struct {
        const char *Name;
        int Size;
    } glyphs[] = {
        {"VRNGLASSES", 24}, {"VRNLEFTALIGN", 14}, {"VRNCENTERALIGN", 14}, {"VRNRIGHTALIGN", 14}, {"VRNPAGECENTER", 14}};
    for (const auto &g : glyphs) {
        SCOPED_TRACE(g.Name);
        const QByteArray bytes = FindImageResource(QString::fromLatin1(g.Name));
        // 54 bytes is the 14-byte BMP file header plus the 40-byte info header. Width is read at
        // offset 18, height at 22, and bits per pixel at 28; 4 bits gives sixteen colours.
        ASSERT_GE(bytes.size(), 54);
        const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
        EXPECT_EQ(bytes.left(2), "BM");
        EXPECT_EQ(qFromLittleEndian<int32_t>(b + 18), g.Size);
        EXPECT_EQ(qFromLittleEndian<int32_t>(b + 22), g.Size);
        EXPECT_EQ(qFromLittleEndian<uint16_t>(b + 28), 4);
        // Qt must also decode the bytes as a BMP of the same size.
        const QImage image = QImage::fromData(bytes, "BMP");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(g.Size, g.Size));
    }
}

TEST_F(ReportSurface, NothingOfTheSurfaceIsWrittenWithTheForm)
{
    TVrnReport *report = NewReport();
    ASSERT_NE(report->Page(), nullptr);
    // The saved text names the report class but no button, label or ruler, since none of them is
    // owned by the form.
    const QString text = module->SaveToText();
    EXPECT_TRUE(text.contains(QStringLiteral(": TVrnReport")));
    EXPECT_FALSE(text.contains(QStringLiteral("TVrnNoScaleBtn")));
    EXPECT_FALSE(text.contains(QStringLiteral("TLabel")));
    EXPECT_FALSE(text.contains(QStringLiteral("Ruler")));
    // Read back, the report has one set of buttons, from its new design object.
    session.CloseModule(module);
    // The saved text is reopened as a new module that replaces the old one. The report read back
    // must get exactly twelve buttons, not a second set, from a fresh TVrnReportDesign.
    module = session.OpenModule(text);
    auto *read = dynamic_cast<TVrnReport *>(module->GetRoot()->FindComponent(QStringLiteral("VrnReport1")));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Buttons(read).size(), std::size(kButtons));
    EXPECT_NE(dynamic_cast<TVrnReportDesign *>(read->RepDesign()), nullptr);
}

} // namespace
