// facture-peppol: makes of each entered invoice of a business client the
// e-invoice that the client's Peppol access point takes, a UBL 2.1
// Invoice (a CreditNote for an invoice whose total excluding VAT is
// negative) as the Peppol BIS Billing 3.0 rules ask. The document is a
// pure function of the records read (the invoice, its amounts, its entry
// in the ledger, the firm's particulars), so that the same entered
// invoice always gives the same bytes; the command (main.cpp) reads them,
// refuses what cannot be sent, and writes the document as every companion
// writes its output.
#pragma once

#include "companion/command_line.hpp"
#include "ledger/ledger.hpp"
#include "savedinvoice/amounts.hpp"
#include "savedinvoice/saved_invoice.hpp"

#include <string>
#include <variant>

// facture-peppol's texts of --help and --version, with --reference
// (usage.cpp; the command line is read by companion/command_line.hpp).
extern const Usage USAGE;

// ---- The document (document.cpp) ------------------------------------------

// What the e-invoice is made of. referenceAcheteur is the reference the
// client gave (--reference), or the ledger number.
struct PiecesEfacture {
    const FactureLue *facture;
    const MontantsFacture *montants;
    const Inscription *inscription;
    const Entreprise *entreprise;
    std::string referenceAcheteur;
};

// Why an e-invoice cannot be made of an invoice, in French: a field the
// rules require that the invoice leaves empty, a client whose VAT number
// gives no Peppol address.
struct RefusEfacture {
    std::string message;
};

// The e-invoice's bytes, or why there is none. Every text typed is carried
// as the PDF shows it (texteVisible): a control byte as its picture, a
// byte that is not UTF-8 as U+FFFD, which XML 1.0 carries and the rules
// accept; every amount is the one of montants, unchanged.
std::variant<std::string, RefusEfacture> ecrireEfacture(const PiecesEfacture &pieces);
