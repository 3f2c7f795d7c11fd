/* Times complete runs of programs as a shell starts them, and reads their
 * peak memory, with nothing else in the way: no shell and no tool of its
 * own size between the runs and the clock. Each run gets a fresh empty
 * working directory (an invoice name is free only once), this program's
 * environment, its standard input from the dialogue file and its standard
 * output on /dev/null. The
 * programs take turns, round after round, so that a slow spell of the
 * machine falls on all of them alike.
 *
 * usage: measure RUNS DIALOGUE WORKDIR PROGRAM...
 * prints one line per program: its path, the runs counted, the median and
 * the least wall time in microseconds, the median and the largest peak
 * resident set in KiB, and the median anonymous and file-backed resident
 * sets at exit in KiB. A run that does not end with status 0, or does not
 * leave exactly one file, ends the measure with status 1.
 *
 * Wall time and memory are taken in separate runs. The peak is the
 * program's own (VmHWM of its process, read when it is about to exit),
 * not wait4's ru_maxrss: Linux counts in the latter what the forked child
 * held before its exec, that is the measuring program's pages, and recent
 * kernels derive it from approximate per-CPU counters (seen here 100 to
 * 170 KiB below VmHWM for the same run). To read VmHWM the memory runs are
 * traced, stopped at exit only; the timed runs are not traced. */
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

/* Runs of each program before the counted ones: caches, page cache. */
enum { WARMUP_RUNS = 5 };

struct sample {
    long long wall_ns;
    long peak_kib;
    long anon_kib;
    long file_kib;
};

static void fail(const char *what, const char *detail) {
    fprintf(stderr, "measure: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
    exit(1);
}

static long long now_ns(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

/* Removes the one file a run leaves, then its directory. */
static void clear_run_dir(const char *dir, const char *program) {
    DIR *d = opendir(dir);
    if (d == NULL) {
        fail("cannot read a run directory", strerror(errno));
    }
    int files = 0;
    struct dirent *entry;
    while ((entry = readdir(d)) != NULL) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        if (unlinkat(dirfd(d), entry->d_name, 0) != 0) {
            fail("cannot remove a run's file", strerror(errno));
        }
        ++files;
    }
    closedir(d);
    if (rmdir(dir) != 0) {
        fail("cannot remove a run directory", strerror(errno));
    }
    if (files != 1) {
        fail("a run did not leave exactly one file", program);
    }
}

/* One "Name:   N kB" line of /proc/PID/status. */
static long status_kib(const char *status, const char *name) {
    const char *line = strstr(status, name);
    return line == NULL ? -1 : strtol(line + strlen(name), NULL, 10);
}

/* The child is stopped just before it exits: its memory is still there. */
static void read_memory(pid_t child, struct sample *s) {
    char path[64];
    char status[8192];
    snprintf(path, sizeof path, "/proc/%d/status", (int)child);
    FILE *f = fopen(path, "r");
    if (f == NULL) {
        fail("cannot read a run's status", strerror(errno));
    }
    size_t length = fread(status, 1, sizeof status - 1, f);
    fclose(f);
    status[length] = '\0';
    s->peak_kib = status_kib(status, "\nVmHWM:");
    s->anon_kib = status_kib(status, "\nRssAnon:");
    s->file_kib = status_kib(status, "\nRssFile:");
    if (s->peak_kib < 0 || s->anon_kib < 0 || s->file_kib < 0) {
        fail("no memory figures in", path);
    }
}

/* Follows a traced child to its end, reading its memory at its exit stop;
 * a signal it receives on the way is handed on to it. */
static int follow_traced(pid_t child, struct sample *s) {
    int status;
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
        fail("a traced run did not stop at its start", NULL);
    }
    /* ptrace takes its number in a pointer argument. */
    void *options = (void *)(long)PTRACE_O_TRACEEXIT; /* NOLINT(performance-no-int-to-ptr) */
    if (ptrace(PTRACE_SETOPTIONS, child, NULL, options) != 0) {
        fail("ptrace", strerror(errno));
    }
    int signal_to_pass = 0;
    for (;;) {
        void *signal_number = (void *)(long)signal_to_pass; /* NOLINT(performance-no-int-to-ptr) */
        if (ptrace(PTRACE_CONT, child, NULL, signal_number) != 0) {
            fail("ptrace", strerror(errno));
        }
        if (waitpid(child, &status, 0) != child) {
            fail("waitpid", strerror(errno));
        }
        if (!WIFSTOPPED(status)) {
            return status;
        }
        signal_to_pass = 0;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            read_memory(child, s);
        } else if (WSTOPSIG(status) != SIGTRAP) {
            signal_to_pass = WSTOPSIG(status);
        }
    }
}

static struct sample run_once(const char *program, const char *dialogue, const char *workdir,
                              int traced) {
    char dir[4096];
    snprintf(dir, sizeof dir, "%s/run.XXXXXX", workdir);
    if (mkdtemp(dir) == NULL) {
        fail("cannot make a run directory", strerror(errno));
    }
    int input = open(dialogue, O_RDONLY | O_CLOEXEC);
    int output = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (input < 0 || output < 0) {
        fail("cannot open the dialogue or /dev/null", strerror(errno));
    }

    struct sample s = {0, 0, 0, 0};
    long long start = now_ns();
    pid_t child = fork();
    if (child < 0) {
        fail("fork", strerror(errno));
    }
    if (child == 0) {
        if (chdir(dir) != 0 || dup2(input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0) {
            _exit(126);
        }
        if (traced && ptrace(PTRACE_TRACEME, 0, NULL, NULL) != 0) {
            _exit(126);
        }
        execl(program, program, (char *)NULL);
        _exit(127);
    }
    int status;
    if (traced) {
        status = follow_traced(child, &s);
    } else if (waitpid(child, &status, 0) != child) {
        fail("waitpid", strerror(errno));
    }
    s.wall_ns = now_ns() - start;

    close(input);
    close(output);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail("a run did not end with status 0", program);
    }
    clear_run_dir(dir, program);
    return s;
}

static int compare_long_long(const void *a, const void *b) {
    long long x = *(const long long *)a;
    long long y = *(const long long *)b;
    return (x > y) - (x < y);
}

static int compare_long(const void *a, const void *b) {
    long x = *(const long *)a;
    long y = *(const long *)b;
    return (x > y) - (x < y);
}

/* The upper median of n values sorted in place. */
static long long median_long_long(long long *values, long n) {
    qsort(values, (size_t)n, sizeof *values, compare_long_long);
    return values[n / 2];
}

static long median_long(long *values, long n) {
    qsort(values, (size_t)n, sizeof *values, compare_long);
    return values[n / 2];
}

/* Runs every program `runs` times after the warm-up, taking turns; keeps
 * one figure of each run, chosen by `traced`. */
static void measure(char **programs, int count, long runs, const char *dialogue,
                    const char *workdir, int traced, struct sample *samples) {
    for (long round = 0; round < WARMUP_RUNS + runs; ++round) {
        for (int turn = 0; turn < count; ++turn) {
            /* The order within a round turns too: no program always first. */
            int p = (int)((turn + round) % count);
            struct sample s = run_once(programs[p], dialogue, workdir, traced);
            if (round < WARMUP_RUNS) {
                continue;
            }
            struct sample *kept =
                &samples[(size_t)p * (size_t)runs + (size_t)(round - WARMUP_RUNS)];
            if (traced) {
                kept->peak_kib = s.peak_kib;
                kept->anon_kib = s.anon_kib;
                kept->file_kib = s.file_kib;
            } else {
                kept->wall_ns = s.wall_ns;
            }
        }
    }
}

int main(int argc, char **argv) {
    if (argc < 5) {
        fail("usage: measure RUNS DIALOGUE WORKDIR PROGRAM...", NULL);
    }
    char *end;
    long runs = strtol(argv[1], &end, 10);
    if (*end != '\0' || runs < 1 || runs > 1000000) {
        fail("RUNS must be a whole number from 1 to 1000000", argv[1]);
    }
    const char *dialogue = argv[2];
    const char *workdir = argv[3];
    char **programs = argv + 4;
    int count = argc - 4;

    struct sample *samples = calloc((size_t)runs * (size_t)count, sizeof *samples);
    long long *walls = calloc((size_t)runs, sizeof *walls);
    long *figures = calloc((size_t)runs, sizeof *figures);
    if (samples == NULL || walls == NULL || figures == NULL) {
        fail("out of memory", NULL);
    }
    measure(programs, count, runs, dialogue, workdir, 0, samples);
    measure(programs, count, runs, dialogue, workdir, 1, samples);

    for (int p = 0; p < count; ++p) {
        const struct sample *mine = samples + (size_t)p * (size_t)runs;
        for (long i = 0; i < runs; ++i) {
            walls[i] = mine[i].wall_ns;
        }
        long long median_ns = median_long_long(walls, runs);
        long long least_ns = walls[0];
        for (long i = 0; i < runs; ++i) {
            figures[i] = mine[i].peak_kib;
        }
        long peak_median = median_long(figures, runs);
        long peak_largest = figures[runs - 1];
        for (long i = 0; i < runs; ++i) {
            figures[i] = mine[i].anon_kib;
        }
        long anon = median_long(figures, runs);
        for (long i = 0; i < runs; ++i) {
            figures[i] = mine[i].file_kib;
        }
        long file = median_long(figures, runs);
        printf("%s %ld %.1f %.1f %ld %ld %ld %ld\n", programs[p], runs, (double)median_ns / 1000.0,
               (double)least_ns / 1000.0, peak_median, peak_largest, anon, file);
    }
    free(figures);
    free(walls);
    free(samples);
    return 0;
}
