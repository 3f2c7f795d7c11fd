// The texts of the invoice document, each written here once: the render
// writers print them and facture-pdf's reader matches them, so that what
// is written and what is read back cannot drift apart. The printf patterns
// stand as the writers give them to fprintf; the other texts are written
// as they are (fputs, fputc, fwrite).
#pragma once

namespace texte {

// The conversions of a printf pattern, each as its flag, width, precision
// and letter, separated by blanks: "%34s|%12.2f Eur |%14d|    %c    |%12.2f"
// gives "34s 12.2f 14d c 12.2f"; "%%" writes a "%" and is none. Each
// pattern's signature is asserted here for the fields its writer gives,
// and again by facture-pdf's reader for the fields it takes, so that a
// pattern that gains, loses or changes a conversion fails to compile on
// both sides.
struct Signature {
    char conversions[64] = {};
    int taille = 0;

    consteval bool operator==(const char *attendue) const {
        int i = 0;
        while (i < taille && conversions[i] == attendue[i]) {
            ++i;
        }
        return i == taille && attendue[i] == '\0';
    }
};

consteval Signature signature(const char *motif) {
    Signature s;
    for (int i = 0; motif[i] != '\0'; ++i) {
        if (motif[i] != '%' || motif[++i] == '%') {
            continue;
        }
        if (s.taille > 0) {
            s.conversions[s.taille++] = ' ';
        }
        while ((motif[i] >= '0' && motif[i] <= '9') || motif[i] == '.') {
            s.conversions[s.taille++] = motif[i++];
        }
        s.conversions[s.taille++] = motif[i];
    }
    return s;
}

inline constexpr char ENTETE_FIRME[] = "Ombrelune\nChemin des Saules 9, 6990 Brumeval\n";
inline constexpr char TITRE[] = "\nFacture a payer\n";
inline constexpr char LIBELLE_DATE[] = "Date de facturation :";
inline constexpr char MOTIF_DATE[] = "%02d/%02d/%02d";
static_assert(signature(MOTIF_DATE) == "02d 02d 02d", "the day, the month, the year");
inline constexpr char LIBELLE_CLIENT[] = "\n Info client :";

// The client block, one pattern per field, in the order they are written.
inline constexpr char MOTIF_NOM[] = "Client : %s\n";
inline constexpr char MOTIF_RUE[] = "rue : %s";
inline constexpr char MOTIF_NUMERO[] = "numero : %s";
inline constexpr char MOTIF_LOCALITE[] = "localité : %s";
inline constexpr char MOTIF_CODE_POSTAL[] = "code postal : %d";
inline constexpr char MOTIF_TELEPHONE[] = "numéro de tél. : %s";
inline constexpr char MOTIF_EMAIL[] = "adresse email : %s";
static_assert(signature(MOTIF_NOM) == "s" && signature(MOTIF_RUE) == "s" &&
                  signature(MOTIF_NUMERO) == "s" && signature(MOTIF_LOCALITE) == "s" &&
                  signature(MOTIF_CODE_POSTAL) == "d" && signature(MOTIF_TELEPHONE) == "s" &&
                  signature(MOTIF_EMAIL) == "s",
              "one text per field, the postal code an int");

// The rule that opens, divides and closes the table: |, 93 hyphens, |.
inline constexpr char REGLE[] =
    "|-------------------------------------------------------------------"
    "--------------------------|";
static_assert(sizeof REGLE - 1 == 95, "the table is 95 characters wide");

// The line ends of the document, written one at a time.
inline constexpr char FIN_DE_LIGNE = '\n';

// The table head's second line; its blanks follow it.
inline constexpr char MOTIF_TETE[] =
    "|         Designation              |     prixHTVA    |   Quantite   |   10%%   |   "
    "prixTVAC    |";
static_assert(signature(MOTIF_TETE) == "", "printed without arguments");

// The blanks after each of the first two table-head lines: 10 on the
// console, 16 in the file.
inline constexpr int BLANCS_CONSOLE = 10;
inline constexpr int BLANCS_FICHIER = 16;
inline constexpr char BLANCS[] = "                ";
static_assert(sizeof BLANCS - 1 == BLANCS_FICHIER);

// One row per article, and the mark of its fourth column.
inline constexpr char MOTIF_LIGNE[] = "\n|%34s|%12.2f Eur |%14d|    %c    |%12.2f   |";
static_assert(signature(MOTIF_LIGNE) == "34s 12.2f 14d c 12.2f",
              "the name, the price widened to double, the quantity, the mark, the amount");
inline constexpr char MARQUE_REDUITE = 'x';
inline constexpr char MARQUE_PLEINE = ' ';

inline constexpr char MOTIF_TOTAL[] = "\nPrix totale :%f";
static_assert(signature(MOTIF_TOTAL) == "f", "the float total widened to double");

} // namespace texte
