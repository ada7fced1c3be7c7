// What the Data Control Center lists and how it draws it: the rows of the
// five lists from one page, the fields of the current guide, and the used
// and unmatched marks with their colours on a recording device context.
#include "DataControlFixture.h"

#include "framework/forms/StdCtrls.h"
#include "framework/gdi/RecordingDC.h"
#include "framework/graphics/Color.h"

using namespace ixo;
using namespace ixo::test;

namespace {

QString Flag(bool value, const char *name)
{
    return value ? QString::fromLatin1(name) : QStringLiteral("-");
}

QStringList Texts(const TListBox *list)
{
    return const_cast<TListBox *>(list)->Items().ToQStringList();
}

// The colour given to the text drawn last before `text`, as the log writes
// colours; the line of that drawing must exist.
QString ColorBefore(const QStringList &log, const QString &text, const char *setter)
{
    const QString drawn = QLatin1Char('"') + text + QLatin1Char('"');
    QString color;
    for (const QString &line : log) {
        if (line.startsWith(QLatin1String(setter))) color = line.section(QLatin1Char(' '), 1, 1);
        if (line.startsWith(QLatin1String("ExtTextOutW")) && line.contains(drawn)) return color;
    }
    return QStringLiteral("not drawn");
}

QString Hex(TColor color)
{
    return QStringLiteral("0x%1")
        .arg(uint32_t(ColorToRGB(color)), 8, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QLatin1String("0X"), QLatin1String("0x"));
}

} // namespace

TEST_F(DataControl, TheListsShowEveryVariableOfThePageWithTheirMarks)
{
    Refresh();
    QStringList guides;
    for (const auto &row : window->DsgList())
        guides << QStringLiteral("%1|%2|%3")
                      .arg(Flag(row->CreateVariables, "auto"), row->DataSourceName, row->UpdateLevelName);
    // Guide2's data source is not among the page's: it has no row.
    EXPECT_EQ(guides, QStringList({"auto|OrdersSource|DetailLevel"}));
    EXPECT_EQ(window->DataSourceList->RowCount(), 1);
    EXPECT_EQ(window->DataSourceList->Rows(0), QStringList({" ", "OrdersSource", "DetailLevel"}));

    QStringList exprs;
    for (const auto &row : window->ExprList())
        exprs << QStringList{row->ExprName, row->ExprLevelName, row->ExprEventName, row->ExprTypeName,
                             Flag(row->Used, "used")}
                     .join(QLatin1Char('|'));
    EXPECT_EQ(exprs, QStringList({
                         "Tax|DetailLevel|TaxGetData|Float|used",
                         // Totalled by NoteTotal.
                         "Note|Fill in UpdateLevel.|Fill in OnGetData event.|String|used",
                         // Used only by the group.
                         "Rate|HeadLevel|Fill in OnGetData event.|Currency|used",
                         "Spare|DetailLevel|Fill in OnGetData event.|Boolean|-",
                     }));
    EXPECT_EQ(Texts(window->ExprVarList), QStringList({"Tax", "Note", "Rate", "Spare"}));

    QStringList totals;
    for (const auto &row : window->TotalList())
        totals << QStringList{row->TotalName, row->TotalLevelName, row->TotalVarName, Flag(row->Used, "used"),
                              Flag(row->LevelMatch, "match")}
                      .join(QLatin1Char('|'));
    EXPECT_EQ(totals, QStringList({
                          "TaxTotal|HeadLevel|Tax|used|-",
                          // Its variable has no level: nothing to disagree with.
                          "NoteTotal|HeadLevel|Note|-|match",
                          "EmptyTotal|Fill in UpdateLevel.|Fill in Variable.|-|match",
                      }));
    EXPECT_EQ(Texts(window->TotalVarList), QStringList({"TaxTotal", "NoteTotal", "EmptyTotal"}));

    QStringList dbs;
    for (const auto &row : window->DBList())
        dbs << QStringList{row->DBName,    row->DataSourceName,     row->DataField,
                           row->LevelName, Flag(row->Used, "used"), Flag(row->LevelMatch, "match")}
                   .join(QLatin1Char('|'));
    // The automatic variables are not among them; DBCustomer's guide runs at DetailLevel.
    EXPECT_EQ(dbs, QStringList({
                       "DBCustomer|OrdersSource|Customer|HeadLevel|used|-",
                       "DB|Fill in DataSource.|Fill in Field.|Fill in UpdateLevel.|-|match",
                   }));
    EXPECT_EQ(Texts(window->DBVarList), QStringList({"DBCustomer", "DB"}));
}

TEST_F(DataControl, ADatabaseVariableMatchesTheGuideOfItsOwnDataSource)
{
    // OrdersSource stands among the page's data sources as another
    // module's, and a data source of the same name has a guide at
    // HeadLevel: DBCustomer (HeadLevel) still disagrees with its own
    // source's guide (DetailLevel).
    std::unique_ptr<TDataSource> twin(new TDataSource(nullptr));
    twin->SetName(QStringLiteral("OrdersSource"));
    page->FullDSNames()[0] = QStringLiteral("Module2.OrdersSource");
    page->FullDSList().emplace_back(twin.get());
    page->FullDSNames() << QStringLiteral("OrdersSource");
    TVrnDataSourceGuide *twinGuide = MakeGuide("TwinGuide", twin.get());
    twinGuide->SetUpdateLevel(head->Updatelevel());
    Refresh();
    ASSERT_EQ(window->DBList().size(), 2u);
    EXPECT_EQ(window->DBList()[0]->DataSourceName, QStringLiteral("OrdersSource"));
    EXPECT_FALSE(window->DBList()[0]->LevelMatch);
    // Each row's field lists are its own guide's.
    ASSERT_EQ(window->DsgList().size(), 2u);
    EXPECT_EQ(window->DsgList()[0]->DataSourceName, QStringLiteral("Module2.OrdersSource"));
    EXPECT_EQ(Texts(window->clist), QStringList({"Amount", "Customer"}));
    window->DataSourceList->SetRow(1);
    window->DataSourceListClick(window->DataSourceList);
    EXPECT_TRUE(Texts(window->clist).isEmpty());
    twinGuide->Free();
}

TEST_F(DataControl, TheFieldListsSplitTheCurrentGuidesFieldsIntoDefinedAndAvailable)
{
    auto *more = new TMemDataSet(form);
    TDataSource *source = MakeSource("MoreSource", more, {"Id", "Name", "Total"}, true);
    MakeGuide("Guide3", source);
    MakeAutoVar("moreTotalVar", source, "Total");
    MakeAutoVar("moreIdVar", source, "Id");
    Refresh();
    ASSERT_EQ(window->DsgList().size(), 2u);
    // Row 0 is current after a refresh.
    EXPECT_EQ(Texts(window->clist), QStringList({"Amount", "Customer"}));
    EXPECT_TRUE(Texts(window->flist).isEmpty());

    window->DataSourceList->SetRow(1);
    window->DataSourceListClick(window->DataSourceList);
    // Defined in the page's order, available in the data set's.
    EXPECT_EQ(Texts(window->clist), QStringList({"Total", "Id"}));
    EXPECT_EQ(Texts(window->flist), QStringList({"Name"}));

    // A data set that raises while listing its fields offers none.
    auto *failing = new TFailingDataSet(form);
    failing->SetName(QStringLiteral("FailingData"));
    source->SetDataSet(failing);
    failing->Fail = true;
    window->DataSourceListClick(window->DataSourceList);
    EXPECT_TRUE(Texts(window->flist).isEmpty());
    EXPECT_EQ(Texts(window->clist), QStringList({"Total", "Id"}));
    failing->Fail = false;
}

TEST_F(DataControl, MarksAndColoursAreDrawnOnTheLists)
{
    Refresh();
    const QString green = Hex(clGreen), red = Hex(clRed);

    TRecordingDC exprDC;
    window->ExprVarList->PaintTo(&exprDC, 0, 0);
    EXPECT_EQ(ColorBefore(exprDC.Lines(), QStringLiteral("> Tax"), "SetTextColor"), green);
    // The whole row of a used variable is green; an unused one keeps the list's text colour.
    EXPECT_EQ(ColorBefore(exprDC.Lines(), QStringLiteral("TaxGetData"), "SetTextColor"), green);
    EXPECT_NE(ColorBefore(exprDC.Lines(), QStringLiteral("Spare"), "SetTextColor"), green);

    // A selected row takes the colour as its background.
    window->TotalVarList->SetSelected(0, true);
    TRecordingDC totalDC;
    window->TotalVarList->PaintTo(&totalDC, 0, 0);
    EXPECT_EQ(ColorBefore(totalDC.Lines(), QStringLiteral("> TaxTotal"), "SetBkColor"), green);
    EXPECT_EQ(ColorBefore(totalDC.Lines(), QStringLiteral("* HeadLevel"), "SetBkColor"), red);
    // The red is the level column's only.
    EXPECT_EQ(ColorBefore(totalDC.Lines(), QStringLiteral("Tax"), "SetBkColor"), green);
    EXPECT_EQ(ColorBefore(totalDC.Lines(), QStringLiteral("NoteTotal"), "SetTextColor"), Hex(clWindowText));

    TRecordingDC dbDC;
    window->DBVarList->PaintTo(&dbDC, 0, 0);
    EXPECT_EQ(ColorBefore(dbDC.Lines(), QStringLiteral("> DBCustomer"), "SetTextColor"), green);
    EXPECT_EQ(ColorBefore(dbDC.Lines(), QStringLiteral("* HeadLevel"), "SetTextColor"), red);
    EXPECT_EQ(ColorBefore(dbDC.Lines(), QStringLiteral("Fill in UpdateLevel."), "SetTextColor"), Hex(clWindowText));

    // The current guide's used field.
    TRecordingDC fieldDC;
    window->clist->PaintTo(&fieldDC, 0, 0);
    EXPECT_EQ(ColorBefore(fieldDC.Lines(), QStringLiteral("> Amount"), "SetTextColor"), green);
    EXPECT_EQ(ColorBefore(fieldDC.Lines(), QStringLiteral("Customer"), "SetTextColor"), Hex(clWindowText));
}

TEST_F(DataControl, TheGridDrawsEachGuidesCheckBox)
{
    auto *more = new TMemDataSet(form);
    MakeGuide("Guide3", MakeSource("MoreSource", more, {"Id"}, true))->SetCreateVariables(false);
    Refresh();
    TRecordingDC dc;
    window->DataSourceList->PaintTo(&dc, 0, 0);
    const QStringList &log = dc.Lines();
    // Row 0 (current: navy) with its X, row 1 (white) without one; each
    // square 12 x 12 at 5, 3 of its cell.
    const TRect first = window->DataSourceList->CellRect(0, 0), second = window->DataSourceList->CellRect(0, 1);
    auto at = [&](const QString &line) { return log.indexOf(line); };
    const int square0 = at(QStringLiteral("Rectangle %1 %2 %3 %4")
                               .arg(first.Left + 5)
                               .arg(first.Top + 3)
                               .arg(first.Left + 17)
                               .arg(first.Top + 15));
    const int square1 = at(QStringLiteral("Rectangle %1 %2 %3 %4")
                               .arg(second.Left + 5)
                               .arg(second.Top + 3)
                               .arg(second.Left + 17)
                               .arg(second.Top + 15));
    ASSERT_GE(square0, 0);
    ASSERT_GT(square1, square0);
    const QString cross = QStringLiteral("LineTo %1 %2").arg(first.Left + 15).arg(first.Top + 13);
    EXPECT_GT(at(cross), square0);
    EXPECT_LT(at(cross), square1);
    EXPECT_EQ(log.mid(square1).filter(QLatin1String("LineTo")).size(), 0);
    EXPECT_NE(log.mid(0, square0).filter(QStringLiteral("brush 0 %1").arg(Hex(clNavy))).size(), 0);
    EXPECT_EQ(window->DsgList()[1]->CheckRect,
              Rect(second.Left + 5, second.Top + 3, second.Left + 17, second.Top + 15));
    EXPECT_EQ(ColorBefore(log, QStringLiteral("OrdersSource"), "SetTextColor"), Hex(clWhite));
    EXPECT_EQ(ColorBefore(log, QStringLiteral("MoreSource"), "SetTextColor"), Hex(clBlack));
}

TEST_F(DataControl, ANarrowListDrawsNoColumnOfNegativeWidth)
{
    Refresh();
    window->SetClientWidth(6);
    for (TListBox *list : {window->ExprVarList, window->TotalVarList, window->DBVarList}) {
        ASSERT_LE(list->Width(), 5);
        TRecordingDC dc;
        list->PaintTo(&dc, 0, 0);
        for (const QString &line : dc.Lines().filter(QLatin1String("ExtTextOutW"))) {
            const QStringList parts = line.split(QLatin1Char(' '));
            EXPECT_LE(parts[4].toInt(), parts[6].toInt()) << line.toStdString();
        }
    }
}
