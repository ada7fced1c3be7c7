#pragma once
// The fast-label window ("FAST Label Utility"): the report's variables in a
// multi-column list, from which the designer drags any number onto a band
// to get, in one step, a label for each (of the class that suits the
// value, named, formatted and sized), optionally a caption label for each
// (above or to the left on the same band, or on another band) and vertical
// dividers between them, laid out in a row or a column. A row that would
// pass the page's printable width is wrapped, shrunk, cut or left as it is,
// as the designer answers the question (IxoFAsk.h). The new components are
// selected in the form designer; the last drop can be undone.
//
// The design surface (Vrnrepds.h) makes one per report, owned by the
// application, sets its Page, fills its choices before each show, accepts
// drags only from its variable list (SList) and hands it every drop on a
// band (DropLabels).
//
// The window outlives what it refers to: the page, the variables its list
// shows and the components of the last drop are all held by guarded
// references, so anything deleted meanwhile (in the designer, or by the
// page) is passed over instead of touched.
#include "framework/designer/DesignIntf.h"
#include "framework/designer/IxoDesignExport.h"
#include "framework/forms/Forms.h"
#include "report/VrnData.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace ixo {

class TComboBox;
class TDataSet;
class TField;
class TFieldDef;
class TGraphic;
class TListBox;
class TPanel;
class TSpeedButton;
class TVrnBand;
class TVrnLabel;
class TVrnPage;
class TVrnVar;

// One dropped database variable's field: the field definition of the
// variable's data set and a field object of it, so that the label can take
// the field's value type, display label, width, format and alignment even
// while the data set has no persistent field of that name. A field object
// made here (DeleteField) is freed with this object.
class IXO_DESIGN_EXPORT TMyField {
public:
    // Nothing is looked up without a data set.
    TMyField(const QString &MyFieldName, TDataSet *MyDataSet);
    ~TMyField();
    TMyField(const TMyField &) = delete;
    TMyField &operator=(const TMyField &) = delete;

    // Finds the definition (its data set's definitions updated first; a
    // failing update or search counts as none) and a field object for it:
    // the data set's own, else one made here, owned by the data set.
    void MakeField();
    // The data set's first field whose name is FieldName exactly; null for
    // an empty name, without data set, or when there is none.
    TField *GetField() const;
    // The value type of the definition's field type; unknown without one.
    TVrnDataTypes GetDataType() const;
    // Formats a variable label (any other label is left alone) after the
    // field object, else after the definition's field type.
    void FormatFieldLabel(TVrnLabel *l) const;

    TField *Field = nullptr;
    bool DeleteField = false;
    QString FieldName;
    TFieldDef *FieldDef = nullptr;
    TDataSet *DataSet = nullptr;

private:
    // The field object made here, which the data set may free first.
    TComponentRef<TField> FMadeField;
};

class IXO_DESIGN_EXPORT TIxoDropLabels : public TForm {
    IXO_CLASS(TIxoDropLabels, TForm)
public:
    explicit TIxoDropLabels(TComponent *owner);
    ~TIxoDropLabels() override;

    // The page whose variables the window offers; set by the design surface.
    // A window whose page has gone offers nothing and drops nothing: it
    // empties its list and closes when the page is deleted.
    TVrnPage *Page() const;
    void SetPage(TVrnPage *value);
    // The variable list (IxoVariableList), the one source of drags the
    // design surface accepts.
    TListBox *SList() const { return FSList; }
    // The designer of the page's module, taken from the band manager at each drop.
    IDesigner *PageDesigner() const { return FPageDesigner; }
    void SetPageDesigner(IDesigner *value) { FPageDesigner = value; }

    // The variable the list item carries; null out of range and once the
    // variable has gone.
    TVrnVar *ItemVariable(int index) const;
    // The indexes of the selected items, in the order they were selected.
    const QStringList &SelectedList() const { return FSelectedList; }
    // The components of the last drop that are still there, in drop order.
    std::vector<TVrnLabel *> TextLabels() const { return Live(FTextLabelList); }
    std::vector<TVrnLabel *> VarLabels() const { return Live(FVarLabelList); }
    std::vector<TVrnLabel *> TextDividers() const { return Live(FTextDivList); }
    std::vector<TVrnLabel *> VarDividers() const { return Live(FVarDivList); }

    // ---- the form ----
    TListBox *IxoVariableList = nullptr;
    TPanel *ToolPanel = nullptr;
    TPanel *Panel2 = nullptr;
    TSpeedButton *sbHoriz = nullptr;
    TSpeedButton *sbHorizdiv = nullptr;
    TSpeedButton *sbVert = nullptr;
    TComboBox *VariableSelection = nullptr;
    TPanel *Panel1 = nullptr;
    TSpeedButton *sbTop = nullptr;
    TSpeedButton *sbLeft = nullptr;
    TComboBox *TextBand = nullptr;
    TPanel *UndoPanel = nullptr;
    TSpeedButton *SpeedButton1 = nullptr;
    TSpeedButton *SpeedButton2 = nullptr;
    TSpeedButton *SpeedButton3 = nullptr;

    // ---- handlers ----
    void FormCreate(TObject *Sender);
    void FormDestroy(TObject *Sender);
    // Refills the variable sources (then the list) and the caption bands
    // from the page; the design surface calls it before each show.
    void FillComboBoxes();
    // Refills only the caption band's choices (TextBand) from the page's
    // bands: the design surface calls it when a band has gone.
    void FillTextBand();
    // Fills the list with the variables of the chosen source.
    void VariableSelectionChange(TObject *Sender);
    // Keeps SelectedList in the order the items were selected.
    void IxoVariableListClick(TObject *Sender);
    // Undo: frees what is left of the last drop.
    void SpeedButton1Click(TObject *Sender);
    // One list column more (up to 10), one fewer (down to 2).
    void SpeedButton2Click(TObject *Sender);
    void SpeedButton3Click(TObject *Sender);
    // A drop of the selected variables on the band at (x, y), in the band's coordinates.
    void DropLabels(TVrnBand *bd, int32_t x, int32_t y);

protected:
    void Notification(TComponent *component, TOperation operation) override;

private:
    using TLabelRefs = std::vector<TComponentRef<TVrnLabel>>;
    static std::vector<TVrnLabel *> Live(const TLabelRefs &list);

    void CreateControls();
    // The caption band TextBand names, or null.
    TVrnBand *CaptionBand(TVrnPage *page) const;
    void CreateLabels(TVrnPage *page);
    TVrnLabel *CreateVarLabel(TVrnPage *page, TVrnVar *var, TVrnBand *band);
    TVrnLabel *CreateTextLabel(TVrnPage *page, TVrnVar *var, TVrnBand *band);
    // Places the pairs of the last drop in a row from the drop point; with
    // `wrap` the row breaks before a pair that would pass the printable width.
    void ArrangeRow(TVrnPage *page, bool wrap);
    void ArrangeColumn();
    // The question on a row that passes the printable width, and its
    // answer; false when the row was wrapped.
    bool CheckWidth(TVrnPage *page);
    void Shrink(TVrnPage *page);
    // Frees the pairs from `first` on.
    void RemovePairs(size_t first);
    void GrowBands();
    void CreateDividers(TVrnPage *page);
    void SelectDrop();
    void ClearDrop();
    // Whether the captions share the drop band.
    bool SameBand() const;
    // Pixels per inch the window measures with.
    static int32_t WindowPixelsPerInch();

    TListBox *FSList = nullptr;
    TComponentRef<TComponent> FPage;
    const void *FPageId = nullptr; // the page, to know it when it goes
    IDesigner *FPageDesigner = nullptr;
    // The variable of each list item.
    std::vector<TComponentRef<TVrnVar>> FItemVars;

    QStringList FSelectedList;
    TLabelRefs FTextLabelList;
    TLabelRefs FVarLabelList;
    TLabelRefs FTextDivList;
    TLabelRefs FVarDivList;
    TComponentRef<TVrnBand> FTextLabelBand;
    TComponentRef<TVrnBand> FVarLabelBand;
    bool FDropHorz = true;
    bool FTextAbove = true;
    bool FDividers = false;
    int32_t FxDrop = 0;
    int32_t FyDrop = 0;
    std::shared_ptr<TGraphic> FGlyphs[8];
};

} // namespace ixo
