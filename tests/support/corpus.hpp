// The dialogues of tests/corpus and the texts expected of them, kept as
// files side by side: NAME holds what is typed (these files also seed the
// fuzz target, with fuzz/corpus_invoice), attendus/NAME.console what the
// console receives and attendus/NAME.fichier what the invoice file holds;
// the console of a run in other surroundings is
// attendus/NAME_SURROUNDINGS.console. Reading a file that is not there
// throws std::runtime_error, naming it.
#pragma once

#include <string>
#include <vector>

// The names of the dialogues, in name order.
std::vector<std::string> dialoguesDuCorpus();

// The names of the invoice files expected, attendus/*.fichier, in name
// order.
std::vector<std::string> fichiersAttendusDuCorpus();

// The bytes of tests/corpus/<nom>.
std::string dialogueDuCorpus(const std::string &nom);

// The bytes of tests/corpus/attendus/<nom>, e.g. "two_articles.console".
std::string attenduDuCorpus(const std::string &nom);
