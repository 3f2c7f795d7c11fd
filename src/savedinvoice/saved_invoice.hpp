// A saved invoice as facture-pdf reads it back: the texts the invoice file
// holds, field by field, without the padding of its columns. Nothing here
// is recomputed: the amounts are the digits the file holds, so that a
// document made from this record cannot disagree with the file; they are
// only checked to agree with one another.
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
    std::string total;            // as "%f" wrote it: "279.510010", "inf", "-inf"
};

// Why a file is not an invoice, and where: the line of the file (1-based)
// at which it stops being one.
struct ErreurLecture {
    int ligne;
    std::string message; // in French, without the file's name
};

// Reads an invoice file's bytes. Exactly the texts facture writes are
// accepted; anything else gives the first place where the bytes differ,
// or the line of the first number that facture could not have written
// there. *facture is filled only when the bytes are an invoice.
//
// What is accepted, piece by piece, as the render writes it (the texts of
// render/invoice_texts.hpp): each literal byte for byte; the date's three
// numbers as "%02d" writes any 32-bit integer, naming a day of the date
// entry's own calendar (dateValide); the client's name up to its line's
// end; the six fields glued on the next line; the file's table head, its
// 16 blanks included; one to three rows, the designation in exactly 34
// bytes, blanks then 0 to 34 bytes without a blank or a NUL (so "|" and
// "-" are letters like the others), the price as "%12.2f" writes a finite
// float and the amount as it writes a finite double ("-0.00" included),
// the quantity any 32-bit integer, the mark "x" exactly for 20 units or
// more; the closing rule; the total as "%f" writes a float, six decimals,
// or "inf" or "-inf"; then nothing.
//
// The numbers must agree (saved_invoice_pricing.hpp): a row's amount is
// one that the pricing gives for some price that prints as the row's and
// for its quantity; the total one that the single-precision sum gives for
// some amounts that print as the rows', each rounding of the arithmetic
// allowed for, so that no invoice facture wrote is refused. No finite
// amount can make a total that is no number: "nan" and "-nan" are refused.
//
// The client line's one rule: a text field (0 to 32 bytes, the telephone
// 0 to 11, any byte but a newline and a NUL) ends at the earliest
// occurrence of the next label that still leaves a reading of the whole
// rest of the line, every later field within its capacity and the postal
// code a number as "%d" writes it; the e-mail address runs to the line's
// end. A street typed "Anumero : B" with the number "C" is therefore read
// as the street "A" and the number "Bnumero : C", unless that number would
// exceed 32 bytes; either way every byte of the line is kept, and writing
// back gives the same line.
std::optional<ErreurLecture> lireFacture(std::string_view octets, FactureLue *facture);

// The file's bytes again, from what was read.
std::string ecrireFactureLue(const FactureLue *facture);
