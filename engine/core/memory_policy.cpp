#include "engine/core/memory_policy.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void ReturnLargeBlocksToSystem()
{
#if defined(__GLIBC__)
    // Blocks from 1 MiB on (a 512 x 512 picture) are mapped on their own and unmapped when freed.
    static const bool done = mallopt(M_MMAP_THRESHOLD, 1024 * 1024) == 1;
    (void)done;
#endif
}

} // namespace engine
