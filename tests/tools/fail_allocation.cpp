// Preloaded into the Linux program by the end-to-end case of memory: with
// KOVASTEP_FAIL_ALLOCATION=N set, the N-th allocation the process asks the C
// library for (malloc, calloc or realloc, which operator new calls too)
// fails as memory that is short makes it fail; with
// KOVASTEP_COUNT_ALLOCATIONS=FILE set, the number made is written to FILE at
// the end. Each call goes on to glibc's own, which asks for no memory first.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
}

namespace {

long made = 0;
long failing = -2;  // -2: not read yet; -1: none fails

bool fails() {
    if (failing == -2) {
        const char* n = std::getenv("KOVASTEP_FAIL_ALLOCATION");
        failing = n ? std::atol(n) : -1;
    }
    if (++made != failing) return false;
    errno = ENOMEM;
    return true;
}

__attribute__((destructor)) void count() {
    const char* path = std::getenv("KOVASTEP_COUNT_ALLOCATIONS");
    if (!path) return;
    if (std::FILE* out = std::fopen(path, "w")) {
        std::fprintf(out, "%ld\n", made);
        std::fclose(out);
    }
}

}  // namespace

extern "C" {
void* malloc(size_t size) { return fails() ? nullptr : __libc_malloc(size); }
void* calloc(size_t count, size_t size) { return fails() ? nullptr : __libc_calloc(count, size); }
void* realloc(void* pointer, size_t size) { return fails() ? nullptr : __libc_realloc(pointer, size); }
}
