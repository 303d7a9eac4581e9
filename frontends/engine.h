// The state and the shared steps of a front-end: the switch slots, the drive
// text, the command-line builder, check box helpers and the DOS runs.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "forms/forms.h"
#include "switch_table.h"

namespace fe {

// A front-end's one state record.
struct ShellState {
    forms::Form form1;                       // the main form
    forms::Form form2;                       // the help form
    std::string DriveText;
    std::vector<std::string> SwitchSlots;    // each empty or a switch ending in one blank
    SwitchTable switches;
    void (*build)() = nullptr;               // the program's command-line builder
    bool label_partner_run = false;          // clearing a label re-asks a ticked partner
};

// A button of a main form and its Click handler.
struct ButtonBinding {
    int control;
    void (*handler)();
};

// What a front-end's state record is made from.
struct ShellSetup {
    forms::FormLayout layout;                // Form1
    SwitchTable switches;                    // its boxes, bound to switch_click
    void (*load)();                          // Form1's Load
    void (*switch_click)(const SwitchEntry&);
    std::span<const ButtonBinding> buttons;
    forms::EventEntry drive_event;           // the drive list's or the drive options' event
    forms::Form help_form;                   // Form2
    int slot_count;
    void (*build)();
    bool label_partner_run;
};

// A fresh state record: empty slots and drive text, the forms from the setup.
void InitShell(ShellState& s, ShellSetup setup);

// The Form1 check box helpers: ticked means Value 1.
bool IsTicked(ShellState& s, int box);
void SetValue(ShellState& s, int box, int value);
void SetEnabled(ShellState& s, int box, bool enabled);
void Rebuild(ShellState& s);

// Value 0 for every switch box in ControlNumber order; a ticked box's
// Click runs its clear branch.
void UntickSwitchBoxes(ShellState& s);

// A flag box's slot: its text while ticked, empty while clear.
void FlagClick(ShellState& s, const SwitchEntry& e);

// Bell and an "ERROR" box with the message, for every refusal.
void ShowError(std::string_view message);

// Hides the forms, runs "CLS", the commands and "PAUSE" when asked, and
// shows the forms again. A command longer than the interpreter takes is
// refused before anything runs: bell, "ERROR" box, false.
bool RunDosCommand(const std::vector<std::string>& commands, bool pause);

// Gives the focus to the main form's run button, Command1 in both programs.
void FocusRunButton(ShellState& s);

// RunDosCommand, then the focus back on the run button whatever the outcome.
void RunAndFocus(ShellState& s, const std::vector<std::string>& commands, bool pause);

// Runs a help program by its bare name (no PAUSE after it).
bool RunHelpProgram(std::string_view program);

// Exit Help: unloads the help form and gives the focus to the main form's
// run button; with the main form closed already the program ends instead
// of loading it again unseen.
void ExitHelp(ShellState& s);

// The Help button: loads the help form and shows it without waiting.
void OpenHelp(ShellState& s);

// The five screen-wide settings both main forms make at Load.
void ApplyColorScheme();

}  // namespace fe
