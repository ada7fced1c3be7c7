// Image labels: where the picture goes and the border round it, pictures of
// a variable, bytes no picture class reads, and a picture in a definition.
#include "LabelFixture.h"

#include "framework/classes/Filer.h"
#include "framework/graphics/pictures/Picture.h"
#include "framework/rtl/Streams.h"
#include "report/VrnVar.h"
#include "tests/common/TestUtil.h"

#include <QFile>

namespace ixo {
namespace {

// 3 x 2 pixels each.
QByteArray PictureBytes(const char *file)
{
    // If the file cannot be opened the failure is recorded and readAll gives empty bytes, so the
    // test carries on without a picture.
    QFile f(test::DataDir() + QStringLiteral("/pictures/") + QLatin1String(file));
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing fixture " << file;
    return f.readAll();
}

// The bytes behind the 8-byte header some databases put before a blob.
QByteArray WithBlobHeader(const QByteArray &bytes)
{
    // Four fixed bytes, then the length as a little-endian 32-bit count; a 15-byte payload gets 0F
    // 00 00 00 before it.
    QByteArray out("\x01\x00\x00\x01", 4);
    const auto size = uint32_t(bytes.size());
    for (int i = 0; i < 4; ++i)
        out += char((size >> (8 * i)) & 0xFF);
    return out + bytes;
}

// Each test starts from one image label I1 with a single border on a band placed at (100, 200), so
// on paper the label covers (110, 205, 175, 222).
class ImageLabelTest : public test::LabelTest {
protected:
    void SetUp() override
    {
        LabelTest::SetUp();
        Image = Add<TVrnImageLabel>(QStringLiteral("I1"));
        Image->SetBorderType(btSingle);
        PlaceBand(100, 200, 0);
    }
    void OwnPicture(const char *file)
    {
        // Loads the picture the label owns, as opposed to one taken from a variable.
        TMemoryStream s(PictureBytes(file));
        Image->Picture()->LoadFromStream(s);
    }
    // A blob variable holding the bytes, as a dataset's field would.
    TVrnExprVar *Blob(const QByteArray &bytes)
    {
        TVrnExprVar *var = ExprVar(QStringLiteral("Photo"), dtypeBlob);
        TMemoryStream s(bytes);
        var->SetAsStream(s);
        return var;
    }
    // What the label drew: the picture and the border's first (top) strip.
    QStringList PictureAndBorder()
    {
        Dc.Clear();
        Image->Print(Page, 100);
        // Both calls are collected, since bitmaps go out through StretchDIBits and other pictures
        // through DrawImage.
        QStringList out = Drawn({"DrawImage", "StretchDIBits"});
        const QStringList fills = Drawn({"FillRect"});
        // The border's four strips are the last fills, so the fourth from the end is the top one;
        // section keeps "FillRect l t r b" and drops the brush, and value() gives an empty string
        // if fewer than four fills were drawn.
        out << fills.value(fills.size() - 4).section(QLatin1Char(' '), 0, 4);
        return out;
    }

    TVrnImageLabel *Image = nullptr;
};

TEST_F(ImageLabelTest, PictureAtItsSizeOrStretched)
{
    // The label is (110, 205, 175, 222), 65 x 17; the picture 3 x 2.
    const struct {
        const char *Why;
        bool Stretch, Center, KeepAspect, KeepBorderAspect;
        QStringList Drawn; // the picture, then the top of the border
    } cases[] = {
        {"natural size", false, false, false, false, {"DrawImage 110 205 113 207 3 2", "FillRect 110 205 115 206"}},
        // Centred, with the border tight round it.
        {"centred", false, true, false, false, {"DrawImage 141 212 144 214 3 2", "FillRect 141 212 146 213"}},
        {"stretched", true, false, false, false, {"DrawImage 110 205 175 222 3 2", "FillRect 110 205 176 206"}},
        // Keeping its proportions: 25 pixels wide, in the middle of the long side.
        {"aspect", true, false, true, false, {"DrawImage 110 205 135 222 3 2", "FillRect 110 205 176 206"}},
        {"aspect, centred", true, true, true, false, {"DrawImage 130 205 155 222 3 2", "FillRect 110 205 176 206"}},
        {"border follows", true, true, true, true, {"DrawImage 130 205 155 222 3 2", "FillRect 130 205 156 206"}},
        // Without Stretch, KeepAspect changes nothing.
        {"aspect unstretched", false, false, true, true, {"DrawImage 110 205 113 207 3 2", "FillRect 110 205 115 206"}},
    };
    OwnPicture("image.png");
    // Centred, the 3 x 2 picture moves (65 - 3) / 2 = 31 across and (17 - 2) / 2 = 7 down, to 141,
    // 212; keeping the aspect, the height of 17 limits it to 17 * 3 / 2 = 25 wide, centred at (65
    // - 25) / 2 = 20 in, so 130; only KeepBorderAspect pulls the border onto the picture's box.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Why);
        Image->SetStretch(c.Stretch);
        Image->SetCenter(c.Center);
        Image->SetAspect(c.KeepAspect);
        Image->SetBorderAspect(c.KeepBorderAspect);
        // The same label is reused, so each case sets all four switches before drawing.
        EXPECT_EQ(PictureAndBorder(), c.Drawn);
    }
}

TEST_F(ImageLabelTest, TallLabelKeepsTheAspectAlongItsHeight)
{
    OwnPicture("image.png");
    // At 20 x 60 the width limits: 20 * 2 / 3 = 13 high, and (60 - 13) / 2 = 23 down from 205 puts
    // it at 228 to 241.
    Image->SetBounds(10, 5, 20, 60);
    Image->SetStretch(true);
    Image->SetCenter(true);
    Image->SetAspect(true);
    Image->SetBorderAspect(true);
    // 20 wide: 13 high, 23 pixels down.
    EXPECT_EQ(PictureAndBorder(), (QStringList{"DrawImage 110 228 130 241 3 2", "FillRect 110 228 131 229"}));
}

TEST_F(ImageLabelTest, BitmapsDrawFromTheirBytes)
{
    // A bitmap is drawn through StretchDIBits instead of DrawImage; only the start of its line is
    // compared.
    OwnPicture("bmp24.bmp");
    Image->SetCenter(true);
    const QStringList drawn = PictureAndBorder();
    ASSERT_EQ(drawn.size(), 2);
    EXPECT_TRUE(drawn[0].startsWith(QStringLiteral("StretchDIBits 141 212 4 3 0 0 3 2 24 3 2")))
        << drawn[0].toStdString();
    // The border still hugs the centred picture, as it does for the PNG.
    EXPECT_EQ(drawn[1], QStringLiteral("FillRect 141 212 146 213"));
    Image->SetStretch(true);
    Image->SetAspect(true);
    // Stretched with the aspect kept, the bitmap starts at 130, 205 like the PNG in the same case.
    EXPECT_TRUE(PictureAndBorder().value(0).startsWith(QStringLiteral("StretchDIBits 130 205 26 18 0 0 3 2 24 3 2")));
}

TEST_F(ImageLabelTest, PictureOfAVariableFollowsItsValue)
{
    // A blob with the header databases put in front, and one without.
    TVrnExprVar *var = Blob(WithBlobHeader(PictureBytes("image.png")));
    OwnPicture("bmp24.bmp"); // the variable's picture comes first
    Image->SetVariable(var);
    // DrawImage with 3 x 2 means the PNG from the variable, read past its blob header, is what
    // prints, not the label's own bitmap.
    EXPECT_EQ(PictureAndBorder(), (QStringList{"DrawImage 110 205 113 207 3 2", "FillRect 110 205 115 206"}));
    EXPECT_TRUE(Page->VarUsed(var));

    TMemoryStream gif(PictureBytes("image.gif"));
    // After the value changes, StartPrint and SpendHeight load the new picture; the spent height
    // is Top 5 plus the picture's 2 rows, not the label's 17.
    var->SetAsStream(gif);
    Image->StartPrint();
    EXPECT_EQ(Image->SpendHeight(Page, 100), 5 + 2);
    ASSERT_NE(Image->GraphicLoaded(), nullptr);
    EXPECT_EQ(Image->GraphicLoaded()->ClassName(), QStringLiteral("TGIFImage"));
    Dc.Clear();
    EXPECT_EQ(Image->PrintHeight(Page, 100, 0), 5 + 2);
    EXPECT_EQ(Drawn({"DrawImage"}), QStringList{"DrawImage 110 205 113 207 3 2"});

    // Freeing the variable clears the label's link to it.
    var->Free();
    EXPECT_EQ(Image->Variable(), nullptr);
}

TEST_F(ImageLabelTest, BytesNoPictureClassReadsDrawOnlyBackgroundAndBorder)
{
    QByteArray damagedBitmap = PictureBytes("bmp24.bmp");
    damagedBitmap.truncate(30);
    // Plain text, a PNG signature with a broken body behind a blob header, a bitmap cut to 30
    // bytes, and no bytes at all: none of them yields a picture.
    const QByteArray cases[] = {
        QByteArray("not a picture at all"),
        WithBlobHeader(QByteArray("\x89PNG\r\n\x1A\n broken", 15)),
        damagedBitmap,
        QByteArray(),
    };
    // Opaque, so the background fill is drawn and can be counted with the border's four strips.
    Image->SetTransparent(false);
    Image->SetStretch(true);
    Image->SetAspect(true);
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.left(12).toHex().toStdString());
        Image->SetVariable(Blob(bytes));
        Dc.Clear();
        Image->Print(Page, 100);
        EXPECT_TRUE(Drawn({"DrawImage", "StretchDIBits"}).isEmpty());
        const QStringList fills = Drawn({"FillRect"});
        ASSERT_EQ(fills.size(), 5);
        EXPECT_TRUE(fills[0].startsWith(QStringLiteral("FillRect 110 205 175 222 "))); // the background
        Image->StartPrint();
        // With no picture the label spends its full height, Top 5 plus Height 17.
        EXPECT_EQ(Image->SpendHeight(Page, 100), 5 + 17);
        // Frees this case's variable before the next is made under the same name.
        Image->Variable()->Free();
    }
}

TEST_F(ImageLabelTest, ZeroSizedLabelKeepingTheAspectDrawsOnlyItsBorder)
{
    OwnPicture("image.png");
    Image->SetStretch(true);
    Image->SetAspect(true);
    // With a zero width or height there is nothing to scale into, so no picture is drawn; the four
    // fills are the border strips alone, the label being transparent by default.
    for (const auto &size : {QSize(0, 17), QSize(65, 0)}) {
        SCOPED_TRACE(size.width());
        Image->SetBounds(10, 5, size.width(), size.height());
        Dc.Clear();
        Image->Print(Page, 100);
        EXPECT_TRUE(Drawn({"DrawImage"}).isEmpty());
        EXPECT_EQ(Drawn({"FillRect"}).size(), 4);
    }
}

TEST_F(ImageLabelTest, DesignViewFramesTheLabel)
{
    // The fixture is built again with true, so the label is added anew and painted with PaintTo at
    // (0, 0) instead of through a page.
    Build(true);
    Image = Add<TVrnImageLabel>(QStringLiteral("I1"));
    Image->SetBorderType(btSingle);
    OwnPicture("image.png");
    Image->SetCenter(true);
    Image->PaintTo(&Dc, 0, 0);
    // Centred in 65 x 17 gives 31 across and 7 down, as on paper but without the band's offset.
    EXPECT_EQ(Drawn({"DrawImage"}), QStringList{"DrawImage 31 7 34 9 3 2"});
    EXPECT_EQ(Drawn({"FillRect"}).value(0), QStringLiteral("FillRect 0 0 65 1 brush 0 0x00000000 0"));
}

TEST_F(ImageLabelTest, PictureIsStoredInTheDefinition)
{
    OwnPicture("image.png");
    // The bytes are taken before writing so the copy's picture can be compared byte for byte.
    const QByteArray saved = Image->Picture()->Graphic()->SaveToBytes();
    const QString text = ComponentToText(Form);
    EXPECT_TRUE(text.contains(QStringLiteral("Picture.Data = {"))) << text.toStdString();
    TForm copy(nullptr);
    // Reading into a separate form means FindComponent finds the copy's label and not the
    // original.
    TextToComponent(text, &copy);
    auto *read = dynamic_cast<TVrnImageLabel *>(copy.FindComponent(QStringLiteral("I1")));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->Picture()->Graphic(), nullptr);
    EXPECT_EQ(read->Picture()->Graphic()->SaveToBytes(), saved);
}

} // namespace
} // namespace ixo
