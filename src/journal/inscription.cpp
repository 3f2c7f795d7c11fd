// facture-journal inscrire FICHIER...: each saved invoice entered in the
// ledger of its folder, by the protocol of ledger.hpp, and its number
// printed once its entry and both its names are synced:
//   1. the last entry L is found by looking names up, read, and given its
//      name link if it lacks one: every entry up to L then has one;
//   2. the invoice's name link is looked up: found, the invoice is entered
//      already (its number again, or a refusal when its bytes differ);
//   3. else entry L+1 is written whole into a hidden temporary file of the
//      ledger's folder, synced, and linked as journal/L+1; the name link
//      follows. A link lost to another clerk (EEXIST, or EPERM with the
//      name then found) sends the call back to 1 with L+1 as the last,
//      which may be this very invoice entered by the other clerk.
// A call killed anywhere leaves at most a temporary file, or an entry
// without its name link, which step 1 of the next call adds.
#include "companion/signals.hpp"
#include "companion/system.hpp"
#include "companion/temporary_file.hpp"
#include "journal/journal.hpp"
#include "ledger/ledger.hpp"
#include "savedinvoice/amounts.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>

namespace {

// A link refused with EPERM whose name is then not there is tried again
// this many times before the refusal is believed.
constexpr int ESSAIS_PERMIS = 3;

// What the call knows of one ledger: the last entry seen, which the next
// file starts from.
struct Journal {
    std::string facturier;
    uint64_t dernier = 0;
};

bool refuser(const std::string &chemin, const std::string &texte) {
    signalerFichier(chemin, texte);
    return false;
}

std::string nomSeul(const std::string &chemin) {
    const size_t barre = chemin.rfind('/');
    return barre == std::string::npos ? chemin : chemin.substr(barre + 1);
}

// The entry the invoice would have, but for its place and its number.
bool preparer(const std::string &chemin, Inscription *inscription) {
    FactureLue facture{};
    Entreprise entreprise{};
    std::vector<ClientEntreprise> clients;
    const std::string facturier = facturierDe(chemin);
    if (!lireFichierFacture(chemin, &facture) || !chargerEntreprise(facturier, &entreprise) ||
        !chargerClients(facturier, &clients)) {
        return false;
    }
    const MontantsFacture montants = montantsFacture(&facture);
    const ClientEntreprise *client = clientEntreprise(&clients, facture.client.nom);
    *inscription = {0,
                    "",
                    nomSeul(chemin),
                    texteDate(&facture),
                    echeance(texteDate(&facture), entreprise.delai),
                    facture.client.nom,
                    client == nullptr ? "" : client->tva,
                    montants.totalHTVA,
                    montants.tva,
                    montants.totalTVAC,
                    empreinte(ecrireFactureLue(&facture)),
                    {}};
    return true;
}

bool creerDossier(const std::string &chemin) {
    if (systeme::creerDossier(chemin.c_str(), 0777) == 0 || errno == EEXIST) {
        return true;
    }
    return refuser(chemin, "création du dossier impossible (" + texteErreur(errno) + ")");
}

// The entry's name link, made if it is missing; one made by another clerk
// meanwhile is as good.
bool lierNom(const Journal &journal, const Inscription &inscription) {
    const std::string nom = cheminNom(journal.facturier, inscription.fichier);
    struct stat etat {};
    if (systeme::lier(cheminInscription(journal.facturier, inscription.ordre).c_str(),
                      nom.c_str()) == 0) {
        synchroniserDossier(journal.facturier + "/noms");
        return true;
    }
    const int erreur = errno;
    if (erreur == EEXIST || (erreur == EPERM && systeme::examinerChemin(nom.c_str(), &etat) == 0)) {
        return true;
    }
    return refuser(nom, "lien du nom impossible (" + texteErreur(erreur) + ")");
}

// The last entry, its name link made sure of; nullopt for an empty ledger.
bool lireDerniere(Journal *journal, std::optional<Inscription> *derniere) {
    if (!dernierOrdre(journal->facturier, journal->dernier, &journal->dernier)) {
        return false;
    }
    if (journal->dernier == 0) {
        derniere->reset();
        return true;
    }
    return lireInscriptionNumero(journal->facturier, journal->dernier, derniere) &&
           lierNom(*journal, **derniere);
}

// The invoice entered already: its number again when its bytes are the
// same, else a refusal.
bool repondre(const std::string &chemin, const Inscription &inscrite, const Inscription &demandee) {
    if (inscrite.empreinte != demandee.empreinte) {
        return refuser(chemin, "déjà inscrite sous le numéro " + inscrite.numero +
                                   " avec d'autres octets : une facture inscrite ne change pas, "
                                   "une correction est une nouvelle facture");
    }
    return envoyerSortie(surUneLigne(chemin) + ": " + inscrite.numero + "\n");
}

// The entry after derniere: its place, its number and every year's series.
bool suivre(const std::string &chemin, const std::optional<Inscription> &derniere,
            Inscription *nouvelle) {
    nouvelle->ordre = derniere.has_value() ? derniere->ordre + 1 : 1;
    nouvelle->series = derniere.has_value() ? derniere->series : std::vector<Serie>{};
    const int32_t annee = std::stoi(nouvelle->date.substr(nouvelle->date.rfind('/') + 1));
    auto serie = std::find_if(nouvelle->series.begin(), nouvelle->series.end(),
                              [&](const Serie &s) { return s.annee >= annee; });
    if (serie == nouvelle->series.end() || serie->annee != annee) {
        serie = nouvelle->series.insert(serie, {annee, 0, nouvelle->date});
    }
    if (dateAvant(nouvelle->date, serie->derniereDate)) {
        return refuser(chemin, "datée du " + nouvelle->date +
                                   ", avant la dernière facture "
                                   "inscrite en " +
                                   std::to_string(annee) + " (" + serie->derniereDate +
                                   ") : les numéros suivent les dates");
    }
    serie->dernier += 1;
    serie->derniereDate = nouvelle->date;
    nouvelle->numero = numeroDansSerie(annee, serie->dernier);
    return true;
}

// The entry whole in a synced temporary file; its name in *temporaire.
bool ecrireTemporaire(const std::string &chemin, const std::string &facturier,
                      const Inscription &nouvelle, std::string *temporaire) {
    const int descripteur = creerTemporaire(facturier, temporaire);
    if (descripteur < 0) {
        return refuser(chemin, "création impossible dans le dossier « " + surUneLigne(facturier) +
                                   " » (" + texteErreur(errno) + ")");
    }
    std::string echec;
    if (const int erreur = ecrireTout(descripteur, ecrireInscription(&nouvelle)); erreur != 0) {
        echec = "écriture impossible (" + texteErreur(erreur) + ")";
    } else if (systeme::synchroniser(descripteur) != 0) {
        echec = "synchronisation impossible (" + texteErreur(errno) + ")";
    }
    if (systeme::fermer(descripteur) != 0 && echec.empty()) {
        echec = "fermeture impossible (" + texteErreur(errno) + ")";
    }
    if (!echec.empty()) {
        supprimerTemporaire(*temporaire);
        return refuser(chemin, echec);
    }
    return true;
}

enum class Lien { Pris, Perdu, PeutEtre, Refuse };

// The temporary file linked as the entry; it goes whatever the outcome.
Lien lierEntree(const std::string &chemin, const std::string &temporaire,
                const std::string &entree) {
    const int lie = systeme::lier(temporaire.c_str(), entree.c_str());
    const int erreur = errno;
    supprimerTemporaire(temporaire);
    if (lie == 0) {
        return Lien::Pris;
    }
    struct stat etat {};
    if (erreur == EEXIST ||
        (erreur == EPERM && systeme::examinerChemin(entree.c_str(), &etat) == 0)) {
        return Lien::Perdu;
    }
    if (erreur == EPERM) {
        return Lien::PeutEtre;
    }
    const std::string message =
        "inscription impossible dans « " + surUneLigne(entree) + " » (" + texteErreur(erreur) + ")";
    refuser(chemin, message);
    return Lien::Refuse;
}

// One turn of the protocol: true when the invoice is answered for (its
// number printed, or refused), *encore when another turn is needed.
bool tenter(const std::string &chemin, Journal *journal, Inscription *nouvelle, int *permis,
            bool *encore) {
    std::optional<Inscription> derniere;
    std::optional<Inscription> inscrite;
    *encore = false;
    if (!lireDerniere(journal, &derniere) ||
        !lireInscriptionNom(journal->facturier, nouvelle->fichier, &inscrite)) {
        return false;
    }
    if (inscrite.has_value()) {
        return repondre(chemin, *inscrite, *nouvelle);
    }
    std::string temporaire;
    if (!suivre(chemin, derniere, nouvelle) ||
        !ecrireTemporaire(chemin, journal->facturier, *nouvelle, &temporaire)) {
        return false;
    }
    const std::string entree = cheminInscription(journal->facturier, nouvelle->ordre);
    const Lien lien = lierEntree(chemin, temporaire, entree);
    if (lien == Lien::Pris) {
        synchroniserDossier(journal->facturier + "/journal");
        journal->dernier = nouvelle->ordre;
        return lierNom(*journal, *nouvelle) && repondre(chemin, *nouvelle, *nouvelle);
    }
    if (lien == Lien::PeutEtre && ++*permis >= ESSAIS_PERMIS) {
        return refuser(chemin, "inscription impossible dans « " + surUneLigne(entree) + " » (" +
                                   texteErreur(EPERM) + ")");
    }
    *encore = lien != Lien::Refuse;
    return false;
}

bool inscrire(const std::string &chemin, Journal *journal) {
    Inscription nouvelle{};
    if (!preparer(chemin, &nouvelle)) {
        return false;
    }
    if (journal->facturier != facturierDe(chemin)) {
        *journal = {facturierDe(chemin), 0};
    }
    for (const char *dossier : {"/journal", "/noms"}) {
        if (!creerDossier(journal->facturier + dossier)) {
            return false;
        }
    }
    int permis = 0;
    bool encore = true;
    bool fait = false;
    while (encore) {
        fait = tenter(chemin, journal, &nouvelle, &permis, &encore);
    }
    return fait;
}

} // namespace

// A file size limit or a reader gone makes a write fail rather than end
// the process, so that each gives its message.
int commandeInscrire(int argc, char **argv) {
    if (argc < 2) {
        signaler("usage : facture-journal inscrire FICHIER...");
        return STATUT_USAGE;
    }
    signal(SIGXFSZ, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    installerNettoyage();
    Journal journal;
    bool tous = true;
    for (int i = 1; i < argc; ++i) {
        const bool inscrit = inscrire(argv[i], &journal);
        tous = inscrit && tous;
    }
    return tous ? STATUT_FAIT : STATUT_ECHEC;
}
