// The band manager's two lists as they are drawn on a recording device
// context: the outline's rows with their indentation, kind colours,
// right-hand texts and tree lines, the caption's mark for update levels
// that do not match, and the group list's three columns.
#include "BandManagerFixture.h"

#include "framework/gdi/RecordingDC.h"
#include "framework/graphics/Color.h"
#include "framework/rtl/SysUtils.h"

using namespace ixo;
using namespace ixo::test;

namespace {

// What one row drew, read from the log.
struct Drawn {
    struct Text {
        int32_t X;
        QString Value;
        COLORREF TextColor;
        COLORREF BkColor;
    };
    std::vector<Text> Texts;
    QStringList Segments; // "x y > x y", each line from its start
    QStringList Lines;
};

COLORREF ParseColor(const QString &hex)
{
    return COLORREF(hex.mid(2).toUInt(nullptr, 16));
}

Drawn Read(const QStringList &lines)
{
    Drawn d;
    d.Lines = lines;
    COLORREF text = 0, bk = 0;
    QString from;
    for (const QString &line : lines) {
        const QStringList w = line.split(QLatin1Char(' '));
        if (w[0] == QLatin1String("SetTextColor")) text = ParseColor(w[1]);
        if (w[0] == QLatin1String("SetBkColor")) bk = ParseColor(w[1]);
        if (w[0] == QLatin1String("MoveToEx")) from = w[1] + QLatin1Char(' ') + w[2];
        if (w[0] == QLatin1String("LineTo")) {
            const QString to = w[1] + QLatin1Char(' ') + w[2];
            d.Segments << from + QStringLiteral(" > ") + to;
            from = to;
        }
        if (w[0] == QLatin1String("ExtTextOutW")) {
            const qsizetype quote = line.indexOf(QLatin1Char('"'));
            d.Texts.push_back({w[1].toInt(), line.mid(quote + 1, line.size() - quote - 2), text, bk});
        }
    }
    return d;
}

// Paints the list on a recording device context; what each row drew.
std::vector<Drawn> PaintRows(TListBox *list)
{
    TRecordingDC dc;
    std::vector<QStringList> rows(size_t(list->Items().Count()));
    const TDrawItemEvent draw = list->OnDrawItem;
    list->OnDrawItem = [&](TWinControl *c, int i, TRect r, TOwnerDrawState s) {
        const qsizetype from = dc.Lines().size();
        draw(c, i, r, s);
        rows[size_t(i)] = dc.Lines().mid(from);
    };
    list->PaintTo(&dc, 0, 0);
    list->OnDrawItem = draw;
    std::vector<Drawn> drawn;
    for (const QStringList &lines : rows)
        drawn.push_back(Read(lines));
    return drawn;
}

// The page of the drawing tests, in the order the outline shows it:
//
//   Report Header, Page Header, Group1 Header, Group2 Header,
//   SubAbove (sub band above Detail), Detail,
//     DataHead, Data1, Nested, DataSub, DataFoot (on the data band Data1 on Detail),
//   SubBelow (sub band below Detail), Group2 Footer, Group1 Footer,
//   Page Footer, Report Footer, OverFirst, OverLast (overlays)
//
// The page's data source Orders has a guide on the detail band's level;
// Data1's data source Items has one on a level that is not Data1's.
class Outline : public BandManager {
protected:
    void SetUp() override
    {
        BandManager::SetUp();
        AddGroup("Group1", 0);
        AddGroup("Group2", 1);
        detail = page->Detail();
        AddBand<TVrnSubBand>("SubAbove", detail)->SetAbove(true);
        AddBand<TVrnSubBand>("SubBelow", detail);
        data = AddBand<TVrnSubDataBand>("Data1", detail);
        AddLevel(data, "Data1Level");
        AddBand<TVrnDataHeadBand>("DataHead", data);
        AddBand<TVrnDataFootBand>("DataFoot", data);
        AddBand<TVrnSubDataBand>("Nested", data);
        AddBand<TVrnSubBand>("DataSub", data);
        AddBand<TVrnOverlayBand>("OverFirst");
        auto *last = AddBand<TVrnOverlayBand>("OverLast");
        last->SetFirst(false);
        last->SetTopOffset(12);
        TDataSource *orders = AddSource("Orders");
        AddGuide("OrdersGuide", orders, detail->Updatelevel());
        page->SetDataSource(orders);
        TDataSource *items = AddSource("Items");
        itemsGuide = AddGuide("ItemsGuide", items, detail->Updatelevel());
        data->SetDataSource(items);
        Rebuild();
    }
    // The left edge of the right-hand texts.
    int32_t RightLeft() const
    {
        const int32_t width = manager->BandList->ClientWidth();
        return width - int32_t(Round(0.4 * width));
    }

    TVrnBand *detail = nullptr;
    TVrnSubDataBand *data = nullptr;
    TVrnDataSourceGuide *itemsGuide = nullptr;
};

// The tree lines a row of the 14-pixel outline draws: the stub at its
// depth with the vertical the band's place in its family gives (none,
// down, up or both), then the continuation lines at the given columns.
QStringList TreeLines(int row, int depth, const QString &stub, const std::vector<int> &columns)
{
    QStringList lines;
    if (stub.isEmpty()) return lines;
    const int top = 14 * row, bottom = top + 14, mid = bottom - 7, x = 10 * depth - 5;
    auto segment = [&](int x1, int y1, int x2, int y2) {
        lines << QStringLiteral("%1 %2 > %3 %4").arg(x1).arg(y1).arg(x2).arg(y2);
    };
    segment(x, mid, x + 4, mid);
    if (stub == QLatin1String("down") || stub == QLatin1String("both")) segment(x, mid, x, bottom + 1);
    if (stub == QLatin1String("up") || stub == QLatin1String("both")) segment(x, mid, x, top - 1);
    for (int column : columns)
        segment(column, top - 1, column, bottom + 1);
    return lines;
}

} // namespace

TEST_F(Outline, EachRowShowsItsDepthKindTextsAndTreeLines)
{
    struct Row {
        const char *name;
        int depth;
        TColor kind;
        const char *right; // the right-hand text, or none
        const char *stub;  // empty: no tree lines
        std::vector<int> columns;
    };
    const Row rows[] = {
        {"Report Header", 0, clBlue, nullptr, "", {}},
        {"Page Header", 0, clBlue, nullptr, "", {}},
        {"Group1 Header", 1, clGreen, nullptr, "down", {-5}},
        {"Group2 Header", 2, clGreen, nullptr, "down", {5, -5}},
        {"SubAbove", 4, clBlack, nullptr, "down", {15, 5}},
        {"Detail", 3, clBlue, "Orders", "none", {15, 5, -5}},
        {"DataHead", 5, clGreen, nullptr, "down", {35, 15, 5}},
        {"Data1", 4, clMaroon, "Items (UpdateLevels do not match)", "both", {15, 5}},
        {"Nested", 5, clMaroon, "Fill in DataSource.", "both", {35, 15, 5}},
        {"DataSub", 5, clBlack, nullptr, "both", {35, 15, 5}},
        {"DataFoot", 5, clGreen, nullptr, "up", {35, 15, 5}},
        {"SubBelow", 4, clBlack, nullptr, "up", {15, 5}},
        {"Group2 Footer", 2, clGreen, nullptr, "up", {5, -5}},
        {"Group1 Footer", 1, clGreen, nullptr, "up", {-5}},
        {"Page Footer", 0, clBlue, nullptr, "", {}},
        {"Report Footer", 0, clBlue, nullptr, "", {}},
        {"OverFirst", 0, clBlack, "PrintFirst at Offset: 0", "", {}},
        {"OverLast", 0, clBlack, "PrintLast at Offset: 12", "", {}},
    };
    const std::vector<Drawn> drawn = PaintRows(manager->BandList);
    ASSERT_EQ(drawn.size(), std::size(rows));
    for (size_t i = 0; i < drawn.size(); ++i) {
        const Row &row = rows[i];
        const Drawn &d = drawn[i];
        SCOPED_TRACE(row.name);
        ASSERT_GE(d.Texts.size(), 1u);
        EXPECT_EQ(d.Texts[0].Value, QString::fromLatin1(row.name));
        EXPECT_EQ(d.Texts[0].X, 10 * row.depth + 2);
        EXPECT_EQ(d.Texts[0].TextColor, ColorToColorRef(row.kind));
        if (row.right) {
            ASSERT_EQ(d.Texts.size(), 2u);
            EXPECT_EQ(d.Texts[1].Value, QString::fromLatin1(row.right));
            EXPECT_EQ(d.Texts[1].X, RightLeft());
            const bool mismatch = d.Texts[1].Value.endsWith(QLatin1String(" (UpdateLevels do not match)"));
            EXPECT_EQ(d.Texts[1].TextColor, ColorToColorRef(mismatch ? clRed : row.kind));
        } else {
            EXPECT_EQ(d.Texts.size(), 1u);
        }
        EXPECT_EQ(d.Segments, TreeLines(int(i), row.depth, QString::fromLatin1(row.stub), row.columns));
    }
    // The column header of the right-hand texts follows them.
    EXPECT_EQ(manager->dslabel->Left(), RightLeft());
}

TEST_F(Outline, AGroupLevelPastTheGroupsEndsTheContinuationLines)
{
    // As a hand-edited definition may leave it until the page orders its bands.
    auto *inner = dynamic_cast<TVrnGroup *>(form->FindComponent(QStringLiteral("Group2")));
    ASSERT_NE(inner, nullptr);
    inner->SetLevelDirect(7);
    const std::vector<Drawn> drawn = PaintRows(manager->BandList);
    EXPECT_EQ(drawn[3].Texts[0].Value, QStringLiteral("Group2 Header"));
    EXPECT_EQ(drawn[3].Segments, TreeLines(3, 8, QStringLiteral("down"), {65}));
    EXPECT_EQ(drawn[12].Segments, TreeLines(12, 8, QStringLiteral("up"), {65}));
}

TEST_F(Outline, ASelectedRowTakesItsKindColourAsBackground)
{
    manager->BandList->SetItemIndex(Row(data));
    const Drawn d = PaintRows(manager->BandList)[size_t(Row(data))];
    ASSERT_EQ(d.Texts.size(), 2u);
    EXPECT_EQ(d.Texts[0].BkColor, ColorToColorRef(clMaroon));
    // The mismatch shows in red behind its text.
    EXPECT_EQ(d.Texts[1].BkColor, ColorToColorRef(clRed));
}

TEST_F(Outline, AMismatchMarksTheCaptionOnceUntilTheNextRebuild)
{
    const QString plain = QStringLiteral("Band Manager for ReportPage");
    EXPECT_EQ(manager->Caption(), plain);
    for (int i = 0; i < 3; ++i)
        PaintRows(manager->BandList);
    EXPECT_EQ(manager->Caption(), QStringLiteral("* ") + plain);
    manager->UpdateLists();
    EXPECT_EQ(manager->Caption(), plain);

    // With the guide on the data band's level every row matches.
    itemsGuide->SetUpdateLevel(data->Updatelevel());
    const std::vector<Drawn> drawn = PaintRows(manager->BandList);
    EXPECT_EQ(drawn[size_t(Row(data))].Texts[1].Value, QStringLiteral("Items"));
    EXPECT_EQ(manager->Caption(), plain);
    // A data source without a guide does not match.
    itemsGuide->Free();
    PaintRows(manager->BandList);
    EXPECT_EQ(manager->Caption(), QStringLiteral("* ") + plain);
}

TEST_F(Outline, TheDetailBandAsksForADataSourceWithoutFullStop)
{
    page->SetDataSource(nullptr);
    const Drawn d = PaintRows(manager->BandList)[size_t(Row(detail))];
    ASSERT_EQ(d.Texts.size(), 2u);
    EXPECT_EQ(d.Texts[1].Value, QStringLiteral("Fill in DataSource"));
    EXPECT_EQ(d.Texts[1].TextColor, ColorToColorRef(clBlue));
}

TEST_F(BandManager, TheGroupListShowsVariableAndHandlerOrWhatIsMissing)
{
    AddGroup("Group1", 0);
    TVrnGroup *second = AddGroup("Group2", 1);
    TVrnGroup *third = AddGroup("Group3", 2);
    auto *amount = new TVrnExprVar(form);
    amount->SetName(QStringLiteral("Amount"));
    amount->SetParent(page);
    second->SetVariable(amount);
    GetPropInfo(third, QStringLiteral("OnCheckBroken"))->SetMethodName(third, QStringLiteral("Group3Broken"));
    Rebuild();

    const std::vector<Drawn> drawn = PaintRows(manager->grouplist);
    ASSERT_EQ(drawn.size(), 3u);
    auto texts = [](const Drawn &d) {
        QStringList t;
        for (const auto &text : d.Texts)
            t << text.Value;
        return t;
    };
    EXPECT_EQ(texts(drawn[0]), QStringList({"Group1", "Fill in Variable", "Fill in OnCheckBroken event."}));
    EXPECT_EQ(texts(drawn[1]), QStringList({"Group2", "Amount", "Not assigned."}));
    EXPECT_EQ(texts(drawn[2]), QStringList({"Group3", "Not assigned.", "Group3Broken"}));

    // Three columns: 30 % of the list, then 40 % of what is left, then the rest.
    TListBox *list = manager->grouplist;
    const int32_t first = 4, firstEnd = first + int32_t(Round(0.3 * list->Width()));
    const int32_t second2 = firstEnd + 1;
    const int32_t third2 = second2 + int32_t(Round(0.4 * (list->ClientWidth() - second2))) + 1;
    for (const Drawn &d : drawn) {
        ASSERT_EQ(d.Texts.size(), 3u);
        EXPECT_EQ(d.Texts[0].X, first + 2);
        EXPECT_EQ(d.Texts[1].X, second2 + 2);
        EXPECT_EQ(d.Texts[2].X, third2 + 2);
    }
    EXPECT_EQ(manager->GroupLabel->Left(), first);
    EXPECT_EQ(manager->VariableLabel->Left(), second2);
    EXPECT_EQ(manager->EventLabel->Left(), third2);
}

TEST_F(Outline, ClicksSelectInTheDesigner)
{
    ClickGroup(1);
    EXPECT_EQ(Selection(), manager->RowGroup(1));
    EXPECT_EQ(manager->RowGroup(1)->Name(), QStringLiteral("Group2"));
    // A click in the outline selects the band and leaves no group selected.
    ClickBand(data);
    EXPECT_EQ(Selection(), data);
    EXPECT_EQ(manager->grouplist->ItemIndex(), -1);
    // The keys move the selection as a click does.
    uint16_t key = VK_DOWN;
    manager->BandList->DoKeyDown(key, 0);
    EXPECT_EQ(Selection(), manager->RowBand(Row(data) + 1));
}
