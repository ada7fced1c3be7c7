// What loading the design package registers with the design host: the
// palette page and its pictures, the classes the designer creates without
// icon, the classes reports stream, and which editor each of a report's
// reference properties gets.
#include "DesignedReport.h"

#include "design/VrnPropEdit.h"
#include "design/VrnReg.h"
#include "framework/designer/EditorRegistry.h"
#include "framework/designer/Registration.h"
#include "output/IxoMeter.h"
#include "output/IxoPrev.h"
#include "report/IxoRtfC.h"
#include "report/VrnBtn.h"

#include <QImage>
#include <QtEndian>
#include <typeinfo>

using namespace ixo;
using namespace ixo::test;

namespace {

// Turns class records into their names, keeping their order. A list of classes can then be
// compared with kPalette as one QStringList, and a mismatch prints both lists.
QStringList Names(const std::vector<const TClassInfo *> &classes)
{
    QStringList names;
    for (const TClassInfo *c : classes)
        names << c->Name();
    return names;
}

const QStringList kPalette = {"TVrnvarlabel",    "TVrnTotalvarLabel",   "TVrnLine",          "TVrnShape",
                              "TVrnImageLabel",  "TVrnVerticalDivider", "TVrnCheckLabel",    "TVrnBarCodeLabel",
                              "TVrnCustomLabel", "TVrnReportButton",    "TVrnRichTextLabel", "TVrnReport",
                              "TIxoMeter",       "TIxoPreview"};

// The classes the designer makes without a palette icon.
const std::vector<const TClassInfo *> kNoIcon = {
    &TVrnTextLabel::StaticClass(),    &TVrnGroup::StaticClass(),           &TVrnPage::StaticClass(),
    &TVrnBand::StaticClass(),         &TVrnSubBand::StaticClass(),         &TVrnSubDataBand::StaticClass(),
    &TVrnGrouppage::StaticClass(),    &TVrnDataSourceGuide::StaticClass(), &TVrnDataHeadBand::StaticClass(),
    &TVrnDataFootBand::StaticClass(), &TVrnOverlayBand::StaticClass(),     &TVrnLevel::StaticClass(),
    &TVrnExprVar::StaticClass(),      &TVrnTotalvar::StaticClass(),        &TVrnDBVar::StaticClass(),
};

} // namespace

// Being on the palette page is not enough: each listed class must also be one the designer can
// create, which the loop at 344 checks.
TEST(Registration, ThePalettePageListsTheFourteenComponentsInCallOrder)
{
    EXPECT_TRUE(PalettePages().contains("IxoReporter"));
    // List equality checks membership and order together, so a registration in another order fails
    // here even with the same fourteen names.
    EXPECT_EQ(Names(PaletteClasses("IxoReporter")), kPalette);
    for (const TClassInfo *cls : PaletteClasses("IxoReporter"))
        EXPECT_TRUE(CanCreateInDesigner(*cls)) << cls->Name().toStdString();
}

// The two groups are opposites. The fifteen no-icon classes can be created in the designer but are
// absent from the palette. The two system variable classes cannot be created in the designer, yet
// GetClass finds them by name, so a stream can still rebuild them.
TEST(Registration, TheReportsOwnObjectsAreMadeWithoutIconAndTheSystemVariablesOnlyStreamed)
{
    for (const TClassInfo *cls : kNoIcon) {
        EXPECT_TRUE(CanCreateInDesigner(*cls)) << cls->Name().toStdString();
        EXPECT_FALSE(kPalette.contains(cls->Name())) << cls->Name().toStdString();
    }
    for (const TClassInfo *cls : {&TVrnDateTimeVar::StaticClass(), &TVrnPageVar::StaticClass()}) {
        EXPECT_FALSE(CanCreateInDesigner(*cls)) << cls->Name().toStdString();
        // GetClass must give back the same class record, compared by pointer, not merely one with
        // the same name.
        EXPECT_EQ(GetClass(cls->Name()), cls);
    }
}

TEST(Registration, RegisterMakesTheReportsClassesStreamable)
{
    // The run-time package registers them too; without that, Register alone does.
    std::vector<const TClassInfo *> streamed = kNoIcon;
    streamed.push_back(&TVrnDateTimeVar::StaticClass());
    streamed.push_back(&TVrnPageVar::StaticClass());
    for (const TClassInfo *cls : streamed)
        UnRegisterClass(*cls);
    for (const TClassInfo *cls : streamed)
        ASSERT_EQ(GetClass(cls->Name()), nullptr) << cls->Name().toStdString();
    Register();
    for (const TClassInfo *cls : streamed)
        EXPECT_EQ(GetClass(cls->Name()), cls) << cls->Name().toStdString();
    // After Register runs here, the palette must still hold exactly the fourteen names in order,
    // so this call adds no duplicate entries.
    EXPECT_EQ(Names(PaletteClasses("IxoReporter")), kPalette);
}

TEST(Registration, EveryPalettePictureIsA24By24BitmapOfSixteenColours)
{
    QStringList names;
    for (const QString &cls : kPalette)
        names << cls.toUpper();
    // TVrnTextLabel is not on the palette but still has a picture under its upper-cased name, so
    // fifteen bitmaps are checked.
    names << "TVRNTEXTLABEL";
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = FindImageResource(name);
        // A BMP's 14-byte file header plus its 40-byte info header make 54 bytes, enough for the
        // offsets read below. Width sits at 18, height at 22 and bit count at 28, all
        // little-endian.
        ASSERT_GE(bytes.size(), 54);
        const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
        EXPECT_EQ(bytes.left(2), "BM");
        EXPECT_EQ(qFromLittleEndian<int32_t>(b + 18), 24); // width
        EXPECT_EQ(qFromLittleEndian<int32_t>(b + 22), 24); // height
        // Four bits per pixel gives 2^4 = 16 palette entries.
        EXPECT_EQ(qFromLittleEndian<uint16_t>(b + 28), 4); // bits per pixel: 16 colours
        // Decoding the whole file confirms the header fields agree with an image Qt can actually
        // load, with a 16-entry colour table.
        const QImage image = QImage::fromData(bytes, "BMP");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(24, 24));
        EXPECT_EQ(image.colorCount(), 16);
    }
    // The host finds a palette class's picture by its class name.
    for (const TClassInfo *cls : PaletteClasses("IxoReporter"))
        EXPECT_EQ(PaletteImage(*cls), FindImageResource(cls->Name())) << cls->Name().toStdString();
    // The text-label picture belongs to no palette class, so it is checked apart from the loop
    // above.
    EXPECT_TRUE(FindImageResource("TVRNTEXTLABEL").size() > 0);
}

TEST_F(DesignedReport, EachReferenceOfAReportGetsItsEditor)
{
    // The data-set page and band have no parent. Their DataSet editor is still expected, since it
    // is chosen by class and property rather than by placement.
    auto *dataSetPage = Make<TDataSetPage>(form, nullptr, "DataSetPage");
    auto *dataSetBand = Make<TDataSetBand>(form, nullptr, "DataSetBand");
    const struct {
        TPersistent *instance;
        const char *prop;
        const std::type_info &editor;
    } cases[] = {
        {amountLabel, "Variable", typeid(TVrnVarProperty)},
        {group, "Variable", typeid(TVrnVarProperty)},
        {total, "Variable", typeid(TVrnVarProperty)},
        {totalLabel, "TotalVariable", typeid(TVrnTotalVarProperty)},
        {totalLabel, "Level", typeid(TVrnTotalLevelProperty)},
        {amount, "UpdateLevel", typeid(TVrnLevelProperty)},
        {guide, "UpdateLevel", typeid(TVrnLevelProperty)},
        {detail, "Updatelevel", typeid(TVrnReadOnlySubProperty)},
        {group, "Header", typeid(TVrnReadOnlySubProperty)},
        {subBand, "Band", typeid(TVrnReadOnlySubProperty)},
        {detail->ReserveSpace(), "Band", typeid(TVrnReserveBandProperty)},
        {guide, "DataSource", typeid(TVrnDataSourceDSGProperty)},
        {dataSetPage, "DataSet", typeid(TVrnDataSetProperty)},
        {dataSetBand, "DataSet", typeid(TVrnDataSetProperty)},
        // Not the package's: a data source elsewhere is a plain reference.
        {page1, "DataSource", typeid(TComponentProperty)},
    };
    for (const auto &c : cases) {
        // The property is looked up on the instance's class. A null result stops this case and
        // prints the property name.
        const TPropInfo *prop = c.instance->ClassType()->FindProperty(QString::fromLatin1(c.prop));
        ASSERT_NE(prop, nullptr) << c.prop;
        std::unique_ptr<TPropertyEditor> editor = CreatePropertyEditor(module, {c.instance}, prop);
        ASSERT_NE(editor, nullptr) << c.prop;
        // typeid on a reference to a polymorphic object gives its dynamic type. The check is exact
        // equality, so a subclass of the expected editor would fail it just as a different editor
        // would.
        const TPropertyEditor &got = *editor;
        EXPECT_EQ(typeid(got), c.editor) << c.instance->ClassName().toStdString() << "." << c.prop << " got "
                                         << typeid(got).name();
    }
}
