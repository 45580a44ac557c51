/*
 * Gives read access to skin files by name, from a zip archive or from a folder. The factory
 * functions return null on failure; afterwards archive_ decides which kind a package is, and a
 * null archive_ means a folder. A zip file is loaded into memory first and then opened like an
 * embedded one. Archive access takes the mutex, while folder access opens its own streams and
 * needs no lock.
 */
#include "ui/toolkit/SkinPackage.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace toolkit {

SkinPackage::~SkinPackage() {
  // Closes the archive without writing anything. zipBytes_, which it reads from, is destroyed only
  // after this body.
  if (archive_) zip_discard(archive_);
}

std::shared_ptr<SkinPackage> SkinPackage::OpenZipMemory(const void* data, size_t size) {
  std::shared_ptr<SkinPackage> package(new SkinPackage());
  package->zipBytes_.assign(static_cast<const char*>(data), size);
  package->origin_ = "embedded package";
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves ownership of the buffer with us: libzip reads straight from zipBytes_, which must
  // not change while the archive is open.
  zip_source_t* source = zip_source_buffer_create(package->zipBytes_.data(),
                                                  package->zipBytes_.size(), 0, &error);
  if (!source) {
    zip_error_fini(&error);
    return nullptr;
  }
  package->archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (!package->archive_) {
    // A successful open hands the source to the archive; only after a failure is it still ours to
    // free.
    zip_source_free(source);
    return nullptr;
  }
  return package;
}

std::shared_ptr<SkinPackage> SkinPackage::OpenZipFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string content = bytes.str();
  auto package = OpenZipMemory(content.data(), content.size());
  if (package) package->origin_ = path;
  return package;
}

std::shared_ptr<SkinPackage> SkinPackage::OpenFolder(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_directory(path, ec)) return nullptr;
  std::shared_ptr<SkinPackage> package(new SkinPackage());
  package->folder_ = path;
  // Read and Contains simply append the name, so the separator has to be there.
  if (!package->folder_.empty() && package->folder_.back() != '/') package->folder_ += '/';
  package->origin_ = package->folder_;
  return package;
}

bool SkinPackage::Read(const std::string& name, std::string& bytes) const {
  bytes.clear();
  if (name.empty()) return false;
  if (!archive_) {
    if (name.find('/') != std::string::npos) return false;  // files directly in the folder only
    std::ifstream in(folder_ + name, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    bytes = content.str();
    return true;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat(archive_, name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) return false;
  zip_file_t* file = zip_fopen(archive_, name.c_str(), 0);
  if (!file) return false;
  // The size an entry declares is only a claim: memory follows what actually inflates,
  // and an entry beyond any skin file's size is refused.
  bool complete = stat.size <= kLargestEntry;
  bytes.clear();
  char piece[64 * 1024];
  // Each read is capped at the bytes still expected. An early end or an error makes the entry
  // incomplete, while an entry of zero bytes skips the loop and succeeds with empty bytes.
  while (complete && bytes.size() < stat.size) {
    const zip_int64_t got = zip_fread(file, piece, std::min<zip_uint64_t>(sizeof piece, stat.size - bytes.size()));
    if (got <= 0) complete = false;
    else bytes.append(piece, static_cast<size_t>(got));
  }
  zip_fclose(file);
  if (!complete) bytes.clear();
  return complete;
}

// Tells only that the name exists; Read can still refuse the entry for its size or broken data.
bool SkinPackage::Contains(const std::string& name) const {
  if (name.empty()) return false;
  if (!archive_) {
    std::error_code ec;
    return name.find('/') == std::string::npos &&
           std::filesystem::is_regular_file(folder_ + name, ec);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  return zip_name_locate(archive_, name.c_str(), 0) >= 0;
}

std::vector<std::string> SkinPackage::Names() const {
  std::vector<std::string> names;
  if (!archive_) {
    std::error_code ec;
    // A folder that cannot be opened yields an empty list, not an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    return names;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  zip_int64_t count = zip_get_num_entries(archive_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0);
    if (name) names.emplace_back(name);
  }
  return names;
}

}  // namespace toolkit
