#include "platform/console.h"

namespace pf::con {
}  // namespace pf::con
