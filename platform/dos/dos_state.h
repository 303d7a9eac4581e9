// The stand-in DOS's one state record and the path resolver that the file,
// drive and interpreter services share. Only platform/dos*.cpp include it.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_spawn.h"
#include "platform/pc/open_regular.h"
#include "platform/pc/replace_file.h"
#include "platform/pc/unique_fd.h"

namespace pf::dos {

// How a write to a host file is undone when it does not finish, so that
// the file is as it was before the open.
struct PendingWrite {
    enum class Undo {
        None,      // nothing to undo
        Remove,    // the write made the file: it goes again
        CutBack,   // an append: the file is cut back to its old length
        Rename,    // a new file takes the old one's place only when complete
        PutBack,   // written in place: the old bytes, kept aside, go back
    };
    Undo undo = Undo::None;
    std::string host;            // the file written (behind any link)
    dev_t device = 0;            // Remove: the file the write made
    ino_t inode = 0;
    off_t old_length = 0;        // CutBack, PutBack: the old file's length
    FileReplacement replacement; // Rename
    UniqueFd old_bytes;          // PutBack: a copy of the old contents
    bool failed = false;         // a write failed: the close undoes
};

struct OpenFile {
    enum class Kind { Closed, Host, Null, Console, Printer };
    Kind kind = Kind::Closed;
    int fd = -1;
    Child child;           // a printer's command, fed through fd
    bool raw = false;      // a device opened as NAME:BIN
    Mode mode = Mode::Input;
    PendingWrite write;    // a write to a host file that can still be undone
};

// File numbers run from 1 to 255.
constexpr int kFirstFile = 1;
constexpr int kLastFile = 255;
inline bool valid_file_number(int number) { return number >= kFirstFile && number <= kLastFile; }

// The open-file records by number, made as far as the highest number used
// (a record stays where it is while more are made).
class OpenFiles {
public:
    OpenFile& operator[](int number) {
        while (static_cast<int>(made_.size()) <= number) made_.emplace_back();
        return made_[static_cast<std::size_t>(number)];
    }
    auto begin() { return made_.begin(); }
    auto end() { return made_.end(); }

private:
    std::deque<OpenFile> made_;
};

struct DosState {
    bool loaded = false;
    std::array<std::optional<Drive>, 26> drives;
    char current = 'C';
    OpenFiles files;   // index = file number, 0 unused
    std::string last_error;
    // The running program's DOS path once handed out; its components are
    // pinned to the names they had then, so the path leads back to the
    // program however its folders' neighbours change.
    std::optional<std::string> program_dos;
    std::string program_host;   // tests stand the program elsewhere; "" = the running executable
    std::string last_reason;   // see last_failure_reason
    std::vector<pid_t> unreaped;   // printer commands left to end on their own
};

// The record, filled from the settings on first use.
DosState& state();
void set_error(std::string text);
// The few words a message adds after the target's name (last_failure_reason).
void set_reason(std::string text);

// What a DOS path names.
enum class Found { Entry, NewFile, Device, NoDrive, NotReady, NoPath, BadName };
struct Resolved {
    Found found = Found::BadName;
    char letter = 0;
    std::string host;       // Entry, NewFile: the host path
    std::string device;     // Device: NUL, CON, AUX, LPT1..LPT3 (PRN is LPT1)
    bool raw = false;       // Device: the name ended in ":BIN"
};
Resolved resolve(std::string_view dos_path);

// The device a last path component names ("LPT1", "PRN.TXT", "LPT1:BIN"),
// or "" when it names none.
std::string device_of(std::string_view component, bool* raw = nullptr);

// The host directory of the current drive's current directory, "" when
// that drive has no medium.
std::string current_host_dir();

// The host path names a directory (through links).
bool is_host_dir(const std::string& host);

// The names of a host directory: its entries as the host lists them, with
// the type the listing gives (DT_DIR, DT_LNK, ...; DT_UNKNOWN where the file
// system tells none). A lookup is answered from one scan of them where the
// rules allow; the whole naming (sorted, aliases) is made only when needed,
// or once the folder has been asked for more than a few names.
class FolderNames {
public:
    names::NameList hosts;
    std::vector<unsigned char> types;
    // A folder that may be searched but not listed (mode 711): its host
    // path, and hosts stays empty. Only entries asked for by name are
    // known; each has its own name (upper-cased, else cut to 8.3) when no
    // other holds it, else an alias, kept once given so that it leads
    // back. "" for a folder that was listed.
    std::string unlisted;

    // The host name a typed name stands for: its DOS name, else its host
    // name (in code page 437) without regard to case.
    std::optional<std::string> find(const std::string& typed);
    // The DOS name of an entry; nullopt when there is no such entry.
    std::optional<std::string> dos_name_of(const std::string& host_name);
    // The whole naming, in sorted order, and the types in that order.
    const names::Folder& index();
    const std::vector<unsigned char>& sorted_types();
    void pin(const std::string& host_name, const std::string& dos_name);

private:
    bool holds(std::string_view host_name) const;
    std::optional<std::string> find_unlisted(const std::string& typed) const;
    std::optional<std::string> dos_name_unlisted(const std::string& host_name);
    std::optional<std::string> pinned_host(std::string_view dos_name) const;
    bool answer_from_scan();

    std::map<std::string, std::string> pins;
    bool alias_pinned_ = false;   // some entry is pinned to a name not its own
    int scans_ = 0;               // lookups answered from a scan of the names
    std::unique_ptr<names::Folder> index_;
    std::vector<unsigned char> sorted_types_;
};
// The names of a host directory as it is now: read in one pass and kept
// while its times show no change. nullptr when it cannot be read.
// A folder by device and inode.
using FolderKey = std::pair<dev_t, ino_t>;
// `key`, when given, gets the folder's device and inode.
std::shared_ptr<FolderNames> folder_names(const std::string& host_dir, FolderKey* key = nullptr);
// Tests only: called with a folder's host path after it is looked at and
// before it is opened to be read (nullptr: nothing is called).
void set_before_folder_open(void (*hook)(const std::string& host_dir));
// Keeps an entry's DOS name from now on (see DosState::program_dos).
void pin_name(const std::string& host_dir, const std::string& host_name, const std::string& dos_name);
void pin_name(const FolderKey& folder, const std::string& host_name, const std::string& dos_name);
void clear_pins();
// Opening a host file for writing so that a write that does not finish
// can be undone (Output and Append; dos_replace.cpp). `r` is an Entry or a
// NewFile that is no directory.
int open_for_writing(OpenFile& f, const Resolved& r, Mode mode, std::string_view dos_name);
// A print job appended to a regular host file (a printer's file), made by
// the job's open when `made`: undone as an append, or as a new file, is.
void pend_print_job(OpenFile& f, const std::string& host, const struct stat& sb, bool made);
// Ends a pending write: kept when `keep` and every step succeeds, else
// undone. The file's descriptor is closed either way. An Error.
int end_write(OpenFile& f, bool keep);
// The host refuses to open anything but a regular file here (see
// platform/pc/open_regular.h).
using pf::open_regular;
// Why a host file may not be written: Ok, FileAlreadyOpen when it is open
// under a number, PathFileAccessError when it is the running program.
Error in_use(const struct stat& sb);
// A BASIC error for the host's errno.
Error from_errno(int e);
// Sets the description of a failure and returns its error.
int fail(Error error, std::string_view name);

// Host PATH entries, in order.
std::vector<std::string> host_path_dirs();

}  // namespace pf::dos
