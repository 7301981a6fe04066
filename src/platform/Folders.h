// Folders of the current user and the making of folder paths, for the platform layer.
#pragma once

#include <string>

// $XDG_CONFIG_HOME when it is an absolute path, else the home folder ($HOME, or the password
// database's entry) followed by "/.config"; empty when there is no home folder.
std::string UserConfigFolder();

// Creates the missing folders of path, each with the permission bits mode. True when path is
// a folder afterwards.
bool MakeFolders(const std::string& path, unsigned mode);
