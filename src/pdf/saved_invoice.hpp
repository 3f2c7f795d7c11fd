// A saved invoice as facture-pdf reads it back: the texts the invoice file
// holds, field by field, without the padding of its columns. Nothing here
// is recomputed: the amounts are the digits the file holds, so that a
// document made from this record cannot disagree with the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The client's particulars, each the bytes the operator typed.
struct ClientLu {
    std::string nom;
    std::string rue;
    std::string numero;
    std::string localite;
    std::string codePostal; // as "%d" wrote it
    std::string telephone;
    std::string email;
};

// One row of the table. The numbers are the digits the row holds, without
// its blanks ("25.50", "-3", "1234567890.12").
struct LigneLue {
    std::string designation; // as typed, without its padding
    std::string prixHTVA;    // the unit price, excluding VAT
    std::string quantite;
    bool reduite;        // the 10 % mark
    std::string montant; // the line amount, VAT included
};

struct FactureLue {
    int32_t jour;
    int32_t mois;
    int32_t annee;
    ClientLu client;
    std::vector<LigneLue> lignes; // one to three
    std::string total;            // as "%f" wrote it: "279.510010", "inf", "-nan"...
};

// Why a file is not an invoice, and where: the line of the file (1-based)
// at which it stops being one.
struct ErreurLecture {
    int ligne;
    std::string message; // in French, without the file's name
};

// Reads an invoice file's bytes. Exactly the texts facture writes are
// accepted; anything else gives the first place where the bytes differ.
std::optional<ErreurLecture> lireFacture(std::string_view octets, FactureLue *facture);

// The file's bytes again, from what was read.
std::string ecrireFactureLue(const FactureLue *facture);
