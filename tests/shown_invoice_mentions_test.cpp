// The mentions of an entered invoice as the page shows them: each text of
// the ledger made visible as a typed text is, so that a byte the ledger
// holds can neither break a line nor be dropped; an invoice not entered
// has none.
#include "savedinvoice/shown_invoice.hpp"

#include "support/corpus.hpp"

#include <gtest/gtest.h>

#include <string>

// Found by GoogleTest beside the record, in its namespace.
void PrintTo(const MentionsLegales &m, std::ostream *flux) {
    *flux << '{' << m.numero << '|' << m.tvaFirme << '|' << m.iban << '|' << m.bic << '|'
          << m.echeance << '|' << m.tvaClient << '}';
}

namespace {

FactureLue exemple() {
    FactureLue facture{};
    EXPECT_FALSE(lireFacture(attenduDuCorpus("one_article.fichier"), &facture).has_value());
    return facture;
}

TEST(MentionsMontrees, AucunePourUneFactureNonInscrite) {
    const FactureLue facture = exemple();
    EXPECT_FALSE(montrerFacture(&facture, "Martin20150305_1").mentions.has_value());
}

TEST(MentionsMontrees, ChacuneRendueVisible) {
    const FactureLue facture = exemple();
    struct Cas {
        const char *titre;
        MentionsLegales inscrites;
        MentionsLegales montrees;
    };
    const Cas table[] = {
        {"telles quelles",
         {"2015-0001", "BE0123456749", "BE68539007547034", "GEBABEBB", "04/04/2015",
          "BE0987654321"},
         {"2015-0001", "BE0123456749", "BE68539007547034", "GEBABEBB", "04/04/2015",
          "BE0987654321"}},
        {"un client particulier, sans BIC",
         {"2015-0002", "BE0123456749", "BE68539007547034", "", "04/04/2015", ""},
         {"2015-0002", "BE0123456749", "BE68539007547034", "", "04/04/2015", ""}},
        {"un octet de commande et un octet hors UTF-8 dans chacune",
         {"2015\n0001", "BE\x01", "BE\xff", "\x7f", "04\t04", "\xe2\x80\xa8"},
         {"2015\u240a0001", "BE\u2401", "BE\ufffd", "\u2421", "04\u240904", "\u2424"}},
    };
    for (const Cas &cas : table) {
        SCOPED_TRACE(cas.titre);
        const FactureMontree montree = montrerFacture(&facture, "Martin20150305_1", &cas.inscrites);
        ASSERT_TRUE(montree.mentions.has_value());
        EXPECT_EQ(*montree.mentions, cas.montrees);
        EXPECT_EQ(montree.reference, "Martin20150305_1");
    }
}

} // namespace
