// facture-journal liste (listing.hpp): the ledger walked once to measure
// it, then each year's places from its first entry to its last to write
// its entries in number order, the sums of each month counted exactly in
// cents with GMP's integers.
#include "journal/listing.hpp"

#include "companion/system.hpp"
#include "core/records.hpp"
#include "entry/entry.hpp"
#include "journal/journal.hpp"
#include "savedinvoice/gmp_values.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr char USAGE[] =
    "usage : facture-journal liste [--du JJ/MM/AAAA] [--au JJ/MM/AAAA] [--csv]";

// An invoice facture writes is under 2 KiB: a larger file is no longer
// the one entered, and is not read into memory.
constexpr size_t TAILLE_FACTURE_MAXIMALE = size_t{64} * 1024;

// The output is written by blocks of this size at least.
constexpr size_t TAMPON_SORTIE = size_t{64} * 1024;

// ---- The dates -------------------------------------------------------------

bool lireEntier(std::string_view texte, int32_t *valeur) {
    const char *fin = texte.data() + texte.size();
    const auto [lu, erreur] = std::from_chars(texte.data(), fin, *valeur);
    return !texte.empty() && erreur == std::errc() && lu == fin;
}

// The day "JJ/MM/AAAA" names; false when it names none.
bool lireDate(std::string_view texte, Date *date) {
    const size_t premiere = texte.find('/');
    const size_t seconde =
        premiere == std::string_view::npos ? premiere : texte.find('/', premiere + 1);
    return seconde != std::string_view::npos &&
           lireEntier(texte.substr(0, premiere), &date->jour) &&
           lireEntier(texte.substr(premiere + 1, seconde - premiere - 1), &date->mois) &&
           lireEntier(texte.substr(seconde + 1), &date->annee) && dateValide(date) == 1;
}

// The day as one number that sorts as the days do: AAAAMMJJ.
int64_t cleDuJour(const Date &date) {
    return (int64_t{date.annee} * 100 + date.mois) * 100 + date.jour;
}

// An entry's date, which its reading checked a day (lireInscription).
Date dateDe(const Inscription &inscription) {
    Date date{};
    lireDate(inscription.date, &date);
    return date;
}

// ---- The arguments -----------------------------------------------------------

bool refuserUsage(const std::string &texte) {
    signaler(texte);
    signaler(USAGE);
    return false;
}

bool lireDateOption(const std::string &option, const char *texte, bool *vue, int64_t *cle) {
    if (*vue) {
        return refuserUsage("l'option « " + option + " » est donnée deux fois");
    }
    *vue = true;
    Date date{};
    if (texte == nullptr) {
        return refuserUsage("l'option « " + option + " » demande une date");
    }
    if (!lireDate(texte, &date)) {
        return refuserUsage("date « " + surUneLigne(texte) + " » invalide : JJ/MM/AAAA attendu");
    }
    *cle = cleDuJour(date);
    return true;
}

// ---- The sums --------------------------------------------------------------

// The four grids of the periodic VAT return: 03 and 54 for the invoices,
// 49 and 64 for the credits, in cents, never below zero.
struct Grilles {
    Entier base;
    Entier tva;
    Entier baseNotes;
    Entier tvaNotes;
};

// Adds the amount ("-12.34"), or takes it away.
void ajouterMontant(mpz_t somme, const std::string &montant, bool oppose) {
    std::string chiffres = montant;
    chiffres.erase(std::remove(chiffres.begin(), chiffres.end(), '.'), chiffres.end());
    Entier centimes;
    mpz_set_str(centimes.v, chiffres.c_str(), 10);
    (oppose ? mpz_sub : mpz_add)(somme, somme, centimes.v);
}

void ajouterInscription(Grilles *grilles, const Inscription &inscription) {
    const bool note = inscription.totalHTVA.starts_with('-');
    ajouterMontant(note ? grilles->baseNotes.v : grilles->base.v, inscription.totalHTVA, note);
    ajouterMontant(note ? grilles->tvaNotes.v : grilles->tva.v, inscription.tva, note);
}

void ajouterGrilles(Grilles *grilles, const Grilles &autres) {
    mpz_add(grilles->base.v, grilles->base.v, autres.base.v);
    mpz_add(grilles->tva.v, grilles->tva.v, autres.tva.v);
    mpz_add(grilles->baseNotes.v, grilles->baseNotes.v, autres.baseNotes.v);
    mpz_add(grilles->tvaNotes.v, grilles->tvaNotes.v, autres.tvaNotes.v);
}

void effacerGrilles(Grilles *grilles) {
    mpz_set_ui(grilles->base.v, 0);
    mpz_set_ui(grilles->tva.v, 0);
    mpz_set_ui(grilles->baseNotes.v, 0);
    mpz_set_ui(grilles->tvaNotes.v, 0);
}

// A sum of cents, never below zero, with its point: "1234.05".
std::string texteCentimes(const mpz_t centimes) {
    std::string chiffres(mpz_sizeinbase(centimes, 10) + 1, '\0');
    mpz_get_str(chiffres.data(), 10, centimes);
    chiffres.resize(std::strlen(chiffres.c_str()));
    if (chiffres.size() < 3) {
        chiffres = std::string(3 - chiffres.size(), '0') + chiffres;
    }
    const size_t unites = chiffres.size() - 2;
    return chiffres.substr(0, unites) + '.' + chiffres.substr(unites);
}

// ---- The rows ----------------------------------------------------------------

constexpr size_t COLONNES = 8;
constexpr size_t COLONNES_DE_TEXTE = 5;
using Champs = std::array<std::string, COLONNES>;

const Champs ENTETE = {"Numéro",        "Date",       "Fichier", "Client",
                       "TVA du client", "Total HTVA", "TVA",     "Total TVAC"};

using ChampsPeriode = std::array<std::string, 5>;

const ChampsPeriode ENTETE_PERIODES = {"Période", "Grille 03", "Grille 54", "Grille 49",
                                       "Grille 64"};

const std::array<std::string, 14> ENTETE_CSV = {
    "genre", "numero",     "date",    "fichier",   "client",    "tva_client", "total_htva",
    "tva",   "total_tvac", "periode", "grille_03", "grille_54", "grille_49",  "grille_64"};

// The columns a text takes on a console: one a character of UTF-8.
size_t largeur(std::string_view texte) {
    return static_cast<size_t>(std::count_if(texte.begin(), texte.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

template <size_t N>
std::string ligneAlignee(const std::array<std::string, N> &champs,
                         const std::array<size_t, N> &largeurs, size_t gauches) {
    std::string ligne;
    for (size_t k = 0; k < N; ++k) {
        const std::string blancs(largeurs[k] - largeur(champs[k]), ' ');
        ligne += (k == 0 ? "" : "  ") + (k < gauches ? champs[k] + blancs : blancs + champs[k]);
    }
    return ligne + "\n";
}

std::string champCsv(const std::string &champ) {
    if (champ.find_first_of(",\"\r\n") == std::string::npos) {
        return champ;
    }
    std::string cite = "\"";
    for (const char c : champ) {
        cite += c == '"' ? "\"\"" : std::string(1, c);
    }
    return cite + "\"";
}

std::string ligneCsv(const std::array<std::string, 14> &champs) {
    std::string ligne;
    for (size_t k = 0; k < champs.size(); ++k) {
        if (k > 0) {
            ligne += ',';
        }
        ligne += champCsv(champs[k]);
    }
    return ligne + "\r\n";
}

// An entry's cells on a console: each text the caller typed on one line.
Champs champsTexte(const Inscription &inscription) {
    return {inscription.numero,
            inscription.date,
            surUneLigne(inscription.fichier),
            surUneLigne(inscription.client),
            inscription.tvaClient.empty() ? "-" : inscription.tvaClient,
            inscription.totalHTVA,
            inscription.tva,
            inscription.totalTVAC};
}

std::array<std::string, 14> champsCsv(const Inscription &inscription) {
    return {"facture",
            inscription.numero,
            inscription.date,
            inscription.fichier,
            inscription.client,
            inscription.tvaClient,
            inscription.totalHTVA,
            inscription.tva,
            inscription.totalTVAC,
            "",
            "",
            "",
            "",
            ""};
}

// A period's row: its kind ("mois", "trimestre"), its name and its grids.
struct Periode {
    std::string genre;
    ChampsPeriode champs;
};

Periode periode(const char *genre, const std::string &nom, const Grilles &grilles) {
    return {genre,
            {nom, texteCentimes(grilles.base.v), texteCentimes(grilles.tva.v),
             texteCentimes(grilles.baseNotes.v), texteCentimes(grilles.tvaNotes.v)}};
}

std::string nomDuMois(int32_t annee, int32_t mois) {
    return std::to_string(annee) + (mois < 10 ? "-0" : "-") + std::to_string(mois);
}

int32_t trimestreDe(int32_t mois) {
    return (mois - 1) / 3 + 1;
}

// ---- The output --------------------------------------------------------------

// Standard output, written by blocks; the first write that fails ends the
// writing, and is told once at the end.
class Sortie {
  public:
    void ajouter(const std::string &texte) {
        tampon_ += texte;
        if (tampon_.size() >= TAMPON_SORTIE) {
            vider();
        }
    }

    bool finir() {
        vider();
        if (erreur_ != 0) {
            signaler("sortie standard : écriture impossible (" + texteErreur(erreur_) + ")");
        }
        return erreur_ == 0;
    }

  private:
    void vider() {
        if (erreur_ == 0) {
            erreur_ = ecrireTout(STDOUT_FILENO, tampon_);
        }
        tampon_.clear();
    }

    std::string tampon_;
    int erreur_ = 0;
};

// Whether the entered file is in the current folder with the very bytes
// entered; if not, its message.
bool fichierIntact(const Inscription &inscription) {
    std::string octets;
    bool absent = false;
    if (!lireFichierOrdinaire(inscription.fichier, TAILLE_FACTURE_MAXIMALE, &octets, &absent)) {
        if (absent) {
            signalerFichier(inscription.fichier,
                            "manquante : inscrite sous le numéro " + inscription.numero);
        }
        return false;
    }
    if (empreinte(octets) != inscription.empreinte) {
        signalerFichier(inscription.fichier,
                        "modifiée depuis son inscription sous le numéro " + inscription.numero);
        return false;
    }
    return true;
}

// ---- The listing -------------------------------------------------------------

class Liste {
  public:
    explicit Liste(const OptionsListe &options) : options_(options) {
        std::transform(ENTETE.begin(), ENTETE.end(), largeurs_.begin(), largeur);
    }

    // The first walk: the places of each year's first and last entry,
    // the widths and the sums of the months.
    void mesurer(const Inscription &inscription) {
        const Date date = dateDe(inscription);
        if (!retenue(date)) {
            return;
        }
        plages_.try_emplace(date.annee, inscription.ordre, 0).first->second.second =
            inscription.ordre;
        ajouterInscription(&mois_[{date.annee, date.mois}], inscription);
        const Champs champs = champsTexte(inscription);
        for (size_t k = 0; k < COLONNES; ++k) {
            largeurs_[k] = std::max(largeurs_[k], largeur(champs[k]));
        }
    }

    // Each year, with the places that hold its entries, both included.
    const std::map<int32_t, std::pair<uint64_t, uint64_t>> &plages() const {
        return plages_;
    }

    std::string entete() const {
        return options_.csv ? ligneCsv(ENTETE_CSV)
                            : ligneAlignee(ENTETE, largeurs_, COLONNES_DE_TEXTE);
    }

    // A walk of one year's places: its entries among those of other years
    // entered meanwhile, each file checked. The places end at the year's
    // last entry measured, so that an entry made since the first walk
    // waits for the next listing.
    void ecrire(const Inscription &inscription, int32_t annee, Sortie *sortie,
                bool *intacts) const {
        const Date date = dateDe(inscription);
        if (date.annee != annee || !retenue(date)) {
            return;
        }
        sortie->ajouter(options_.csv
                            ? ligneCsv(champsCsv(inscription))
                            : ligneAlignee(champsTexte(inscription), largeurs_, COLONNES_DE_TEXTE));
        *intacts = fichierIntact(inscription) && *intacts;
    }

    std::string sommes() const {
        const std::vector<Periode> periodes = lesPeriodes();
        return options_.csv ? sommesCsv(periodes) : sommesTexte(periodes);
    }

  private:
    bool retenue(const Date &date) const {
        const int64_t cle = cleDuJour(date);
        return cle >= options_.du && cle <= options_.au;
    }

    // Each month, then its quarter after its last month.
    std::vector<Periode> lesPeriodes() const {
        std::vector<Periode> periodes;
        Grilles trimestre;
        for (auto mois = mois_.begin(); mois != mois_.end(); ++mois) {
            const auto [annee, numero] = mois->first;
            periodes.push_back(periode("mois", nomDuMois(annee, numero), mois->second));
            ajouterGrilles(&trimestre, mois->second);
            const auto suivant = std::next(mois);
            if (suivant == mois_.end() || suivant->first.first != annee ||
                trimestreDe(suivant->first.second) != trimestreDe(numero)) {
                periodes.push_back(periode(
                    "trimestre", std::to_string(annee) + "-T" + std::to_string(trimestreDe(numero)),
                    trimestre));
                effacerGrilles(&trimestre);
            }
        }
        return periodes;
    }

    static std::string sommesTexte(const std::vector<Periode> &periodes) {
        std::array<size_t, 5> largeurs{};
        std::transform(ENTETE_PERIODES.begin(), ENTETE_PERIODES.end(), largeurs.begin(), largeur);
        for (const Periode &ligne : periodes) {
            for (size_t k = 0; k < largeurs.size(); ++k) {
                largeurs[k] = std::max(largeurs[k], largeur(ligne.champs[k]));
            }
        }
        std::string texte = "\n";
        texte += ligneAlignee(ENTETE_PERIODES, largeurs, 1);
        for (const Periode &ligne : periodes) {
            texte += ligneAlignee(ligne.champs, largeurs, 1);
        }
        return texte;
    }

    static std::string sommesCsv(const std::vector<Periode> &periodes) {
        std::string texte;
        for (const Periode &ligne : periodes) {
            const ChampsPeriode &c = ligne.champs;
            texte += ligneCsv(
                {ligne.genre, "", "", "", "", "", "", "", "", c[0], c[1], c[2], c[3], c[4]});
        }
        return texte;
    }

    OptionsListe options_;
    std::map<int32_t, std::pair<uint64_t, uint64_t>> plages_;
    std::map<std::pair<int32_t, int32_t>, Grilles> mois_;
    std::array<size_t, COLONNES> largeurs_{};
};

} // namespace

bool lireOptionsListe(int argc, char **argv, OptionsListe *options) {
    bool du = false;
    bool au = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view mot = argv[i];
        const char *date = i + 1 < argc ? argv[i + 1] : nullptr;
        bool lu = true;
        if (mot == "--csv") {
            options->csv = true;
        } else if (mot == "--du" || mot == "--au") {
            lu = lireDateOption(argv[i], date, mot == "--du" ? &du : &au,
                                mot == "--du" ? &options->du : &options->au);
            ++i;
        } else {
            lu = refuserUsage("argument invalide « " + surUneLigne(argv[i]) + " »");
        }
        if (!lu) {
            return false;
        }
    }
    if (options->du > options->au) {
        return refuserUsage("période vide : la date de --du suit celle de --au");
    }
    return true;
}

int listerJournal(const OptionsListe &options, const Parcours &parcourir) {
    Liste liste(options);
    if (!parcourir(1, JUSQU_A_LA_FIN,
                   [&liste](const Inscription &inscription) { liste.mesurer(inscription); })) {
        return STATUT_ECHEC;
    }
    Sortie sortie;
    sortie.ajouter(liste.entete());
    bool intacts = true;
    for (const auto &[cle, plage] : liste.plages()) {
        const int32_t annee = cle; // a copy: clang-tidy's clang captures no structured binding
        if (!parcourir(plage.first, plage.second, [&](const Inscription &inscription) {
                liste.ecrire(inscription, annee, &sortie, &intacts);
            })) {
            return STATUT_ECHEC;
        }
    }
    sortie.ajouter(liste.sommes());
    return sortie.finir() && intacts ? STATUT_FAIT : STATUT_ECHEC;
}

// The ledger listed is the current folder's, whose invoices are beside it.
int commandeListe(int argc, char **argv) {
    OptionsListe options;
    if (!lireOptionsListe(argc, argv, &options)) {
        return STATUT_USAGE;
    }
    struct stat etat;
    if (systeme::examinerChemin("facturier", &etat) != 0) {
        signalerFichier("facturier", "facturier illisible (" + texteErreur(errno) + ")");
        return STATUT_ECHEC;
    }
    return listerJournal(options, [](uint64_t premier, uint64_t dernier,
                                     const std::function<void(const Inscription &)> &lire) {
        return parcourirPlage("facturier", premier, dernier, lire);
    });
}
