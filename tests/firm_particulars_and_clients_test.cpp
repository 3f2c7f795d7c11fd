// What the firm tells the tools once: its VAT number and IBAN checked by
// their check digits, its particulars and its business clients read line
// by line, each wrong line refused with its file, its line and why, and
// the two files read safely from the ledger's folder. The valid VAT
// numbers' check digits were computed apart (97 - first eight digits mod
// 97, in Python); the IBANs are public examples, each also one digit off,
// and two that pass modulo 97 (computed in Python) with a digit where a
// letter must be, or a letter where a digit must be.
#include "companion/companion.hpp"
#include "ledger/ledger.hpp"
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/directory.hpp"
#include "support/pdf_seam.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// A text and whether the check under test must accept it, shared by the VAT number and IBAN tests.
struct Verdict {
    const char *texte;
    bool valide;
};

// The last two digits must be 97 less the first eight modulo 97. For BE0123456749, 1234567 leaves
// 48, and 97 - 48 = 49. When the remainder is 0 the check is 97 and not 00, which BE0000009797
// covers. The refused rows have a wrong check, a wrong length, a blank, small letters or another
// country.
TEST(NumeroTva, chiffresDeControleVerifies) {
    const Verdict verdicts[] = {
        {"BE0123456749", true},
        {"BE0403162781", true},
        {"BE0888888895", true},
        {"BE0000009797", true},
        {"BE1234567894", true},
        {"BE0999999922", true},
        {"BE0123456748", false},
        {"BE0123456759", false},
        {"BE0000009796", false},
        {"BE0403162718", false},
        {"BE1234567849", false},
        {"BE012345674", false},
        {"BE01234567490", false},
        {"BE012345674A", false},
        {"BE 0123456749", false},
        {"be0123456749", false},
        {"0123456749", false},
        {"BE", false},
        {"", false},
        {"FR40303265045", false},
        {"NL123456789B01", false},
    };
    for (const Verdict &verdict : verdicts) {
        EXPECT_EQ(numeroTvaValide(verdict.texte), verdict.valide) << verdict.texte;
    }
}

// The first four characters move to the end, letters become numbers (B is 11, E is 14), and the
// whole must leave 1 modulo 97: BE68539007547034 is judged as 539007547034111468. B138539007547034
// and BEI6539007547034 leave 1 as well, so the arithmetic alone is not enough and the place of
// letters and digits must be checked too. Blanks are refused here; lireEntreprise takes them out
// of the IBAN before judging it.
TEST(Iban, modulo97Verifie) {
    const Verdict verdicts[] = {
        {"BE68539007547034", true},
        {"BE71096123456769", true},
        {"GB82WEST12345698765432", true},
        {"DE89370400440532013000", true},
        {"FR1420041010050500013M02606", true},
        {"NL91ABNA0417164300", true},
        {"BE68539007547035", false},
        {"BE68539007547043", false},
        {"BE69539007547034", false},
        {"BE00539007547034", false},
        {"GB82WEST12345698765433", false},
        {"BE68 5390 0754 7034", false},
        {"be68539007547034", false},
        {"BE685390075470", false},
        {"BE6X539007547034", false},
        {"B138539007547034", false},
        {"BEI6539007547034", false},
        {"BE685390075470340000000000000000000", false},
        {"", false},
    };
    for (const Verdict &verdict : verdicts) {
        EXPECT_EQ(ibanValide(verdict.texte), verdict.valide) << verdict.texte;
    }
}

// ---- FACTURIER/entreprise ------------------------------------------------

struct CasEntreprise {
    const char *nom;
    std::string octets;
    Entreprise attendue; // when accepted
    // Stays 0 when the fault belongs to the file as a whole, such as a key that is absent.
    int ligne;           // when refused
    // Also decides which half of the test runs: empty means the text must be accepted and attendue
    // is compared.
    std::string message; // empty when accepted
};

const std::string DEBUT = "tva = BE0123456749\niban = BE68539007547034\n";

const CasEntreprise CAS_ENTREPRISE[] = {
    {"le minimum", DEBUT, {"BE0123456749", "BE68539007547034", "", 30}, 0, ""},
    {"commentaires, lignes vides, blancs autour du egal et dans l IBAN",
     "# Ombrelune\n\n  # le compte\ntva=BE0403162781\n \t\niban   =  BE71 0961 2345 6769  \n"
     "bic\t=\tGEBABEBB\ndelai = 45\n",
     {"BE0403162781", "BE71096123456769", "GEBABEBB", 45},
     0,
     ""},
    {"fins de ligne Windows, BIC a onze caracteres, sans fin de ligne finale",
     "delai = 0\r\nbic = GEBABEBB36A\r\niban = BE68539007547034\r\ntva = BE0123456749",
     {"BE0123456749", "BE68539007547034", "GEBABEBB36A", 0},
     0,
     ""},
    {"delai maximal",
     DEBUT + "delai = 365\n",
     {"BE0123456749", "BE68539007547034", "", 365},
     0,
     ""},
    {"cle inconnue", DEBUT + "foo = 1\n", {}, 3, "clé inconnue « foo »"},
    {"cle en majuscules", "TVA = BE0123456749\n", {}, 1, "clé inconnue « TVA »"},
    {"cle vide", "= BE0123456749\n", {}, 1, "clé inconnue «  »"},
    {"cle donnee deux fois",
     "tva = BE0123456749\n\ntva = BE0123456749\n",
     {},
     3,
     "clé « tva » déjà donnée ligne 1"},
    {"ligne sans egal", "tva BE0123456749\n", {}, 1, "ligne sans « = » : « clé = valeur » attendu"},
    {"fichier vide", "", {}, 0, "clé « tva » absente : le numéro de TVA de l'entreprise"},
    {"tva absente",
     "# rien\niban = BE68539007547034\n",
     {},
     0,
     "clé « tva » absente : le numéro de TVA de l'entreprise"},
    {"iban absent",
     "tva = BE0123456749\nbic = GEBABEBB\n",
     {},
     0,
     "clé « iban » absente : le compte de l'entreprise"},
    {"tva au chiffre de controle faux",
     "tva = BE0123456748\n",
     {},
     1,
     "numéro de TVA « BE0123456748 » invalide : ses deux derniers chiffres ne vérifient pas les "
     "huit premiers"},
    {"tva a neuf chiffres",
     "tva = BE012345674\n",
     {},
     1,
     "numéro de TVA « BE012345674 » mal formé : BE et dix chiffres attendus"},
    {"tva vide", "tva =\n", {}, 1, "numéro de TVA «  » mal formé : BE et dix chiffres attendus"},
    {"tva au pays sans majuscule seconde",
     "tva = Be0123456749\n",
     {},
     1,
     "numéro de TVA « Be0123456749 » mal formé : BE et dix chiffres attendus"},
    {"tva francaise",
     "tva = FR40303265045\n",
     {},
     1,
     "numéro de TVA « FR40303265045 » non belge : seuls les numéros belges sont vérifiés"},
    {"iban a un chiffre pres",
     "tva = BE0123456749\niban = BE68 5390 0754 7035\n",
     {},
     2,
     "IBAN « BE68539007547035 » invalide : ses chiffres de contrôle ne vérifient pas le compte"},
    {"iban en minuscules",
     "iban = be68539007547034\n",
     {},
     1,
     "IBAN « be68539007547034 » mal formé : pays, deux chiffres de contrôle et le compte attendus"},
    {"bic de neuf caracteres",
     DEBUT + "bic = GEBABEBB3\n",
     {},
     3,
     "BIC « GEBABEBB3 » mal formé : huit ou onze lettres et chiffres attendus"},
    {"bic au chiffre dans la banque",
     DEBUT + "bic = GEB4BEBB\n",
     {},
     3,
     "BIC « GEB4BEBB » mal formé : huit ou onze lettres et chiffres attendus"},
    {"bic en minuscules",
     DEBUT + "bic = gebabebb\n",
     {},
     3,
     "BIC « gebabebb » mal formé : huit ou onze lettres et chiffres attendus"},
    {"delai au dela d un an",
     DEBUT + "delai = 366\n",
     {},
     3,
     "délai « 366 » invalide : un nombre de jours de 0 à 365 attendu"},
    {"delai negatif",
     DEBUT + "delai = -1\n",
     {},
     3,
     "délai « -1 » invalide : un nombre de jours de 0 à 365 attendu"},
    {"delai a quatre chiffres",
     DEBUT + "delai = 0030\n",
     {},
     3,
     "délai « 0030 » invalide : un nombre de jours de 0 à 365 attendu"},
    {"delai en lettres",
     DEBUT + "delai = trente\n",
     {},
     3,
     "délai « trente » invalide : un nombre de jours de 0 à 365 attendu"},
    {"delai vide",
     DEBUT + "delai =\n",
     {},
     3,
     "délai «  » invalide : un nombre de jours de 0 à 365 attendu"},
    {"octet de commande montre",
     "tva = BE01234567\x01"
     "49\n",
     {},
     1,
     "numéro de TVA « BE01234567\\00149 » mal formé : BE et dix chiffres attendus"},
};

// Carries one row of CAS_ENTREPRISE to each run of the test below.
class LectureEntreprise : public testing::TestWithParam<CasEntreprise> {};

// The bytes go straight to the reader and no file is made; the name is passed only to be found
// again in the error.
TEST_P(LectureEntreprise, accepteeOuRefuseeASaLigne) {
    const CasEntreprise &cas = GetParam();
    // Starts from values that no accepted row expects, so a field the reader forgot to set would
    // show: an absent bic has to replace "x" with an empty text, and an absent delai has to
    // replace -1 with 30.
    Entreprise entreprise{"x", "x", "x", -1};
    const std::optional<ErreurConfiguration> erreur =
        lireEntreprise(cas.octets, "facturier/entreprise", &entreprise);
    if (cas.message.empty()) {
        // The message is read only if the assertion fails, which is when there is an error to read
        // it from.
        ASSERT_FALSE(erreur.has_value()) << erreur->message;
        EXPECT_EQ(entreprise.tva, cas.attendue.tva);
        EXPECT_EQ(entreprise.iban, cas.attendue.iban);
        EXPECT_EQ(entreprise.bic, cas.attendue.bic);
        EXPECT_EQ(entreprise.delai, cas.attendue.delai);
        return;
    }
    // Has to be an ASSERT: the lines below follow the optional, which must hold an error by then.
    ASSERT_TRUE(erreur.has_value());
    EXPECT_EQ(erreur->fichier, "facturier/entreprise");
    EXPECT_EQ(erreur->ligne, cas.ligne);
    EXPECT_OCTETS(cas.message, erreur->message);
}

INSTANCIER_TABLE(Entreprise, LectureEntreprise, CAS_ENTREPRISE);

// ---- FACTURIER/clients ---------------------------------------------------

struct CasClients {
    const char *nom;
    std::string octets;
    std::vector<ClientEntreprise> attendus; // when accepted
    // As the row's line in the file, counted from 1, comments and blank lines included.
    int ligne;                              // when refused
    std::string message;                    // empty when accepted
};

// Exactly one blank parts the number from the name, and the rest of the line is the name as it
// stands: two blanks before Lenoir leave " Lenoir", and the blanks after "Martin & fils" are kept,
// while a carriage return at the end is not. A tab does not part them. What may not come twice is
// the name, not the number: BE0123456749 serves both "Dupont SA" and "Dupont SA Liège", but a
// second "Dupont" is refused even with another number.
const CasClients CAS_CLIENTS[] = {
    {"fichier vide", "", {}, 0, ""},
    {"noms jusqu au bout de la ligne, blancs compris",
     "# nos clients\nBE0123456749 Dupont SA\n\n   \nBE0403162781 Martin & fils  \n"
     "BE0123456749 Dupont SA Liège\r\nBE0888888895  Lenoir",
     {{"BE0123456749", "Dupont SA"},
      {"BE0403162781", "Martin & fils  "},
      {"BE0123456749", "Dupont SA Liège"},
      {"BE0888888895", " Lenoir"}},
     0,
     ""},
    {"client donne deux fois",
     "BE0123456749 Dupont\n# \nBE0403162781 Dupont\n",
     {},
     3,
     "client « Dupont » déjà donné ligne 1"},
    {"tva au chiffre de controle faux",
     "BE0123456749 Dupont\nBE0403162782 Martin\n",
     {},
     2,
     "numéro de TVA « BE0403162782 » invalide : ses deux derniers chiffres ne vérifient pas les "
     "huit premiers"},
    {"tva neerlandaise",
     "NL123456789B01 Jansen\n",
     {},
     1,
     "numéro de TVA « NL123456789B01 » non belge : seuls les numéros belges sont vérifiés"},
    {"nom absent", "BE0123456749\n", {}, 1, "nom du client absent : « TVA NOM » attendu"},
    {"nom vide", "BE0123456749 \n", {}, 1, "nom du client absent : « TVA NOM » attendu"},
    {"tabulation au lieu du blanc",
     "BE0123456749\tDupont\n",
     {},
     1,
     "nom du client absent : « TVA NOM » attendu"},
    {"blanc avant la tva",
     " BE0123456749 Dupont\n",
     {},
     1,
     "numéro de TVA «  » mal formé : BE et dix chiffres attendus"},
};

// Carries one row of CAS_CLIENTS to each run of the test below.
class LectureClients : public testing::TestWithParam<CasClients> {};

TEST_P(LectureClients, accepteeOuRefuseeASaLigne) {
    const CasClients &cas = GetParam();
    // The list starts with a client that is in no file, so a reader that added to it instead of
    // replacing it would give one too many; the empty file must leave it empty.
    std::vector<ClientEntreprise> clients{{"x", "x"}};
    const std::optional<ErreurConfiguration> erreur =
        lireClients(cas.octets, "facturier/clients", &clients);
    if (cas.message.empty()) {
        ASSERT_FALSE(erreur.has_value()) << erreur->message;
        // The sizes must agree before the loop, which uses the same index in both lists.
        ASSERT_EQ(clients.size(), cas.attendus.size());
        for (size_t i = 0; i < clients.size(); ++i) {
            EXPECT_EQ(clients[i].tva, cas.attendus[i].tva) << i;
            EXPECT_OCTETS(cas.attendus[i].nom, clients[i].nom) << i;
        }
        return;
    }
    ASSERT_TRUE(erreur.has_value());
    EXPECT_EQ(erreur->fichier, "facturier/clients");
    EXPECT_EQ(erreur->ligne, cas.ligne);
    EXPECT_OCTETS(cas.message, erreur->message);
}

INSTANCIER_TABLE(Clients, LectureClients, CAS_CLIENTS);

// The name must match to the letter: a blank more, small letters or only the beginning of a name
// find nobody. With both "Dupont SA" and "Dupont" in the list, each finds its own entry.
TEST(ClientEntreprise, leNomExactOuUnClientPrive) {
    const std::vector<ClientEntreprise> clients{
        {"BE0123456749", "Dupont SA"}, {"BE0403162781", "Martin"}, {"BE0888888895", "Dupont"}};
    struct Recherche {
        const char *nom;
        // The very element of the list above, compared by address, so a copy with the same
        // contents would not pass; nullptr when no client has the name.
        const ClientEntreprise *trouve;
    };
    const Recherche recherches[] = {
        {"Dupont SA", &clients[0]},
        {"Martin", &clients[1]},
        {"Dupont", &clients[2]},
        {"Dupont SA ", nullptr},
        {"dupont sa", nullptr},
        {"Mart", nullptr},
        {"", nullptr},
    };
    for (const Recherche &recherche : recherches) {
        // The name is added to the failure because the compared values are mere addresses.
        EXPECT_EQ(clientEntreprise(&clients, recherche.nom), recherche.trouve) << recherche.nom;
    }
    const std::vector<ClientEntreprise> aucun;
    EXPECT_EQ(clientEntreprise(&aucun, "Dupont SA"), nullptr);
}

// The last part of the path is replaced with "facturier" and what comes before is kept as written:
// "./" stays, a bare name gives a bare "facturier", and a file at the root gives "/facturier"
// without losing its slash.
TEST(FacturierDe, leDossierFacturierAupresDeLaFacture) {
    const std::pair<const char *, const char *> chemins[] = {
        {"Martin20150305_1", "facturier"},
        {"./Martin20150305_1", "./facturier"},
        {"factures/2015/Martin20150305_1", "factures/2015/facturier"},
        {"/srv/partage/Martin20150305_1", "/srv/partage/facturier"},
        {"/Martin20150305_1", "/facturier"},
    };
    for (const auto &[chemin, facturier] : chemins) {
        EXPECT_EQ(facturierDe(chemin), facturier) << chemin;
    }
}

// ---- The files read from the ledger's folder -----------------------------

const std::string ENTREPRISE = "tva = BE0123456749\niban = BE68 5390 0754 7034\nbic = GEBABEBB\n";
// One accepted line, used where a case turns on how the file is opened or read and not on what it
// says.
const std::string CLIENTS = "BE0403162781 Martin & fils\n";

// Tells the test which of the two loaders to call.
enum class Fichier { entreprise, clients };

struct CasChargement {
    const char *nom;
    // Used twice: to fill the folder before the load, and to check afterwards that the load left
    // it unchanged.
    std::vector<Entree> entrees; // in the current folder
    Fichier fichier;
    std::string pannes; // the seam's failures, "appel:rang:nombre"
    bool charge;
    std::string erreurs; // standard error, whole
};

// Expected both when the file is missing and when the whole folder is: the user gets the same
// message. A missing clients file is no error and writes nothing.
const std::string INTROUVABLE =
    "facture-journal: facturier/entreprise: fichier introuvable : le numéro de TVA et l'IBAN de "
    "l'entreprise y sont attendus\n";

// The last number of a failure is the system's error code: 4 is an interrupted call, which must be
// tried again, 5 an input/output error, 13 a refused permission and 1 an operation not permitted.
// The size limit is 1 << 20 = 1048576 bytes, accepted at the limit and refused at 1048577; a file
// made only of "#" is one long comment, so it loads with no client. The pipe has no writer, so an
// open that waited for one would never return.
const CasChargement CAS_CHARGEMENT[] = {
    {"entreprise lue",
     {dossier("facturier"), fichier("facturier/entreprise", ENTREPRISE)},
     Fichier::entreprise,
     "",
     true,
     ""},
    {"clients lus",
     {dossier("facturier"), fichier("facturier/clients", CLIENTS)},
     Fichier::clients,
     "",
     true,
     ""},
    {"lecture interrompue reprise",
     {dossier("facturier"), fichier("facturier/entreprise", ENTREPRISE)},
     Fichier::entreprise,
     "lire:1:4",
     true,
     ""},
    {"entreprise absente", {dossier("facturier")}, Fichier::entreprise, "", false, INTROUVABLE},
    {"facturier absent", {}, Fichier::entreprise, "", false, INTROUVABLE},
    {"clients absents", {dossier("facturier")}, Fichier::clients, "", true, ""},
    {"ligne refusee",
     {dossier("facturier"), fichier("facturier/entreprise", "tva = BE0123456749\n\nfoo = 1\n")},
     Fichier::entreprise,
     "",
     false,
     "facture-journal: facturier/entreprise:3: clé inconnue « foo »\n"},
    {"cle absente",
     {dossier("facturier"), fichier("facturier/entreprise", "tva = BE0123456749\n")},
     Fichier::entreprise,
     "",
     false,
     "facture-journal: facturier/entreprise: clé « iban » absente : le compte de l'entreprise\n"},
    {"client refuse",
     {dossier("facturier"), fichier("facturier/clients", "BE0123456749 A\nBE0123456749 A\n")},
     Fichier::clients,
     "",
     false,
     "facture-journal: facturier/clients:2: client « A » déjà donné ligne 1\n"},
    {"clients en dossier",
     {dossier("facturier"), dossier("facturier/clients")},
     Fichier::clients,
     "",
     false,
     "facture-journal: facturier/clients: n'est pas un fichier ordinaire\n"},
    {"entreprise en tube sans ecrivain",
     {dossier("facturier"), fifo("facturier/entreprise")},
     Fichier::entreprise,
     "",
     false,
     "facture-journal: facturier/entreprise: n'est pas un fichier ordinaire\n"},
    {"clients trop grands",
     {dossier("facturier"), fichier("facturier/clients", std::string((1 << 20) + 1, '#'))},
     Fichier::clients,
     "",
     false,
     "facture-journal: facturier/clients: fichier trop grand (1048577 octets)\n"},
    {"clients au plafond",
     {dossier("facturier"), fichier("facturier/clients", std::string(1 << 20, '#'))},
     Fichier::clients,
     "",
     true,
     ""},
    {"ouverture refusee",
     {dossier("facturier"), fichier("facturier/clients", CLIENTS)},
     Fichier::clients,
     "ouvrir:1:13",
     false,
     "facture-journal: facturier/clients: lecture non permise (Permission non accordée)\n"},
    {"ouverture impossible",
     {dossier("facturier"), fichier("facturier/entreprise", ENTREPRISE)},
     Fichier::entreprise,
     "ouvrir:1:5",
     false,
     "facture-journal: facturier/entreprise: ouverture impossible (Erreur d'entrée/sortie)\n"},
    {"ouverture non permise n est pas une absence",
     {dossier("facturier"), fichier("facturier/clients", CLIENTS)},
     Fichier::clients,
     "ouvrir:1:1",
     false,
     "facture-journal: facturier/clients: ouverture impossible (Opération non permise)\n"},
    {"etat illisible",
     {dossier("facturier"), fichier("facturier/entreprise", ENTREPRISE)},
     Fichier::entreprise,
     "examiner:1:5",
     false,
     "facture-journal: facturier/entreprise: état illisible (Erreur d'entrée/sortie)\n"},
    {"lecture impossible",
     {dossier("facturier"), fichier("facturier/clients", CLIENTS)},
     Fichier::clients,
     "lire:1:5",
     false,
     "facture-journal: facturier/clients: lecture impossible (Erreur d'entrée/sortie)\n"},
};

// injectionPdf is shared by the tests of this program, so a failure left armed would strike a
// later one.
class Chargement : public testing::TestWithParam<CasChargement> {
  protected:
    void TearDown() override {
        // Needed besides the reset in the test's body, which is not reached when an ASSERT ends
        // the test early.
        injectionPdf = {};
    }
};

TEST_P(Chargement, messageEtVerdict) {
    const CasChargement &cas = GetParam();
    const DossierCourant courant;
    // The loaders are given the relative path "facturier", so these entries must be in the current
    // folder when they run.
    preparerDossier(courant.chemin(), cas.entrees);
    // Armed once the folder is ready. A row whose text cannot be read as failures stops here,
    // where it would otherwise run with nothing injected.
    ASSERT_TRUE(lirePannes(cas.pannes.c_str(), &injectionPdf));
    Entreprise entreprise{};
    std::vector<ClientEntreprise> clients{{"x", "x"}};
    testing::internal::CaptureStderr();
    // Only the loader that the row names is called; the other output stays as it was. This test
    // looks at the verdict and the messages, and contenuLu below at the values.
    const bool charge = cas.fichier == Fichier::entreprise
                            ? chargerEntreprise("facturier", &entreprise)
                            : chargerClients("facturier", &clients);
    // Ends the capture before the checks; gtest allows one capture of standard error at a time, so
    // each must be closed before the next begins.
    const std::string erreurs = testing::internal::GetCapturedStderr();
    // Disarmed before the folder is examined, so that the injected failure can only concern the
    // loader's own calls.
    injectionPdf = {};
    EXPECT_EQ(charge, cas.charge);
    EXPECT_OCTETS(cas.erreurs, erreurs);
    // Loading only reads: a missing folder or file must not have been created, nor an existing one
    // altered.
    EXPECT_DOSSIER(courant.chemin(), cas.entrees);
}

// Runs the test above once for each row of CAS_CHARGEMENT.
INSTANCIER_TABLE(Facturier, Chargement, CAS_CHARGEMENT);

// What is read is what the file holds, the IBAN without its blanks; and a
// file that is not there leaves no client of an earlier call.
TEST(Chargement, contenuLu) {
    const DossierCourant courant;
    preparerDossier(courant.chemin(),
                    {dossier("facturier"), fichier("facturier/entreprise", ENTREPRISE),
                     fichier("facturier/clients", CLIENTS)});
    Entreprise entreprise{};
    ASSERT_TRUE(chargerEntreprise("facturier", &entreprise));
    EXPECT_EQ(entreprise.tva, "BE0123456749");
    EXPECT_EQ(entreprise.iban, "BE68539007547034");
    EXPECT_EQ(entreprise.bic, "GEBABEBB");
    // ENTREPRISE gives no delai, so this is the default of 30 days coming through the whole load.
    EXPECT_EQ(entreprise.delai, 30);
    std::vector<ClientEntreprise> clients;
    ASSERT_TRUE(chargerClients("facturier", &clients));
    // Stops before clients[0] is read from a list that might be empty.
    ASSERT_EQ(clients.size(), 1U);
    EXPECT_EQ(clients[0].tva, "BE0403162781");
    EXPECT_EQ(clients[0].nom, "Martin & fils");
    // The same list is passed again, still holding Martin & fils; no folder "ailleurs" was made,
    // so the call must succeed and also empty the list.
    ASSERT_TRUE(chargerClients("ailleurs", &clients));
    EXPECT_TRUE(clients.empty());
}

} // namespace

// A file whose size fstat does not give (0, as for /proc's) is still read
// to its end: its whole first word reaches the judge, which quotes it.
TEST(Chargement, fichierDeTailleInconnueLuJusquASaFin) {
    const DossierCourant courant;
    // The link leads to a file that Linux makes up as it is read and that starts with the word
    // "Linux". Being a regular file reached through a link, it gets past the check that stops
    // folders and pipes.
    preparerDossier(courant.chemin(),
                    {dossier("facturier"), lien("facturier/clients", "/proc/version")});
    std::vector<ClientEntreprise> clients;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(chargerClients("facturier", &clients));
    EXPECT_OCTETS("facture-journal: facturier/clients:1: numéro de TVA « Linux » mal formé : BE "
                  "et dix chiffres attendus\n",
                  testing::internal::GetCapturedStderr());
}
