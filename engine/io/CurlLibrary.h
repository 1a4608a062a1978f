#pragma once
#include <memory>

#include <curl/curl.h>

// The libcurl functions the web client calls, each named without its curl_ prefix.
// clang-format off
#define LH_CURL_FUNCTIONS(X)                                                                              \
    X(global_init) X(global_cleanup) X(free) X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_getinfo)  \
    X(easy_strerror) X(multi_init) X(multi_cleanup) X(multi_add_handle) X(multi_remove_handle)            \
    X(multi_perform) X(multi_info_read) X(multi_strerror) X(url) X(url_cleanup) X(url_set) X(url_get)     \
    X(url_strerror)
// clang-format on

namespace eng {

/// The libcurl functions WebClient and WebRequest call, as a table: `curl.easy_init()` for
/// curl_easy_init(). On the desktop Linux build libcurl is not linked but opened (dlopen) at the first
/// web request, which keeps it and the score of libraries it brings (TLS, Kerberos, LDAP, SSH, ...) out
/// of start-up. Where it is linked (Android, other systems) the table holds the linked functions, so the
/// client has one code path. The browser build has no libcurl (io/web/).
struct CurlLibrary {
#define LH_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
    LH_CURL_FUNCTIONS(LH_CURL_MEMBER)
#undef LH_CURL_MEMBER

    /// The library opened at run time.
    static constexpr const char* kFile = "libcurl.so.4";
    /// True where libcurl is opened at run time; false where it is linked.
    static const bool kOpenedAtRunTime;

    /// The process's libcurl, opened at the first call (safe from any thread, opened once) and kept
    /// for the rest of the process. Null when it cannot be opened or lacks a function: logged once,
    /// naming the library and the function.
    static const CurlLibrary* Shared();
    /// Opens `file` and takes every function from it: null when it cannot (logged as Shared says).
    /// Where libcurl is linked, `file` is not read and the table holds the linked functions.
    static std::unique_ptr<const CurlLibrary> Open(const char* file);
};

} // namespace eng
