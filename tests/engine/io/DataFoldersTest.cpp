/*
 * Checks how the user data folder is chosen from the environment or an override, and that the app
 * data folder follows the resource roots. All of these are process-wide state, so each test puts
 * back or clears what it changes.
 */
#include "engine/io/DataFolders.h"

#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/io/Resources.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Sets an environment variable for the scope of a test and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied, because setenv may invalidate the pointer getenv returned. A
    // nullopt value unsets the variable, which is a different case from setting it to an empty
    // string.
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old) ::setenv(m_name, m_old->c_str(), 1);
        else ::unsetenv(m_name);
    }

private:
    // Not copied, so the name must outlive this object, as a string literal does.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(DataFolders, UserDataFollowsXdgThenHomeThenOverride) {
    TempFolder temp;
    // Moves HOME into the temporary folder, so the fallback path does not create folders in the
    // real home.
    ScopedEnv home("HOME", (temp / "home").string());
    {
        ScopedEnv xdg("XDG_DATA_HOME", (temp / "xdg").string());
        EXPECT_EQ(DataFolders::UserData(), temp / "xdg/little-helpers");
        EXPECT_TRUE(fs::is_directory(temp / "xdg/little-helpers"));
    }
    // Unset, empty and relative values all count as no setting and fall back to HOME.
    for (std::optional<std::string> xdg :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("relative/data")}) {
        ScopedEnv env("XDG_DATA_HOME", xdg);
        EXPECT_EQ(DataFolders::UserData(), temp / "home/.local/share/little-helpers");
    }
    EXPECT_TRUE(fs::is_directory(temp / "home/.local/share/little-helpers"));

    // An override is used as given, without the little-helpers subfolder. An empty path removes it
    // again.
    DataFolders::SetUserData(temp / "run-data");
    EXPECT_EQ(DataFolders::UserData(), temp / "run-data");
    EXPECT_TRUE(fs::is_directory(temp / "run-data"));
    DataFolders::SetUserData({});
    EXPECT_EQ(DataFolders::UserData(), temp / "home/.local/share/little-helpers");
}

TEST(DataFolders, AppDataIsTheFirstResourceRoot) {
    TempFolder temp;
    Resources::SetRoots({temp / "assets", temp / "gen"});
    EXPECT_EQ(DataFolders::AppData(), temp / "assets");
    Resources::SetRoots({});
    EXPECT_EQ(DataFolders::AppData(), fs::path());
}

} // namespace
} // namespace eng
