#pragma once
// Values of the font descriptor language: a single text (a word, a number or a quoted string,
// kept as written) or a list of values, which may nest.
#include <memory>
#include <string>
#include <vector>

namespace Kite {

class DataElement {
 public:
  bool mIsList;

  explicit DataElement(bool isList) : mIsList(isList) {}
  virtual ~DataElement() = default;
  virtual DataElement* Clone() const = 0;
};

class SingleDataElement : public DataElement {
 public:
  std::string mString;

  SingleDataElement() : DataElement(false) {}
  explicit SingleDataElement(const std::string& text) : DataElement(false), mString(text) {}
  SingleDataElement(const SingleDataElement& other) = default;
  DataElement* Clone() const override { return new SingleDataElement(*this); }
};

class ListDataElement : public DataElement {
 public:
  std::vector<std::unique_ptr<DataElement>> mElementVector;

  ListDataElement() : DataElement(true) {}
  ListDataElement(const ListDataElement& other);
  ListDataElement& operator=(const ListDataElement& other);
  DataElement* Clone() const override { return new ListDataElement(*this); }

  size_t size() const { return mElementVector.size(); }
  DataElement* operator[](size_t i) const { return mElementVector[i].get(); }
  void Add(DataElement* element) { mElementVector.emplace_back(element); }
};

}  // namespace Kite
