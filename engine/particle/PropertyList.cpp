/*
 * Turns the XML of a property list into a map from key to typed value that callers query by name.
 * parse() walks the top dictionary in pairs, a <key> element and the element after it, and keeps
 * each value as a number, a string, a boolean or just its element name. Numbers pass through
 * trimmed() and parseNumber(). find() returns a pointer into the map that parse() fills, and
 * describe() words a value's kind for messages.
 */
#include "engine/particle/PropertyList.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <pugixml.hpp>

namespace engine {

namespace {

std::string trimmed(const char* s) {
    const char* b = s;
    while (*b == ' ' || *b == '\t' || *b == '\n' || *b == '\r') ++b;
    const char* e = b + std::strlen(b);
    while (e > b && (e[-1] == ' ' || e[-1] == '\t' || e[-1] == '\n' || e[-1] == '\r')) --e;
    return std::string(b, e);
}

// Exporters write an empty <integer/> for 0, so an empty number reads as 0.
bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) {
        out = 0;
        return true;
    }
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // Requiring end to reach the last character refuses trailing text: "12px" stops at the p.
    // "1e999" overflows to infinity and fails isfinite().
    return end == text.c_str() + text.size() && std::isfinite(out);
}

}  // namespace

bool PropertyList::parse(const char* data, size_t size, std::string& error) {
    // Emptying the map first makes a second parse() replace the earlier values, and it invalidates
    // pointers from find(). Entries read before a failure stay in the map, so only the return
    // value tells whether it is complete.
    _values.clear();
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(data, size);
    if (!parsed) {
        error = std::string("not XML: ") + parsed.description() + " at byte " + std::to_string(parsed.offset);
        return false;
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) dict = doc.child("dict");
    if (!dict) {
        error = "no <plist><dict> at the top";
        return false;
    }
    for (pugi::xml_node k = dict.first_child(); k; k = k.next_sibling()) {
        if (k.type() != pugi::node_element) continue;
        if (std::strcmp(k.name(), "key") != 0) {
            error = std::string("<") + k.name() + "> where a <key> was expected";
            return false;
        }
        std::string key = trimmed(k.child_value());
        pugi::xml_node v = k.next_sibling();
        while (v && v.type() != pugi::node_element) v = v.next_sibling();
        if (!v || std::strcmp(v.name(), "key") == 0) {
            error = "key " + key + " has no value";
            return false;
        }
        PropertyListValue value;
        const char* kind = v.name();
        if (std::strcmp(kind, "real") == 0 || std::strcmp(kind, "integer") == 0) {
            value.kind = PropertyListValue::Kind::Number;
            if (!parseNumber(trimmed(v.child_value()), value.number)) {
                error = "key " + key + ": \"" + trimmed(v.child_value()) + "\" is not a finite number";
                return false;
            }
        } else if (std::strcmp(kind, "string") == 0) {
            value.kind = PropertyListValue::Kind::String;
            // String values keep their surrounding spaces, unlike keys and numbers.
            value.text = v.child_value();
        } else if (std::strcmp(kind, "true") == 0 || std::strcmp(kind, "false") == 0) {
            value.kind = PropertyListValue::Kind::Boolean;
            value.number = kind[0] == 't' ? 1 : 0;
        } else {
            value.kind = PropertyListValue::Kind::Other;
            value.text = kind;
        }
        // A repeated key overwrites the earlier value, so the last one counts.
        _values[key] = std::move(value);
        // Continuing from the value makes the loop's next_sibling() step past it to the next key.
        k = v;
    }
    return true;
}

const PropertyListValue* PropertyList::find(const std::string& key) const {
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

std::string PropertyList::describe(const PropertyListValue& v) {
    switch (v.kind) {
        case PropertyListValue::Kind::Number: return "a number";
        case PropertyListValue::Kind::String: return "a string";
        case PropertyListValue::Kind::Boolean: return "a boolean";
        case PropertyListValue::Kind::Other: break;
    }
    return "a " + v.text;
}

}  // namespace engine
