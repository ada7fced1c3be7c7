/*
 * Shows a design module's named non-visual components in an icon list, under a box listing every
 * open module, and keeps the list's selection and the module's selection in step in both
 * directions; the FFilling flag stops a rebuild from feeding itself back into the module. The
 * overlay is a child widget placed over a form's client widget. Mouse events pass through it to
 * the form beneath. It keeps its parent's size, stays above controls added later, and paints from
 * the module's editor state on each repaint.
 */
#include "tools/designer/FormViews.h"

#include "framework/designer/DesignSurface.h"
#include "framework/messages/Application.h"
#include "tools/designer/PaletteView.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

namespace ixo::designer {

// A null module gives an empty title; a modified module named "Form1" gives "Form1*".
QString ModuleTitle(TDesignModule *module)
{
    if (!module) return {};
    return module->Name() + (module->IsModified() ? QStringLiteral("*") : QString());
}

// ---- the tray ----------------------------------------------------------------------------

TComponentTray::TComponentTray(TDesignSession &session, QWidget *parent) : QWidget(parent), FSession(session)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    FModules = new QComboBox(this);
    FModules->setObjectName(QStringLiteral("Modules"));
    layout->addWidget(FModules);
    FList = new QListWidget(this);
    FList->setViewMode(QListView::IconMode);
    FList->setIconSize(QSize(24, 24));
    FList->setGridSize(QSize(96, 52));
    FList->setResizeMode(QListView::Adjust);
    FList->setMovement(QListView::Static);
    FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FList->installEventFilter(this);
    FList->viewport()->installEventFilter(this);
    layout->addWidget(FList);

    connect(FModules, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (FFilling) return;
        // Each entry carries the module's name as its data, so the module is found again by name;
        // a name no longer open finds nothing and nothing happens.
        TDesignModule *m = FSession.FindModule(FModules->itemData(index).toString());
        if (m && OnActivate) OnActivate(m);
    });
    connect(FList, &QListWidget::itemSelectionChanged, this, [this] {
        // Emptying the list leaves the module's selection as it was, because nothing is sent when
        // no tray item maps to a component.
        if (FFilling || !FModule) return;
        auto list = CreateSelectionList();
        for (QListWidgetItem *item : FList->selectedItems())
            if (TComponent *c = FModule->GetComponent(item->text())) list->Add(c);
        if (list->Count() == 0) return;
        FModule->SetSelections(*list);
    });
}

void TComponentTray::ShowModule(TDesignModule *module)
{
    FModule = module;
    Refresh();
}

void TComponentTray::Refresh()
{
    // Clearing and reselecting items below emits the list's selection signal; while FFilling is
    // set, that signal is not passed back to the module.
    FFilling = true;
    FModules->clear();
    for (int i = 0; i < FSession.ModuleCount(); ++i) {
        TDesignModule *m = FSession.Modules(i);
        FModules->addItem(ModuleTitle(m), m->Name());
        // One entry is added per module, in session order, so index i is that module's row in the
        // box.
        if (m == FModule) FModules->setCurrentIndex(i);
    }
    FList->clear();
    if (FModule) {
        auto selection = CreateSelectionList();
        FModule->GetSelections(*selection);
        for (TComponent *c : NonVisualComponents(FModule->GetRoot())) {
            // Unnamed components are skipped because the item's text is the only key the selection
            // handler has to look the component up again by GetComponent.
            if (c->Name().isEmpty() || c->IsDestroying()) continue;
            auto *item = new QListWidgetItem(TPaletteView::IconFor(*c->ClassType()), c->Name(), FList);
            item->setToolTip(c->ClassName());
            item->setSelected(selection->Contains(c));
        }
    }
    FFilling = false;
}

bool TComponentTray::eventFilter(QObject *watched, QEvent *event)
{
    if (!FModule) return false;
    if (event->type() == QEvent::KeyPress && watched == FList) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The key acts only while tray items are selected. It deletes the module's whole
        // selection, which the tray mirrors. A failure is reported to the user rather than thrown,
        // and the key is consumed either way.
        if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && !FList->selectedItems().isEmpty()) {
            try {
                FModule->Editor().DeleteSelection();
            } catch (...) {
                Application->HandleException(nullptr);
            }
            return true;
        }
    }
    // Both the list and its viewport are filtered, so a right click over either part reaches
    // OnContextMenu with its screen point.
    if (event->type() == QEvent::ContextMenu && OnContextMenu) {
        OnContextMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    return false;
}

// ---- the overlay --------------------------------------------------------------------------

TFormOverlay::TFormOverlay(TDesignModule &module, QWidget *client) : QWidget(client), FModule(module)
{
    // Without these settings the overlay would take the clicks meant for the designed controls and
    // would hide the form behind it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(client->rect());
    client->installEventFilter(this);
    raise();
    show();
}

bool TFormOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent()) {
        // The overlay watches its parent, which is the client widget, so a resize of the form
        // resizes the overlay with it.
        if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        // New controls' widgets come above: stay on top of them.
        if (event->type() == QEvent::ChildAdded) raise();
    }
    return false;
}

void TFormOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    TDesignEditor &editor = FModule.Editor();
    auto *root = dynamic_cast<TControl *>(FModule.GetRoot());
    // A root that is not a control, as in a data module, has no surface, so no marks are drawn.
    if (!root) return;
    auto selection = CreateSelectionList();
    FModule.GetSelections(*selection);
    // Several selected controls: grey marks at their corners; while a
    // gesture moves or sizes them, a dotted outline around each.
    for (int i = 0; i < selection->Count(); ++i) {
        auto *c = dynamic_cast<TControl *>(selection->Get(i));
        if (!c || c == root || !c->Parent() || !DrawnInDesigner(c)) continue;
        const TRect b = BoundsInRoot(c, root);
        const QRect r(b.Left, b.Top, b.Width(), b.Height());
        if (editor.InGesture()) {
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            // The 1-pixel pen draws inside the bounds: a 10x10 control gets an outline over pixels
            // 0 to 9.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        // With one control selected, only the editor's black handles mark it; grey corners appear
        // only when more than one control is selected.
        if (selection->Count() > 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::gray);
            for (const TGrabHandleRect &h : GrabHandles(b))
                if (h.Handle == ghTopLeft || h.Handle == ghTopRight || h.Handle == ghBottomLeft ||
                    h.Handle == ghBottomRight)
                    p.drawRect(h.Rect.Left, h.Rect.Top, h.Rect.Width(), h.Rect.Height());
        }
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const TGrabHandleRect &h : editor.Handles())
        p.drawRect(h.Rect.Left, h.Rect.Top, h.Rect.Width(), h.Rect.Height());
    const TRect band = editor.RubberBand();
    // A band of zero width and height means no rubber band. A band 5 wide and 0 high is still
    // drawn.
    if (band.Width() > 0 || band.Height() > 0) {
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(band.Left, band.Top, band.Width(), band.Height());
    }
}

} // namespace ixo::designer
