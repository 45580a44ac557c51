// Packs the skin folders into one flat zip: every regular file directly inside each folder
// (CMakeLists.txt excepted; a later folder wins on equal names), deflated, with a fixed time
// stamp so an unchanged skin gives a byte-identical archive and nothing downstream rebuilds.
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool WriteArchive(const std::string& target, const std::map<std::string, fs::path>& files) {
  if (files.empty()) {
    // libzip writes nothing for an empty archive; an end-of-directory record alone is a
    // valid empty zip.
    std::string empty(22, '\0');
    empty[0] = 'P'; empty[1] = 'K'; empty[2] = 5; empty[3] = 6;
    std::ofstream(target, std::ios::binary | std::ios::trunc) << empty;
    return true;
  }
  int error = 0;
  zip_t* archive = zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) {
    std::fprintf(stderr, "skin-pack: cannot create %s (libzip error %d)\n", target.c_str(), error);
    return false;
  }
  for (const auto& [name, path] : files) {
    zip_source_t* source = zip_source_file(archive, path.c_str(), 0, -1);
    if (!source) {
      std::fprintf(stderr, "skin-pack: cannot read %s\n", path.c_str());
      zip_discard(archive);
      return false;
    }
    zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      std::fprintf(stderr, "skin-pack: cannot add %s: %s\n", name.c_str(), zip_strerror(archive));
      zip_discard(archive);
      return false;
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
    zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), 315532800 + 86400, 0);
  }
  if (zip_close(archive) != 0) {
    std::fprintf(stderr, "skin-pack: cannot write %s: %s\n", target.c_str(), zip_strerror(archive));
    zip_discard(archive);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: skin-pack OUT.zip [FOLDER...]\n");
    return 2;
  }
  const fs::path output = argv[1];
  std::map<std::string, fs::path> files;
  for (int i = 2; i < argc; ++i) {
    std::error_code ec;
    if (!fs::is_directory(argv[i], ec)) continue;  // a generated folder may not exist yet
    for (const auto& entry : fs::directory_iterator(argv[i], ec)) {
      if (!entry.is_regular_file()) continue;
      const std::string name = entry.path().filename().string();
      if (name == "CMakeLists.txt") continue;
      files[name] = entry.path();
    }
  }
  const fs::path temporary = output.string() + ".tmp";
  if (!WriteArchive(temporary.string(), files)) return 1;
  std::error_code ec;
  if (fs::exists(output, ec) && ReadFile(output) == ReadFile(temporary)) {
    fs::remove(temporary, ec);
    return 0;
  }
  fs::rename(temporary, output, ec);
  if (ec) {
    std::fprintf(stderr, "skin-pack: cannot replace %s: %s\n", output.c_str(), ec.message().c_str());
    return 1;
  }
  return 0;
}
