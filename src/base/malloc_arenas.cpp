/*
 * Limits glibc to two malloc arenas, where malloc.h defines M_ARENA_MAX.
 */
#include "base/malloc_arenas.h"

#include <malloc.h>

namespace mv {

void ShareMallocArenas() {
#ifdef M_ARENA_MAX
  mallopt(M_ARENA_MAX, 2);
#endif
}

}  // namespace mv
