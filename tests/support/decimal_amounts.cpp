/*
 * Works out invoices' amounts a second time, in exact decimals, through a python3 child. The
 * invoices are cut into slices; each slice becomes the child's standard input, one line an
 * invoice, and its output is read back line by line. Nothing but order ties an amount to its
 * invoice, so both sides must keep one line for each.
 */
#include "support/decimal_amounts.hpp"

#include "support/process.hpp"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace {

// One invoice a line: its rows' prices and quantities, in pairs; back
// comes a line of its net amounts, then its three totals.
constexpr char PROGRAMME[] = R"(import sys
from decimal import Decimal, ROUND_HALF_UP, getcontext
getcontext().prec = 200
CENTIME = Decimal("0.01")
def arrondi(montant):
    montant = montant.quantize(CENTIME, rounding=ROUND_HALF_UP)
    return montant.copy_abs() if montant == 0 else montant
for ligne in sys.stdin:
    champs = ligne.split()
    nets = []
    for prix, quantite in zip(champs[0::2], champs[1::2]):
        net = Decimal(prix) * int(quantite)
        if int(quantite) >= 20:
            net *= Decimal("0.9")
        nets.append(arrondi(net))
    htva = sum(nets, Decimal("0.00"))
    tva = arrondi(htva * Decimal("0.21"))
    print(" ".join(format(m, "f") for m in nets + [htva, tva, htva + tva]))
)";

// Invoices handed to one child at most: what it writes of the widest stays
// far below the harness's capture.
constexpr size_t FACTURES_PAR_ENFANT = 10000;

std::string entreeDe(const FactureLue *debut, const FactureLue *fin) {
    std::string entree;
    for (const FactureLue *facture = debut; facture != fin; ++facture) {
        for (const LigneLue &ligne : facture->lignes) {
            // The child splits on blanks and pairs the words: "12.50 20 " gives 250.00, less a
            // tenth 225.00, then VAT 47.25 and total 272.25.
            entree += ligne.prixHTVA + " " + ligne.quantite + " ";
        }
        // Written even for an invoice without rows, whose answer is then three zero totals.
        entree += "\n";
    }
    return entree;
}

MontantsFacture lireMontants(const std::string &ligne, size_t lignes) {
    std::istringstream mots(ligne);
    MontantsFacture montants;
    montants.lignes.resize(lignes);
    // The row count alone tells where the nets stop and the totals start; a word that is lacking
    // leaves its text empty, without an error.
    for (std::string &net : montants.lignes) {
        mots >> net;
    }
    mots >> montants.totalHTVA >> montants.tva >> montants.totalTVAC;
    return montants;
}

void calculer(const FactureLue *debut, const FactureLue *fin,
              std::vector<MontantsFacture> *montants) {
    const Execution python = executer(
        Lancement{.argv = {"/usr/bin/python3", "-c", PROGRAMME}, .entree = entreeDe(debut, fin)});
    // Anything on standard error counts as failure, even with status 0.
    if (!python.termine || python.statut != 0 || !python.erreurs.empty()) {
        throw std::runtime_error("python3 gave no amounts (" + resume(python) +
                                 "): " + python.erreurs);
    }
    std::istringstream lignes(python.sortie);
    for (const FactureLue *facture = debut; facture != fin; ++facture) {
        std::string ligne;
        if (!std::getline(lignes, ligne)) {
            throw std::runtime_error("python3 gave fewer amounts than invoices");
        }
        montants->push_back(lireMontants(ligne, facture->lignes.size()));
    }
}

} // namespace

std::vector<MontantsFacture> montantsSelonPython(const std::vector<FactureLue> &factures) {
    std::vector<MontantsFacture> montants;
    // 25000 invoices take three children, the last given 5000; an empty list starts none.
    for (size_t debut = 0; debut < factures.size(); debut += FACTURES_PAR_ENFANT) {
        const size_t fin = std::min(factures.size(), debut + FACTURES_PAR_ENFANT);
        calculer(factures.data() + debut, factures.data() + fin, &montants);
    }
    return montants;
}
