/*
 * Stores payments in SQLite and groups concurrent inserts into shared transactions. Each caller of
 * InsertOnce queues an entry; one of them becomes the writer, takes the whole queue and runs
 * WriteGroup while the others wait. The queue mutex guards the queue, the writing flag and the
 * done flags, and is released during the write so that new callers can line up.
 */
#include "server/payout/payout_store.h"

#include <chrono>

namespace server {
namespace {

using nlohmann::json;

// Reads columns by position, so it must follow the column order of kSelect.
json RowJson(const SqlRow& row) {
    return {{"id", row.Text(0)},
            {"account", row.Int(1)},
            {"amount", row.Int(2)},
            {"status", row.Text(3)},
            {"message", row.Text(4)}};
}

constexpr const char* kSelect = "SELECT id, account, amount, status, message FROM payments";

long long NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

PayoutStore::PayoutStore(const std::string& path) : PayoutStore(OpenSqlite(path), OpenSqlite(path)) {}

PayoutStore::PayoutStore(std::unique_ptr<Database> writer, std::unique_ptr<Database> reader)
    : writer_(std::move(writer)), reader_(std::move(reader)) {
    writer_->Exec(
        "CREATE TABLE IF NOT EXISTS payments (id TEXT PRIMARY KEY, account BIGINT NOT NULL, amount BIGINT "
        "NOT NULL, status TEXT NOT NULL CHECK (status IN ('paid', 'failed', 'void')), message TEXT NOT NULL,"
        " created_at BIGINT NOT NULL)");
}

json PayoutStore::InsertOnce(const PaymentRow& row) {
    // Lives on the caller's stack, as the queue's pointer to it requires: the function does not
    // leave the loop before the entry is done.
    Waiting self{&row};
    std::unique_lock queue(queueMutex_);
    queue_.push_back(&self);
    while (!self.done) {
        if (writing_) {
            groupDone_.wait(queue);
            continue;
        }
        // If B and C queue while A writes, one of them wakes, takes both entries and commits them
        // together; the other finds itself done.
        writing_ = true;
        std::vector<Waiting*> group;
        group.swap(queue_);
        queue.unlock();
        WriteGroup(group);
        queue.lock();
        writing_ = false;
        for (Waiting* w : group)
            w->done = true;
        // Wakes everyone, because finished callers and the next writer wait on the same condition.
        groupDone_.notify_all();
    }
    if (self.error) std::rethrow_exception(self.error);
    return self.result;
}

void PayoutStore::WriteGroup(const std::vector<Waiting*>& group) {
    try {
        InTransaction(*writer_, [&] {
            long long now = NowSeconds();
            for (Waiting* w : group) {
                const PaymentRow& r = *w->row;
                writer_->Exec(
                    "INSERT INTO payments (id, account, amount, status, message, created_at)"
                    " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO NOTHING",
                    {r.id, r.account, r.amount, r.status, r.message, now});
                // Two rows with one id in a group: the second reads the first.
                w->result = RowJson(writer_->Query(std::string(kSelect) + " WHERE id = ?", {r.id}).at(0));
            }
        });
    } catch (...) {
        // Results already filled in belong to a transaction that failed, so they are cleared and
        // every caller in the group gets the error. Catching here also lets InsertOnce reset the
        // writing flag.
        for (Waiting* w : group) {
            w->result = json();
            w->error = std::current_exception();
        }
    }
}

json PayoutStore::Find(const std::string& id) {
    std::lock_guard lock(readerMutex_);
    auto rows = reader_->Query(std::string(kSelect) + " WHERE id = ?", {id});
    if (rows.empty()) return json{{"id", id}, {"status", "unknown"}};
    return RowJson(rows[0]);
}

json PayoutStore::All() {
    std::lock_guard lock(readerMutex_);
    json list = json::array();
    for (const auto& row : reader_->Query(std::string(kSelect) + " ORDER BY created_at, id"))
        list.push_back(RowJson(row));
    return list;
}

}  // namespace server
