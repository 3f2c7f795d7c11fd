// An entry of the ledger as bytes: one field a line, "clé valeur", in a
// fixed order, between a version line and an end line:
//
//   facture-journal inscription 1
//   ordre 1
//   numero 2015-0001
//   fichier Martin20150305_1
//   date 05/03/2015
//   echeance 04/04/2015
//   client Martin
//   tva-client BE0123456749        (nothing after the blank for a private client)
//   total-htva 231.00
//   tva 48.51
//   total-tvac 279.51
//   empreinte <SHA-256 of the invoice file, 64 hex digits>
//   serie 2015 1 05/03/2015        (one line a year, by year)
//   controle <SHA-256 of every byte above this line>
//   fin
//
// The file and client names carry any byte: a backslash and each control
// byte are written as messages write them (surUneLigne), which reads back
// to the very bytes. Reading takes exactly what writing gives and nothing
// else: each number in its one decimal form, each date a day of the
// calendar in the invoice's own form, the entry's number the next of its
// year's series as the entry's series say, and the control digest of the
// bytes above it, so that an entry damaged or edited by hand is refused
// rather than believed.
#include "ledger/ledger.hpp"

#include "companion/companion.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <glib.h>

namespace {

constexpr char VERSION[] = "facture-journal inscription 1";
constexpr char FIN[] = "fin";
constexpr char LETTRES_DE_COMMANDE[] = "abtnvfr"; // \a (7) to \r (13), as surUneLigne
constexpr size_t CHIFFRES_EMPREINTE = 64;

// ---- Dates -------------------------------------------------------------

struct Jour {
    int64_t annee;
    int32_t mois;
    int32_t jour;
};

// The date as the invoice writes it ("%02d" each, render's MOTIF_DATE).
std::string texteJour(const Jour &date) {
    char texte[48];
    snprintf(texte, sizeof texte, "%02d/%02d/%02lld", date.jour, date.mois,
             static_cast<long long>(date.annee));
    return texte;
}

template <typename Entier> bool entierCanonique(std::string_view texte, Entier *valeur) {
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), *valeur);
    return erreur == std::errc() && fin == texte.data() + texte.size();
}

// Days since 1 March of year 0, proleptic Gregorian calendar, as
// H. Hinnant's days_from_civil counts them: any year, negative ones too; a
// day or a month beyond the calendar counts on into the next ones.
int64_t rangDuJour(const Jour &date) {
    const int64_t annee = date.annee - (date.mois <= 2 ? 1 : 0);
    const int64_t ere = (annee >= 0 ? annee : annee - 399) / 400;
    const int64_t anneeDeLEre = annee - ere * 400;
    const int64_t moisDepuisMars = (int64_t{date.mois} + 9) % 12;
    const int64_t jourDeLAnnee = (153 * moisDepuisMars + 2) / 5 + date.jour - 1;
    const int64_t jourDeLEre =
        anneeDeLEre * 365 + anneeDeLEre / 4 - anneeDeLEre / 100 + jourDeLAnnee;
    return ere * 146097 + jourDeLEre;
}

// The inverse (civil_from_days).
Jour jourDuRang(int64_t rang) {
    const int64_t ere = (rang >= 0 ? rang : rang - 146096) / 146097;
    const int64_t jourDeLEre = rang - ere * 146097;
    const int64_t anneeDeLEre =
        (jourDeLEre - jourDeLEre / 1460 + jourDeLEre / 36524 - jourDeLEre / 146096) / 365;
    const int64_t jourDeLAnnee =
        jourDeLEre - (365 * anneeDeLEre + anneeDeLEre / 4 - anneeDeLEre / 100);
    const int64_t moisDepuisMars = (5 * jourDeLAnnee + 2) / 153;
    const auto jour = static_cast<int32_t>(jourDeLAnnee - (153 * moisDepuisMars + 2) / 5 + 1);
    const auto mois =
        static_cast<int32_t>(moisDepuisMars < 10 ? moisDepuisMars + 3 : moisDepuisMars - 9);
    return {anneeDeLEre + ere * 400 + (mois <= 2 ? 1 : 0), mois, jour};
}

// Beyond any year an invoice's date (32 bits) and a delay of days (32 bits)
// can reach, and far within what the count of days holds.
constexpr int64_t ANNEE_EXTREME = int64_t{1} << 33;

// A day of the calendar written as the invoice writes it, and nothing else:
// its numbers, counted as days and written back, give the very text. A day
// 0, a 31 of April or a month 13 comes back as another day, a 5 as 05. The
// year is bounded first so that the count stays within its integers.
bool lireJour(std::string_view texte, Jour *date) {
    const size_t premier = texte.find('/');
    const size_t second = texte.find('/', premier + 1);
    if (second == std::string_view::npos ||
        !entierCanonique(texte.substr(0, premier), &date->jour) ||
        !entierCanonique(texte.substr(premier + 1, second - premier - 1), &date->mois) ||
        !entierCanonique(texte.substr(second + 1), &date->annee) || date->annee <= -ANNEE_EXTREME ||
        date->annee >= ANNEE_EXTREME) {
        return false;
    }
    return texteJour(jourDuRang(rangDuJour(*date))) == texte;
}

// ---- Names -------------------------------------------------------------

// The bytes surUneLigne wrote, back; false for what it cannot write. Each
// escape is undone as surUneLigne makes it; whatever else the text holds (a
// raw control byte, an unknown escape, an octal of other digits) is judged
// by writing the bytes back, which cannot give that text.
bool lireEchappe(std::string_view texte, std::string *octets) {
    const std::string_view lettres = LETTRES_DE_COMMANDE;
    octets->clear();
    for (size_t i = 0; i < texte.size(); ++i) {
        const std::string_view reste = texte.substr(i + 1);
        const size_t lettre = reste.empty() ? std::string_view::npos : lettres.find(reste[0]);
        if (texte[i] != '\\') {
            *octets += texte[i];
        } else if (reste.starts_with('\\')) {
            *octets += '\\';
            i += 1;
        } else if (lettre != std::string_view::npos) {
            *octets += static_cast<char>('\a' + lettre);
            i += 1;
        } else if (reste.size() >= 3) {
            *octets +=
                static_cast<char>((reste[0] - '0') * 64 + (reste[1] - '0') * 8 + (reste[2] - '0'));
            i += 3;
        } else {
            return false;
        }
    }
    return surUneLigne(*octets) == texte;
}

// ---- Other fields ------------------------------------------------------

bool chiffres(std::string_view texte) {
    return !texte.empty() &&
           std::all_of(texte.begin(), texte.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An amount as montantsFacture writes it: digits, a point, two decimals,
// an optional minus, no useless zero, no "-0.00".
bool montantCanonique(std::string_view texte) {
    const std::string_view valeur = texte.starts_with('-') ? texte.substr(1) : texte;
    const size_t point = valeur.find('.');
    const std::string_view entiers = valeur.substr(0, point);
    return point != std::string_view::npos && chiffres(entiers) &&
           (entiers == "0" || entiers[0] != '0') && valeur.size() == point + 3 &&
           chiffres(valeur.substr(point + 1)) && texte != "-0.00";
}

bool empreinteCanonique(std::string_view texte) {
    return texte.size() == CHIFFRES_EMPREINTE &&
           std::all_of(texte.begin(), texte.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A VAT number: two capital letters, then 2 to 12 capitals or digits, as
// every member state writes its own; empty for a private client.
bool tvaClientCanonique(std::string_view texte) {
    const auto capitale = [](char c) { return c >= 'A' && c <= 'Z'; };
    return texte.empty() ||
           (texte.size() >= 4 && texte.size() <= 14 && capitale(texte[0]) && capitale(texte[1]) &&
            std::all_of(texte.begin() + 2, texte.end(),
                        [&](char c) { return capitale(c) || (c >= '0' && c <= '9'); }));
}

std::string texteNumero(int32_t annee, uint32_t dernier) {
    char texte[32];
    snprintf(texte, sizeof texte, "%d-%04u", annee, dernier);
    return texte;
}

// ---- Reading, line by line ---------------------------------------------

struct Lecteur {
    std::string_view reste;
    int ligne = 0;
    std::string message;
};

// The next line, its newline taken; false at the end of the bytes.
bool ligneSuivante(Lecteur *lecteur, std::string_view *ligne) {
    const size_t fin = lecteur->reste.find('\n');
    if (fin == std::string_view::npos) {
        return false;
    }
    *ligne = lecteur->reste.substr(0, fin);
    lecteur->reste.remove_prefix(fin + 1);
    ++lecteur->ligne;
    return true;
}

bool refuser(Lecteur *lecteur, const std::string &texte) {
    lecteur->message = "ligne " + std::to_string(lecteur->ligne) + " : " + texte;
    return false;
}

// The value of the next line, which must be "cle valeur".
bool champ(Lecteur *lecteur, std::string_view cle, std::string_view *valeur) {
    std::string_view ligne;
    if (!ligneSuivante(lecteur, &ligne)) {
        ++lecteur->ligne;
        return refuser(lecteur, "l'inscription s'arrête avant « " + std::string(cle) + " »");
    }
    if (!ligne.starts_with(cle) || ligne.size() <= cle.size() || ligne[cle.size()] != ' ') {
        return refuser(lecteur, "« " + std::string(cle) + " » attendu");
    }
    *valeur = ligne.substr(cle.size() + 1);
    return true;
}

// A field kept as it is, to be judged once the whole entry is read.
bool champTel(Lecteur *lecteur, std::string_view cle, std::string *valeur) {
    std::string_view texte;
    const bool lu = champ(lecteur, cle, &texte);
    *valeur = texte;
    return lu;
}

// A field whose text lire judges and turns into its value.
template <typename Lire>
bool champLu(Lecteur *lecteur, std::string_view cle, std::string *valeur, Lire lire) {
    std::string_view texte;
    if (!champ(lecteur, cle, &texte)) {
        return false;
    }
    if (!lire(texte, valeur)) {
        return refuser(lecteur, "« " + std::string(cle) + " » invalide");
    }
    return true;
}

// A field whose value is checked by valide and kept as it is.
template <typename Valide>
bool champVerifie(Lecteur *lecteur, std::string_view cle, std::string *valeur, Valide valide) {
    return champLu(lecteur, cle, valeur, [&](std::string_view texte, std::string *lu) {
        *lu = texte;
        return valide(texte);
    });
}

bool dateCanonique(std::string_view texte) {
    Jour jour{};
    return lireJour(texte, &jour);
}

// A year's state: "ANNEE DERNIER JJ/MM/AAAA", the date in that year.
bool lireSerie(std::string_view texte, Serie *serie) {
    const size_t premier = texte.find(' ');
    const size_t second = texte.find(' ', premier + 1);
    Jour jour{};
    if (second == std::string_view::npos ||
        !entierCanonique(texte.substr(0, premier), &serie->annee) ||
        !entierCanonique(texte.substr(premier + 1, second - premier - 1), &serie->dernier) ||
        !lireJour(texte.substr(second + 1), &jour)) {
        return false;
    }
    serie->derniereDate = texte.substr(second + 1);
    return serie->dernier >= 1 && jour.annee == serie->annee &&
           std::to_string(serie->annee) + " " + std::to_string(serie->dernier) + " " +
                   serie->derniereDate ==
               texte;
}

// The series, by year, up to the control line.
bool lireSeries(Lecteur *lecteur, std::vector<Serie> *series, std::string_view *controle) {
    series->clear();
    for (;;) {
        std::string_view ligne;
        if (!ligneSuivante(lecteur, &ligne)) {
            ++lecteur->ligne;
            return refuser(lecteur, "l'inscription s'arrête avant « controle »");
        }
        if (ligne.starts_with("controle ")) {
            *controle = ligne.substr(std::string_view("controle ").size());
            if (series->empty()) {
                return refuser(lecteur, "aucune « serie » avant « controle »");
            }
            return true;
        }
        Serie serie{};
        if (!ligne.starts_with("serie ") || !lireSerie(ligne.substr(6), &serie)) {
            return refuser(lecteur, "« serie » ou « controle » attendu");
        }
        if (!series->empty() && series->back().annee >= serie.annee) {
            return refuser(lecteur, "« serie » hors de l'ordre des années");
        }
        series->push_back(serie);
    }
}

bool lireChamps(Lecteur *lecteur, Inscription *lue) {
    std::string ordre;
    std::string_view version;
    if (!ligneSuivante(lecteur, &version) || version != VERSION) {
        lecteur->ligne = 1;
        return refuser(lecteur, "ce n'est pas une inscription de cette version");
    }
    const auto ordreValide = [&](std::string_view texte) {
        return entierCanonique(texte, &lue->ordre) && lue->ordre >= 1 &&
               std::to_string(lue->ordre) == texte;
    };
    // The number is judged against the series, once they are read.
    return champVerifie(lecteur, "ordre", &ordre, ordreValide) &&
           champTel(lecteur, "numero", &lue->numero) &&
           champLu(lecteur, "fichier", &lue->fichier, lireEchappe) &&
           champVerifie(lecteur, "date", &lue->date, dateCanonique) &&
           champVerifie(lecteur, "echeance", &lue->echeance, dateCanonique) &&
           champLu(lecteur, "client", &lue->client, lireEchappe) &&
           champVerifie(lecteur, "tva-client", &lue->tvaClient, tvaClientCanonique) &&
           champVerifie(lecteur, "total-htva", &lue->totalHTVA, montantCanonique) &&
           champVerifie(lecteur, "tva", &lue->tva, montantCanonique) &&
           champVerifie(lecteur, "total-tvac", &lue->totalTVAC, montantCanonique) &&
           champVerifie(lecteur, "empreinte", &lue->empreinte, empreinteCanonique);
}

// The entry's number is the last of its year's series, of its own date.
bool numeroCoherent(const Inscription &lue) {
    Jour jour{};
    lireJour(lue.date, &jour);
    for (const Serie &serie : lue.series) {
        if (serie.annee == jour.annee) {
            return serie.derniereDate == lue.date &&
                   texteNumero(serie.annee, serie.dernier) == lue.numero;
        }
    }
    return false;
}

} // namespace

std::string empreinte(std::string_view octets) {
    GChecksum *somme = g_checksum_new(G_CHECKSUM_SHA256);
    g_checksum_update(somme, reinterpret_cast<const guchar *>(octets.data()),
                      static_cast<gssize>(octets.size()));
    std::string texte = g_checksum_get_string(somme);
    g_checksum_free(somme);
    return texte;
}

std::string echeance(const std::string &date, int delai) {
    Jour jour{};
    if (!lireJour(date, &jour)) {
        return {};
    }
    return texteJour(jourDuRang(rangDuJour(jour) + delai));
}

bool dateAvant(const std::string &a, const std::string &b) {
    Jour premier{};
    Jour second{};
    lireJour(a, &premier);
    lireJour(b, &second);
    return rangDuJour(premier) < rangDuJour(second);
}

std::string texteDate(const FactureLue *facture) {
    return texteJour({facture->annee, facture->mois, facture->jour});
}

std::string numeroDansSerie(int32_t annee, uint32_t numero) {
    return texteNumero(annee, numero);
}

std::string ecrireInscription(const Inscription *inscription) {
    std::string octets = std::string(VERSION) + "\n";
    const auto ajouter = [&](const char *cle, const std::string &valeur) {
        octets += std::string(cle) + " " + valeur + "\n";
    };
    ajouter("ordre", std::to_string(inscription->ordre));
    ajouter("numero", inscription->numero);
    ajouter("fichier", surUneLigne(inscription->fichier));
    ajouter("date", inscription->date);
    ajouter("echeance", inscription->echeance);
    ajouter("client", surUneLigne(inscription->client));
    ajouter("tva-client", inscription->tvaClient);
    ajouter("total-htva", inscription->totalHTVA);
    ajouter("tva", inscription->tva);
    ajouter("total-tvac", inscription->totalTVAC);
    ajouter("empreinte", inscription->empreinte);
    for (const Serie &serie : inscription->series) {
        ajouter("serie", std::to_string(serie.annee) + " " + std::to_string(serie.dernier) + " " +
                             serie.derniereDate);
    }
    ajouter("controle", empreinte(octets));
    return octets + FIN + "\n";
}

// The control line is judged before the end line is looked for, so that
// an entry cut short or edited says that it was changed.
std::optional<std::string> lireInscription(std::string_view octets, Inscription *inscription) {
    Lecteur lecteur{octets, 0, {}};
    Inscription lue{};
    std::string_view controle;
    if (!lireChamps(&lecteur, &lue) || !lireSeries(&lecteur, &lue.series, &controle)) {
        return lecteur.message;
    }
    const auto avantControle =
        static_cast<size_t>(controle.data() - octets.data()) - std::string_view("controle ").size();
    if (empreinte(octets.substr(0, avantControle)) != controle) {
        refuser(&lecteur, "« controle » ne correspond pas à l'inscription : elle a été modifiée");
        return lecteur.message;
    }
    std::string_view fin;
    const bool finLue = ligneSuivante(&lecteur, &fin);
    if (!finLue || fin != FIN || !lecteur.reste.empty()) {
        lecteur.ligne += finLue ? 0 : 1;
        refuser(&lecteur, "« fin » attendu, puis plus rien");
        return lecteur.message;
    }
    if (!numeroCoherent(lue)) {
        lecteur.ligne = 3;
        refuser(&lecteur, "« numero » n'est pas le dernier de la série de son année");
        return lecteur.message;
    }
    *inscription = lue;
    return std::nullopt;
}
