#pragma once
// The property store kept in an XML file ("xml/properties.xml"): one element per property
// set, nested by the set's path ("root/main_menu" is the element "main_menu" inside "root"),
// its properties as attributes in the set's order.
//
// Loading never deletes anything: a file that cannot be opened leaves the sets as they were,
// and a file the parser stops on keeps the sets read before the damage, is reported and a copy
// is kept aside. A file that cannot be read for now (its mode, no descriptor or memory left, a
// failed read) is only reported: it stays as it is, and no save of this run replaces it.
// Saving writes the whole file through a temporary file and a rename, after copying the
// previous file to "<path>.bak"; a failed save is logged and leaves the previous file. The
// destructor saves the XML file when the store was modified.
//
// Layered (`open_layered`), the store is the installation's file with the user's edits laid
// over it: the installation's file is read whole every time, and the user's file holds only
// the properties changed by hand (`Property::edit`), which is all a save writes there. What the
// program computes or fills in is never saved, so a new release's layout reaches every player.
// A user's file without the edits mark is a full copy written by an earlier version: it would
// freeze the layout it holds, so it is kept aside unread (".damaged", numbered, never over an
// earlier copy) and reported. A user's file of more than kMaxUserFileBytes is damaged too: it
// is kept aside unread, and so is one that a save finds too large to copy to the ".bak"; and so
// is a folder, FIFO or device in its place.
#include <cstdint>
#include <string>

#include "dravo/properties/PropertyManager.h"

namespace dravo {
namespace kite {

class XmlRecordReader;

class KitePropertyManager : public properties::PropertyManager {
 public:
  KitePropertyManager() = default;
  ~KitePropertyManager() override;

  void load(const std::string& path) override;
  void save(const std::string& path) override;

  // The installation's file (data-relative path), then the user's edits from the user's file,
  // which becomes the file path. An installation file that is missing or damaged throws
  // std::runtime_error naming it when `required`, and is taken as empty otherwise.
  void open_layered(const std::string& installation_path, const std::string& user_path, bool required);
  bool is_layered() const { return layered_; }

  // The file's bytes as `save` writes them.
  std::string to_text() const;
  // The edits only, as a layered save writes them.
  std::string edits_text() const;

  // The first line after the declaration in a file of edits.
  static const char kEditsMark[];
  // The largest user's file read: the edits of a layout a few kilobytes long never come near it.
  static constexpr int64_t kMaxUserFileBytes = int64_t{1} << 20;

 private:
  // Every start tag with attributes, in file order, replaces the set of its path.
  void read_sets_(XmlRecordReader& reader);
  // False, with the reason, when the file cannot be opened or is damaged; nothing is moved.
  bool read_installation_(const std::string& path, std::string& why);
  void lay_user_edits_(const std::string& path);
  static int holds_edits_mark_(int fd, bool& holds);
  // After the user's file did not open: keeps aside what is no file, leaves a file kept from us
  // for now in place.
  void settle_unopened_user_file_(const std::string& resolved, int error);
  // Marks and reports a file left in place unread (errno `error`, 0 when a read failed): no
  // save of the run replaces it.
  void leave_unread_(const std::string& resolved, int error);

  bool layered_ = false;
};

}  // namespace kite
}  // namespace dravo
