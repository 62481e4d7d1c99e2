// The asset check: the game loads every data file by bare name from one resource folder, and
// finds layout nodes, skeleton bones, slots, skins and animations by name. A gap shows up only
// when a player reaches that screen, so this tool looks for gaps at build time instead.
//
//   assetcheck RES_DIR MANIFEST [SOURCE_DIR ...]
//
// MANIFEST lines (a '#' line is a comment):
//   Default.png                                  the file must exist in RES_DIR
//   bg_start.csb: girls_node title_node          ... and the layout holds these node names
//   kaichang_renwu1.json: daiji donghua          ... and the skeleton has these bones, slots,
//                                                    skins or animations
// Every picture a checked layout names, every page picture of a checked atlas and every region
// a checked skeleton's skins use (in the .atlas of its name) must exist too, and every region of
// a checked atlas must lie on its page. Each SOURCE_DIR is
// searched for string literals in .h and .cpp files that look like a data file name
// ("loading.png"; comments are skipped); each must exist too. Literals with a '%' are formats
// whose expansions the manifest lists.
//
// Prints every gap with where it was named and exits 1 when there is any; 0 otherwise.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Wanted {
    std::string file;
    std::string where;               // "manifest.txt:12" or "game/app/StartScene.cpp:40"
    std::vector<std::string> names;  // inner names for layouts and skeletons
};

bool readText(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool readManifest(const fs::path& path, std::vector<Wanted>& wanted) {
    std::ifstream in(path);
    if (!in) {
        std::cout << "assetcheck: cannot read the manifest " << path.string() << "\n";
        return false;
    }
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        auto w = words(line);
        if (w.empty() || w[0][0] == '#') continue;
        Wanted item;
        item.where = path.filename().string() + ":" + std::to_string(lineNo);
        auto colon = line.find(':');
        if (colon == std::string::npos) {
            item.file = w[0];
        } else {
            item.file = words(line.substr(0, colon)).at(0);
            item.names = words(line.substr(colon + 1));
        }
        wanted.push_back(item);
    }
    return true;
}

// The string literals of a C++ source with their line numbers; comments and character
// literals are skipped, so a file named in a comment is not taken for one the code loads.
std::vector<std::pair<std::string, int>> stringLiterals(const std::string& text) {
    std::vector<std::pair<std::string, int>> out;
    int line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '\n') {
            ++line;
        } else if (c == '/' && next == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            --i;
        } else if (c == '/' && next == '*') {
            for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i) line += text[i] == '\n';
            ++i;
        } else if (c == '"' || c == '\'') {
            std::string lit;
            int at = line;
            for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
                lit += text[i];
            }
            if (c == '"') out.emplace_back(lit, at);
        }
    }
    return out;
}

void scanSources(const fs::path& root, const fs::path& base, std::vector<Wanted>& wanted) {
    static const std::regex fileName(R"([A-Za-z0-9_\-./]+\.(png|csb|json|atlas|plist|mp3|wav))");
    if (!fs::is_directory(root)) return;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        auto ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::string text;
        if (!readText(entry.path(), text)) continue;
        for (const auto& [name, line] : stringLiterals(text)) {
            // "file.png" names a file; a bare ".png" is an extension and "a%d.png" a format.
            if (!std::regex_match(name, fileName) || name[0] == '.' || name.find('%') != std::string::npos) continue;
            wanted.push_back({name, fs::relative(entry.path(), base).string() + ":" + std::to_string(line), {}});
        }
    }
}

void collectNodeNames(const json& node, std::set<std::string>& names, std::set<std::string>& pictures) {
    if (!node.is_object()) return;
    if (node.contains("name") && node["name"].is_string()) names.insert(node["name"].get<std::string>());
    if (node.contains("picture") && node["picture"].is_string()) pictures.insert(node["picture"].get<std::string>());
    if (node.contains("children") && node["children"].is_array())
        for (const auto& c : node["children"]) collectNodeNames(c, names, pictures);
}

void collectSkeletonNames(const json& doc, std::set<std::string>& names) {
    for (const char* list : {"bones", "slots"})
        if (doc.contains(list) && doc[list].is_array())
            for (const auto& b : doc[list])
                if (b.contains("name") && b["name"].is_string()) names.insert(b["name"].get<std::string>());
    if (doc.contains("skins")) {
        const auto& skins = doc["skins"];
        if (skins.is_array()) {
            for (const auto& s : skins)
                if (s.contains("name") && s["name"].is_string()) names.insert(s["name"].get<std::string>());
        } else if (skins.is_object()) {
            for (const auto& s : skins.items()) names.insert(s.key());
        }
    }
    if (doc.contains("animations") && doc["animations"].is_object())
        for (const auto& a : doc["animations"].items()) names.insert(a.key());
}

// The pixel size in a PNG's header.
bool pngSize(const fs::path& p, int& w, int& h) {
    std::ifstream in(p, std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head) || std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) != 0)
        return false;
    w = (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
    h = (head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23];
    return true;
}

// Region names the skins' region attachments use (the attachment's "path", else its name).
std::set<std::string> skeletonRegions(const json& doc) {
    std::set<std::string> regions;
    auto addSkin = [&](const json& slots) {
        if (!slots.is_object()) return;
        for (const auto& slot : slots.items()) {
            if (!slot.value().is_object()) continue;
            for (const auto& a : slot.value().items()) {
                const json& att = a.value();
                std::string type = att.is_object() ? att.value("type", "region") : "region";
                if (type != "region" && type != "mesh" && type != "linkedmesh") continue;
                regions.insert(att.is_object() ? att.value("path", a.key()) : a.key());
            }
        }
    };
    if (!doc.contains("skins")) return regions;
    const auto& skins = doc["skins"];
    if (skins.is_array()) {
        for (const auto& s : skins)
            if (s.is_object() && s.contains("attachments")) addSkin(s["attachments"]);
    } else if (skins.is_object()) {
        for (const auto& s : skins.items()) addSkin(s.value());
    }
    return regions;
}

// A libgdx text atlas, as far as the check needs it: pages with their size and regions with
// their place on the page.
struct AtlasRegion {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
    bool rotated = false;
};
struct AtlasPage {
    std::string picture;
    int w = 0, h = 0;
    std::vector<AtlasRegion> regions;
};

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    auto e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Pages start after a blank line (or at the top) with their picture's name; an unindented
// name line without a ':' inside a page starts a region; "key: values" lines belong to the
// page or region above.
std::vector<AtlasPage> parseAtlas(const std::string& text) {
    std::vector<AtlasPage> pages;
    bool newPage = true;
    std::istringstream in(text);
    for (std::string raw; std::getline(in, raw);) {
        std::string line = trim(raw);
        if (line.empty()) {
            newPage = true;
            continue;
        }
        auto colon = line.find(':');
        if (colon == std::string::npos) {
            if (newPage) pages.push_back({line, 0, 0, {}});
            else if (!pages.empty()) pages.back().regions.push_back({line});
            newPage = false;
            continue;
        }
        if (pages.empty()) continue;
        std::string key = trim(line.substr(0, colon)), value = line.substr(colon + 1);
        int a = 0, b = 0, c = 0, d = 0;
        auto& page = pages.back();
        AtlasRegion* region = page.regions.empty() ? nullptr : &page.regions.back();
        if (!region && key == "size") {
            std::sscanf(value.c_str(), " %d , %d", &page.w, &page.h);
        } else if (region && key == "xy" && std::sscanf(value.c_str(), " %d , %d", &a, &b) == 2) {
            region->x = a, region->y = b;
        } else if (region && key == "size" && std::sscanf(value.c_str(), " %d , %d", &a, &b) == 2) {
            region->w = a, region->h = b;
        } else if (region && key == "bounds" && std::sscanf(value.c_str(), " %d , %d , %d , %d", &a, &b, &c, &d) == 4) {
            region->x = a, region->y = b, region->w = c, region->h = d;
        } else if (region && key == "rotate") {
            region->rotated = trim(value) == "true" || trim(value) == "90";
        }
    }
    return pages;
}

class Checker {
public:
    explicit Checker(fs::path res) : _res(std::move(res)) {}

    void check(const Wanted& w) {
        _checkedFiles.insert(w.file);
        fs::path path = _res / w.file;
        if (!fs::is_regular_file(path)) {
            gap("missing file " + w.file + " (named in " + w.where + ")");
            return;
        }
        auto ext = path.extension().string();
        if (ext == ".atlas") checkAtlas(path, w);
        if (ext != ".csb" && ext != ".json") {
            if (!w.names.empty()) gap(w.file + ": only layouts and skeletons have inner names (" + w.where + ")");
            return;
        }
        std::string text;
        readText(path, text);
        json doc = json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            gap(w.file + " is not a JSON document (" + w.where + ")");
            return;
        }
        std::set<std::string> names;
        if (ext == ".csb") {
            std::set<std::string> pictures;
            collectNodeNames(doc.value("root", json::object()), names, pictures);
            for (const auto& p : pictures)
                if (!fs::is_regular_file(_res / p)) gap("missing file " + p + " (a picture in " + w.file + ")");
        } else if (doc.contains("bones")) {
            collectSkeletonNames(doc, names);
            checkRegions(path, doc, w);
        }
        for (const auto& n : w.names)
            if (!names.count(n))
                gap(w.file + " has no " + (ext == ".csb" ? "node" : "bone, slot, skin or animation") + " \"" + n +
                    "\" (named in " + w.where + ")");
        _checkedNames += static_cast<int>(w.names.size());
    }

    int gaps() const { return _gaps; }
    int files() const { return static_cast<int>(_checkedFiles.size()); }
    int names() const { return _checkedNames; }

private:
    void gap(const std::string& what) {
        std::cout << "assetcheck: " << what << "\n";
        ++_gaps;
    }

    // A skeleton's atlas (the .atlas of the same name) holds every region its skins use.
    void checkRegions(const fs::path& path, const json& doc, const Wanted& w) {
        fs::path atlas = path;
        atlas.replace_extension(".atlas");
        std::string text;
        if (!readText(atlas, text)) {
            gap("missing file " + atlas.filename().string() + " (atlas of " + w.file + ")");
            return;
        }
        std::set<std::string> have;
        for (const auto& page : parseAtlas(text))
            for (const auto& r : page.regions) have.insert(r.name);
        for (const auto& r : skeletonRegions(doc))
            if (!have.count(r)) gap(atlas.filename().string() + " has no region \"" + r + "\" (used by " + w.file + ")");
    }

    // Every page picture exists and holds every region the page lists.
    void checkAtlas(const fs::path& path, const Wanted& w) {
        std::string text;
        readText(path, text);
        auto pages = parseAtlas(text);
        if (pages.empty()) gap(w.file + " names no page picture (" + w.where + ")");
        for (const auto& p : pages) {
            if (!fs::is_regular_file(_res / p.picture)) {
                gap("missing file " + p.picture + " (page of " + w.file + ")");
                continue;
            }
            int pw = p.w, ph = p.h;
            if (!pngSize(_res / p.picture, pw, ph))
                gap(p.picture + " is not a PNG (page of " + w.file + ")");
            else if (p.w && p.h && (p.w != pw || p.h != ph))
                gap(w.file + " gives its page " + p.picture + " the size " + std::to_string(p.w) + " x " +
                    std::to_string(p.h) + "; the picture is " + std::to_string(pw) + " x " + std::to_string(ph));
            for (const auto& r : p.regions) {
                int rw = r.rotated ? r.h : r.w, rh = r.rotated ? r.w : r.h;
                if (r.x < 0 || r.y < 0 || r.x + rw > pw || r.y + rh > ph)
                    gap(w.file + ": region \"" + r.name + "\" lies outside its page " + p.picture + " (" +
                        std::to_string(pw) + " x " + std::to_string(ph) + ")");
            }
        }
    }

    fs::path _res;
    int _gaps = 0;
    int _checkedNames = 0;
    std::set<std::string> _checkedFiles;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cout << "usage: assetcheck RES_DIR MANIFEST [SOURCE_DIR ...]\n";
        return 2;
    }
    fs::path res = argv[1];
    if (!fs::is_directory(res)) {
        std::cout << "assetcheck: no resource folder " << res.string() << "\n";
        return 1;
    }
    std::vector<Wanted> wanted;
    if (!readManifest(argv[2], wanted)) return 1;
    for (int i = 3; i < argc; ++i) {
        fs::path root = fs::absolute(argv[i]).lexically_normal();
        if (root.filename().empty()) root = root.parent_path();  // "game/" names the folder "game"
        scanSources(root, root.parent_path(), wanted);
    }

    Checker checker(res);
    for (const auto& w : wanted) checker.check(w);
    if (checker.gaps() > 0) {
        std::cout << "assetcheck: " << checker.gaps() << " gap(s)\n";
        return 1;
    }
    std::cout << "assetcheck: ok, " << checker.files() << " files and " << checker.names() << " inner names in "
              << res.string() << "\n";
    return 0;
}
