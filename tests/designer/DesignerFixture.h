#pragma once
// The designer's main window in the test process, as a user has it: real
// mouse events sent to the widgets of the designed forms, questions and
// file choices answered from a script, the sample database made in a
// temporary folder, and a fake printer (pages read the current printer
// when they are made).
#include "framework/designer/DesignSession.h"
#include "framework/ui/ScriptedUI.h"
#include "tests/common/TestUtil.h"
#include "tests/framework/format/PrintQString.h"
#include "tools/designer/DesignerWindow.h"
#include "tools/designer/FormViews.h"
#include "tools/designer/InspectorView.h"
#include "tools/designer/PaletteView.h"

#include <QEvent>
#include <QPoint>
#include <gtest/gtest.h>

#include <memory>

class QToolButton;

namespace ixo {
class TControl;
class TIxoViewer;
} // namespace ixo

namespace ixo::test {

class Designer : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the Qt loop and the framework's posted messages until both are idle.
    static void Pump();
    // Mouse events at a point of a form's client widget, delivered to the
    // widget under it as the window system would.
    void Press(TDesignModule *module, QPoint p, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers keys = Qt::NoModifier);
    void MoveTo(TDesignModule *module, QPoint p, Qt::MouseButtons buttons = Qt::LeftButton);
    void Release(TDesignModule *module, QPoint p, Qt::MouseButton button = Qt::LeftButton);
    void Click(TDesignModule *module, QPoint p, Qt::MouseButton button = Qt::LeftButton);
    void DoubleClick(TDesignModule *module, QPoint p);
    void Drag(TDesignModule *module, QPoint from, QPoint to);
    // The middle of a control in its form's client coordinates.
    QPoint CentreOf(TDesignModule *module, TControl *control) const;
    // A point of a control's client area in its form's client coordinates.
    QPoint PointIn(TDesignModule *module, TControl *control, QPoint local) const;
    // A point of a container's client area, halfway down, that none of its
    // controls covers (a click there selects the container), in its form's
    // client coordinates.
    QPoint EmptySpotOf(TDesignModule *module, TWinControl *container) const;
    // The component of the module's root of that name.
    template <class T = TComponent> T *Find(TDesignModule *module, const char *name) const
    {
        return dynamic_cast<T *>(module->GetRoot()->FindComponent(QString::fromLatin1(name)));
    }
    // The names of the module's selected components.
    static QStringList Selection(TDesignModule *module);
    // Saves the module to a file of the temporary folder through Save as.
    void SaveAs(TDesignModule *module, const QString &fileName);
    // The button of a class on the palette, or null.
    QToolButton *PaletteButton(const QString &className) const;
    // The sample form's query reads the database of the temporary folder
    // (set through the inspector, as a user sets it).
    void ReadTheTestDatabase();
    // The viewers open (the previews').
    static std::vector<TIxoViewer *> Viewers();

    TempDir dir;
    QString database; // the sample database in the temporary folder
    std::unique_ptr<designer::TDesignerWindow> window;
    TScriptedUI *ui = nullptr;

private:
    void Send(TDesignModule *module, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers keys);
    std::unique_ptr<TUIServiceScope> uiScope;
};

// The sample form of examples/designer.
QString SampleForm();

// The designer with the sample form open.
class SampleDesigner : public Designer {
protected:
    void SetUp() override;
    TDesignModule *module = nullptr;
};

} // namespace ixo::test
