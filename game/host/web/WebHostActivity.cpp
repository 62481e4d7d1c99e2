#include "game/host/web/WebHostActivity.h"

#include <emscripten/emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "engine/base/Log.h"

namespace {

const char* const kPhotoFolder = "/photos";

// Hands the file to the browser as a download (share = 0) or to the share sheet (share = 1,
// falling back to a download where there is none or it refuses the file).
EM_JS(void, handPhotoOver, (const char* pathPtr, int share), {
    var path = UTF8ToString(pathPtr);
    var name = path.substring(path.lastIndexOf("/") + 1);
    var bytes;
    try { bytes = FS.readFile(path); } catch (e) { console.warn("photo: " + path + " is missing"); return; }
    var blob = new Blob([bytes], {type: "image/png"});
    var download = function() {
        var url = URL.createObjectURL(blob);
        var a = document.createElement("a");
        a.href = url;
        a.download = name;
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
    };
    if (share && typeof File === "function" && navigator.canShare) {
        var file = new File([blob], name, {type: "image/png"});
        if (navigator.canShare({files: [file]})) {
            navigator.share({files: [file], title: "Glimmora"}).catch(function(e) {
                if (e.name !== "AbortError") download();
            });
            return;
        }
    }
    download();
});

const char* const kLookKey = "glimmora-look";

// Local storage may be refused (private windows, a full quota): 0 then.
EM_JS(int, storeText, (const char* keyPtr, const char* textPtr), {
    try {
        localStorage.setItem(UTF8ToString(keyPtr), UTF8ToString(textPtr));
        return 1;
    } catch (e) {
        console.warn("saved look: the browser keeps no storage here (" + e.name + ")");
        return 0;
    }
});

// A copy of the stored text in the module's memory (the caller frees it), or 0 when none.
EM_JS(char*, storedText, (const char* keyPtr), {
    var text = null;
    try { text = localStorage.getItem(UTF8ToString(keyPtr)); } catch (e) { return 0; }
    if (text === null) return 0;
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

}  // namespace

bool WebHostActivity::keepLook(const std::string& text) { return storeText(kLookKey, text.c_str()) == 1; }

bool WebHostActivity::keptLook(std::string& text) {
    char* stored = storedText(kLookKey);
    if (!stored) return false;
    text = stored;
    std::free(stored);
    return true;
}

std::string WebHostActivity::getSDPictures() {
    ::mkdir(kPhotoFolder, 0755);
    // The last photo's page is gone: its file only takes memory now.
    if (!_lastPhoto.empty()) ::unlink(_lastPhoto.c_str());
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    _lastPhoto = std::string(kPhotoFolder) + "/glimmora-" + stamp + ".png";
    return _lastPhoto;
}

void WebHostActivity::savePrintScreen() {
    if (_lastPhoto.empty()) return;
    engine::log("photo saved: %s is downloaded", _lastPhoto.c_str());
    handPhotoOver(_lastPhoto.c_str(), 0);
}

void WebHostActivity::sharePrintScreen() {
    if (_lastPhoto.empty()) return;
    handPhotoOver(_lastPhoto.c_str(), 1);
}
