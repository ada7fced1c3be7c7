#include "framework/forms/Mask.h"

#include "framework/forms/WidgetBridge.h"
#include "framework/messages/Application.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>

namespace ixo {

TMaskEdit::TMaskEdit(TComponent *owner) : TCustomEdit(owner) {}

void TMaskEdit::SetEditMask(const QString &value)
{
    FEditMask = value;
    FPlaces.clear();
    FSaveLiterals = true;
    FBlank = QLatin1Char('_');
    // The last two ";"-separated fields are the options (a picture may hold "\;").
    QString picture = value;
    QStringList fields;
    for (int k = 0; k < 2; ++k) {
        qsizetype semi = picture.lastIndexOf(QLatin1Char(';'));
        if (semi < 0 || (semi > 0 && picture[semi - 1] == QLatin1Char('\\'))) break;
        fields.prepend(picture.mid(semi + 1));
        picture.truncate(semi);
    }
    if (fields.size() == 2) {
        FSaveLiterals = fields[0] != QLatin1String("0");
        if (!fields[1].isEmpty()) FBlank = fields[1][0];
    } else if (fields.size() == 1) {
        // One field: the save flag when it is a single digit, else part of the picture.
        if (fields[0].size() == 1 && fields[0][0].isDigit())
            FSaveLiterals = fields[0] != QLatin1String("0");
        else
            picture += QLatin1Char(';') + fields[0];
    }
    int cs = 0;
    for (qsizetype i = 0; i < picture.size(); ++i) {
        QChar c = picture[i];
        if (c == QLatin1Char('>')) {
            if (i + 1 < picture.size() && picture[i + 1] == QLatin1Char('<')) {
                cs = 0;
                ++i;
            } else
                cs = 1;
            continue;
        }
        if (c == QLatin1Char('<')) {
            cs = -1;
            continue;
        }
        if (c == QLatin1Char('!')) continue;
        Place p;
        if (c == QLatin1Char('\\') && i + 1 < picture.size())
            p.Literal = picture[++i];
        else if (QStringLiteral("09#LlAaCc").contains(c)) {
            p.Kind = c;
            p.Case = cs;
        } else if (c == QLatin1Char('_'))
            p.Literal = QLatin1Char(' ');
        else
            p.Literal = c;
        FPlaces.push_back(p);
    }
    FChars = QVector<QChar>(qsizetype(FPlaces.size()));
    FCursor = 0;
    Store();
    UpdateWidget();
}

bool TMaskEdit::Accepts(const Place &p, QChar &c) const
{
    if (p.Kind.isNull()) return false;
    switch (p.Kind.toLatin1()) {
    case '0':
    case '9':
        if (!c.isDigit()) return false;
        break;
    case '#':
        if (!c.isDigit() && c != QLatin1Char('+') && c != QLatin1Char('-')) return false;
        break;
    case 'L':
    case 'l':
        if (!c.isLetter()) return false;
        break;
    case 'A':
    case 'a':
        if (!c.isLetterOrNumber()) return false;
        break;
    default:
        break;
    }
    if (p.Case > 0)
        c = c.toUpper();
    else if (p.Case < 0)
        c = c.toLower();
    return true;
}

QString TMaskEdit::EditText() const
{
    if (!IsMasked()) return Text();
    QString out;
    for (size_t i = 0; i < FPlaces.size(); ++i)
        out += FPlaces[i].Kind.isNull()        ? FPlaces[i].Literal
               : FChars[qsizetype(i)].isNull() ? FBlank
                                               : FChars[qsizetype(i)];
    return out;
}

QString TMaskEdit::ValueOf(const QVector<QChar> &chars) const
{
    QString out;
    for (size_t i = 0; i < FPlaces.size(); ++i) {
        const Place &p = FPlaces[i];
        if (p.Kind.isNull()) {
            if (FSaveLiterals) out += p.Literal;
        } else if (!chars[qsizetype(i)].isNull())
            out += chars[qsizetype(i)];
        else if (FSaveLiterals)
            out += QLatin1Char(' ');
    }
    return out;
}

void TMaskEdit::Store()
{
    FInWidgetEdit = true;
    try {
        TCustomEdit::SetText(ValueOf(FChars));
    } catch (...) {
        FInWidgetEdit = false;
        throw;
    }
    FInWidgetEdit = false;
}

QString TMaskEdit::Normalize(const QString &text) const
{
    return IsMasked() ? text : TCustomEdit::Normalize(text);
}

void TMaskEdit::SetEditText(const QString &value)
{
    if (!IsMasked()) {
        TCustomEdit::SetText(value);
        return;
    }
    QVector<QChar> chars(qsizetype(FPlaces.size()));
    // Characters at the places of a full edit text; else fitted in order.
    bool shaped = value.size() == qsizetype(FPlaces.size());
    if (shaped) {
        for (size_t i = 0; i < FPlaces.size(); ++i) {
            QChar c = value[qsizetype(i)];
            if (!FPlaces[i].Kind.isNull() && c != FBlank && c != QLatin1Char(' ') && Accepts(FPlaces[i], c))
                chars[qsizetype(i)] = c;
        }
    } else {
        size_t place = 0;
        for (QChar c : value) {
            while (place < FPlaces.size() && FPlaces[place].Kind.isNull() && FPlaces[place].Literal != c)
                ++place;
            if (place >= FPlaces.size()) break;
            if (FPlaces[place].Kind.isNull()) { // a literal typed where it stands
                ++place;
                continue;
            }
            QChar k = c;
            if (Accepts(FPlaces[place], k)) chars[qsizetype(place++)] = k;
        }
    }
    FChars = chars;
    // The cursor goes after the last character placed.
    FCursor = 0;
    for (int i = 0; i < int(FPlaces.size()); ++i)
        if (!FChars[i].isNull()) FCursor = i + 1;
    Store();
    UpdateWidget();
}

void TMaskEdit::SetText(const QString &value)
{
    if (FInWidgetEdit || !IsMasked()) {
        TCustomEdit::SetText(value);
        return;
    }
    SetEditText(value);
}

void TMaskEdit::KeyPress(QChar &key)
{
    TCustomEdit::KeyPress(key);
    if (key.isNull() || !IsMasked()) return;
    // Enter and Escape are the form's: its default and cancel buttons.
    if (key != QLatin1Char('\b') && !key.isPrint()) return;
    QChar c = key;
    key = QChar(); // the mask decides what is stored
    if (ReadOnly()) return;
    // The user may have moved the caret or selected places since the last
    // key (mouse, arrows, Home, End): typing starts where the widget's caret
    // is, and what it stores replaces the places selected.
    int selFrom = 0, selTo = 0;
    if (auto *e = qobject_cast<QLineEdit *>(FHandle)) {
        const int places = int(FPlaces.size());
        if (e->hasSelectedText()) {
            selFrom = std::clamp(e->selectionStart(), 0, places);
            selTo = std::clamp(selFrom + int(e->selectedText().size()), 0, places);
            FCursor = selFrom;
        } else {
            FCursor = std::clamp(e->cursorPosition(), 0, places);
        }
    }
    auto clearSelection = [&] {
        for (int i = selFrom; i < selTo; ++i)
            FChars[i] = QChar();
    };
    // Backspace over a selection clears it and nothing more.
    if (c == QLatin1Char('\b') && selTo > selFrom) {
        clearSelection();
        SetModified(true);
        Store();
        UpdateWidget();
        return;
    }
    if (c == QLatin1Char('\b')) {
        int i = std::min(FCursor, int(FPlaces.size()));
        while (i > 0 && FPlaces[size_t(i - 1)].Kind.isNull())
            --i;
        if (i > 0) {
            FChars[i - 1] = QChar();
            FCursor = i - 1;
            SetModified(true);
            Store();
            UpdateWidget();
        }
        return;
    }
    int i = FCursor;
    while (i < int(FPlaces.size()) && FPlaces[size_t(i)].Kind.isNull())
        ++i;
    if (i >= int(FPlaces.size())) return;
    if (!Accepts(FPlaces[size_t(i)], c)) return;
    clearSelection();
    FChars[i] = c;
    FCursor = i + 1;
    SetModified(true);
    Store();
    UpdateWidget();
}

void TMaskEdit::ValidateEdit()
{
    for (size_t i = 0; i < FPlaces.size(); ++i) {
        QChar k = FPlaces[i].Kind;
        if (!k.isNull() && k.isUpper() == true && k != QLatin1Char('9') && k != QLatin1Char('#') &&
            FChars[qsizetype(i)].isNull())
            throw EDBEditError(QStringLiteral("Invalid input value.  Use escape key to abandon changes"));
        if (k == QLatin1Char('0') && FChars[qsizetype(i)].isNull())
            throw EDBEditError(QStringLiteral("Invalid input value.  Use escape key to abandon changes"));
    }
}

namespace {
// The line edit of a masked edit: entered other than by the mouse, its
// places are selected, so that typing replaces them; a click past the
// places filled puts the caret at the first free one, where typing goes.
class TMaskLineEdit : public QLineEdit {
public:
    TMaskLineEdit(TMaskEdit *edit, QWidget *parent) : QLineEdit(parent), FEdit(edit) {}

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        if (event->reason() != Qt::MouseFocusReason && FEdit->IsMasked()) selectAll();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLineEdit::mouseReleaseEvent(event);
        if (event->button() != Qt::LeftButton || hasSelectedText() || !FEdit->IsMasked()) return;
        const int free = FEdit->FirstFreePlace();
        if (cursorPosition() > free) FEdit->SetCaret(free);
    }

private:
    TMaskEdit *FEdit;
};
} // namespace

int TMaskEdit::FirstFreePlace() const
{
    for (size_t i = 0; i < FPlaces.size(); ++i)
        if (!FPlaces[i].Kind.isNull() && FChars[qsizetype(i)].isNull()) return int(i);
    return int(FPlaces.size());
}

void TMaskEdit::SetCaret(int place)
{
    FCursor = std::clamp(place, 0, int(FPlaces.size()));
    if (auto *e = qobject_cast<QLineEdit *>(FHandle)) {
        TWidgetBridge::SyncScope s;
        e->setCursorPosition(FCursor);
    }
}

QWidget *TMaskEdit::CreateWidget(QWidget *parentWidget)
{
    auto *e = new TMaskLineEdit(this, parentWidget);
    TWidgetBridge::Attach(e, this);
    // Typing goes through KeyPress (the bridge); the widget only shows the edit text.
    e->setReadOnly(false);
    QObject::connect(e, &QLineEdit::textEdited, e, [this, e](const QString &t) {
        if (TWidgetBridge::Syncing()) return;
        // An edit the widget made itself (Delete, a cut, a paste) keeps the
        // caret where the widget put it.
        const int caret = e->cursorPosition();
        try {
            SetEditText(t);
            FCursor = std::clamp(caret, 0, int(FPlaces.size()));
        } catch (...) {
            Application->HandleException(this);
        }
        UpdateWidget();
    });
    return e;
}

void TMaskEdit::UpdateWidget()
{
    TCustomEdit::UpdateWidget();
    if (auto *e = qobject_cast<QLineEdit *>(FHandle)) {
        TWidgetBridge::SyncScope s;
        QString shown = EditText();
        if (e->text() != shown) e->setText(shown);
        e->setReadOnly(ReadOnly());
        e->setCursorPosition(FCursor);
    }
}

} // namespace ixo
