/*
 * Makes object names safe for output: everything from the first line feed onward is cut off, and
 * each remaining byte that is not an ASCII letter or digit becomes "_".
 */
#include "formats/object_name.h"

namespace zorvex {

std::string& SanitizeName(std::string& name) {
  size_t lineFeed = name.find('\n');
  if (lineFeed != std::string::npos) name.resize(lineFeed);
  for (char& c : name) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!keep) c = '_';
  }
  return name;
}

const std::string& SanitizedName(ObjectEntry& entry) {
  // An entry without a name gets an empty one, so the returned reference always points to a
  // string.
  if (!entry.name) entry.name.emplace();
  return SanitizeName(*entry.name);
}

}  // namespace zorvex
