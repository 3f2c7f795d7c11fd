// The entry of facture-pdf and facture-journal built on the test seam
// (facture-pdf_essai, facture-journal_essai): before the program's own
// main runs, its injection is read from its environment, once. No other
// binary links this file:
//   FACTURE_PDF_ESSAI_ECHEC=appel:rang:nombre[,appel:rang:nombre...]  the
//       failures, e.g. "synchroniser:1:5" (pdf_seam.hpp); a list that
//       cannot be read aborts the run, so that no test passes on a
//       failure that never happened;
//   FACTURE_PDF_ESSAI_SIGNAL=N  the first write writes half its bytes, then
//       the process gets signal N;
//   FACTURE_PDF_ESSAI_PROCESSEURS=N  the processors the process may run on
//       (1 when it is not set);
//   FACTURE_PDF_ESSAI_COURT  set: every read and write transfers a few
//       bytes at most.
#include "support/pdf_seam.hpp"

#include <cstdlib>

[[gnu::constructor]] static void lireEnvironnement() {
    if (const char *liste = getenv("FACTURE_PDF_ESSAI_ECHEC")) {
        if (!lirePannes(liste, &injectionPdf)) {
            abort();
        }
    }
    if (const char *signal = getenv("FACTURE_PDF_ESSAI_SIGNAL")) {
        injectionPdf.signalEnEcrivant = atoi(signal);
    }
    injectionPdf.appelsCourts = getenv("FACTURE_PDF_ESSAI_COURT") != nullptr;
    if (const char *nombre = getenv("FACTURE_PDF_ESSAI_PROCESSEURS")) {
        injectionPdf.processeurs = atoi(nombre);
    }
}
