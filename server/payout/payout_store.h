// The payout provider's payment log: one SQLite file with full sync. Inserts that arrive while one group
// is being written go together into the next one, so many payments cost one synced commit; reads go
// through their own connection and never wait for that commit.
#pragma once

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/db/database.h"

namespace server {

struct PaymentRow {
    std::string id;
    long long account = 0;
    long long amount = 0;
    std::string status;  // "paid", "failed" or "void"
    std::string message;
};

class PayoutStore {
  public:
    explicit PayoutStore(const std::string& path);
    // Over two connections to one SQLite file (tests pass their own).
    PayoutStore(std::unique_ptr<Database> writer, std::unique_ptr<Database> reader);
    // Inserts the row unless its id is taken and returns the row that holds the id, once it is durable.
    // Throws when its group fails to commit: then nothing of the group was stored.
    nlohmann::json InsertOnce(const PaymentRow& row);
    // The stored row, or status "unknown".
    nlohmann::json Find(const std::string& id);
    // Every row, oldest first.
    nlohmann::json All();

  private:
    struct Waiting {
        const PaymentRow* row;
        nlohmann::json result;
        std::exception_ptr error;
        bool done = false;
    };
    void WriteGroup(const std::vector<Waiting*>& group);

    std::unique_ptr<Database> writer_;  // used by the one thread writing a group
    std::unique_ptr<Database> reader_;
    std::mutex readerMutex_;
    std::mutex queueMutex_;
    std::condition_variable groupDone_;
    std::vector<Waiting*> queue_;
    bool writing_ = false;
};

}  // namespace server
