#pragma once
// How a file name asked for by an open becomes the key of a pack record: the current folder's
// prefix goes, separators become single "\", ".." takes the component before it away, and
// letters are upper-cased. Pack directories store relative names with "\" separators.
#include <string>

// The normalised name (not upper-cased).
std::string PakNormalizeName(const std::string& name);
// Upper-cases a to z only.
std::string PakUpperCase(std::string name);
// PakUpperCase(PakNormalizeName(name)).
std::string PakRecordKey(const std::string& name);
