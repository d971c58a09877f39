// A database in front of a real one that a test can steer: hold the next commit (so the requests that
// arrive meanwhile are written together in the following one), refuse one statement, or fail the commit
// of a transaction that wrote a given statement. It also records which accounts each transaction read.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "server/db/database.h"

namespace servertest {

class FaultyDatabase : public server::Database {
  public:
    explicit FaultyDatabase(std::unique_ptr<server::Database> inner) : inner_(std::move(inner)) {}

    struct Rule {
        std::string sqlPrefix;   // the statement the rule is about
        long long account = -1;  // when set, only with this value among its parameters
    };
    // Steering, from the test's thread.
    void HoldNextCommit() {
        std::lock_guard lock(mutex_);
        hold_ = true;
    }
    void WaitUntilHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return holding_; });
    }
    void ReleaseCommit() {
        std::lock_guard lock(mutex_);
        hold_ = false;
        changed_.notify_all();
    }
    void FailStatement(Rule rule) {
        std::lock_guard lock(mutex_);
        failStatement_ = std::move(rule);
    }
    // The next commit of a transaction that ran a statement starting with `sqlPrefix` fails (once).
    void FailCommitAfter(const std::string& sqlPrefix) {
        std::lock_guard lock(mutex_);
        failCommitAfter_ = sqlPrefix;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        failStatement_ = {};
        failCommitAfter_.clear();
    }
    // For each committed transaction, the accounts whose balances it read.
    std::vector<std::set<long long>> CommittedReads() {
        std::lock_guard lock(mutex_);
        return committedReads_;
    }

    server::Dialect dialect() const override { return inner_->dialect(); }
    std::vector<server::SqlRow> Query(const std::string& sql,
                                      const std::vector<server::SqlValue>& params) override {
        {
            std::lock_guard lock(mutex_);
            if (Matches(failStatement_, sql, params))
                throw server::DatabaseError("disk I/O error (injected) in: " + sql, false);
            if (!failCommitAfter_.empty() && sql.rfind(failCommitAfter_, 0) == 0) doomed_ = true;
            if (sql.rfind("SELECT pt, version FROM balances", 0) == 0 && !params.empty())
                reads_.insert(std::get<long long>(params[0]));
        }
        return inner_->Query(sql, params);
    }
    void Begin() override {
        inner_->Begin();
        std::lock_guard lock(mutex_);
        reads_.clear();
        doomed_ = false;
    }
    void Commit() override {
        {
            std::unique_lock lock(mutex_);
            if (hold_) {
                holding_ = true;
                changed_.notify_all();
                changed_.wait(lock, [&] { return !hold_; });
                holding_ = false;
            }
            if (doomed_) {
                doomed_ = false;
                failCommitAfter_.clear();
                // As SQLite does when a commit cannot be written: the transaction is rolled back.
                inner_->Rollback();
                throw server::DatabaseError("disk I/O error (injected) at commit", false);
            }
        }
        inner_->Commit();
        std::lock_guard lock(mutex_);
        committedReads_.push_back(reads_);
    }
    void Rollback() override { inner_->Rollback(); }
    void BulkInsertScores(const std::vector<std::pair<long long, long long>>& accountScores) override {
        inner_->BulkInsertScores(accountScores);
    }

  private:
    static bool Matches(const Rule& rule, const std::string& sql,
                        const std::vector<server::SqlValue>& params) {
        if (rule.sqlPrefix.empty() || sql.rfind(rule.sqlPrefix, 0) != 0) return false;
        if (rule.account < 0) return true;
        for (const auto& p : params)
            if (const auto* n = std::get_if<long long>(&p); n && *n == rule.account) return true;
        return false;
    }

    std::unique_ptr<server::Database> inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool hold_ = false, holding_ = false, doomed_ = false;
    Rule failStatement_;
    std::string failCommitAfter_;
    std::set<long long> reads_;
    std::vector<std::set<long long>> committedReads_;
};

}  // namespace servertest
