#include "game/host/web/WebHostActivity.h"

#include <emscripten/emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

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
