// The ledger read as the layout of ledger.hpp keeps it. Every entry is
// found by its name, never by a listing of its folder, which another
// mount may show stale: the entries run 1 … N without a hole, so that the
// last is found by probing names, and only the last can lack its name
// link. An entry is read whole, one at a time, and believed only once it
// reads back as writing gives it and stands where it says it stands.
#include "ledger/ledger.hpp"

#include "companion/companion.hpp"
#include "companion/system.hpp"

#include <cerrno>
#include <cinttypes>
#include <cstdio>

namespace {

// Far above any entry: one series line a year, a few lines more.
constexpr size_t TAILLE_MAXIMALE = size_t{1} << 20;

// The entry at chemin: true with *present false when there is none there.
bool lireFichierInscription(const std::string &chemin, bool *present, Inscription *inscription) {
    std::string octets;
    bool absent = false;
    *present = lireFichierOrdinaire(chemin, TAILLE_MAXIMALE, &octets, &absent);
    if (!*present) {
        return absent;
    }
    if (const std::optional<std::string> message = lireInscription(octets, inscription)) {
        signalerFichier(chemin, "inscription endommagée (" + *message + ")");
        return false;
    }
    return true;
}

bool refuser(const std::string &chemin, const std::string &texte) {
    signalerFichier(chemin, texte);
    return false;
}

// Whether entry ordre exists; false with its message when that cannot be
// known.
bool existe(const std::string &facturier, uint64_t ordre, bool *present) {
    const std::string chemin = cheminInscription(facturier, ordre);
    struct stat etat {};
    *present = systeme::examinerChemin(chemin.c_str(), &etat) == 0;
    if (!*present && errno != ENOENT) {
        return refuser(chemin, "état illisible (" + texteErreur(errno) + ")");
    }
    return true;
}

} // namespace

std::string cheminInscription(const std::string &facturier, uint64_t ordre) {
    char nom[32];
    snprintf(nom, sizeof nom, "%09" PRIu64, ordre);
    return facturier + "/journal/" + nom;
}

std::string cheminNom(const std::string &facturier, const std::string &fichier) {
    return facturier + "/noms/" + empreinte(fichier);
}

bool lireInscriptionNumero(const std::string &facturier, uint64_t ordre,
                           std::optional<Inscription> *inscription) {
    const std::string chemin = cheminInscription(facturier, ordre);
    bool present = false;
    Inscription lue{};
    inscription->reset();
    if (!lireFichierInscription(chemin, &present, &lue)) {
        return false;
    }
    if (present && lue.ordre != ordre) {
        return refuser(chemin, "inscription endommagée (elle se dit la " +
                                   std::to_string(lue.ordre) + "e, à la place de la " +
                                   std::to_string(ordre) + "e)");
    }
    if (present) {
        *inscription = lue;
    }
    return true;
}

// Doubles the step from the known entry until a name is missing, then
// halves the gap: about twice log2(N) look-ups, each fresh.
bool dernierOrdre(const std::string &facturier, uint64_t depuis, uint64_t *dernier) {
    uint64_t present = depuis;
    uint64_t absent = 0;
    for (uint64_t pas = 1; absent == 0; pas *= 2) {
        bool trouve = false;
        if (!existe(facturier, present + pas, &trouve)) {
            return false;
        }
        (trouve ? present : absent) = present + pas;
    }
    while (absent - present > 1) {
        const uint64_t milieu = present + (absent - present) / 2;
        bool trouve = false;
        if (!existe(facturier, milieu, &trouve)) {
            return false;
        }
        (trouve ? present : absent) = milieu;
    }
    *dernier = present;
    return true;
}

bool lireInscriptionNom(const std::string &facturier, const std::string &fichier,
                        std::optional<Inscription> *inscription) {
    const std::string chemin = cheminNom(facturier, fichier);
    bool present = false;
    Inscription lue{};
    inscription->reset();
    if (!lireFichierInscription(chemin, &present, &lue)) {
        return false;
    }
    if (present && lue.fichier != fichier) {
        return refuser(chemin, "inscription d'un autre fichier, « " + surUneLigne(lue.fichier) +
                                   " », sous le nom de celui-ci");
    }
    if (present) {
        *inscription = lue;
    }
    return true;
}

// The name link first; then the last entry, the one entry that may lack
// its link, since it was linked last. Should the last be another's, the
// name link is looked up again: an entry that lacked its link at the
// first look-up was the last then, and an entry linked after it since
// means its name link was made before, so the second look-up finds it.
bool trouverInscription(const std::string &facturier, const std::string &fichier,
                        std::optional<Inscription> *inscription) {
    if (!lireInscriptionNom(facturier, fichier, inscription) || inscription->has_value()) {
        return inscription->has_value();
    }
    uint64_t dernier = 0;
    if (!dernierOrdre(facturier, 0, &dernier)) {
        return false;
    }
    if (dernier == 0 || !lireInscriptionNumero(facturier, dernier, inscription)) {
        return dernier == 0;
    }
    if (inscription->value_or(Inscription{}).fichier != fichier) {
        return lireInscriptionNom(facturier, fichier, inscription);
    }
    return true;
}

bool parcourirJournal(const std::string &facturier,
                      const std::function<void(const Inscription &)> &lire) {
    return parcourirPlage(facturier, 1, JUSQU_A_LA_FIN, lire);
}

bool parcourirPlage(const std::string &facturier, uint64_t premier, uint64_t dernier,
                    const std::function<void(const Inscription &)> &lire) {
    for (uint64_t ordre = premier; ordre <= dernier; ++ordre) {
        std::optional<Inscription> inscription;
        if (!lireInscriptionNumero(facturier, ordre, &inscription)) {
            return false;
        }
        if (!inscription.has_value() && dernier == JUSQU_A_LA_FIN) {
            return true;
        }
        if (!inscription.has_value()) {
            return refuser(cheminInscription(facturier, ordre),
                           "inscription manquante : le journal en compte au moins " +
                               std::to_string(dernier));
        }
        lire(*inscription);
    }
    return true;
}
