// The e-invoices the tests make, judged apart from facture-peppol: by the
// official rules every Peppol access point applies (the script valider,
// kept beside the project in ../shared/peppol, or its copy in tools/peppol),
// and by Python's decimal
// arithmetic for the amounts, which the rules check only to a cent or a
// euro.
#pragma once

#include "support/process.hpp"

#include <string>
#include <vector>

// The validator's path: ../shared/peppol/valider from the project's root,
// or tools/peppol/valider in a clone that has no ../shared beside it.
// Where it is absent, every test that needs it fails, naming it, so that
// a run without the rules never passes for one judged by them.
std::string valideur();

// The validator run on the files (absolute paths), in one call.
Issue valider(const std::vector<std::string> &fichiers);

// What an e-invoice shows of its amounts, read by Python's ElementTree:
// "Invoice" or "CreditNote", then each line's net amount, the taxable
// amount, the VAT and the total VAT included, parted by blanks. Before
// them comes the word "faux" for each line whose net amount is not its
// quantity times its net price rounded to the cent half away from zero,
// or whose net price is not its gross price less the discount, exactly.
std::vector<std::string> montantsDesDocuments(const std::vector<std::string> &fichiers);
