#pragma once
// The skin package exactly as the program carries it, and what its layouts name.
#include <QXmlStreamReader>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/toolkit/AttributeParsing.h"
#include "ui/toolkit/ImageString.h"
#include "ui/toolkit/SkinPackage.h"

namespace skintest {

inline std::shared_ptr<toolkit::SkinPackage> ShippedSkin() {
  const unsigned char* data = nullptr;
  size_t size = 0;
  if (!toolkit::FindEmbeddedResource(toolkit::kSkinResourceId, data, size)) return nullptr;
  return toolkit::SkinPackage::OpenZipMemory(data, size);
}

// Every layout the program builds.
inline const std::vector<std::string>& ShippedLayouts() {
  static const std::vector<std::string> layouts = {
      "main.xml",         "pageConvert.xml",   "item.xml",          "menu.xml",
      "menutype.xml",     "itemTypeLeft.xml",  "itemTypeRight.xml", "dlgAbout.xml",
      "menutypeVideo.xml", "menutypeAudio.xml", "menutypeDevice.xml"};
  return layouts;
}

inline bool IsImageAttribute(const std::string& name) {
  return name.size() >= 5 && name.compare(name.size() - 5, 5, "image") == 0;
}

// The image files a layout names: every *image attribute, including those inside the
// attribute lists of Default elements (the scroll bar parts).
inline std::set<std::string> ImagesNamedBy(const std::string& layoutXml) {
  std::set<std::string> files;
  auto take = [&files](const std::string& attribute, const std::string& value) {
    if (!IsImageAttribute(attribute) || value.empty()) return;
    const std::string file = toolkit::TDrawInfo::Parse(value).file;
    if (!file.empty()) files.insert(file);
  };
  QXmlStreamReader reader(QByteArray::fromStdString(layoutXml));
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    for (const QXmlStreamAttribute& attribute : reader.attributes()) {
      const std::string name = attribute.name().toString().toStdString();
      const std::string value = attribute.value().toString().toStdString();
      if (reader.name() == QLatin1String("Default") && name == "value") {
        for (const auto& [inner, innerValue] : toolkit::ParseAttributeList(value)) take(inner, innerValue);
      } else {
        take(name, value);
      }
    }
  }
  return files;
}

}  // namespace skintest
