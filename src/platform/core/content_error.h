#pragma once

#include <stdexcept>
#include <string>

namespace eng {

// A content file that cannot be used. The message names the file and the place inside it
// (a JSON pointer such as /object/components/1/hitCount).
class ContentError : public std::runtime_error {
  public:
    ContentError(std::string file, std::string where, const std::string& message)
        : std::runtime_error(file + ": " + (where.empty() ? std::string("/") : where) + ": " + message),
          file_(std::move(file)),
          where_(std::move(where)) {}
    const std::string& file() const { return file_; }
    const std::string& where() const { return where_; }

  private:
    std::string file_;
    std::string where_;
};

}  // namespace eng
