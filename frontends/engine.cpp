/*
 * Builds a front-end's state record and carries out the steps its handlers share. InitShell has to
 * run first, as it fills the ShellState that the other steps read and change. From then on a click
 * on a switch box changes that box's slot and calls the program's builder through Rebuild.
 * Commands for DOS pass through RunDosCommand, which checks their lengths before it hides the
 * forms.
 */
#include "engine.h"

#include "platform/dos/dos.h"

namespace fe {

namespace {

// Collects the main form's handlers into one table: Load, the drive event, one Click per switch
// box and one per button. The handlers ignore the number they are passed.
forms::EventTable MakeEvents(const ShellSetup& setup) {
    using forms::EventCode;
    forms::EventTable events;
    events.push_back({0, EventCode::Load, [load = setup.load](std::int16_t) { load(); }});
    events.push_back(setup.drive_event);
    // Captures a reference to the entry itself, so the table behind the span must outlive the
    // form.
    for (const SwitchEntry& e : setup.switches)
        events.push_back({e.box, EventCode::Click, [&e, click = setup.switch_click](std::int16_t) { click(e); }});
    for (const ButtonBinding& b : setup.buttons)
        events.push_back({b.control, EventCode::Click, [h = b.handler](std::int16_t) { h(); }});
    return events;
}

}  // namespace

void InitShell(ShellState& s, ShellSetup setup) {
    // Drops whatever an earlier run left in the record before the new parts go in.
    s = ShellState{};
    // The layout is moved out here; MakeEvents reads only the other members of the setup.
    s.form1 = forms::Form{std::move(setup.layout), MakeEvents(setup)};
    s.form2 = std::move(setup.help_form);
    s.SwitchSlots.assign(setup.slot_count, "");
    s.switches = setup.switches;
    s.build = setup.build;
    s.label_partner_run = setup.label_partner_run;
}

bool IsTicked(ShellState& s, int box) {
    return forms::GetProperty(s.form1, box, forms::PropertyCode::Value) == 1;
}

void SetValue(ShellState& s, int box, int value) {
    forms::SetProperty(s.form1, box, forms::PropertyCode::Value, value);
}

void SetEnabled(ShellState& s, int box, bool enabled) {
    forms::SetProperty(s.form1, box, forms::PropertyCode::Enabled, enabled ? -1 : 0);
}

void Rebuild(ShellState& s) {
    if (s.build) s.build();
}

void UntickSwitchBoxes(ShellState& s) {
    // Relies on the controls being numbered from 1 without gaps. Numbers that belong to other
    // controls are passed over by FindSwitch.
    int last = static_cast<int>(s.form1.layout.controls.size());
    for (int box = 1; box <= last; ++box)
        if (FindSwitch(s.switches, box)) SetValue(s, box, 0);
}

void FlagClick(ShellState& s, const SwitchEntry& e) {
    // Assigning an empty string keeps the slot in place, so the later slots keep their positions
    // on the command line.
    s.SwitchSlots[e.slot] = IsTicked(s, e.box) ? std::string(e.text) : std::string();
    Rebuild(s);
}

namespace {

std::string TooLongMessage() {
    return "The command line is too long: DOS takes at most " + std::to_string(pf::dos::kMaxCommand) +
           " characters. Nothing was run.";
}

// Every command is measured before the first one runs, so a sequence is never left half done
// because of a long line.
bool FitsInterpreter(const std::vector<std::string>& commands) {
    for (const std::string& c : commands)
        if (c.size() > pf::dos::kMaxCommand) return false;
    return true;
}

}  // namespace

void ShowError(std::string_view message) {
    forms::Beep();
    forms::MessageBox(message, 0, "ERROR");
}

bool RunDosCommand(const std::vector<std::string>& commands, bool pause) {
    // A longer line would reach the interpreter cut short, or not at all.
    if (!FitsInterpreter(commands)) {
        ShowError(TooLongMessage());
        return false;
    }
    forms::HideScreen();
    // An interpreter that cannot be started has said so once: the rest of
    // the sequence would only say it again.
    bool started = forms::ShellCommand("CLS");
    for (auto c = commands.begin(); started && c != commands.end(); ++c) started = forms::ShellCommand(*c);
    if (started && pause) forms::ShellCommand("PAUSE");
    // Reached after a failed start as well, so the forms come back either way.
    forms::ShowScreen();
    return true;
}

void FocusRunButton(ShellState& s) { forms::SetFocus(s.form1, "COMMAND1"); }

void RunAndFocus(ShellState& s, const std::vector<std::string>& commands, bool pause) {
    RunDosCommand(commands, pause);
    FocusRunButton(s);
}

bool RunHelpProgram(std::string_view program) {
    return RunDosCommand({std::string(program)}, false);
}

void ExitHelp(ShellState& s) {
    bool main_loaded = forms::IsLoaded(s.form1);
    forms::UnloadForm(s.form2);
    if (main_loaded) FocusRunButton(s);
}

void OpenHelp(ShellState& s) {
    forms::LoadForm(s.form2);
    forms::Show(s.form2);
}

void ApplyColorScheme() {
    static constexpr struct {
        int entry, value;
    } kSettings[] = {{5, 1}, {0, 11}, {4, 0}, {16, 8}, {7, 255}};
    for (const auto& setting : kSettings) forms::ColorScheme(setting.entry, setting.value);
}

}  // namespace fe
