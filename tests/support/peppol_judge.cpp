#include "support/peppol_judge.hpp"

#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr char PROGRAMME[] = R"(import sys, xml.etree.ElementTree as ET
from decimal import Decimal, ROUND_HALF_UP, getcontext
getcontext().prec = 200
C = '{urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2}'
B = '{urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2}'
def arrondi(m):
    m = m.quantize(Decimal('0.01'), rounding=ROUND_HALF_UP)
    return m.copy_abs() if m == 0 else m
for chemin in sys.argv[1:]:
    racine = ET.parse(chemin).getroot()
    genre = racine.tag.split('}')[1]
    mots = []
    for ligne in racine.iter(C + genre + 'Line'):
        quantite = Decimal(ligne.find(B + ('InvoicedQuantity' if genre == 'Invoice' else 'CreditedQuantity')).text)
        net = Decimal(ligne.find(B + 'LineExtensionAmount').text)
        prix = ligne.find(C + 'Price')
        unitaire = Decimal(prix.find(B + 'PriceAmount').text)
        remise = prix.find(C + 'AllowanceCharge')
        if remise is not None:
            brut = Decimal(remise.find(B + 'BaseAmount').text)
            if unitaire != brut - Decimal(remise.find(B + 'Amount').text) or unitaire != brut * Decimal('0.9'):
                mots.insert(0, 'faux')
        if arrondi(quantite * unitaire) != net:
            mots.insert(0, 'faux')
        mots.append(str(net))
    total = racine.find(C + 'LegalMonetaryTotal')
    tva = racine.find(C + 'TaxTotal').find(B + 'TaxAmount').text
    mots += [total.find(B + 'TaxExclusiveAmount').text, tva, total.find(B + 'PayableAmount').text]
    print(' '.join([genre] + mots))
)";

} // namespace

std::string valideur() {
    return FACTURE_VALIDEUR;
}

Issue valider(const std::vector<std::string> &fichiers) {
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
