// The invoices facture-pdf's tests of a whole page are run on, and the
// PDF it makes of each: the files that the corpus dialogues save,
// dialogues that type the widest and strangest fields, and invoices
// entered in the firm's ledger beside them.
#pragma once

#include "support/pdf_runs.hpp"

#include <string>
#include <vector>

struct FactureDEssai {
    std::string nom;
    std::string dialogue;
    // For an entered invoice: the ledger's folder as the firm prepares it
    // (its entries named "facturier/..."), in which the invoice is entered
    // before its PDF is made, and the texts its entry shows on the page.
    std::vector<Entree> facturier{};
    std::vector<std::string> mentions{};
};

// The corpus dialogues that save an invoice, in name order, then the
// others, then the entered ones.
std::vector<FactureDEssai> facturesDEssai();

struct Produit {
    FactureSauvee sauvee;
    std::string pdf;
};

// The file facture saves on the invoice's dialogue, and the PDF facture-pdf
// makes of it in a folder of its own, the invoice entered first in the
// ledger beside it when it has one; checks, as EXPECT_ checks do, that the
// run ended with 0, wrote nothing and left the file and its PDF alone
// beside the ledger.
Produit produire(const FactureDEssai &facture);
