// Positions, sizes, margins and fonts at the ends of the 32-bit range run
// to a document and to rich text end with their output, no sum of two
// coordinates wrapping around; a paper no 32-bit size can hold is refused
// while the run is prepared, which ends it without output and says why.
#include "DefinitionRun.h"

namespace ixo::test {
namespace {

// A case gives the objects put in the detail band, the output the run goes to, whether an output
// file must exist, the paper width and the error text the run must return. The defaults are a
// 4.5-inch paper, an output file and the error "(none)".
struct TCoordinateCase {
    const char *Name;
    // Most cases paste a whole object here. The "band at the far edge" case gives bare property
    // lines, which set the detail band's own Left and Width instead.
    const char *Band; // inside the detail band
    TRunTo To;
    bool Output = true;
    // This text replaces 4.5 in the definition's "PageSetup.Width = 4.5" line; with the default
    // the line stays as it is.
    const char *PageWidth = "4.5";
    const char *Error = "(none)";
};

// 2147483647 and -2147483648 are the ends of the 32-bit range. The cases pair them with a width, a
// margin or another position, so that an unguarded sum such as Left + Width would wrap.
const TCoordinateCase CoordinateCases[] = {
    {"text at the far corner",
     "        object Far: TVrnTextLabel\n"
     "          Left = 2147483647\n          Top = 2147483647\n"
     "          Width = 2147483647\n          Height = 2147483647\n"
     "          BorderType = btSingle\n          AlignHorizontal = laCenter\n          Caption = 'far'\n"
     "        end\n",
     TRunTo::Document},
    {"text before the start",
     "        object Before: TVrnTextLabel\n"
     "          Left = -2147483648\n          Top = -2147483648\n          Width = 2147483647\n          Height = 17\n"
     "          BorderType = btUnderLine\n          AlignVertical = laBottom\n          Caption = 'before'\n"
     "        end\n",
     TRunTo::Document},
    {"margin and font at the ends",
     "        object Edge: TVrnTextLabel\n"
     "          Left = 10\n          Top = 1\n          Width = 100\n          Height = 17\n"
     "          BorderMargin = 2147483647\n          AlignHorizontal = laRight\n"
     "          AlignVertical = laCenterVert\n          Font.Height = -2147483648\n          Caption = 'edge'\n"
     "        end\n",
     TRunTo::Document},
    {"divider at the far edge",
     "        object Bar: TVrnVerticalDivider\n"
     "          Left = 2147483647\n          DividerWidth = 2147483647\n"
     "        end\n",
     TRunTo::Document},
    {"memo far right in rich text",
     "        object Memo: TVrnTextLabel\n"
     "          Left = 2147483647\n          Width = 2147483647\n          Height = 17\n"
     "          BorderMargin = -2147483648\n          AlignHorizontal = laRight\n          WrapText = True\n"
     "          Row = -2147483648\n          Lines.Strings = (\n            'one'\n            'two')\n"
     "        end\n",
     TRunTo::Rtf},
    {"text far right in rich text",
     "        object Tab: TVrnTextLabel\n"
     "          Left = 2147483647\n          Width = 2147483647\n          AlignHorizontal = laRight\n"
     "          Caption = 'tab'\n"
     "        end\n",
     TRunTo::Rtf},
    {"labels side by side far right in rich text",
     "        object FarTotal: TVrnTotalvarLabel\n"
     "          Left = 2147483647\n          Width = 65\n          AlignHorizontal = laRight\n"
     "        end\n"
     "        object FarText: TVrnTextLabel\n"
     "          Left = 2147483647\n          Width = 65\n          AlignHorizontal = laCenter\n"
     "          Caption = 'text'\n"
     "        end\n",
     TRunTo::Rtf},
    {"band at the far edge", "        Left = 2147483647\n        Width = 800\n", TRunTo::Document},
    {"paper wider than any size", "", TRunTo::Document, false, "-1E300",
     "A paper size of -1e+300 inches is out of range"},
};

TEST_F(DefinitionRunTest, CoordinatesAtTheEndsOfTheRangeRunAndAPaperBeyondItIsRefused)
{
    for (const TCoordinateCase &c : CoordinateCases) {
        SCOPED_TRACE(c.Name);
        QString definition = Definition({}, QLatin1String(c.Band));
        // The replacement only takes effect where Definition writes exactly "PageSetup.Width =
        // 4.5".
        definition.replace(QStringLiteral("PageSetup.Width = 4.5"),
                           QStringLiteral("PageSetup.Width = ") + QLatin1String(c.PageWidth));
        // The old output is removed first, so the existence check below reflects this run alone.
        QFile::remove(OutFile());
        EXPECT_EQ(Run(definition, c.To).toStdString(), c.Error);
        // ASSERT stops the loop at the first case whose output file is wrong, so no later case
        // reads a missing or stale file.
        ASSERT_EQ(QFile::exists(OutFile()), c.Output);
        if (c.Output && c.To == TRunTo::Document) {
            // Only a document output is read back here; rich text output is checked only for its
            // existence.
            EXPECT_NO_THROW(DocumentTexts());
        }
    }
}

} // namespace
} // namespace ixo::test
