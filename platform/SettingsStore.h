#pragma once
// The per-user key-value store: one INI file below the XDG config home, section "main".
// Texts are handed in and out in the ANSI code page and stored as UTF-8.
#include <cstdint>
#include <string>

namespace platform {

class SettingsStore {
 public:
  // The file "<config home>/<root>/<application>.ini".
  SettingsStore(const std::string& registryRoot, const std::string& applicationName);

  int32_t ReadInt(const std::string& key, int32_t fallback) const;
  std::string ReadText(const std::string& key) const;
  bool WriteInt(const std::string& key, int32_t value);
  bool WriteText(const std::string& key, const std::string& text);

  const std::string& FilePath() const { return filePath_; }

 private:
  std::string filePath_;
};

}  // namespace platform
