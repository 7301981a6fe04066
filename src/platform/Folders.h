// Folders of the current user and the making of folder paths, for the platform layer.
#pragma once

#include <string>

// The home folder: $HOME when set, else the password database's entry for the real user; empty
// when there is neither. No trailing slash.
std::string UserHomeFolder();

// $XDG_CONFIG_HOME when it is an absolute path, else the home folder followed by "/.config";
// empty when there is no home folder.
std::string UserConfigFolder();

// $XDG_DATA_HOME when it is an absolute path, else the home folder followed by "/.local/share";
// empty when there is no home folder.
std::string UserDataFolder();

// The folder an XDG user directory entry names ("DESKTOP" for XDG_DESKTOP_DIR) in
// $XDG_CONFIG_HOME/user-dirs.dirs, with "$HOME" expanded; empty when the file or the entry is
// missing or the entry is neither absolute nor relative to $HOME. Whether it exists is not
// checked.
std::string UserDirsEntry(const std::string& name);

// The same for the text of a user-dirs.dirs file and a given home folder.
std::string ParseUserDirsEntry(const std::string& text, const std::string& name, const std::string& home);

// Creates the missing folders of path, each with the permission bits mode. True when path is
// a folder afterwards.
bool MakeFolders(const std::string& path, unsigned mode);
