#include "platform/dos/dos.h"

#include <algorithm>
#include <dirent.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/pc/ascii.h"
#include "platform/pc/backend.h"
#include "platform/pc/cp437.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_state.h"
#include "platform/pc/settings.h"
#include "platform/pc/system.h"
#include "platform/pc/unique_fd.h"

namespace pf::dos {

namespace fs = std::filesystem;

namespace {

// ---- Settings -------------------------------------------------------------

// In the order of the setting's words.
constexpr DriveKind kKinds[] = {DriveKind::Removable, DriveKind::Fixed, DriveKind::Network, DriveKind::CdRom};

DriveKind kind_named(std::string_view name, DriveKind fallback) {
    const int i = word_index(name, kDriveKindWords);
    return i < 0 ? fallback : kKinds[i];
}

std::string absolute_host(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    std::string abs = fs::absolute(path, ec).lexically_normal().string();
    if (ec) return path;
    while (abs.size() > 1 && abs.back() == '/') abs.pop_back();
    return abs;
}

// SEVENQ_DRIVE_<L> = host directory;kind;label;network name;current directory.
// The label, the network name and the current directory are host text; the
// host directory is a host path and stays one.
std::optional<Drive> drive_setting(char letter) {
    const std::string value = setting(std::string("DRIVE_") + letter);
    if (value.empty()) return std::nullopt;
    const auto f = split_at(value, ';');
    auto field = [&](std::size_t i) { return i < f.size() ? f[i] : std::string(); };
    Drive d;
    d.letter = letter;
    d.host_dir = absolute_host(field(0));
    d.kind = kind_named(field(1), DriveKind::Fixed);
    d.has_medium = !d.host_dir.empty();
    d.label = host_to_cp437(field(2));
    d.network_name = host_to_cp437(field(3));
    d.current_dir = host_to_cp437(field(4));
    return d;
}

Drive no_medium(char letter) {
    Drive d;
    d.letter = letter;
    d.kind = DriveKind::Removable;
    d.has_medium = false;
    return d;
}

// The host's working directory; for one removed before the start (the
// host then knows it only as "PATH (deleted)"), the path it had.
std::string host_cwd() {
    std::error_code ec;
    const auto cwd = fs::current_path(ec);
    if (!ec) return cwd.string();
    std::string gone = fs::read_symlink("/proc/self/cwd", ec).string();
    constexpr std::string_view kDeleted = " (deleted)";
    if (!ec && gone.ends_with(kDeleted)) gone.resize(gone.size() - kDeleted.size());
    return ec || gone.empty() || gone[0] != '/' ? std::string("/") : gone;
}

bool is_letter(char c) {
    c = ascii_upper(c);
    return c >= 'A' && c <= 'Z';
}

// The path starts with a drive: a letter and a colon.
bool has_drive(std::string_view path) { return path.size() >= 2 && path[1] == ':' && is_letter(path[0]); }

std::optional<Drive>& slot(char letter) { return state().drives[ascii_upper(letter) - 'A']; }

// ---- Paths ----------------------------------------------------------------

struct DosPath {
    char letter = 0;
    std::vector<std::string> parts;   // from the drive's root
};

std::string slashes_to_backslashes(std::string_view path) {
    std::string s(path);
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

// A trailing "." (or several) is not part of a DOS name: OUT. is OUT.
std::string drop_trailing_dots(std::string part) {
    while (!part.empty() && part.back() == '.' && part != "." && part != "..") part.pop_back();
    return part;
}

std::string current_dos_dir(const Drive& d);

bool climbs(const std::vector<std::string>& parts) {
    for (const auto& p : parts)
        if (drop_trailing_dots(p) == "..") return true;
    return false;
}

// The parts of a DOS path from its drive's root. With `from_current`, a
// relative path that does not climb stays relative to the drive's current
// directory, whose host directory goes there: the DOS form of that
// directory need not be made.
std::optional<DosPath> split_dos_path(std::string_view path_in, std::string* from_current = nullptr) {
    const std::string path = slashes_to_backslashes(path_in);
    DosState& st = state();
    DosPath out;
    std::string_view rest = path;
    out.letter = st.current;
    if (has_drive(rest)) {
        out.letter = ascii_upper(rest[0]);
        rest.remove_prefix(2);
    }
    const auto& d = slot(out.letter);
    if (!d) return std::nullopt;
    std::vector<std::string> raw;
    const std::vector<std::string> typed = split_at(rest, '\\');
    if (rest.empty() || rest.front() != '\\') {
        if (from_current && d->has_medium && !d->current_host.empty() && !climbs(typed))
            *from_current = d->current_host;
        else
            raw = split_at(current_dos_dir(*d), '\\');
    }
    for (const auto& p : typed) raw.push_back(p);
    for (auto& p : raw) {
        p = drop_trailing_dots(p);
        if (p.empty() || p == ".") continue;
        if (p == "..") {
            if (!out.parts.empty()) out.parts.pop_back();
            continue;
        }
        out.parts.push_back(p);
    }
    return out;
}

bool exists(const std::string& host) {
    struct stat sb {};
    return ::stat(host.c_str(), &sb) == 0;
}

std::string join_host(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// The host entry a typed component names: its DOS name, else its host name
// (in code page 437) without regard to case.
std::optional<std::string> find_entry(const std::string& host_dir, const std::string& part) {
    const auto f = folder_names(host_dir);
    if (!f) return std::nullopt;
    return f->find(part);
}

bool holds_wildcard_or_colon(std::string_view part) {
    return part.find_first_of("*?:") != std::string_view::npos;
}

// The DOS form of a host path below a drive's root, "" for the root;
// nullopt when the path is not below it or a component has no entry. Only
// the directories on the way are named. `pin` keeps each component's name.
std::optional<std::string> dos_below(const Drive& d, const std::string& host_abs, bool pin = false) {
    const fs::path root(d.host_dir);
    const fs::path rel = fs::path(host_abs).lexically_relative(root);
    if (rel.empty()) return std::nullopt;
    if (rel == ".") return std::string();
    std::string out;
    std::string dir = d.host_dir;
    for (const auto& comp : rel) {
        const std::string name = comp.string();
        if (name == ".." || name == ".") return std::nullopt;
        FolderKey key;
        const auto f = folder_names(dir, &key);
        if (!f) return std::nullopt;
        const auto found = f->dos_name_of(name);
        if (!found) return std::nullopt;
        const std::string dos = *found;
        if (pin) pin_name(key, name, dos);
        if (!out.empty()) out += '\\';
        out += dos;
        dir = join_host(dir, name);
    }
    return out;
}

std::string current_dos_dir(const Drive& d) {
    if (!d.current_host.empty())
        if (auto dos = dos_below(d, d.current_host)) return *dos;
    return d.current_dir;
}

// The working directory when it lies on the drive, else the drive's root:
// the current directory's host directory and DOS form, each made once.
void set_default_current(Drive& d) {
    const std::string cwd = host_cwd();
    if (const auto dos = dos_below(d, cwd)) {
        d.current_host = cwd;
        d.current_dir = *dos;
        return;
    }
    // A working folder removed before the start stays the current one, so
    // that a name relative to it names nothing, as on the host, rather than
    // a file in the drive's root. The folders gone are named by their cut
    // forms below the DOS form of the one still there.
    fs::path there = cwd;
    std::vector<std::string> gone;
    while (!is_host_dir(there.string()) && there.has_relative_path()) {
        gone.insert(gone.begin(), there.filename().string());
        there = there.parent_path();
    }
    if (const auto dos = gone.empty() ? std::nullopt : dos_below(d, there.string())) {
        d.current_host = cwd;
        d.current_dir = *dos;
        for (const std::string& part : gone)
            d.current_dir += (d.current_dir.empty() ? "" : "\\") + names::cut_form(host_to_cp437(part));
        return;
    }
    d.current_host = d.host_dir;
    d.current_dir.clear();
}

// The host directory of a current directory from the settings (DOS form,
// below the drive's root `host_root`); nullopt when it names no folder.
std::optional<std::string> settings_current_host(const std::string& host_root, const std::string& dos_dir) {
    std::string dir = host_root;
    for (const auto& part : split_at(slashes_to_backslashes(dos_dir), '\\')) {
        if (part.empty()) continue;
        const auto host = find_entry(dir, part);
        if (!host || !is_host_dir(join_host(dir, *host))) return std::nullopt;
        dir = join_host(dir, *host);
    }
    return dir;
}

// The start's check of a drive setting: its current directory, as the
// setting writes it, names a folder on the drive.
bool names_a_folder(const std::string& host_dir, const std::string& current_dir) {
    return settings_current_host(absolute_host(host_dir), host_to_cp437(current_dir)).has_value();
}
[[maybe_unused]] const bool kCurrentDirChecked = (set_current_dir_check(names_a_folder), true);

// The program's DOS path is made anew for a new drive map.
void forget_program_path() {
    state().program_dos.reset();
    clear_pins();
}

void load_settings() {
    DosState& st = state();
    forget_program_path();
    st.drives = {};
    st.drives[0] = no_medium('A');
    st.drives[1] = no_medium('B');
    Drive c;
    c.letter = 'C';
    c.host_dir = "/";
    st.drives[2] = c;
    for (char l = 'A'; l <= 'Z'; ++l)
        if (auto d = drive_setting(l)) slot(l) = *d;
    for (auto& d : st.drives) {
        if (!d) continue;
        if (!d->has_medium) continue;
        if (d->current_dir.empty()) {
            set_default_current(*d);
            continue;
        }
        // The start has refused one that names no folder; a drive map made
        // again later (a test's) keeps the root then.
        d->current_host = settings_current_host(d->host_dir, d->current_dir).value_or(d->host_dir);
        d->current_dir = dos_below(*d, d->current_host).value_or("");
    }
    st.current = 'C';
    const std::string cur = setting("CURRENT_DRIVE");
    if (!cur.empty() && is_letter(cur[0]) && slot(cur[0])) st.current = ascii_upper(cur[0]);
}

}  // namespace

bool is_host_dir(const std::string& host) {
    struct stat sb {};
    return ::stat(host.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode);
}

// ---- State ----------------------------------------------------------------

DosState& state() {
    static DosState s;
    if (!s.loaded) {
        s.loaded = true;
        load_settings();
    }
    return s;
}

void set_error(std::string text) {
    state().last_error = std::move(text);
    state().last_reason.clear();
}
void set_reason(std::string text) { state().last_reason = std::move(text); }
std::string last_error_text() { return state().last_error; }
std::string last_failure_reason() { return state().last_reason; }

// ---- Drives ---------------------------------------------------------------

void reset_drives() {
    state();
    load_settings();
}

void clear_drives() {
    DosState& st = state();
    forget_program_path();
    st.drives = {};
    st.current = 'C';
}

void map_drive(const Drive& d_in) {
    if (!is_letter(d_in.letter)) return;
    Drive d = d_in;
    d.letter = ascii_upper(d.letter);
    d.host_dir = absolute_host(d.host_dir);
    forget_program_path();
    slot(d.letter) = d;
}

void set_current_drive(char letter) {
    if (is_letter(letter) && slot(letter)) state().current = ascii_upper(letter);
}

std::vector<Drive> present_drives() {
    std::vector<Drive> out;
    for (const auto& d : state().drives)
        if (d) out.push_back(*d);
    return out;
}

std::optional<Drive> drive(char letter) {
    if (!is_letter(letter)) return std::nullopt;
    return slot(letter);
}

char current_drive() { return state().current; }

bool select_drive(char letter) {
    if (!is_letter(letter) || !slot(letter)) return false;
    state().current = ascii_upper(letter);
    return true;
}

std::optional<std::string> current_dir(char letter) {
    if (letter == 0) letter = state().current;
    const auto d = drive(letter);
    if (!d || !d->has_medium) return std::nullopt;
    return current_dos_dir(*d);
}

bool change_dir(std::string_view dos_path) {
    const Resolved r = resolve(dos_path);
    if (r.found != Found::Entry || !is_host_dir(r.host)) return false;
    auto& d = slot(r.letter);
    const auto dir = dos_below(*d, r.host);
    if (!dir) return false;
    d->current_dir = *dir;
    d->current_host = r.host;
    return true;
}

std::string current_host_dir() {
    const Resolved r = resolve(".");
    return r.found == Found::Entry ? r.host : std::string();
}

// ---- Names ----------------------------------------------------------------

std::vector<NameEntry> dos_names(const std::string& host_dir) {
    const auto f = folder_names(host_dir);
    if (!f) return {};
    const auto& hosts = f->index().host_names();
    const auto& dos = f->index().all_dos_names();
    const auto& types = f->sorted_types();
    std::vector<NameEntry> out;
    out.reserve(hosts.size());
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        // Only links and entries of unknown type cost a stat.
        const unsigned char type = types[i];
        const bool directory =
            type == DT_DIR || ((type == DT_LNK || type == DT_UNKNOWN) && is_host_dir(join_host(host_dir, hosts[i])));
        out.push_back({dos[i], hosts[i], directory});
    }
    return out;
}

std::optional<std::string> full_path(std::string_view dos_path) {
    const auto p = split_dos_path(dos_path);
    if (!p) return std::nullopt;
    std::string out = std::string(1, p->letter) + ":\\";
    for (std::size_t i = 0; i < p->parts.size(); ++i) {
        if (i) out += '\\';
        out += p->parts[i];
    }
    return out;
}

std::string device_of(std::string_view component, bool* raw) {
    std::string up = ascii_upper(component);
    const auto colon = up.find(':');
    const bool is_raw = colon != std::string::npos && up.substr(colon + 1) == "BIN";
    if (colon != std::string::npos) {
        if (up.substr(colon + 1) != "" && !is_raw) return "";
        up.resize(colon);
    }
    const auto dot = up.find('.');
    if (dot != std::string::npos) up.resize(dot);
    static constexpr std::string_view kDevices[] = {"NUL", "CON", "AUX", "LPT1", "LPT2", "LPT3"};
    if (up == "PRN") up = "LPT1";
    for (auto dev : kDevices) {
        if (up != dev) continue;
        if (raw) *raw = is_raw;
        return up;
    }
    return "";
}

namespace {
// The last component of a DOS path: after the drive and the last backslash.
std::string last_component(std::string_view dos_path) {
    std::string s = slashes_to_backslashes(dos_path);
    if (has_drive(s)) s.erase(0, 2);
    const auto slash = s.rfind('\\');
    return slash == std::string::npos ? s : s.substr(slash + 1);
}
}  // namespace

bool is_device_name(std::string_view dos_name) { return !device_of(last_component(dos_name)).empty(); }

Resolved resolve(std::string_view dos_path) {
    Resolved r;
    if (dos_path.empty()) return r;
    r.device = device_of(last_component(dos_path), &r.raw);
    if (!r.device.empty()) {
        r.found = Found::Device;
        return r;
    }
    std::string current;
    const auto p = split_dos_path(dos_path, &current);
    if (!p) {
        r.found = Found::NoDrive;
        return r;
    }
    r.letter = p->letter;
    const Drive& d = *slot(p->letter);
    if (!d.has_medium) {
        r.found = Found::NotReady;
        return r;
    }
    std::string dir = current.empty() ? d.host_dir : current;
    for (std::size_t i = 0; i < p->parts.size(); ++i) {
        const std::string& part = p->parts[i];
        if (holds_wildcard_or_colon(part)) return r;
        const bool last = i + 1 == p->parts.size();
        // Only a directory has names to look in (a file on the way is no path).
        const auto folder = folder_names(dir);
        if (!folder) {
            r.found = Found::NoPath;
            return r;
        }
        const auto host = folder->find(part);
        if (!host) {
            if (!last) {
                r.found = Found::NoPath;
                return r;
            }
            r.host = join_host(dir, cp437_to_host(part));
            r.found = Found::NewFile;
            return r;
        }
        dir = join_host(dir, *host);
    }
    r.host = dir;
    r.found = Found::Entry;
    return r;
}

std::optional<std::string> to_host(std::string_view dos_path) {
    const Resolved r = resolve(dos_path);
    if (r.found != Found::Entry && r.found != Found::NewFile) return std::nullopt;
    return r.host;
}

namespace {
// The DOS form of a host path through the drive whose root holds it most
// closely.
std::optional<std::string> dos_form(const std::string& host_path, bool pin) {
    const std::string abs = absolute_host(host_path);
    const Drive* best = nullptr;
    for (const auto& d : state().drives) {
        if (!d || !d->has_medium) continue;
        if (best && best->host_dir.size() >= d->host_dir.size()) continue;
        const std::string rel = fs::path(abs).lexically_relative(d->host_dir).string();
        if (rel.empty() || rel == ".." || rel.rfind("../", 0) == 0) continue;
        best = &*d;
    }
    if (!best) return std::nullopt;
    const auto dos = dos_below(*best, abs, pin);
    if (!dos) return std::nullopt;
    return std::string(1, best->letter) + ":\\" + *dos;
}
}  // namespace

std::optional<std::string> to_dos(const std::string& host_path) { return dos_form(host_path, false); }

namespace {
bool is_bare_drive(std::string_view path) {
    return has_drive(path) && (path.size() == 2 || (path.size() == 3 && (path[2] == '\\' || path[2] == '/')));
}
}  // namespace

EntryKind entry_kind(std::string_view dos_path) {
    if (dos_path.empty()) return EntryKind::None;
    if (dos_path.find_first_of("*?") != std::string_view::npos) return EntryKind::None;
    // A drive or the root names a directory whenever the drive is there, as
    // DOS answers it without touching the medium.
    if (dos_path == "\\" || dos_path == "/") return EntryKind::Directory;
    if (is_bare_drive(dos_path)) return drive(dos_path[0]) ? EntryKind::Directory : EntryKind::None;
    const Resolved r = resolve(dos_path);
    if (r.found == Found::Device) return EntryKind::Device;
    if (r.found != Found::Entry) return EntryKind::None;
    if (is_host_dir(r.host)) return EntryKind::Directory;
    return exists(r.host) ? EntryKind::File : EntryKind::None;
}

bool file_exists(std::string_view dos_name) {
    const Resolved r = resolve(dos_name);
    if (r.found == Found::Device) return true;
    if (r.found != Found::Entry) return false;
    const UniqueFd fd(open_regular(r.host, O_RDONLY));
    return static_cast<bool>(fd);
}

// ---- Process --------------------------------------------------------------

std::vector<std::string> host_path_dirs() {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::vector<std::string> dirs;
    for (auto& d : split_at(path, ':'))
        if (!d.empty()) dirs.push_back(d);
    return dirs;
}

namespace {
// Run on the program's thread while the first reading thread starts.
AheadFolders start_folders() {
    AheadFolders dirs;
    const std::string cwd = host_cwd();
    dirs.with_parents.push_back(cwd);
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof exe)
        dirs.with_parents.push_back(fs::path(std::string(exe, static_cast<std::size_t>(n))).parent_path().string());
    for (const auto& d : host_path_dirs())
        dirs.alone.push_back(d.front() == '/' ? d : (fs::path(cwd) / d).lexically_normal().string());
    for (auto* list : {&dirs.with_parents, &dirs.alone})
        for (auto& d : *list)
            while (d.size() > 1 && d.back() == '/') d.pop_back();
    return dirs;
}
}  // namespace

void read_ahead_for_start() { read_ahead_named(start_folders); }

std::string env(std::string_view name) {
    if (ascii_upper(name) == "PATH") {
        std::string out;
        for (const auto& dir : host_path_dirs()) {
            const auto dos = to_dos(dir);
            if (!dos) continue;
            if (!out.empty()) out += ';';
            out += *dos;
        }
        return out;
    }
    const char* v = std::getenv(cp437_to_host(name).c_str());
    return v ? host_to_cp437(v) : std::string();
}

namespace {
// The one component a look for `name` in a folder looks for there; nullopt
// when the name is more than that (a device, a wildcard, a path).
std::optional<std::string> single_component(std::string_view name) {
    if (name.find_first_of("\\/") != std::string_view::npos || is_device_name(name)) return std::nullopt;
    std::string part = drop_trailing_dots(std::string(name));
    if (part.empty() || part == "." || part == ".." || holds_wildcard_or_colon(part)) return std::nullopt;
    return part;
}
}  // namespace

std::string path_holding(std::string_view name) {
    const auto part = single_component(name);
    std::string out;
    for (const auto& dir : host_path_dirs()) {
        const std::string abs = absolute_host(dir);
        if (part) {
            const auto folder = folder_names(abs);
            if (!folder || !folder->find(*part)) continue;
        }
        const auto dos = to_dos(abs);
        if (!dos) continue;
        if (!out.empty()) out += ';';
        out += *dos;
    }
    return out;
}

std::string command_tail_of(const std::vector<std::string>& args) {
    std::string tail;
    for (const auto& a : args) {
        const bool quote = a.empty() || a.find_first_of(" \t") != std::string::npos;
        tail += ' ';
        tail += quote ? "\"" + a + "\"" : a;
    }
    return tail;
}

std::string command_tail() {
    std::vector<std::string> args;
    for (int i = 1; i < arg_count(); ++i) args.push_back(host_to_cp437(arg_values()[i]));
    return command_tail_of(args);
}

std::string command_tail_upper() {
    std::string up = ascii_upper(command_tail());
    const auto first = up.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : up.substr(first);
}

std::string program_host_path() {
    if (!state().program_host.empty()) return state().program_host;
    std::error_code ec;
    const auto p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string program_path() {
    DosState& st = state();
    if (!st.program_dos) {
        const auto dos = dos_form(program_host_path(), true);
        if (!dos) return "";
        st.program_dos = *dos;
    }
    return *st.program_dos;
}

void set_program_host_path(const std::string& host_path) {
    forget_program_path();
    state().program_host = host_path;
}

void version(int& major, int& minor) {
    major = 6;
    minor = 22;
    int ma = 0, mi = 0;
    if (!parse_dos_version(setting("DOSVER"), ma, mi)) return;
    major = ma;
    minor = mi;
}

bool stdout_is_console() { return !backend().stdout_redirected(); }

}  // namespace pf::dos
