// libcurl, opened the first time a request is made: its tree of shared objects (TLS, Kerberos, LDAP, ...)
// is about a quarter of the ones the game loads, and a run that never goes online should not pay for
// loading and relocating them.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

namespace eng::net {

struct CurlLibrary {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;

    ~CurlLibrary();
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;

    // Opens libcurl and sets it up once per process. On failure, null and `error` says why.
    static std::unique_ptr<CurlLibrary> Open(std::string& error);

  private:
    CurlLibrary() = default;
    void* handle_ = nullptr;
};

}  // namespace eng::net
