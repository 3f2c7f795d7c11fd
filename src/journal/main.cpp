// facture-journal COMMANDE ...: the command names which (journal.hpp);
// --help and --version answer alone, as the Debian tools do.
#include "journal/journal.hpp"

#include <csignal>
#include <string>
#include <unistd.h>

namespace {

// The syntax of both commands is written again in mauvaisUsage, so an option added or renamed here
// must be changed there too.
constexpr char AIDE[] =
    "Usage : facture-journal inscrire FICHIER...\n"
    "   ou : facture-journal liste [--du JJ/MM/AAAA] [--au JJ/MM/AAAA] [--csv]\n"
    "Tient le facturier de sortie de l'entreprise, le dossier facturier à côté\n"
    "des factures.\n"
    "\n"
    "  inscrire FICHIER...  inscrit chaque facture enregistrée par facture et\n"
    "                       affiche son numéro dans la série de son année\n"
    "  liste                affiche le facturier du dossier courant dans l'ordre\n"
    "                       des numéros, puis les grilles 03, 54, 49 et 64 de la\n"
    "                       déclaration de TVA pour chaque mois et chaque trimestre\n"
    "      --du JJ/MM/AAAA  les factures datées de ce jour ou d'après\n"
    "      --au JJ/MM/AAAA  les factures datées de ce jour ou d'avant\n"
    "      --csv            en CSV (RFC 4180), pour un tableur\n"
    "      --help           affiche cette aide et termine\n"
    "      --version        affiche la version et termine\n"
    "\n"
    "État de sortie :\n"
    " 0  tout a été fait,\n"
    " 1  une facture au moins n'a pas pu l'être, ou le facturier est illisible,\n"
    " 2  mauvais usage.\n";

// The pieces are joined at compile time, so FACTURE_VERSION must expand to a string literal.
constexpr char VERSION[] = "facture-journal (facture) " FACTURE_VERSION "\n";

// A non-zero result of ecrireTout is the error code put into the message; --help into a full disk
// thus ends with STATUT_ECHEC.
int repondre(const char *texte) {
    if (const int erreur = ecrireTout(STDOUT_FILENO, texte); erreur != 0) {
        signaler("sortie standard : écriture impossible (" + texteErreur(erreur) + ")");
        return STATUT_ECHEC;
    }
    return STATUT_FAIT;
}

// Gives the fault first, then the usage line, and returns the status so that main can end on the
// call itself.
int mauvaisUsage(const std::string &texte) {
    signaler(texte);
    signaler("usage : facture-journal inscrire FICHIER... | liste [--du JJ/MM/AAAA] [--au "
             "JJ/MM/AAAA] [--csv]");
    return STATUT_USAGE;
}

} // namespace

int main(int argc, char **argv) {
    // A reader of the output that has gone (liste | head) is told as a
    // failed write, with its message and status 1, not a silent death.
    signal(SIGPIPE, SIG_IGN);
    // Must come before argv[1] is read: with no argument it is null, and no std::string can be
    // built from it.
    if (argc < 2) {
        return mauvaisUsage("aucune commande indiquée : inscrire ou liste");
    }
    const std::string commande = argv[1];
    if (commande == "inscrire") {
        // The command's name takes the place of the program's: for "inscrire a b", argc goes from
        // 4 to 3 and argv[1] is "a".
        return commandeInscrire(argc - 1, argv + 1);
    }
    if (commande == "liste") {
        return commandeListe(argc - 1, argv + 1);
    }
    // Only the first argument is compared, so whatever follows --help or --version is ignored.
    if (commande == "--help") {
        return repondre(AIDE);
    }
    if (commande == "--version") {
        return repondre(VERSION);
    }
    // The command is typed text: surUneLigne writes its control bytes as escapes, so a newline in
    // it cannot split the message.
    return mauvaisUsage("commande inconnue « " + surUneLigne(commande) + " »");
}
