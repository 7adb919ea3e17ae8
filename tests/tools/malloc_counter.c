/* Counts a whole process's heap allocations, loaded with LD_PRELOAD into a program that knows
 * nothing of it: every malloc, calloc, realloc and aligned allocation of any thread adds one to a
 * 64-bit count kept in the file SKALDRUN_MALLOC_COUNT names, mapped shared, so that a script reads
 * it at any moment (od -An -tu8 -N8 FILE) and takes the difference over a stretch of time. The
 * allocations themselves go to glibc's own functions. Without the variable it counts nothing.
 *   LD_PRELOAD=libmalloc_counter.so SKALDRUN_MALLOC_COUNT=FILE PROGRAM ... */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* old, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);

static uint64_t* count; /* in the mapped file; null until mapped, and when not asked for */

static void Count(void) {
  if (count != NULL) __atomic_fetch_add(count, 1, __ATOMIC_RELAXED);
}

/* Runs before the program's own code; nothing here allocates. */
__attribute__((constructor)) static void MapCount(void) {
  const char* path = getenv("SKALDRUN_MALLOC_COUNT");
  if (path == NULL || path[0] == '\0') return;
  const int file = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (file < 0) return;
  if (ftruncate(file, sizeof(uint64_t)) == 0) {
    void* mapped = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (mapped != MAP_FAILED) count = mapped;
  }
  close(file);
}

void* malloc(size_t size) {
  Count();
  return __libc_malloc(size);
}

void* calloc(size_t items, size_t size) {
  Count();
  return __libc_calloc(items, size);
}

void* realloc(void* old, size_t size) {
  Count();
  return __libc_realloc(old, size);
}

void* memalign(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size) {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  Count();
  void* block = __libc_memalign(alignment, size);
  if (block == NULL && size != 0) return ENOMEM;
  *result = block;
  return 0;
}
