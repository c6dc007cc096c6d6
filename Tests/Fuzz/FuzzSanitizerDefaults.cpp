// The fuzz targets find the project's sanitizer settings themselves: without the suppressions two
// targets that host the managed runtime stop at start-up on a known report inside the runtime's own
// code. Options given in the environment still take precedence.

#ifndef VEMTA_SOURCE_ROOT
#error "VEMTA_SOURCE_ROOT names the source tree that holds Tools/sanitizers"
#endif

extern "C" const char* __asan_default_options()
{
    return "suppressions=" VEMTA_SOURCE_ROOT "/Tools/sanitizers/asan.supp:intercept_tls_get_addr=0";
}

extern "C" const char* __lsan_default_options()
{
    return "suppressions=" VEMTA_SOURCE_ROOT "/Tools/sanitizers/lsan.supp";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
