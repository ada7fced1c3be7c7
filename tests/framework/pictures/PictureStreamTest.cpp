// A picture in a form: its "Data" (class name and saved bytes) written and
// read back for every picture class, and bad data refused.
#include "framework/classes/Filer.h"
#include "framework/graphics/pictures/Picture.h"
#include "framework/rtl/Exceptions.h"
#include "tests/common/TestUtil.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace ixo;
using ixo::test::DataDir;

namespace {

// A component that publishes one property, Picture, backed by a TPicture it creates along with
// itself, so Picture() is never null here. Its name Host is the name the form text below starts
// with.
class TPictureHost : public TComponent {
    IXO_CLASS(TPictureHost, TComponent)
public:
    explicit TPictureHost(TComponent *owner) : TComponent(owner) { SetName(QStringLiteral("Host")); }
    static void Publish(TPublisher<TPictureHost> &p) { p.Prop("Picture", &TPictureHost::Picture); }
    TPicture *Picture() const { return FPicture.get(); }

private:
    std::unique_ptr<TPicture> FPicture = std::make_unique<TPicture>();
};

// Builds the form text that a host with the given Picture.Data would be read from. The bytes go
// inside braces as upper-case hex, so a zero-length array gives empty braces.
QString FormWithData(const QByteArray &data)
{
    return QStringLiteral("object Host: TPictureHost\n  Picture.Data = {%1}\nend\n")
        .arg(QString::fromLatin1(data.toHex().toUpper()));
}

TEST(PictureStream, DataIsTheClassNameAndTheSavedBytes)
{
    TPictureHost empty(nullptr);
    // A picture with no graphic writes no Data line at all, only the object's header and its end.
    EXPECT_EQ(ComponentToText(&empty), QStringLiteral("object Host: TPictureHost\nend\n"));

    const struct {
        const char *File;
        const char *Class;
    } cases[] = {{"bmp24.bmp", "TBitmap"},   {"icon.ico", "TIcon"},      {"drawing.emf", "TMetafile"},
                 {"image.png", "TPngImage"}, {"image.gif", "TGIFImage"}, {"image.jpg", "TJPEGImage"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File);
        TPictureHost host(nullptr);
        host.Picture()->LoadFromFile(DataDir() + QStringLiteral("/pictures/") + QLatin1String(c.File));
        const QByteArray saved = host.Picture()->Graphic()->SaveToBytes();
        const QString text = ComponentToText(&host);
        const QByteArray name(c.Class);
        // The data starts with one byte holding the length of the class name, then the name, then
        // the graphic's saved bytes. For TBitmap that is the byte 7 followed by its seven letters.
        const QString expected = FormWithData(char(name.size()) + name + saved);
        // The writer may wrap the hex; compare without white space.
        EXPECT_EQ(QString(text).remove(QRegularExpression(QStringLiteral("\\s"))),
                  QString(expected).remove(QRegularExpression(QStringLiteral("\\s"))));

        // Reading the text into a fresh host must create a graphic of the named class that saves
        // the same bytes.
        TPictureHost copy(nullptr);
        TextToComponent(text, &copy);
        ASSERT_NE(copy.Picture()->Graphic(), nullptr);
        EXPECT_EQ(copy.Picture()->Graphic()->ClassName(), QLatin1String(c.Class));
        EXPECT_EQ(copy.Picture()->Graphic()->SaveToBytes(), saved);
    }
}

TEST(PictureStream, UnknownClassesAndDamagedBytesAreRefused)
{
    QFile file(DataDir() + QStringLiteral("/pictures/image.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray png = file.readAll();
    const struct {
        const char *Why;
        QByteArray Data;
    } cases[] = {
        {"no data", QByteArray()},
        {"a name longer than the data", QByteArray("\x20TPng")},
        {"a class that is no picture", QByteArray("\x0ATComponent") + png},
        {"a name without bytes", QByteArray("\x09TPngImage")},
        {"damaged bytes", QByteArray("\x09TPngImage") + png.left(png.size() - 5)},
        {"bytes of another class", QByteArray("\x0ATJPEGImage") + png},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Why);
        // Each host first holds a valid PNG. The check after the throw then shows that a refused
        // Data property clears the graphic rather than keeping the earlier one.
        TPictureHost host(nullptr);
        host.Picture()->LoadFromFile(file.fileName());
        EXPECT_THROW(TextToComponent(FormWithData(c.Data), &host), EReadError);
        EXPECT_EQ(host.Picture()->Graphic(), nullptr);
    }
}

} // namespace
