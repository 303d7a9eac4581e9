// shell_bench: our interpreter's look-up of a command, in a current folder
// of a few files and in one of many. For each: the first command (the
// folders read once) and the median of the commands after it, for `true`
// (found along PATH and started) and for a name found nowhere (every PATH
// folder looked in). A folder that has not changed is not read again, so
// the later commands cost the same in both folders.
//
//   shell_bench [FILES] [RUNS]     (defaults 50000 and 21)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/pc/headless.h"

namespace {

namespace fs = std::filesystem;

// The folder's times an hour back: a reading of it is trusted at once.
void backdate(const std::string& path) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const timespec back[2] = {{now.tv_sec - 3600, 0}, {now.tv_sec - 3600, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), back, 0);
}

// Milliseconds of each of `runs` commands, standard output thrown away.
std::vector<double> time_commands(const std::string& command, int runs) {
    std::fflush(stdout);
    const int saved = ::dup(1);
    const int null_out = ::open("/dev/null", O_WRONLY);
    ::dup2(null_out, 1);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        pf::dos::run_command(command);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    ::dup2(saved, 1);
    ::close(saved);
    ::close(null_out);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const int many = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int runs = std::max(2, argc > 2 ? std::atoi(argv[2]) : 21);
    char tmpl[] = "/tmp/sqbenchXXXXXX";
    const std::string root = ::mkdtemp(tmpl);
    ::unsetenv("COMSPEC");
    pf::headless::reset();
    std::printf("%-22s %-8s %12s %12s\n", "current folder", "command", "first ms", "median ms");
    for (int files : {10, many}) {
        const std::string drive = root + "/c" + std::to_string(files);
        const std::string work = drive + "/WORK";
        fs::create_directories(work);
        for (int i = 0; i < files; ++i) std::ofstream(work + "/file" + std::to_string(i) + ".txt");
        backdate(work);
        pf::dos::clear_drives();
        pf::dos::Drive d;
        d.host_dir = drive;
        pf::dos::map_drive(d);
        pf::dos::set_current_drive('C');
        pf::dos::change_dir("C:\\WORK");
        for (const char* command : {"true", "NOSUCH"}) {
            std::vector<double> ms = time_commands(command, runs);
            const double first = ms.front();
            std::sort(ms.begin() + 1, ms.end());
            std::printf("%-22s %-8s %12.2f %12.2f\n", (std::to_string(files) + " files").c_str(), command, first,
                        ms[1 + (ms.size() - 1) / 2]);
        }
    }
    pf::dos::reset_drives();
    fs::remove_all(root);
    return 0;
}
