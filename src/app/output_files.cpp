#include "app/output_files.h"

#include <sys/stat.h>

#include "app/format_table.h"
#include "app/output_naming.h"
#include "core/console.h"
#include "core/paths.h"
#include "core/replaced_file.h"

namespace zorvex {

OutputFiles::~OutputFiles() {
  Close();
  if (!finished_) DiscardReplacements();
}

namespace {

// Creating the output truncates it, so an output that is the input file itself
// (an input named $$$.raw, say) would be lost before it is read.
bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

bool OutputNamesAreWritable(const Settings& settings) {
  PathParts parts = OutputPathParts(settings);
  // No writer's refusal depends on the scene, which is not read yet.
  const SceneAppearance noScene;
  const WriterSetup setup{settings, parts, noScene};
  for (const OutputPart& part : OutputFormatOf(settings).Files()) {
    std::string refusal = part.make(setup)->Refusal();
    if (!refusal.empty()) {
      Error("%s\n", refusal.c_str());
      return false;
    }
  }
  return true;
}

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
  HoldReplacements();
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

bool OutputFiles::Finish(bool runSucceeded) {
  Close();
  finished_ = true;
  if (failed_ || !runSucceeded) {
    DiscardReplacements();
    return false;
  }
  std::string failedTarget;
  if (!CommitReplacements(failedTarget)) {
    Error("Error writing %s\n", failedTarget.c_str());
    failed_ = true;
    return false;
  }
  return true;
}

}  // namespace zorvex
