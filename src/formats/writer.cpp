#include "formats/writer.h"

#include "core/console.h"

namespace zorvex {

bool FileWriter::Open(const std::string& path) {
  path_ = path;
  if (!out_.Open(path)) return false;
  WriteHeader();
  return true;
}

void FileWriter::WriteObject(ObjectData& object, const Settings& settings) {
  if (!out_.IsOpen()) return;
  bool verbose = settings.verbose.value != 0;
  if (verbose) Error("Writing %s started ...\n", path_.c_str());
  WriteBody(object, settings, verbose);
  if (verbose) Error("Writing %s finished       \n", path_.c_str());
}

bool FileWriter::Close() {
  if (out_.IsOpen()) WriteTrailer();
  return out_.Close();
}

}  // namespace zorvex
