// An entry of the ledger as bytes: written exactly as the example below,
// read back to the very fields whatever bytes its names hold, and refused,
// with the line and the reason, when it is anything writing cannot give.
// The digests are SHA-256 as sha256sum computes them.
#include "ledger/ledger.hpp"

#include "support/bytes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// sha256sum of the 11 bytes "une facture".
const std::string EMPREINTE_FACTURE =
    "1f0b48a583968f3d666761352fd6788ef212f51fc49e6995bdc904ea53704fd3";

// The fields agree where reading checks them: numero 2015-0002 and the date are those of the last
// series, {2015, 2, 05/03/2015}, and the series rise by year. Other tests copy this entry and
// change a field, so a new value here must also be carried to OCTETS_EXEMPLE, its control line and
// the rows that search those bytes.
Inscription exemple() {
    return {7,
            "2015-0002",
            "Martin20150305_1",
            "05/03/2015",
            "04/04/2015",
            "Martin",
            "BE0123456749",
            "231.00",
            "48.51",
            "279.51",
            EMPREINTE_FACTURE,
            {{2014, 12, "31/12/2014"}, {2015, 2, "05/03/2015"}}};
}

// The control line is sha256sum of every line above it.
const std::string OCTETS_EXEMPLE =
    "facture-journal inscription 1\n"
    "ordre 7\n"
    "numero 2015-0002\n"
    "fichier Martin20150305_1\n"
    "date 05/03/2015\n"
    "echeance 04/04/2015\n"
    "client Martin\n"
    "tva-client BE0123456749\n"
    "total-htva 231.00\n"
    "tva 48.51\n"
    "total-tvac 279.51\n"
    "empreinte " +
    EMPREINTE_FACTURE +
    "\n"
    "serie 2014 12 31/12/2014\n"
    "serie 2015 2 05/03/2015\n"
    "controle "
    "a7e07edc58c4d9de2c1530879a0244a394b94026b750c8646f62fa519bfa2116\n"
    "fin\n";

// The ASSERT on the sizes returns before the loop could index past the end of lue.series.
void attendreEgales(const Inscription &attendue, const Inscription &lue) {
    EXPECT_EQ(attendue.ordre, lue.ordre);
    EXPECT_OCTETS(attendue.numero, lue.numero);
    EXPECT_OCTETS(attendue.fichier, lue.fichier);
    EXPECT_OCTETS(attendue.date, lue.date);
    EXPECT_OCTETS(attendue.echeance, lue.echeance);
    EXPECT_OCTETS(attendue.client, lue.client);
    EXPECT_OCTETS(attendue.tvaClient, lue.tvaClient);
    EXPECT_OCTETS(attendue.totalHTVA, lue.totalHTVA);
    EXPECT_OCTETS(attendue.tva, lue.tva);
    EXPECT_OCTETS(attendue.totalTVAC, lue.totalTVAC);
    EXPECT_OCTETS(attendue.empreinte, lue.empreinte);
    ASSERT_EQ(attendue.series.size(), lue.series.size());
    for (size_t i = 0; i < attendue.series.size(); ++i) {
        EXPECT_EQ(attendue.series[i].annee, lue.series[i].annee);
        EXPECT_EQ(attendue.series[i].dernier, lue.series[i].dernier);
        EXPECT_OCTETS(attendue.series[i].derniereDate, lue.series[i].derniereDate);
    }
}

// Reading the bytes is refused with exactly that message, and leaves
// every field of the entry it was given as it was.
void attendreRefus(const std::string &octets, const std::string &message) {
    // The entry handed in is already filled, with an ordre of 99 where the example's bytes say 7:
    // a reader that stored ordre as it went, before meeting the fault, would be seen to change it.
    Inscription intacte = exemple();
    intacte.ordre = 99;
    Inscription lue = intacte;
    const std::optional<std::string> erreur = lireInscription(octets, &lue);
    ASSERT_TRUE(erreur.has_value());
    EXPECT_OCTETS(message, *erreur);
    attendreEgales(intacte, lue);
}

TEST(OctetsInscription, lExempleSEcritTelQuel) {
    const Inscription inscription = exemple();
    EXPECT_OCTETS(OCTETS_EXEMPLE, ecrireInscription(&inscription));
}

struct AllerRetour {
    const char *titre;
    Inscription inscription;
    std::string fichierEcrit; // the "fichier" line as written
    std::string clientEcrit;  // the "client" line as written
};

Inscription avecNoms(std::string fichier, std::string client) {
    Inscription inscription = exemple();
    inscription.fichier = std::move(fichier);
    inscription.client = std::move(client);
    return inscription;
}

TEST(OctetsInscription, chaqueChampRevientTelQuel) {
    // An empty tvaClient stands for a private client; its line is still written, as the key and a
    // blank with nothing after it. The amounts show that a minus sign is accepted on all three.
    Inscription privee = exemple();
    privee.tvaClient = "";
    privee.totalHTVA = "-12.34";
    privee.tva = "-2.59";
    privee.totalTVAC = "-14.93";
    // Extreme values that must still be read. ordre is 2^64 - 1, the year of echeance is one past
    // the signed 32-bit range, and the VAT number has 14 signs, where 15 are refused further down.
    // numero still has to match a series: -4-12345 is the last of year -4, and 29/02/-4 exists
    // because -4 counts as a leap year.
    Inscription lointaine = exemple();
    lointaine.ordre = 18446744073709551615u;
    lointaine.numero = "-4-12345";
    lointaine.tvaClient = "NL123456789B01";
    lointaine.date = "29/02/-4";
    lointaine.echeance = "01/01/2147483648";
    // The least 32-bit year is written -2147483647 - 1 because the literal 2147483648 does not fit
    // a 32-bit int. The series must stay in ascending order of year, negatives first; 4294967295
    // is 2^32 - 1.
    lointaine.series = {{-2147483647 - 1, 1, "01/01/-2147483648"},
                        {-4, 12345, "29/02/-4"},
                        {2147483647, 4294967295u, "31/12/2147483647"}};
    // A control byte with a letter escape of its own is written with it, like \n or \a, another as
    // three octal digits, like \001 or \033, and a backslash is doubled. The client of the fourth
    // row ends in two backslashes and an n: written as four backslashes and an n, it must not come
    // back as a backslash and a line feed. UTF-8 bytes and blanks at the edges are kept as they
    // are.
    const std::vector<AllerRetour> cas = {
        {"l'exemple", exemple(), "Martin20150305_1", "Martin"},
        {"un client privé, des montants négatifs", privee, "Martin20150305_1", "Martin"},
        {"les plus grands nombres, des années négatives", lointaine, "Martin20150305_1", "Martin"},
        {"chaque octet de commande et la barre oblique inverse",
         avecNoms("a\nb\\c\td\001e\177f\033", "\r\a\b\v\f\\\\n"), "a\\nb\\\\c\\td\\001e\\177f\\033",
         "\\r\\a\\b\\v\\f\\\\\\\\n"},
        {"UTF-8, des blancs aux bords, un nom vide", avecNoms(" Été « ß » ", ""), " Été « ß » ",
         ""},
    };
    for (const AllerRetour &ligne : cas) {
        SCOPED_TRACE(ligne.titre);
        const std::string octets = ecrireInscription(&ligne.inscription);
        EXPECT_NE(std::string::npos, octets.find("\nfichier " + ligne.fichierEcrit + "\n"))
            << echapper(octets);
        EXPECT_NE(std::string::npos, octets.find("\nclient " + ligne.clientEcrit + "\n"))
            << echapper(octets);
        Inscription lue{};
        const std::optional<std::string> erreur = lireInscription(octets, &lue);
        ASSERT_FALSE(erreur.has_value()) << *erreur;
        attendreEgales(ligne.inscription, lue);
        // Writing what was read must give the same bytes again, so reading loses nothing that
        // writing puts down.
        EXPECT_OCTETS(octets, ecrireInscription(&lue));
    }
}

// The control line is not computed again, so it no longer fits a change made above it. Rows that
// name the line of the altered field thus show that a field's form is reported before the mismatch
// of the control line.
struct Abimee {
    const char *titre;
    std::string avant; // replaced in the example's bytes, which keep their control line
    std::string apres;
    std::string message;
};

std::string exempleAvec(const std::string &avant, const std::string &apres) {
    std::string octets = OCTETS_EXEMPLE;
    const size_t ici = octets.find(avant);
    return ici == std::string::npos ? "not in the example: " + avant
                                    : octets.replace(ici, avant.size(), apres);
}

const std::string CONTROLE = "ne correspond pas à l'inscription : elle a été modifiée";

TEST(OctetsInscription, uneInscriptionAbimeeEstRefusee) {
    const std::vector<Abimee> cas = {
        {"une autre version", "inscription 1", "inscription 2",
         "ligne 1 : ce n'est pas une inscription de cette version"},
        {"des fins de ligne CRLF", "inscription 1\n", "inscription 1\r\n",
         "ligne 1 : ce n'est pas une inscription de cette version"},
        {"un ordre de zéro en tête", "ordre 7", "ordre 07", "ligne 2 : « ordre » invalide"},
        {"un ordre nul", "ordre 7", "ordre 0", "ligne 2 : « ordre » invalide"},
        {"un ordre au-delà de 64 bits", "ordre 7", "ordre 18446744073709551616",
         "ligne 2 : « ordre » invalide"},
        {"un ordre manquant", "ordre 7\n", "", "ligne 2 : « ordre » attendu"},
        {"une clé sans blanc", "ordre 7", "ordre", "ligne 2 : « ordre » attendu"},
        {"un numéro manquant", "numero 2015-0002\n", "", "ligne 3 : « numero » attendu"},
        {"un nom de fichier manquant", "fichier Martin20150305_1\n", "",
         "ligne 4 : « fichier » attendu"},
        {"une clé qui commence par une autre", "tva 48.51", "tvax 48.51",
         "ligne 10 : « tva » attendu"},
        {"une tabulation brute dans le nom", "_1\n", "\t1\n", "ligne 4 : « fichier » invalide"},
        {"un octet DEL brut dans le nom", "_1\n", "\1771\n", "ligne 4 : « fichier » invalide"},
        {"une barre inverse suivie d'un octet nul", "_1\n",
         std::string("\\"
                     "\0"
                     "1\n",
                     4),
         "ligne 4 : « fichier » invalide"},
        {"un octal sous le chiffre zéro", "_1\n", "\\0/1\n", "ligne 4 : « fichier » invalide"},
        {"un échappement inconnu", "_1\n", "\\q\n", "ligne 4 : « fichier » invalide"},
        {"une lettre en octal", "_1\n", "\\101\n", "ligne 4 : « fichier » invalide"},
        {"un octal de deux chiffres", "_1\n", "\\12\n", "ligne 4 : « fichier » invalide"},
        {"un octal hors base", "_1\n", "\\018\n", "ligne 4 : « fichier » invalide"},
        {"une barre inverse finale", "_1\n", "\\\n", "ligne 4 : « fichier » invalide"},
        {"un octal d'un seul chiffre", "client Martin", "client \\0",
         "ligne 7 : « client » invalide"},
        {"un jour sans son zéro", "date 05/03/2015", "date 5/03/2015",
         "ligne 5 : « date » invalide"},
        {"un jour que le calendrier n'a pas", "date 05/03/2015", "date 29/02/2015",
         "ligne 5 : « date » invalide"},
        {"une date sans année", "date 05/03/2015", "date 05/03", "ligne 5 : « date » invalide"},
        {"une année signée +", "date 05/03/2015", "date 05/03/+2015",
         "ligne 5 : « date » invalide"},
        {"une date d'un mois treize", "date 05/03/2015", "date 05/13/2015",
         "ligne 5 : « date » invalide"},
        {"une échéance impossible", "echeance 04/04/2015", "echeance 31/04/2015",
         "ligne 6 : « echeance » invalide"},
        {"un numéro de TVA en minuscules", "BE0123456749", "be0123456749",
         "ligne 8 : « tva-client » invalide"},
        {"un numéro de TVA trop court", "BE0123456749", "BE1", "ligne 8 : « tva-client » invalide"},
        {"un numéro de TVA avec un blanc", "BE0123456749", "BE 123456749",
         "ligne 8 : « tva-client » invalide"},
        {"un numéro de TVA de quinze signes", "BE0123456749", "BE0123456749012",
         "ligne 8 : « tva-client » invalide"},
        {"une seconde lettre en minuscule", "BE0123456749", "Be0123456749",
         "ligne 8 : « tva-client » invalide"},
        {"une minuscule parmi les chiffres", "BE0123456749", "BE0123456e49",
         "ligne 8 : « tva-client » invalide"},
        {"un montant à une décimale", "htva 231.00", "htva 231.0",
         "ligne 9 : « total-htva » invalide"},
        {"un montant à virgule", "htva 231.00", "htva 231,00", "ligne 9 : « total-htva » invalide"},
        {"un zéro en tête", "htva 231.00", "htva 0231.00", "ligne 9 : « total-htva » invalide"},
        {"un montant sans chiffre avant le point", "htva 231.00", "htva .00",
         "ligne 9 : « total-htva » invalide"},
        {"un blanc final", "htva 231.00", "htva 231.00 ", "ligne 9 : « total-htva » invalide"},
        {"une lettre parmi les entiers", "htva 231.00", "htva 23a.00",
         "ligne 9 : « total-htva » invalide"},
        {"une décimale qui n'est pas un chiffre", "htva 231.00", "htva 231.0/",
         "ligne 9 : « total-htva » invalide"},
        {"un total TVAC à une décimale", "total-tvac 279.51", "total-tvac 279.5",
         "ligne 11 : « total-tvac » invalide"},
        {"moins zéro", "tva 48.51", "tva -0.00", "ligne 10 : « tva » invalide"},
        {"une empreinte en capitales", "empreinte 1f0b", "empreinte 1F0B",
         "ligne 12 : « empreinte » invalide"},
        {"une empreinte courte", "fd3\n", "fd\n", "ligne 12 : « empreinte » invalide"},
        {"une empreinte hors de l'hexadécimal", "fd3\n", "fdg\n",
         "ligne 12 : « empreinte » invalide"},
        {"une empreinte à un tiret", "fd3\n", "fd-\n", "ligne 12 : « empreinte » invalide"},
        {"une série vide", "serie 2014 12", "serie 2014 0",
         "ligne 13 : « serie » ou « controle » attendu"},
        {"une série datée d'une autre année", "12 31/12/2014", "12 31/12/2013",
         "ligne 13 : « serie » ou « controle » attendu"},
        {"une série à zéro en tête", "serie 2014 12", "serie 2014 012",
         "ligne 13 : « serie » ou « controle » attendu"},
        {"une série sans date", "serie 2014 12 31/12/2014", "serie 2014 12",
         "ligne 13 : « serie » ou « controle » attendu"},
        {"une série d'une année signée +", "serie 2014 12", "serie +2014 12",
         "ligne 13 : « serie » ou « controle » attendu"},
        {"une série d'un dernier négatif", "serie 2014 12", "serie 2014 -12",
         "ligne 13 : « serie » ou « controle » attendu"},
        {"une série à une date impossible", "12 31/12/2014", "12 32/12/2014",
         "ligne 13 : « serie » ou « controle » attendu"},
        {"les séries hors de l'ordre", "serie 2014 12 31/12/2014\nserie 2015 2 05/03/2015",
         "serie 2015 2 05/03/2015\nserie 2014 12 31/12/2014",
         "ligne 14 : « serie » hors de l'ordre des années"},
        {"aucune série", "serie 2014 12 31/12/2014\nserie 2015 2 05/03/2015\n", "",
         "ligne 13 : aucune « serie » avant « controle »"},
        {"un montant changé", "total-tvac 279.51", "total-tvac 279.52",
         "ligne 15 : « controle » " + CONTROLE},
        {"un nom changé", "Martin20150305_1", "Martin20150305_2",
         "ligne 15 : « controle » " + CONTROLE},
        {"une fin autre", "\nfin\n", "\nfin.\n", "ligne 16 : « fin » attendu, puis plus rien"},
        {"des octets après la fin", "\nfin\n", "\nfin\nfin\n",
         "ligne 16 : « fin » attendu, puis plus rien"},
        {"la fin sans son saut de ligne", "\nfin\n", "\nfin",
         "ligne 16 : « fin » attendu, puis plus rien"},
        {"coupée avant sa fin", "\nfin\n", "\n", "ligne 16 : « fin » attendu, puis plus rien"},
        {"coupée avant son contrôle", "controle ", "",
         "ligne 15 : « serie » ou « controle » attendu"},
    };
    for (const Abimee &ligne : cas) {
        SCOPED_TRACE(ligne.titre);
        attendreRefus(exempleAvec(ligne.avant, ligne.apres), ligne.message);
    }
}

struct Coupee {
    const char *titre;
    size_t lignes; // of the example kept whole
    std::string message;
};

TEST(OctetsInscription, uneInscriptionCoupeeEstRefusee) {
    // A line cut before its line feed counts as missing, so the message names the key awaited
    // there and not a bad value. After empreinte and after the series alike, the key named is
    // controle.
    const std::vector<Coupee> cas = {
        {"dans sa version", 0, "ligne 1 : ce n'est pas une inscription de cette version"},
        {"après sa version", 1, "ligne 2 : l'inscription s'arrête avant « ordre »"},
        {"après sa date", 5, "ligne 6 : l'inscription s'arrête avant « echeance »"},
        {"après son empreinte", 12, "ligne 13 : l'inscription s'arrête avant « controle »"},
        {"après ses séries", 14, "ligne 15 : l'inscription s'arrête avant « controle »"},
    };
    for (const Coupee &ligne : cas) {
        SCOPED_TRACE(ligne.titre);
        size_t fin = 0;
        for (size_t i = 0; i < ligne.lignes; ++i) {
            // find gives the line feed that ends the current line and + 1 the start of the next,
            // so fin ends as the length of the lines kept. With 5 lines, the 3 bytes added below
            // make the text end in ech. lignes must not pass the example's 16 lines: npos + 1
            // would wrap to 0 and start again.
            fin = OCTETS_EXEMPLE.find('\n', fin) + 1;
        }
        // Half of the next line is kept too, as a write cut short leaves it.
        attendreRefus(OCTETS_EXEMPLE.substr(0, fin + 3), ligne.message);
    }
}

// Written whole, with a control line of its own, but its number is not
// what its series say: writing is given such an entry, reading refuses it.
TEST(OctetsInscription, unNumeroHorsDeSaSerieEstRefuse) {
    const std::vector<std::pair<const char *, Inscription>> cas = [] {
        std::vector<std::pair<const char *, Inscription>> lignes(4, {"", exemple()});
        lignes[0].first = "le numéro suivant de la série";
        // The 2015 series ends at 2, so 0003 is one too far.
        lignes[0].second.numero = "2015-0003";
        lignes[1].first = "sans ses quatre chiffres";
        // The value 2 is right, but the number must have its written form, 2015-0002.
        lignes[1].second.numero = "2015-2";
        lignes[2].first = "une autre date que la dernière de la série";
        // series[1] is the year 2015. Its last date is now a day after the entry's own,
        // 05/03/2015, and the two must be equal.
        lignes[2].second.series[1].derniereDate = "06/03/2015";
        lignes[3].first = "sans la série de son année";
        // The years ascend, so the series removed is that of 2015; 2014 remains, and the entry has
        // no series for its year.
        lignes[3].second.series.pop_back();
        return lignes;
    }();
    for (const auto &[titre, inscription] : cas) {
        SCOPED_TRACE(titre);
        attendreRefus(ecrireInscription(&inscription),
                      "ligne 3 : « numero » n'est pas le dernier de la série de son année");
    }
}

TEST(OctetsInscription, lEmpreinteEstCelleDeSha256) {
    EXPECT_EQ("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", empreinte(""));
    EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", empreinte("abc"));
    EXPECT_EQ(EMPREINTE_FACTURE, empreinte("une facture"));
    // A single zero byte, built with an explicit length. Its digest differs from that of the empty
    // text, so a digest that stopped at a zero byte would fail here.
    EXPECT_EQ("6e340b9cffb37a989ca544e6bb780a2c78901d3fb33738768511a30617afa01d",
              empreinte(std::string(1, '\0')));
}

struct Echeance {
    std::string date;
    int delai;
    std::string attendue;
};

// The expected dates counted by hand on the Gregorian calendar.
TEST(OctetsInscription, lEcheanceCompteLesJoursDuCalendrier) {
    // From 05/03/2015, 26 days lead to 31/03 and 4 more to 04/04. 1900 is not a leap year and 2000
    // is, so 28/02 plus a day gives 01/03 in one and 29/02 in the other. The rule goes on below
    // zero, where -4 is a leap year and -100 is not, and a year 0, written 00, follows -1. A
    // negative delay goes back. The years 8589934591 and -8589934591, 2^33 - 1 either side, are
    // accepted; one further is not.
    const std::vector<Echeance> cas = {
        {"05/03/2015", 30, "04/04/2015"},
        {"05/03/2015", 0, "05/03/2015"},
        {"31/01/2016", 29, "29/02/2016"},
        {"31/01/2015", 29, "01/03/2015"},
        {"28/02/1900", 1, "01/03/1900"},
        {"28/02/2000", 1, "29/02/2000"},
        {"29/02/2000", 365, "28/02/2001"},
        {"31/12/2015", 1, "01/01/2016"},
        {"01/01/2016", 366, "01/01/2017"},
        {"01/01/2015", 100000, "16/10/2288"},
        {"31/12/-1", 1, "01/01/00"},
        {"28/02/-4", 1, "29/02/-4"},
        {"28/02/-100", 1, "01/03/-100"},
        {"01/01/07", 59, "01/03/07"},
        {"31/12/2147483647", 1, "01/01/2147483648"},
        {"10/10/2015", -10, "30/09/2015"},
        {"31/12/8589934591", 0, "31/12/8589934591"},
        {"01/01/-8589934591", 0, "01/01/-8589934591"},
        {"01/01/8589934592", 0, ""},
        {"31/12/-8589934592", 0, ""},
        {"aa/03/2015", 30, ""},
        {"05/aa/2015", 30, ""},
        {"00/03/2015", 30, ""},
        {"05/00/2015", 30, ""},
        {"05/13/2015", 30, ""},
        {"05/2147483647/2015", 30, ""},
        {"2147483647/03/2015", 30, ""},
        {"30/02/2015", 30, ""},
        {"5/03/2015", 30, ""},
        {"05/03/2015 ", 30, ""},
        {"", 30, ""},
    };
    for (const Echeance &ligne : cas) {
        SCOPED_TRACE(ligne.date + " + " + std::to_string(ligne.delai));
        // A date that cannot be used gives an empty text: letters for a day, a day of one digit, a
        // blank after the year, or a day the month lacks, like 30/02. The rows with 2147483647
        // check that a huge day or month is refused as well.
        EXPECT_EQ(ligne.attendue, echeance(ligne.date, ligne.delai));
    }
}

TEST(OctetsInscription, laDateEtLeNumeroSEcriventCommeLaFacture) {
    // Day, month and year come first in the braces; the other fields stay empty, as only the date
    // is looked at. The year takes at least two characters: 7 becomes 07, while -5 already fills
    // them.
    const std::vector<std::pair<FactureLue, std::string>> dates = {
        {{5, 3, 2015, {}, {}, ""}, "05/03/2015"},
        {{31, 12, 7, {}, {}, ""}, "31/12/07"},
        {{1, 1, -5, {}, {}, ""}, "01/01/-5"},
    };
    for (const auto &[facture, attendue] : dates) {
        EXPECT_EQ(attendue, texteDate(&facture));
    }
    // The number is padded to four digits but not cut to them: after 9999 comes 10000, five digits
    // wide. A negative year keeps its sign, so in -5-0012 the first hyphen belongs to the year and
    // the second separates it from the number.
    EXPECT_EQ("2015-0001", numeroDansSerie(2015, 1));
    EXPECT_EQ("2015-9999", numeroDansSerie(2015, 9999));
    EXPECT_EQ("2015-10000", numeroDansSerie(2015, 10000));
    EXPECT_EQ("-5-0012", numeroDansSerie(-5, 12));
}

} // namespace
