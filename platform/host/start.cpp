#include "platform/host/host.h"

namespace pf {

void start(Place place, int argc, char** argv) {
    start_with(make_terminal_backend(place), argc, argv);
}

}  // namespace pf
