/*
 * Runs PDF readers on bytes held in memory and turns what pdftotext prints into a page size and a
 * list of words with their boxes. lirePdfAvec writes the bytes as document.pdf among the child's
 * prepared entries; pageDuPdf builds on it and picks the output apart with regular expressions.
 * sansBlancs reduces text to what can be compared whatever the line breaks and spacing.
 */
#include "support/pdf_readers.hpp"

#include <cstring>
#include <regex>
#include <stdexcept>

Execution lirePdfAvec(const std::vector<std::string> &argv, const std::string &pdf) {
    return executer(Lancement{.argv = argv, .preparation = {fichier("document.pdf", pdf)}});
}

namespace {

// The five entities pdftotext writes.
std::string sansEntites(const std::string &texte) {
    // The ampersand comes last so that nothing is decoded twice: "&amp;lt;" matches no earlier
    // entity and ends as "&lt;", not as "<". Resuming at + 1 likewise keeps a fresh '&' from
    // starting a new match.
    static const std::pair<const char *, const char *> ENTITES[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    std::string resultat = texte;
    for (const auto &[entite, caractere] : ENTITES) {
        for (size_t at = resultat.find(entite); at != std::string::npos;
             at = resultat.find(entite, at + 1)) {
            resultat.replace(at, strlen(entite), caractere);
        }
    }
    return resultat;
}

} // namespace

PagePdf pageDuPdf(const std::string &pdf) {
    const Execution lu =
        lirePdfAvec({"/usr/bin/pdftotext", "-bbox-layout", "document.pdf", "-"}, pdf);
    if (!lu.termine || lu.statut != 0) {
        throw std::runtime_error("pdftotext could not read the PDF: " + lu.erreurs);
    }
    static const std::regex PAGE(R"x(<page width="([0-9.]+)" height="([0-9.]+)">)x");
    static const std::regex MOT(
        R"x(<word xMin="([0-9.-]+)" yMin="([0-9.-]+)" xMax="([0-9.-]+)" yMax="([0-9.-]+)">([^<]*)</word>)x");
    PagePdf page{};
    std::smatch taille;
    // The size is that of the first page element, and stays 0 by 0 when none matches. The words
    // below are gathered from the whole output, whatever their page.
    if (std::regex_search(lu.sortie, taille, PAGE)) {
        page.largeur = std::stod(taille[1]);
        page.hauteur = std::stod(taille[2]);
    }
    for (auto it = std::sregex_iterator(lu.sortie.begin(), lu.sortie.end(), MOT);
         it != std::sregex_iterator(); ++it) {
        const std::smatch &mot = *it;
        page.mots.push_back({std::stod(mot[1]), std::stod(mot[2]), std::stod(mot[3]),
                             std::stod(mot[4]), sansEntites(mot[5])});
    }
    return page;
}

std::string sansBlancs(const std::string &texte) {
    // The no-break spaces, and the direction controls, which show nothing
    // and which a reader may or may not give back: LRM, RLM, LRE to RLO,
    // LRI to PDI.
    static const char *const BLANCS[] = {
        "\xc2\xa0", "\xe2\x80\xaf", "\xe2\x80\x89", "\u200e", "\u200f", "\u202a", "\u202b",
        "\u202c",   "\u202d",       "\u202e",       "\u2066", "\u2067", "\u2068", "\u2069"};
    std::string resultat;
    // Goes byte by byte, but skips a listed UTF-8 sequence whole. For "a", a two-byte no-break
    // space and "b", i takes 0, 1 and 3, and "ab" is left. The form feed goes too, as pdftotext
    // ends a page with one.
    for (size_t i = 0; i < texte.size();) {
        bool blanc = texte[i] == ' ' || texte[i] == '\n' || texte[i] == '\f';
        size_t longueur = 1;
        for (const char *large : BLANCS) {
            if (texte.compare(i, strlen(large), large) == 0) {
                blanc = true;
                longueur = strlen(large);
            }
        }
        if (!blanc) {
            resultat += texte[i];
        }
        i += longueur;
    }
    return resultat;
}
