// The creation date cairo writes gets the "D:" of a PDF date, in place:
// the bytes around it, and so every offset of the file, stay where they
// were.
#include "pdf/creation_date.hpp"

#include "support/bytes.hpp"
#include "support/case_name.hpp"

#include <gtest/gtest.h>

namespace {

struct Cas {
    const char *nom;
    std::string pdf;
    std::string mende;
};

const Cas CAS[] = {
    {"la date de cairo prend son prefixe", "<< /CreationDate (20150305000000Z) >>",
     "<< /CreationDate (D:201503050000Z) >>"},
    {"seule la premiere est mendee",
     "/CreationDate (19700101000000Z)/CreationDate (20000101000000Z)",
     "/CreationDate (D:197001010000Z)/CreationDate (20000101000000Z)"},
    {"un document sans date reste tel quel", "<< /Producer (cairo) >>", "<< /Producer (cairo) >>"},
    {"une date coupee reste telle quelle", "/CreationDate (2015030500",
     "/CreationDate (2015030500"},
    {"une date qui n est pas a minuit reste telle quelle", "/CreationDate (20150305120000Z)",
     "/CreationDate (20150305120000Z)"},
    {"une date suivie de son fuseau reste telle quelle", "/CreationDate (20150305+0100'00)",
     "/CreationDate (20150305+0100'00)"},
};

class DateDeCreationMendee : public testing::TestWithParam<Cas> {};

TEST_P(DateDeCreationMendee, PrefixeDEnPlace) {
    std::string pdf = GetParam().pdf;
    prefixerDateCreation(&pdf);
    EXPECT_OCTETS(GetParam().mende, pdf);
    EXPECT_EQ(GetParam().mende.size(), GetParam().pdf.size());
}

INSTANCIER_TABLE(Documents, DateDeCreationMendee, CAS);

} // namespace
