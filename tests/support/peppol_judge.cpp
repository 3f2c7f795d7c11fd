/*
 * Hands e-invoice files to two child processes and brings back what each says of them. The rules'
 * validator is run first-hand and its Issue returned as it stands, for the caller to judge. An
 * inline Python script recomputes the amounts and prints one line a file, and a run of it that
 * went wrong in any way becomes an exception. Both runs start in a fresh folder, so a relative
 * path would not be found.
 */
#include "support/peppol_judge.hpp"

#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace {

// Works in exact decimals: 3 at 0.335 is 1.005, which rounds to 1.01. Where a price carries an
// allowance, the net must also be nine tenths of the base: 20.00 less 2.00 gives 18.00. A line
// failing both checks adds "faux" twice.
constexpr char PROGRAMME[] = R"(import sys, xml.etree.ElementTree as ET
from decimal import Decimal, ROUND_HALF_UP, getcontext
getcontext().prec = 200
# Any namespace: the rules' schemas judge the document's own.
N = '{*}'
def arrondi(m):
    m = m.quantize(Decimal('0.01'), rounding=ROUND_HALF_UP)
    return m.copy_abs() if m == 0 else m
for chemin in sys.argv[1:]:
    racine = ET.parse(chemin).getroot()
    genre = racine.tag.split('}')[1]
    mots = []
    for ligne in racine.iterfind(N + genre + 'Line'):
        quantite = Decimal(ligne.find(N + ('InvoicedQuantity' if genre == 'Invoice' else 'CreditedQuantity')).text)
        net = Decimal(ligne.find(N + 'LineExtensionAmount').text)
        prix = ligne.find(N + 'Price')
        unitaire = Decimal(prix.find(N + 'PriceAmount').text)
        remise = prix.find(N + 'AllowanceCharge')
        if remise is not None:
            brut = Decimal(remise.find(N + 'BaseAmount').text)
            if unitaire != brut - Decimal(remise.find(N + 'Amount').text) or unitaire != brut * Decimal('0.9'):
                mots.insert(0, 'faux')
        if arrondi(quantite * unitaire) != net:
            mots.insert(0, 'faux')
        mots.append(str(net))
    total = racine.find(N + 'LegalMonetaryTotal')
    tva = racine.find(N + 'TaxTotal').find(N + 'TaxAmount').text
    mots += [total.find(N + 'TaxExclusiveAmount').text, tva, total.find(N + 'PayableAmount').text]
    print(' '.join([genre] + mots))
)";

} // namespace

std::string valideur() {
    return FACTURE_VALIDEUR;
}

Issue valider(const std::vector<std::string> &fichiers) {
    // Checked before the run so that the error names the path; a file present but not executable
    // is refused too.
    if (access(FACTURE_VALIDEUR, X_OK) != 0) {
        throw std::runtime_error(std::string("the rules' validator is missing: ") +
                                 FACTURE_VALIDEUR);
    }
    Lancement lancement{.argv = {FACTURE_VALIDEUR}, .delai = std::chrono::minutes(5)};
    lancement.argv.insert(lancement.argv.end(), fichiers.begin(), fichiers.end());
    return executer(lancement);
}

std::vector<std::string> montantsDesDocuments(const std::vector<std::string> &fichiers) {
    Lancement lancement{.argv = {"/usr/bin/python3", "-c", PROGRAMME},
                        .delai = std::chrono::minutes(2)};
    lancement.argv.insert(lancement.argv.end(), fichiers.begin(), fichiers.end());
    const Execution python = executer(lancement);
    // A missing element ends Python with a traceback, and the lines already printed for earlier
    // files are then dropped with it.
    if (!python.termine || python.statut != 0 || !python.erreurs.empty()) {
        throw std::runtime_error("python3 read no amounts (" + resume(python) +
                                 "): " + python.erreurs);
    }
    std::vector<std::string> lignes;
    std::istringstream flux(python.sortie);
    for (std::string ligne; std::getline(flux, ligne);) {
        lignes.push_back(ligne);
    }
    return lignes;
}
