/*
 * Ties a group page to its band manager. ManagerOf reaches the manager through the page, the
 * constructor creates one only when the page has none, and Edit re-targets it at the current
 * designer before showing it.
 */
#include "design/VrnPageEditor.h"

#include "design/PageMan.h"
#include "framework/messages/Application.h"
#include "report/VrnPage.h"

namespace ixo {

namespace {

TVrnPageManager *ManagerOf(TComponent *component)
{
    // Null for a component that is not a group page, or whose PageManager is not a
    // TVrnPageManager.
    auto *page = dynamic_cast<TVrnGrouppage *>(component);
    return page ? dynamic_cast<TVrnPageManager *>(page->PageManager()) : nullptr;
}

} // namespace

TVrnGrouppageEditor::TVrnGrouppageEditor(TComponent *component, IDesigner *designer)
    : TComponentEditor(component, designer)
{
    auto *page = dynamic_cast<TVrnGrouppage *>(component);
    if (!page || page->PageManager()) return;
    FFirst = true;
    // The application owns the manager, so it outlives this editor, which the host replaces each
    // time.
    auto *manager = new TVrnPageManager(Application);
    page->SetPageManager(manager);
    manager->SetPage(page);
    manager->Hide();
    manager->SetPageDesigner(GetDesigner());
}

void TVrnGrouppageEditor::Edit()
{
    TVrnPageManager *manager = ManagerOf(Component());
    if (!manager) return;
    manager->SetPageDesigner(GetDesigner());
    if (FFirst)
        FFirst = false;
    else
        manager->Show();
}

void TVrnGrouppageEditor::ExecuteVerb(int index)
{
    if (index == 0) Edit();
}

QString TVrnGrouppageEditor::GetVerb(int index)
{
    return index == 0 ? QStringLiteral("Page Manager") : QString();
}

int TVrnGrouppageEditor::GetVerbCount()
{
    return 1;
}

} // namespace ixo
