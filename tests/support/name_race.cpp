/*
 * Checks a finished race in three passes: it lists the shared folder and compares its file names
 * with the expected series, reads from each run's output the name it claims, then compares the
 * claimed names with the series again. The folder is read once and its contents serve all the
 * runs, so they must have ended before the call. The expectations record a failure without
 * stopping, so one call can report several mismatches.
 */
#include "support/name_race.hpp"

#include "support/bytes.hpp"
#include "support/dialogue.hpp"
#include "support/directory.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Each file of the folder by name; anything else fails the test.
std::map<std::string, std::string> fichiersDe(const std::string &dossier) {
    std::map<std::string, std::string> fichiers;
    for (const Entree &entree : inventorier(dossier)) {
        EXPECT_EQ(entree.genre, GenreEntree::Fichier) << entree.nom;
        fichiers[entree.nom] = entree.contenu;
    }
    return fichiers;
}

// The set sorts as text, so with 10 names base10 comes before base2; the names found and claimed
// are sorted the same way, so the joined lines still match.
std::set<std::string> serie(const std::string &base, size_t taille) {
    std::set<std::string> noms;
    for (size_t n = 1; n <= taille; n++) {
        noms.insert(base + std::to_string(n));
    }
    return noms;
}

Revendication verifierPassage(const Issue &issue, const std::string &vue,
                              const std::map<std::string, std::string> &fichiers) {
    EXPECT_TRUE(issue.termine && issue.statut == 0) << vue << ": " << resume(issue);
    EXPECT_OCTETS("", issue.erreurs) << vue;
    Revendication revendication;
    revendication.noms = dialogue::nomsAnnonces(issue.sortie);
    if (revendication.noms.empty()) {
        ADD_FAILURE() << vue
                      << " showed no name before its first article: " << echapper(issue.sortie);
        return revendication;
    }
    revendication.nom = revendication.noms.back();
    const auto trouve = fichiers.find(revendication.nom);
    if (trouve == fichiers.end()) {
        ADD_FAILURE() << vue << " claims no file of the folder: " << echapper(issue.sortie);
        return revendication;
    }
    revendication.contenu = trouve->second;
    return revendication;
}

} // namespace

void verifierCourse(const CourseAuxNoms &course, std::vector<Revendication> *revendications) {
    const std::map<std::string, std::string> fichiers = fichiersDe(course.dossier);
    const std::set<std::string> attendus = serie(course.base, course.issues.size());
    std::set<std::string> trouves;
    for (const auto &[nom, contenu] : fichiers) {
        trouves.insert(nom);
    }
    // One line per side, so that a failure shows every name of both.
    EXPECT_EQ(joindre(attendus, " "), joindre(trouves, " "));

    revendications->clear();
    std::set<std::string> revendiques;
    // vues is read at the same index as issues, so it must be at least as long.
    for (size_t i = 0; i < course.issues.size(); i++) {
        revendications->push_back(verifierPassage(course.issues[i], course.vues[i], fichiers));
        // An empty name comes from a run that showed none, which verifierPassage has already
        // failed.
        if (!revendications->back().nom.empty()) {
            revendiques.insert(revendications->back().nom);
        }
    }
    // Three runs claiming base1, base2 and base2 leave two names here against three expected.
    EXPECT_EQ(joindre(attendus, " "), joindre(revendiques, " ")); // no two runs claim one file
}
