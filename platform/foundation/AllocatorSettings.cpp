#include "platform/foundation/AllocatorSettings.h"

#include <malloc.h>

namespace platform {

// Blocks of a megabyte or more (pixels decoded for a texture, gone once it is uploaded) are mapped
// for themselves and given back when freed. glibc would otherwise raise this threshold after the
// first such block and serve the next ones from the heap, where the small blocks allocated after them
// keep their freed pages resident: about 20 MiB at the main menu. Setting it also fixes it: glibc no
// longer moves its thresholds after what a run happened to free first.
void useGameAllocatorSettings() { mallopt(M_MMAP_THRESHOLD, 1 << 20); }

}  // namespace platform
