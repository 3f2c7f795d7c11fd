// What facture-pdf's test seam (pdf_seam.cpp) makes fail or changes. An
// in-process test sets it itself; the seam program (facture-pdf_essai)
// alone reads it from its environment (pdf_seam_program.cpp), so that a
// variable left exported in a shell reaches no other test.
#pragma once

#include <string>
#include <vector>

// The rang-th (1-based) call of the seam function appel fails, every one
// for rang 0: with errno nombre for a system call; for etatDessin and
// finirPdf, nombre is the cairo status given; for creerFil, the error
// number returned; ajouterPolice ignores it; parent gives it as the
// number of its new parent, 1 (init) when it is 0, as for a parent
// already gone.
struct PanneChoisie {
    std::string appel;
    int rang;
    int nombre;
    int vus; // the calls of appel seen so far
};

struct InjectionPdf {
    std::vector<PanneChoisie> pannes;
    // Not 0: the first write writes half its bytes, then the process gets
    // this signal, as a run killed in mid-write.
    int signalEnEcrivant = 0;
    // Every read and write of the seam transfers a few bytes at most.
    bool appelsCourts = false;
    // The processors the process may run on, so that the workers a call
    // starts by default do not depend on the machine.
    int processeurs = 1;
};

extern InjectionPdf injectionPdf;

// Adds the failures of a list "appel:rang:nombre[,appel:rang:nombre...]";
// false when the list cannot be read.
bool lirePannes(const char *liste, InjectionPdf *injection);
