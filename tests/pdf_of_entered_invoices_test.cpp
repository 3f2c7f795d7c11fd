// facture-pdf beside the firm's ledger, the invoices entered by
// facture-journal as a clerk enters them: an entered invoice is made with
// its mentions; one changed since, or whose firm's particulars are gone or
// wrong, is refused with its message and no PDF; each file of a call is
// judged on its own; and the ledger is never written. An invoice not
// entered is made byte for byte as without a ledger, and an entered one
// gives the same bytes on every run.
#include "support/case_name.hpp"
#include "support/corpus.hpp"
#include "support/pdf_readers.hpp"
#include "support/pdf_runs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

const std::string F = "Martin20150305_1";
const std::string G = "Dupont20150305_1";
const std::string FACTURE = attenduDuCorpus("one_article.fichier");
const std::string AUTRE_FACTURE = attenduDuCorpus("two_articles.fichier");
// The SHA-256 of the name F, as sha256sum gives it.
const std::string NOM_DE_F = "6fe5de2270c277b01152b24fb66ce21cb857d75a1d916838b436df855777632d";
const std::string ENTREPRISE = "tva = BE0123456749\niban = BE68539007547034\n";

std::vector<Entree> facturier(const std::string &dossier = "facturier") {
    return {::dossier(dossier), fichier(dossier + "/entreprise", ENTREPRISE),
            fichier(dossier + "/clients", "")};
}

std::vector<Entree> plus(std::vector<Entree> entrees, const std::vector<Entree> &autres) {
    entrees.insert(entrees.end(), autres.begin(), autres.end());
    return entrees;
}

struct Cas {
    const char *nom;
    std::vector<Entree> avant;
    std::vector<std::string> inscrites; // entered before the run, in order
    std::vector<Entree> ensuite;        // written over or added after they are entered
    std::vector<std::string> retires;   // removed after they are entered
    std::vector<std::string> arguments;
    std::string erreurs;
    int statut;
    std::vector<Entree> apres; // what the folder holds afterwards, but for the ledger's own
    std::string panne = "";
};

const Cas CAS[] = {
    {"une facture inscrite est faite",
     plus(facturier(), {fichier(F, FACTURE)}),
     {F},
     {},
     {},
     {F},
     "",
     0,
     {fichier(F, FACTURE), fichier(F + ".pdf", UN_PDF)}},
    {"une facture non inscrite dans un facturier est faite",
     plus(facturier(), {fichier(F, FACTURE), fichier(G, AUTRE_FACTURE)}),
     {G},
     {},
     {},
     {F},
     "",
     0,
     {fichier(F, FACTURE), fichier(G, AUTRE_FACTURE), fichier(F + ".pdf", UN_PDF)}},
    {"une facture changee depuis son inscription est refusee",
     plus(facturier(), {fichier(F, FACTURE)}),
     {F},
     {fichier(F, AUTRE_FACTURE)},
     {},
     {F},
     "facture-pdf: " + F +
         ": facture modifiée depuis son inscription au facturier sous le numéro 2015-0001 : pas "
         "de PDF (une correction est une nouvelle facture)\n",
     1,
     {fichier(F, AUTRE_FACTURE)}},
    // The other way round: the digest read is then on the other side of
    // the one entered, whichever it is.
    {"une facture changee dans l autre sens est refusee",
     plus(facturier(), {fichier(F, AUTRE_FACTURE)}),
     {F},
     {fichier(F, FACTURE)},
     {},
     {F},
     "facture-pdf: " + F +
         ": facture modifiée depuis son inscription au facturier sous le numéro 2015-0001 : pas "
         "de PDF (une correction est une nouvelle facture)\n",
     1,
     {fichier(F, FACTURE)}},
    {"une facture inscrite sans les coordonnees de l entreprise est refusee",
     plus(facturier(), {fichier(F, FACTURE)}),
     {F},
     {},
     {"facturier/entreprise"},
     {F},
     "facture-pdf: facturier/entreprise: fichier introuvable : le numéro de TVA et l'IBAN de "
     "l'entreprise y sont attendus\n",
     1,
     {fichier(F, FACTURE)}},
    {"une facture inscrite dont l entreprise a un numero de TVA faux est refusee",
     plus(facturier(), {fichier(F, FACTURE)}),
     {F},
     {fichier("facturier/entreprise", "tva = BE0123456748\niban = BE68539007547034\n")},
     {},
     {F},
     "facture-pdf: facturier/entreprise:1: numéro de TVA « BE0123456748 » invalide : ses deux "
     "derniers chiffres ne vérifient pas les huit premiers\n",
     1,
     {fichier(F, FACTURE)}},
    {"une facture nommee avec son dossier prend le facturier de ce dossier",
     plus({dossier("caisse")},
          plus(facturier("caisse/facturier"), {fichier("caisse/" + F, FACTURE)})),
     {"caisse/" + F},
     {},
     {},
     {"./caisse/" + F},
     "",
     0,
     {dossier("caisse"), fichier("caisse/" + F, FACTURE), fichier("caisse/" + F + ".pdf", UN_PDF)}},
    {"dans un lot chaque facture est jugee a part",
     plus(facturier(), {fichier(F, FACTURE), fichier(G, FACTURE), fichier("Autre", FACTURE)}),
     {F, G},
     {fichier(G, AUTRE_FACTURE)},
     {},
     {G, "Autre", F},
     "facture-pdf: " + G +
         ": facture modifiée depuis son inscription au facturier sous le numéro 2015-0002 : pas "
         "de PDF (une correction est une nouvelle facture)\n",
     1,
     {fichier(F, FACTURE), fichier(G, AUTRE_FACTURE), fichier("Autre", FACTURE),
      fichier(F + ".pdf", UN_PDF), fichier("Autre.pdf", UN_PDF)}},
    {"un facturier qui n est pas un dossier",
     {fichier("facturier", ""), fichier(F, FACTURE)},
     {},
     {},
     {},
     {F},
     "facture-pdf: facturier/noms/" + NOM_DE_F + ": ouverture impossible (N'est pas un dossier)\n",
     1,
     {fichier(F, FACTURE)}},
    {"un facturier qui ne s examine pas",
     plus(facturier(), {fichier(F, FACTURE)}),
     {F},
     {},
     {},
     {F},
     "facture-pdf: " + F +
         ": facturier « facturier » impossible à examiner (Permission non accordée)\n",
     1,
     {fichier(F, FACTURE)},
     "acceder:1:13"},
};

class FactureInscrite : public testing::TestWithParam<Cas> {};

// The ledger's own entries (its entries and their name links), as they are.
std::vector<Entree> duFacturier(const std::string &dossier) {
    std::vector<Entree> entrees = inventorier(dossier);
    std::erase_if(entrees, [](const Entree &entree) {
        return entree.nom.find("facturier/journal") == std::string::npos &&
               entree.nom.find("facturier/noms") == std::string::npos;
    });
    return entrees;
}

TEST_P(FactureInscrite, ErreursStatutEtFichiersLaissesLeFacturierIntact) {
    const Cas &ligne = GetParam();
    const DossierTemporaire dossier;
    preparerDossier(dossier.chemin(), ligne.avant);
    if (!ligne.inscrites.empty()) {
        inscrire(dossier.chemin(), ligne.inscrites);
    }
    for (const Entree &entree : ligne.ensuite) {
        std::ofstream(dossier.chemin() + "/" + entree.nom, std::ios::binary | std::ios::trunc)
            << entree.contenu;
    }
    for (const std::string &nom : ligne.retires) {
        std::filesystem::remove(dossier.chemin() + "/" + nom);
    }
    const std::vector<Entree> journal = duFacturier(dossier.chemin());
    Lancement lancement = lancementPdf(ligne.arguments);
    surLaCouture(&lancement, ligne.panne);
    const Issue run = executerDans(lancement, dossier.chemin());
    EXPECT_EQ(run.erreurs, ligne.erreurs);
    EXPECT_EQ(resume(run), "exit " + std::to_string(ligne.statut));
    EXPECT_EQ(run.sortie, "");
    std::vector<Entree> attendues = ligne.apres;
    for (const Entree &entree : ligne.avant) {
        if (entree.nom.starts_with("facturier") || entree.nom.starts_with("caisse/facturier")) {
            attendues.push_back(entree);
        }
    }
    for (const Entree &entree : ligne.ensuite) {
        if (entree.nom.starts_with("facturier")) {
            std::erase_if(attendues, [&](const Entree &e) { return e.nom == entree.nom; });
            attendues.push_back(entree);
        }
    }
    for (const std::string &nom : ligne.retires) {
        std::erase_if(attendues, [&](const Entree &e) { return e.nom == nom; });
    }
    attendues = plus(attendues, journal);
    std::vector<Entree> laisses = sansPdfs(inventorier(dossier.chemin()));
    EXPECT_EQ(decrire(laisses), decrire(attendues));
}

INSTANCIER_TABLE_ESSAI(Cas, FactureInscrite, CAS, panne);

// The PDF of the invoice chemin (F by default) made in a folder prepared
// with these entries, those named by inscrites entered first in the
// folder ou.
std::string pdfDeF(const std::vector<Entree> &avant, const std::vector<std::string> &inscrites,
                   const std::string &chemin = F, const std::string &ou = ".") {
    const DossierTemporaire dossier;
    preparerDossier(dossier.chemin(), avant);
    if (!inscrites.empty()) {
        inscrire(dossier.chemin() + "/" + ou, inscrites);
    }
    const Issue run = executerDans(lancementPdf({chemin}), dossier.chemin());
    EXPECT_EQ(resume(run), "exit 0") << run.erreurs;
    return lireFichier(dossier.chemin() + "/" + chemin + ".pdf");
}

// The page's text as mutool reads it, a line for each line of a block.
std::string texteDuPdf(const std::string &pdf) {
    const Execution mutool =
        lirePdfAvec({"/usr/bin/mutool", "draw", "-F", "txt", "-o", "-", "document.pdf"}, pdf);
    EXPECT_EQ(resume(mutool), "exit 0") << mutool.erreurs;
    return mutool.sortie;
}

// Named with its folder, an entered invoice is found in that folder's
// ledger by its own name, which is its reference on the page.
TEST(FactureInscrite, NommeeAvecSonDossierMontreSonNumeroEtSonNom) {
    const std::string texte =
        texteDuPdf(pdfDeF(plus({dossier("caisse")}, plus(facturier("caisse/facturier"),
                                                         {fichier("caisse/" + F, FACTURE)})),
                          {F}, "caisse/" + F, "caisse"));
    EXPECT_NE(texte.find("\nNuméro\n2015-0001\n\nRéférence\n" + F + "\n"), std::string::npos)
        << texte;
}

TEST(FactureNonInscrite, FaiteOctetPourOctetCommeSansFacturier) {
    const std::string sansFacturier = pdfDeF({fichier(F, FACTURE)}, {});
    EXPECT_EQ(pdfDeF({dossier("facturier"), fichier(F, FACTURE)}, {}), sansFacturier);
    EXPECT_EQ(pdfDeF(plus(facturier(), {fichier(F, FACTURE), fichier(G, AUTRE_FACTURE)}), {G}),
              sansFacturier);
    EXPECT_NE(pdfDeF(plus(facturier(), {fichier(F, FACTURE)}), {F}), sansFacturier);
}

TEST(FactureInscrite, LesMemesOctetsAChaqueFois) {
    const std::vector<Entree> avant = plus(facturier(), {fichier(F, FACTURE)});
    const std::string premier = pdfDeF(avant, {F});
    EXPECT_EQ(pdfDeF(avant, {F}), premier);
}

// The firm's IBAN under PAIEMENT, in groups of four characters, the last
// one shorter when its length is not a multiple of four, with nothing
// after it, as mutool reads the line: a Belgian IBAN (16 characters), a
// German one (22) and a Norwegian one (15), each valid.
struct Iban {
    const char *nom;
    std::string iban;
    std::string imprime;
};

const Iban IBANS[] = {
    {"belge", "BE68539007547034", "BE68 5390 0754 7034"},
    {"allemand", "DE89370400440532013000", "DE89 3704 0044 0532 0130 00"},
    {"norvegien", "NO9386011117947", "NO93 8601 1117 947"},
};

class IbanImprime : public testing::TestWithParam<Iban> {};

TEST_P(IbanImprime, ParGroupesDeQuatre) {
    const std::vector<Entree> avant = {
        dossier("facturier"),
        fichier("facturier/entreprise", "tva = BE0123456749\niban = " + GetParam().iban + "\n"),
        fichier("facturier/clients", ""), fichier(F, FACTURE)};
    const std::string texte = texteDuPdf(pdfDeF(avant, {F}));
    EXPECT_NE(texte.find("\nIBAN\n" + GetParam().imprime + "\n"), std::string::npos) << texte;
}

INSTANCIER_TABLE(Iban, IbanImprime, IBANS);

} // namespace
