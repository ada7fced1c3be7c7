#pragma once
// The property editors the design package installs for the report's
// references. The list editors offer the names of the report's own
// variables, total variables, levels and bands, restricted to the page of
// the edited component (the first of the edited instances), and refuse any
// other name with EPropertyError "Invalid Property"; typed names are
// matched ignoring letter case, and the text shown is the referenced
// component's Name. The others show a band, a band's level or a guide's
// data source by its own properties beneath it, and stand in for the
// obsolete data-set properties.
//
// The page of the edited component, for the variable editors: a group's
// page, a label's page (none for a label that is not on a page or on a
// band of one), a variable's parent; for the level editors: a band's page,
// a label's page, a variable's or a guide's parent. A variable or guide
// whose parent is no page, and a component of any other class, raise the
// framework's base exception "variable property editor can not find page".
// Where there is no page, nothing is offered and only the empty text is
// taken.
#include "framework/designer/IxoDesignExport.h"
#include "framework/designer/PropertyEditors.h"

namespace ixo {

class TVrnPage;

// Properties of type TVrnVar: the page's variables that are no totals.
class IXO_DESIGN_EXPORT TVrnVarProperty : public TComponentProperty {
public:
    using TComponentProperty::TComponentProperty;
    QString GetValue() override;
    // Fills the page's data-source lists (SetDataLists) and brings its
    // variable list up to date with the lists left as they are
    // (LetUpdateDataList is cleared meanwhile and set again, also when the
    // update raises), then offers the variables in VarList order. What the
    // update changes is the designer's upkeep (IDesigner::BeginUpkeep):
    // opening the list marks the form modified no more than opening a
    // window does.
    void GetValues(const TGetStrProc &proc) override;
    // "" clears the property (no page needed); the name of a total raises
    // "You cannot assign a Total Variable to a Variable Property". VarList
    // is taken as it is.
    void SetValue(const QString &value) override;

    TVrnPage *GetPage();
    // The page's data-source lists filled from the designer (VrnDataLists.h).
    void SetDataLists();
    void AddDataLists(const QString &S);
};

// Properties of type TVrnTotalvar: the page's total variables, after the
// page's variable list is brought up to date.
class IXO_DESIGN_EXPORT TVrnTotalVarProperty : public TComponentProperty {
public:
    using TComponentProperty::TComponentProperty;
    QString GetValue() override;
    // The update is upkeep, as TVrnVarProperty's.
    void GetValues(const TGetStrProc &proc) override;
    // As TVrnVarProperty's, but a variable that is no total raises
    // "You must assign a Total Variable.".
    void SetValue(const QString &value) override;
};

// Properties of type TVrnLevel: the named levels of the designed root that
// lie on the page, in the root's order.
class IXO_DESIGN_EXPORT TVrnLevelProperty : public TComponentProperty {
public:
    using TComponentProperty::TComponentProperty;
    QString GetValue() override;
    void GetValues(const TGetStrProc &proc) override;
    // The page is looked for first, so even "" raises on a component that
    // has no page of the level editors' kind.
    void SetValue(const QString &value) override;
};

// A total label's Level: as TVrnLevelProperty, without header levels (IsHeader).
class IXO_DESIGN_EXPORT TVrnTotalLevelProperty : public TComponentProperty {
public:
    using TComponentProperty::TComponentProperty;
    QString GetValue() override;
    void GetValues(const TGetStrProc &proc) override;
    void SetValue(const QString &value) override;
};

// Bands, and the levels of bands: shown by their properties beneath the
// row; the value cannot be typed or chosen, and the row is not shown for
// several components at once.
class IXO_DESIGN_EXPORT TVrnReadOnlySubProperty : public TClassProperty {
public:
    using TClassProperty::TClassProperty;
    TPropertyAttributes GetAttributes() override;
};

// The data-set properties of older reports: opening the list only tells
// that they are no longer supported; "" clears, other texts are ignored.
class IXO_DESIGN_EXPORT TVrnDataSetProperty : public TComponentProperty {
public:
    using TComponentProperty::TComponentProperty;
    QString GetValue() override;
    // Offers nothing; shows "Dataset is no longer being supported, use the
    // DataSource property instead".
    void GetValues(const TGetStrProc &proc) override;
    void SetValue(const QString &value) override;
};

// A guide's DataSource: as TVrnReadOnlySubProperty.
class IXO_DESIGN_EXPORT TVrnDataSourceDSGProperty : public TClassProperty {
public:
    using TClassProperty::TClassProperty;
    TPropertyAttributes GetAttributes() override;
    QString GetValue() override;
};

// The Band of a band's reserve space: the named bands of the designed root
// whose parent is the page of the reserve space's band. A band without a
// parent offers none; a parent that is no page raises EInvalidCast.
class IXO_DESIGN_EXPORT TVrnReserveBandProperty : public TComponentProperty {
public:
    using TComponentProperty::TComponentProperty;
    QString GetValue() override;
    void GetValues(const TGetStrProc &proc) override;
    void SetValue(const QString &value) override;
};

} // namespace ixo
