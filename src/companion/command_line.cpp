// The command line of a companion, read with getopt_long as the Debian
// tools read theirs: FICHIER... with -o SORTIE for a single one, -j N,
// --reference R where the program takes it, --help and --version. The
// messages are the program's own, in French, since getopt's would follow
// the locale, which the program never sets.
#include "companion/command_line.hpp"
#include "companion/workers.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <getopt.h>

namespace {

int mauvaisUsage(const std::string &texte) {
    signaler(texte);
    fprintf(stderr, "Saisissez « %s --help » pour plus d'informations.\n", NOM_PROGRAMME);
    return STATUT_USAGE;
}

enum : int { OPTION_AIDE = 256, OPTION_VERSION, OPTION_REFERENCE };

// The options of every companion, after --reference, which only those
// that take it see.
constexpr option OPTIONS[] = {
    {"reference", required_argument, nullptr, OPTION_REFERENCE},
    {"output", required_argument, nullptr, 'o'},
    {"jobs", required_argument, nullptr, 'j'},
    {"help", no_argument, nullptr, OPTION_AIDE},
    {"version", no_argument, nullptr, OPTION_VERSION},
    {nullptr, 0, nullptr, 0},
};

// What getopt_long refused: a long option as it was typed, without its
// argument, or the short option's letter.
std::string optionRefusee(char **argv) {
    const std::string mot = argv[optind - 1];
    if (mot.starts_with("--")) {
        return mot.substr(0, mot.find('='));
    }
    return std::string("-") + static_cast<char>(optopt);
}

int optionInconnue(char **argv) {
    return mauvaisUsage("option invalide « " + surUneLigne(optionRefusee(argv)) + " »");
}

int argumentManquant(char **argv) {
    return mauvaisUsage("l'option « " + surUneLigne(optionRefusee(argv)) +
                        " » demande un argument");
}

// The number of -j: a whole number from 1 to TRAVAILLEURS_MAX, written in
// decimal digits alone.
std::optional<int> nombreDeTravaux(const std::string &texte) {
    const bool chiffres = !texte.empty() && texte.size() <= 2 &&
                          texte.find_first_not_of("0123456789") == std::string::npos;
    const int nombre = chiffres ? std::stoi(texte) : 0;
    if (nombre < 1 || nombre > TRAVAILLEURS_MAX) {
        return std::nullopt;
    }
    return nombre;
}

std::optional<int> lireTravaux(const char *texte, Commande *commande) {
    const std::optional<int> nombre = nombreDeTravaux(texte);
    if (!nombre) {
        return mauvaisUsage("nombre de processus invalide « " + surUneLigne(texte) +
                            " » : un nombre entier de 1 à " + std::to_string(TRAVAILLEURS_MAX) +
                            " est attendu");
    }
    commande->travaux = *nombre;
    return std::nullopt;
}

int repondre(const char *texte) {
    fputs(texte, stdout);
    if (fflush(stdout) != 0) {
        signaler("sortie standard : écriture impossible (" + texteErreur(errno) + ")");
        return STATUT_ECHEC;
    }
    return STATUT_FAIT;
}

std::optional<int> lireOptions(int argc, char **argv, const Usage &usage, Commande *commande) {
    opterr = 0;
    const option *options = usage.reference ? OPTIONS : OPTIONS + 1;
    for (;;) {
        const int option = getopt_long(argc, argv, ":o:j:", options, nullptr);
        switch (option) {
        case -1:
            return std::nullopt;
        case 'o':
            commande->sortie = optarg;
            break;
        case 'j':
            if (const std::optional<int> fin = lireTravaux(optarg, commande)) {
                return fin;
            }
            break;
        case OPTION_REFERENCE:
            commande->reference = optarg;
            break;
        case OPTION_AIDE:
            return repondre(usage.aide);
        case OPTION_VERSION:
            return repondre(usage.version);
        case ':':
            return argumentManquant(argv);
        default:
            return optionInconnue(argv);
        }
    }
}

} // namespace

std::optional<int> lireCommande(int argc, char **argv, const Usage &usage, Commande *commande) {
    if (const std::optional<int> fin = lireOptions(argc, argv, usage, commande)) {
        return fin;
    }
    commande->fichiers = Fichiers(argv + optind, argv + argc);
    if (commande->fichiers.empty()) {
        return mauvaisUsage("aucun FICHIER de facture indiqué");
    }
    if (commande->sortie && commande->fichiers.size() > 1) {
        return mauvaisUsage("-o ne s'emploie qu'avec un seul FICHIER");
    }
    if (commande->reference && commande->fichiers.size() > 1) {
        return mauvaisUsage("--reference ne s'emploie qu'avec un seul FICHIER");
    }
    return std::nullopt;
}

std::optional<int> commencerAppel(int argc, char **argv, const Usage &usage, Commande *commande) {
    if (!ouvrirDescripteursFermes()) {
        return STATUT_ECHEC;
    }
    signal(SIGXFSZ, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    return lireCommande(argc, argv, usage, commande);
}
