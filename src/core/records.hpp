// The records of one invoice run. They are plain values without behaviour,
// passed by address to the operations that fill and read them. Every text
// field is a terminated byte string stored exactly as the operator typed it;
// the capacities count bytes, terminator included, and the entry reads are
// bounded by them.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int CAPACITE_TEXTE = 34;
constexpr int CAPACITE_TELEPHONE = 13;
constexpr int LONGUEUR_DESIGNATION = 34;

struct Date {
    int32_t jour;
    int32_t mois;
    int32_t annee;
};

struct Client {
    char nom[CAPACITE_TEXTE];
    char rue[CAPACITE_TEXTE];
    char numero[CAPACITE_TEXTE];
    char localite[CAPACITE_TEXTE];
    int32_t codePostal;
    char telephone[CAPACITE_TELEPHONE];
    char email[CAPACITE_TEXTE];
    Date anniversaire;
};

struct Article {
    char nom[LONGUEUR_DESIGNATION + 1];
    float prixHTVA;
    int32_t quantite;
};

// Between operations the heap array holds exactly nombre elements.
struct ListeArticles {
    Article *tableau;
    uint32_t nombre;
};

struct Facture {
    Client client;
    ListeArticles articles;
};

// The console of a run: every prompt, message and console text is written
// to sortie, every answer read from entree. restePendant is set when the
// previous read stopped inside a line and left the rest of it unread.
struct Console {
    FILE *entree;
    FILE *sortie;
    bool restePendant;
};
