#include "app/output_files.h"

#include <sys/stat.h>

#include "app/format_table.h"
#include "app/output_naming.h"
#include "core/console.h"
#include "core/paths.h"

namespace zorvex {

OutputFiles::~OutputFiles() { Close(); }

namespace {

// Creating the output truncates it, so an output that is the input file itself
// (an input named $$$.raw, say) would be lost before it is read.
bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

void OutputFiles::Add(std::unique_ptr<Writer> writer, const std::string& path) {
  if (IsSameFile(path, settings_.inputFile.path) || !writer->Open(path)) {
    Error("Error open %s\n", path.c_str());
    failed_ = true;
  }
  slots_.push_back({std::move(writer), path});
}

void OutputFiles::Open(const SceneAppearance& scene) {
  if (open_) return;
  open_ = true;
  // The UDO file's include path and its absolute form come from these parts,
  // so they follow the files to the output folder.
  PathParts parts = OutputPathParts(settings_);
  const WriterSetup setup{settings_, parts, scene};
  for (const OutputPart& part : OutputFormatOf(settings_).Files()) Add(part.make(setup), JoinPath(parts, part.extension));
}

void OutputFiles::WriteObject(ObjectData& object) {
  for (Slot& slot : slots_) slot.writer->WriteObject(object, settings_);
}

void OutputFiles::Close() {
  if (!open_) return;
  open_ = false;
  for (Slot& slot : slots_) {
    if (!slot.writer->Close()) {
      Error("Error writing %s\n", slot.path.c_str());
      failed_ = true;
    }
  }
  slots_.clear();
}

}  // namespace zorvex
