#pragma once
// A small designed form for the editing tests, and the controls it is made
// of (palette page "Editing"):
//
//   Form1 (stand-in form, 640 x 480)
//     Panel1  TTestSized (10, 10, 300, 200)
//       Panel2  TTestSized (20, 20, 150, 100)
//         Sized1  TTestSized (5, 5, 40, 20)
//     Sized2     TTestSized (400, 10, 60, 30)
//     Editable1  TTestEditable (400, 100, 50, 50), with a component editor
//     Hit1       TTestHitBox (400, 200, 40, 20), wants the mouse in its right half
//     Source1    TTestSource (no control)
//   and a speed button without owner at (500, 10, 30, 30): a helper the
//   form shows but does not own.
#include "TestLibrary.h"

#include "framework/forms/Buttons.h"
#include "framework/forms/ExtCtrls.h"

#include <gtest/gtest.h>

namespace ixo::test {

// A panel that counts the bounds it is given.
class TTestSized : public TPanel {
    IXO_CLASS(TTestSized, TPanel)
public:
    using TPanel::TPanel;
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
    int Sets = 0;
};

// A graphic control with a component editor of verbs "Open" and "Reset".
class TTestEditable : public TGraphicControl {
    IXO_CLASS(TTestEditable, TGraphicControl)
public:
    explicit TTestEditable(TComponent *owner) : TGraphicControl(owner) {}
};

class TTestEditableEditor : public TComponentEditor {
public:
    TTestEditableEditor(TComponent *component, IDesigner *designer);
    ~TTestEditableEditor() override;
    void ExecuteVerb(int index) override;
    QString GetVerb(int index) override;
    int GetVerbCount() override { return 2; }
    static int Made;          // editors made so far
    static int Alive;         // editors not yet freed
    static QStringList Calls; // "Name.Verb" for each verb run
};

// Answers the design hit test with 1 in its right half, and keeps the
// points it was asked about.
class TTestHitBox : public TGraphicControl {
    IXO_CLASS(TTestHitBox, TGraphicControl)
public:
    explicit TTestHitBox(TComponent *owner) : TGraphicControl(owner) {}
    static void Publish(TPublisher<TTestHitBox> &p);
    std::vector<TPoint> Asked;

private:
    void HitTest(TMessage &message);
};

// The palette page "Editing" and the classes the tests stream (once per process).
void RegisterEditingLibrary();

class EditedForm : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The names of the selected components, in order.
    QStringList Selection() const;

    TDesignSession session;
    TDesignModule *module = nullptr;
    TWinControl *form = nullptr;
    TTestSized *panel1 = nullptr, *panel2 = nullptr, *sized1 = nullptr, *sized2 = nullptr;
    TTestEditable *editable = nullptr;
    TTestHitBox *hit = nullptr;
    TTestSource *source = nullptr;
    TSpeedButton *helper = nullptr; // freed with the form, as a child
    ModifiedCounter modified;
};

} // namespace ixo::test
