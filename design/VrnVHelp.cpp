/*
 * Shows the help window of the Data Control Center. The help text below fills a memo, one array
 * entry per line, in a fixed-pitch font, with an Exit button in a strip along the bottom. The
 * constructor places every control by hand, fills the memo and wires both handlers before it
 * finishes construction. FormCreate then sizes the client area to the button and widens it on
 * screens above 96 pixels per inch. Closing the window is the only action it offers.
 */
#include "design/VrnVHelp.h"

#include "framework/forms/ExtCtrls.h"
#include "framework/forms/StdCtrls.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Screen.h"
#include "output/IxoDest.h"

namespace ixo {

namespace {

// Kept to 72 columns: the memo shows it in a fixed-pitch font.
const char *const kHelpText[] = {
    "GENERAL TIPS",
    "",
    "  - Right-click any list to see what can be done with it.",
    "  - Most lists take several items at once: hold Ctrl or Shift while",
    "    clicking to select more than one.",
    "  - Clicking an item selects its component in the form designer, so",
    "    its properties and events can be set in the Object Inspector.",
    "  - Items can be dragged from one list to another; the mouse pointer",
    "    shows whether the list below it takes them.",
    "",
    "OVERVIEW",
    "",
    "  The Data Control Center shows every variable of one report page.",
    "  The grid at the top left lists the page's data sources.  Beside it",
    "  are the fields of the data source chosen in the grid: those that",
    "  have a variable (Variables) and those that have none yet",
    "  (Available Fields).  Below the grid are the expression variables,",
    "  the total variables and the database variables you made yourself.",
    "  Labels show the values of variables; the report computes each",
    "  variable again whenever its update level comes round.",
    "",
    "AUTOMATIC DATABASE VARIABLES",
    "",
    "  A database variable gives the value of one field of a data set.",
    "  When the Auto box of a data source is checked, the page keeps one",
    "  such variable for every field of the data source's data set: a new",
    "  field gets a variable, and the variable of a field that is gone is",
    "  deleted.  They are named after the data set and the field, e.g.",
    "  ordersAmountVar for the field Amount of the data set Orders.",
    "  Up to 99 new variables are made without asking; with more, the",
    "  Auto box is cleared and you define the fields you need yourself.",
    "  With the Auto box clear, define a field by dragging it from",
    "  Available Fields to Variables (or with Define on its menu), and",
    "  undefine it by dragging it back (or with UnDefine).",
    "",
    "DATASOURCEGUIDES",
    "",
    "  Each row of the grid is a data-source guide of the page.  The page",
    "  makes one for every data source of the form.  A guide holds the",
    "  Auto switch and the update level of the data source's variables.",
    "  Deleting a guide deletes its automatic variables; the data source",
    "  then gets no new guide until you add it again with Add on the",
    "  grid's menu.  Revert to Ancestor gives a guide inherited from an",
    "  ancestor form back the settings of the ancestor.",
    "",
    "EXPRESSION VARIABLES",
    "",
    "  An expression variable gets its value from your code: its",
    "  OnGetData event sets the value each time the variable is updated.",
    "  Add one with Add Expression Type on the list's menu and choose the",
    "  type of value it holds; then fill in its OnGetData event.",
    "",
    "TOTAL VARIABLES",
    "",
    "  A total variable sums, counts, averages or finds the largest or",
    "  smallest value of another variable, separately for each update",
    "  level.  Drag variables from the Variables, Expression Variables or",
    "  DB Variables list onto this list to make a total of each.",
    "",
    "MANUAL (PERSISTENT) DB VARIABLES",
    "",
    "  These database variables are yours: the page neither makes nor",
    "  deletes them.  Drag fields from Variables or Available Fields onto",
    "  this list, or use Add on its menu and set DataSource and DataField",
    "  in the Object Inspector.  Use them for a field read at an update",
    "  level other than its guide's.",
    "",
    "OPTIMIZE BUTTON",
    "",
    "  Optimize deletes every automatic database variable that the report",
    "  does not use, and every guide left without variables, and clears",
    "  the Auto box of the others.  Variables used only in your own code",
    "  cannot be seen here: such variables are deleted too.  Expression,",
    "  total and manual database variables are never deleted by it.",
    "",
    "ZOOM BUTTONS",
    "",
    "  The magnifier at the right of each heading gives its list most of",
    "  the room of its column.  Click it again to go back; clicking",
    "  another list's magnifier moves the room to that list.",
    "",
    "SPECIAL NOTATIONS",
    "",
    "  >  (green)  the variable is used in the report: a label shows it,",
    "              a total sums it or a group breaks on it.",
    "  *  (red)    the update levels do not match: a total and the",
    "              variable it totals, or a database variable and the",
    "              guide of its data source, are updated at different",
    "              levels.",
    "  Fill in ... a property still to be set in the Object Inspector.",
};

} // namespace

// Each control is created with the form as owner through IxoPlaceControl and given its name and
// its bounds within the given parent.
TVrnVarHelp::TVrnVarHelp(TComponent *owner) : TForm(owner)
{
    SetCaption(QStringLiteral("Help for Data Control"));
    // These outer bounds are only a start: poScreenCenter moves the window, and FormCreate sets
    // the client size anew.
    SetBounds(334, 262, 555, 440);
    SetPosition(poScreenCenter);
    Font().SetName(QStringLiteral("Arial"));
    Font().SetHeight(-11);

    // The strip is 31 pixels high at top 409, so with the memo's 409 the two fill the 440 set
    // above; alBottom keeps it along the bottom edge when the form is resized.
    Panel1 = IxoPlaceControl<TPanel>(this, this, "Panel1", 0, 409, 555, 31);
    Panel1->SetAlign(alBottom);
    Panel1->SetCaption(QString());
    ExitButton = IxoPlaceControl<TButton>(this, Panel1, "ExitButton", 468, 4, 73, 23);
    ExitButton->SetCaption(QStringLiteral("E&xit"));
    // Being both Default and Cancel, the button answers Enter as well as Escape, so either key
    // closes the window like a click.
    ExitButton->SetDefault(true);
    ExitButton->SetCancel(true);

    // With alClient the memo takes whatever the bottom strip leaves.
    Memo1 = IxoPlaceControl<TMemo>(this, this, "Memo1", 0, 0, 555, 409);
    Memo1->SetAlign(alClient);
    // Without this the memo would take the form's Arial, and the help text, laid out in columns
    // for a fixed-pitch font, would no longer line up.
    Memo1->SetParentFont(false);
    Memo1->Font().SetName(QStringLiteral("Courier New"));
    Memo1->Font().SetHeight(-11);
    Memo1->Font().SetColor(clBlack);
    Memo1->SetScrollBars(ssVertical);
    // Each array entry becomes one memo line in array order, empty entries giving the blank lines
    // between sections.
    QStringList lines;
    for (const char *line : kHelpText)
        lines << QString::fromLatin1(line);
    Memo1->Lines().Assign(lines);

    // The handlers are assigned before AfterConstruction, the constructor's last step; FormCreate
    // reads ExitButton's position, which is in place by then.
    OnCreate = [this](TObject *s) { FormCreate(s); };
    ExitButton->OnClick = [this](TObject *s) { ExitButtonClick(s); };
    AfterConstruction();
}

void TVrnVarHelp::FormCreate(TObject *)
{
    // Width follows the button's right edge plus a 10-pixel margin: with the placed bounds that is
    // 468 + 73 + 10 = 551.
    SetClientWidth(ExitButton->Left() + ExitButton->Width() + 10);
    SetClientHeight(440);
    // Above 96 pixels per inch the form's own font drops to size 7 and the client area gains 70
    // pixels, e.g. 551 becomes 621; the memo keeps its own font, since it no longer follows the
    // form's.
    if (Screen().PixelsPerInch() > 96) {
        Font().SetSize(7);
        SetClientWidth(ClientWidth() + 70);
    }
}

// Both the Exit click and, through Default and Cancel, the Enter and Escape keys end here.
void TVrnVarHelp::ExitButtonClick(TObject *)
{
    Close();
}

} // namespace ixo
