// Every test binary, and each process it starts, runs under a ceiling on
// its memory: a fault that makes a test, or a worker it forks, grow
// without end (one grew to 3 GB) fails that test at once rather than the
// machine. A build under AddressSanitizer is left without it, since its
// shadow memory counts as data too.
#include <sys/resource.h>

#if !defined(__SANITIZE_ADDRESS__)
[[gnu::constructor]] static void plafonnerLaMemoire() {
    constexpr rlim_t PLAFOND = rlim_t{2} << 30; // 2 GiB of data
    rlimit limite{};
    if (getrlimit(RLIMIT_DATA, &limite) == 0 && limite.rlim_cur > PLAFOND) {
        limite.rlim_cur = PLAFOND;
        setrlimit(RLIMIT_DATA, &limite);
    }
}
#endif
