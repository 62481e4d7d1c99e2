#pragma once
// The top-level dictionary of an Apple XML property list, read into plain values. Particle files
// are flat dictionaries of numbers and strings, so nested dictionaries, arrays and data blobs are
// kept only as their kind (a caller that expects a number there reports the wrong type).
//
//   PropertyList plist;
//   if (!plist.parse(bytes.data(), bytes.size(), error)) log("%s", error.c_str());
//   const PropertyListValue* v = plist.find("maxParticles");
#include <cstddef>
#include <string>
#include <unordered_map>

namespace engine {

struct PropertyListValue {
    enum class Kind { Number, String, Boolean, Other };
    Kind kind = Kind::Other;
    double number = 0;  // Number, and Boolean as 0 or 1
    std::string text;   // String; the element name for Other ("dict", "array", "data", ...)
};

class PropertyList {
public:
    // Reads the XML document; false with a reason when it is not a property list holding a
    // dictionary, or a key has no value after it. Numbers must be finite ("inf" is refused).
    bool parse(const char* data, size_t size, std::string& error);

    bool has(const std::string& key) const { return _values.count(key) != 0; }
    const PropertyListValue* find(const std::string& key) const;

    // Kind description for messages: "a number", "a string", "a boolean", "a dict".
    static std::string describe(const PropertyListValue& v);

private:
    std::unordered_map<std::string, PropertyListValue> _values;
};

}  // namespace engine
