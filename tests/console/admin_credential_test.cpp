/*
 * Checks the digest kept in place of the admin password: making one, recognising its form and
 * testing a password against it. A digest holds scheme, rounds, salt and hash, separated by dollar
 * signs, and a string that breaks this form must fail both checks.
 */
#include "server/game/console/admin_credential.h"

#include <gtest/gtest.h>

namespace {

using server::console::CheckAdminPassword;
using server::console::IsAdminDigest;
using server::console::MakeAdminDigest;

TEST(AdminCredential, ADigestOpensOnlyForItsPasswordAndSaltsEachTime) {
    std::string digest = MakeAdminDigest("correct horse battery");
    EXPECT_TRUE(IsAdminDigest(digest));
    EXPECT_TRUE(CheckAdminPassword(digest, "correct horse battery"));
    EXPECT_FALSE(CheckAdminPassword(digest, "correct horse batter"));
    EXPECT_FALSE(CheckAdminPassword(digest, ""));
    EXPECT_EQ(digest.find("correct"), std::string::npos);
    EXPECT_NE(MakeAdminDigest("correct horse battery"), digest);
}

TEST(AdminCredential, MalformedDigestsOpenForNothing) {
    const std::string salt = "00112233445566778899aabbccddeeff", hash(64, 'a');
    const struct {
        const char* why;
        std::string digest;
    } cases[] = {
        {"empty", ""},
        {"another scheme", "sha1$200000$" + salt + "$" + hash},
        {"no rounds", "pbkdf2-sha256$$" + salt + "$" + hash},
        {"too few rounds", "pbkdf2-sha256$1$" + salt + "$" + hash},
        {"short salt", "pbkdf2-sha256$200000$00ff$" + hash},
        {"short hash", "pbkdf2-sha256$200000$" + salt + "$abcd"},
        {"upper-case hex", "pbkdf2-sha256$200000$" + salt + "$" + std::string(64, 'A')},
        {"a field too many", "pbkdf2-sha256$200000$" + salt + "$" + hash + "$x"},
        {"a password in clear", "hunter2hunter2"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(IsAdminDigest(c.digest)) << c.why;
        EXPECT_FALSE(CheckAdminPassword(c.digest, "")) << c.why;
        // The digest tried as its own password: an entry kept in clear, such as the last case,
        // would match itself if the two were merely compared.
        EXPECT_FALSE(CheckAdminPassword(c.digest, c.digest)) << c.why;
    }
    // The same salt and hash in a well-formed digest pass, so the cases above fail for the fault
    // each one names.
    EXPECT_TRUE(IsAdminDigest("pbkdf2-sha256$200000$" + salt + "$" + hash));
}

}  // namespace
