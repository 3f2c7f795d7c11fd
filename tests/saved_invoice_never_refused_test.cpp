// No invoice that facture writes is refused by the reader, whose judges of
// the date, the amounts and the total allow for every value the digits of
// the file leave open: thousands of invoices drawn at random and written by
// the render in process, then the files that the program itself saves for
// typed dialogues at the edges of its arithmetic. Each is read back whole
// and writes back to its own bytes.
#include "savedinvoice/saved_invoice.hpp"

#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/client_record.hpp"
#include "support/pdf_runs.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Empty when the bytes are read as an invoice and written back the same;
// else what went wrong.
std::string refus(const std::string &octets) {
    FactureLue lue = {};
    if (const std::optional<ErreurLecture> erreur = lireFacture(octets, &lue)) {
        return "line " + std::to_string(erreur->ligne) + ": " + erreur->message;
    }
    return ecartOctets(octets, ecrireFactureLue(&lue));
}

using Tirage = std::mt19937_64;

int32_t entre(Tirage *tirage, int64_t bas, int64_t haut) {
    return static_cast<int32_t>(std::uniform_int_distribution<int64_t>(bas, haut)(*tirage));
}

// A day of the Gregorian calendar, by the standard library's own: a year
// of its range, or one of the two 32-bit extremes on a day every month has.
Date jourAuHasard(Tirage *tirage) {
    using namespace std::chrono;
    const int32_t mois = entre(tirage, 1, 12);
    if (entre(tirage, 0, 9) == 0) {
        return {entre(tirage, 1, 28), mois, entre(tirage, 0, 1) == 0 ? INT32_MIN : INT32_MAX};
    }
    const int32_t an = entre(tirage, -32767, 32767);
    const year_month_day_last dernier(year(an), month_day_last(month(static_cast<unsigned>(mois))));
    return {entre(tirage, 1, static_cast<int32_t>(static_cast<unsigned>(dernier.day()))), mois, an};
}

std::string chiffresAuHasard(Tirage *tirage, int nombre) {
    std::string chiffres;
    for (int i = 0; i < nombre; ++i) {
        chiffres += static_cast<char>('0' + entre(tirage, 0, 9));
    }
    return chiffres;
}

// A price as the operator types it: digits with 0 to 6 decimals, of any
// size from the smallest float to past FLT_MAX, or an exponent, or a
// number whose cents fall halfway; either sign.
std::string prixTape(Tirage *tirage) {
    const std::string signe = entre(tirage, 0, 2) == 0 ? "-" : "";
    const int decimales = entre(tirage, 0, 6);
    const std::string fraction = decimales == 0 ? "" : "." + chiffresAuHasard(tirage, decimales);
    switch (entre(tirage, 0, 5)) {
    case 0:
        return signe + chiffresAuHasard(tirage, entre(tirage, 1, 4)) + fraction;
    case 5: // about FLT_MAX, 340282346638528859811704183484516925440
        return signe + "340282" + chiffresAuHasard(tirage, 33) + fraction;
    case 1:
        return signe + chiffresAuHasard(tirage, entre(tirage, 1, 40)) + fraction;
    case 2:
        return signe + "0." + std::string(static_cast<size_t>(entre(tirage, 0, 50)), '0') +
               chiffresAuHasard(tirage, entre(tirage, 1, 8));
    case 3:
        return signe + chiffresAuHasard(tirage, 1) + fraction + "e" +
               std::to_string(entre(tirage, -46, 39));
    default:
        return signe + std::to_string(entre(tirage, 0, 100000)) + "." +
               std::string(1, "0123456789"[entre(tirage, 0, 9)]) + "25";
    }
}

// The float the entry keeps of a typed price, which it takes as strtof
// does; a price it would ask again for is drawn again.
float prixAuHasard(Tirage *tirage) {
    for (;;) {
        const float prix = strtof(prixTape(tirage).c_str(), nullptr);
        if (std::isfinite(prix)) {
            return prix;
        }
    }
}

int32_t quantiteAuHasard(Tirage *tirage) {
    switch (entre(tirage, 0, 4)) {
    case 0:
        return entre(tirage, -100, 100);
    case 1:
        return entre(tirage, 19, 21);
    case 2:
        return entre(tirage, 0, 3) == 0   ? INT32_MIN
               : entre(tirage, 0, 1) == 0 ? INT32_MAX
                                          : -INT32_MAX;
    default:
        return entre(tirage, INT32_MIN, INT32_MAX);
    }
}

constexpr int FACTURES_TIREES = 6000;

TEST(JamaisRefusee, MilliersDeFacturesTireesAuHasardEcritesParLeRendu) {
    Tirage tirage(20150305);
    const Client martin =
        client("Martin", "Rue Haute", "12", "Mons", 7000, "04 123 456", "martin", {14, 7, 1980});
    int refusees = 0;
    int infinies = 0;
    for (int n = 0; n < FACTURES_TIREES && refusees < 5; ++n) {
        const Date date = jourAuHasard(&tirage);
        std::vector<Article> articles;
        for (int32_t i = entre(&tirage, 1, 3); i > 0; --i) {
            articles.push_back(
                article("Article", prixAuHasard(&tirage), quantiteAuHasard(&tirage)));
        }
        const Facture facture = {martin, {articles.data(), static_cast<uint32_t>(articles.size())}};
        const std::string octets = ecritEnFichier(&date, &facture);
        infinies += octets.ends_with("inf") ? 1 : 0;
        if (const std::string pourquoi = refus(octets); !pourquoi.empty()) {
            ADD_FAILURE() << pourquoi << "\n" << echapper(octets);
            refusees++;
        }
    }
    // The draws reach the infinite totals.
    EXPECT_GT(infinies, 100);
}

struct CasDialogue {
    const char *nom;
    std::string dialogue;
};

std::string dialogueDuJour(const char *date, const std::vector<ArticleTape> &articles) {
    return dialogueDe(
        {date, "Rue Haute", "12", "Mons", "7000", "Martin", "04 123 456", "martin", "01/01/1980"},
        articles);
}

// What the program saves at the edges of its calendar and its arithmetic.
const CasDialogue DIALOGUES[] = {
    {"29 fevrier 2000, prix arrondis au centime et a sa moitie, le seuil de la remise",
     dialogueDuJour(
         "29/02/2000",
         {{"Arrondi", "25.499999", "2"}, {"Demi", "0.125", "19"}, {"Seuil", "10.005", "20"}})},
    {"29 fevrier de l'an -4, un montant au-dela des flottants puis un montant negatif",
     dialogueDuJour("29/02/-4", {{"Enorme", "1e38", "4"}, {"Retour", "-1e38", "21"}})},
    {"un prix tape au-dela de FLT_MAX qui s'y arrondit",
     dialogueDuJour("31/12/1999", {{"Plein", "340282356779733661637539395458142568447", "1"}})},
    {"un montant au bord du debordement du total",
     dialogueDuJour("30/04/2015", {{"Borne", "281225088247713778205505432936735482685", "1"},
                                   {"Rien", "0.001", "1"}})},
    {"des montants immenses de signes contraires",
     dialogueDuJour("31/01/2015",
                    {{"Haut", "3.4e38", "-2147483648"}, {"Bas", "-3.4e38", "2147483647"}})},
    {"le plus petit prix, un zero negatif et des quantites extremes",
     dialogueDuJour("28/02/2015", {{"Minuscule", "1e-45", "2147483647"},
                                   {"Moins", "-0", "-5"},
                                   {"Rien", "0", "-2147483648"}})},
};

class FichierDeFacture : public testing::TestWithParam<CasDialogue> {};

TEST_P(FichierDeFacture, reluEtReecritALOctet) {
    const FactureSauvee sauvee = sauverFacture(GetParam().dialogue);
    EXPECT_EQ("", refus(sauvee.contenu)) << echapper(sauvee.contenu);
}

INSTANCIER_TABLE(Dialogues, FichierDeFacture, DIALOGUES);

} // namespace
