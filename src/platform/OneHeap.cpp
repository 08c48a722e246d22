#include "platform/OneHeap.h"

#include <cstdlib>   // says whether the C library is glibc (__GLIBC__)
#ifdef __GLIBC__
#include <malloc.h>
#endif

void InstallOneHeap()
{
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
}
