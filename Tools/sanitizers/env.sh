# Options for running the tests of a -DVEMTA_SANITIZE=address or =thread build:
#   . Tools/sanitizers/env.sh && ctest --test-dir build-asan
# Third-party faults are suppressed (see the .supp files next to this script).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# intercept_tls_get_addr=0: the leak checker's tracking of dynamic TLS blocks gets a corrupt
# record from the software GL driver's threads and crashes the leak check at exit.
export ASAN_OPTIONS="suppressions=$here/asan.supp:detect_leaks=1:intercept_tls_get_addr=0"
# print_suppressions=0: a run whose suppressions matched prints no table of them on the error
# stream, where the tests compare a player's own lines whole.
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="suppressions=$here/tsan.supp:second_deadlock_stack=1:print_suppressions=0"
unset here
