#pragma once
// Editing a designed form, headless: what the design host does with the
// mouse and the keys on the designing controls of one open module, with
// palette drops, deletion, the clipboard and the context menu. Each module
// has one (TDesignModule::Editor). A GUI draws the grab handles and the
// rubber band from the state here and shows the menus it is handed; it
// passes the input on through the controls' entry points (DoMouseDown,
// DoKeyDown ...), as tests do.
//
// The mouse (each message in the sender's client coordinates):
// - Before each mouse message the control is sent the design hit test
//   (CM_DESIGNHITTEST, with the message's WParam and LParam); a non-zero
//   answer leaves the message to the control. A left press on a grab
//   handle of the one selected control is the designer's without asking:
//   the handles are drawn over whatever lies beneath. From a press the designer
//   took to its release it keeps every mouse message, whatever the answer
//   (a gesture).
// - Left press, with a palette class chosen (TDesignSession::PaletteClass):
//   a component of the class is created in the innermost designing
//   windowed control under the point (DesignContainerAt), at the point, and
//   selected, and the palette class is cleared; when the parent refuses it
//   (the silent abort) nothing is left of it, and nothing is shown.
// - Left press otherwise: on a grab handle of the one selected control, a
//   resize begins; with Shift the component under the pointer joins the
//   selection or leaves it; on the root the root is selected and a rubber
//   band begins; on another component it is selected (unless it is already)
//   and the selected controls begin to move. The component under the
//   pointer is the control that got the message, or the component of the
//   root that holds it.
// - Moves: each step sets the bounds of every control that moves once,
//   from where it was at the press (a control whose parent also moves does
//   not move of itself); the rubber band follows the pointer.
// - Left release: a moved control whose middle lies over another designing
//   container goes into it where it lies, when it takes it (a parent that
//   refuses it with the silent abort leaves it where it was dragged), and
//   a moved control whose container is not the root is moved right or down
//   to start inside that container's client area; a
//   move or resize that changed a control marks the module modified, once
//   for the gesture; a rubber band that was dragged selects
//   the root's controls it touches, and leaves the root selected when it
//   touches none.
// - A double click, or WM_LBUTTONDBLCLK sent or posted by code: the Edit of
//   a new editor for the component under the pointer (nothing without one).
// - Right press: selects the component under the pointer unless it is
//   selected; right release: OnContextMenu with ContextMenu().
//
// The keys (every key of a designing control is the designer's): Delete
// deletes the selection, Escape selects the parent, Ctrl+C, Ctrl+X and
// Ctrl+V copy, cut and paste, Ctrl+arrow moves the selected controls by
// one pixel and Shift+arrow resizes them (right and down grow); a change
// marks the module modified once.
#include "framework/designer/DesignSurface.h"
#include "framework/designer/IxoDesignExport.h"

#include <QString>
#include <functional>
#include <vector>

namespace ixo {

class TDesignModule;

// An entry of the designer's context menu.
struct IXO_DESIGN_EXPORT TDesignMenuItem {
    enum TKind : uint8_t { miVerb, miCut, miCopy, miPaste, miDelete, miSelectParent };
    QString Caption;
    TKind Kind = miVerb;
    // The index of the editor's verb (miVerb).
    int Verb = -1;
    bool Enabled = true;
};

class IXO_DESIGN_EXPORT TDesignEditor {
public:
    explicit TDesignEditor(TDesignModule &module);
    ~TDesignEditor();
    TDesignEditor(const TDesignEditor &) = delete;
    TDesignEditor &operator=(const TDesignEditor &) = delete;

    TDesignModule &Module() const { return *FModule; }

    // ---- input ----
    // A mouse or key message of a designing control of the module's root
    // (see above): true when the designer took it.
    bool IsDesignMsg(TControl *sender, TMessage &message);

    // ---- what a GUI draws ----
    // The grab handles of the one selected control (a control the designer
    // draws), in the root's client coordinates; none for any other selection.
    std::vector<TGrabHandleRect> Handles();
    // Whether a move, a resize or a rubber band is under way.
    bool InGesture() const { return FGesture != gsNone; }
    // The rubber band, from the press to the pointer in the root's client
    // coordinates (both corners inside it); empty while there is none.
    TRect RubberBand() const { return FGesture == gsBand ? FBand : TRect(); }

    // ---- operations (the keys and the context menu run them; so can a GUI) ----
    // Frees the selected components of the root (their owned and child
    // components with them) and selects the root. A selection that holds a
    // component the root does not own itself (one from an ancestor form, or
    // a frame's) is refused with the message "Selection contains a component
    // introduced in an ancestor form which cannot be deleted", and nothing
    // of it is deleted. The root itself is never deleted. A component whose
    // deletion needs a question (DeleteQuestion, DesignIntf.h) asks it
    // first, titled "Confirm Delete", with Yes and No; anything but Yes
    // deletes nothing.
    void DeleteSelection();
    // Selects the parent of the (first) selected component: its parent
    // control, or the root for a component without one.
    void SelectParent();
    // Moves the selected controls by (dx, dy), or with `resize` changes
    // their size by it (never below 0); marks the module modified when
    // anything changed.
    void NudgeSelection(int32_t dx, int32_t dy, bool resize);

    // ---- the clipboard (DesignClipboard.cpp) ----
    // Writes the selected components of the root (with what they hold, each
    // once) in the text form format and puts the text on the clipboard at
    // once, before any message posted while writing is delivered. Nothing
    // happens for a selection of the root alone.
    void CopySelection();
    // Copy, then DeleteSelection without its question: what goes is on the clipboard.
    void CutSelection();
    // Whether the clipboard holds components in the text form format.
    bool CanPaste() const;
    // Reads the clipboard's components into the root: parent the selected
    // windowed control, or the selected control's parent (the root for a
    // component without one); names that are taken become name1, name2 ...
    // (references in the text follow); a component whose parent refuses it
    // is left out. A pasted control that would lie exactly on one that was
    // there steps down and right by PasteStep until it does not, and is
    // then kept inside its container's client area as far as it fits.
    // Selects what was pasted. Text that is no form text does
    // nothing; bad form text raises what the reader raises, and nothing of
    // it stays.
    void Paste();

    // ---- the context menu ----
    // The verbs of a new editor for the selected component (one selected
    // component only), then Cut, Copy, Paste, Delete and "Select parent",
    // enabled as they apply.
    std::vector<TDesignMenuItem> ContextMenu();
    // Whether a point of the root lies on a grab handle of the one selected
    // control. A GUI whose widgets under the handles take the mouse
    // themselves (a check box) hands such a press to the root instead.
    bool OnGrabHandle(TPoint rootPoint) const;
    // How far a pasted control steps from one it would lie exactly on.
    static constexpr int32_t PasteStep = 8;
    // Runs a verb (on a new editor for the selected component) or an
    // operation; a disabled item does nothing.
    void ExecuteMenuItem(const TDesignMenuItem &item);
    // Told on a right release over a designing control, with the menu and
    // the screen point of the release.
    std::function<void(const std::vector<TDesignMenuItem> &items, TPoint screenPoint)> OnContextMenu;

private:
    enum TGesture : uint8_t { gsNone, gsMove, gsResize, gsBand };
    struct Moving {
        TComponentRef<TControl> Control;
        TRect From; // its bounds at the press (in its parent)
    };

    TComponent *Root() const;
    // The root as the control whose client area the mouse's points are made
    // in; null for a root that is no windowed control.
    TWinControl *RootControl() const;
    // The component of the root that the control is, or lies in.
    TComponent *ComponentOf(TControl *control) const;
    // The live components of the selection that the root owns, or the root.
    std::vector<TComponent *> SelectedComponents() const;
    bool IsSelected(TComponent *component) const;
    // The selected controls that move with the selection: not the root, with
    // a parent, and no selected control among their parents.
    std::vector<TControl *> SelectedControls() const;
    // The one selected component when it is a control the designer draws, else null.
    TControl *SingleSelectedControl() const;
    void Select(const std::vector<TComponent *> &components);
    void ToggleSelected(TComponent *component);

    void Mouse(TControl *sender, uint32_t msg, TShiftState shift, TPoint rootPoint);
    void Key(uint16_t key, TShiftState shift);
    void LeftPress(TControl *sender, TShiftState shift, TPoint rootPoint);
    void Drop(const TClassInfo &cls, TPoint rootPoint);
    void Step(TPoint rootPoint);
    void Release(TPoint rootPoint);
    // After a move: each moved control whose middle lies over another
    // container goes into it if it takes it. True when one went.
    bool MoveIntoContainers();
    // After a move: each moved control starts inside its container, neither
    // left of nor above its client area (not the root's own controls).
    void KeepInsideContainers();
    // Moves a pasted control off one it would cover exactly, and into its container.
    void PlacePasted(TControl *control, const std::vector<TComponent *> &pasted);
    void EndGesture();
    // DeleteSelection, with or without the questions the components need.
    void Delete(bool ask);

    TDesignModule *FModule;
    TGesture FGesture = gsNone;
    TPoint FStart; // where the gesture began (root client coordinates)
    TPoint FDelta; // the offset last applied
    TGrabHandle FHandle = ghTopLeft;
    std::vector<Moving> FMoving;
    TRect FBand;
};

} // namespace ixo
