// The stand-in DOS: drives A to Z over host directories, DOS names for host
// entries, files and devices by DOS name with BASIC-style file numbers, the
// environment, the command tail, the program's path, the version, the
// command interpreter and the end of an executable's load image.
//
// No query ever asks the user anything: a drive without a medium, a missing
// drive or a bad name makes the query fail quietly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf::dos {

// ---- Drives ---------------------------------------------------------------

enum class DriveKind { Removable, Fixed, Network, CdRom };

struct Drive {
    char letter = 'C';
    DriveKind kind = DriveKind::Fixed;
    bool has_medium = true;
    std::string host_dir;       // the host directory that is the drive's root
    std::string label;          // volume label, "" for none (may hold a dot: SYSTEM.DSK)
    std::string network_name;   // for a network drive, e.g. \\SERVER\SHARE
    std::string current_dir;    // DOS form, no drive and no leading backslash ("" = root)
    // The host directory the current directory stands for, once known. The
    // DOS form is made afresh from it, as aliases follow the entries that a
    // directory holds at the moment.
    std::string current_host;
};

// The drive map from the settings, else the defaults: A and B removable
// without a medium, C fixed over the host's root and current, its current
// directory the host's working directory.
void reset_drives();
// Tests build their own small DOS world.
void clear_drives();
void map_drive(const Drive& d);
void set_current_drive(char letter);

std::vector<Drive> present_drives();          // in letter order
std::optional<Drive> drive(char letter);      // either case
char current_drive();                          // upper-case letter
bool select_drive(char letter);                // false (and nothing changes) when missing
// The current directory of a drive (0 = current drive) in DOS form, without
// the drive and the leading backslash; nullopt for a missing drive or one
// without a medium.
std::optional<std::string> current_dir(char letter);
bool change_dir(std::string_view dos_path);    // CD

// ---- Names ----------------------------------------------------------------

// The full DOS form of a path ("C:\DOCS\README.TXT"), relative parts taken
// from the current drive and directory. nullopt for a missing drive.
std::optional<std::string> full_path(std::string_view dos_path);
// The host path of a DOS path, resolved component by component through the
// DOS names of each directory. A last component that names nothing is a new
// file, written as given (a trailing "." dropped). nullopt when the drive is
// missing or has no medium, a directory on the way does not exist, or the
// name holds * or ?.
std::optional<std::string> to_host(std::string_view dos_path);
// The DOS form of a host path ("C:\..."), through the drive map.
std::optional<std::string> to_dos(const std::string& host_path);
// The DOS name of every entry of a host directory, in sorted order.
struct NameEntry {
    std::string dos_name;
    std::string host_name;
    bool directory = false;
};
std::vector<NameEntry> dos_names(const std::string& host_dir);
// How many times a host directory has been read for its names since the
// program started, readings made ahead and taken not counted: an unchanged
// directory is read once.
std::uint64_t folder_reads();
// How many names the lookups have gone through one by one since the
// program started (a lookup answered from a folder's whole naming goes
// through none).
std::uint64_t names_scanned();
// Starts reading the names of these host folders (absolute paths) and of
// every folder above them on other threads, for the looks a start is about
// to make. The first look at such a folder takes its reading, waiting for
// it while it is under way (a small folder it reads itself sooner), when
// the folder's times show no change since (else it reads the folder again). A later call takes the place of an
// earlier one's readings not yet taken.
void read_ahead(const std::vector<std::string>& host_dirs);
// The same, where the folders above those `alone` are not read ahead.
struct AheadFolders {
    std::vector<std::string> with_parents;
    std::vector<std::string> alone;
};
void read_ahead(const AheadFolders& folders);
// The same for folders that a function named here gives, called here
// while the first reading thread is on its way.
void read_ahead_named(AheadFolders (*host_dirs)());
// The folders a program's start looks in: the working folder and the
// program's own with the folders above them (their DOS forms are made),
// and the PATH folders (looked in by their host names).
void read_ahead_for_start();
// The looks the readings ahead were for are over: no more folders are read
// ahead, and the readings no look took are let go.
void end_read_ahead();

enum class EntryKind { None, File, Directory, Device };
EntryKind entry_kind(std::string_view dos_path);
bool is_device_name(std::string_view dos_name);   // NUL, CON, PRN, AUX, LPT1..3 (any dir, any ext, trailing ":")
// True when the name can be opened for reading: a readable regular file or
// a device.
bool file_exists(std::string_view dos_name);

// ---- Files and devices ----------------------------------------------------

// Input: an existing file, read only. Output: created, or an existing
// file's contents replaced. Append: created when missing, written at its
// end. Binary: read and written at any position, created when missing; a
// file that may not be written (a running executable, a read-only file, a
// file open under another number) opens for reading only. Bytes pass
// unchanged in every mode, and a device's raw mode (LPT1:BIN) changes
// nothing here.
//
// Only regular files and the DOS devices open, and no open blocks: a FIFO,
// a socket or a host device is a file that cannot be opened. A file open
// under another number and the running program's own file (under any name
// or link) are never opened for Output or Append.
//
// Output and Append keep what they write only when the close succeeds.
// A failed write, a failed close or abandon() leaves the file as it was
// before the open: a file the open made is removed, an appended file cut
// back to its old length, and a replaced file keeps its old bytes. A
// replaced file stays the same file (inode, owner, group, mode, links,
// extended attributes): it is renamed over only where that changes none
// of these, else written in place with its old bytes kept aside until the
// close; a file whose old bytes cannot be kept aside is refused before
// anything changes. Terminating signals wait until such a write has ended.
enum class Mode { Input, Output, Append, Binary };

// BASIC error numbers, the ones a caller may show or test.
enum Error : int {
    Ok = 0,
    BadFileNumber = 52,
    FileNotFound = 53,
    BadFileMode = 54,
    FileAlreadyOpen = 55,
    DeviceIoError = 57,
    DiskFull = 61,
    BadFileName = 64,
    DeviceUnavailable = 68,
    DiskNotReady = 71,
    PathFileAccessError = 75,
    PathNotFound = 76,
};

// Files are numbered 1 to 255, as the BASIC programs number them.
int free_file();                               // the lowest free number
int open(int number, std::string_view dos_name, Mode mode);   // an Error
bool is_open(int number);
// Binary reads and writes at the file's position (0-based here).
std::int64_t read(int number, void* buffer, std::int64_t count);   // bytes read, -1 on error
// The same from a position (from 0), the file's own position left as it was.
std::int64_t read_at(int number, std::int64_t position, void* buffer, std::int64_t count);
int write(int number, std::string_view bytes);                       // an Error
bool seek(int number, std::int64_t offset);                          // 0-based
std::int64_t tell(int number);
std::int64_t length(int number);
int close(int number);                         // an Error (a failed flush of a write)
void close_all();
// Ends a write that did not finish: the file is as it was before the
// open (see above). Any other open file is simply closed.
void abandon(int number);
// The description of the last failure, for a message ("Printer LPT1 has no target").
std::string last_error_text();
// Why the last open, write or close failed, in a few words that follow the
// target's name in a message ("not mapped: set SEVENQ_LPT1", "(its old
// contents cannot be kept aside)"); "" when the error says it all.
std::string last_failure_reason();

// ---- Process --------------------------------------------------------------

// An environment variable, in code page 437; PATH comes in DOS form
// (entries joined with ";").
std::string env(std::string_view name);
// env("PATH") without the folders that hold no entry of this DOS name (a
// plain file name): what a look for it along PATH finds is the same, and
// the DOS form is made only of the folders that may hold it.
std::string path_holding(std::string_view name);
// The command tail as DOS stores it: one blank and the arguments (in code
// page 437) joined by blanks (empty without arguments); an argument
// holding a blank is quoted.
std::string command_tail();
// The same for a given argument list in code page 437 (without the
// program's name).
std::string command_tail_of(const std::vector<std::string>& args);
// As the DOS-reported form: upper-cased a-z, leading blanks removed.
std::string command_tail_upper();
// The DOS form of the running program's path. The first one handed out
// stays, and always leads back to the program: the names of the folders on
// its way are kept as they were then (until the drive map changes).
std::string program_path();
// The host path of the running program.
std::string program_host_path();
// Tests stand the program at another host path ("" = the running executable).
void set_program_host_path(const std::string& host_path);
// File `number` is open on the running program's own file: the file tests
// stand the program at, or else the very file the program was started
// from. Not so once a name led elsewhere: the program's file deleted or
// replaced (its host path then names another file or none), or started
// from a file that has no name.
bool is_program_file(int number);
void version(int& major, int& minor);          // 6.22 unless a setting lowers it
bool stdout_is_console();

// ---- Command interpreter --------------------------------------------------

inline constexpr std::size_t kMaxCommand = 124;

// Runs one command line through the command interpreter and waits for it.
// COMSPEC when set, started directly with "/C" and the command; otherwise
// the built-in stand-in. An empty command starts an interactive
// interpreter. The terminal is in its normal modes for the run. Returns
// false when the command is longer than kMaxCommand or COMSPEC cannot be
// started: nothing then runs, last_error_text says why, and the same text
// is written on the released terminal, where it stays until a key or for
// five seconds. Programs start without a shell: a file of no executable
// format is not run. A command the built-in interpreter
// cannot find ("Bad command or file name") is its own message, not a
// failure.
bool run_command(const std::string& command);

// ---- Executables ----------------------------------------------------------

// The end of the load image from an executable's first bytes: the MZ header
// (words at offsets 2 and 4) or our ELF header (the furthest of the header
// tables and the extents they name). nullopt when neither, and for a header
// that names anything outside the file (a damaged one): every offset, size
// and count is checked against the file's size.
std::optional<std::uint64_t> load_image_end(const std::string& host_path);
// The same for a file already open under a DOS file number, read through
// that open file (positioned reads: its position stays).
std::optional<std::uint64_t> load_image_end(int file_number);
// The same for a host file open under descriptor `host_fd`, read through it
// (positioned reads), so that the header read is that of the file open.
std::optional<std::uint64_t> host_file_image_end(int host_fd);
std::optional<std::uint64_t> mz_image_end(std::uint16_t bytes_in_last_page, std::uint16_t pages);

}  // namespace pf::dos
