// The cleaning up after SIGINT, SIGTERM, SIGHUP and SIGQUIT, and all it
// knows: the temporary file whose name is held (temporary_file.hpp) and
// the workers still at work (workers.hpp). The handler stops the workers
// and waits for them, removes the file, then ends the process with the
// signal's default action, so that only a crash or SIGKILL can leave a
// temporary file behind. While it runs the four signals wait, so that a
// second one never starts it again halfway through.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>
#include <sys/types.h>

// Sets the handlers; called once, before any temporary file is made or
// any worker started.
void installerNettoyage();

// Holds back the signals the handler cleans up after, and gives the mask
// that rendreSignaux puts back.
sigset_t retenirSignaux();
void rendreSignaux(const sigset_t &masque);

// The handler: stops the workers, removes the temporary file whose name
// is held, if any, then raises the signal again with its default action,
// which ends the process as the handler returns. A process killed so
// cannot write coverage counters: a test calls it in process with a
// signal whose default action is to be ignored.
void nettoyer(int signal);

// The name of the temporary file the handler is to remove, held until
// oublierNom. Called with the signals held back.
void retenirNom(const std::string &nom);
void oublierNom();

// The worker of that rank (below TRAVAILLEURS_MAX), which the handler is
// to stop; 0 lets it go. Called with the signals held back.
void retenirTravailleur(size_t rang, pid_t pid);
// A new worker knows no worker of its own.
void oublierTravailleurs();
