/* Loaded by bench/pdf-run into facture-pdf with LD_PRELOAD: every fsync
 * and fdatasync succeeds at once and writes nothing to storage, so that
 * the benchmark can tell what the syncs of a batch cost from what making
 * its PDFs costs. For measuring only: a run under it keeps no promise of
 * durability. */
int fsync(int descriptor);
int fdatasync(int descriptor);

int fsync(int descriptor) {
    (void)descriptor;
    return 0;
}

int fdatasync(int descriptor) {
    (void)descriptor;
    return 0;
}
