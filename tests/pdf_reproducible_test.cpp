// The same invoice gives the same PDF bytes whatever the clock, the time
// zone, the locale, the languages, the user's fontconfig settings or the
// libraries' debugging variables (none of which puts a byte into standard
// output), whatever came before it in the same
// call, and whether or not the fonts it does not need could be loaded;
// its creation date follows the invoice's own date.
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/directory.hpp"
#include "support/pdf_readers.hpp"
#include "support/pdf_runs.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

std::string dialogueDate(const std::string &date) {
    return dialogueDe(
        {date, "Rue Haute", "12", "Mons", "7000", "Martin", "04 123 456", "martin", "01/01/1980"},
        {{"Clavier", "25.50", "2"}, {"Souris", "10.00", "20"}});
}

// The PDF made of the saved invoice, by a call given these surroundings.
std::string pdfDe(const FactureSauvee &sauvee,
                  std::vector<std::pair<std::string, std::string>> environnement = {}) {
    Lancement lancement =
        lancementPdf({"-o", "-", sauvee.nom}, {fichier(sauvee.nom, sauvee.contenu)});
    lancement.environnement = std::move(environnement);
    const Execution run = executer(lancement);
    EXPECT_EQ(resume(run), "exit 0") << run.erreurs;
    EXPECT_EQ(run.erreurs, "");
    return run.sortie;
}

// A fontconfig configuration of the user's that would put another font
// in DejaVu's place and hint everything.
std::string configurationHostile(const DossierTemporaire &dossier) {
    const std::string chemin = dossier.chemin() + "/fonts.conf";
    std::ofstream(chemin) << R"(<?xml version="1.0"?>
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <match target="pattern"><edit name="family" mode="prepend"><string>Noto Mono</string></edit></match>
  <match target="font"><edit name="hintstyle" mode="assign"><const>hintfull</const></edit></match>
</fontconfig>
)";
    return chemin;
}

TEST(PdfReproductible, DeuxAppelsAuxHeuresFuseauxLanguesEtReglagesDifferentsDonnentLesMemesOctets) {
    const FactureSauvee sauvee = sauverFacture(dialogueDate("05/03/2015"));
    const std::string premier = pdfDe(sauvee);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const DossierTemporaire reglages;
    const std::string second = pdfDe(sauvee, {{"TZ", "Pacific/Kiritimati"},
                                              {"LANG", "ja_JP.UTF-8"},
                                              {"LC_ALL", "de_DE.UTF-8"},
                                              {"LANGUAGE", "ja:zh_CN"},
                                              {"PANGO_LANGUAGE", "zh-tw"},
                                              {"CAIRO_DEBUG_PDF", "1"},
                                              {"HB_OPTIONS", "uniscribe-bug-compatible"},
                                              {"FC_DEBUG", "1"},
                                              {"FC_DEBUG_FILE", "/dev/stdout"},
                                              {"G_MESSAGES_DEBUG", "all"},
                                              {"G_DEBUG", "fatal-warnings"},
                                              {"FONTCONFIG_FILE", configurationHostile(reglages)},
                                              {"HOME", reglages.chemin()}});
    ASSERT_TRUE(premier.starts_with("%PDF-"));
    EXPECT_OCTETS(premier, second);
}

// Invoices that DejaVu Sans sets alone, and others that need the fonts
// loaded for the characters it lacks: Chinese characters, and the
// pictures of control characters.
enum Genre { SIMPLE, CHINOISE, CONTROLES, AUTRE_CHINOISE };

const std::string DIALOGUES[] = {
    dialogueDate("05/03/2015"),
    dialogueDe(
        {"29/02/2024", "漢字", "ｅ\xcc\x81", "Lyon", "69000", "Dupont", "0", "d", "01/01/1980"},
        {{"Écran", "199.99", "1"}}),
    dialogueDe({"01/01/2020", "rue\x01\x7f", "1", "Namur", "5000", "Durand", "\x1b[31m", "e",
                "01/01/1980"},
               {{"x\x05y", "4", "1"}}),
    dialogueDe({"02/02/2022", "Rue Haute", "3", "東京", "1000", "Lambert", "0", "l", "01/01/1980"},
               {{"茶", "2", "3"}}),
};

FactureSauvee factureDuGenre(Genre genre) {
    return sauverFacture(DIALOGUES[genre]);
}

std::vector<Entree> fichiersDe(const std::vector<FactureSauvee> &factures) {
    std::vector<Entree> entrees;
    for (const FactureSauvee &facture : factures) {
        entrees.push_back(fichier(facture.nom, facture.contenu));
    }
    return entrees;
}

std::vector<std::string> nomsDe(const std::vector<FactureSauvee> &factures) {
    std::vector<std::string> noms;
    for (const FactureSauvee &facture : factures) {
        noms.push_back(facture.nom);
    }
    return noms;
}

// The fonts for the characters DejaVu lacks are loaded by the first
// invoice that needs them: an invoice gives the same bytes whether they
// were loaded before it, by it, or never.
struct Suite {
    const char *nom;
    Genre premiere;
    Genre seconde; // the invoice judged
};

const Suite SUITES[] = {
    {"une facture simple apres une en chinois", CHINOISE, SIMPLE},
    {"une facture en chinois apres une simple", SIMPLE, CHINOISE},
    {"des caracteres de controle apres une facture simple", SIMPLE, CONTROLES},
    {"une facture simple apres des caracteres de controle", CONTROLES, SIMPLE},
};

class SuiteDeFactures : public testing::TestWithParam<Suite> {};

TEST_P(SuiteDeFactures, DonneLesMemesOctetsQueLaFactureSeule) {
    const std::vector<FactureSauvee> factures = {factureDuGenre(GetParam().premiere),
                                                 factureDuGenre(GetParam().seconde)};
    const Execution ensemble = executer(lancementPdf(nomsDe(factures), fichiersDe(factures)));
    ASSERT_EQ(resume(ensemble), "exit 0") << ensemble.erreurs;
    EXPECT_OCTETS(pdfDe(factures[1]),
                  lireFichier(ensemble.dossier.chemin() + "/" + factures[1].nom + ".pdf"));
}

INSTANCIER_TABLE(Suites, SuiteDeFactures, SUITES);

// A font for the characters DejaVu lacks that cannot be loaded fails only
// the invoices that need it, each with its message; the next one that
// needs it tries again. Every PDF made is the one a whole run makes.
struct Absente {
    const char *nom;
    std::string panne; // the load of font files that fails
    std::vector<Genre> factures;
    size_t refusee; // the rank of the invoice refused, or factures.size()
    std::string police;
};

const std::string DROID = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
const std::string FREESANS = "/usr/share/fonts/truetype/freefont/FreeSans.ttf";

const Absente ABSENTES[] = {
    {"une facture simple n en a pas besoin", "ajouterPolice:3:0", {SIMPLE}, 1, ""},
    {"sans Droid la facture en chinois est refusee, les suivantes faites",
     "ajouterPolice:3:0",
     {CHINOISE, SIMPLE, AUTRE_CHINOISE},
     0,
     DROID},
    {"sans FreeSans la facture qui la demande est refusee, Droid reste chargee",
     "ajouterPolice:4:0",
     {SIMPLE, CONTROLES, CHINOISE},
     1,
     FREESANS},
};

class PoliceDeSecoursAbsente : public testing::TestWithParam<Absente> {};

TEST_P(PoliceDeSecoursAbsente, NeRefuseQueLesFacturesQuiEnOntBesoin) {
    const Absente &cas = GetParam();
    std::vector<FactureSauvee> factures;
    for (const Genre genre : cas.factures) {
        factures.push_back(factureDuGenre(genre));
    }
    Lancement lancement = lancementPdf(nomsDe(factures), fichiersDe(factures));
    surLaCouture(&lancement, cas.panne);
    const Execution run = executer(lancement);
    const bool refus = cas.refusee < factures.size();
    EXPECT_OCTETS(refus ? "facture-pdf: " + factures[cas.refusee].nom +
                              ": police introuvable ou illisible : " + cas.police + "\n"
                        : "",
                  run.erreurs);
    EXPECT_EQ(resume(run), refus ? "exit 1" : "exit 0");
    for (size_t rang = 0; rang < factures.size(); ++rang) {
        const std::string pdf =
            lireFichierOuVide(run.dossier.chemin() + "/" + factures[rang].nom + ".pdf");
        EXPECT_OCTETS(rang == cas.refusee ? "" : pdfDe(factures[rang]), pdf);
    }
}

INSTANCIER_TABLE_ESSAI(Absentes, PoliceDeSecoursAbsente, ABSENTES, panne);

struct Cas {
    const char *nom;
    std::string date;
    std::string creation; // as pdfinfo -isodates shows it
};

const Cas CAS[] = {
    {"une date de quatre chiffres est celle de la creation", "05/03/2015", "2015-03-05T00:00:00Z"},
    {"le premier du mois", "01/03/2015", "2015-03-01T00:00:00Z"},
    {"janvier", "05/01/2015", "2015-01-05T00:00:00Z"},
    {"l an 1970", "02/01/1970", "1970-01-02T00:00:00Z"},
    {"l an 9999", "31/12/9999", "9999-12-31T00:00:00Z"},
    {"une annee avant 1970 donne la date fixe", "31/12/1969", "1970-01-01T00:00:00Z"},
    {"l an zero donne la date fixe", "01/01/0000", "1970-01-01T00:00:00Z"},
    {"une annee negative donne la date fixe", "01/01/-44", "1970-01-01T00:00:00Z"},
    {"une annee de cinq chiffres donne la date fixe", "01/01/10000", "1970-01-01T00:00:00Z"},
};

class DateDeCreation : public testing::TestWithParam<Cas> {};

// A field of what pdfinfo shows, without the blanks that align it; empty
// when it is not shown.
std::string champ(const std::string &info, const std::string &nom) {
    const size_t debut = info.find(nom + ":");
    if (debut == std::string::npos) {
        return {};
    }
    const size_t valeur = info.find_first_not_of(' ', debut + nom.size() + 1);
    return info.substr(valeur, info.find('\n', valeur) - valeur);
}

TEST_P(DateDeCreation, SuitLaDateDeLaFacture) {
    const FactureSauvee sauvee = sauverFacture(dialogueDate(GetParam().date));
    const std::string pdf = pdfDe(sauvee);
    const Execution info = lirePdfAvec({"/usr/bin/pdfinfo", "-isodates", "document.pdf"}, pdf);
    ASSERT_EQ(resume(info), "exit 0") << info.erreurs;
    EXPECT_EQ(champ(info.sortie, "CreationDate"), GetParam().creation);
    // The Info dictionary, which cairo leaves uncompressed, holds it as a
    // PDF date, "D:" first.
    const std::string &iso = GetParam().creation;
    const std::string date =
        "/CreationDate (D:" + iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2) + "0000Z)";
    EXPECT_NE(pdf.find(date), std::string::npos) << date;
    EXPECT_EQ(champ(info.sortie, "Title"), "Facture " + sauvee.nom);
    EXPECT_EQ(champ(info.sortie, "Creator"), "facture-pdf 1.0.0");
    EXPECT_EQ(champ(info.sortie, "Author"), "Ombrelune");
    EXPECT_EQ(champ(info.sortie, "ModDate"), "");
}

INSTANCIER_TABLE(Dates, DateDeCreation, CAS);

} // namespace
