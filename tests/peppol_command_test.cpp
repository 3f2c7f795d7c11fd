// facture-peppol run as a clerk runs it, on a folder holding invoice files
// and their ledger: what it writes, on which file, with which message and
// status; and every e-invoice it makes judged by the official rules.
#include "ledger/ledger.hpp"
#include "savedinvoice/amounts.hpp"
#include "support/case_name.hpp"
#include "support/corpus.hpp"
#include "support/peppol_judge.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// File name shared by all the single-invoice cases. inscription() files the entry under it and
// ligne() puts it in the expected messages, so the three stay in step.
constexpr char NOM[] = "Martin20150305_1";
// Content of facturier/entreprise, one key and value per line. The last refusal case leaves this
// file out and expects a message asking for the VAT number and the IBAN.
constexpr char ENTREPRISE[] = "tva = BE0123456749\niban = BE68539007547034\nbic = GKCCBEBB\n";
constexpr char TVA_CLIENT[] = "BE0987654394";

// Returns a fresh string on each call, so a case may alter its own copy while the ledger entry is
// still built from the unaltered bytes.
std::string facture() {
    return attenduDuCorpus("two_articles.fichier");
}

// The entry the ledger would hold, at its place ordre, for the invoice
// of these bytes under that name.
std::string inscription(const std::string &octets, const std::string &tvaClient, uint64_t ordre = 1,
                        const std::string &nom = NOM) {
    // A false result from lireFacture means the bytes were read. The check is an EXPECT because
    // gtest's ASSERT macros need a function returning void, and this one returns the entry.
    FactureLue lue{};
    EXPECT_FALSE(lireFacture(octets, &lue));
    const MontantsFacture m = montantsFacture(&lue);
    char date[48];
    snprintf(date, sizeof date, "%02d/%02d/%02d", lue.jour, lue.mois, lue.annee);
    // The series year is fixed at 2015 whatever the invoice's own date, and ordre serves both as
    // the place in the ledger and as the number in the series. Place 1 gives 2015-0001, the number
    // the expected messages and documents quote.
    const std::string numero = numeroDansSerie(2015, static_cast<uint32_t>(ordre));
    // Fields are given by position and must follow the order in which Inscription declares them.
    // The fingerprint of the bytes ties the entry to one exact content of the invoice file.
    const Inscription entree{ordre,
                             numero,
                             nom,
                             date,
                             "04/04/2015",
                             lue.client.nom,
                             tvaClient,
                             m.totalHTVA,
                             m.tva,
                             m.totalTVAC,
                             empreinte(octets),
                             {{2015, static_cast<uint32_t>(ordre), date}}};
    return ecrireInscription(&entree);
}

// The invoice file, the firm's particulars, and the invoice entered with
// the client's VAT number (none for a private client).
std::vector<Entree> dossierDe(const std::string &octets, const std::string &tvaClient,
                              bool avecEntreprise = true) {
    std::vector<Entree> entrees{fichier(NOM, octets), dossier("facturier"),
                                dossier("facturier/journal"), dossier("facturier/noms")};
    if (avecEntreprise) {
        entrees.push_back(fichier("facturier/entreprise", ENTREPRISE));
    }
    // The entry is made from facture(), not from octets. Passing other bytes therefore gives a
    // folder whose invoice no longer matches its entry, which is how the changed-invoice case is
    // built.
    const std::string entree = inscription(facture(), tvaClient);
    entrees.push_back(fichier("facturier/journal/000000001", entree));
    // The same entry is stored twice, under its nine-digit place in journal and under the
    // fingerprint of the invoice's name in noms. Both copies must hold the same text.
    entrees.push_back(fichier("facturier/noms/" + empreinte(NOM), entree));
    return entrees;
}

// Callers pass only options and file names; the program's path is put in front here, as argv
// needs. The folder is taken by value, so the caller's list stays intact for comparison after the
// run.
Execution peppol(std::vector<std::string> arguments, std::vector<Entree> preparation) {
    arguments.insert(arguments.begin(),
                     programmeChoisi("FACTURE_PEPPOL_PROGRAMME", FACTURE_PEPPOL_BINAIRE));
    return executer(Lancement{.argv = arguments, .preparation = std::move(preparation)});
}

// Builds a message about the invoice itself. Messages about a file under facturier name that path
// instead, so those cases write out their full text.
std::string ligne(const std::string &texte) {
    return std::string("facture-peppol: ") + NOM + ": " + texte + "\n";
}

// Each refusal: its message, status 1, and the folder as it was.
struct Refus {
    const char *nom;
    // Used twice, to lay out the folder before the run and as the state expected after it.
    std::vector<Entree> dossier;
    std::string erreurs;
};

std::vector<Refus> refus() {
    std::string changee = facture();
    // One added letter is enough to change the fingerprint. The corpus invoice must contain
    // "Martin", since replace throws when find returns npos.
    changee.replace(changee.find("Martin"), 6, "Martine");
    // Each case departs from a complete folder in one respect that decides the message. The
    // damaged entry sits only in noms while journal is empty, and the expected message names the
    // noms path.
    return {
        {"une facture absente du facturier",
         {fichier(NOM, facture()), dossier("facturier"), dossier("facturier/journal"),
          dossier("facturier/noms"), fichier("facturier/entreprise", ENTREPRISE)},
         ligne("facture absente du facturier : inscrivez-la d'abord : facture-journal inscrire " +
               std::string(NOM))},
        {"un client prive", dossierDe(facture(), ""),
         ligne("client privé (absent de facturier/clients) : envoyez-lui le PDF")},
        {"une facture changee depuis son inscription", dossierDe(changee, TVA_CLIENT),
         ligne("facture changée depuis son inscription sous le numéro 2015-0001 : une facture "
               "inscrite ne change plus, une correction est une nouvelle facture")},
        {"une facture introuvable",
         {dossier("facturier"), fichier("facturier/entreprise", ENTREPRISE)},
         ligne("fichier introuvable")},
        {"une inscription endommagee",
         {fichier(NOM, facture()), dossier("facturier"), dossier("facturier/journal"),
          dossier("facturier/noms"), fichier("facturier/entreprise", ENTREPRISE),
          fichier("facturier/noms/" + empreinte(NOM), "abimee\n")},
         "facture-peppol: facturier/noms/" + empreinte(NOM) +
             ": inscription endommagée (ligne 1 : ce n'est pas une inscription de cette "
             "version)\n"},
        {"sans les donnees de l'entreprise", dossierDe(facture(), TVA_CLIENT, false),
         "facture-peppol: facturier/entreprise: fichier introuvable : le numéro de TVA et "
         "l'IBAN de l'entreprise y sont attendus\n"},
    };
}

class Refuse : public testing::TestWithParam<Refus> {};

// Standard output must be empty too, so a refusal cannot leave part of a document there.
TEST_P(Refuse, DitPourquoiEtNeLaisseRien) {
    const Refus &cas = GetParam();
    const Execution run = peppol({NOM}, cas.dossier);
    EXPECT_EQ(resume(run), "exit 1");
    EXPECT_EQ(run.sortie, "");
    EXPECT_EQ(run.erreurs, cas.erreurs);
    EXPECT_EQ(ecartDossier(run.dossier.chemin(), cas.dossier), "");
}

// gtest accepts only letters, digits and underscores in a test name, so the free-text nom, with
// its spaces and apostrophes, goes through nomDeCas.
INSTANTIATE_TEST_SUITE_P(FacturePeppol, Refuse, testing::ValuesIn(refus()),
                         [](const auto &info) { return nomDeCas(info.param.nom); });

std::string deposer(const std::string &dossier, const std::string &nom, const std::string &octets) {
    const std::string chemin = dossier + "/" + nom;
    // The stream is a temporary, closed at the end of this statement, so the bytes are written out
    // before the path is handed to a reader. Binary mode keeps them unchanged.
    std::ofstream(chemin, std::ios::binary) << octets;
    return chemin;
}

// Made beside the invoice, on standard output, and with the client's own
// reference: the same document but for that reference, which the rules
// accept.
TEST(FacturePeppol, FaitLeDocumentACoteSurLaSortieEtAvecLaReferenceDuClient) {
    const std::vector<Entree> entrees = dossierDe(facture(), TVA_CLIENT);
    const Execution aCote = peppol({NOM}, entrees);
    EXPECT_EQ(resume(aCote), "exit 0");
    EXPECT_EQ(aCote.erreurs, "");
    const std::string xml = lireFichier(aCote.dossier.chemin() + "/" + NOM + ".xml");
    std::vector<Entree> attendues = entrees;
    // The new file's expected content is what was just read from it, so this comparison shows only
    // that nothing else in the folder changed. The document itself is judged at the end of the
    // test.
    attendues.push_back(fichier(std::string(NOM) + ".xml", xml));
    EXPECT_EQ(ecartDossier(aCote.dossier.chemin(), attendues), "");

    const Execution sortie = peppol({"-o", "-", NOM}, entrees);
    EXPECT_EQ(resume(sortie), "exit 0");
    EXPECT_EQ(sortie.sortie, xml);
    EXPECT_EQ(ecartDossier(sortie.dossier.chemin(), entrees), "");

    // The reference holds angle brackets and an ampersand on purpose: they must come out escaped,
    // or the XML would be malformed.
    const Execution reference = peppol({"--reference", "PO-4711 <A&B>", NOM}, entrees);
    EXPECT_EQ(resume(reference), "exit 0");
    std::string attendu = xml;
    const std::string numero = "<cbc:BuyerReference>2015-0001</cbc:BuyerReference>";
    // Without --reference the ledger number stands as the buyer's reference. The check is an
    // ASSERT because the replace below would throw if that element were missing.
    ASSERT_NE(attendu.find(numero), std::string::npos);
    attendu.replace(attendu.find(numero), numero.size(),
                    "<cbc:BuyerReference>PO-4711 &lt;A&amp;B&gt;</cbc:BuyerReference>");
    EXPECT_EQ(lireFichier(reference.dossier.chemin() + "/" + NOM + ".xml"), attendu);

    // Must stay alive until valider has read both files.
    const DossierTemporaire juges;
    const Issue issue =
        valider({deposer(juges.chemin(), "a.xml", xml), deposer(juges.chemin(), "b.xml", attendu)});
    EXPECT_EQ(resume(issue), "exit 0");
    EXPECT_EQ(issue.sortie, "");
}

// A standard descriptor the caller closed, which /dev/null cannot take:
// said, and nothing made.
TEST(FacturePeppol, UnDescripteurFermeQuiNePeutEtreRouvertEstDit_essai) {
    const std::vector<Entree> entrees = dossierDe(facture(), TVA_CLIENT);
    // This test needs another binary, an environment variable and a closed descriptor, so it
    // builds its Lancement directly instead of going through peppol().
    Lancement lancement{.argv = {FACTURE_PEPPOL_ESSAI_BINAIRE, NOM},
                        .preparation = entrees,
                        .environnement = {{"FACTURE_PDF_ESSAI_ECHEC", "ouvrir:1:24"}}};
    // Closing descriptor 0 is what makes the program open /dev/null in its place, the step whose
    // failure is expected here.
    lancement.descripteursFermes = {0};
    const Execution run = executer(lancement);
    EXPECT_EQ(resume(run), "exit 1");
    EXPECT_EQ(run.erreurs, "facture-peppol: /dev/null: ouverture impossible à la place d'un "
                           "descripteur standard fermé (Trop de fichiers ouverts)\n");
    EXPECT_EQ(ecartDossier(run.dossier.chemin(), entrees), "");
}

TEST(FacturePeppol, RefuseUneReferencePourPlusieursFichiers) {
    // The same name given twice still counts as two files. The folder is empty, yet the expected
    // message concerns usage, with status 2 rather than the 1 of a refusal, so the arguments are
    // checked before any file is looked for.
    const Execution run = peppol({"--reference", "R", NOM, NOM}, {});
    EXPECT_EQ(resume(run), "exit 2");
    EXPECT_EQ(run.erreurs, "facture-peppol: --reference ne s'emploie qu'avec un seul FICHIER\n"
                           "Saisissez « facture-peppol --help » pour plus d'informations.\n");
}

// Hundreds of entered invoices in one call, shared among workers: each
// document passes the rules, and the bytes are those of one process.
TEST(FacturePeppol, DesCentainesDeFacturesEnUnAppelPassentLesRegles) {
    const std::vector<std::string> corpus = fichiersAttendusDuCorpus();
    std::vector<Entree> entrees{dossier("facturier"), dossier("facturier/journal"),
                                dossier("facturier/noms"),
                                fichier("facturier/entreprise", ENTREPRISE)};
    std::vector<std::string> noms;
    for (uint64_t i = 1; i <= 240; ++i) {
        const std::string nom = "Client" + std::to_string(i) + "_1";
        // Walks round the corpus, which must not be empty. With 10 files, invoices 1 and 11 would
        // share their bytes and differ only in name and number.
        const std::string octets = attenduDuCorpus(corpus[i % corpus.size()]);
        const std::string entree = inscription(octets, TVA_CLIENT, i, nom);
        char place[16];
        // Pads to nine digits, so 240 becomes 000000240, the form the journal's file names take.
        snprintf(place, sizeof place, "%09llu", static_cast<unsigned long long>(i));
        entrees.push_back(fichier(nom, octets));
        entrees.push_back(fichier(std::string("facturier/journal/") + place, entree));
        entrees.push_back(fichier("facturier/noms/" + empreinte(nom), entree));
        noms.push_back(nom);
    }
    // Named from the current folder, as a shell's glob "./*" gives them.
    std::vector<std::string> quatre = {"-j", "4"};
    for (const std::string &nom : noms) {
        // The noms entries are filed under the fingerprint of the bare name, so these paths are
        // found only if the leading "./" is left out of the lookup.
        quatre.push_back("./" + nom);
    }
    const Execution enQuatre = peppol(quatre, entrees);
    EXPECT_EQ(resume(enQuatre), "exit 0");
    EXPECT_EQ(enQuatre.erreurs, "");
    // This run uses bare names, so the comparison below also shows that the "./" form leaves the
    // documents unchanged.
    std::vector<std::string> un = {"-j", "1"};
    un.insert(un.end(), noms.begin(), noms.end());
    const Execution enUn = peppol(un, entrees);
    EXPECT_EQ(resume(enUn), "exit 0");
    std::vector<std::string> documents;
    for (const std::string &nom : noms) {
        const std::string chemin = enQuatre.dossier.chemin() + "/" + nom + ".xml";
        EXPECT_EQ(lireFichier(chemin), lireFichier(enUn.dossier.chemin() + "/" + nom + ".xml"));
        documents.push_back(chemin);
    }
    // Only the four-worker documents are judged, in a single call; the others were just compared
    // with them byte for byte.
    const Issue issue = valider(documents);
    EXPECT_EQ(resume(issue), "exit 0");
    EXPECT_EQ(issue.sortie, "");
}

} // namespace
