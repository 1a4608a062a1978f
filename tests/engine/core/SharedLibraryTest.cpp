// Libraries opened at run time: what is found works, and what is missing is logged by name, never a crash.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"

namespace eng {
namespace {

TEST(SharedLibrary, FindsAFunctionThatCanBeCalled) {
    SharedLibrary libc("libc.so.6");
    ASSERT_TRUE(libc.IsOpen());
    decltype(&std::strlen) length = nullptr;
    ASSERT_TRUE(libc.Find(length, "strlen"));
    EXPECT_EQ(length("helper"), 6u);
}

TEST(SharedLibrary, AMissingLibraryOrFunctionIsLoggedByName) {
    struct Case {
        const char* file;
        const char* symbol;
        const char* logged; // in the error line, besides the file's name
    } cases[] = {
        {"liblh-not-installed.so.1", "strlen", "cannot open the library"},
        {"/nonexistent/libc.so.6", "strlen", "cannot open the library"},
        {"libc.so.6", "lh_no_such_function", "lh_no_such_function"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Log::Clear();
        SharedLibrary library(c.file);
        decltype(&std::strlen) function = &std::strlen;
        EXPECT_FALSE(library.Find(function, c.symbol));
        EXPECT_EQ(function, nullptr);
        ASSERT_EQ(Log::Errors().size(), 1u) << "one line for the one failure";
        EXPECT_NE(Log::Errors()[0].find(c.file), std::string::npos) << Log::Errors()[0];
        EXPECT_NE(Log::Errors()[0].find(c.logged), std::string::npos) << Log::Errors()[0];
    }
    Log::Clear();
}

} // namespace
} // namespace eng
