// The firm's ledger of outgoing invoices (the facturier de sortie), as
// every companion of facture reads it: what the firm tells the tools once
// (its particulars, its business clients), and the entries that give each
// saved invoice its number in the year's continuous series. Kept in the
// folder "facturier" beside the invoices, the folder the clerks share.
//
// On disk, in FACTURIER (the folder "facturier"):
//   entreprise           the firm's particulars, "clé = valeur" lines
//   clients              one business client a line, "TVA NOM"
//   journal/NNNNNNNNN    entry N of the ledger (nine digits, from 000000001),
//                        in the order of entry, all years together
//   noms/EMPREINTE       a hard link to the entry of the invoice whose file
//                        name has that SHA-256 (64 hex digits)
//
// Why it holds with several clerks, on several mounts of one folder (a
// file server, sshfs), where no lock holds across mounts and a listing may
// be stale but a look-up by name is fresh:
//   - an entry is written whole into a temporary file, synced, then given
//     its name by link(2), which is exclusive across mounts and never
//     shows a half file; a lost race answers EEXIST (or EPERM, "perhaps
//     taken": the name is looked up);
//   - entry N is linked only by a call that has read entry N-1 (so the
//     ledger runs 1 … N without a hole) and made sure that N-1 has its
//     name link (so every entry before N has one): a call that then finds
//     no name link for its invoice knows no entry holds it, and if another
//     clerk takes N with the same invoice first, the call reads N and
//     answers its number;
//   - an entry carries the state of every year's series after it (the
//     last number and the last date of each year), so that the next entry
//     is made from the last one alone;
//   - a call killed at any point leaves a temporary file at most, or an
//     entry whose name link is missing, which the next call adds.
#pragma once

#include "savedinvoice/saved_invoice.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// ---- What the firm tells the tools (configuration.cpp) --------------------

// The firm's particulars, from FACTURIER/entreprise.
struct Entreprise {
    std::string tva;  // "BE0123456749": BE and ten digits, the last two checking the first eight
    std::string iban; // as written, without its blanks: "BE68539007547034"
    std::string bic;  // empty when not given
    int delai;        // the days to pay, 30 when not given
};

// A business client, from a line of FACTURIER/clients.
struct ClientEntreprise {
    std::string tva; // the client's VAT number
    std::string nom; // the name exactly as typed in facture
};

// A line of a configuration file that is refused, and why.
struct ErreurConfiguration {
    std::string fichier; // "facturier/entreprise"
    int ligne;           // 1-based; 0 for the whole file (a key missing)
    std::string message; // in French
};

bool numeroTvaValide(std::string_view tva);
bool ibanValide(std::string_view iban);

// The files' bytes read; fichier names the file in the error.
std::optional<ErreurConfiguration>
lireEntreprise(std::string_view octets, const std::string &fichier, Entreprise *entreprise);
std::optional<ErreurConfiguration> lireClients(std::string_view octets, const std::string &fichier,
                                               std::vector<ClientEntreprise> *clients);

// The VAT number of the client of that name, or nullptr for a private
// client.
const ClientEntreprise *clientEntreprise(const std::vector<ClientEntreprise> *clients,
                                         std::string_view nom);

// The ledger's folder of the invoice file at chemin: "facturier" in the
// invoice's own folder.
std::string facturierDe(const std::string &chemin);

// FACTURIER/entreprise and FACTURIER/clients read and judged; a missing
// file, one that cannot be read or a wrong line gives its message (on
// standard error, naming the file and the line) and false.
bool chargerEntreprise(const std::string &facturier, Entreprise *entreprise);
bool chargerClients(const std::string &facturier, std::vector<ClientEntreprise> *clients);

// ---- The entries (entry.cpp) -----------------------------------------------

// The state of one year's series after an entry.
struct Serie {
    int32_t annee;
    uint32_t dernier;         // the last number given in that year
    std::string derniereDate; // "JJ/MM/AAAA" of that invoice
};

// One entry: what the ledger needs to stand even when the invoice file is
// moved or lost.
struct Inscription {
    uint64_t ordre;        // its place in the ledger, from 1
    std::string numero;    // "2015-0001"
    std::string fichier;   // the invoice's file name, without its folder
    std::string date;      // "05/03/2015"
    std::string echeance;  // the date payment is due, "04/04/2015"
    std::string client;    // the client's name as typed
    std::string tvaClient; // the business client's VAT number, empty for a private client
    std::string totalHTVA; // the amounts of montantsFacture, "231.00"
    std::string tva;
    std::string totalTVAC;
    std::string empreinte;     // SHA-256 of the invoice file's bytes, 64 hex digits
    std::vector<Serie> series; // every year's series after this entry, by year
};

// The SHA-256 of bytes, in 64 lower-case hex digits.
std::string empreinte(std::string_view octets);

// The date delai days after date, both "JJ/MM/AAAA" as the invoice writes
// its date (each number "%02d": "05/03/2015", a year 7 as "07"); empty
// when date is no day of the calendar so written.
std::string echeance(const std::string &date, int delai);

// The invoice's date as the invoice writes it, and so as its entry keeps it.
std::string texteDate(const FactureLue *facture);

// The number of the numero-th invoice of a year: "2015-0001", four digits
// at least ("2015-12345" after 9999).
std::string numeroDansSerie(int32_t annee, uint32_t numero);

// Whether the day a, "JJ/MM/AAAA" as above, comes before the day b.
bool dateAvant(const std::string &a, const std::string &b);

// The entry's bytes, and back. Reading refuses anything but what writing
// gives (a tampered or damaged entry), with a French message.
std::string ecrireInscription(const Inscription *inscription);
std::optional<std::string> lireInscription(std::string_view octets, Inscription *inscription);

// ---- The ledger read (store.cpp) -------------------------------------------

// The entry of the invoice whose file name (without its folder) is
// fichier, in the ledger kept in facturier; nullopt when it is not entered.
// A ledger that cannot be read gives its message and false. Right even
// while another clerk enters that invoice or the next: the name link is
// looked up, then the last entry read, then, if that is another's, the
// name link again. An entry without its name link is the last one, and
// the entry after it is linked only once that name link exists: the
// answer is the ledger as it stood at one instant of the call.
bool trouverInscription(const std::string &facturier, const std::string &fichier,
                        std::optional<Inscription> *inscription);

// The paths of entry ordre (FACTURIER/journal/000000001) and of the name
// link of the invoice whose file name is fichier.
std::string cheminInscription(const std::string &facturier, uint64_t ordre);
std::string cheminNom(const std::string &facturier, const std::string &fichier);

// The entry at its place ordre, nullopt when there is none; one that
// cannot be read or is damaged gives its message and false.
bool lireInscriptionNumero(const std::string &facturier, uint64_t ordre,
                           std::optional<Inscription> *inscription);

// The entry that the name link of fichier leads to, nullopt when there is
// no such link; an entry of another file name is refused with its message.
bool lireInscriptionNom(const std::string &facturier, const std::string &fichier,
                        std::optional<Inscription> *inscription);

// The place of the last entry, 0 for an empty ledger, found by looking
// names up from depuis, an entry known to exist (or 0).
bool dernierOrdre(const std::string &facturier, uint64_t depuis, uint64_t *dernier);

// Each entry of the ledger in order, handed to lire one at a time (the
// ledger is never held whole); a ledger that cannot be read gives its
// message and false.
bool parcourirJournal(const std::string &facturier,
                      const std::function<void(const Inscription &)> &lire);

// The last place of a walk that goes on to the last entry, wherever it is.
constexpr uint64_t JUSQU_A_LA_FIN = UINT64_MAX;

// The entries at places premier … dernier in order, handed to lire one at
// a time, as parcourirJournal hands them. The ledger runs without a hole
// and never loses an entry: one missing before dernier is refused with its
// message, as a ledger that cannot be read, unless dernier is
// JUSQU_A_LA_FIN.
bool parcourirPlage(const std::string &facturier, uint64_t premier, uint64_t dernier,
                    const std::function<void(const Inscription &)> &lire);
