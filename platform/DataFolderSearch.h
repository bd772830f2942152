// The rule by which the program and the command-line tools choose their data folder.
#pragma once

#include <string>

namespace qm {

// Whether folder holds the vocabulary file, scriptitems.xml.
bool HoldsVocabulary(const std::string& folder);

// The installed data folder (<prefix>/share/quillmark/data) as seen from the
// folder of the installed programs (<prefix>/bin), so that an installed tree
// works wherever its prefix is.
std::string InstalledDataFolderFrom(const std::string& programFolder);

// local when it holds the vocabulary (a program started in its own folder),
// else installed when that holds it, else local again, whose files are then
// missing and reported so.
std::string ChooseDataFolder(const std::string& local, const std::string& installed);

}  // namespace qm
