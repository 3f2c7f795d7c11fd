// The program's texts, as the tests expect them, each written here once:
// the prompts in their order, the messages that end a run, the client
// block and the example client's, the document's opening with the firm's
// header, and the table head of the
// invoice document, whose blanks alone tell the console's text from the
// file's. Whole expected texts are files of the corpus.
#pragma once

#include <iterator>
#include <string>
#include <vector>

namespace dialogue {

// Inline, so that the tables of cases built from them at start-up see them
// already made.
inline const std::string DATE = "Entrez la date sous cette forme : jj/mm/aaaa\n";
// The client's prompts, one before each of its reads.
inline const std::string INVITES_CLIENT[] = {
    "Encoage Client\nEntrez la rue :",
    "\nEntrez le numero :",
    "\nEntrez la localité :",
    "\nEntrez le code postal :",
    "\nNom client :",
    "\n Entrez le numéro de tél. :",
    "\nEntrez l'adresse email :",
    "\n Anniversaire client :" + DATE,
};
inline const std::string NOM_ARTICLE = "\nVeuillez entrer le nom : ";
inline const std::string PRIX = "\nVeuillez entrer le prix a l'unite hors TVA : ";
inline const std::string QUANTITE = "\nVeuillez entrer la quantite desiree : ";
inline const std::string ARTICLE = NOM_ARTICLE + PRIX + QUANTITE;
inline const std::string QUESTION = "Y-a-t-il encore un article ?(Y|n)";
inline const std::string MAXIMUM = "Vous avez ateint le nombre d'article maximum !\n\n";
// Written to a terminal, and only there, right before the maximum message.
inline const std::string EFFACEMENT = "\033[H\033[2J\033[3J";

// The messages that end a run with status -1. Those of the entry follow
// the prompt of the read that failed.
inline const std::string ECHEC_DATE = "\nErreur lors de l'encodage de la date";
inline const std::string ECHEC_ADRESSE = "\nErreur lors de l'encodage de l'adresse";
inline const std::string ECHEC_CONTACT = "\nErreur lors de l'encodage des coo de contact";
inline const std::string ECHEC_NETTOYAGE = "Une erreur est arrivé lors du nettoygae \\0";
inline const std::string ECHEC_ARTICLE = "\nErreur lors de l'encodage de l'article";
// After the question answered yes: the array cannot grow for the next
// article.
inline const std::string ECHEC_CROISSANCE = "ERREUR ALLOCATION !";
// After the file's name, before the first article's prompt.
inline const std::string ECHEC_PREMIER_ARTICLE = "ERREUR ALLOCATION ARTICLE!";
// After the name whose creation failed, and its newline.
inline const std::string ECHEC_OUVERTURE = "Erreur lors de l'ouverture du fichier";
// After the client block and the names tried, if any.
inline const std::string ECHEC_NOMS_PRIS =
    "\nErreur : les 99 noms de fichier de cette facture sont déjà pris";
// After the whole invoice on the console, its total last.
inline const std::string ECHEC_ECRITURE = "\nErreur lors de l'écriture du fichier";

// Typed answers: the invoice date, and the example client's, one for each
// of the client's prompts.
inline const std::string ENTREE_DATE = "05/03/2015\n";
inline const std::string REPONSES_CLIENT[] = {
    "Rue Haute\n", "12\n",         "Mons\n",   "7000\n",
    "Martin\n",    "04 123 456\n", "martin\n", "01/01/1980\n",
};
static_assert(std::size(REPONSES_CLIENT) == std::size(INVITES_CLIENT));
inline const std::string ENTREE_CLIENT = [] {
    std::string entree;
    for (const std::string &reponse : REPONSES_CLIENT) {
        entree += reponse;
    }
    return entree;
}();
// The name of the example's invoice file, when no earlier one exists.
inline const std::string NOM_FICHIER = "Martin20150305_1";

// The particulars a client block shows, as typed, in its order.
struct Particularites {
    std::string nom, rue, numero, localite, codePostal, telephone, email;
};

// The client block: each particular after its label, the name alone ending
// a line, the birthday never shown.
inline std::string blocClient(const Particularites &p) {
    return "Client : " + p.nom + "\nrue : " + p.rue + "numero : " + p.numero +
           "localité : " + p.localite + "code postal : " + p.codePostal +
           "numéro de tél. : " + p.telephone + "adresse email : " + p.email;
}

// The example client's block.
inline const std::string BLOC =
    blocClient({"Martin", "Rue Haute", "12", "Mons", "7000", "04 123 456", "martin"});

// The names a run showed between the client block and its first article,
// in order: more than one when it lost a race for a name, the last being
// its file's; none when it did not get that far.
std::vector<std::string> nomsAnnonces(const std::string &sortie);

// The firm's header, which opens every invoice document.
inline const std::string FIRME = "Ombrelune";
inline const std::string ADRESSE_FIRME = "Chemin des Saules 9, 6990 Brumeval";
inline const std::string ENTETE = FIRME + "\n" + ADRESSE_FIRME + "\n";

// A document's opening, up to its client block: the firm's header, the
// title, the date as written, then the client's heading.
inline std::string debutDocument(const std::string &date) {
    return ENTETE + "\nFacture a payer\nDate de facturation :" + date + "\n Info client :";
}
// The rule that opens, divides and closes the table: a bar, 93 hyphens, a
// bar.
inline const std::string REGLE = "|" + std::string(93, '-') + "|";
// Before the total, which ends the document.
inline const std::string TOTAL = "\nPrix totale :";

// The blanks that end the first two table-head lines.
inline constexpr int BLANCS_CONSOLE = 10;
inline constexpr int BLANCS_FICHIER = 16;

// The table head, from the newline before its first rule to the end of its
// last rule, its first two lines ending with `blancs` blanks.
std::string teteTableau(int blancs);

// The file's text of a document shown on the console: the two differ only
// in the table head's blanks; a text without a table head comes back as it
// was.
std::string enFichier(const std::string &console);
// And the console's text of a document saved in a file.
std::string enConsole(const std::string &fichier);

} // namespace dialogue
