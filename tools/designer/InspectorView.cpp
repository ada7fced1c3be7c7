#include "tools/designer/InspectorView.h"

#include "framework/designer/DefaultEditors.h"
#include "framework/forms/Dialogs.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/messages/Application.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <functional>

namespace ixo::designer {

namespace {

enum : int { PathRole = Qt::UserRole, AttributesRole = Qt::UserRole + 1 };

// Enter or Return on a completer's list with no row chosen takes the row
// shown first: the one equal to the typed text (letter case ignored), else
// the first. The completer's own handling would only close the list and
// leave the typed fragment to be committed.
class TEnterTakesMatch final : public QObject {
public:
    TEnterTakesMatch(QCompleter *completer, std::function<void(const QString &)> take)
        : QObject(completer), FCompleter(completer), FTake(std::move(take))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        QAbstractItemView *popup = FCompleter->popup();
        if (popup->currentIndex().isValid() || FCompleter->completionCount() == 0) return false;
        QAbstractItemModel *matches = FCompleter->completionModel();
        const QString typed = FCompleter->completionPrefix();
        QString chosen = matches->index(0, 0).data().toString();
        for (int i = 0; i < matches->rowCount(); ++i)
            if (const QString v = matches->index(i, 0).data().toString(); v.compare(typed, Qt::CaseInsensitive) == 0)
                chosen = v;
        popup->hide();
        FTake(chosen);
        return true;
    }

private:
    QCompleter *FCompleter;
    std::function<void(const QString &)> FTake;
};

// The value column's editors: a list of the editor's values where it offers
// them, else a line of text. What is typed reaches the property through
// the panel when the editor closes with Enter or by leaving it (Esc gives
// it up); the grid shows the value the property then has. A double click
// inside the editor opens the row's dialog where it has one.
class TValueDelegate final : public QStyledItemDelegate {
public:
    TValueDelegate(TInspectorPanel &panel, TInspectorModel &model, TInspectorView view, QObject *parent)
        : QStyledItemDelegate(parent), FPanel(panel), FModel(model), FView(view)
    {
        // However it closes (Enter, the focus leaving, a choice), a closed
        // editor is marked: the view lets it go at once, but it lives on until
        // its deletion comes round, and a choice or a key arriving meanwhile
        // (a list box reports a choice after the focus left it) would commit
        // and close an editor the view no longer knows.
        connect(this, &QAbstractItemDelegate::closeEditor, this, [](QWidget *editor) {
            if (editor) editor->setProperty("ixoClosed", true);
        });
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        if (index.column() != 1) return nullptr;
        const auto attrs = TPropertyAttributes(index.data(AttributesRole).toUInt());
        if (attrs & paReadOnly) return nullptr;
        const QString path = index.data(PathRole).toString();
        QWidget *editor = nullptr;
        if (attrs & paValueList) {
            auto *box = new QComboBox(parent);
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            try {
                box->addItems(FModel.GetValues(path));
            } catch (...) {
                Application->HandleException(nullptr);
            }
            // Typing narrows the list to the values holding the text; it
            // never completes a value the user did not choose.
            auto *completer = new QCompleter(box->model(), box);
            completer->setCaseSensitivity(Qt::CaseInsensitive);
            completer->setFilterMode(Qt::MatchContains);
            completer->setCompletionMode(QCompleter::PopupCompletion);
            box->setCompleter(completer);
            // A value chosen from the list, whole or narrowed, is taken at once.
            auto *self = const_cast<TValueDelegate *>(this);
            auto take = [self, box](const QString &v) {
                if (Closed(box)) return;
                box->setEditText(v);
                emit self->commitData(box);
                self->Close(box, QAbstractItemDelegate::NoHint);
            };
            connect(completer, qOverload<const QString &>(&QCompleter::activated), box, take);
            connect(box, qOverload<int>(&QComboBox::activated), box, [box, take](int i) { take(box->itemText(i)); });
            // Enter on the narrowed list takes the match it shows highlighted:
            // the value typed in full, else the first that holds the text.
            completer->popup()->installEventFilter(new TEnterTakesMatch(completer, take));
            box->lineEdit()->installEventFilter(const_cast<TValueDelegate *>(this));
            editor = box;
        } else {
            editor = new QLineEdit(parent);
        }
        editor->setProperty("ixoPath", path);
        editor->installEventFilter(const_cast<TValueDelegate *>(this));
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // Once: the editor keeps what the user has typed since.
        if (editor->property("ixoFilled").toBool()) return;
        editor->setProperty("ixoFilled", true);
        const QString value = index.data(Qt::DisplayRole).toString();
        // Selected: what is typed replaces it.
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            box->setCurrentIndex(box->findText(value));
            box->setEditText(value);
            box->lineEdit()->selectAll();
        } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->setText(value);
            line->selectAll();
        }
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        QString text;
        if (auto *box = qobject_cast<QComboBox *>(editor))
            text = box->currentText();
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            text = line->text();
        // Enter and a choice may both commit: the value is set once.
        if (text == index.data(Qt::DisplayRole).toString() || editor->property("ixoCommitted") == text) return;
        editor->setProperty("ixoCommitted", text);
        const QString path = index.data(PathRole).toString();
        // The grid is rebuilt by the edit: leave the editor's close first.
        QTimer::singleShot(0, &FPanel,
                           [panel = &FPanel, view = FView, path, text] { panel->SetValue(view, path, text); });
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // An editor this delegate closed lives on until its deletion comes
        // round, and may still lose the focus or hear a key: the view no
        // longer knows it, and nothing of it is committed or closed again.
        if (auto *w = qobject_cast<QWidget *>(object); w && (Closed(w) || Closed(w->parentWidget()))) return false;
        if (event->type() == QEvent::MouseButtonDblClick) {
            QWidget *editor = qobject_cast<QWidget *>(object);
            if (editor && qobject_cast<QComboBox *>(editor->parentWidget())) editor = editor->parentWidget();
            const QString path = editor ? editor->property("ixoPath").toString() : QString();
            if (!path.isEmpty() && FPanel.HasDialog(FView, path)) {
                Close(editor, QAbstractItemDelegate::RevertModelCache);
                QTimer::singleShot(0, &FPanel,
                                   [panel = &FPanel, view = FView, path] { panel->OpenDialog(view, path); });
                return true;
            }
        }
        // The line of a list editor is not the editor the view watches.
        if (qobject_cast<QLineEdit *>(object) && qobject_cast<QComboBox *>(object->parent())) return false;
        // Enter on a list editor commits what it shows, here and now. The
        // base would post the commit for later, and the box, seeing a value
        // of its list, reports it as chosen meanwhile, which commits and
        // closes the editor first: the posted commit would then hand the
        // view an editor it no longer knows.
        if (event->type() == QEvent::KeyPress)
            if (auto *box = qobject_cast<QComboBox *>(object)) {
                const int key = static_cast<QKeyEvent *>(event)->key();
                if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                    emit commitData(box);
                    Close(box, QAbstractItemDelegate::NoHint);
                    return true;
                }
            }
        // The focus going to the editor's own list (the narrowed values, or
        // the dropped-down ones) keeps the editor open. Left to the base,
        // it would have the editor committed and closed later, by then
        // often closed already by the choice or by Enter: the view would
        // be handed an editor it no longer knows.
        if (event->type() == QEvent::FocusOut)
            if (auto *box = qobject_cast<QComboBox *>(object))
                if (QWidget *popup = QApplication::activePopupWidget();
                    popup &&
                    ((box->completer() && popup == box->completer()->popup()) || popup == box->view()->window()))
                    return false;
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    static bool Closed(const QWidget *editor) { return editor && editor->property("ixoClosed").toBool(); }
    // Closes an editor from the delegate's side, once.
    void Close(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
    {
        if (!Closed(editor)) emit closeEditor(editor, hint);
    }

    TInspectorPanel &FPanel;
    TInspectorModel &FModel;
    TInspectorView FView;
};

// The grid: a press on a row edits its value at once, as does a key typed
// on it (F2, or the key as the first of the new value).
class TPropertyGrid final : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    bool Editing() const { return state() == EditingState; }

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override
    {
        return QTreeWidget::edit(index.sibling(index.row(), 1), trigger, event);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        QTreeWidget::mousePressEvent(event);
        const QModelIndex index = indexAt(event->position().toPoint());
        // The expanding arrow only expands.
        if (event->button() != Qt::LeftButton || !index.isValid() || index.column() == 0) return;
        if (state() != EditingState) edit(index, AllEditTriggers, event);
    }
};

QTreeWidget *MakeGrid(QWidget *parent)
{
    auto *grid = new TPropertyGrid(parent);
    grid->setColumnCount(2);
    grid->setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    grid->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    grid->header()->resizeSection(0, 130);
    grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grid->setAlternatingRowColors(true);
    grid->setUniformRowHeights(true);
    return grid;
}

void AddItems(QTreeWidgetItem *parent, QTreeWidget *grid, const std::vector<TInspectorRow> &rows)
{
    for (const TInspectorRow &row : rows) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(grid);
        item->setText(0, row.Name);
        item->setText(1, row.Value);
        item->setData(0, PathRole, row.Path);
        item->setData(1, PathRole, row.Path);
        item->setData(1, AttributesRole, uint(row.Attributes));
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!(row.Attributes & paReadOnly)) flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        if (row.Expandable()) item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        AddItems(item, grid, row.Children);
        if (row.Expanded) item->setExpanded(true);
    }
}

// The string-list editor's dialog: the lines in a plain text box.
int StringsDialog(const QString &, TDialogValues &values)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("String List Editor"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *text = new QPlainTextEdit(&dialog);
    text->setPlainText(values.value(QStringLiteral("Lines")).toStringList().join(QLatin1Char('\n')));
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(480, 320);
    if (dialog.exec() != QDialog::Accepted) return mrCancel;
    QStringList lines = text->toPlainText().split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    values[QStringLiteral("Lines")] = lines;
    return mrOk;
}

} // namespace

TInspectorPanel::TInspectorPanel(TDesignSession &session, QWidget *parent)
    : QWidget(parent), FSession(session), FProperties(session, TInspectorView::ivProperties),
      FEvents(session, TInspectorView::ivEvents)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    FSelector = new QComboBox(this);
    FSelector->setObjectName(QStringLiteral("ComponentSelector"));
    layout->addWidget(FSelector);
    FTabs = new QTabWidget(this);
    FPropertyGrid = MakeGrid(FTabs);
    FEventGrid = MakeGrid(FTabs);
    FPropertyGrid->setItemDelegate(new TValueDelegate(*this, FProperties, TInspectorView::ivProperties, this));
    FEventGrid->setItemDelegate(new TValueDelegate(*this, FEvents, TInspectorView::ivEvents, this));
    // What changed while an editor was open shows once it closes.
    for (QTreeWidget *grid : {FPropertyGrid, FEventGrid})
        connect(
            grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { Schedule(); },
            Qt::QueuedConnection);
    FTabs->addTab(FPropertyGrid, QStringLiteral("Properties"));
    FTabs->addTab(FEventGrid, QStringLiteral("Events"));
    layout->addWidget(FTabs);
    FVerbLinks = new QLabel(this);
    FVerbLinks->setTextFormat(Qt::RichText);
    FVerbLinks->setWordWrap(true);
    layout->addWidget(FVerbLinks);
    connect(FVerbLinks, &QLabel::linkActivated, this, [this](const QString &link) {
        TComponent *c = FVerbComponent.Get();
        if (!FModule || !c) return;
        try {
            FModule->ExecuteComponentVerb(c, link.toInt());
        } catch (...) {
            Application->HandleException(nullptr);
        }
    });

    FProperties.OnChange = [this] { Schedule(); };
    FEvents.OnChange = [this] { Schedule(); };
    FSession.AddNotification(this);
    SetPropertyDialogHook(StringsDialog);

    connect(FSelector, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (FFilling || !FModule) return;
        SelectByName(FSelector->itemData(index).toString());
    });
    for (QTreeWidget *grid : {FPropertyGrid, FEventGrid}) {
        TInspectorModel *model = grid == FPropertyGrid ? &FProperties : &FEvents;
        connect(grid, &QTreeWidget::itemExpanded, this, [this, model](QTreeWidgetItem *item) {
            if (FFilling) return;
            try {
                model->Expand(item->data(0, PathRole).toString());
            } catch (...) {
                Application->HandleException(nullptr);
            }
            // Soon, not now: the grid may be expanding the row from inside
            // its own key or mouse handling, which goes on with the row
            // after this returns; rebuilt now, it would be gone.
            Schedule();
        });
        connect(grid, &QTreeWidget::itemCollapsed, this, [this, model](QTreeWidgetItem *item) {
            if (FFilling) return;
            try {
                model->Collapse(item->data(0, PathRole).toString());
            } catch (...) {
                Application->HandleException(nullptr);
            }
            Schedule();
        });
        const TInspectorView view = model->View();
        connect(grid, &QTreeWidget::itemDoubleClicked, this,
                [this, view](QTreeWidgetItem *item, int) { OpenDialog(view, item->data(0, PathRole).toString()); });
    }
}

TInspectorPanel::~TInspectorPanel()
{
    FSession.RemoveNotification(this);
    SetPropertyDialogHook(nullptr);
}

void TInspectorPanel::ShowModule(TDesignModule *module)
{
    FModule = module;
    FProperties.ShowModule(module);
    FEvents.ShowModule(module);
    Refresh();
}

void TInspectorPanel::ModuleClosing(TDesignModule &module)
{
    if (FModule == &module) FModule = nullptr;
    Schedule();
}

void TInspectorPanel::Schedule()
{
    if (FScheduled) return;
    FScheduled = true;
    QTimer::singleShot(0, this, [this] {
        if (FScheduled) Refresh();
    });
}

void TInspectorPanel::Refresh()
{
    FScheduled = false;
    FillSelector();
    FillVerbs();
    FillGrid(FPropertyGrid, FProperties);
    FillGrid(FEventGrid, FEvents);
}

void TInspectorPanel::FillSelector()
{
    FFilling = true;
    FSelector->clear();
    if (TComponent *root = FModule ? FModule->GetRoot() : nullptr) {
        auto entry = [&](TComponent *c) {
            FSelector->addItem(QStringLiteral("%1: %2").arg(c->Name(), c->ClassName()), c->Name());
        };
        entry(root);
        for (int i = 0; i < root->ComponentCount(); ++i)
            if (TComponent *c = root->Components(i); !c->IsDestroying() && !c->Name().isEmpty()) entry(c);
        auto list = CreateSelectionList();
        FModule->GetSelections(*list);
        int current = -1;
        if (list->Count() == 1)
            if (auto *c = dynamic_cast<TComponent *>(list->Get(0)))
                current = c == root ? 0 : FSelector->findData(c->Name());
        FSelector->setCurrentIndex(current);
    }
    FFilling = false;
}

void TInspectorPanel::FillVerbs()
{
    FVerbs.clear();
    FVerbComponent = nullptr;
    auto list = CreateSelectionList();
    if (FModule) FModule->GetSelections(*list);
    auto *c = list->Count() == 1 ? dynamic_cast<TComponent *>(list->Get(0)) : nullptr;
    QStringList links;
    if (c && c != FModule->GetRoot()) {
        try {
            FVerbs = FModule->ComponentVerbs(c);
        } catch (...) {
            Application->HandleException(nullptr);
        }
        FVerbComponent = c;
        for (int i = 0; i < FVerbs.size(); ++i)
            links << QStringLiteral("<a href=\"%1\">%2</a>").arg(i).arg(FVerbs[i].toHtmlEscaped());
    }
    FVerbLinks->setText(links.join(QStringLiteral(" &nbsp; ")));
    FVerbLinks->setVisible(!links.isEmpty());
}

void TInspectorPanel::FillGrid(QTreeWidget *grid, TInspectorModel &model)
{
    // Not under an open editor: it would go with what was typed in it. The
    // grid follows once the editor closes.
    if (static_cast<TPropertyGrid *>(grid)->Editing()) return;
    FFilling = true;
    const int scroll = grid->verticalScrollBar() ? grid->verticalScrollBar()->value() : 0;
    const QString current = grid->currentItem() ? grid->currentItem()->data(0, PathRole).toString() : QString();
    grid->clear();
    try {
        AddItems(nullptr, grid, model.Rows());
    } catch (...) {
        Application->HandleException(nullptr);
    }
    if (!current.isEmpty()) {
        for (QTreeWidgetItemIterator it(grid); *it; ++it)
            if ((*it)->data(0, PathRole).toString() == current) grid->setCurrentItem(*it, 1);
    }
    if (grid->verticalScrollBar()) grid->verticalScrollBar()->setValue(scroll);
    FFilling = false;
}

bool TInspectorPanel::SetValue(TInspectorView view, const QString &path, const QString &text)
{
    bool ok = true;
    try {
        try {
            ModelOf(view).SetValue(path, text);
        } catch (const EPropertyError &e) {
            // The editors' texts do not say which property refused the value.
            throw EPropertyError(QStringLiteral("%1: %2").arg(path, e.Message()));
        }
    } catch (...) {
        ok = false;
        Application->HandleException(nullptr);
    }
    Refresh();
    return ok;
}

TInspectorPanel::TDialogKind TInspectorPanel::DialogOf(TInspectorView view, const QString &path)
{
    TInspectorModel &model = ModelOf(view);
    const TInspectorRow *row = model.FindRow(path);
    if (!row) return TDialogKind::None;
    if (row->Attributes & paDialog) return TDialogKind::Editor;
    if (row->Expandable() && row->Name.compare(QStringLiteral("Font"), Qt::CaseInsensitive) == 0)
        return TDialogKind::Font;
    if ((row->Attributes & paValueList) && !(row->Attributes & paReadOnly) &&
        model.GetValues(path).contains(QStringLiteral("clBlack")))
        return TDialogKind::Color;
    return TDialogKind::None;
}

bool TInspectorPanel::HasDialog(TInspectorView view, const QString &path)
{
    try {
        return DialogOf(view, path) != TDialogKind::None;
    } catch (...) {
        return false;
    }
}

bool TInspectorPanel::OpenDialog(TInspectorView view, const QString &path)
{
    bool done = false;
    try {
        switch (DialogOf(view, path)) {
        case TDialogKind::None:
            // Nothing to open: the grid, and an editor open on it, stay.
            return false;
        case TDialogKind::Editor:
            ModelOf(view).Edit(path);
            done = true;
            break;
        case TDialogKind::Font:
            done = EditFont(path);
            break;
        case TDialogKind::Color:
            done = EditColor(path);
            break;
        }
    } catch (...) {
        Application->HandleException(nullptr);
    }
    Refresh();
    return done;
}

bool TInspectorPanel::EditFont(const QString &path)
{
    // The font's own rows carry its state: the dialog starts from them and
    // hands each changed part back through its row.
    TInspectorModel &model = FProperties;
    model.Expand(path);
    auto value = [&](const char *name) {
        const TInspectorRow *r = model.FindRow(path + QLatin1Char('.') + QLatin1String(name));
        return r ? r->Value : QString();
    };
    TFontDialog dialog(nullptr);
    TFont &font = dialog.Font();
    font.SetName(value("Name"));
    if (const int size = value("Size").toInt(); size > 0) font.SetSize(size);
    const QString style = value("Style");
    TFontStyles styles;
    const std::pair<const char *, TFontStyle> names[] = {
        {"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}};
    for (const auto &[name, s] : names)
        if (style.contains(QLatin1String(name), Qt::CaseInsensitive)) styles.Include(s);
    font.SetStyle(styles);
    if (const QString color = value("Color"); !color.isEmpty()) font.SetColor(StringToColor(color));
    if (!dialog.Execute()) return false;
    QStringList chosen;
    for (const auto &[name, s] : names)
        if (font.Style().Contains(s)) chosen << QLatin1String(name);
    const QString prefix = path + QLatin1Char('.');
    if (value("Name") != font.Name()) model.SetValue(prefix + QStringLiteral("Name"), font.Name());
    if (value("Size") != QString::number(font.Size()))
        model.SetValue(prefix + QStringLiteral("Size"), QString::number(font.Size()));
    const QString styleText = QLatin1Char('[') + chosen.join(QLatin1Char(',')) + QLatin1Char(']');
    if (value("Style") != styleText) model.SetValue(prefix + QStringLiteral("Style"), styleText);
    if (value("Color") != ColorToString(font.Color()))
        model.SetValue(prefix + QStringLiteral("Color"), ColorToString(font.Color()));
    return true;
}

bool TInspectorPanel::EditColor(const QString &path)
{
    TColorDialog dialog(nullptr);
    if (const TInspectorRow *row = FProperties.FindRow(path); row && !row->Value.isEmpty())
        dialog.SetColor(StringToColor(row->Value));
    if (!dialog.Execute()) return false;
    FProperties.SetValue(path, ColorToString(dialog.Color()));
    return true;
}

bool TInspectorPanel::SelectByName(const QString &name)
{
    if (!FModule) return false;
    TComponent *root = FModule->GetRoot();
    TComponent *c = root && name.compare(root->Name(), Qt::CaseInsensitive) == 0 ? root : FModule->GetComponent(name);
    if (!c || (c != root && c->Owner() != root)) return false;
    FModule->SelectComponent(c);
    Refresh();
    return true;
}

} // namespace ixo::designer
