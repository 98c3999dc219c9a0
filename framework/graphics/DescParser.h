#pragma once
// Reader of descriptor files: statements ended by ";", split into values, with named values
// ("Define"). Derived readers run the commands; every error goes through Error, which stops
// the reading.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/DataElement.h"

namespace Kite {

class DescParser {
 public:
  enum { CMDSEP_SEMICOLON = 1 };

  int mCmdSep = CMDSEP_SEMICOLON;
  std::string mCurrentLine;  // the statement being run
  int mCurrentLineNum = 0;   // its first line, from 1; 0 while no statement runs
  std::map<std::string, std::unique_ptr<DataElement>> mDefineMap;  // upper-cased names

  DescParser() = default;
  DescParser(const DescParser&) = delete;
  DescParser& operator=(const DescParser&) = delete;
  virtual ~DescParser() = default;

  // Reports the message; always false, so callers can return it.
  virtual bool Error(const std::string& message) { return false; }
  virtual DataElement* FindDefine(const std::string& name);
  virtual bool RunCommand(const ListDataElement& params) { return false; }

  // True when every statement of the file ran; false also when the file cannot be opened.
  bool ReadStatements(const std::string& fileName);
  // The same over text in memory.
  bool ReadStatementsFromText(const std::string& text);
  bool SplitStatement(const std::string& text, ListDataElement* out);
  bool RunStatement(const std::string& text);

  static std::string Unquote(const std::string& text);
  static bool IsImmediate(const std::string& text);
  // A single value's text as stored; a list as "(" + its values joined by ", " + ")".
  static std::string DataElementToText(const DataElement* value);

  bool DataToString(const DataElement* value, std::string* out);
  bool DataToList(const DataElement* value, ListDataElement* out);
  bool GetListOrDefine(const DataElement* value, ListDataElement* out);
  bool DataToStringVector(const DataElement* value, std::vector<std::string>* out);
  bool DataToIntVector(const DataElement* value, std::vector<int>* out);
  bool DataToDoubleVector(const DataElement* value, std::vector<double>* out);

 private:
  class CharSource;
  bool ReadFrom(CharSource& source);
  bool Dereference(const std::string& word, DataElement** out);
};

}  // namespace Kite
