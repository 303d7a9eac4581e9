/*
 * Resolves the text in passes over one working copy: characters are checked, the drive is cut off,
 * the directory steps are walked, and what remains is the final name. Until that name is added,
 * the growing result ends in a backslash, which the parent step and the directory queries rely on.
 * All passes report through one shared code: an invalid specification ends the work early, while a
 * bad drive still yields a path.
 */
#include "EXTFSPEC/extfspec.h"

#include "SYSLIB/syslib.h"
#include "TAVIINCL/texthelp.h"

namespace tavi {

namespace {

bool forbidden(unsigned char c) {
    if (c < 32 || c == 127) return true;
    return std::string_view("+,;<=>[]|\"").find(static_cast<char>(c)) != std::string_view::npos;
}

bool contains(const std::string& text, char c) { return text.find(c) != std::string::npos; }

// A name with a ".": the base cut to 8, the up to 3 characters after its
// first "."; an extension that holds another "." makes the name invalid.
std::string cut_dotted(const std::string& name, std::int16_t& code) {
    const std::size_t dot = name.find('.');
    const std::string base = name.substr(0, std::min<std::size_t>(dot, 8));
    const std::string ext = name.substr(dot + 1, 3);
    if (contains(ext, '.')) code = kSpecInvalid;
    return base + "." + ext;
}

// Back to the parent: drop the last directory of a path that ends in "\".
void drop_last_directory(std::string& result) {
    // The closing backslash goes first, or the loop would stop at once: "C:\A\B\" becomes "C:\A\".
    result.pop_back();
    while (!result.empty() && result.back() != '\\') result.pop_back();
}

// Scans for forbidden characters and turns "/" into "\".
void check_characters(std::string& s, std::int16_t& code) {
    for (char& c : s) {
        // Unsigned, so that codes from 128 up don't count as negative and fall below 32.
        if (forbidden(static_cast<unsigned char>(c))) code = kSpecInvalid;
        if (c == '/') c = '\\';
    }
}

// The drive of the file specification; its part is cut off s.
std::string take_drive(std::string& s, std::int16_t& code) {
    const std::size_t colon = s.find(':');
    if (colon == std::string::npos) return CURDRIVE();
    if (colon != 1) {
        code = kSpecInvalid;
        return "";
    }
    const std::string drive = s.substr(0, 1);
    s = s.substr(2);
    const std::string before = CURDRIVE();
    // A drive is tested by selecting it and seeing whether the selection took; the earlier drive
    // is then selected again.
    if (drive != before) {
        SETDRIVE(drive);
        if (CURDRIVE() != drive) code = kSpecBadDrive;
        SETDRIVE(before);
    }
    return drive;
}

// The directory steps of s, onto result; s keeps the final name.
void walk_steps(std::string& s, std::string& result, std::int16_t& code) {
    std::size_t p = 0;
    do {
        // A closing "." or ".." is a directory step too; the added backslash sends it through the
        // loop and leaves the name empty.
        if (s == "." || s == "..") s += "\\";
        p = s.find('\\');
        if (p == std::string::npos) return;
        if (p == 0) {
            code = kSpecInvalid;
            return;
        }
        const std::string step = s.substr(0, p);
        s = s.substr(p + 1);
        if (step == "..") {
            // The root, such as "C:\", is 3 characters long and has no parent.
            if (result.size() > 3)
                drop_last_directory(result);
            else
                code = kSpecInvalid;
        } else if (step == ".") {
        } else if (contains(step, '.')) {
            result += cut_dotted(step, code) + "\\";
        } else {
            result += step.substr(0, 8) + "\\";
        }
    } while (code == kSpecValid);
}

bool parent_missing(const std::string& result) {
    return result.size() > 3 && DIREXIST(result.substr(0, result.size() - 1)) == 0;
}

}  // namespace

void EXTFSPEC(const std::string& spec, const std::string& default_ext, std::string& result,
              std::int16_t& code) {
    // Copied before result is cleared, since both may be the same text.
    std::string s = upper(spec);
    std::string e = upper(default_ext);
    result.clear();
    code = kSpecValid;
    if (s.empty()) code = kSpecInvalid;
    e = (!e.empty() && e[0] == '.') ? e.substr(1, 3) : e.substr(0, 3);
    check_characters(s, code);
    if (code == kSpecInvalid) return;

    const std::string drive = take_drive(s, code);
    if (contains(s, ':')) code = kSpecInvalid;
    result = drive + ":\\";
    if (code == kSpecInvalid) return;

    if (!s.empty() && s[0] == '\\') {
        s.erase(0, 1);
    } else if (code == kSpecValid) {
        const std::string dir = CURDIR(drive);
        // The root comes back as "\" alone and adds nothing; "\DOS" adds "DOS\".
        if (dir.size() > 1) result += dir.substr(1) + "\\";
    }
    walk_steps(s, result, code);
    if (code == kSpecInvalid) return;

    const bool dotted = contains(s, '.');
    s = dotted ? cut_dotted(s, code) : s.substr(0, 8);
    const std::string extension = dotted ? "" : "." + e;
    if (s.empty()) {
        if (parent_missing(result)) code = kSpecNoPath;
        result += "*.*";
        return;
    }
    if (code != kSpecValid) {
        result += s + extension;
        return;
    }
    // Asked without the default extension, so an existing directory DOCS wins over a file
    // DOCS.TXT.
    if (DIREXIST(result + s) != 0) {
        result += s + "\\*.*";
        return;
    }
    if (parent_missing(result)) code = kSpecNoPath;
    result += s + extension;
}

}  // namespace tavi
