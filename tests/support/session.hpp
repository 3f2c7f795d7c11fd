// Drives a program as an operator or another program would: wait for a
// prompt, answer it, and so on; then collect every byte it wrote, its exit
// status and its standard error.
//
// The child runs in a fresh working directory prepared as for executer()
// (entries, environment, file size limit, removed directory). Its standard
// error is a separate pipe, so a test can check that nothing was written
// there. Two transports:
// - Tuyaux: standard input and standard output are pipes, as when another
//   program drives this one; conclure() closes the input, the program then
//   sees end of input;
// - Terminal: a pseudo-terminal is the child's controlling terminal,
//   standard input and standard output; the child leads its own session.
//   The terminal keeps the kernel's defaults for a new terminal, like an
//   operator's console: canonical mode (the program receives a line once
//   "\n" is typed; at most 4095 bytes per line), echo on, so the screen
//   holds what was typed as well as what was written, "\r" typed arrives as
//   "\n" (ICRNL), and output "\n" reaches the screen as "\r\n" (ONLCR) - so
//   does the echo of a typed "\n". ReglagesTerminal turns echo or ONLCR off.
//   Typing "\x04" (VEOF) at the start of a line gives the program end of
//   input.
//
// Every wait is bounded: on a timeout, or when the program closes its
// output before the awaited bytes arrive, the wait fails with the output so
// far, escaped. A session destroyed early kills its process group and reaps
// the child; descriptors are closed; the directory is removed.
#pragma once

#include "support/process.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

enum class Transport { Tuyaux, Terminal };

struct ReglagesTerminal {
    bool echo = true;  // what is typed appears on the screen
    bool onlcr = true; // output "\n" appears as "\r\n"
    unsigned short lignes = 24;
    unsigned short colonnes = 80;
};

// A running program. Not copyable, not movable: the fields are read by
// tests, changed only by the functions below.
struct Session {
    // Starts lancement.argv; lancement.entree must be empty (type instead).
    explicit Session(const Lancement &lancement, Transport transport = Transport::Terminal,
                     const ReglagesTerminal &reglages = {});
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    DossierTemporaire dossier; // the working directory
    Transport transport;
    ReglagesTerminal reglages;       // for a terminal
    std::chrono::milliseconds delai; // default limit of each wait, from lancement.delai
    Descripteur entree;              // the input pipe; for a terminal, its master side serves
    Suivi suivi;                     // suivi.issue.sortie: the output (the screen) so far
    size_t curseur = 0;              // where attendreContenu searches from
};

// Everything the program's output (the screen, for a terminal) holds so far.
const std::string &ecran(const Session &session);

// Reads until the output so far ends with fin; moves the cursor to the end.
testing::AssertionResult attendreFin(Session &session, const std::string &fin,
                                     std::optional<std::chrono::milliseconds> delai = {});

// Reads until motif appears after the cursor; moves the cursor past it.
testing::AssertionResult attendreContenu(Session &session, const std::string &motif,
                                         std::optional<std::chrono::milliseconds> delai = {});

// Types octets, reading the output meanwhile so that neither side blocks.
testing::AssertionResult taper(Session &session, const std::string &octets,
                               std::optional<std::chrono::milliseconds> delai = {});

// Ends the input on pipes, then waits for the program to end (killing it at
// the limit, reported in delaiDepasse) and returns its issue.
Issue conclure(Session &session, std::optional<std::chrono::milliseconds> delai = {});

// What the screen shows of what the program writes: on a terminal with
// ONLCR, "\n" as "\r\n"; on pipes, the bytes themselves.
std::string aLEcran(const Session &session, const std::string &ecrit);

// What the screen shows of what is typed (text, newlines, "\r" and end of
// input): on a terminal with echo, the line discipline's echo; else nothing.
std::string echo(const Session &session, const std::string &tape);

// One exchange: what the program writes before it waits, then what is typed.
struct Pas {
    std::string attendu;
    std::string tape;
};

// Types each answer once the output is exactly the dialogue so far, ending
// with its prompt (a prompt held back in a buffer fails at that prompt);
// vu receives that output, echoes included.
void dialoguer(Session &session, const std::vector<Pas> &pas, std::string &vu);
