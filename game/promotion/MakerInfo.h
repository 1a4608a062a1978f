#pragma once
#include <string>

/// The maker's addresses and the grown-up gate switch, from assets/project.json:
///
///     "app": {"web": "https://...", "qq": "123456", ...}, "parentalGate": true
///
/// Read once and kept; a missing file or member keeps its default, a member of the wrong type too (logged).
struct MakerInfo {
    /// The maker's web page, opened by the about panel.
    std::string web = "https://littlehelpers.example";
    /// The maker's chat contact number, handed to "SendQQMsg".
    std::string qq = "800012345";
    /// Every call that leaves the game waits for a grown-up first; default on.
    bool parentalGate = true;

    static const MakerInfo& Get();
    /// Reads the project file again (tests that change it).
    static void Reload();
};
