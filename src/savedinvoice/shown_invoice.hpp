// A saved invoice as a document shows it, made once before anything is
// drawn or written: every text the operator typed made visible (the two
// pairs of fields that share a line each isolated from the other), the
// date as the invoice file writes it, and every amount counted as
// EN 16931 counts it, as exact decimals ("-12.34"). The page draws it as
// it stands; a ledger or an e-invoice can take it as well.
#pragma once

#include "savedinvoice/amounts.hpp"
#include "savedinvoice/saved_invoice.hpp"

#include <optional>
#include <string>
#include <vector>

struct LigneMontree {
    std::string designation;
    std::string prixHTVA; // the unit price's digits, as the file has them
    std::string quantite;
    bool reduite;
    std::string montant; // the line's net amount, excluding VAT
};

// What an invoice entered in the firm's ledger shows beside the rest: its
// number in the year's series, the firm's VAT number and its bank account,
// the date payment is due, and the business client's VAT number. Each is
// the text the ledger holds, as the ledger holds it.
struct MentionsLegales {
    std::string numero;    // "2015-0001"
    std::string tvaFirme;  // "BE0123456749"
    std::string iban;      // "BE68539007547034"
    std::string bic;       // empty when the firm gave none
    std::string echeance;  // "04/04/2015"
    std::string tvaClient; // empty for a private client
    bool operator==(const MentionsLegales &) const = default;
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
    std::optional<MentionsLegales> mentions; // none for an invoice not entered
};

// The invoice read, whose file has the name reference, as it is shown;
// with the mentions of its entry in the ledger when it is entered, each
// made visible.
FactureMontree montrerFacture(const FactureLue *facture, const std::string &reference,
                              const MentionsLegales *mentions = nullptr);
