/*
 * Deep copies of list values: nested lists are cloned too, so two lists never share an element.
 */
#include "framework/graphics/DataElement.h"

namespace Kite {

ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(true) {
  for (const auto& e : other.mElementVector) Add(e->Clone());
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other) {
  if (this == &other) return *this;
  // Cloning first lets a list be assigned from one nested inside it.
  std::vector<std::unique_ptr<DataElement>> copies;
  for (const auto& e : other.mElementVector) copies.emplace_back(e->Clone());
  mElementVector = std::move(copies);
  return *this;
}

}  // namespace Kite
