/* The floor of the benchmark: the least a C program has to do to leave what
 * facture leaves after the scripted dialogue of bench/dialogue.txt. It reads
 * nothing and computes nothing; it writes the console bytes of that run and
 * creates the invoice file as facture does (exclusively, mode "wx", in the
 * working directory) with the same content, made durable as facture makes
 * it: the file synced and found still linked before its close, the
 * directory synced after it as far as it can be. Whatever facture costs
 * above this is the cost of reading, checking and pricing, and of what it
 * links and initialises. bench/run checks that both leave
 * the very same bytes. Built with FLOOR_NO_SYNC, it leaves the two syncs
 * out, so that bench/run can weigh them. */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

/* The texts, laid out as they are written; kept out of the formatter so
 * that each literal stays one piece of the output. */
/* clang-format off */
#define DATE_PROMPT "Entrez la date sous cette forme : jj/mm/aaaa\n"

#define CLIENT_PROMPTS \
    "Encoage Client\n" \
    "Entrez la rue :" \
    "\nEntrez le numero :" \
    "\nEntrez la localité :" \
    "\nEntrez le code postal :" \
    "\nNom client :" \
    "\n Entrez le numéro de tél. :" \
    "\nEntrez l'adresse email :" \
    "\n Anniversaire client :"

#define CLIENT_BLOCK \
    "Client : Martin\n" \
    "rue : Rue Haute" \
    "numero : 12" \
    "localité : Mons" \
    "code postal : 7000" \
    "numéro de tél. : 04 123 456" \
    "adresse email : martin"

#define ARTICLE_PROMPTS \
    "\nVeuillez entrer le nom : " \
    "\nVeuillez entrer le prix a l'unite hors TVA : " \
    "\nVeuillez entrer la quantite desiree : " \
    "Y-a-t-il encore un article ?(Y|n)"

#define RULE \
    "|----------------------------------------------" \
    "-----------------------------------------------|"

#define HEADING \
    "|         Designation              |     prixHTVA    |" \
    "   Quantite   |   10%   |   prixTVAC    |"

#define DOCUMENT_HEAD \
    "Ombrelune\n" \
    "Chemin des Saules 9, 6990 Brumeval\n" \
    "\n" \
    "Facture a payer\n" \
    "Date de facturation :05/03/2015" \
    "\n Info client :" CLIENT_BLOCK

#define DOCUMENT_TAIL \
    "\n" RULE \
    "\n|                           Clavier|       25.50 Eur |" \
    "             2|         |       61.71   |" \
    "\n|                            Souris|       10.00 Eur |" \
    "            20|    x    |      217.80   |" \
    "\n|                             Cable|        3.99 Eur |" \
    "             5|         |       24.14   |" \
    "\n" RULE \
    "\nPrix totale :303.649506"

#define CONSOLE_BLANKS "          "
#define FILE_BLANKS "                "
/* clang-format on */

#define INVOICE_NAME "Martin20150305_1"

/* Up to the invoice file's name, which is shown before the file is made. */
static const char console_before[] =
    DATE_PROMPT CLIENT_PROMPTS DATE_PROMPT CLIENT_BLOCK INVOICE_NAME "\n";

/* The three articles, then the invoice as the console shows it: the first
 * two table lines end with 10 blanks there, with 16 in the file. */
static const char console_after[] = ARTICLE_PROMPTS ARTICLE_PROMPTS ARTICLE_PROMPTS DOCUMENT_HEAD
    "\n" RULE CONSOLE_BLANKS "\n" HEADING CONSOLE_BLANKS DOCUMENT_TAIL;

static const char file_text[] =
    DOCUMENT_HEAD "\n" RULE FILE_BLANKS "\n" HEADING FILE_BLANKS DOCUMENT_TAIL;

static int put(const char *text, size_t length, FILE *stream) {
    return fwrite(text, 1, length, stream) == length;
}

#ifndef FLOOR_NO_SYNC
/* Best effort, as facture's: neither a directory that cannot be opened nor
 * its failed sync changes the outcome. */
static void sync_directory(void) {
    int directory = open(".", O_RDONLY | O_DIRECTORY);
    if (directory >= 0) {
        fsync(directory);
        close(directory);
    }
}

/* Synced, and still linked in a directory, as facture checks it. */
static int synced_and_linked(FILE *invoice) {
    struct stat status;
    return fflush(invoice) == 0 && fsync(fileno(invoice)) == 0 &&
           fstat(fileno(invoice), &status) == 0 && status.st_nlink > 0;
}
#endif

static int close_invoice(FILE *invoice) {
#ifdef FLOOR_NO_SYNC
    return fclose(invoice) == 0;
#else
    int synced = synced_and_linked(invoice);
    int closed = fclose(invoice) == 0;
    sync_directory();
    return closed && synced;
#endif
}

int main(void) {
    if (!put(console_before, sizeof console_before - 1, stdout) || fflush(stdout) != 0) {
        return 255;
    }
    FILE *invoice = fopen(INVOICE_NAME, "wx");
    if (invoice == NULL) {
        return 255;
    }
    int written = put(console_after, sizeof console_after - 1, stdout) &&
                  put(file_text, sizeof file_text - 1, invoice);
    if (!close_invoice(invoice) || fflush(stdout) != 0 || !written) {
        return 255;
    }
    return 0;
}
