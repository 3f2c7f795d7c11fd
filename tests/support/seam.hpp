// The test build's side of the system seam: any allocation can be made to
// fail, a racing run can be simulated, and the end of a run can be thrown
// instead of ending the process, so that in-process tests see its status.
#pragma once

struct FinDuProgramme {
    int statut;
};

struct Injection {
    int allocationEnEchec;       // 1-based number of the allocation that fails; 0: none
    int allocationsFaites;       // allocations asked for so far
    const char *nomPrisEnCourse; // created by "another run" just before the program creates it
    bool terminerParException;   // throw FinDuProgramme instead of exiting
    bool nulEnEchec;             // /dev/null cannot be opened
    int syncEnEchec;             // 1-based number of the sync that fails (1: the file); 0: none
    int erreurSync;              // the errno of that failure
    int syncsFaites;             // syncs asked for so far
};

// The test process's injection settings. A test binary that runs as the
// program itself (facture_essai) takes them from the environment instead:
// FACTURE_ESSAI_ECHEC_ALLOCATION=N, FACTURE_ESSAI_COURSE=name,
// FACTURE_ESSAI_ECHEC_NUL=1 and FACTURE_ESSAI_ECHEC_SYNC=N:errno.
extern Injection injectionEssai;
