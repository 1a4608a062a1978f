/*
 * Turns a schedule document into the list of platform decisions for one app. Read parses the text,
 * insists on a single root element, then walks the platform or the app elements, depending on the
 * layout, and keeps those whose app entry passes the name test. Trouble in the document is
 * reported through Reading::stopped, and callers hand a decision to IsHide to learn what it means.
 */
#include "game/ads/ScheduleReader.h"

#include <cstring>
#include <sstream>

#include <pugixml.hpp>

namespace {

bool IsElement(const pugi::xml_node& n) { return n && n.type() == pugi::node_element; }

// Every element below root, in document order. Iterative: a downloaded document may nest deeply.
std::vector<pugi::xml_node> ElementsNamed(const pugi::xml_node& root, const char* name) {
    std::vector<pugi::xml_node> out;
    // Depth first: go down to the first child, or else climb until a node has a next sibling.
    // Comparing with root keeps the climb inside the subtree. For <a><b/></a><c/> the order is a,
    // b, c.
    pugi::xml_node n = root.first_child();
    while (n) {
        if (IsElement(n) && std::strcmp(n.name(), name) == 0) out.push_back(n);
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != root && !n.next_sibling()) n = n.parent();
        if (!n || n == root) break;
        n = n.next_sibling();
    }
    return out;
}

// All the text inside an element (its own and its descendants'), in document order.
std::string TextOf(const pugi::xml_node& element) {
    std::string out;
    pugi::xml_node n = element.first_child();
    while (n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != element && !n.next_sibling()) n = n.parent();
        if (!n || n == element) break;
        n = n.next_sibling();
    }
    return out;
}

std::string OuterXml(const pugi::xml_node& element) {
    std::ostringstream out;
    element.print(out, "", pugi::format_raw);
    return out.str();
}

} // namespace

std::string ScheduleReader::LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Spaces are not trimmed: "HIDE" hides, " hide" does not.
bool ScheduleReader::IsHide(std::string_view decision) { return LowerAscii(decision) == "hide"; }

ScheduleReader::Reading ScheduleReader::Read(std::string_view document, const Rules& rules, std::string_view appName) {
    Reading reading;
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(document.data(), document.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        reading.stopped = std::string("XML格式错误：") + parsed.description() + "，位置 " + std::to_string(parsed.offset);
        return reading;
    }
    // pugixml accepts several top-level elements, so the single root has to be checked here.
    int roots = 0;
    for (const pugi::xml_node& n : doc.children())
        if (IsElement(n)) ++roots;
    if (roots != 1) {
        reading.stopped = "XML格式错误：文档应当只有一个根元素，却有 " + std::to_string(roots) + " 个";
        return reading;
    }

    // The app's name is lowered, not the document's text: "LittleHelpers" becomes "littlehelpers",
    // which is found in <name>littlehelpers</name>. An empty name is found in any text, so it
    // matches each entry that has a name element.
    const std::string key = rules.lowerCaseAppName ? LowerAscii(appName) : std::string(appName);
    auto applies = [&](const pugi::xml_node& app) -> int { // 1 applies, 0 does not, -1 cannot tell
        const pugi::xml_node name = app.child("name");
        if (!name) return -1;
        return OuterXml(name).find(key) != std::string::npos ? 1 : 0;
    };

    if (rules.layout == Layout::PlatformInGroup) {
        for (const pugi::xml_node& platform : ElementsNamed(doc, "platform")) {
            // In <x><platform/></x> the grandparent is the document node, which is not an element,
            // so reading stops there.
            const pugi::xml_node app = platform.parent().parent();
            if (!IsElement(platform.parent()) || !IsElement(app)) {
                reading.stopped = "platform 元素不在应用条目下两层";
                return reading;
            }
            const int a = applies(app);
            if (a < 0) {
                reading.stopped = std::string("应用条目 ") + app.name() + " 没有 name 子元素";
                return reading;
            }
            // Skipped before the attribute is checked, so a platform without a name in another
            // app's entry does not stop the reading.
            if (a == 0) continue;
            const pugi::xml_attribute attr = platform.attribute("name");
            if (!attr) {
                reading.stopped = "platform 元素没有 name 属性";
                return reading;
            }
            // Entry holds its own strings, because the nodes are gone once doc is destroyed on
            // return.
            reading.entries.push_back({attr.value(), TextOf(platform)});
        }
    } else {
        for (const pugi::xml_node& app : ElementsNamed(doc, "app")) {
            const int a = applies(app);
            if (a < 0) {
                reading.stopped = "app 元素没有 name 子元素";
                return reading;
            }
            if (a == 0) continue;
            const pugi::xml_node platform = app.child("plaform");
            if (!platform) {
                reading.stopped = "app 元素没有 plaform 子元素";
                return reading;
            }
            const pugi::xml_attribute attr = platform.attribute("name");
            if (!attr) {
                reading.stopped = "plaform 元素没有 name 属性";
                return reading;
            }
            reading.entries.push_back({attr.value(), TextOf(platform)});
        }
    }
    return reading;
}
