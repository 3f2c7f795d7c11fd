// The program's messages on standard error, in French whatever the locale,
// each naming the program first, as the usual tools do, and each on one
// line whatever the names it holds. The texts of the error numbers are
// those of the C library's French catalog (Debian's libc-l10n), written
// here since the program never changes its locale: every number the C
// library names, so that no call, on whatever file system, gives a text
// that is not French.
#include "companion/companion.hpp"

#include <cerrno>
#include <cstdio>

namespace {

// The C names of the control bytes from \a (7) to \r (13).
constexpr char LETTRES_DE_COMMANDE[] = "abtnvfr";

// A control byte as C writes it in a string: its letter where it has one,
// else three octal digits, so that what follows can never be read as part
// of it.
std::string echappement(unsigned char octet) {
    // The seven codes from 7 to 13 follow one another in ASCII, in the order of the letters of
    // LETTRES_DE_COMMANDE, so the distance from \a is the index: a newline is 10, 10 - 7 = 3, and
    // the letter at 3 is n. Both bounds are needed, since a byte outside them would index past the
    // letters.
    if (octet >= '\a' && octet <= '\r') {
        return {'\\', LETTRES_DE_COMMANDE[octet - '\a']};
    }
    // Five bytes hold the longest form exactly: the backslash, three digits and the closing null.
    // Three digits are enough for any byte, as 255 is 377 in octal.
    char octal[5];
    // The zero padding keeps the width fixed: escape, 27, gives \033 and a null byte gives \000.
    snprintf(octal, sizeof octal, "\\%03o", octet);
    return octal;
}

// One row of the table below: an errno value and its text. The text points to a string literal, so
// it lasts as long as the process and a row owns nothing.
struct TexteErreur {
    int erreur;
    const char *texte;
};

// texteErreur searches by value, so the order of the rows is free and two names for one number
// need a single row: on Linux EWOULDBLOCK is EAGAIN and finds its text. Callers put these texts
// inside parentheses in their own sentences, so a row has neither final period nor newline.
constexpr TexteErreur TEXTES_ERREUR[] = {
    {EPERM, "Opération non permise"},
    {ENOENT, "Aucun fichier ou dossier de ce type"},
    {ESRCH, "Aucun processus de ce type"},
    {EINTR, "Appel système interrompu"},
    {EIO, "Erreur d'entrée/sortie"},
    {ENXIO, "Aucun périphérique ou adresse"},
    {E2BIG, "Liste d'arguments trop longue"},
    {ENOEXEC, "Erreur de format pour exec()"},
    {EBADF, "Mauvais descripteur de fichier"},
    {ECHILD, "Aucun processus enfant"},
    {EAGAIN, "Ressource temporairement non disponible"},
    {ENOMEM, "Ne peut allouer de la mémoire"},
    {EACCES, "Permission non accordée"},
    {EFAULT, "Mauvaise adresse"},
    {ENOTBLK, "Bloc de périphérique requis"},
    {EBUSY, "Périphérique ou ressource occupé"},
    {EEXIST, "Le fichier existe"},
    {EXDEV, "Lien physique inter-périphérique invalide"},
    {ENODEV, "Aucun périphérique de ce type"},
    {ENOTDIR, "N'est pas un dossier"},
    {EISDIR, "est un dossier"},
    {EINVAL, "Argument invalide"},
    {ENFILE, "Trop de fichiers ouverts dans le système"},
    {EMFILE, "Trop de fichiers ouverts"},
    {ENOTTY, "Ioctl() inapproprié pour un périphérique"},
    {ETXTBSY, "Fichier texte occupé"},
    {EFBIG, "Fichier trop gros"},
    {ENOSPC, "Aucun espace disponible sur le périphérique"},
    {ESPIPE, "Repérage non permis"},
    {EROFS, "Système de fichiers accessible en lecture seulement"},
    {EMLINK, "Trop de liens"},
    {EPIPE, "Relais brisé (pipe)"},
    {EDOM, "L'argument numérique est hors du domaine"},
    {ERANGE, "Le résultat numérique est en dehors de l'intervalle"},
    {EDEADLK, "Blocage évité des accès aux ressources"},
    {ENAMETOOLONG, "Nom de fichier trop long"},
    {ENOLCK, "Aucun verrou disponible"},
    {ENOSYS, "Fonction non implantée"},
    {ENOTEMPTY, "Le dossier n'est pas vide"},
    {ELOOP, "Trop de niveaux de liens symboliques"},
    {ENOMSG, "Aucun message du type désiré"},
    {EIDRM, "Identificateur éliminé"},
    {ECHRNG, "Numéro de canal en dehors des limites"},
    {EL2NSYNC, "Niveau 2 non synchronisé"},
    {EL3HLT, "Niveau 3 en halte"},
    {EL3RST, "Niveau 3 réinitialisé"},
    {ELNRNG, "Numéro du lien hors intervalle"},
    {EUNATCH, "Pilote du protocole n'est pas attaché"},
    {ENOCSI, "Aucune structure CSI disponible"},
    {EL2HLT, "Niveau 2 en halte"},
    {EBADE, "Échange invalide"},
    {EBADR, "Descripteur de requête invalide"},
    {EXFULL, "L'échangeur est plein"},
    {ENOANO, "Aucune « anode » disponible"},
    {EBADRQC, "Code de requête invalide"},
    {EBADSLT, "Dalot invalide"},
    {EBFONT, "Mauvais format du fichier de fontes"},
    {ENOSTR, "Le périphérique n'est pas de type « stream »"},
    {ENODATA, "Aucune donnée disponible"},
    {ETIME, "Expiration de la minuterie"},
    {ENOSR, "Aucune autre ressource de type streams disponible"},
    {ENONET, "La machine cible n'est pas sur le réseau"},
    {ENOPKG, "Le paquetage n'est pas installé"},
    {EREMOTE, "L'objet est télé-accessible"},
    {ENOLINK, "Le lien a été endommagé"},
    {EADV, "Erreur d'annonce"},
    {ESRMNT, "Erreur srmount()"},
    {ECOMM, "Erreur de communication lors de la transmission"},
    {EPROTO, "Erreur de protocole"},
    {EMULTIHOP, "Tentative de connexion par de multiples noeuds de relais"},
    {EDOTDOT, "Erreur spécifique à « RFS »"},
    {EBADMSG, "Message invalide"},
    {EOVERFLOW, "Valeur trop grande pour le type défini de données"},
    {ENOTUNIQ, "Le nom n'est pas unique sur le réseau"},
    {EBADFD, "Le descripteur du fichier est dans un mauvais état"},
    {EREMCHG, "L'adresse de l'hôte cible a été modifiée"},
    {ELIBACC, "Ne peut accéder à la librairie partagée demandée"},
    {ELIBBAD, "Accès d'une librairie partagée qui est corrompue"},
    {ELIBSCN, "La section .lib dans a.out est corrompue"},
    {ELIBMAX, "Tentative d'édition de liens à partir de trop de librairies partagées"},
    {ELIBEXEC, "Ne peut exécuter une librairie partagée directement"},
    {EILSEQ, "Chaîne multi-octets ou étendue de caractères invalide ou incomplète"},
    {ERESTART, "Appel système interrompu, il aurait dû être relancé"},
    {ESTRPIPE, "Erreur de relais de type streams"},
    {EUSERS, "Trop d'usagers"},
    {ENOTSOCK, "Opération de type socket sur un type non socket"},
    {EDESTADDRREQ, "Adresse de destination requise"},
    {EMSGSIZE, "Message trop long"},
    {EPROTOTYPE, "Mauvais type pour un socket de protocole"},
    {ENOPROTOOPT, "Protocole non disponible"},
    {EPROTONOSUPPORT, "Protocole non supporté"},
    {ESOCKTNOSUPPORT, "Type de socket non supporté"},
    {EOPNOTSUPP, "Opération non supportée"},
    {EPFNOSUPPORT, "Famille de protocoles non supportée"},
    {EAFNOSUPPORT, "Famille d'adresses non supportée par le protocole"},
    {EADDRINUSE, "Adresse déjà utilisée"},
    {EADDRNOTAVAIL, "Ne peut attribuer l'adresse demandée"},
    {ENETDOWN, "Le réseau ne fonctionne pas"},
    {ENETUNREACH, "Le réseau n'est pas accessible"},
    {ENETRESET, "Le réseau a rompu la connexion lors de la réinitialisation"},
    {ECONNABORTED, "Le logiciel a provoqué l'abandon de la connexion"},
    {ECONNRESET, "Connexion ré-initialisée par le correspondant"},
    {ENOBUFS, "Aucun espace tampon disponible"},
    {EISCONN, "Noeud final de transport déjà connecté"},
    {ENOTCONN, "Noeud final de transport n'est pas connecté"},
    {ESHUTDOWN, "Ne peut transmettre suite à la fermeture du noeud final de transport"},
    {ETOOMANYREFS, "Trop de références\u00a0: ne peut segmenter"},
    {ETIMEDOUT, "Connexion terminée par expiration du délai d'attente"},
    {ECONNREFUSED, "Connexion refusée"},
    {EHOSTDOWN, "L'hôte cible est arrêté ou en panne"},
    {EHOSTUNREACH, "Aucun chemin d'accès pour atteindre l'hôte cible"},
    {EALREADY, "Opération déjà en cours"},
    {EINPROGRESS, "Opération maintenant en cours"},
    {ESTALE, "Panne d'accès au fichier"},
    {EUCLEAN, "La structure a besoin d'un nettoyage"},
    {ENOTNAM, "Aucun fichier de type « XENIX named »"},
    {ENAVAIL, "Aucun sémaphore XENIX disponible"},
    {EISNAM, "est un type de fichier nommé (named)"},
    {EREMOTEIO, "Erreur d'entrée/sortie sur l'hôte cible"},
    {EDQUOT, "Débordement du quota d'espace disque"},
    {ENOMEDIUM, "Aucun médium trouvé"},
    {EMEDIUMTYPE, "Mauvais type de médium"},
    {ECANCELED, "Opération annulée"},
    {ENOKEY, "Clé requise non disponible"},
    {EKEYEXPIRED, "Expiration de la clé"},
    {EKEYREVOKED, "La clé a été révoquée"},
    {EKEYREJECTED, "La clé a été rejetée par le service"},
    {EOWNERDEAD, "Propriétaire mort"},
    {ENOTRECOVERABLE, "Etat non récupérable"},
    {ERFKILL, "Opération impossible du fait de RF-kill"},
    {EHWPOISON, "La page mémoire a une erreur matériel"},
};

} // namespace

// Builds the shown form byte by byte in a new string; an empty text stays empty. It is to be
// applied once to a name: a second pass would double the backslashes that the first one wrote.
std::string surUneLigne(const std::string &texte) {
    std::string visible;
    for (const char caractere : texte) {
        // Where char is signed, the bytes of an accented letter are negative and would pass the
        // test for being below a space. As unsigned, the é of UTF-8 is 0xC3 0xA9, above both
        // control tests, and is kept.
        const auto octet = static_cast<unsigned char>(caractere);
        if (octet == '\\') {
            // Without this, a name holding a backslash followed by n would look the same as one
            // holding a newline; the first is shown as \\n, the second as \n.
            visible += "\\\\";
        } else if (octet < ' ' || octet == 0x7f) {
            // DEL, 0x7f, is tested by itself because it lies above the printable characters, away
            // from the other control bytes; it comes out as \177.
            visible += echappement(octet);
        } else {
            visible += caractere;
        }
    }
    return visible;
}

// The text is written as it is given: a caller that puts a name in it passes the name through
// surUneLigne first, or a newline there would split the message. The text of errno is also made
// before the call, since writing to stderr may change errno.
void signaler(const std::string &texte) {
    // The text is an argument and not the format, so a percent sign in a file's name is printed as
    // it is.
    fprintf(stderr, "%s: %s\n", NOM_PROGRAMME, texte.c_str());
}

// Only fichier is escaped here. A second name quoted inside texte, such as the folder that
// remplacerFichier names, must already be on one line.
void signalerFichier(const std::string &fichier, const std::string &texte) {
    signaler(surUneLigne(fichier) + ": " + texte);
}

// A number the C library does not name has its text too, "Erreur inconnue"
// and the number, as it writes it.
std::string texteErreur(int erreur) {
    // A plain walk through the table is enough, as a text is asked for only once a call has
    // failed.
    for (const TexteErreur &connu : TEXTES_ERREUR) {
        if (connu.erreur == erreur) {
            return connu.texte;
        }
    }
    // For example, 9999 gives "Erreur inconnue 9999"; the result is never empty, so a message
    // always says something of the failure.
    return "Erreur inconnue " + std::to_string(erreur);
}
