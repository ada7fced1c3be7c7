/*
 * Resolves each stock icon to a QIcon in three tiers: the desktop theme's icon of the matching
 * name, then the widget style's standard icon, then TDrawnIconEngine. The Sources table is indexed
 * directly by TStockIcon, so its rows must stay in enumerator order. The drawn engine paints
 * vector shapes on a 16 x 16 design grid. It scales them to whatever rectangle Qt asks for and
 * greys them for the disabled mode.
 */
#include "framework/forms/Icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace ixo {

namespace {

// One row per stock icon: the theme name tried first and the fallback standard pixmap.
struct TIconSource {
    const char *Theme;
    int Standard; // a QStyle::StandardPixmap, -1 for none
};

// Names of the desktop icon naming convention, and the standard icon of the
// same meaning where Qt has one.
const TIconSource Sources[] = {
    {"document-open", QStyle::SP_DialogOpenButton},
    {"document-save", QStyle::SP_DialogSaveButton},
    {"document-print", -1},
    {"window-close", QStyle::SP_DialogCloseButton},
    {"go-first", QStyle::SP_MediaSkipBackward},
    {"go-previous", QStyle::SP_ArrowBack},
    {"go-next", QStyle::SP_ArrowForward},
    {"go-last", QStyle::SP_MediaSkipForward},
    {"process-stop", QStyle::SP_BrowserStop},
    {"zoom-in", -1},
    {"zoom-out", -1},
    {"zoom-original", -1},
    {"zoom-fit-best", -1},
    {"view-dual", -1},
};
// siTwoPages is the last enumerator, so this holds only while the table has exactly one row per
// icon; StockIcon indexes it without a bounds check.
static_assert(std::size(Sources) == siTwoPages + 1);

// The icons drawn here: shapes on a 16 x 16 grid, scaled to the size asked
// for. A disabled icon is drawn in greys.
class TDrawnIconEngine : public QIconEngine {
public:
    explicit TDrawnIconEngine(TStockIcon Icon) : FIcon(Icon) {}

    // QIcon copies its engine through clone when it detaches, so the copy must draw the same icon.
    QIconEngine *clone() const override { return new TDrawnIconEngine(FIcon); }
    QString key() const override { return QStringLiteral("ixo-drawn"); }

    // Filling with transparent first leaves every pixel the shapes do not cover clear; an empty
    // size skips the painter and returns the blank pixmap.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        if (!size.isEmpty()) {
            QPainter p(&pm);
            paint(&p, QRect(QPoint(0, 0), size), mode, state);
        }
        return pm;
    }

    // save and restore undo the translate, scale, pen and brush changes, so the caller's painter
    // is left as it was.
    void paint(QPainter *p, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing, true);
        p->translate(rect.topLeft());
        // Maps the 16-unit grid onto the rectangle: for 32 x 32 the factor is 2.0, so a pen of
        // width 1 draws 2 pixels wide.
        p->scale(rect.width() / 16.0, rect.height() / 16.0);
        // C reads this during Draw, so the mode must be set before every Draw call.
        FDisabled = mode == QIcon::Disabled;
        Draw(*p);
        p->restore();
    }

private:
    QColor C(QRgb rgb) const
    {
        if (!FDisabled) return QColor(rgb);
        // Lifts the grey into 128..255 so disabled icons look faded; for 0xcc0000, qGray gives 70
        // and g becomes 128 + 35 = 163.
        const int g = 128 + qGray(rgb) / 2;
        return QColor(g, g, g);
    }
    QPen Pen(QRgb rgb, double width) const
    {
        QPen pen(C(rgb), width);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        return pen;
    }

    // A filled triangle spanning y 3 to 13. It points left when tipX is less than baseX and right
    // otherwise; siPrior uses tip 4.5 and base 11.5.
    void Triangle(QPainter &p, double tipX, double baseX) const
    {
        const QPointF pts[] = {{baseX, 3}, {tipX, 8}, {baseX, 13}};
        p.drawPolygon(pts, 3);
    }

    // Draws the handle first so the lens covers its inner end, then leaves a dark 1.3 pen set for
    // the sign each zoom icon draws inside the lens.
    void Magnifier(QPainter &p) const
    {
        p.setPen(Pen(0x6b4a2a, 2.5));
        p.drawLine(QPointF(10.2, 10.2), QPointF(14.2, 14.2));
        p.setPen(Pen(0x3b3b3b, 1.3));
        p.setBrush(C(0xdde8f3));
        p.drawEllipse(QPointF(6.5, 6.5), 4.8, 4.8);
        p.setPen(Pen(0x2a2a2a, 1.3));
    }

    void Draw(QPainter &p) const
    {
        const QRgb ink = 0x3b3b3b;
        switch (FIcon) {
        case siOpen: {
            p.setPen(Pen(0x8f6a1e, 1));
            p.setBrush(C(0xd9a93b));
            p.drawRect(QRectF(1.5, 3.5, 13, 10));
            p.setBrush(C(0xf4cf6e));
            const QPointF front[] = {{1.5, 13.5}, {3.5, 6.5}, {15.5, 6.5}, {13.5, 13.5}};
            p.drawPolygon(front, 4);
            break;
        }
        case siSave:
            p.setPen(Pen(0x1f3f6e, 1));
            p.setBrush(C(0x3465a4));
            p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
            p.setBrush(C(0xffffff));
            p.drawRect(QRectF(4, 1.5, 8, 5.5));
            p.setBrush(C(0x1f3f6e));
            p.drawRect(QRectF(4.5, 10, 7, 4.5));
            break;
        case siPrint:
            p.setPen(Pen(ink, 1));
            p.setBrush(C(0xffffff));
            p.drawRect(QRectF(4.5, 1.5, 7, 5));
            p.setBrush(C(0x7a7a7a));
            p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1, 1);
            p.setBrush(C(0xffffff));
            p.drawRect(QRectF(4.5, 9.5, 7, 5));
            p.setPen(Pen(0xa0a0a0, 0.8));
            p.drawLine(QPointF(6, 11.5), QPointF(10, 11.5));
            p.drawLine(QPointF(6, 13), QPointF(10, 13));
            p.setPen(Qt::NoPen);
            p.setBrush(C(0x4e9a06));
            p.drawEllipse(QPointF(12.3, 7.5), 0.8, 0.8);
            break;
        case siClose:
            p.setPen(Pen(0xcc0000, 2.2));
            p.drawLine(QPointF(4, 4), QPointF(12, 12));
            p.drawLine(QPointF(12, 4), QPointF(4, 12));
            break;
        case siFirst:
        case siLast: {
            const bool first = FIcon == siFirst;
            p.setPen(Pen(ink, 1));
            p.setBrush(C(ink));
            p.drawRect(first ? QRectF(3, 3, 1.5, 10) : QRectF(11.5, 3, 1.5, 10));
            // The bar sits at the outer edge and the triangle's tip points toward it: for siFirst
            // the bar spans x 3 to 4.5 and the tip lies at 5.5.
            Triangle(p, first ? 5.5 : 10.5, first ? 12.5 : 3.5);
            break;
        }
        case siPrior:
        case siNext:
            p.setPen(Pen(ink, 1));
            p.setBrush(C(ink));
            Triangle(p, FIcon == siPrior ? 4.5 : 11.5, FIcon == siPrior ? 11.5 : 4.5);
            break;
        case siStop: {
            p.setPen(Pen(0x8f0000, 1));
            p.setBrush(C(0xcc0000));
            const QPointF pts[] = {{5.5, 1.5},   {10.5, 1.5}, {14.5, 5.5}, {14.5, 10.5},
                                   {10.5, 14.5}, {5.5, 14.5}, {1.5, 10.5}, {1.5, 5.5}};
            p.drawPolygon(pts, 8);
            p.setPen(Pen(0xffffff, 1.8));
            p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
            p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
            break;
        }
        case siZoomIn:
        case siZoomOut:
            Magnifier(p);
            p.drawLine(QPointF(4.3, 6.5), QPointF(8.7, 6.5));
            // The horizontal stroke alone makes the minus; zoom-in adds the vertical stroke for a
            // plus.
            if (FIcon == siZoomIn) p.drawLine(QPointF(6.5, 4.3), QPointF(6.5, 8.7));
            break;
        case siZoomOriginal:
            Magnifier(p);
            p.drawLine(QPointF(5.6, 4.8), QPointF(6.8, 4.2));
            p.drawLine(QPointF(6.8, 4.2), QPointF(6.8, 8.8));
            break;
        case siZoomFit:
            Magnifier(p);
            p.setBrush(C(0xffffff));
            p.setPen(Pen(0x2a2a2a, 0.9));
            p.drawRect(QRectF(4.7, 4.2, 3.6, 4.6));
            break;
        case siTwoPages:
            p.setPen(Pen(ink, 1));
            p.setBrush(C(0xffffff));
            p.drawRect(QRectF(0.5, 2.5, 7, 11));
            p.drawRect(QRectF(8.5, 2.5, 7, 11));
            p.setPen(Pen(0x9a9a9a, 0.8));
            for (double y : {5.0, 7.0, 9.0, 11.0}) {
                p.drawLine(QPointF(2, y), QPointF(6, y));
                p.drawLine(QPointF(10, y), QPointF(14, y));
            }
            break;
        }
    }

    TStockIcon FIcon;
    bool FDisabled = false;
};

} // namespace

QIcon StockIcon(TStockIcon Icon)
{
    // Relies on Icon being one of the enumerators; any other value reads past the table.
    const TIconSource &source = Sources[Icon];
    const QString name = QString::fromLatin1(source.Theme);
    // A theme icon wins even where a standard or drawn one exists.
    if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    // The standard icons come with the widget style, which only the widget
    // application object has.
    if (source.Standard >= 0 && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        const QIcon standard = QApplication::style()->standardIcon(QStyle::StandardPixmap(source.Standard));
        // A style may return a null icon, which falls through to the drawn one.
        if (!standard.isNull()) return standard;
    }
    // QIcon takes ownership of the engine, so the result is never null.
    return QIcon(new TDrawnIconEngine(Icon));
}

} // namespace ixo
