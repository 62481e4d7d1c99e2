#pragma once
// A small tmpfs of its own, for tests of what a full disk does to a write. Mounting needs root
// (as CI runs); `reason()` says why a disk could not be made, and a test skips with it.
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace testsupport {

class SmallDisk {
public:
    explicit SmallDisk(size_t bytes) {
        char tmpl[] = "/tmp/glimmora-disk-XXXXXX";
        if (!::mkdtemp(tmpl)) {
            _reason = std::string("no scratch folder: ") + std::strerror(errno);
            return;
        }
        _dir = tmpl;
        if (::mount("tmpfs", _dir.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()) == 0)
            _mounted = true;
        else
            _reason = "cannot mount a tmpfs at " + _dir + ": " + std::strerror(errno);
    }
    ~SmallDisk() {
        if (_mounted) ::umount2(_dir.c_str(), MNT_DETACH);
        if (!_dir.empty()) ::rmdir(_dir.c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return _mounted; }
    const std::string& reason() const { return _reason; }
    const std::string& dir() const { return _dir; }
    // Gives the disk a new size in place; its files stay.
    bool resize(size_t bytes) {
        return ::mount("tmpfs", _dir.c_str(), "tmpfs", MS_REMOUNT, ("size=" + std::to_string(bytes)).c_str()) == 0;
    }

private:
    std::string _dir, _reason;
    bool _mounted = false;
};

}  // namespace testsupport
