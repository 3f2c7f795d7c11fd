// The invoices facture-pdf's tests of a whole page are run on, and the
// PDF it makes of each: the files that the corpus dialogues save, and
// dialogues that type the widest and strangest fields.
#pragma once

#include "support/pdf_runs.hpp"

#include <string>
#include <vector>

struct FactureDEssai {
    std::string nom;
    std::string dialogue;
};

// The corpus dialogues that save an invoice, in name order, then the
// others.
std::vector<FactureDEssai> facturesDEssai();

struct Produit {
    FactureSauvee sauvee;
    std::string pdf;
};

// The file facture saves on the dialogue, and the PDF facture-pdf makes of
// it in a folder of its own; checks, as EXPECT_ checks do, that the run
// ended with 0, wrote nothing and left the file and its PDF alone.
Produit produire(const std::string &dialogue);
