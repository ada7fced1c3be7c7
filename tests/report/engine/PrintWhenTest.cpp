// OnPrintWhen is asked once each time the engine prints a band, however many
// steps the printing takes (the room test, a page break, the pieces of a
// stretching band).
#include "EngineFixture.h"

#include <QRegularExpression>

namespace ixo {
namespace {

using test::EngineTest;

TEST_F(EngineTest, OnPrintWhenIsAskedOncePerBandPrint)
{
    struct Case {
        const char *what;
        bool stretch;
        bool answer;
        int printableHeight;
        int printed; // detail lines in the document
    };
    const Case cases[] = {
        {"a fixed band", false, true, 1000, 3},
        {"a stretching band", true, true, 1000, 3},
        {"a band that does not print", false, false, 1000, 0},
        {"a stretching band that does not print", true, false, 1000, 0},
        // One record a page: the second and third break the page first.
        {"a fixed band breaking the page", false, true, 70, 3},
        {"a stretching band breaking the page", true, true, 70, 3},
    };
    KeyedDetail({{"1", 0}, {"2", 0}, {"3", 0}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetPrintableHeight(c.printableHeight);
        Page->Detail()->SetStretch(c.stretch);
        int asked = 0;
        Page->Detail()->OnPrintWhen = [&](TVrnBand *, bool &print) {
            ++asked;
            print = c.answer;
        };
        const QStringList texts = RunTexts();
        EXPECT_EQ(texts.filter(QRegularExpression(QStringLiteral("^p\\d [123]$"))).size(), c.printed)
            << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(asked, 3);
    }
}

TEST_F(EngineTest, OnPrintWhenOfARepeatedBandIsAskedOnceForEachPageItRepeatsOn)
{
    // One record a page below a group header that repeats on each new page.
    SetPrintableHeight(80);
    KeyedDetail({{"1", 0}, {"2", 0}, {"3", 0}});
    auto *group = new TVrnGroup(Form);
    group->SetName(QStringLiteral("Group"));
    group->SetParent(Page);
    group->AddBands(Page);
    TVrnBand *header = group->Header();
    header->SetHeight(10);
    header->SetNewPageRepeat(true);
    Text(header, QStringLiteral("GH"));
    int asked = 0;
    header->OnPrintWhen = [&](TVrnBand *, bool &print) {
        ++asked;
        print = true;
    };
    // Printed for the group, then at the top of pages 2 to 4 (the group
    // footer takes the fourth).
    const QStringList texts = RunTexts();
    EXPECT_EQ(texts.filter(QStringLiteral("GH")).size(), 4) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(asked, 4);
}

} // namespace
} // namespace ixo
