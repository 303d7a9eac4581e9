#include "platform/dos.h"

namespace pf::dos {
}  // namespace pf::dos
