/*
 * Sets up the designed form used by the editing tests, along with the test controls it is made of.
 * TTestSized counts SetBounds calls, TTestEditableEditor counts the editors made and still alive
 * and logs each verb run, and TTestHitBox answers the design hit test by position.
 * RegisterEditingLibrary registers these classes and the editor once per process.
 * EditedForm::SetUp calls it, builds the module and its control tree, drains the insertion
 * messages, zeroes the counters, and only then adds the modified listener; TearDown removes the
 * listener and clears the palette class.
 */
#include "EditedForm.h"

#include "framework/designer/Registration.h"
#include "framework/messages/Messages.h"

#include <mutex>

namespace ixo::test {

void TTestSized::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    // The count is taken first, and the call still goes on to TPanel so the bounds are applied.
    ++Sets;
    TPanel::SetBounds(left, top, width, height);
}

// These counters are shared by every editor in the process and are never reset here.
int TTestEditableEditor::Made = 0;
int TTestEditableEditor::Alive = 0;
QStringList TTestEditableEditor::Calls;

TTestEditableEditor::TTestEditableEditor(TComponent *component, IDesigner *designer)
    : TComponentEditor(component, designer)
{
    ++Made;
    ++Alive;
}

TTestEditableEditor::~TTestEditableEditor()
{
    --Alive;
}

void TTestEditableEditor::ExecuteVerb(int index)
{
    Calls << Component()->Name() + QLatin1Char('.') + GetVerb(index);
}

QString TTestEditableEditor::GetVerb(int index)
{
    // Index 0 gives "Open" and any other index gives "Reset", matching GetVerbCount's 2.
    return index == 0 ? QStringLiteral("Open") : QStringLiteral("Reset");
}

void TTestHitBox::Publish(TPublisher<TTestHitBox> &p)
{
    // Routes CM_DESIGNHITTEST to HitTest for this class.
    p.Message(CM_DESIGNHITTEST, &TTestHitBox::HitTest);
}

void TTestHitBox::HitTest(TMessage &message)
{
    // Each point asked about is kept. The answer is 1 from half the width onward: for the 40-wide
    // Hit1, X values of 20 and up.
    const TPoint at = LParamToPoint(message.LParam);
    Asked.push_back(at);
    message.Result = at.X >= Width() / 2 ? 1 : 0;
}

void RegisterEditingLibrary()
{
    // call_once keeps registration to a single run, however many fixtures call SetUp.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterTestLibrary();
        RegisterComponents<TTestSized, TTestEditable, TTestHitBox>(QStringLiteral("Editing"));
        RegisterComponentEditor<TTestEditable, TTestEditableEditor>();
    });
}

namespace {
// Creates a T owned by the module's root, names it, sets its bounds, and only then gives it a
// parent.
template <class T> T *Make(TDesignModule *module, TWinControl *parent, const char *name, TRect bounds)
{
    auto *c = new T(module->GetRoot());
    c->SetName(QString::fromLatin1(name));
    c->SetBoundsRect(bounds);
    c->SetParent(parent);
    return c;
}
} // namespace

void EditedForm::SetUp()
{
    RegisterEditingLibrary();
    module = session.NewModule();
    form = dynamic_cast<TWinControl *>(module->GetRoot());
    ASSERT_NE(form, nullptr);
    form->SetBounds(0, 0, 640, 480);
    panel1 = Make<TTestSized>(module, form, "Panel1", Bounds(10, 10, 300, 200));
    panel2 = Make<TTestSized>(module, panel1, "Panel2", Bounds(20, 20, 150, 100));
    sized1 = Make<TTestSized>(module, panel2, "Sized1", Bounds(5, 5, 40, 20));
    sized2 = Make<TTestSized>(module, form, "Sized2", Bounds(400, 10, 60, 30));
    editable = Make<TTestEditable>(module, form, "Editable1", Bounds(400, 100, 50, 50));
    hit = Make<TTestHitBox>(module, form, "Hit1", Bounds(400, 200, 40, 20));
    // Source1 is owned by the form but has no parent, since it is no control.
    source = new TTestSource(form);
    source->SetName(QStringLiteral("Source1"));
    // The helper has no owner, so it is not among the module's components. As the form's child, it
    // is freed with the form.
    helper = new TSpeedButton(nullptr);
    helper->SetBounds(500, 10, 30, 30);
    helper->SetParent(form);
    ProcessMessages(); // the insertions told
    // Creating the controls already called SetBounds, so the counts start again from zero for each
    // test.
    for (TTestSized *s : {panel1, panel2, sized1, sized2})
        s->Sets = 0;
    // The listener is added last, so nothing done during setup is counted.
    session.AddNotification(&modified);
}

void EditedForm::TearDown()
{
    session.RemoveNotification(&modified);
    // Clears any palette class a test selected.
    session.SetPaletteClass(nullptr);
}

// Lists only selected components, by name and in selection order; any other selected object is
// skipped.
QStringList EditedForm::Selection() const
{
    auto list = CreateSelectionList();
    module->GetSelections(*list);
    QStringList names;
    for (int i = 0; i < list->Count(); ++i)
        if (auto *c = dynamic_cast<TComponent *>(list->Get(i))) names << c->Name();
    return names;
}

} // namespace ixo::test
