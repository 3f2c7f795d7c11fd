// A saved invoice as a document shows it, made once before anything is
// drawn or written: every text the operator typed made visible (the two
// pairs of fields that share a line each isolated from the other), the
// date as the invoice file writes it, and every amount counted as
// EN 16931 counts it, as exact decimals ("-12.34"). The page draws it as
// it stands; a ledger or an e-invoice can take it as well.
#pragma once

#include "savedinvoice/amounts.hpp"
#include "savedinvoice/saved_invoice.hpp"

#include <string>
#include <vector>

struct LigneMontree {
    std::string designation;
    std::string prixHTVA; // the unit price's digits, as the file has them
    std::string quantite;
    bool reduite;
    std::string montant; // the line's net amount, excluding VAT
};

struct FactureMontree {
    std::string reference; // the name of the file, without its folder
    std::string date;      // "05/03/2015"
    std::string nom;
    std::string rueEtNumero;
    std::string codePostalEtLocalite;
    std::string telephone;
    std::string email;
    std::vector<LigneMontree> lignes;
    std::string totalHTVA;
    std::string tva;
    std::string totalTVAC;
};

// The invoice read, whose file has the name reference, as it is shown.
FactureMontree montrerFacture(const FactureLue *facture, const std::string &reference);
