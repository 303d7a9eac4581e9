#include <cstdio>
#include <cstdlib>

#include "platform/host/host.h"
#include "platform/pc/settings.h"
#include "platform/pc/unique_fd.h"

namespace pf {

void start(Place place, int argc, char** argv) {
    fill_closed_standard_descriptors();
    // A setting with a value it does not take is said on one line before
    // the terminal is touched.
    if (const std::string problem = settings_problem(); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::exit(255);
    }
    install_signal_handlers();
    start_with(make_terminal_backend(place), argc, argv);
}

}  // namespace pf
