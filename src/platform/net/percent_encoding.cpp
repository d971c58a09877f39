/*
 * Escapes text through libcurl and copies the result into a std::string; the unique_ptr hands
 * curl's buffer back to curl_free, also when the copy throws.
 */
#include "platform/net/percent_encoding.h"

#include <curl/curl.h>

#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

namespace eng::net {

std::string PercentEncode(std::string_view text) {
    // The length is passed as an int, so a longer text is refused before the cast could change it.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("PercentEncode: text too long");
    // libcurl takes no handle here (7.82 and later).
    std::unique_ptr<char, decltype(&curl_free)> escaped(
        curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())), &curl_free);
    if (!escaped) throw std::bad_alloc();
    return escaped.get();
}

}  // namespace eng::net
