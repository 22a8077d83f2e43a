#include "app/output_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "app/console.h"
#include "formats/chunked/writer_3ds.h"
#include "formats/chunked/writer_imagine.h"
#include "formats/raw/raw_writer.h"
#include "formats/scene/asc_writer.h"
#include "formats/scene/obt_writer.h"
#include "formats/scene/polyray_writer.h"
#include "formats/scene/pov_wire_writer.h"
#include "formats/scene/pov_writer.h"
#include "formats/scene/rpl_writer.h"
#include "formats/scene/rwx_writer.h"
#include "formats/scene/udo_writer.h"
#include "formats/scene/wrl_writer.h"

namespace zorvex {

PathParts SplitPath(const std::string& path) {
  PathParts parts;
  size_t slash = path.rfind('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  parts.directory = path.substr(0, nameStart);
  std::string name = path.substr(nameStart);
  size_t dot = name.rfind('.');
  // A leading dot belongs to the name (".hidden" has no extension).
  if (dot == std::string::npos || dot == 0) {
    parts.base = name;
  } else {
    parts.base = name.substr(0, dot);
    parts.extension = name.substr(dot + 1);
  }
  return parts;
}

std::string JoinPath(const PathParts& parts, const std::string& extension) {
  return parts.directory + parts.base + "." + extension;
}

std::string AbsolutePath(const std::string& path) {
  std::string full = path;
  if (full.empty() || full[0] != '/') {
    std::vector<char> cwd(256);
    while (!getcwd(cwd.data(), cwd.size())) {
      if (errno != ERANGE) return path;
      cwd.resize(cwd.size() * 2);
    }
    full = std::string(cwd.data()) + "/" + path;
  }
  std::vector<std::string> components;
  size_t start = 0;
  while (start <= full.size()) {
    size_t end = full.find('/', start);
    if (end == std::string::npos) end = full.size();
    std::string component = full.substr(start, end - start);
    if (component == "..") {
      if (!components.empty()) components.pop_back();
    } else if (!component.empty() && component != ".") {
      components.push_back(component);
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string& c : components) result += "/" + c;
  return result.empty() ? "/" : result;
}

void ApplyTempBaseName(std::string& base, const Settings& settings) {
  unsigned in = settings.inputType.value;
  unsigned out = settings.outputType.value;
  bool replacesInput = (in == kInputRaw && (out == kOutputRaw || out == kOutputSmoothRaw)) ||
                       (in == kInput3ds && out == kOutput3ds) || (in == kInputImagine && out == kOutputImagine);
  if (replacesInput) base = "$$$";
}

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

void OutputFiles::Open() {
  if (open_) return;
  open_ = true;
  PathParts parts = SplitPath(settings_.inputFile.path);
  ApplyTempBaseName(parts.base, settings_);
  auto path = [&](const char* extension) { return JoinPath(parts, extension); };
  // The ray-tracer includes get the Moray UDO file beside them, which names the include.
  auto withUdo = [&](std::unique_ptr<Writer> include) {
    Add(std::move(include), path("inc"));
    Add(std::make_unique<UdoWriter>(path("inc"), parts.base, settings_), path("udo"));
  };
  switch (settings_.outputType.value) {
    case kOutputRaw:
    case kOutputSmoothRaw: Add(std::make_unique<RawWriter>(), path("raw")); break;
    case kOutputPov: withUdo(std::make_unique<PovMeshWriter>()); break;
    case kOutputPolyray: withUdo(std::make_unique<PolyrayWriter>()); break;
    case kOutputAsc: Add(std::make_unique<AscWriter>(), path("asc")); break;
    case kOutputObt: Add(std::make_unique<ObtWriter>(), path("obt")); break;
    case kOutputRpl: Add(std::make_unique<RplWriter>(), path("rpl")); break;
    case kOutput3ds: Add(std::make_unique<Writer3ds>(), path("3ds")); break;
    case kOutputPovWire: withUdo(std::make_unique<PovWireWriter>()); break;
    case kOutputPovBlob: withUdo(std::make_unique<PovBlobWriter>()); break;
    case kOutputImagine: Add(std::make_unique<WriterImagine>(), path("obj")); break;
    case kOutputRwx: Add(std::make_unique<RwxWriter>(), path("rwx")); break;
    case kOutputWrl: Add(std::make_unique<WrlWriter>(), path("wrl")); break;
    default: break;
  }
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
