// The data folder rule shared by the program and the command-line tools.
#include "platform/DataFolderSearch.h"

#include <filesystem>
#include <system_error>

namespace qm {

namespace fs = std::filesystem;

// The build gives it from the install layout.
#ifndef QM_DATA_FROM_BIN
#define QM_DATA_FROM_BIN "../share/quillmark/data"
#endif

bool HoldsVocabulary(const std::string& folder) {
  std::error_code ignored;
  return fs::is_regular_file(fs::path(folder) / "scriptitems.xml", ignored);
}

std::string InstalledDataFolderFrom(const std::string& programFolder) {
  return (fs::path(programFolder) / QM_DATA_FROM_BIN).lexically_normal().string();
}

std::string ChooseDataFolder(const std::string& local, const std::string& installed) {
  if (!HoldsVocabulary(local) && !installed.empty() && HoldsVocabulary(installed)) return installed;
  return local;
}

}  // namespace qm
