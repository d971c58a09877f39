// The player's payout handle and e-mail address, kept under the account that sent them. They are the
// payout link's, which this server traded for itself: a client cannot name another player's handle or
// pair a handle with an address of its choosing. The handle is data, never part of a path, so any
// characters in it make one record. Neither reaches a log.
#include "server/game/service.h"

namespace server {
namespace {

using nlohmann::json;

HttpReply RecordRefusal(const std::string& message, int status = 400,
                        const std::string& error = "bad_request") {
    return {status, json{{"success", false}, {"error", error}, {"data", message}}.dump()};
}

}  // namespace

HttpReply GameService::PutRemoteRecord(long long account, const std::string& body) {
    json record = json::parse(body, nullptr, false);
    if (record.is_discarded() || !record.is_object() || !record["GamerTag"].is_string() ||
        !record["Email"].is_string())
        return RecordRefusal("the record is {\"GamerTag\": text, \"Email\": text}");
    std::string tag = record["GamerTag"], email = record["Email"];
    if (tag.empty() || tag.size() > 128) return RecordRefusal("a GamerTag is 1 to 128 bytes");
    // PostgreSQL cannot keep a NUL in text and would cut the tag there; refused on every database.
    if (tag.find('\0') != std::string::npos) return RecordRefusal("a GamerTag cannot hold a NUL character");
    if (email.find('\0') != std::string::npos) return RecordRefusal("the Email cannot hold a NUL character");
    if (email.size() > 254 || email.find('@') == std::string::npos)
        return RecordRefusal("the Email is not an e-mail address");
    std::lock_guard lock(dbMutex_);
    auto link = db_->Query("SELECT handle, email FROM payout_links WHERE account_id = ?", {account});
    if (link.empty())
        return RecordRefusal("log in to the payout service first: the record is its handle and e-mail", 409,
                             "payout_link_required");
    if (link[0].Text(0) != tag || link[0].Text(1) != email)
        return RecordRefusal("the record must be the linked payout account's handle and e-mail", 409,
                             "record_not_linked");
    InTransaction(*db_, [&] {
        db_->Exec(
            "INSERT INTO remote_records (account_id, gamer_tag, email, updated_at) VALUES (?, ?, ?, ?)"
            " ON CONFLICT (account_id) DO UPDATE SET gamer_tag = excluded.gamer_tag, email = excluded.email,"
            " updated_at = excluded.updated_at",
            {account, tag, email, clock_.NowSeconds()});
    });
    return {200, json{{"success", true}}.dump()};
}

HttpReply GameService::GetRemoteRecord(long long account) {
    std::lock_guard lock(dbMutex_);
    auto rows = db_->Query("SELECT gamer_tag, email FROM remote_records WHERE account_id = ?", {account});
    if (rows.empty())
        return {404, json{{"success", false}, {"error", "not_found"}, {"data", "no record yet"}}.dump()};
    // Members in the record's own order (a plain json object would sort them).
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["GamerTag"] = rows[0].Text(0);
    record["Email"] = rows[0].Text(1);
    return {200, record.dump()};
}

}  // namespace server
