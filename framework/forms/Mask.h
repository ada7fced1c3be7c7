#pragma once
// TMaskEdit: an edit whose text follows the framework's edit mask
// "<picture>[;<save literals>[;<blank>]]" (0 digit, 9 optional digit, #
// optional digit or sign, L/l letter, A/a letter or digit, C/c any
// character (upper case required, lower case optional), > < <> case,
// \ literal next, _ blank, : / separators, anything else a literal).
#include "framework/IxoCoreExport.h"
#include "framework/forms/StdCtrls.h"

namespace ixo {

IXO_DECLARE_EXCEPTION(EDBEditError, Exception)

class IXO_CORE_EXPORT TMaskEdit : public TCustomEdit {
    IXO_CLASS(TMaskEdit, TCustomEdit)
public:
    explicit TMaskEdit(TComponent *owner);
    const QString &EditMask() const { return FEditMask; }
    void SetEditMask(const QString &value);
    bool IsMasked() const { return !FPlaces.empty(); }
    // The text as shown: literals in place, the blank character in empty places.
    QString EditText() const;
    // Fills the places from the characters of `value` that fit them, in order.
    void SetEditText(const QString &value);
    // The value: with literals saved, the edit text (blanks as spaces);
    // otherwise only the characters typed into places.
    void SetText(const QString &value) override;
    // Raises EDBEditError when a required place is empty.
    void ValidateEdit();
    // Typing fills the next place that accepts the character; others are refused.
    void KeyPress(QChar &key) override;
    // The mask places' count (literals included).
    int MaskLength() const { return int(FPlaces.size()); }
    // The first place that takes a character and holds none; the count
    // when every one is filled.
    int FirstFreePlace() const;
    // Puts the caret before the place (typing starts there).
    void SetCaret(int place);

protected:
    QWidget *CreateWidget(QWidget *parentWidget) override;
    void UpdateWidget() override;
    QString Normalize(const QString &text) const override;

private:
    struct Place {
        QChar Literal; // for literals
        QChar Kind;    // the mask character, or null for a literal
        int Case = 0;  // 1 upper, -1 lower
    };
    bool Accepts(const Place &p, QChar &c) const;
    QString ValueOf(const QVector<QChar> &chars) const;
    void Store();
    QString FEditMask;
    std::vector<Place> FPlaces;
    QVector<QChar> FChars; // per place: the character, or null when empty
    bool FSaveLiterals = true;
    QChar FBlank = QLatin1Char('_');
    int FCursor = 0;
};

} // namespace ixo
