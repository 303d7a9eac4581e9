// The terminal backend: mirrors the screen on the host terminal and decodes
// its input.
#include "platform/backend.h"

namespace pf {

std::unique_ptr<Backend> make_terminal_backend(Place) { return nullptr; }

}  // namespace pf
