#pragma once

#include "app/heap.h"

namespace velkbench {

// Every benchmark process keeps freed memory as the program does from its
// start-up, before anything is allocated.
inline const bool kHeapKept = (velk::keepFreedMemoryForReuse(), true);

} // namespace velkbench
