#include "TAVIINCL/usage.h"

#include "SYSLIB/syslib.h"
#include "TAVIINCL/viewstate.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/system.h"

namespace tavi {

namespace {

// Which form of the usage text a line belongs to: the first before the "."
// word chose the appended document, the second after it.
enum class Form { Both, First, Second, Pause };

struct UsageLine {
    Form form;
    const char* text;   // "%L" stands for the program label, "%T" for the word title in quotes
};

constexpr UsageLine kUsage[] = {
    {Form::First, "TAVI, a text viewer written and made by the 7Q shells project.  Command syntax:"},
    {Form::Second, "%L viewer, written and made by the 7Q shells project.  Command syntax:"},
    {Form::First, "  TAVI [ filespec | @flistfile ] [ /TITLE=%T ] [ /DATE=NONE ]"},
    {Form::Second, "  %L [ /line ]"},
    {Form::Both, "    [ /line ] [ /MONO | /COLOR ] [ /EGA | /VGA ] [ /-MOUSE ] [ /DOS | /-DOS ]"},
    {Form::Both, "    [ /Iinitfile | /-I ] [ /Q ] [ /PORT=port ] [ /INITT=string ] "},
    {Form::Both, "    [ /INITW=string ] [ /AFTERP=string ] [ /AFTERF=string ] "},
    {Form::Both, "    [ /COLOR=nnn nnn nnn nnn ] [ /? ]"},
    {Form::Both, "where:"},
    {Form::First, "  filespec is the name of the file you want to view.  Can include drive, path,"},
    {Form::First, "     and wildcards if desired.  Defaults to every *.DOC, *.TXT, and *.BAT"},
    {Form::First, "     file in the default subdirectory"},
    {Form::First, "  @flistfile is the name of a text file that contains a list of files to process"},
    {Form::First, "  /TITLE=%T is text to appear instead of filename"},
    {Form::First, "  /DATE=NONE says to skip showing the date/time stamp so longer title"},
    {Form::Both, "  /line says to put the given line number at the top of the screen."},
    {Form::Both, "      Defaults to /1"},
    {Form::Both, "  /MONO (or /-COLOR) forces monochrome mode"},
    {Form::Both, "  /COLOR (or /-MONO) switches to color mode"},
    {Form::Both, "  /EGA or /VGA tries to give you 43 or 50 lines per screen (Alt-E while in)"},
    {Form::Both, "  /-MOUSE gives you the non-mouse bar even if mouse is present"},
    {Form::Both, "  /DOS allows access to DOS functions"},
    {Form::Both, "  /-DOS prohibits access to DOS functions (Alt-J)"},
    {Form::Pause, "-- more --"},
    {Form::Both, "  /Iinitfile says to load an initfile for default values and such;"},
    {Form::Both, "     searches throughout your path for it; defaults to /ITAVI.INI"},
    {Form::Both, "  /-I says to skip loading the init file"},
    {Form::Both, "  /Q suppresses the initfile messages"},
    {Form::Both, "  /PORT=port is the printer location.  Initially defaults to /PORT=LPT1:"},
    {Form::Both, "  /INITT=string string to send to printer if all lines <80 characters"},
    {Form::Both, "  /INITW=string string to send to printer if any lines >132 characters"},
    {Form::Both, "  /AFTERP=string string to send after partial page is printed"},
    {Form::Both, "  /AFTERF=string string to send after full document is printed"},
    {Form::Both, "  /COLOR=nnn nnn nnn nnn colors for regular text, status line, marked text,"},
    {Form::Both, "     and found text.  See docs"},
    {Form::Both, "  /? or /HELP or HELP gives you this syntactical help"},
    {Form::Second, ""},
    {Form::Second, "Once you're in the program, press F1 to see a list of key options."},
};

void replace_all(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string filled(const char* text) {
    std::string line = text;
    replace_all(line, "%L", vs().ProgramLabel);
    replace_all(line, "%T", "\"title\"");
    return line;
}

// A typed key (pasted text is none), or a press of either mouse button
// when a mouse is in use.
std::string wait_key_or_press() {
    const bool mouse = vs().MouseButtons != 0;
    for (;;) {
        const std::string key = pf::kb::wait_key(mouse ? 0.15 : -1);
        if (!key.empty() && !pf::kb::last_key_pasted()) return key;
        if (!mouse) continue;
        std::int16_t left = 0, right = 0;
        MOUPRESS(left, right);
        if (left != 0 || right != 0) return " ";
    }
}

}  // namespace

void MOREPAUS(const std::string& message) {
    // With the output redirected nothing is read, not even to throw keys
    // away: a read takes the screen, and the rest of the text would miss
    // the redirected output.
    if (ISREDIR() != 0) return;
    // Only keys are thrown away: a press since the last look of the mouse
    // answers the pause as a key does.
    pf::kb::discard();
    pf::con::color(15, 0);
    pf::con::print(message + " -- press any key, Esc to abort");
    pf::con::color(7, 0);
    const std::string key = wait_key_or_press();
    pf::con::locate(pf::con::csrlin(), 1);
    CLREOL();
    if (key == vs().EscapeText) {
        pf::con::print_line("Escape pressed.  Aborting...");
        pf::end_program(0);
    }
    pf::con::cls();
}

void usage_and_end() {
    const Form form = vs().TextStart == 0 ? Form::First : Form::Second;
    for (const UsageLine& line : kUsage) {
        if (line.form == Form::Pause)
            MOREPAUS(line.text);
        else if (line.form == Form::Both || line.form == form)
            pf::con::print_line(filled(line.text));
    }
    end_with_255();
}

void end_with_255() {
    SETEXIT(255);
    pf::end_program(0);
}

}  // namespace tavi
