// Preloaded into a process to find writes into freed memory. Freed blocks of a watched size are
// kept, not handed back to the C library, together with a copy of their contents; at exit every
// kept block is compared with its copy, and each one that changed after its free is reported on
// standard error, ending with "freed blocks changed after free: N of M kept".
// Nothing is filled at free: a late unlock of a mutex inside a freed block takes its normal path
// and leaves its mark (its lock word set to 0), as it does on the C library's own free lists.
// FREED_BLOCK_SIZES=min-max sets the watched usable sizes (default 104-136, around the software
// rasterizer's 112-byte fences); the oldest blocks are released, checked, once 2^17 are kept.
#define _GNU_SOURCE
#include <malloc.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

extern void __libc_free(void*);

#define kMaxWatchedSize 256
#define kKeptCapacity (1u << 17)
#define kReportedBlocks 5

typedef struct
{
    unsigned char* block;
    size_t size;
    unsigned char copy[kMaxWatchedSize];
} KeptBlock;

static KeptBlock* s_kept;
static size_t s_first, s_end;  // kept blocks [s_first, s_end) in a ring
static size_t s_minSize = 104, s_maxSize = 136;
static unsigned long s_changed, s_checked;
static int s_lock;
static int s_ready;

static void Lock(void)
{
    while (__atomic_exchange_n(&s_lock, 1, __ATOMIC_ACQUIRE))
        ;
}

static void Unlock(void)
{
    __atomic_store_n(&s_lock, 0, __ATOMIC_RELEASE);
}

static void Say(const char* text, int length)
{
    if (length > 0 && write(2, text, (size_t)length) < 0)
        return;
}

static void Check(const KeptBlock* kept)
{
    ++s_checked;
    size_t offset = 0;
    while (offset < kept->size && kept->block[offset] == kept->copy[offset])
        ++offset;
    if (offset == kept->size)
        return;
    if (++s_changed > kReportedBlocks)
        return;
    char line[256];
    int length = snprintf(line, sizeof line, "freed block %p of %zu bytes changed after free:", (void*)kept->block,
                          kept->size);
    for (size_t at = offset & ~(size_t)3; at < kept->size && length < (int)sizeof line - 40; at += 4)
        if (memcmp(kept->block + at, kept->copy + at, 4) != 0)
            length += snprintf(line + length, sizeof line - (size_t)length, " at %zu %02x%02x%02x%02x (was %02x%02x%02x%02x)",
                               at, kept->block[at], kept->block[at + 1], kept->block[at + 2], kept->block[at + 3],
                               kept->copy[at], kept->copy[at + 1], kept->copy[at + 2], kept->copy[at + 3]);
    line[length++] = '\n';
    Say(line, length);
}

static void CheckAll(void)
{
    Lock();
    for (size_t i = s_first; i < s_end; ++i)
        Check(&s_kept[i % kKeptCapacity]);
    char line[128];
    Say(line, snprintf(line, sizeof line, "freed blocks changed after free: %lu of %lu kept\n", s_changed, s_checked));
    s_ready = 0;
    Unlock();
}

__attribute__((constructor)) static void Start(void)
{
    const char* sizes = getenv("FREED_BLOCK_SIZES");
    if (sizes)
    {
        char* dash = NULL;
        s_minSize = strtoul(sizes, &dash, 10);
        s_maxSize = dash && *dash == '-' ? strtoul(dash + 1, NULL, 10) : s_minSize;
        if (s_maxSize > kMaxWatchedSize)
            s_maxSize = kMaxWatchedSize;
    }
    void* ring = mmap(NULL, kKeptCapacity * sizeof(KeptBlock), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (ring == MAP_FAILED)
        return;
    s_kept = ring;
    atexit(CheckAll);
    s_ready = 1;
}

void free(void* block)
{
    if (!block)
        return;
    const size_t size = malloc_usable_size(block);
    if (size < s_minSize || size > s_maxSize)
    {
        __libc_free(block);
        return;
    }
    Lock();
    if (!s_ready)
    {
        Unlock();
        __libc_free(block);
        return;
    }
    unsigned char* released = NULL;
    if (s_end - s_first == kKeptCapacity)
    {
        KeptBlock* oldest = &s_kept[s_first++ % kKeptCapacity];
        Check(oldest);
        released = oldest->block;
    }
    KeptBlock* kept = &s_kept[s_end++ % kKeptCapacity];
    kept->block = block;
    kept->size = size;
    memcpy(kept->copy, block, size);
    Unlock();
    if (released)
        __libc_free(released);
}

void cfree(void* block)
{
    free(block);
}
