// The fuzz target of the saved-invoice reader: any bytes. Every input the
// reader accepts must be written back to the same bytes, its amounts and
// texts must take their French and visible forms; an input it refuses
// must be refused at one of its lines, with a message.
#include "savedinvoice/amounts.hpp"
#include "savedinvoice/saved_invoice.hpp"
#include "savedinvoice/visible_text.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

static void exiger(bool vrai, const char *quoi, std::string_view entree) {
    if (!vrai) {
        fprintf(stderr, "saved invoice reader: %s, on %zu bytes\n", quoi, entree.size());
        abort();
    }
}

static void refusee(std::string_view entree, const ErreurLecture &erreur) {
    const long lignes = std::count(entree.begin(), entree.end(), '\n') + 1;
    exiger(erreur.ligne >= 1 && erreur.ligne <= lignes, "refused at no line of the input", entree);
    exiger(!erreur.message.empty(), "refused without a message", entree);
}

static void acceptee(std::string_view entree, const FactureLue &lue) {
    exiger(ecrireFactureLue(&lue) == entree, "written back to other bytes", entree);
    exiger(!lue.lignes.empty() && lue.lignes.size() <= 3, "not one to three rows", entree);
    const ClientLu &c = lue.client;
    for (const std::string *texte :
         {&c.nom, &c.rue, &c.numero, &c.localite, &c.codePostal, &c.telephone, &c.email}) {
        texteVisible(*texte);
    }
    for (const LigneLue &ligne : lue.lignes) {
        texteVisible(ligne.designation);
        montantFrancais(ligne.prixHTVA);
    }
    const MontantsFacture montants = montantsFacture(&lue);
    exiger(montants.lignes.size() == lue.lignes.size(), "not one net amount per row", entree);
    for (const std::string *montant : {&montants.totalHTVA, &montants.tva, &montants.totalTVAC}) {
        montantFrancais(*montant);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
    const std::string_view entree(reinterpret_cast<const char *>(donnees), taille);
    FactureLue lue = {};
    if (const std::optional<ErreurLecture> erreur = lireFacture(entree, &lue)) {
        refusee(entree, *erreur);
    } else {
        acceptee(entree, lue);
    }
    return 0;
}
