#pragma once
// The skin's files: a zip archive (in memory or on disk) or a folder. Names are looked up
// exactly as given (UTF-8, no folders).
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct zip;

namespace toolkit {

class SkinPackage {
 public:
  // No layout or image of a skin comes near this; a larger entry is a broken package.
  static constexpr size_t kLargestEntry = 64u << 20;

  ~SkinPackage();
  SkinPackage(const SkinPackage&) = delete;
  SkinPackage& operator=(const SkinPackage&) = delete;

  // Opens a zip held in memory; the bytes are copied. Null when they are no zip archive.
  static std::shared_ptr<SkinPackage> OpenZipMemory(const void* data, size_t size);
  // Reads a zip file whole, so later changes of the file do not matter.
  static std::shared_ptr<SkinPackage> OpenZipFile(const std::string& path);
  // A folder on disk (ends with "/" or not).
  static std::shared_ptr<SkinPackage> OpenFolder(const std::string& path);

  // False, bytes empty, for a missing entry, one that does not inflate to the size it
  // declares, or one larger than kLargestEntry.
  bool Read(const std::string& name, std::string& bytes) const;
  bool Contains(const std::string& name) const;
  std::vector<std::string> Names() const;
  // Where it came from, for messages.
  const std::string& Origin() const { return origin_; }

 private:
  SkinPackage() = default;

  std::string origin_;
  std::string folder_;        // folder packages
  std::string zipBytes_;      // zip packages: the archive, alive as long as archive_
  zip* archive_ = nullptr;
  mutable std::mutex mutex_;  // libzip handles are not safe to share between threads
};

// Embedded resources of the program by id; 101 is the skin package.
inline constexpr int kSkinResourceId = 101;
bool FindEmbeddedResource(int id, const unsigned char*& data, size_t& size);

}  // namespace toolkit
