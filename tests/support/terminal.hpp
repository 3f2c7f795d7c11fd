// Drives a program through a pseudo-terminal, as an operator at a console
// would: wait for a prompt, type an answer, and so on; then collect every
// byte the screen received, the exit status and standard error.
//
// The child runs in a fresh working directory prepared as for executer()
// (entries, environment, file size limit, removed directory), as leader of
// its own session with the terminal as its controlling terminal, standard
// input and standard output. Its standard error is a separate pipe, so a
// test can check that nothing was written there.
//
// The terminal keeps the kernel's defaults for a new terminal, like an
// operator's console: canonical mode (the program receives a line once
// "\n" is typed; at most 4095 bytes per line), echo on, so the screen holds
// what was typed as well as what was written, "\r" typed arrives as "\n"
// (ICRNL), and output "\n" reaches the screen as "\r\n" (ONLCR) - so does
// the echo of a typed "\n". ReglagesTerminal turns echo or ONLCR off.
// Typing "\x04" (VEOF) at the start of a line gives the program end of input.
//
// Every wait is bounded: on a timeout, or when the program closes the
// terminal before the awaited bytes arrive, the wait fails with the screen
// so far, escaped. A session destroyed early kills its process group and
// reaps the child; descriptors are closed; the directory is removed.
#pragma once

#include "support/process.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

struct ReglagesTerminal {
    bool echo = true;  // what is typed appears on the screen
    bool onlcr = true; // output "\n" appears as "\r\n"
    unsigned short lignes = 24;
    unsigned short colonnes = 80;
};

// A running program on a pseudo-terminal. Not copyable, not movable: the
// fields are read by tests, changed only by the functions below.
struct SessionTerminal {
    // Starts lancement.argv; lancement.entree must be empty (type instead).
    explicit SessionTerminal(const Lancement &lancement, const ReglagesTerminal &reglages = {});
    ~SessionTerminal();
    SessionTerminal(const SessionTerminal &) = delete;
    SessionTerminal &operator=(const SessionTerminal &) = delete;

    DossierTemporaire dossier;       // the working directory
    std::chrono::milliseconds delai; // default limit of each wait, from lancement.delai
    pid_t pid = -1;
    Descripteur maitre;       // closed once the program has closed the terminal
    Descripteur tuyauErreurs; // closed at end of file
    std::string ecran;        // every byte the terminal received so far
    size_t curseur = 0;       // where attendreContenu searches from
    Issue issue;              // erreurs filled as read; status once reaped
    bool recolte = false;
};

// Reads until the screen so far ends with fin; moves the cursor to the end.
testing::AssertionResult attendreFin(SessionTerminal &session, const std::string &fin,
                                     std::optional<std::chrono::milliseconds> delai = {});

// Reads until motif appears after the cursor; moves the cursor past it.
testing::AssertionResult attendreContenu(SessionTerminal &session, const std::string &motif,
                                         std::optional<std::chrono::milliseconds> delai = {});

// Types octets, reading the screen meanwhile so that neither side blocks.
testing::AssertionResult taper(SessionTerminal &session, const std::string &octets,
                               std::optional<std::chrono::milliseconds> delai = {});

// Waits for the program to end (killing it at the limit, reported in
// delaiDepasse) and returns its issue: sortie holds the whole screen.
Issue terminer(SessionTerminal &session, std::optional<std::chrono::milliseconds> delai = {});
