#pragma once
#include <string>
#include <string_view>
#include <vector>

/// Reads the remote ad schedule, an XML document listing per app and per distribution platform whether
/// ads are to be hidden. One core for every form of the document the app has known:
///
///   current:  <anyList><anyApp><name>littlehelpers</name><anyGroup>
///               <platform name="huawei">hide</platform> ...</anyGroup></anyApp></anyList>
///   earlier:  <apps><app><name>littlehelpers</name><plaform name="huawei">show</plaform></app></apps>
///
/// An app entry applies when its `name` element, written out as XML with its tags, contains the app's
/// name. Entries come in document order. Reading stops at the first entry it cannot read (an app entry
/// without `name`, a platform without its `name` attribute, a malformed document); the entries before
/// it are kept, so callers can apply them as far as the document went.
class ScheduleReader {
public:
    enum class Layout {
        /// Every `platform` element, its app entry being its grandparent (of any element name).
        PlatformInGroup,
        /// Every `app` element, its platform being its first child `plaform`.
        PlaformInApp,
    };
    struct Rules {
        Layout layout = Layout::PlatformInGroup;
        /// Compare with the app's name in lower case (the document's names are written in lower case).
        bool lowerCaseAppName = true;
    };
    /// One applying entry: the platform's name as written, and its decision text (all its text).
    struct Entry {
        std::string platform;
        std::string decision;
    };
    struct Reading {
        std::vector<Entry> entries;
        /// Why reading stopped before the end of the document; empty when it read the whole document.
        std::string stopped;
        bool Complete() const { return stopped.empty(); }
    };

    /// The applying entries of a document for appName.
    static Reading Read(std::string_view document, const Rules& rules, std::string_view appName);
    /// True when the decision is "hide" in any letter case.
    static bool IsHide(std::string_view decision);
    /// ASCII letters in lower case; every other byte (UTF-8 included) unchanged.
    static std::string LowerAscii(std::string_view text);
};
