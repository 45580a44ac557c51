/*
 * Reads and writes single settings in an INI file, opening a fresh QSettings for each call under
 * one process-wide mutex, which also covers separate stores that name the same file. Writers
 * create the folder, set the value and sync before they report success. Texts pass through the
 * code page conversion in both directions.
 */
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <mutex>

#include "platform/CodePage.h"
#include "platform/FileSystem.h"

namespace platform {
namespace {

// QSettings instances share the file, but the read-modify-write of a save must not
// interleave between threads.
std::mutex g_storeMutex;
// QSettings takes the part before the slash as the section, so the key "width" is stored as width
// under [main].
const QString kSection = QStringLiteral("main/");

QString Key(const std::string& key) { return kSection + QString::fromUtf8(key.c_str()); }

}  // namespace

SettingsStore::SettingsStore(const std::string& registryRoot, const std::string& applicationName)
    : filePath_(ConfigHome() + "/" + registryRoot + "/" + applicationName + ".ini") {}

int32_t SettingsStore::ReadInt(const std::string& key, int32_t fallback) const {
  std::lock_guard<std::mutex> lock(g_storeMutex);
  QSettings settings(QString::fromUtf8(filePath_.c_str()), QSettings::IniFormat);
  QVariant value = settings.value(Key(key));
  if (!value.isValid()) return fallback;
  bool ok = false;
  qlonglong number = value.toString().trimmed().toLongLong(&ok);
  // Parsing in 64 bits lets a number too big for the result be noticed: 3000000000 parses, but
  // yields the fallback instead of wrapping.
  if (!ok || number < INT32_MIN || number > INT32_MAX) return fallback;
  return static_cast<int32_t>(number);
}

std::string SettingsStore::ReadText(const std::string& key) const {
  std::lock_guard<std::mutex> lock(g_storeMutex);
  QSettings settings(QString::fromUtf8(filePath_.c_str()), QSettings::IniFormat);
  QVariant value = settings.value(Key(key));
  // A missing key and a stored empty text both come back as an empty string.
  if (!value.isValid()) return {};
  return Utf8ToAnsi(value.toString().toStdString());
}

bool SettingsStore::WriteInt(const std::string& key, int32_t value) {
  std::lock_guard<std::mutex> lock(g_storeMutex);
  QDir().mkpath(QFileInfo(QString::fromUtf8(filePath_.c_str())).absolutePath());
  QSettings settings(QString::fromUtf8(filePath_.c_str()), QSettings::IniFormat);
  settings.setValue(Key(key), value);
  settings.sync();  // written through a temporary file and renamed over the old one
  return settings.status() == QSettings::NoError;
}

bool SettingsStore::WriteText(const std::string& key, const std::string& text) {
  std::lock_guard<std::mutex> lock(g_storeMutex);
  QDir().mkpath(QFileInfo(QString::fromUtf8(filePath_.c_str())).absolutePath());
  QSettings settings(QString::fromUtf8(filePath_.c_str()), QSettings::IniFormat);
  settings.setValue(Key(key), QString::fromStdString(AnsiToUtf8(text)));
  // The sync must precede the status check, because setValue alone may not have touched the file
  // yet.
  settings.sync();
  return settings.status() == QSettings::NoError;
}

}  // namespace platform
