// The forms toolkit: text-mode forms made from a FormLayout, their controls,
// focus, tab order, access keys, mouse, dispatch through each form's
// EventTable, raised events, modal MessageBox and InputBox, the ColorScheme
// and Hide/Show of the whole screen.
//
// The front-ends are sets of handlers on this toolkit; they address forms
// and controls by ControlNumber (0 is the form itself) and properties by
// PropertyCode.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

enum class ControlKind : int {
    Form = 0,
    CheckBox = 1,
    CommandButton = 3,
    DriveListBox = 5,
    Frame = 7,
    Label = 9,
    OptionButton = 12,
    TextBox = 14,
};

enum class PropertyCode : int {
    Enabled = 9,
    Visible = 20,
    Value = 50,
    Drive = 61,
    Text = 68,
};

enum class EventCode : int {
    Change = 1,
    Click = 2,
    Load = 12,
};

// One control of a form's control list. Top and Left count cells from 0
// inside the container's inner area.
struct ControlLayout {
    int number = 0;              // ControlNumber: position in the list (members of a ControlArray share it)
    std::string name;
    ControlKind kind = ControlKind::Label;
    int container = 0;           // ControlNumber of the containing Frame, 0 for the form
    std::string caption;         // "&" before the access key
    int top = 0, left = 0, height = 1, width = 1;
    int tab_index = 0;
    int fore_color = 0;
    int back_color = 7;
    bool is_default = false;
    bool is_cancel = false;
    bool enabled = true;
    bool tab_stop = true;
    bool visible = true;
    int value = 0;               // start Value of check and option buttons
    int border_style = 0;        // text boxes and labels
    int index = -1;              // element index of a ControlArray member, -1 otherwise
};

struct FormLayout {
    std::string name;
    std::string caption;
    int top = 0, left = 0;       // screen row and column of the top-left corner, from 0
    int height = 0, width = 0;   // outer size
    int fore_color = 0, back_color = 7;
    int border_style = 2;
    bool control_box = false;
    bool enabled = true;
    bool visible = true;
    std::vector<ControlLayout> controls;   // in ControlNumber order, from 1
};

// A handler; a ControlArray member's handler receives the element index,
// every other handler gets -1 and ignores it.
using Handler = std::function<void(std::int16_t index)>;

struct EventEntry {
    int control = 0;
    EventCode code = EventCode::Click;
    Handler handler;
};
// The first entry with the control's number and the event's code wins; an
// event without an entry is ignored.
using EventTable = std::vector<EventEntry>;

// A form: its layout and its event table. The toolkit keeps its run-time
// state (loaded, controls, focus) behind the reference.
struct Form {
    FormLayout layout;
    EventTable events;
};

// ---- Operations ------------------------------------------------------------

// Loads the form (its Load handler runs inside), shows it when Visible, then
// dispatches events until no form is loaded, then ends the program.
[[noreturn]] void RunStartupForm(Form& form);
void LoadForm(Form& form);
void UnloadForm(Form& form);
bool IsLoaded(const Form& form);
// Not modal: loads when needed, brings the form to the front, gives it the focus.
void Show(Form& form);
// The whole screen: off for a DOS program, back with every loaded form repainted.
void HideScreen();
void ShowScreen();

void SetFocus(Form& form, int control);
void SetFocus(Form& form, std::string_view name);   // name without regard to case

// Integer properties (Enabled, Visible, Value); index for a ControlArray member.
int GetProperty(Form& form, int control, PropertyCode code, int index = -1);
void SetProperty(Form& form, int control, PropertyCode code, int value, int index = -1);
// Text properties (Drive, Text).
std::string GetText(Form& form, int control, PropertyCode code, int index = -1);
void SetText(Form& form, int control, PropertyCode code, std::string_view text, int index = -1);

// Button sets 0 to 5; results 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No.
int MessageBox(std::string_view text, int buttons, std::string_view title);
// Returns the text typed on OK or Enter, "" on Cancel or Esc.
std::string InputBox(std::string_view prompt, std::string_view title);

// Entries 0 to 17.
void ColorScheme(int entry, int value);
int ColorSchemeEntry(int entry);

// Runs a command line through the command interpreter; returns when it
// ends. False when the interpreter could not be started (it has said why).
bool ShellCommand(std::string_view command);
void Beep();
// Closes every form and ends the program with exit code 0.
[[noreturn]] void EndProgram();

// Forget every form and setting (tests start each case afresh).
void ResetToolkit();

}  // namespace forms
