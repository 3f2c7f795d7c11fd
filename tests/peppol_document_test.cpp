// The e-invoice made of an entered invoice's records, judged by the
// official rules (valider) and its amounts by Python's decimal
// arithmetic: the saved invoices of the corpus, the widest and the
// strangest that facture can save, and hundreds made in bulk.
#include "peppol/peppol.hpp"

#include "render/render.hpp"
#include "support/bytes.hpp"
#include "support/client_record.hpp"
#include "support/corpus.hpp"
#include "support/decimal_amounts.hpp"
#include "support/directory.hpp"
#include "support/peppol_judge.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

const Entreprise FIRME{"BE0123456749", "BE68539007547034", "GKCCBEBB", 30};
constexpr char TVA_CLIENT[] = "BE0987654394";

FactureLue lue(const std::string &octets) {
    FactureLue facture{};
    const std::optional<ErreurLecture> erreur = lireFacture(octets, &facture);
    if (erreur) {
        throw std::runtime_error("not an invoice: " + erreur->message);
    }
    return facture;
}

// The invoice file facture saves of these records.
FactureLue sauvee(Date date, const Client &c, std::vector<Article> articles) {
    Facture facture{c, {articles.data(), static_cast<uint32_t>(articles.size())}};
    return lue(ecritEnFichier(&date, &facture));
}

Client clientDe(const char *nom, const char *rue = "Rue Haute", const char *localite = "Mons") {
    return client(nom, rue, "12", localite, 7000, "04 123 456", "achats@martin.be", {1, 1, 1980});
}

Inscription inscriptionDe(const FactureLue &f, const std::string &tva = TVA_CLIENT) {
    char date[48];
    snprintf(date, sizeof date, "%02d/%02d/%d", f.jour, f.mois, f.annee);
    return {7,  "2015-0007", "Martin20150305_1",   date, "04/04/2015", f.client.nom, tva, "",
            "", "",          std::string(64, 'a'), {}};
}

struct Cas {
    std::string titre;
    FactureLue facture;
};

const std::string W32(32, 'W');
const std::string W34(34, 'W');

// The widest and strangest invoices facture saves.
std::vector<Cas> casExtremes() {
    const Client large = client(W32.c_str(), W32.c_str(), W32.c_str(), W32.c_str(), INT32_MIN,
                                std::string(11, 'W').c_str(), W32.c_str(), {1, 1, 1980});
    return {
        {"les champs les plus larges, les plus grands montants portes",
         sauvee({31, 12, 9999}, large,
                {article(W34.c_str(), 6.0e14F, 1), article(W34.c_str(), 1.0e13F, 20),
                 article(W34.c_str(), 0.01F, INT32_MAX)})},
        {"le plus grand avoir porte",
         sauvee({31, 12, 9999}, large,
                {article(W34.c_str(), -6.0e14F, 1), article(W34.c_str(), -1.0e13F, 20),
                 article(W34.c_str(), -0.01F, INT32_MIN)})},
        {"des quantites negatives, une remise, un prix nul",
         sauvee(
             {5, 3, 2015}, clientDe("Martin"),
             {article("Avoir", -12.5F, 20), article("Retour", 3.99F, -3), article("Rien", 0, 0)})},
        {"un avoir remis", sauvee({5, 3, 2015}, clientDe("Martin"),
                                  {article("Retour", 12.35F, -25), article("Velo", 0.01F, 1)})},
        {"une TVA d'un demi centime",
         sauvee({5, 3, 2015}, clientDe("Martin"), {article("Velo", 692.5F, 1)})},
        {"une remise au millieme", sauvee({29, 2, 2024}, clientDe("Martin"),
                                          {article("Vis", 0.01F, 21), article("Clou", 0.05F, 33)})},
        {"des noms accentues et non latins",
         sauvee({29, 2, 2024}, clientDe("山田太郎", "漢字漢字漢字漢字漢字", "Liège"),
                {article("日本語の長い名前です。", 1.5F, 3), article("Ça̋va", 2, 20)})},
        {"des octets de controle et du UTF-8 invalide",
         sauvee({1, 1, 2020}, clientDe("Du\x01pont\x1b", "rue\x01\x02\x7f", "caf\xc3 \xff\xfe"),
                {article("x\x01y\xe2\x82", 4, 1), article("del\x7f\x0e\x1f", 1, 1)})},
        {"des non-caracteres et des separateurs de ligne",
         sauvee({5, 3, 2015}, clientDe("N\xef\xbf\xbe\u2028", "Rue\uFDD0", "M\u2029"),
                {article("A\xef\xbf\xbf", 1, 1), article("B\xf4\x8f\xbf\xbf", 2, 2)})},
        {"le balisage dans chaque texte",
         sauvee({5, 3, 2015}, clientDe("<a>&amp;\"'", "]]>&", "&lt;"),
                {article("<b>&</b>", 1, 1)})},
    };
}

std::vector<Cas> casDuCorpus() {
    std::vector<Cas> table;
    for (const std::string &nom : fichiersAttendusDuCorpus()) {
        table.push_back({"corpus " + nom, lue(attenduDuCorpus(nom))});
    }
    return table;
}

// Invoices in bulk, each of its prices and quantities drawn from a small
// generator, so that every case is the same on every run.
std::vector<Cas> casEnNombre(size_t nombre) {
    std::vector<Cas> table;
    uint64_t graine = 88172645463325252ULL;
    const auto tirer = [&graine](uint64_t borne) {
        graine ^= graine << 13;
        graine ^= graine >> 7;
        graine ^= graine << 17;
        return static_cast<int64_t>(graine % borne);
    };
    for (size_t i = 0; i < nombre; ++i) {
        std::vector<Article> articles;
        const int64_t lignes = 1 + tirer(3);
        for (int64_t l = 0; l < lignes; ++l) {
            const float prix = static_cast<float>(tirer(2000000) - 200000) / 100.0F;
            articles.push_back(article(("Article" + std::to_string(l)).c_str(), prix,
                                       static_cast<int32_t>(tirer(80) - 10)));
        }
        table.push_back({"en nombre " + std::to_string(i),
                         sauvee({static_cast<int32_t>(1 + tirer(28)),
                                 static_cast<int32_t>(1 + tirer(12)), 2026},
                                clientDe(("Client " + std::to_string(i)).c_str()), articles)});
    }
    return table;
}

std::string oppose(const std::string &montant) {
    if (montant.starts_with('-')) {
        return montant.substr(1);
    }
    return montant == "0.00" ? montant : "-" + montant;
}

// What the document must show of the amounts Python counted.
std::string attendus(const MontantsFacture &m) {
    const bool avoir = m.totalHTVA.starts_with('-');
    std::string ligne = avoir ? "CreditNote" : "Invoice";
    std::vector<std::string> montants = m.lignes;
    montants.insert(montants.end(), {m.totalHTVA, m.tva, m.totalTVAC});
    for (const std::string &montant : montants) {
        ligne += " " + (avoir ? oppose(montant) : montant);
    }
    return ligne;
}

std::string efacture(const FactureLue &facture, const Inscription &inscription,
                     const std::string &reference = "2015-0007") {
    const MontantsFacture montants = montantsFacture(&facture);
    const auto document = ecrireEfacture({&facture, &montants, &inscription, &FIRME, reference});
    if (const RefusEfacture *refus = std::get_if<RefusEfacture>(&document)) {
        throw std::runtime_error("refused: " + refus->message);
    }
    return std::get<std::string>(document);
}

std::string deposer(const DossierTemporaire &dossier, const std::string &nom,
                    const std::string &octets) {
    const std::string chemin = dossier.chemin() + "/" + nom;
    std::ofstream(chemin, std::ios::binary) << octets;
    return chemin;
}

// Every e-invoice of the table passes the rules, without a warning, and
// shows exactly the amounts Python counts.
void juger(const std::vector<Cas> &table) {
    DossierTemporaire dossier;
    std::vector<std::string> chemins;
    std::vector<FactureLue> factures;
    for (size_t i = 0; i < table.size(); ++i) {
        const Cas &cas = table[i];
        chemins.push_back(deposer(dossier, std::to_string(i) + ".xml",
                                  efacture(cas.facture, inscriptionDe(cas.facture))));
        factures.push_back(cas.facture);
    }
    const Issue issue = valider(chemins);
    EXPECT_EQ(resume(issue), "exit 0");
    EXPECT_EQ(issue.sortie, "");
    const std::vector<MontantsFacture> python = montantsSelonPython(factures);
    const std::vector<std::string> lus = montantsDesDocuments(chemins);
    ASSERT_EQ(lus.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].titre);
        EXPECT_EQ(lus[i], attendus(python[i]));
    }
}

TEST(EFacture, LesFacturesDuCorpusEtLesPlusEtrangesPassentLesReglesAuCentimePres) {
    std::vector<Cas> table = casDuCorpus();
    for (Cas &cas : casExtremes()) {
        table.push_back(std::move(cas));
    }
    juger(table);
}

TEST(EFacture, TroisCentsFacturesFaitesEnNombrePassentLesReglesAuCentimePres) {
    juger(casEnNombre(300));
}

} // namespace
