// The invoices of one call shared among worker processes, so that a batch
// takes the time of its largest share rather than of the whole: as many
// workers as the processors the call may use, or as -j says, and at least
// FICHIERS_PAR_TRAVAILLEUR files for each, since each one lays out its
// pages with fonts of its own. Each takes a run of consecutive files and
// makes their PDFs as a call on those files alone would.
//
// Its messages come to the first process through a pipe and are written
// out in the order of the files, as one process would have written them.
// After each file it writes a mark, a NUL byte (no message holds one)
// followed by the file's outcome, so that the first process knows the
// outcome of every file from the marks alone, and which files a worker
// that died (a signal, a crash) never finished: each of those is
// reported, and counts as a PDF not made.
//
// Under a limit on processes or threads (RLIMIT_NPROC, a container's
// pids limit) the workers are started one at a time: each says that it is
// ready once it has checked that it can have the threads pango starts
// (fonts.cpp), and the next is started only then. A worker that cannot
// hands the files it has not marked back to the first process: at its
// check, and no more workers are started; or later, a thread refused all
// the same. Once every worker has ended, the first process makes the
// files handed back, in their place among the messages, then those no
// worker took. Where the first process cannot either, each file it has
// yet to make is reported, and the call gives 1.
//
// The workers die with the first process: a signal that it cleans up
// after (signals.hpp) is first sent to each worker, which removes
// its own temporary file, and waited for. Should the first process be
// killed outright, the kernel sends each worker SIGTERM. The workers are
// forked before pango starts any thread, since only the forking thread
// lives on in a child.
#pragma once

#include "companion/companion.hpp"

#include <cstddef>
#include <functional>
#include <string>

// The files of each worker, at least.
constexpr size_t FICHIERS_PAR_TRAVAILLEUR = 4;
// The workers of one call, at most; -j takes no more.
constexpr int TRAVAILLEURS_MAX = 64;

// Makes the PDFs of the files from debut to fin (excluded) in this
// process, and gives the status; marks the end of each file when marquer
// is set, as a worker does.
using Travail = std::function<int(size_t debut, size_t fin, bool marquer)>;

// Does the travail of the files, in at most travaux workers (0: one per
// processor), and gives the status of the whole. Where no worker can be
// started, the first process does the rest itself. It returns in the
// first process alone: a worker, once its share is done, flushes its
// messages and ends with its status (_exit), never through the end of a
// call, which is the first process's.
int repartir(Fichiers fichiers, int travaux, const Travail &travail);

// A worker's mark after each file: whether its PDF was made.
void marquerFichier(bool fait);

// A worker's mark once it can make its files: the first process then
// starts the next. Nothing in the first process.
void marquerPret();

// The file of that rank is the one this process now makes.
void commencerFichier(size_t rang);

// Makes the files from debut to fin (excluded) in their order, each with
// faire, which gives whether it was made: each file is begun with
// commencerFichier and, when marquer is set, marked with its outcome. The
// status is STATUT_ECHEC if any file was not made, else STATUT_FAIT.
int faireChacun(Fichiers fichiers, size_t debut, size_t fin, bool marquer,
                const std::function<bool(const std::string &fichier)> &faire);

// Ends this process, which cannot make its files from the one it makes
// on (pango could not start a thread): a worker hands them back to the
// first process; the first process reports each file it has yet to make,
// every worker's messages in their place, and ends with STATUT_ECHEC as a
// call ends, by exit(3); a worker ends as at the end of its share.
[[noreturn]] void abandonner();

// What a message says of a file that a process could not make for want
// of the threads its libraries start; each program defines it.
extern const char *const TEXTE_SANS_FILS;

// What a message says of a worker that ended so (a status of waitpid).
std::string finDeTravailleur(int etat);
