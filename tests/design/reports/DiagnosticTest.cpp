// The diagnostic report of a group page: small pages and the rows each
// gives in its sections, caught as they print, with the summaries; the
// suggestions' UTF-16 stream; which page is examined.
#include "ReportsFixture.h"

#include "design/IxoOView.h"
#include "design/PageMan.h"
#include "design/ixodiag.h"
#include "framework/classes/PropInfo.h"
#include "framework/graphics/Color.h"

#include <functional>

namespace ixo::test {
namespace {

// Reads the bytes as UTF-16 in the machine's byte order; an odd trailing byte is dropped by size /
// 2. A leading byte-order mark would be kept as a character, so callers pass the bytes after it
// with mid(2).
QString Utf16(const QByteArray &bytes)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
}

class Diagnostic : public DesignReports {
protected:
    // Caches the page's detail band and the two levels after the base fixture has built the page.
    // The per-case loop calls TearDown and SetUp, so these pointers are refreshed for each fresh
    // page.
    void SetUp() override
    {
        DesignReports::SetUp();
        detail = page->Detail();
        detailLevel = detail->Updatelevel();
        headLevel = page->PageHead()->Updatelevel();
    }

public:
    // The rows of the sections and the two summaries, "<section>: <text>",
    // in the order they print.
    QStringList Diagnose(IDesigner *designer, TVrnPage *examined)
    {
        // A new diagnostic form is made on each call. Its bands and variables are found by name,
        // so handlers from an earlier call never carry over.
        TIxoDiagForm diag(nullptr);
        diag.PageDesigner = designer;
        QStringList found;
        // Each section pairs the band whose printing is caught, the variable read at that moment,
        // and the tag that prefixes the row.
        const struct {
            const char *Band, *Var, *Tag;
        } sections[] = {
            {"Blank", "BlankVar", "Blank"},
            {"Update", "UpdateVar", "Update"},
            {"BlankLabels", "BlanklabVar", "BlankLabels"},
            {"BlankLabelsFooter", "blanklabsum", "BlankSum"},
            {"Misc", "MiscVar", "Misc"},
            {"MiscFooter", "MiscSumVar", "MiscSum"},
        };
        for (const auto &s : sections) {
            auto *band = dynamic_cast<TVrnBand *>(diag.FindComponent(QLatin1String(s.Band)));
            auto *var = dynamic_cast<TVrnVar *>(diag.FindComponent(QLatin1String(s.Var)));
            // A missing name fails the test and returns an empty list, so the caller's comparison
            // fails too instead of crashing on a null pointer.
            if (!band || !var) {
                ADD_FAILURE() << s.Band;
                return {};
            }
            const QString tag = QLatin1String(s.Tag);
            // found is captured by reference, which is valid only because DiagProc runs inside
            // this call. Each print of the band appends one row, so rows come out in print order
            // and a band printed twice gives two rows.
            band->OnBeforePrint = [&found, var, tag](TVrnBand *) {
                QString text = var->AsString();
                // A memo reads with its byte-order mark.
                if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
                found << tag + QStringLiteral(": ") + text;
            };
        }
        diag.DiagProc(report, examined);
        return found;
    }
    // Giving the page a data source named Source1 removes the page's own "nil DataSource" Blank
    // row from the findings.
    TDataSource *AddSource()
    {
        auto *source = Make<TDataSource>(nullptr, QStringLiteral("Source1"));
        page->SetDataSource(source);
        return source;
    }
    template <class L> L *AddLabel(TVrnBand *band, const char *name) { return Make<L>(band, QLatin1String(name)); }
    // Sets only the event's handler name. Whether it counts as filled in depends on the designer
    // passed to Diagnose, as the test at 693 shows.
    static void NameHandler(TComponent *c, const char *event, const char *handler)
    {
        GetPropInfo(c, QLatin1String(event))->SetMethodName(c, QLatin1String(handler));
    }

    TVrnBand *detail = nullptr;
    TVrnLevel *detailLevel = nullptr, *headLevel = nullptr;
};

// The closing rows of the two summary sections. AllValid and NoMisc follow a page whose labels
// raise nothing; NoLabels and NoLabelsMisc follow a page with no labels at all; MiscFound follows
// any Misc row.
const QString AllValid = QStringLiteral("BlankSum: All VarLabels Have valid variables. No errors to report.");
const QString NoMisc = QStringLiteral("MiscSum: No miscellaneous errors to report.");
const QString MiscFound =
    QStringLiteral("MiscSum: The above errors effect the appearance of your report, and should probably be fixed.");
const QString NoLabels = QStringLiteral("BlankSum: There are no labels to check.");
const QString NoLabelsMisc = QStringLiteral("MiscSum: There are no Labels to check.");
const QString BlankSummary = QStringLiteral(
    "The above errors were caused by varlabels having both nil variables and nil Lines properties. The new VarLabels "
    "have both of these properties, and one of the two should not be nil.  The new VarLabels can be used to display "
    "their Lines property much like The old TextLabels used to, or they can also be set to display variables, just "
    "like VarLabels used to. Make sure that either the varlabels get valid variables, or they get a non-nil value for "
    "their lines property before they print.");

// One scenario: Build adds to the fresh page and returns the full list of rows Diagnose should
// give, in print order.
struct TCase {
    const char *Name;
    // Builds the page and answers the rows expected.
    std::function<QStringList(Diagnostic &)> Build;
};

TEST_F(Diagnostic, EachSmallPageGivesItsFindings)
{
    const TCase cases[] = {
        {"a valid variable label prints no rows",
         [](Diagnostic &t) {
             t.AddSource();
             // A variable on the detail level placed on the detail band matches its band, so only
             // the two summaries remain.
             t.AddLabel<TVrnvarlabel>(t.detail, "Shown")->SetVariable(t.AddVar(QStringLiteral("V"), t.detailLevel));
             return QStringList{AllValid, NoMisc};
         }},
        {"a page without data source or labels",
         [](Diagnostic &) {
             // With no data source and no events, the page itself is reported, and both summaries
             // say there are no labels.
             return QStringList{QStringLiteral("Blank: The TVrnGroupPage, Page1, has a nil DataSource and one or both "
                                               "of the OnDataStart and OnDataSkip events are not filled in."),
                                NoLabels, NoLabelsMisc};
         }},
        {"sub-data bands need a data source or both walk events",
         [](Diagnostic &t) {
             t.AddSource();
             auto *filled = t.AddBand<TVrnSubDataBand>(QStringLiteral("Filled"), t.detail);
             NameHandler(filled, "OnDataStart", "FilledStart");
             NameHandler(filled, "OnDataSkip", "FilledSkip");
             // Half names only OnDataStart, so it alone is reported. Filled names both events and
             // is passed over.
             auto *half = t.AddBand<TVrnSubDataBand>(QStringLiteral("Half"), t.detail);
             NameHandler(half, "OnDataStart", "HalfStart");
             return QStringList{QStringLiteral("Blank: The TVrnSubDataBand, Half, has a nil DataSource and one or "
                                               "both of the OnDataStart and OnDataSkip events are not filled in."),
                                NoLabels, NoLabelsMisc};
         }},
        {"update levels of labels, totals and the data source's guide",
         [](Diagnostic &t) {
             TDataSource *source = t.AddSource();
             // The guide's data source updates on the head level while the detail band is on the
             // detail level, which gives the first Update row.
             auto *guide = t.Make<TVrnDataSourceGuide>(t.page, QStringLiteral("Guide1"));
             guide->SetDataSource(source);
             guide->SetUpdateLevel(t.headLevel);
             TVrnGroup *group = t.AddGroup(QStringLiteral("G"), 0);
             TVrnExprVar *detailVar = t.AddVar(QStringLiteral("DetailVar"), t.detailLevel);
             TVrnExprVar *headVar = t.AddVar(QStringLiteral("HeadVar"), t.headLevel);
             // On a group header another level is fine, and so are page and date variables anywhere.
             t.AddLabel<TVrnvarlabel>(group->Header(), "OnHeader")->SetVariable(detailVar);
             // The page variable is on the head level yet sits on the detail band, and no row is
             // expected for it.
             auto *pageNo = t.Make<TVrnPageVar>(t.page, QStringLiteral("PageNo"));
             pageNo->SetUpdateLevel(t.headLevel);
             t.AddLabel<TVrnvarlabel>(t.detail, "PageNoLabel")->SetVariable(pageNo);
             // The head-level variable on the detail band gives the Wrong row.
             t.AddLabel<TVrnCheckLabel>(t.detail, "Wrong")->SetVariable(headVar);
             // A band without a level: a finding only for a variable that has one.
             auto *bare = t.AddBand<TVrnSubBand>(QStringLiteral("Bare"), t.detail);
             bare->SetColor(clWhite);
             t.AddLabel<TVrnvarlabel>(bare, "OnBare")->SetVariable(detailVar);
             // Neither the variable nor the band has a level, so no row is expected. OnBare gets a
             // row because its variable does have one.
             t.AddLabel<TVrnvarlabel>(bare, "BothBare")->SetVariable(t.AddVar(QStringLiteral("NoLevel"), nullptr));
             auto *sum = t.Make<TVrnTotalvar>(t.page, QStringLiteral("Sum"));
             sum->SetVariable(detailVar);
             // Sum updates on the head level while its variable DetailVar is on the detail level,
             // which gives the SumLabel row.
             sum->SetUpdateLevel(t.headLevel);
             t.AddLabel<TVrnTotalvarLabel>(t.detail, "SumLabel")->SetTotalVariable(sum);
             // The detail band's name comes from the fixture, so it is read here rather than
             // written into the text.
             const QString detailName = t.detail->Name();
             return QStringList{
                 QStringLiteral("Update: The DataSources updatelevel is different than the Detail bands updatelevel"),
                 QStringLiteral(
                     "Update: Wrong's variable, HeadVar, has a different UpdateLevel than Wrong's parent, ") +
                     detailName,
                 QStringLiteral("Update: OnBare's variable, DetailVar, has a different UpdateLevel than OnBare's "
                                "parent, Bare"),
                 QStringLiteral("Update: SumLabel's TotalVariable, Sum, has a different UpdateLevel than SumLabel's "
                                "TotalVariable 's variable's UpdateLevel. SumLabel's TotalVariable's variable is "
                                "DetailVar"),
                 AllValid,
                 NoMisc};
         }},
        {"blank labels",
         [](Diagnostic &t) {
             t.AddSource();
             TVrnExprVar *v = t.AddVar(QStringLiteral("V"), t.detailLevel);
             // A caption together with Lines gives the Both row. Nothing, with neither a variable,
             // a caption nor lines, gives the next row.
             auto *both = t.AddLabel<TVrnvarlabel>(t.detail, "Both");
             both->SetCaption(QStringLiteral("c"));
             both->SetLines(QStringList{"l"});
             t.AddLabel<TVrnvarlabel>(t.detail, "Nothing");
             auto *capped = t.AddLabel<TVrnvarlabel>(t.detail, "Capped");
             capped->SetVariable(v);
             capped->SetCaption(QStringLiteral("c"));
             // Each of these four labels has no variable; the image label also has no picture.
             // Each therefore gives its own row, and together they produce the blank-label
             // summary.
             t.AddLabel<TVrnCheckLabel>(t.detail, "Check1");
             t.AddLabel<TVrnBarCodeLabel>(t.detail, "Bars1");
             t.AddLabel<TVrnImageLabel>(t.detail, "Image1");
             t.AddLabel<TVrnTotalvarLabel>(t.detail, "Total1");
             return QStringList{
                 QStringLiteral("BlankLabels: Both has its caption and its Lines property set. The Lines property "
                                "will not be displayed."),
                 QStringLiteral("BlankLabels: Nothing has no variable, its lines property is nil, and its caption is "
                                "blank. "),
                 QStringLiteral("BlankLabels: Capped has its variable and its caption set. The caption property will "
                                "not be displayed. "),
                 QStringLiteral("BlankLabels: The TVrnCheckLabel Check1 has no variable"),
                 QStringLiteral("BlankLabels: The TVrnBarCodeLabel Bars1 has no variable"),
                 QStringLiteral("BlankLabels: The TVrnImageLabel Image1 has no variable or picture filled in."),
                 QStringLiteral("BlankLabels: Total1 has no variable"),
                 QStringLiteral("BlankSum: ") + BlankSummary,
                 NoMisc};
         }},
        {"labels whose settings work against each other",
         [](Diagnostic &t) {
             t.AddSource();
             auto *wrapped = t.AddLabel<TVrnTextLabel>(t.detail, "Wrapped");
             wrapped->SetCaption(QStringLiteral("w"));
             // Wrapping turns stretching on; this label keeps it off.
             wrapped->SetWrapText(true);
             wrapped->SetStretch(false);
             auto *stretched = t.AddLabel<TVrnTextLabel>(t.detail, "Stretched");
             stretched->SetCaption(QStringLiteral("s"));
             stretched->SetStretch(true);
             // Tinted gets a row for its changed colour. The shape gets the same colour without
             // any row.
             auto *tinted = t.AddLabel<TVrnTextLabel>(t.detail, "Tinted");
             tinted->SetCaption(QStringLiteral("t"));
             tinted->SetColor(clYellow);
             auto *shape = t.AddLabel<TVrnShape>(t.detail, "Box");
             shape->SetColor(clYellow);
             auto *memo = t.AddLabel<TVrnvarlabel>(t.detail, "Memo");
             // The memo-typed variable on a label whose WrapText or Stretch is off gives the Memo
             // row.
             memo->SetVariable(t.AddVar(QStringLiteral("Notes"), t.detailLevel, dtypeMemo));
             const QString detailName = t.detail->Name();
             return QStringList{
                 AllValid,
                 QStringLiteral("Misc: The label Wrapped has its Stretch property  set to false, but its WrapText "
                                "property is set to True. This means that Wrapped will wrap text to a new line if "
                                "necessary, but it will not grow in height in order to do so. You may have done this "
                                "intentionally, but be careful to make sure that eitherWrapped's height is big "
                                "enough to accomodate any possible caption it may get, or its Stretch property gets "
                                "set to True."),
                 QStringLiteral("Misc: The label Stretched has its Stretch property  set to True, but the Stretch "
                                "property of its band is false.   This may be intentional, but be sure that if "
                                "Stretched needs to stretch, that ") +
                     detailName +
                     QStringLiteral(" is tall enough to allow it to grow as tall as it needs to be.The label "
                                    "Stretched has its Stretch property set to true, but its WrapText property is set "
                                    "to false. This means that Stretched will grow in height if necessary, but it "
                                    "will not wrap text, so it probably won't have a chance to grow in height. This "
                                    "probably is not the result you planned on. If you want the label to wrap text "
                                    "when necessary, set Stretch to true, and WrapText to true."),
                 QStringLiteral("Misc: You have changed the color of Tinted from its default, but you have left its "
                                "transparent property to True.  Transparent must be set to false in order to change "
                                "the color of a label, otherwise the label will be the same color as whatever is "
                                "underneath it."),
                 QStringLiteral("Misc: Memo's variable, Notes is of type dTypeMemo, but Memo has its WrapText or "
                                "Stretch property set to false. Both of these properties should probably be set to "
                                "true. Otherwise, the label will not wrap or move text down to the  next line when "
                                "text goes beyond the end of the label."),
                 MiscFound};
         }},
    };
    // TearDown then SetUp rebuilds the fixture, so each case starts from the base page with no
    // objects left from the previous case.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        const QStringList expected = c.Build(*this);
        EXPECT_EQ(Diagnose(module, page), expected);
        // Besides the rows, printing must leave the fixture's error list empty.
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    }
}

// Without a designer, a named handler is not counted as filled in, so the same band that passes
// with the module is reported.
TEST_F(Diagnostic, WithoutADesignerNoEventCountsAsFilledIn)
{
    AddSource();
    auto *filled = AddBand<TVrnSubDataBand>(QStringLiteral("Filled"), detail);
    NameHandler(filled, "OnDataStart", "FilledStart");
    NameHandler(filled, "OnDataSkip", "FilledSkip");
    EXPECT_TRUE(Diagnose(module, page).filter(QStringLiteral("Blank:")).isEmpty());
    EXPECT_EQ(Diagnose(nullptr, page).filter(QStringLiteral("Blank:")),
              QStringList(QStringLiteral("Blank: The TVrnSubDataBand, Filled, has a nil DataSource and one or both of "
                                         "the OnDataStart and OnDataSkip events are not filled in.")));
}

TEST_F(Diagnostic, SuggestionsAndTheBlankLabelSummaryAreUtf16StreamsWithAByteOrderMark)
{
    auto *wrapped = Make<TVrnTextLabel>(detail, QStringLiteral("W"));
    wrapped->SetWrapText(true);
    wrapped->SetStretch(false);
    // The hints come back as UTF-16 bytes. The leading mark FF FE marks them little-endian, and
    // the size must be even.
    const QByteArray hints = IxoLabelHints(wrapped);
    ASSERT_GE(hints.size(), 4);
    EXPECT_EQ(hints.left(4), QByteArray("\xFF\xFE\x54\x00", 4)); // the mark, then "T"
    EXPECT_EQ(hints.size() % 2, 0);
    EXPECT_TRUE(Utf16(hints.mid(2)).endsWith(QStringLiteral("it may get, or its Stretch property gets set to True.")));
    // A shape has no hint, and its stream is empty, without even a mark.
    EXPECT_TRUE(IxoLabelHints(Make<TVrnShape>(detail, QStringLiteral("S"))).isEmpty());

    // The blank-label summary's stream, as the report's variable holds it.
    Make<TVrnCheckLabel>(detail, QStringLiteral("C"));
    TIxoDiagForm diag(nullptr);
    QByteArray summary;
    auto *footer = dynamic_cast<TVrnBand *>(diag.FindComponent(QStringLiteral("BlankLabelsFooter")));
    auto *var = dynamic_cast<TVrnVar *>(diag.FindComponent(QStringLiteral("blanklabsum")));
    ASSERT_TRUE(footer && var);
    // Only the footer is hooked here, and the variable's raw stream is read so its mark can be
    // checked, unlike AsString in Diagnose.
    footer->OnBeforePrint = [&](TVrnBand *) { summary = var->AsStream()->Data(); };
    diag.DiagProc(report, page);
    EXPECT_EQ(summary.left(2), QByteArray("\xFF\xFE", 2));
    EXPECT_EQ(Utf16(summary.mid(2)), BlankSummary);
}

TEST_F(Diagnostic, TheAskedPageIsExaminedAndAReportWithoutPagesRunsNothing)
{
    auto *page2 = Make<TVrnGrouppage>(report, QStringLiteral("Page2"));
    // AddMainBands gives Page2 its bands; with no data source, Page2 is reported by its own name.
    page2->AddMainBands();
    EXPECT_EQ(Diagnose(module, page2).first(),
              QStringLiteral("Blank: The TVrnGroupPage, Page2, has a nil DataSource and one or both of the "
                             "OnDataStart and OnDataSkip events are not filled in."));
    // Without a page asked for, the report's first.
    EXPECT_TRUE(Diagnose(module, nullptr).first().contains(QStringLiteral("Page1,")));
    document.reset();
    auto *bare = Make<TVrnReport>(form, QStringLiteral("Bare"));
    TIxoDiagForm diag(nullptr);
    diag.DiagProc(bare);
    EXPECT_FALSE(document);
}

TEST_F(Diagnostic, TheBandManagersRequestsPrintTheReports)
{
    ASSERT_TRUE(VrnDesignReports.Diagnostic);
    ASSERT_TRUE(VrnDesignReports.Overview);
    VrnDesignReports.Diagnostic(report, page, module);
    ASSERT_TRUE(document);
    // PagesOf gives the pages on which a text appears, and each text here must appear on page 1
    // only.
    EXPECT_EQ(PagesOf(QStringLiteral("Diagnostic Report")), QList<int>{1});
    EXPECT_EQ(PagesOf(QStringLiteral("Severe Problems")), QList<int>{1});
    EXPECT_EQ(PagesOf(QStringLiteral("There are no labels to check.")), QList<int>{1});
    document.reset();
    // The overview request is checked separately after clearing, so its text cannot be found in
    // the diagnostic's document.
    VrnDesignReports.Overview(report, page);
    ASSERT_TRUE(document);
    EXPECT_EQ(PagesOf(QStringLiteral("Page Setup Information")), QList<int>{1});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace ixo::test
