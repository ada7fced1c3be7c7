// A whole report written as form text, read back and written again.
#include "ModelFixture.h"

#include "framework/classes/Filer.h"
#include "report/VrnVar.h"

#include <gtest/gtest.h>

namespace ixo {
namespace {

// A report with every kind of band, a group with its bands and levels and a
// reserve space.
void BuildReport(test::ReportFixture &f)
{
    // Every object is owned by the form, so all of them are written when the form is streamed.
    TComponent *form = f.Form.get();
    f.Page->AddMainBands();
    // Order 2 differs from the default, so the read-back can prove that it was stored.
    f.Page->SetOrder(2);
    auto *group = new TVrnGroup(form);
    group->SetName(QStringLiteral("G"));
    group->SetParent(f.Page);
    // AddBands gives the group its own bands on the page. Level 3 is then checked after reading.
    group->AddBands(f.Page);
    group->SetLevel(3);
    auto *sub = new TVrnSubBand(form);
    sub->SetName(QStringLiteral("SubBand1"));
    sub->SetParent(f.Page);
    // The sub band hangs off the detail band and prints above it.
    sub->SetBand(f.Page->Detail());
    sub->SetAbove(true);
    auto *overlay = new TVrnOverlayBand(form);
    overlay->SetName(QStringLiteral("Overlay1"));
    overlay->SetParent(f.Page);
    overlay->SetFirst(false);
    auto *subData = new TVrnSubDataBand(form);
    subData->SetName(QStringLiteral("SubData1"));
    subData->SetParent(f.Page);
    subData->SetBand(f.Page->Detail());
    auto *head = new TVrnDataHeadBand(form);
    head->SetName(QStringLiteral("DataHead1"));
    head->SetParent(f.Page);
    // The head and foot bands point at the sub data band rather than at a main band. After
    // reading, the foot's MainBand must still resolve through it to the detail band.
    head->SetBand(subData);
    auto *foot = new TVrnDataFootBand(form);
    foot->SetName(QStringLiteral("DataFoot1"));
    foot->SetParent(f.Page);
    foot->SetBand(subData);
    TVrnBand *detail = f.Page->Detail();
    // The detail band reserves room for two bands of the page foot plus 5 more. The read-back
    // expects a Reserve of 2 × 20 + 5 = 45.
    detail->ReserveSpace()->SetBand(f.Page->PageFoot());
    detail->ReserveSpace()->SetBandCount(2);
    detail->ReserveSpace()->SetSpace(5);
    detail->SetBorderType(btSingle);
}

TEST(Stream, WriteReadWriteGivesTheSameText)
{
    test::ReportFixture f;
    BuildReport(f);
    // The first text is written from objects built in code.
    const QString first = ComponentToText(f.Form.get());

    // Without an owner, TextToComponent returns a new top-level form. The unique_ptr frees it and
    // everything it owns.
    std::unique_ptr<TComponent> copy(TextToComponent(first));
    ASSERT_TRUE(copy);
    const QString second = ComponentToText(copy.get());
    // The texts are compared as std::string, so a failure prints both texts in full.
    EXPECT_EQ(second.toStdString(), first.toStdString());

    auto *page = dynamic_cast<TVrnGrouppage *>(copy->FindComponent(QStringLiteral("ReportPage")));
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->Bands());
    EXPECT_EQ(page->Bands()->size(), 12u); // five main, two group, sub, overlay, sub-data, head, foot
    EXPECT_EQ(ListCount(page->Levels()), 7);
    EXPECT_EQ(ListCount(page->SubBands()), 1);
    EXPECT_EQ(ListCount(page->OverLayBands()), 1);
    EXPECT_EQ(ListCount(page->SubDataBands()), 1);
    EXPECT_EQ(ListCount(page->DataHFBands()), 2);
    EXPECT_EQ(ListCount(page->Groups()), 1);
    TVrnBand *detail = page->Detail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->ReserveSpace()->Band(), page->PageFoot());
    // Reserve is worked out from the band count and the space that were read back, not stored as
    // such.
    EXPECT_EQ(detail->ReserveSpace()->Reserve(), 2 * 20 + 5);
    auto *foot = dynamic_cast<TVrnBand *>(copy->FindComponent(QStringLiteral("DataFoot1")));
    ASSERT_TRUE(foot);
    EXPECT_EQ(foot->MainBand(), detail);
    // "Order" and "Level" are read into their fields without renaming.
    EXPECT_EQ(page->Order(), 2);
    // Unlike SetOrder in the fixture, reading leaves PageName empty. The same holds for GroupName
    // below.
    EXPECT_EQ(page->PageName(), QString());
    auto *group = dynamic_cast<TVrnGroup *>(copy->FindComponent(QStringLiteral("G")));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->Level(), 3);
    EXPECT_EQ(group->GroupName(), QString());
    // The header's band name still carries the group's name, so it was written and read as a
    // property of its own.
    EXPECT_EQ(group->Header()->BandName(), QStringLiteral("G Header"));
}

// The defined properties must follow the report's object line in this order. Each search starts at
// the last match, so a property written out of order, or missing, fails.
TEST(Stream, ReportWritesItsNineDefinedPropertiesInOrder)
{
    test::ReportFixture f;
    const QString text = ComponentToText(f.Form.get());
    const char *const names[] = {
        "PixelsPerInch = 96", "STop = ",         "SLeft = ",         "SWidth = ", "SHeight = ", "MTop = ",
        "MLeft = ",           "SAlign = alNone", "Version = vIxo1_0"};
    qsizetype at = text.indexOf(QStringLiteral("object VrnReport1: TVrnReport"));
    ASSERT_GE(at, 0) << text.toStdString();
    for (const char *name : names) {
        qsizetype next = text.indexOf(QString::fromLatin1(name), at);
        // The comparison is strict, so two names cannot match the same place in the text.
        EXPECT_GT(next, at) << name << "\n" << text.toStdString();
        at = next;
    }
}

TEST(Stream, OldAndOddEntriesAreReadAsTheFrameworkDid)
{
    // An unknown alignment keeps alNone, the version in any letter case is
    // taken, and the data set entries of older streams are dropped.
    const QString text = QStringLiteral("object F: TForm\n"
                                        "  object R: TVrnReport\n"
                                        "    SAlign = alFoo\n"
                                        "    Version = VIXO1_0\n"
                                        "    object P: TVrnGrouppage\n"
                                        "      DataSet = Table1\n"
                                        "      object SD: TVrnSubDataBand\n"
                                        "        DataSet = Table1\n"
                                        "      end\n"
                                        "    end\n"
                                        "  end\n"
                                        "end\n");
    std::unique_ptr<TComponent> form(TextToComponent(text));
    auto *report = dynamic_cast<TVrnReport *>(form->FindComponent(QStringLiteral("R")));
    ASSERT_TRUE(report);
    // The unknown alignment name leaves the default alNone instead of failing the read.
    EXPECT_EQ(report->SAlign(), alNone);
    EXPECT_EQ(report->Version(), vIXO1_0);
    auto *page = dynamic_cast<TVrnPage *>(form->FindComponent(QStringLiteral("P")));
    ASSERT_TRUE(page);
    // The data set entry is read and dropped, and the page ends with no data set.
    EXPECT_EQ(page->DataSet(), nullptr);
    EXPECT_EQ(ListCount(page->SubDataBands()), 1);
    const QString again = ComponentToText(form.get());
    // The dropped entries are not written again.
    EXPECT_FALSE(again.contains(QStringLiteral(" DataSet ="))) << again.toStdString();
    EXPECT_TRUE(again.contains(QStringLiteral("SAlign = alNone")));

    // The upper-case name ALCLIENT is read as alClient, so alignment names are matched without
    // regard to letter case.
    const QString aligned = QString(text).replace(QStringLiteral("alFoo"), QStringLiteral("ALCLIENT"));
    std::unique_ptr<TComponent> form2(TextToComponent(aligned));
    EXPECT_EQ(dynamic_cast<TVrnReport *>(form2->FindComponent(QStringLiteral("R")))->SAlign(), alClient);
}

// The main bands hold exactly two header levels. IsHeader is written only when true; false, the
// default, never appears.
TEST(Stream, LevelWritesIsHeaderOnlyWhenSet)
{
    test::ReportFixture f;
    f.Page->AddMainBands();
    const QString text = ComponentToText(f.Form.get());
    EXPECT_EQ(text.count(QStringLiteral("IsHeader = True")), 2) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("IsHeader = False")));
}

} // namespace
} // namespace ixo
