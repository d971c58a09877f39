// The payout stand-in's accounts and its login codes. A login issues a one-time code bound to the
// caller's redirect address; the game server trades it once, before it expires, for the account.
// Only digests of codes are stored, so the file holds nothing a caller could replay.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "server/common/loopback_redirect.h"
#include "server/db/database.h"

namespace server {

struct PayoutAccount {
    long long id = 0;
    std::string handle;  // the gamer tag
    std::string email;
};

class PayoutAccounts {
  public:
    // The store lives in its own file in `dataDir`, apart from the payments.
    PayoutAccounts(const std::string& dataDir, long long codeTtlSeconds);
    ~PayoutAccounts();

    // The account of `handle`, made on first use. Refused (nothing) when the handle belongs to another
    // e-mail address.
    std::optional<PayoutAccount> FindOrCreate(const std::string& handle, const std::string& email);
    // A fresh one-time code for `account`, good for `redirect` only.
    std::string IssueCode(long long account, const std::string& redirect, long long nowSeconds);
    // The account behind `code`, once: a used, expired or unknown code, or another redirect, gives nothing
    // (and a code tried with the wrong redirect is spent all the same).
    std::optional<PayoutAccount> Exchange(const std::string& code, const std::string& redirect,
                                          long long nowSeconds);

  private:
    std::unique_ptr<Database> db_;
    std::mutex mutex_;
    long long ttl_;
};

}  // namespace server
