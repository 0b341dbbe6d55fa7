#include "app/heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velk {

void keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // Fixed limits: setting them also stops the allocator from raising its
    // mapping limit after each large block it frees, which is what makes a
    // process give its heap back and fault it in again between steps.
    constexpr int kMapFrom = 32 << 20;
    constexpr int kTrimFrom = 64 << 20;
    mallopt(M_MMAP_THRESHOLD, kMapFrom);
    mallopt(M_TRIM_THRESHOLD, kTrimFrom);
#endif
}

} // namespace velk
