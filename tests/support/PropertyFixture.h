#pragma once
// A property manager that is the process-wide instance for one test, and an updater that
// records the texts it receives into a shared journal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "dravo/properties/PropertyManager.h"
#include "dravo/properties/ValueUpdater.h"

namespace kite_test {

class PropertyTest : public ::testing::Test {
 protected:
  PropertyTest() { dravo::properties::PropertyManager::set_instance(&manager); }
  ~PropertyTest() override { dravo::properties::PropertyManager::set_instance(nullptr); }
  dravo::properties::PropertyManager manager;
};

class RecordingUpdater : public dravo::properties::PropertyValueUpdaterBase {
 public:
  RecordingUpdater(std::vector<std::string>* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
  void update(const std::string& value) override { journal_->push_back(tag_ + "=" + value); }

 private:
  std::vector<std::string>* journal_;
  std::string tag_;
};

inline boost::shared_ptr<RecordingUpdater> recorder(std::vector<std::string>* journal, const std::string& tag) {
  return boost::make_shared<RecordingUpdater>(journal, tag);
}

}  // namespace kite_test
