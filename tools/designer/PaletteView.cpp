/*
 * Builds a tabbed component palette with one tab per palette page. Each tab holds a grid of
 * buttons: a Select arrow first, then one checkable button per class on that page. Clicking a
 * button hands its class, or null for the arrow, to the session as the class to place. Sync then
 * checks, on every page, the button whose name matches the session's class, or else the arrow.
 * Each page's actions share an exclusive group, so at most one per page is checked. Choose picks a
 * button by class name and switches to its page first.
 */
#include "tools/designer/PaletteView.h"

#include "framework/designer/Registration.h"
#include "framework/messages/Application.h"

#include <QAction>
#include <QActionGroup>
#include <QBitmap>
#include <QGridLayout>
#include <QImage>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>

namespace ixo::designer {

namespace {
// Buttons to a row of the palette.
constexpr int Columns = 9;

// What a class places, in words, for its button's hint.
QString HintFor(const TClassInfo &cls)
{
    // Names match without regard to case; a class not listed here falls through to the word split
    // below.
    static const std::pair<const char *, const char *> words[] = {
        {"TVrnvarlabel", "Variable label"},
        {"TVrnTotalvarLabel", "Total variable label"},
        {"TVrnTextLabel", "Text label"},
        {"TVrnLine", "Line"},
        {"TVrnShape", "Shape"},
        {"TVrnImageLabel", "Image label"},
        {"TVrnVerticalDivider", "Vertical divider"},
        {"TVrnCheckLabel", "Check box label"},
        {"TVrnBarCodeLabel", "Bar code label"},
        {"TVrnCustomLabel", "Custom drawn label"},
        {"TVrnReportButton", "Report button"},
        {"TVrnRichTextLabel", "Rich text label"},
        {"TVrnReport", "Report"},
        {"TIxoMeter", "Progress meter"},
        {"TIxoPreview", "Report preview"},
        {"TDatabase", "Database"},
        {"TQuery", "Query"},
        {"TTable", "Table"},
        {"TDataSource", "Data source"},
    };
    for (const auto &[name, text] : words)
        if (cls.Name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return QString::fromLatin1(text);
    // Another library's class: its name in words ("TMyWidget": "My widget").
    QString name = cls.Name();
    // Only a leading T followed by a capital is dropped, so a name like "Table" keeps its T.
    if (name.size() > 1 && name[0] == QLatin1Char('T') && name[1].isUpper()) name.remove(0, 1);
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A space goes in only at a lower-to-upper step, so runs of capitals stay together:
        // "TDBGrid" becomes "DBGrid", while "TMyWidget" becomes "My widget".
        if (i > 0 && name[i].isUpper() && name[i - 1].isLower())
            out += QLatin1Char(' ') + name[i].toLower();
        else
            out += name[i];
    }
    return out;
}
} // namespace

TPaletteView::TPaletteView(TDesignSession &session, QWidget *parent) : QTabWidget(parent), FSession(session)
{
    setDocumentMode(true);
    Reload();
}

QIcon TPaletteView::IconFor(const TClassInfo &cls)
{
    QImage image;
    // A class whose palette image cannot be decoded gets an empty icon.
    if (!image.loadFromData(PaletteImage(cls))) return {};
    QPixmap pixmap = QPixmap::fromImage(image);
    // The bottom-left pixel is the background the picture is drawn on.
    const QColor back = image.pixelColor(0, image.height() - 1);
    // Every pixel of the background colour becomes transparent, not only those at the edges.
    pixmap.setMask(pixmap.createMaskFromColor(back, Qt::MaskInColor));
    return QIcon(pixmap);
}

void TPaletteView::Reload()
{
    // removeTab does not delete the page, so each page is deleted here. That also destroys its
    // actions, group and buttons, which are its children. FPages still points at those groups and
    // arrows, so it is cleared right after.
    while (count() > 0) {
        QWidget *w = widget(0);
        removeTab(0);
        delete w;
    }
    FPages.clear();
    for (const QString &page : PalettePages()) {
        // The buttons wrap into rows, so the palette fits a narrow window.
        auto *bar = new QWidget(this);
        auto *grid = new QGridLayout(bar);
        grid->setContentsMargins(2, 2, 2, 2);
        grid->setSpacing(1);
        auto *group = new QActionGroup(bar);
        group->setExclusive(true);
        int n = 0;
        auto add = [&](QAction *a) {
            bar->addAction(a);
            group->addAction(a);
            auto *button = new QToolButton(bar);
            button->setDefaultAction(a);
            button->setAutoRaise(true);
            button->setIconSize(QSize(24, 24));
            // With 9 columns, the tenth action (n = 9) lands at row 1, column 0.
            grid->addWidget(button, n / Columns, n % Columns);
            ++n;
        };
        auto *arrow = new QAction(style()->standardIcon(QStyle::SP_ArrowUp), QStringLiteral("Select"), bar);
        arrow->setCheckable(true);
        arrow->setChecked(true);
        arrow->setToolTip(QStringLiteral("Select (no component to place)"));
        connect(arrow, &QAction::triggered, this, [this] { Pick(nullptr); });
        add(arrow);
        for (const TClassInfo *cls : PaletteClasses(page)) {
            auto *a = new QAction(IconFor(*cls), cls->Name(), bar);
            a->setObjectName(cls->Name());
            a->setToolTip(HintFor(*cls));
            a->setCheckable(true);
            connect(a, &QAction::triggered, this, [this, cls] { Pick(cls); });
            add(a);
        }
        // Stretch in the column past the last button column and in the row below the last row
        // keeps the buttons packed at the top left.
        grid->setColumnStretch(Columns, 1);
        grid->setRowStretch(n / Columns + 1, 1);
        addTab(bar, page);
        FPages.push_back({group, arrow});
    }
}

void TPaletteView::Pick(const TClassInfo *cls)
{
    try {
        FSession.SetPaletteClass(cls);
    } catch (...) {
        Application->HandleException(nullptr);
    }
    Sync();
}

QAction *TPaletteView::ActionFor(const QString &className) const
{
    for (const Page &page : FPages)
        for (QAction *a : page.Group->actions())
            if (a != page.Arrow && a->objectName().compare(className, Qt::CaseInsensitive) == 0) return a;
    return nullptr;
}

bool TPaletteView::Choose(const QString &className)
{
    // An empty name stands for the arrow: no class to place.
    if (className.isEmpty()) {
        Pick(nullptr);
        return true;
    }
    QAction *a = ActionFor(className);
    if (!a) return false;
    for (int i = 0; i < int(FPages.size()); ++i)
        if (FPages[size_t(i)].Group->actions().contains(a)) setCurrentIndex(i);
    // Triggering checks the action and runs its triggered handler, which calls Pick with its
    // class.
    a->trigger();
    return true;
}

void TPaletteView::Sync()
{
    const TClassInfo *chosen = FSession.PaletteClass();
    for (const Page &page : FPages) {
        QAction *on = page.Arrow;
        // This match is case-sensitive, unlike the one in ActionFor.
        if (chosen)
            for (QAction *a : page.Group->actions())
                if (a != page.Arrow && a->objectName() == chosen->Name()) on = a;
        // Checking one action lets the exclusive group uncheck the page's other actions; an action
        // that is already checked is left alone.
        if (!on->isChecked()) on->setChecked(true);
    }
}

} // namespace ixo::designer
