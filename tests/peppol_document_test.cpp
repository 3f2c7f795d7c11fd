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

// The VAT numbers here are built to be valid Belgian enterprise numbers, whose last two digits are
// 97 minus the remainder of the first eight by 97: 1234567 leaves 48, hence 49. A new number must
// keep that property. FIRME's account and BIC come back as written in DEUX_ARTICLES, its VAT
// number both whole and, under scheme 0208, without BE.
const Entreprise FIRME{"BE0123456749", "BE68539007547034", "GKCCBEBB", 30};
// Differs from FIRME by its empty BIC alone, to have a document made and judged without one.
const Entreprise FIRME_SANS_BIC{"BE0123456749", "BE68539007547034", "", 30};
// The same check digits hold: 9876543 leaves 3 by 97, hence 94. The prefix BE matters too, since a
// number from another country is refused in the last test.
constexpr char TVA_CLIENT[] = "BE0987654394";

// Turns a reading error into an exception, so that an unreadable invoice fails its test with the
// reader's own message and no case goes on with a facture partly filled.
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
    // The Facture borrows the rows of the vector. Taking the vector by value keeps them alive
    // until ecritEnFichier has returned, and the result is then read back from those bytes: the
    // cases hold what survives a save, not what was typed.
    Facture facture{c, {articles.data(), static_cast<uint32_t>(articles.size())}};
    return lue(ecritEnFichier(&date, &facture));
}

// A client complete in all its fields, so that a case names just the text it is about and nothing
// else in it can cause a refusal.
Client clientDe(const char *nom, const char *rue = "Rue Haute", const char *localite = "Mons") {
    return client(nom, rue, "12", localite, 7000, "04 123 456", "achats@martin.be", {1, 1, 1980});
}

// The register entry that goes with an invoice: its date and client name are taken from the
// invoice itself, so the two agree, and the due date is 30 days later, 05/03/2015 giving
// 04/04/2015. An empty tva stands for a private client.
Inscription inscriptionDe(const FactureLue &f, const std::string &tva = TVA_CLIENT) {
    char date[48];
    // %02d pads but never cuts: year 7 gives "07", year 0 gives "00" and year 10000 keeps its five
    // digits, as the refusal messages below expect. The buffer holds three ints at their widest,
    // 11 characters each, with two slashes and the final zero: 36 bytes of the 48.
    snprintf(date, sizeof date, "%02d/%02d/%02d", f.jour, f.mois, f.annee);
    return {7,  "2015-0007", "Martin20150305_1",   date, echeance(date, 30), f.client.nom, tva, "",
            "", "",          std::string(64, 'a'), {}};
}

// One invoice to judge and the title that names it in a failure. The entreprise is borrowed: it
// must point to something that outlives the table, such as the two constants above, and a row that
// leaves it out gets FIRME.
struct Cas {
    std::string titre;
    FactureLue facture;
    const Entreprise *entreprise = &FIRME;
};

// The widest texts used below: 32 characters for the client's name, street, number, locality and
// e-mail, 34 for an article's name. The telephone has a width of its own, 11.
const std::string W32(32, 'W');
const std::string W34(34, 'W');

// The widest and strangest invoices facture saves.
std::vector<Cas> casExtremes() {
    // INT32_MIN as postcode is the longest an int32 can be written, ten digits and a sign.
    const Client large = client(W32.c_str(), W32.c_str(), W32.c_str(), W32.c_str(), INT32_MIN,
                                std::string(11, 'W').c_str(), W32.c_str(), {1, 1, 1980});
    // The first two rows stay just under the limit of 15 digits before the point: 6.0e14 plus 20
    // times 1.0e13 less a tenth is 7.8e14, about 9.44e14 with VAT. In the credit, the third row
    // multiplies two negatives and so runs against the other two. Others aim at rounding: 692.50
    // at 21% is 145.425, exactly half a cent, and 0.05 less a tenth is 0.045, which needs a third
    // decimal. The texts try what XML must escape or cannot carry.
    return {
        {"les champs les plus larges, les plus grands montants portes",
         sauvee({1, 12, 9999}, large,
                {article(W34.c_str(), 6.0e14F, 1), article(W34.c_str(), 1.0e13F, 20),
                 article(W34.c_str(), 0.01F, INT32_MAX)})},
        {"le plus grand avoir porte",
         sauvee({1, 12, 9999}, large,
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
        {"des champs vides, l'an 7, une entreprise sans BIC",
         sauvee({7, 7, 7}, client("Vide", "", "", "", 0, "", "", {1, 1, 1980}),
                {article("Rien", 1, 1)}),
         &FIRME_SANS_BIC},
        {"une rue sans numero",
         sauvee({5, 3, 2015},
                client("Rue", "Rue Haute", "", "Mons", 7000, "", "a@b.be", {1, 1, 1980}),
                {article("Velo", 1, 1)})},
        {"un numero sans rue",
         sauvee({5, 3, 2015}, client("Numero", "", "12", "", 7000, "04", "", {1, 1, 1980}),
                {article("Velo", 1, 1)})},
        {"le balisage dans chaque texte",
         sauvee({5, 3, 2015}, clientDe("<a>&amp;\"'", "]]>&", "&lt;"),
                {article("<b>&</b>", 1, 1)})},
    };
}

// Each title carries the file's name, so that a wrong amount points to its invoice in the corpus.
// A file that cannot be read throws from lue and ends the test.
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
    // The state of a xorshift generator. It must not be zero, for shifts and exclusive ors would
    // then give zero for ever.
    uint64_t graine = 88172645463325252ULL;
    // Gives a number from 0 to borne - 1, signed so that the callers can subtract an offset and go
    // below zero. Each call moves the shared state on: a draw added, removed or reordered changes
    // all the invoices after it.
    const auto tirer = [&graine](uint64_t borne) {
        graine ^= graine << 13;
        graine ^= graine >> 7;
        graine ^= graine << 17;
        return static_cast<int64_t>(graine % borne);
    };
    for (size_t i = 0; i < nombre; ++i) {
        std::vector<Article> articles;
        // One to three rows.
        const int64_t lignes = 1 + tirer(3);
        for (int64_t l = 0; l < lignes; ++l) {
            // Counted in whole cents and divided once, from -2000.00 to 17999.99: about one price
            // in ten is negative, so that some totals turn into credits.
            const float prix = static_cast<float>(tirer(2000000) - 200000) / 100.0F;
            // Quantities run from -10 to 69, on both sides of the 20 that earns the reduction in
            // DEUX_ARTICLES, and through zero.
            articles.push_back(article(("Article" + std::to_string(l)).c_str(), prix,
                                       static_cast<int32_t>(tirer(80) - 10)));
        }
        // The day stops at 28 to exist in every month. Day and month are drawn inside braces,
        // which C++ evaluates from left to right; as plain function arguments their order could
        // differ between compilers, and the cases with it.
        table.push_back({"en nombre " + std::to_string(i),
                         sauvee({static_cast<int32_t>(1 + tirer(28)),
                                 static_cast<int32_t>(1 + tirer(12)), 2026},
                                clientDe(("Client " + std::to_string(i)).c_str()), articles)});
    }
    return table;
}

// Changes the sign on the text itself, so no rounding can creep in: "-12.50" gives "12.50" and
// "3.99" gives "-3.99". Zero stays "0.00", never "-0.00".
std::string oppose(const std::string &montant) {
    if (montant.starts_with('-')) {
        return montant.substr(1);
    }
    return montant == "0.00" ? montant : "-" + montant;
}

// What the document must show of the amounts Python counted.
std::string attendus(const MontantsFacture &m) {
    // The sign of the total before VAT decides the kind of document, and a credit note shows every
    // amount with its sign turned. Rows of -12.50 and 3.99 total -8.51, with VAT -1.79, and give
    // "CreditNote 12.50 -3.99 8.51 1.79 10.30". A total of zero remains an Invoice.
    const bool avoir = m.totalHTVA.starts_with('-');
    std::string ligne = avoir ? "CreditNote" : "Invoice";
    std::vector<std::string> montants = m.lignes;
    // The order, rows first, then the total before VAT, the VAT and the total with it, is the one
    // montantsDesDocuments gives; the two texts are compared whole.
    montants.insert(montants.end(), {m.totalHTVA, m.tva, m.totalTVAC});
    for (const std::string &montant : montants) {
        ligne += " " + (avoir ? oppose(montant) : montant);
    }
    return ligne;
}

// Makes the document as a caller would, from the amounts montantsFacture counts, and not from
// Python's: the comparison in juger thus sets two separate counts against each other. A refusal
// becomes an exception that carries its message, since the callers expect a document.
std::string efacture(const FactureLue &facture, const Inscription &inscription,
                     const Entreprise *entreprise = &FIRME) {
    const MontantsFacture montants = montantsFacture(&facture);
    const auto document =
        ecrireEfacture({&facture, &montants, &inscription, entreprise, "2015-0007"});
    if (const RefusEfacture *refus = std::get_if<RefusEfacture>(&document)) {
        throw std::runtime_error("refused: " + refus->message);
    }
    return std::get<std::string>(document);
}

std::string deposer(const DossierTemporaire &dossier, const std::string &nom,
                    const std::string &octets) {
    const std::string chemin = dossier.chemin() + "/" + nom;
    // The stream is a temporary, destroyed at the end of this statement: the file is flushed and
    // closed before its path is handed to another reader. Binary mode keeps the bytes as they are.
    std::ofstream(chemin, std::ios::binary) << octets;
    return chemin;
}

// Every e-invoice of the table passes the rules, without a warning, and
// shows exactly the amounts Python counts.
void juger(const std::vector<Cas> &table) {
    // Must live until the last reader below is done: valider and montantsDesDocuments receive
    // paths, and the files go with the folder.
    DossierTemporaire dossier;
    std::vector<std::string> chemins;
    std::vector<FactureLue> factures;
    for (size_t i = 0; i < table.size(); ++i) {
        const Cas &cas = table[i];
        // Files are named by their index, since titles hold spaces, commas and accents.
        chemins.push_back(
            deposer(dossier, std::to_string(i) + ".xml",
                    efacture(cas.facture, inscriptionDe(cas.facture), cas.entreprise)));
        factures.push_back(cas.facture);
    }
    // The whole table is judged in one call. A finding is printed after the path of its file,
    // whose number is the case's place in the table.
    const Issue issue = valider(chemins);
    EXPECT_EQ(resume(issue), "exit 0");
    EXPECT_EQ(issue.sortie, "");
    const std::vector<MontantsFacture> python = montantsSelonPython(factures);
    const std::vector<std::string> lus = montantsDesDocuments(chemins);
    // Stops here if a document is missing, for the loop pairs the three lists by index.
    ASSERT_EQ(lus.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].titre);
        EXPECT_EQ(lus[i], attendus(python[i]));
    }
}

// Both tables go through one call to juger, the corpus first: file 0.xml is the first corpus
// invoice.
TEST(EFacture, LesFacturesDuCorpusEtLesPlusEtrangesPassentLesReglesAuCentimePres) {
    std::vector<Cas> table = casDuCorpus();
    for (Cas &cas : casExtremes()) {
        table.push_back(std::move(cas));
    }
    juger(table);
}

// Both the number of cases and their contents are fixed, so a failing title such as "en nombre 41"
// can be found again on the next run.
TEST(EFacture, TroisCentsFacturesFaitesEnNombrePassentLesReglesAuCentimePres) {
    juger(casEnNombre(300));
}

// The invoice of the corpus with two rows, the second reduced, as the
// client's access point receives it: every byte written out, but for
// UBL's namespaces, those of the rules' schemas (FACTURE_ESPACE_*, which
// the build reads from them).
constexpr char DEUX_ARTICLES[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Invoice xmlns=")" FACTURE_ESPACE_FACTURE R"(" xmlns:cac=")" FACTURE_ESPACE_AGREGATS
                                 R"(" xmlns:cbc=")" FACTURE_ESPACE_BASIQUES R"(">
  <cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0</cbc:CustomizationID>
  <cbc:ProfileID>urn:fdc:peppol.eu:2017:poacc:billing:01:1.0</cbc:ProfileID>
  <cbc:ID>2015-0007</cbc:ID>
  <cbc:IssueDate>2015-03-05</cbc:IssueDate>
  <cbc:DueDate>2015-04-04</cbc:DueDate>
  <cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>
  <cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>
  <cbc:BuyerReference>2015-0007</cbc:BuyerReference>
  <cac:AccountingSupplierParty>
    <cac:Party>
      <cbc:EndpointID schemeID="0208">0123456749</cbc:EndpointID>
      <cac:PostalAddress>
        <cbc:StreetName>Chemin des Saules 9</cbc:StreetName>
        <cbc:CityName>Brumeval</cbc:CityName>
        <cbc:PostalZone>6990</cbc:PostalZone>
        <cac:Country>
          <cbc:IdentificationCode>BE</cbc:IdentificationCode>
        </cac:Country>
      </cac:PostalAddress>
      <cac:PartyTaxScheme>
        <cbc:CompanyID>BE0123456749</cbc:CompanyID>
        <cac:TaxScheme>
          <cbc:ID>VAT</cbc:ID>
        </cac:TaxScheme>
      </cac:PartyTaxScheme>
      <cac:PartyLegalEntity>
        <cbc:RegistrationName>Ombrelune</cbc:RegistrationName>
        <cbc:CompanyID schemeID="0208">0123456749</cbc:CompanyID>
      </cac:PartyLegalEntity>
    </cac:Party>
  </cac:AccountingSupplierParty>
  <cac:AccountingCustomerParty>
    <cac:Party>
      <cbc:EndpointID schemeID="0208">0987654394</cbc:EndpointID>
      <cac:PostalAddress>
        <cbc:StreetName>Rue Haute 12</cbc:StreetName>
        <cbc:CityName>Mons</cbc:CityName>
        <cbc:PostalZone>7000</cbc:PostalZone>
        <cac:Country>
          <cbc:IdentificationCode>BE</cbc:IdentificationCode>
        </cac:Country>
      </cac:PostalAddress>
      <cac:PartyTaxScheme>
        <cbc:CompanyID>BE0987654394</cbc:CompanyID>
        <cac:TaxScheme>
          <cbc:ID>VAT</cbc:ID>
        </cac:TaxScheme>
      </cac:PartyTaxScheme>
      <cac:PartyLegalEntity>
        <cbc:RegistrationName>Martin</cbc:RegistrationName>
        <cbc:CompanyID schemeID="0208">0987654394</cbc:CompanyID>
      </cac:PartyLegalEntity>
      <cac:Contact>
        <cbc:Telephone>04 123 456</cbc:Telephone>
        <cbc:ElectronicMail>martin</cbc:ElectronicMail>
      </cac:Contact>
    </cac:Party>
  </cac:AccountingCustomerParty>
  <cac:PaymentMeans>
    <cbc:PaymentMeansCode>30</cbc:PaymentMeansCode>
    <cbc:PaymentID>2015-0007</cbc:PaymentID>
    <cac:PayeeFinancialAccount>
      <cbc:ID>BE68539007547034</cbc:ID>
      <cac:FinancialInstitutionBranch>
        <cbc:ID>GKCCBEBB</cbc:ID>
      </cac:FinancialInstitutionBranch>
    </cac:PayeeFinancialAccount>
  </cac:PaymentMeans>
  <cac:TaxTotal>
    <cbc:TaxAmount currencyID="EUR">48.51</cbc:TaxAmount>
    <cac:TaxSubtotal>
      <cbc:TaxableAmount currencyID="EUR">231.00</cbc:TaxableAmount>
      <cbc:TaxAmount currencyID="EUR">48.51</cbc:TaxAmount>
      <cac:TaxCategory>
        <cbc:ID>S</cbc:ID>
        <cbc:Percent>21</cbc:Percent>
        <cac:TaxScheme>
          <cbc:ID>VAT</cbc:ID>
        </cac:TaxScheme>
      </cac:TaxCategory>
    </cac:TaxSubtotal>
  </cac:TaxTotal>
  <cac:LegalMonetaryTotal>
    <cbc:LineExtensionAmount currencyID="EUR">231.00</cbc:LineExtensionAmount>
    <cbc:TaxExclusiveAmount currencyID="EUR">231.00</cbc:TaxExclusiveAmount>
    <cbc:TaxInclusiveAmount currencyID="EUR">279.51</cbc:TaxInclusiveAmount>
    <cbc:PayableAmount currencyID="EUR">279.51</cbc:PayableAmount>
  </cac:LegalMonetaryTotal>
  <cac:InvoiceLine>
    <cbc:ID>1</cbc:ID>
    <cbc:InvoicedQuantity unitCode="C62">2</cbc:InvoicedQuantity>
    <cbc:LineExtensionAmount currencyID="EUR">51.00</cbc:LineExtensionAmount>
    <cac:Item>
      <cbc:Name>Clavier</cbc:Name>
      <cac:ClassifiedTaxCategory>
        <cbc:ID>S</cbc:ID>
        <cbc:Percent>21</cbc:Percent>
        <cac:TaxScheme>
          <cbc:ID>VAT</cbc:ID>
        </cac:TaxScheme>
      </cac:ClassifiedTaxCategory>
    </cac:Item>
    <cac:Price>
      <cbc:PriceAmount currencyID="EUR">25.50</cbc:PriceAmount>
    </cac:Price>
  </cac:InvoiceLine>
  <cac:InvoiceLine>
    <cbc:ID>2</cbc:ID>
    <cbc:InvoicedQuantity unitCode="C62">20</cbc:InvoicedQuantity>
    <cbc:LineExtensionAmount currencyID="EUR">180.00</cbc:LineExtensionAmount>
    <cac:Item>
      <cbc:Name>Souris</cbc:Name>
      <cac:ClassifiedTaxCategory>
        <cbc:ID>S</cbc:ID>
        <cbc:Percent>21</cbc:Percent>
        <cac:TaxScheme>
          <cbc:ID>VAT</cbc:ID>
        </cac:TaxScheme>
      </cac:ClassifiedTaxCategory>
    </cac:Item>
    <cac:Price>
      <cbc:PriceAmount currencyID="EUR">9.000</cbc:PriceAmount>
      <cac:AllowanceCharge>
        <cbc:ChargeIndicator>false</cbc:ChargeIndicator>
        <cbc:Amount currencyID="EUR">1.000</cbc:Amount>
        <cbc:BaseAmount currencyID="EUR">10.00</cbc:BaseAmount>
      </cac:AllowanceCharge>
    </cac:Price>
  </cac:InvoiceLine>
</Invoice>
)";

// Read at the first call, so that an unreadable file fails a test and not the start of the
// program. The object then lasts to the end, which lets the table of refusals keep its address.
const FactureLue &deuxArticles() {
    static const FactureLue facture = lue(attenduDuCorpus("two_articles.fichier"));
    return facture;
}

// The expected amounts can be checked by hand: 2 times 25.50 is 51.00, 20 times 9.000 is 180.00,
// together 231.00; 21% of it is 48.51, and the sum 279.51.
TEST(EFacture, LaFactureDeDeuxArticlesEstCeDocumentOctetPourOctet) {
    EXPECT_EQ(ecartOctets(DEUX_ARTICLES, efacture(deuxArticles(), inscriptionDe(deuxArticles()))),
              "");
}

// Replaces the first occurrence and no other. Throwing when the text is absent matters: were
// DEUX_ARTICLES to change, a silent miss would leave the document correct and the test would no
// longer falsify anything.
std::string remplacer(std::string texte, const std::string &ancien, const std::string &nouveau) {
    const size_t ou = texte.find(ancien);
    if (ou == std::string::npos) {
        throw std::runtime_error("not in the document: " + ancien);
    }
    return texte.replace(ou, ancien.size(), nouveau);
}

// A green run means something: the rules refuse a total changed by a cent
// and a buyer without its Peppol address; they let a VAT fifty cents off
// pass, which the exact count of the amounts refuses.
TEST(EFacture, LesReglesEtLeCompteExactAttrapentUnDocumentFausse) {
    const DossierTemporaire dossier;
    // The total with VAT stays at 279.51 while the amount due becomes 279.52, which breaks their
    // equality, rule BR-CO-16.
    const std::string montant =
        deposer(dossier, "montant.xml",
                remplacer(DEUX_ARTICLES, "<cbc:PayableAmount currencyID=\"EUR\">279.51",
                          "<cbc:PayableAmount currencyID=\"EUR\">279.52"));
    // The number in the pattern picks the buyer's address and not the seller's. The same number
    // stays in the buyer's CompanyID, so the address alone is missing.
    const std::string adresse = deposer(
        dossier, "adresse.xml",
        remplacer(DEUX_ARTICLES,
                  "      <cbc:EndpointID schemeID=\"0208\">0987654394</cbc:EndpointID>\n", ""));
    std::string tva = DEUX_ARTICLES;
    // Two passes because each amount stands twice: the VAT in the total and the subtotal, 279.51
    // as total with VAT and as amount due. A replaced text no longer matches, so the second pass
    // reaches the second place. The document still adds up, 231.00 + 49.01 = 280.01, and so a
    // check of its sums finds nothing.
    for (int i = 0; i < 2; ++i) {
        tva = remplacer(tva, "currencyID=\"EUR\">48.51<", "currencyID=\"EUR\">49.01<");
        tva = remplacer(tva, "currencyID=\"EUR\">279.51<", "currencyID=\"EUR\">280.01<");
    }
    const std::string tvaFausse = deposer(dossier, "tva.xml", tva);
    // Three documents go in and two findings are expected, in the order of the paths: the absence
    // of a line for tva.xml is what shows that the rules let it pass.
    const Issue issue = valider({montant, adresse, tvaFausse});
    EXPECT_EQ(resume(issue), "exit 1");
    EXPECT_EQ(issue.sortie,
              montant +
                  ": CEN fatal BR-CO-16 [BR-CO-16]-Amount due for payment (BT-115) = Invoice "
                  "total amount with VAT (BT-112) -Paid amount (BT-113) +Rounding amount "
                  "(BT-114). @ /Invoice/LegalMonetaryTotal\n" +
                  adresse +
                  ": PEPPOL fatal PEPPOL-EN16931-R010 [PEPPOL-EN16931-R010]-Buyer electronic "
                  "address MUST be provided @ /Invoice/AccountingCustomerParty/Party\n");
    // The amounts are read from the document as they stand, false VAT included; Python's count
    // gives 48.51 and 279.51 instead, hence the difference expected next.
    EXPECT_EQ(montantsDesDocuments({tvaFausse}),
              std::vector<std::string>{"Invoice 51.00 180.00 231.00 49.01 280.01"});
    EXPECT_NE(attendus(montantsSelonPython({deuxArticles()})[0]),
              "Invoice 51.00 180.00 231.00 49.01 280.01");
}

// What cannot be sent is refused with its reason, and nothing made.
TEST(EFacture, CeQuiNePeutEtreEnvoyeEstRefuseEnDisantPourquoi) {
    const Client martin = clientDe("Martin");
    const FactureLue sansNom = sauvee({5, 3, 2015}, clientDe(""), {article("Velo", 1, 1)});
    // The empty name is in the second row, so that the message must give the right row, counted
    // from 1.
    const FactureLue sansDesignation =
        sauvee({5, 3, 2015}, martin, {article("Velo", 1, 1), article("", 1, 1)});
    const FactureLue anZero = sauvee({1, 1, 0}, martin, {article("Velo", 1, 1)});
    const FactureLue an10000 = sauvee({1, 1, 10000}, martin, {article("Velo", 1, 1)});
    // A float cannot hold 1.0e16 exactly; the nearest is 10000000272564224, the figure the message
    // quotes.
    const FactureLue prixImmense = sauvee({5, 3, 2015}, martin, {article("Velo", 1.0e16F, 1)});
    // Here the price itself fits: 9.0e14 is stored as 899999995002880, 15 digits. The VAT of
    // 188999998950604.80 takes the total to 1088999993953484.80, past the limit.
    const FactureLue totalImmense = sauvee({5, 3, 2015}, martin, {article("Velo", 9.0e14F, 1)});
    // The invoice is borrowed from the locals above or from deuxArticles, and message is the
    // entire text expected, not a part of it.
    struct Ligne {
        const char *titre;
        const FactureLue *facture;
        std::string tva;
        std::string message;
    };
    // The first two rows reuse an invoice that another test turns into a document, so the VAT
    // number alone explains their refusal. The others keep a Belgian number and have one fault
    // each in the invoice.
    const Ligne table[] = {
        {"un client prive", &deuxArticles(), "",
         "client privé (absent de facturier/clients) : envoyez-lui le PDF"},
        {"un client hors de Belgique", &deuxArticles(), "NL123456789B01",
         "client hors de Belgique (NL123456789B01) : son adresse Peppol n'est pas connue, "
         "envoyez-lui le PDF"},
        {"un nom vide", &sansNom, TVA_CLIENT,
         "le nom du client est vide, la facture électronique l'exige"},
        {"une designation vide", &sansDesignation, TVA_CLIENT,
         "la désignation de la ligne 2 est vide, la facture électronique l'exige"},
        {"l'an 0", &anZero, TVA_CLIENT,
         "la date 01/01/00 ou l'échéance 31/01/00 sort des années 1 à 9999, les seules que "
         "la facture électronique porte"},
        {"un prix de seize chiffres", &prixImmense, TVA_CLIENT,
         "le montant 10000000272564224.00 a plus de 15 chiffres avant la virgule, plus que les "
         "règles de la facture électronique ne savent vérifier"},
        {"un total de seize chiffres", &totalImmense, TVA_CLIENT,
         "le montant 1088999993953484.80 a plus de 15 chiffres avant la virgule, plus que les "
         "règles de la facture électronique ne savent vérifier"},
    };
    for (const Ligne &l : table) {
        SCOPED_TRACE(l.titre);
        const MontantsFacture montants = montantsFacture(l.facture);
        // l.tva is passed even when empty: left out, the default would make the private client a
        // Belgian company.
        const Inscription inscription = inscriptionDe(*l.facture, l.tva);
        const auto document =
            ecrireEfacture({l.facture, &montants, &inscription, &FIRME, "2015-0007"});
        // Must come before std::get, which throws if the variant holds a document instead.
        ASSERT_TRUE(std::holds_alternative<RefusEfacture>(document));
        EXPECT_EQ(std::get<RefusEfacture>(document).message, l.message);
    }
    // The year after 9999 is told by the due date the entry keeps.
    const MontantsFacture montants = montantsFacture(&an10000);
    Inscription inscription = inscriptionDe(an10000);
    // Set by hand, 30 days after 1 January, so that the message expected below rests on the
    // entry's own text and not on what echeance makes of a year of five digits.
    inscription.echeance = "31/01/10000";
    const auto document = ecrireEfacture({&an10000, &montants, &inscription, &FIRME, "R"});
    ASSERT_TRUE(std::holds_alternative<RefusEfacture>(document));
    EXPECT_EQ(std::get<RefusEfacture>(document).message,
              "la date 01/01/10000 ou l'échéance 31/01/10000 sort des années 1 à 9999, les "
              "seules que la facture électronique porte");
}

} // namespace
