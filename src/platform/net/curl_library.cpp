/*
 * Loads libcurl at run time and fills a table of function pointers from it, handing the table out
 * only when every symbol was found; the table owns the library handle, so its pointers are good
 * only while it lives.
 */
#include "platform/net/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace eng::net {

namespace {
constexpr const char* kLibrary = "libcurl.so.4";  // the soname of libcurl 7 and 8
}

CurlLibrary::~CurlLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
}

std::unique_ptr<CurlLibrary> CurlLibrary::Open(std::string& error) {
    // The constructor is private, so make_unique cannot be used. Both failing returns below
    // destroy this object, which closes the handle if one was opened.
    std::unique_ptr<CurlLibrary> curl(new CurlLibrary);
    curl->handle_ = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (curl->handle_ == nullptr) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* why = dlerror();
        error = std::string("cannot load ") + kLibrary + ": " + (why ? why : "unknown error");
        return nullptr;
    }
    bool complete = true;
    auto bind = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(curl->handle_, name));
        if (function == nullptr) {
            // Binding goes on after a miss, so `error` names the last symbol missing.
            error = std::string(kLibrary) + " has no " + name;
            complete = false;
        }
    };
    bind(curl->global_init, "curl_global_init");
    bind(curl->multi_init, "curl_multi_init");
    bind(curl->multi_cleanup, "curl_multi_cleanup");
    bind(curl->multi_add_handle, "curl_multi_add_handle");
    bind(curl->multi_remove_handle, "curl_multi_remove_handle");
    bind(curl->multi_perform, "curl_multi_perform");
    bind(curl->multi_info_read, "curl_multi_info_read");
    bind(curl->easy_init, "curl_easy_init");
    bind(curl->easy_cleanup, "curl_easy_cleanup");
    bind(curl->easy_setopt, "curl_easy_setopt");
    bind(curl->easy_getinfo, "curl_easy_getinfo");
    bind(curl->easy_strerror, "curl_easy_strerror");
    bind(curl->slist_append, "curl_slist_append");
    bind(curl->slist_free_all, "curl_slist_free_all");
    if (!complete) return nullptr;
    static std::once_flag once;
    std::call_once(once, [&curl] { curl->global_init(CURL_GLOBAL_DEFAULT); });
    return curl;
}

}  // namespace eng::net
