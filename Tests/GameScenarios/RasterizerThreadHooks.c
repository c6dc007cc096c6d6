// Preloaded into a process that draws with Mesa's software rasterizer. Its threads sleep a little
// before every condition broadcast, which widens the window between a fence's "signalled" count and
// its unlock: a drawing thread that frees the fence in that window makes the late unlock a write
// into freed memory nearly every time. It also counts the rasterizer threads the driver starts and
// says so on standard error at exit ("rasterizer threads started: N").
// LATE_BROADCAST_US sets the sleep (default 300 microseconds; 0 sleeps never).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static long s_sleepMicroseconds = 300;
static int s_rasterizerThreads;

static void ReportThreads(void)
{
    char line[64];
    const int length = snprintf(line, sizeof line, "rasterizer threads started: %d\n",
                                __atomic_load_n(&s_rasterizerThreads, __ATOMIC_RELAXED));
    if (write(2, line, (size_t)length) < 0)
        return;
}

__attribute__((constructor)) static void Start(void)
{
    const char* value = getenv("LATE_BROADCAST_US");
    if (value)
        s_sleepMicroseconds = atol(value);
    atexit(ReportThreads);
}

int pthread_cond_broadcast(pthread_cond_t* condition)
{
    static int (*real)(pthread_cond_t*);
    if (!real)
        real = (int (*)(pthread_cond_t*))dlvsym(RTLD_NEXT, "pthread_cond_broadcast", "GLIBC_2.3.2");
    if (s_sleepMicroseconds > 0 && syscall(SYS_gettid) != getpid())
    {
        const struct timespec pause = {0, s_sleepMicroseconds * 1000};
        nanosleep(&pause, NULL);
    }
    return real(condition);
}

// The driver names each of its rasterizer threads "llvmpipe-<n>".
int pthread_setname_np(pthread_t thread, const char* name)
{
    static int (*real)(pthread_t, const char*);
    if (!real)
        real = (int (*)(pthread_t, const char*))dlsym(RTLD_NEXT, "pthread_setname_np");
    if (strncmp(name, "llvmpipe-", 9) == 0)
        __atomic_add_fetch(&s_rasterizerThreads, 1, __ATOMIC_RELAXED);
    return real(thread, name);
}
