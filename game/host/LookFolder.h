#pragma once
// Her look kept as a file in a folder of its own (LookFile's text in "look.save"), for the hosts
// that have a file system the user keeps: the desktop (the user's data folder), a headless run
// (its own folder) and a phone (the app's files). The file is written whole or not at all
// (FileUtils::writeBytes), so a kill while saving leaves the look before.
//
//   LookFolder folder(LookFolder::userDataFolder());
//   folder.write(LookFile::encode());
#include <string>

class LookFolder {
public:
    static constexpr const char* FILE_NAME = "look.save";

    explicit LookFolder(std::string folder) : _folder(std::move(folder)) {}
    // Makes the folder when it is missing; false (and a log line) when it cannot write.
    bool write(const std::string& text) const;
    // False when there is no file.
    bool read(std::string& text) const;
    std::string path() const { return _folder + "/" + FILE_NAME; }

    // $XDG_DATA_HOME/glimmora, else ~/.local/share/glimmora.
    static std::string userDataFolder();
    // Makes the folder and its parents; false when it is not there afterwards, with the reason
    // in words.
    static bool makeFolders(const std::string& path, std::string& reason);

private:
    std::string _folder;
};
