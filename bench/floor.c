/* The floor of the benchmark: the least a C program has to do to leave what
 * facture leaves after the benchmark's dialogue,
 * tests/corpus/three_articles_then_no. It reads nothing and computes
 * nothing; it writes the console bytes the tests expect of that run and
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

/* The bytes, from the corpus: console_text, file_text, INVOICE_NAME and
 * CONSOLE_BEFORE_FILE, the length of the console text up to the file's
 * name and its newline, which are shown before the file is made. */
#include "floor_texts.h"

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
    if (!put(console_text, CONSOLE_BEFORE_FILE, stdout) || fflush(stdout) != 0) {
        return 255;
    }
    FILE *invoice = fopen(INVOICE_NAME, "wx");
    if (invoice == NULL) {
        return 255;
    }
    int written = put(console_text + CONSOLE_BEFORE_FILE,
                      sizeof console_text - 1 - CONSOLE_BEFORE_FILE, stdout) &&
                  put(file_text, sizeof file_text - 1, invoice);
    if (!close_invoice(invoice) || fflush(stdout) != 0 || !written) {
        return 255;
    }
    return 0;
}
