#pragma once
#include <string>

namespace eng {

/// A shared library opened at run time through the dynamic loader (dlopen), for libraries the game
/// does not link so that start-up does not pay for loading them and everything they pull in before
/// they are first needed (see io/CurlLibrary, audio/MixerLibrary).
///
/// The library stays loaded for the rest of the process, also after this object is gone: the
/// functions taken from it live on in tables that outlive it, and a library may keep threads or exit
/// handlers of its own. Failures are logged as errors (Log, so from the main thread, or before any other
/// thread logs).
///
///     SharedLibrary lib("libcurl.so.4");
///     decltype(&curl_version) version = nullptr;
///     if (lib.Find(version, "curl_version")) std::puts(version());
class SharedLibrary {
public:
    /// Opens `file`: a name the dynamic loader searches for ("libcurl.so.4") or a path, with the
    /// libraries it needs (a missing one fails here). Calls are bound lazily, as for linked libraries:
    /// binding every symbol of SDL2_mixer's dependencies at once costs some 5 ms more. On failure
    /// IsOpen() is false and an error naming `file` and the loader's reason is logged.
    explicit SharedLibrary(std::string file);

    /// True when the library was opened.
    bool IsOpen() const { return m_handle != nullptr; }
    /// The name or path given to the constructor.
    const std::string& File() const { return m_file; }

    /// Sets `function` to the library's function `symbol`. False, with `function` null and an error
    /// logged naming the library and the symbol, when the library is not open or has no such symbol.
    template <class F>
    bool Find(F*& function, const char* symbol) const {
        function = reinterpret_cast<F*>(Address(symbol));
        return function != nullptr;
    }

private:
    void* Address(const char* symbol) const;

    std::string m_file;
    void* m_handle = nullptr; // never closed: see the class comment
};

} // namespace eng
