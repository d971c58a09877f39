// A list of what test components did, in order, for tests to compare.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

struct Journal {
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    static void Add(std::string line) { lines().push_back(std::move(line)); }
    static void Clear() { lines().clear(); }
    static bool Has(const std::string& line) {
        return std::find(lines().begin(), lines().end(), line) != lines().end();
    }
};

}  // namespace testsupport
