#pragma once
// What the data lint tests share: the built pack mapped once for the whole test program (the
// tests run beside the program, so names resolve as the game resolves them: pack first, then
// the loose files), whole files read through the file layer, and XML read into plain
// elements through the game's XML reader.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/ImageLib.h"
#include "framework/graphics/PakFileApi.h"
#include "framework/graphics/PakInterface.h"
#include "framework/graphics/XMLParser.h"

namespace data_test {

// The pack of the build, mapped on first use and kept for the process.
inline PakInterface& Pack() {
  static PakInterface* pack = [] {
    auto* p = new PakInterface();  // kept: the file layer refers to it until exit
    if (!p->AddPack("main.pak")) ADD_FAILURE() << "main.pak does not load";
    return p;
  }();
  return *pack;
}

// The whole file through the file layer; false when it does not open.
inline bool ReadData(const std::string& name, std::string& bytes) {
  Pack();
  PakFile* file = PakOpenFile(name, "rb");
  if (!file) return false;
  bytes.assign(static_cast<size_t>(PakFileSize(file)), '\0');
  const size_t read = bytes.empty() ? 0 : PakReadFile(&bytes[0], 1, bytes.size(), file);
  PakCloseFile(file);
  return read == bytes.size();
}

// One start tag: the enclosing path ("root/boards"), its name and its attributes.
struct Element {
  std::string section;
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string path() const { return section.empty() ? name : section + "/" + name; }
};

// The start tags of an XML file in order; the parser's failure (or a missing file) is a test
// failure naming the file and line.
inline std::vector<Element> ReadXml(const std::string& name) {
  Pack();
  std::vector<Element> out;
  Kite::XMLParser parser;
  if (!parser.OpenFile(name)) {
    ADD_FAILURE() << name << ": " << parser.GetErrorText();
    return out;
  }
  Kite::XMLElementRecord record;
  while (parser.ReadElement(&record)) {
    if (record.kind == Kite::XMLElementRecord::kStart)
      out.push_back({record.section, record.name, {record.attributes.begin(), record.attributes.end()}});
    record.attribute_order.clear();
    record.attributes.clear();
  }
  if (parser.HasFailed())
    ADD_FAILURE() << name << " line " << parser.GetCurrentLineNum() << ": " << parser.GetErrorText();
  return out;
}

// The element with the given full path ("root/boards/standard"), or null.
inline const Element* Find(const std::vector<Element>& elements, const std::string& path) {
  for (const Element& e : elements)
    if (e.path() == path) return &e;
  return nullptr;
}

inline std::unique_ptr<ImageLib::Image> LoadPicture(const std::string& name) {
  Pack();
  return ImageLib::LoadImageFile(name, false);
}

}  // namespace data_test
