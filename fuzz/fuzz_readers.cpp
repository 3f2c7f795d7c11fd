// The fuzz target of the number readers: the same bytes go to each reader
// ("%d", "%f" and the date "%d/%d/%d") and to glibc's fscanf with the same
// pattern, each on a stream of its own. Any difference in the count of
// values, the values stored (bit for bit) or the characters consumed
// aborts, apart from the readers' two deliberate ones:
//   - an "inf" or "nan" (a letter i or n after the blanks and the sign) is
//     no number to them: they consume the blanks and the sign alone;
//   - a number beyond its field's range is refused and stored nowhere;
//     the verdict must then agree with strtoll or strtof on the characters
//     consumed (for the date, with fscanf's "%lld", which glibc reads with
//     strtoll), and the characters consumed with scanf's.
#include "entry/discipline.hpp"
#include "support/bytes.hpp"
#include "support/scanf_verdicts.hpp"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// The sentinel every field holds before a read, so that a field the read
// leaves alone is seen.
constexpr int SENTINELLE = -7;

static void exiger(bool vrai, const char *lecteur, const char *quoi, std::string_view entree) {
    if (!vrai) {
        fprintf(stderr, "readers differ from scanf: %s, %s, on %zu bytes\n", lecteur, quoi,
                entree.size());
        abort();
    }
}

static FILE *ouvrir(std::string_view entree) {
    FILE *flux = fluxDOctets(entree);
    if (flux == nullptr) {
        perror("fluxDOctets");
        abort();
    }
    return flux;
}

// What a read did on a stream of its own: its count or verdict, the
// fields, and how many bytes it consumed.
template <typename R, typename T> struct Issue {
    R rendu;
    T champs;
    long consommes;
};

template <typename R, typename T, typename Lire>
static Issue<R, T> lire(std::string_view entree, const T &depart, Lire lecture) {
    FILE *flux = ouvrir(entree);
    Issue<R, T> issue = {R{}, depart, 0};
    issue.rendu = lecture(flux, &issue.champs);
    issue.consommes = ftell(flux);
    fclose(flux);
    return issue;
}

static bool estBlanc(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The bytes an "inf" or "nan" leaves consumed: the blanks and the sign
// before its letter; -1 when the input holds no such word here.
static long avantInfiniOuNan(std::string_view entree) {
    size_t p = 0;
    while (p < entree.size() && estBlanc(entree[p])) {
        p++;
    }
    if (p < entree.size() && (entree[p] == '+' || entree[p] == '-')) {
        p++;
    }
    const bool lettre =
        p < entree.size() && ((entree[p] | 0x20) == 'i' || (entree[p] | 0x20) == 'n');
    return lettre ? static_cast<long>(p) : -1;
}

template <typename T> struct Lecteur {
    const char *motif;
    Lecture (*scan)(FILE *, T *);
    bool (*horsLimites)(const std::string &lus);
    bool infiniEtNanRefuses;
};

template <typename T> static void comparer(std::string_view entree, const Lecteur<T> &lecteur) {
    const char *nom = lecteur.motif;
    const T depart = SENTINELLE;
    const Issue<Lecture, T> lu = lire<Lecture>(entree, depart, lecteur.scan);
    const long avantLettre = lecteur.infiniEtNanRefuses ? avantInfiniOuNan(entree) : -1;
    if (avantLettre >= 0) {
        exiger(lu.rendu == Lecture::aucune && lu.consommes == avantLettre && lu.champs == depart,
               nom, "inf or nan", entree);
        return;
    }
    const Issue<int, T> attendu = lire<int>(
        entree, depart, [&](FILE *flux, T *valeur) { return fscanf(flux, lecteur.motif, valeur); });
    exiger(lu.consommes == attendu.consommes, nom, "characters consumed", entree);
    const std::string lus(entree.substr(0, static_cast<size_t>(attendu.consommes)));
    if (attendu.rendu == 1 && lecteur.horsLimites(lus)) {
        exiger(lu.rendu == Lecture::horsLimites && lu.champs == depart, nom, "out of range",
               entree);
        return;
    }
    exiger(renduScanf(lu.rendu) == attendu.rendu, nom, "count of values", entree);
    exiger(std::bit_cast<uint32_t>(lu.champs) == std::bit_cast<uint32_t>(attendu.champs), nom,
           "value stored", entree);
}

struct Nombres {
    long long n[3];
};

// The date is also read into fields that hold any number, which tells the
// numbers beyond the 32-bit range apart.
static void comparerDate(std::string_view entree) {
    const Issue<int, Nombres> attendu = lire<int>(
        entree, Nombres{{SENTINELLE, SENTINELLE, SENTINELLE}}, [](FILE *flux, Nombres *c) {
            return fscanf(flux, "%lld/%lld/%lld", &c->n[0], &c->n[1], &c->n[2]);
        });
    const Issue<bool, Date> lu =
        lire<bool>(entree, Date{SENTINELLE, SENTINELLE, SENTINELLE}, [](FILE *flux, Date *date) {
            Console console = {flux, stdout, false};
            return lireDate(&console, date);
        });
    exiger(lu.consommes == attendu.consommes, "date", "characters consumed", entree);
    bool dansLimites = true;
    for (int i = 0; i < attendu.rendu; i++) {
        dansLimites =
            dansLimites && attendu.champs.n[i] >= INT32_MIN && attendu.champs.n[i] <= INT32_MAX;
    }
    exiger(lu.rendu == dansLimites, "date", "out of range", entree);
    const int32_t obtenus[3] = {lu.champs.jour, lu.champs.mois, lu.champs.annee};
    for (int i = 0; i < 3; i++) {
        const bool stocke = dansLimites && i < attendu.rendu;
        exiger(obtenus[i] == (stocke ? attendu.champs.n[i] : SENTINELLE), "date", "value stored",
               entree);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
    const std::string_view entree(reinterpret_cast<const char *>(donnees), taille);
    comparer(entree, Lecteur<int32_t>{"%d", scanEntier, entierHorsLimites, false});
    comparer(entree, Lecteur<float>{"%f", scanReel, reelHorsLimites, true});
    comparerDate(entree);
    return 0;
}
