// Counts the web module's heap allocations, linked only into the counting build the browser tests
// load in place of the page's own module: every malloc, calloc, realloc and aligned allocation,
// whether the program's own (operator new goes through malloc) or the JavaScript runtime's (its
// _malloc is this malloc), adds one to the count skaldrun_allocations() returns. The memory itself
// comes from emscripten's own allocator, which leaves malloc and its kin to be replaced.
#include <emscripten.h>
#include <emscripten/emmalloc.h>
#include <malloc.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {
std::uint32_t count;
}

extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint32_t skaldrun_allocations() { return count; }

void* malloc(std::size_t size) {
  ++count;
  return emscripten_builtin_malloc(size);
}

void free(void* memory) { emscripten_builtin_free(memory); }

void* calloc(std::size_t items, std::size_t size) {
  ++count;
  if (size != 0 && items > SIZE_MAX / size) return nullptr;
  void* memory = emscripten_builtin_malloc(items * size);
  if (memory != nullptr) std::memset(memory, 0, items * size);
  return memory;
}

void* realloc(void* old, std::size_t size) {
  ++count;
  if (old == nullptr) return emscripten_builtin_malloc(size);
  if (size == 0) {
    emscripten_builtin_free(old);
    return nullptr;
  }
  void* memory = emscripten_builtin_malloc(size);
  if (memory == nullptr) return nullptr;
  const std::size_t had = malloc_usable_size(old);
  std::memcpy(memory, old, had < size ? had : size);
  emscripten_builtin_free(old);
  return memory;
}

void* memalign(std::size_t alignment, std::size_t size) {
  ++count;
  return emscripten_builtin_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
  ++count;
  return emscripten_builtin_memalign(alignment, size);
}

int posix_memalign(void** memory, std::size_t alignment, std::size_t size) {
  ++count;
  *memory = emscripten_builtin_memalign(alignment, size);
  return *memory != nullptr ? 0 : ENOMEM;
}

}  // extern "C"
