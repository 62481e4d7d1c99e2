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
// a checked skeleton's skins use (in the .atlas of its name) must exist too. Each SOURCE_DIR is
// searched for string literals in .h and .cpp files that look like a data file name
// ("loading.png"; comments are skipped); each must exist too. Literals with a '%' are formats
// whose expansions the manifest lists.
//
// Prints every gap with where it was named and exits 1 when there is any; 0 otherwise.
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

// Region names of a libgdx text atlas: unindented lines without a ':' that are not pages.
std::set<std::string> atlasRegions(const std::string& text) {
    std::set<std::string> regions;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ' ' || line[0] == '\t' || line.find(':') != std::string::npos) continue;
        if (line.size() > 4 && line.compare(line.size() - 4, 4, ".png") == 0) continue;
        regions.insert(line);
    }
    return regions;
}

// Page pictures of a libgdx text atlas: the unindented lines without a ':' that name a .png.
std::vector<std::string> atlasPages(const std::string& text) {
    std::vector<std::string> pages;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ' ' || line[0] == '\t' || line.find(':') != std::string::npos) continue;
        if (line.size() > 4 && line.compare(line.size() - 4, 4, ".png") == 0) pages.push_back(line);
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
        auto have = atlasRegions(text);
        for (const auto& r : skeletonRegions(doc))
            if (!have.count(r)) gap(atlas.filename().string() + " has no region \"" + r + "\" (used by " + w.file + ")");
    }

    void checkAtlas(const fs::path& path, const Wanted& w) {
        std::string text;
        readText(path, text);
        auto pages = atlasPages(text);
        if (pages.empty()) gap(w.file + " names no page picture (" + w.where + ")");
        for (const auto& p : pages)
            if (!fs::is_regular_file(_res / p)) gap("missing file " + p + " (page of " + w.file + ")");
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
