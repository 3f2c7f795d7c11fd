// The test build's side of the system seam: any call of it can be made to
// fail with a chosen errno, a racing run can be simulated, and the end of a
// run can be thrown instead of ending the process, so that in-process tests
// see its status.
#pragma once

struct FinDuProgramme {
    int statut;
};

// The n-th call (1-based) of one seam function fails with an errno.
struct EchecAppel {
    char appel[32]; // the function's name, e.g. "creerExclusif"
    int rang;
    int erreur;
    int appelsVus; // calls of that function so far
};

constexpr int ECHECS_POSSIBLES = 8;

struct Injection {
    int allocationEnEchec;       // 1-based number of the allocation that fails; 0: none
    int allocationsFaites;       // allocations asked for so far
    const char *nomPrisEnCourse; // created by "another run" just before the program creates it
    bool terminerParException;   // throw FinDuProgramme instead of exiting
    EchecAppel echecs[ECHECS_POSSIBLES];
    int nombreEchecs;
};

// The test process's injection settings, which it sets itself: zero
// (`injectionEssai = {}`) is no injection at all. Only the program built on
// the test seam (facture_essai) takes them from its environment, at its
// start (seam_program.cpp).
extern Injection injectionEssai;
