// A fresh folder that is the process's current folder for the life of the object, so the backup
// every load writes lands there; the previous current folder comes back afterwards, and the folder
// goes with everything in it. Names are UTF-8 on every system.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Names in a folder, sorted, without "." and "..".
std::vector<std::string> EntriesOf(const std::string& path);

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string Path(const std::string& name) const;  // absolute path of name inside the folder
  std::vector<std::string> Entries() const;         // names in the folder, sorted

 private:
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};
