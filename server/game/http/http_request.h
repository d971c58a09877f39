// One HTTP request as the routes see it, whatever library read it from the socket.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace server {

struct HttpRequest {
    std::string method;
    std::string path;  // without the query
    std::map<std::string, std::string> query;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string remote;                // the peer's address
    std::vector<std::string> matches;  // a pattern route's captures, [0] the whole path

    std::string Header(const std::string& lowerCaseName) const {
        auto found = headers.find(lowerCaseName);
        return found == headers.end() ? std::string() : found->second;
    }
    bool HasParam(const std::string& name) const { return query.count(name) > 0; }
    std::string Param(const std::string& name) const {
        auto found = query.find(name);
        return found == query.end() ? std::string() : found->second;
    }
};

// Splits "a=1&b=x%20y" into decoded pairs ('+' is a space); a malformed escape is kept as written.
std::map<std::string, std::string> ParseQuery(const std::string& query);

}  // namespace server
