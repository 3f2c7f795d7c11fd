// facture-journal liste, in process: the ledger in number order whatever
// the order of entry, the sums of each month and quarter in the grids of
// the VAT return, the text and CSV forms byte for byte, the dates that
// bound it, the entered files found missing or changed, and the failures
// of the ledger and of the output. The expected tables were laid out apart
// (in Python); the sums of a large ledger are counted by Python's decimal
// from the CSV read back by its csv module.
#include "journal/journal.hpp"
#include "journal/listing.hpp"
#include "ledger/ledger.hpp"
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/directory.hpp"
#include "support/pdf_seam.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>

#include <glib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Four entries, entered in this order: the credit of December 2015 after
// the first invoice of 2016. Each file's digest is sha256sum's.
std::vector<Inscription> quatreInscriptions() {
    // The fields follow the order of Inscription: place in the ledger, number, file, two dates,
    // client, VAT number, the three amounts, digest. The closing list holds the last number and
    // date of each year once the entry is made: after entry 4, 2015 stands at 3 and 2016 still at
    // 1. The amounts must add up, as in 231.00 + 48.51 = 279.51.
    return {
        {1,
         "2015-0001",
         "Martin20150305_1",
         "05/03/2015",
         "04/04/2015",
         "Martin",
         "BE0123456749",
         "231.00",
         "48.51",
         "279.51",
         "6e525a8b86ff15fc147b1f074062747993dee82a31816dfb5da7c86bdf6ba5e1",
         {{2015, 1, "05/03/2015"}}},
        {2,
         "2015-0002",
         "Dupont20150420_1",
         "20/04/2015",
         "20/05/2015",
         "Dupont, père & \"fils\"",
         "",
         "1000.10",
         "210.02",
         "1210.12",
         "fabdd1fa022f59eb1509a61c5ae67a568d136bdfecf3b229519a9428b078dc82",
         {{2015, 2, "20/04/2015"}}},
        {3,
         "2016-0001",
         "Lenoir20160104_1",
         "04/01/2016",
         "03/02/2016",
         "Lenoir",
         "BE0403162781",
         "10.00",
         "2.10",
         "12.10",
         "3dfbd358ec7623ffa58cd791fcbf221379d74d3ce83c179d01472bf4d9da8efa",
         {{2015, 2, "20/04/2015"}, {2016, 1, "04/01/2016"}}},
        {4,
         "2015-0003",
         "Martin20151231_1",
         "31/12/2015",
         "30/01/2016",
         "Martin",
         "BE0123456749",
         "-50.00",
         "-10.50",
         "-60.50",
         "b71b6736a41ea26c336c16e0638e2b7755b0c1ae343e2acaa43e8831c697e9a2",
         {{2015, 3, "31/12/2015"}, {2016, 1, "04/01/2016"}}},
    };
}

// These contents are the ones digested in quatreInscriptions. Changing a single byte here, the
// newline included, makes the listing report the file as modified until the digest is computed
// anew.
const std::vector<Entree> FICHIERS = {
    fichier("Martin20150305_1", "facture A\n"),
    fichier("Dupont20150420_1", "facture B\n"),
    fichier("Lenoir20160104_1", "facture C\n"),
    fichier("Martin20151231_1", "facture D\n"),
};

// Column widths follow the longest cell, counted in characters and not in bytes, so that "é" takes
// one column. Texts go left, amounts right, and an absent VAT number shows as a dash. The credit
// of -50.00 and -10.50 lands in grids 49 and 64 without its sign. A period without entries has no
// line, hence no 2015-T3, and each quarter follows its months.
const std::string TEXTE =
    "Numéro     Date        Fichier           Client                 TVA du client  Total HTVA  "
    "   TVA  Total TVAC\n"
    "2015-0001  05/03/2015  Martin20150305_1  Martin                 BE0123456749       231.00  "
    " 48.51      279.51\n"
    "2015-0002  20/04/2015  Dupont20150420_1  Dupont, père & \"fils\"  -                 1000.10  "
    "210.02     1210.12\n"
    "2015-0003  31/12/2015  Martin20151231_1  Martin                 BE0123456749       -50.00  "
    "-10.50      -60.50\n"
    "2016-0001  04/01/2016  Lenoir20160104_1  Lenoir                 BE0403162781        10.00  "
    "  2.10       12.10\n"
    "\n"
    "Période  Grille 03  Grille 54  Grille 49  Grille 64\n"
    "2015-03     231.00      48.51       0.00       0.00\n"
    "2015-T1     231.00      48.51       0.00       0.00\n"
    "2015-04    1000.10     210.02       0.00       0.00\n"
    "2015-T2    1000.10     210.02       0.00       0.00\n"
    "2015-12       0.00       0.00      50.00      10.50\n"
    "2015-T4       0.00       0.00      50.00      10.50\n"
    "2016-01      10.00       2.10       0.00       0.00\n"
    "2016-T1      10.00       2.10       0.00       0.00\n";

// There are fourteen columns for both kinds of row. An invoice fills the first nine and leaves
// five empty; a month or a quarter fills the first and the last five, with eight empty between
// them. Rows end in CR LF.
const std::string ENTETE_CSV = "genre,numero,date,fichier,client,tva_client,total_htva,tva,total_"
                               "tvac,periode,grille_03,grille_54,grille_49,grille_64\r\n";

// A field that holds a comma or a quote is quoted and its inner quotes doubled, as for Dupont. His
// missing VAT number is an empty field here, not the dash of the text form.
const std::string CSV =
    ENTETE_CSV +
    "facture,2015-0001,05/03/2015,Martin20150305_1,Martin,BE0123456749,231.00,48.51,279.51,,,,,\r\n"
    "facture,2015-0002,20/04/2015,Dupont20150420_1,\"Dupont, père & \"\"fils\"\"\",,1000.10,210.02,"
    "1210.12,,,,,\r\n"
    "facture,2015-0003,31/12/2015,Martin20151231_1,Martin,BE0123456749,-50.00,-10.50,-60.50,,,,,"
    "\r\n"
    "facture,2016-0001,04/01/2016,Lenoir20160104_1,Lenoir,BE0403162781,10.00,2.10,12.10,,,,,\r\n"
    "mois,,,,,,,,,2015-03,231.00,48.51,0.00,0.00\r\n"
    "trimestre,,,,,,,,,2015-T1,231.00,48.51,0.00,0.00\r\n"
    "mois,,,,,,,,,2015-04,1000.10,210.02,0.00,0.00\r\n"
    "trimestre,,,,,,,,,2015-T2,1000.10,210.02,0.00,0.00\r\n"
    "mois,,,,,,,,,2015-12,0.00,0.00,50.00,10.50\r\n"
    "trimestre,,,,,,,,,2015-T4,0.00,0.00,50.00,10.50\r\n"
    "mois,,,,,,,,,2016-01,10.00,2.10,0.00,0.00\r\n"
    "trimestre,,,,,,,,,2016-T1,10.00,2.10,0.00,0.00\r\n";

// A ledger held by the test, walked as parcourirPlage walks one: the
// entries whose places are in the range asked, each range noted; from its
// walk echec on, the walk fails; ajout joins the ledger at its second
// walk, as an entry another clerk makes meanwhile.
struct JournalDeTest {
    // Kept in order of entry, which is also the order in which the walks deliver them; putting
    // them in number order is left to the listing.
    std::vector<Inscription> inscriptions;
    // Counted from 1, so the default 0 matches no walk and the ledger stays readable.
    int echec = 0;
    std::vector<Inscription> ajout{};
    // Counts the walks over the whole life of the object, not per listing. A test that relies on
    // echec or ajout therefore needs a fresh ledger for each listing.
    int parcours = 0;
    // Read afterwards by the tests that check which places the listing asked for, and in which
    // order.
    std::vector<std::pair<uint64_t, uint64_t>> plages{};

    // The function returned holds a pointer to this object, so the ledger must outlive it and must
    // not be moved while a listing runs.
    Parcours parcourir() {
        return [this](uint64_t premier, uint64_t dernier,
                      const std::function<void(const Inscription &)> &lire) {
            // Noted before the failure is decided, so a failed walk leaves its range too.
            plages.emplace_back(premier, dernier);
            // The count rises before the comparison: echec = 2 lets the first walk through and
            // fails the second, which delivers no entry at all.
            if (++parcours == echec) {
                return false;
            }
            // The addition is made before the loop starts, since growing the vector inside it
            // would invalidate its iterators. The second walk can already deliver the new entry if
            // its range reaches that far.
            if (parcours == 2) {
                inscriptions.insert(inscriptions.end(), ajout.begin(), ajout.end());
            }
            // Both bounds are included: the range {4, 4} delivers the entry at place 4.
            for (const Inscription &inscription : inscriptions) {
                if (inscription.ordre >= premier && inscription.ordre <= dernier) {
                    lire(inscription);
                }
            }
            return true;
        };
    }
};

// What one call of listerJournal leaves behind: its two streams, kept apart, and its status.
struct Listage {
    std::string sortie;
    std::string erreurs;
    int statut;
};

// The ledger comes by pointer because the walks change it: the test reads its ranges and count
// after the listing.
Listage lister(const OptionsListe &options, JournalDeTest *journal) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Both captures must be open before this call. GoogleTest allows one capture per stream at a
    // time, so each one opened here is also closed here before returning.
    const int statut = listerJournal(options, journal->parcourir());
    std::string erreurs = testing::internal::GetCapturedStderr();
    return {testing::internal::GetCapturedStdout(), std::move(erreurs), statut};
}

// The dates keep their defaults, which bound nothing, so a test sets du and au only when it needs
// them.
OptionsListe enCsv() {
    OptionsListe options;
    options.csv = true;
    return options;
}

TEST(Liste, texteDansLOrdreDesNumeros) {
    const DossierCourant courant;
    preparerDossier(courant.chemin(), FICHIERS);
    // Place 3 holds 2016-0001 and place 4 holds 2015-0003, while TEXTE has them the other way
    // round: a listing in order of entry would fail here.
    JournalDeTest journal{quatreInscriptions()};
    const Listage listage = lister({}, &journal);
    EXPECT_OCTETS(TEXTE, listage.sortie);
    EXPECT_OCTETS("", listage.erreurs);
    EXPECT_EQ(listage.statut, STATUT_FAIT);
}

TEST(Liste, csv) {
    const DossierCourant courant;
    preparerDossier(courant.chemin(), FICHIERS);
    JournalDeTest journal{quatreInscriptions()};
    const Listage listage = lister(enCsv(), &journal);
    EXPECT_OCTETS(CSV, listage.sortie);
    EXPECT_OCTETS("", listage.erreurs);
    EXPECT_EQ(listage.statut, STATUT_FAIT);
}

// Without entries there is no file to check, so no folder is prepared. Each column shrinks to its
// heading, the blank line and the second heading remain, and the status is still a success.
TEST(Liste, journalVide) {
    JournalDeTest journal{{}};
    const Listage texte = lister({}, &journal);
    EXPECT_OCTETS("Numéro  Date  Fichier  Client  TVA du client  Total HTVA  TVA  Total TVAC\n\n"
                  "Période  Grille 03  Grille 54  Grille 49  Grille 64\n",
                  texte.sortie);
    EXPECT_EQ(texte.statut, STATUT_FAIT);
    JournalDeTest autre{{}};
    EXPECT_OCTETS(ENTETE_CSV, lister(enCsv(), &autre).sortie);
}

// --du and --au include their own days: 20/04/2015 and 31/12/2015 are in,
// 05/03/2015 and 04/01/2016 out, and so are their sums.
TEST(Liste, datesIncluses) {
    const DossierCourant courant;
    preparerDossier(courant.chemin(), FICHIERS);
    JournalDeTest journal{quatreInscriptions()};
    // The bounds are whole numbers written year, month, day, so that comparing them compares the
    // dates: 20/04/2015 becomes 2015 × 10000 + 4 × 100 + 20 = 20150420.
    OptionsListe options = enCsv();
    options.du = 20150420;
    options.au = 20151231;
    const Listage listage = lister(options, &journal);
    EXPECT_OCTETS(ENTETE_CSV +
                      "facture,2015-0002,20/04/2015,Dupont20150420_1,\"Dupont, père & "
                      "\"\"fils\"\"\",,1000.10,210.02,1210.12,,,,,\r\n"
                      "facture,2015-0003,31/12/2015,Martin20151231_1,Martin,BE0123456749,-50.00,"
                      "-10.50,-60.50,,,,,\r\n"
                      "mois,,,,,,,,,2015-04,1000.10,210.02,0.00,0.00\r\n"
                      "trimestre,,,,,,,,,2015-T2,1000.10,210.02,0.00,0.00\r\n"
                      "mois,,,,,,,,,2015-12,0.00,0.00,50.00,10.50\r\n"
                      "trimestre,,,,,,,,,2015-T4,0.00,0.00,50.00,10.50\r\n",
                  listage.sortie);
    EXPECT_EQ(listage.statut, STATUT_FAIT);
}

// The listing stays whole; each file that is not the one entered is told.
TEST(Liste, fichiersManquantsOuModifies) {
    const DossierCourant courant;
    // One case for each entry: Martin20150305_1 is absent, Dupont20150420_1 is intact and must not
    // be reported, Lenoir20160104_1 has other contents, and Martin20151231_1 is a folder. The
    // messages come in number order, so the folder, entered fourth, is told before the modified
    // file, entered third.
    preparerDossier(courant.chemin(), {fichier("Dupont20150420_1", "facture B\n"),
                                       fichier("Lenoir20160104_1", "facture C modifiée\n"),
                                       dossier("Martin20151231_1")});
    JournalDeTest journal{quatreInscriptions()};
    const Listage listage = lister({}, &journal);
    EXPECT_OCTETS(TEXTE, listage.sortie);
    EXPECT_OCTETS("facture-journal: Martin20150305_1: manquante : inscrite sous le numéro "
                  "2015-0001\n"
                  "facture-journal: Martin20151231_1: n'est pas un fichier ordinaire\n"
                  "facture-journal: Lenoir20160104_1: modifiée depuis son inscription sous le "
                  "numéro 2016-0001\n",
                  listage.erreurs);
    // A file problem alone makes the status a failure, even though the whole listing was written.
    EXPECT_EQ(listage.statut, STATUT_ECHEC);
}

TEST(Liste, journalIllisible) {
    // Entries of two years take three walks: one over the whole ledger, then one for 2015 and one
    // for 2016. Failing the third shows that the rows of 2015, already read by then, are not
    // written before 2016 has been read too.
    for (const int echec : {1, 2, 3}) {
        SCOPED_TRACE(echec);
        const DossierCourant courant;
        preparerDossier(courant.chemin(), FICHIERS);
        // Built anew for each turn, since the count of walks has to start again from 0.
        JournalDeTest journal{quatreInscriptions(), echec};
        const Listage listage = lister({}, &journal);
        EXPECT_OCTETS("", listage.sortie);
        EXPECT_EQ(listage.statut, STATUT_ECHEC);
    }
}

// An entry made between the walks is left to the next listing: the rows
// and the sums stay those of one ledger.
TEST(Liste, inscriptionFaiteEntreDeuxParcours) {
    const DossierCourant courant;
    preparerDossier(courant.chemin(), FICHIERS);
    std::vector<Inscription> quatre = quatreInscriptions();
    // A copy of the credit keeps its amounts and its file, which exists. Were the entry listed, it
    // would show as a row of its own and as 50.00 and 10.50 in grids 49 and 64 of 2016-01, and
    // TEXTE would no longer match.
    Inscription cinquieme = quatre[3];
    cinquieme.ordre = 5;
    cinquieme.numero = "2016-0002";
    cinquieme.date = "05/01/2016";
    // The fifth entry joins during the walk of 2015. The next walk, that of 2016, is bounded by
    // what the first one saw, place 3 alone, and so does not reach place 5.
    JournalDeTest journal{quatre, 0, {cinquieme}};
    const Listage listage = lister({}, &journal);
    EXPECT_OCTETS(TEXTE, listage.sortie);
    EXPECT_EQ(listage.statut, STATUT_FAIT);
}

// ---- Each year read in its own places ----------------------------------------

using Entrees = std::vector<std::pair<const char *, const char *>>; // number, date

// Six entries of three years, entered in this order: December's invoices
// of 2015 after the first of 2016, and 2017's before 2016's second.
const Entrees ANNEES_ENTREMELEES = {
    {"2015-0001", "10/11/2015"}, {"2016-0001", "02/01/2016"}, {"2015-0002", "20/12/2015"},
    {"2017-0001", "03/01/2017"}, {"2016-0002", "15/02/2016"}, {"2015-0003", "31/12/2015"},
};

// A year whose third date goes back, which inscrire refuses: its entry,
// between two of the period, is still left out of the rows and the sums.
const Entrees DATE_EN_ARRIERE = {
    {"2015-0001", "10/11/2015"},
    {"2015-0002", "20/12/2015"},
    {"2015-0003", "01/12/2015"},
    {"2015-0004", "28/12/2015"},
};

// The entries at places 1, 2 …, each of the same amounts and file.
std::vector<Inscription> inscriptionsDe(const Entrees &entrees) {
    // The place is the size before the insertion plus one: the first entry gets 1, the second 2.
    // The file is named "F" and the number, as ligneFacture expects.
    std::vector<Inscription> inscriptions;
    for (const auto &[numero, date] : entrees) {
        // Every file holds "facture\n", whose digest is sha256sum's.
        inscriptions.push_back({inscriptions.size() + 1,
                                numero,
                                std::string("F") + numero,
                                date,
                                date,
                                "Martin",
                                "",
                                "10.00",
                                "2.10",
                                "12.10",
                                "928768227ded02c194203e7f9d8ab7d535dde11d14fbb5aeb490ed68d3570eb7",
                                {}});
    }
    return inscriptions;
}

// The amounts, the client and the empty VAT number repeat those of inscriptionsDe; the two
// functions must change together.
std::string ligneFacture(const char *numero, const char *date) {
    return std::string("facture,") + numero + "," + date + ",F" + numero +
           ",Martin,,10.00,2.10,12.10,,,,,\r\n";
}

using Plages = std::vector<std::pair<uint64_t, uint64_t>>;

// One ledger, the two date bounds, and both results expected of them: the CSV and the ranges of
// places walked.
struct CasPlages {
    const char *nom;
    Entrees entrees;
    // INT64_MIN here and INT64_MAX in au leave that side open.
    int64_t du;
    int64_t au;
    std::string sortie;
    Plages plages; // the first walk's, then each year's, in order
};

// In the mixed ledger, 2015 holds places 1, 3 and 6, 2016 holds 2 and 5, and 2017 holds 4, hence
// {1, 6}, {2, 5} and {4, 4}. The ranges overlap, so a walk also meets entries of other years,
// which must be dropped. With dates from 01/12/2015 to 31/01/2016, places 3, 6 and 2 remain: {3,
// 6}, {2, 2}, and no walk for 2017. In the last case places 2 and 4 are kept and place 3, dated
// 01/12/2015, is read but left out.
const CasPlages CAS_PLAGES[] = {
    {"annees entremelees, chacune jusqu a sa derniere inscription",
     ANNEES_ENTREMELEES,
     INT64_MIN,
     INT64_MAX,
     ENTETE_CSV + ligneFacture("2015-0001", "10/11/2015") +
         ligneFacture("2015-0002", "20/12/2015") + ligneFacture("2015-0003", "31/12/2015") +
         ligneFacture("2016-0001", "02/01/2016") + ligneFacture("2016-0002", "15/02/2016") +
         ligneFacture("2017-0001", "03/01/2017") +
         "mois,,,,,,,,,2015-11,10.00,2.10,0.00,0.00\r\n"
         "mois,,,,,,,,,2015-12,20.00,4.20,0.00,0.00\r\n"
         "trimestre,,,,,,,,,2015-T4,30.00,6.30,0.00,0.00\r\n"
         "mois,,,,,,,,,2016-01,10.00,2.10,0.00,0.00\r\n"
         "mois,,,,,,,,,2016-02,10.00,2.10,0.00,0.00\r\n"
         "trimestre,,,,,,,,,2016-T1,20.00,4.20,0.00,0.00\r\n"
         "mois,,,,,,,,,2017-01,10.00,2.10,0.00,0.00\r\n"
         "trimestre,,,,,,,,,2017-T1,10.00,2.10,0.00,0.00\r\n",
     {{1, JUSQU_A_LA_FIN}, {1, 6}, {2, 5}, {4, 4}}},
    {"les places des inscriptions retenues par les dates seules",
     ANNEES_ENTREMELEES,
     20151201,
     20160131,
     ENTETE_CSV + ligneFacture("2015-0002", "20/12/2015") +
         ligneFacture("2015-0003", "31/12/2015") + ligneFacture("2016-0001", "02/01/2016") +
         "mois,,,,,,,,,2015-12,20.00,4.20,0.00,0.00\r\n"
         "trimestre,,,,,,,,,2015-T4,20.00,4.20,0.00,0.00\r\n"
         "mois,,,,,,,,,2016-01,10.00,2.10,0.00,0.00\r\n"
         "trimestre,,,,,,,,,2016-T1,10.00,2.10,0.00,0.00\r\n",
     {{1, JUSQU_A_LA_FIN}, {3, 6}, {2, 2}}},
    {"une date hors de la periode entre deux qui y sont",
     DATE_EN_ARRIERE,
     20151215,
     INT64_MAX,
     ENTETE_CSV + ligneFacture("2015-0002", "20/12/2015") +
         ligneFacture("2015-0004", "28/12/2015") +
         "mois,,,,,,,,,2015-12,20.00,4.20,0.00,0.00\r\n"
         "trimestre,,,,,,,,,2015-T4,20.00,4.20,0.00,0.00\r\n",
     {{1, JUSQU_A_LA_FIN}, {2, 4}}},
};

class PlagesDesAnnees : public testing::TestWithParam<CasPlages> {};

// Each year's walk reads from its first entry to its last, the last
// included, and no place beyond.
TEST_P(PlagesDesAnnees, chaqueAnneeLueDeSaPremiereASaDerniere) {
    const CasPlages &cas = GetParam();
    const DossierCourant courant;
    std::vector<Entree> fichiers;
    // The files are made from the same entries as the ledger, so each one exists with the expected
    // digest and the error stream must stay empty.
    for (const Inscription &inscription : inscriptionsDe(cas.entrees)) {
        fichiers.push_back(fichier(inscription.fichier, "facture\n"));
    }
    preparerDossier(courant.chemin(), fichiers);
    JournalDeTest journal{inscriptionsDe(cas.entrees)};
    OptionsListe options = enCsv();
    options.du = cas.du;
    options.au = cas.au;
    const Listage listage = lister(options, &journal);
    EXPECT_OCTETS(cas.sortie, listage.sortie);
    EXPECT_OCTETS("", listage.erreurs);
    EXPECT_EQ(listage.statut, STATUT_FAIT);
    // This compares the order of the walks as well as their bounds: the whole ledger first, then
    // the years in ascending order. Reading too far would leave the CSV right and show only here.
    EXPECT_EQ(cas.plages, journal.plages);
}

INSTANCIER_TABLE(Liste, PlagesDesAnnees, CAS_PLAGES);

// The listing of journal on an output whose first write finds the disk
// full: nothing written, the failure told once, status 1.
void attendreSortiePleine(JournalDeTest *journal) {
    // 28 is ENOSPC on Linux, whose French message is expected below. ASSERT_TRUE needs a function
    // returning void, and its failure leaves this helper, not the calling test.
    ASSERT_TRUE(lirePannes("ecrire:1:28", &injectionPdf));
    const Listage listage = lister({}, journal);
    // The injected failure is shared by the whole process, so it is cleared as soon as the listing
    // returns; left in place, it could reach the writes of later tests.
    injectionPdf = {};
    EXPECT_OCTETS("", listage.sortie);
    EXPECT_OCTETS("facture-journal: sortie standard : écriture impossible (Aucun espace "
                  "disponible sur le périphérique)\n",
                  listage.erreurs);
    EXPECT_EQ(listage.statut, STATUT_ECHEC);
}

TEST(Liste, sortieEnEchec) {
    const DossierCourant courant;
    // All four files are present and intact, so the failed output is the only thing left to
    // report.
    preparerDossier(courant.chemin(), FICHIERS);
    JournalDeTest journal{quatreInscriptions()};
    attendreSortiePleine(&journal);
}

// A listing of several blocks whose first write fails writes nothing more
// (the later blocks would succeed) and tells the failure once.
TEST(Liste, sortieEnEchecDesLePremierBloc) {
    const DossierCourant courant;
    preparerDossier(courant.chemin(), FICHIERS);
    // Every entry is a copy of the first one and names the same file, so FICHIERS is enough for
    // all 2,000.
    const Inscription premiere = quatreInscriptions()[0];
    JournalDeTest journal;
    // At about 90 bytes a row the text comes to some 180 KB, enough for several blocks. The place
    // and the number must differ from one entry to the next; the rest may repeat.
    for (uint64_t ordre = 1; ordre <= 2000; ++ordre) {
        Inscription inscription = premiere;
        inscription.ordre = ordre;
        inscription.numero = numeroDansSerie(2015, static_cast<uint32_t>(ordre));
        journal.inscriptions.push_back(inscription);
    }
    attendreSortiePleine(&journal);
}

// ---- The arguments ---------------------------------------------------------

const std::string USAGE =
    "facture-journal: usage : facture-journal liste [--du JJ/MM/AAAA] [--au JJ/MM/AAAA] [--csv]\n";

// One command line and what must come of it: either the options read or the exact text of the
// refusal.
struct CasOptions {
    const char *nom;
    std::vector<std::string> arguments; // after "liste"
    // In the refused cases du, au and csv are mere fillers, which the test does not compare.
    int64_t du;
    int64_t au;
    bool csv;
    std::string erreurs; // empty when the arguments are read
};

// The options come in any order, and a day or month may have one digit: 1/1/2015 gives 20150101.
// Repeating --csv is harmless, while a second --du is refused. Equal dates make a period of one
// day, whereas --du after --au is an empty one. 29/02 passes in 2016, a leap year, and not in
// 2015. A refusal gives one reason and then the usage; a newline in an argument is shown as \n, so
// that the message keeps to its line.
const CasOptions CAS_OPTIONS[] = {
    {"aucun", {}, INT64_MIN, INT64_MAX, false, ""},
    {"csv", {"--csv"}, INT64_MIN, INT64_MAX, true, ""},
    {"csv deux fois", {"--csv", "--csv"}, INT64_MIN, INT64_MAX, true, ""},
    {"du et au", {"--au", "31/03/2015", "--du", "1/1/2015"}, 20150101, 20150331, false, ""},
    {"un seul jour",
     {"--du", "29/02/2016", "--au", "29/02/2016", "--csv"},
     20160229,
     20160229,
     true,
     ""},
    {"du apres au",
     {"--du", "02/01/2015", "--au", "01/01/2015"},
     0,
     0,
     false,
     "facture-journal: période vide : la date de --du suit celle de --au\n" + USAGE},
    {"du deux fois",
     {"--du", "01/01/2015", "--du", "02/01/2015"},
     0,
     0,
     false,
     "facture-journal: l'option « --du » est donnée deux fois\n" + USAGE},
    {"au sans date",
     {"--au"},
     0,
     0,
     false,
     "facture-journal: l'option « --au » demande une date\n" + USAGE},
    {"jour qui n est pas",
     {"--du", "29/02/2015"},
     0,
     0,
     false,
     "facture-journal: date « 29/02/2015 » invalide : JJ/MM/AAAA attendu\n" + USAGE},
    {"date sans annee",
     {"--au", "01/01"},
     0,
     0,
     false,
     "facture-journal: date « 01/01 » invalide : JJ/MM/AAAA attendu\n" + USAGE},
    {"date sans barre",
     {"--au", "01012015"},
     0,
     0,
     false,
     "facture-journal: date « 01012015 » invalide : JJ/MM/AAAA attendu\n" + USAGE},
    {"date au signe plus",
     {"--au", "+1/01/2015"},
     0,
     0,
     false,
     "facture-journal: date « +1/01/2015 » invalide : JJ/MM/AAAA attendu\n" + USAGE},
    {"date suivie de lettres",
     {"--au", "01/01/2015x"},
     0,
     0,
     false,
     "facture-journal: date « 01/01/2015x » invalide : JJ/MM/AAAA attendu\n" + USAGE},
    {"mois vide",
     {"--au", "01//2015"},
     0,
     0,
     false,
     "facture-journal: date « 01//2015 » invalide : JJ/MM/AAAA attendu\n" + USAGE},
    {"argument inconnu",
     {"--csv", "-x\n"},
     0,
     0,
     false,
     "facture-journal: argument invalide « -x\\n »\n" + USAGE},
    {"option collee",
     {"--du=01/01/2015"},
     0,
     0,
     false,
     "facture-journal: argument invalide « --du=01/01/2015 »\n" + USAGE},
};

class Options : public testing::TestWithParam<CasOptions> {};

TEST_P(Options, luesOuRefusees) {
    const CasOptions &cas = GetParam();
    // The name of the subcommand takes the first place, as in the argv given to commandeListe; the
    // options are read after it.
    std::vector<std::string> mots = {"liste"};
    mots.insert(mots.end(), cas.arguments.begin(), cas.arguments.end());
    std::vector<char *> argv;
    // By reference, because argv points into the strings of mots themselves. The vector must not
    // grow after this loop, or the pointers would dangle.
    for (std::string &mot : mots) {
        argv.push_back(mot.data());
    }
    OptionsListe options;
    testing::internal::CaptureStderr();
    const bool lues = lireOptionsListe(static_cast<int>(argv.size()), argv.data(), &options);
    EXPECT_OCTETS(cas.erreurs, testing::internal::GetCapturedStderr());
    // An empty expected text stands for success, so one field decides both the message and the
    // value returned.
    EXPECT_EQ(lues, cas.erreurs.empty());
    if (lues) {
        EXPECT_EQ(options.du, cas.du);
        EXPECT_EQ(options.au, cas.au);
        EXPECT_EQ(options.csv, cas.csv);
    }
}

INSTANCIER_TABLE(Liste, Options, CAS_OPTIONS);

// ---- A real ledger, in the current folder ------------------------------------

// The command on the ledger ./facturier, its entries written as the ledger
// writes them.
TEST(CommandeListe, leFacturierDuDossierCourant) {
    const DossierCourant courant;
    // The folders are listed before the entries they contain, and the invoices stay beside
    // facturier, since the ledger names them without a folder.
    std::vector<Entree> entrees = FICHIERS;
    entrees.push_back(dossier("facturier"));
    entrees.push_back(dossier("facturier/journal"));
    for (const Inscription &inscription : quatreInscriptions()) {
        const std::string octets = ecrireInscription(&inscription);
        // lireInscription returns a value when it refuses the bytes. Reading each entry back first
        // makes a badly written one stop the test here, under its number, instead of showing up
        // later as an unreadable ledger.
        Inscription relue;
        ASSERT_FALSE(lireInscription(octets, &relue).has_value()) << inscription.numero;
        entrees.push_back(fichier(cheminInscription("facturier", inscription.ordre), octets));
    }
    preparerDossier(courant.chemin(), entrees);
    std::string liste = "liste";
    char *argv[] = {liste.data()};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int statut = commandeListe(1, argv);
    const std::string erreurs = testing::internal::GetCapturedStderr();
    // The same table as for the ledger held in memory: the walk of the real files must deliver the
    // same entries.
    EXPECT_OCTETS(TEXTE, testing::internal::GetCapturedStdout());
    EXPECT_OCTETS("", erreurs);
    EXPECT_EQ(statut, STATUT_FAIT);
}

TEST(CommandeListe, sansFacturierOuMalAppelee) {
    const DossierCourant courant;
    std::string liste = "liste";
    std::string mauvais = "--cvs";
    // Both calls share this array. The first passes a count of 1, which hides the bad option; the
    // second passes 2.
    char *argv[] = {liste.data(), mauvais.data()};
    testing::internal::CaptureStderr();
    EXPECT_EQ(commandeListe(1, argv), STATUT_ECHEC);
    EXPECT_OCTETS("facture-journal: facturier: facturier illisible (Aucun fichier ou dossier de ce "
                  "type)\n",
                  testing::internal::GetCapturedStderr());
    testing::internal::CaptureStderr();
    // The folder still has no ledger, yet only the argument is reported: the options are checked
    // before the ledger is opened, and the status is that of misuse.
    EXPECT_EQ(commandeListe(2, argv), STATUT_USAGE);
    EXPECT_OCTETS("facture-journal: argument invalide « --cvs »\n" + USAGE,
                  testing::internal::GetCapturedStderr());
}

// ---- A large ledger, read back by Python ------------------------------------

// Reads the CSV with the csv module, checks each row's kind and shape,
// counts each month's and quarter's grids from the invoices' rows with
// decimal, and compares them with the sum rows; prints the counts.
constexpr char LECTEUR_CSV[] = R"(
import csv, sys
from decimal import Decimal
from collections import defaultdict
noms = set(sys.argv[2:])
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    lignes = list(csv.reader(f, strict=True))
assert lignes[0] == ['genre', 'numero', 'date', 'fichier', 'client', 'tva_client', 'total_htva',
                     'tva', 'total_tvac', 'periode', 'grille_03', 'grille_54', 'grille_49',
                     'grille_64'], lignes[0]
grilles = defaultdict(lambda: [Decimal(0)] * 4)
vues = {}
factures = 0
for l in lignes[1:]:
    assert len(l) == 14, l
    if l[0] == 'facture':
        factures += 1
        assert l[4] in noms, l[4]
        jour, mois, annee = l[2].split('/')
        htva, tva, tvac = Decimal(l[6]), Decimal(l[7]), Decimal(l[8])
        assert htva + tva == tvac
        g = [htva, tva, Decimal(0), Decimal(0)] if htva >= 0 else [Decimal(0), Decimal(0), -htva, -tva]
        for periode in (annee + '-' + mois, annee + '-T' + str((int(mois) + 2) // 3)):
            grilles[periode] = [a + b for a, b in zip(grilles[periode], g)]
    else:
        assert l[0] in ('mois', 'trimestre'), l
        assert l[1:9] == [''] * 8, l
        vues[l[9]] = [Decimal(x) for x in l[10:]]
assert vues == grilles, (vues, dict(grilles))
print(factures, len(vues))
)";

// Each name tries the quoting of a field in its own way: a comma with quotes, a CR LF, a lone CR,
// or letters outside ASCII. The names are also passed to the Python reader, which accepts a row
// only if its client comes back unchanged.
const std::vector<std::string> NOMS = {"Martin", "Dupont, \"fils\" & Cie", "Lenoir\r\net filles",
                                       "Éléonore Ça", "Durand\rSA"};

// The sign is set apart first because the division truncates towards zero: -5 / 100 is 0 and would
// lose it. So -5 gives "-0.05" and -1205 gives "-12.05", the zero being added when fewer than ten
// cents remain.
std::string enCentimes(int64_t centimes) {
    const int64_t absolu = centimes < 0 ? -centimes : centimes;
    std::string texte = std::to_string(absolu / 100) + "." + (absolu % 100 < 10 ? "0" : "") +
                        std::to_string(absolu % 100);
    return (centimes < 0 ? "-" : "") + texte;
}

// 1,500 entries over two years and every month, one in seven a credit,
// each file present: the grids of 24 months and 8 quarters.
TEST(Liste, sommesRecompteesParPython) {
    const DossierCourant courant;
    std::vector<Inscription> inscriptions;
    std::vector<Entree> fichiers;
    // A fixed seed gives the same amounts on each run, so a failure can be reproduced. The product
    // below wraps modulo 2^64, which is well defined for an unsigned type.
    uint64_t graine = 12345;
    for (uint64_t ordre = 1; ordre <= 1500; ++ordre) {
        graine = graine * 6364136223846793005ULL + 1442695040888963407ULL;
        const int64_t annee = ordre <= 750 ? 2015 : 2016;
        const int64_t rang = (ordre - 1) % 750;
        // The 750 ranks of a year spread evenly over its months: 0 to 62 give month 1, 63 gives 63
        // × 12 / 750 + 1 = 2, and 749 gives 12.
        const int64_t mois = rang * 12 / 750 + 1;
        // Days stop at 28, so the date exists in every month. They start again within a month,
        // rank 27 being the 28th and rank 28 the 1st, which leaves the sums unaffected.
        const int64_t jour = rang % 28 + 1;
        // The upper 24 bits give from 0 to 16,777,215 cents, that is up to 167,772.15.
        const int64_t htva = static_cast<int64_t>(graine >> 40) * (ordre % 7 == 0 ? -1 : 1);
        // 21 % rounded to the nearest cent, halves away from zero on both sides: 1050 gives (22050
        // + 50) / 100 = 221 and -1050 gives -221. Adding 50 to a negative amount would round it
        // the wrong way.
        const int64_t tva = (htva * 21 + (htva < 0 ? -50 : 50)) / 100;
        char date[16];
        snprintf(date, sizeof date, "%02d/%02d/%04d", int(jour), int(mois), int(annee));
        const std::string nom = "F" + std::to_string(ordre);
        const std::string octets = "facture " + nom + "\n";
        // The length -1 makes GLib read up to the final zero byte; the contents hold no other.
        gchar *somme = g_compute_checksum_for_string(G_CHECKSUM_SHA256, octets.c_str(), -1);
        // The total is the sum of the rounded cents, so the exact check htva + tva == tvac in the
        // reader holds. Numbers have no leading zeros here; the reader does not check the order of
        // the rows.
        inscriptions.push_back({ordre,
                                std::to_string(annee) + "-" + std::to_string(rang + 1),
                                nom,
                                date,
                                date,
                                NOMS[ordre % NOMS.size()],
                                "",
                                enCentimes(htva),
                                enCentimes(tva),
                                enCentimes(htva + tva),
                                somme,
                                {}});
        // GLib allocated the digest, so g_free releases it, and only once the entry has been built
        // from it.
        g_free(somme);
        fichiers.push_back(fichier(nom, octets));
    }
    preparerDossier(courant.chemin(), fichiers);
    JournalDeTest journal{inscriptions};
    const Listage listage = lister(enCsv(), &journal);
    // Fatal, because counting the sums of a failed listing would say nothing; the error text tells
    // why it failed.
    ASSERT_EQ(listage.statut, STATUT_FAIT) << listage.erreurs;
    // A folder of its own keeps the CSV apart from the invoices.
    const DossierTemporaire sortie;
    preparerDossier(sortie.chemin(), {fichier("liste.csv", listage.sortie)});
    // With -c, the script finds the path of the CSV in sys.argv[1] and the names added below from
    // sys.argv[2] on.
    Lancement lancement{{"/usr/bin/python3", "-c", LECTEUR_CSV, sortie.chemin() + "/liste.csv"}};
    lancement.argv.insert(lancement.argv.end(), NOMS.begin(), NOMS.end());
    const Execution python = executer(lancement);
    // A failed assert in the script ends Python with a nonzero status, and its trace is shown with
    // the failure.
    EXPECT_EQ(resume(python), "exit 0") << python.erreurs;
    // 1,500 invoices, and 24 months plus 8 quarters make 32 sum rows.
    EXPECT_EQ(python.sortie, "1500 32\n");
}

} // namespace
