#include "app/format_table.h"

#include <iterator>

#include "formats/chunked/reader_3ds.h"
#include "formats/chunked/reader_imagine.h"
#include "formats/chunked/writer_3ds.h"
#include "formats/chunked/writer_imagine.h"
#include "formats/gltf/glb_writer.h"
#include "formats/gltf/gltf_reader.h"
#include "formats/obj/obj_reader.h"
#include "formats/obj/obj_writer.h"
#include "formats/ply/ply_reader.h"
#include "formats/ply/ply_writer.h"
#include "formats/raw/raw_reader.h"
#include "formats/raw/raw_writer.h"
#include "formats/scene/asc_writer.h"
#include "formats/scene/obt_writer.h"
#include "formats/scene/polyray_writer.h"
#include "formats/scene/pov_mesh2_writer.h"
#include "formats/scene/pov_wire_writer.h"
#include "formats/scene/pov_writer.h"
#include "formats/scene/rpl_writer.h"
#include "formats/scene/rwx_writer.h"
#include "formats/scene/udo_writer.h"
#include "formats/scene/wrl_writer.h"
#include "formats/stl/stl_reader.h"
#include "formats/stl/stl_writer.h"

namespace zorvex {

namespace {

const InputFormat kInputFormats[] = {
    {"RAW(default)", "RAW Input", "raw", ReadRawFile},
    {"3DS <3D Studio>", "3DS Input", "3ds", Read3dsFile},
    {"OBJ <Imagine Object>", "OBJ (Imagine) Input", "obj", ReadImagineFile},
    {"OBJ <Wavefront Object>", "OBJ (Wavefront) Input", "obj", ReadObjFile},
    {"STL <Stereolithography>", "STL Input", "stl", ReadStlFile},
    {"GLTF <glTF 2.0, .gltf or .glb>", "GLTF Input", "gltf", ReadGltfFile, "glb"},
    {"PLY <Polygon File Format>", "PLY Input", "ply", ReadPlyFile},
};

// The ray-tracer includes get the Moray UDO file beside them, which names the include.
template <typename IncludeWriter>
constexpr OutputFormat WithUdo(std::string_view usage, std::string_view echo) {
  return {usage, echo, {{"inc", MakePlainWriter<IncludeWriter>}, {"udo", MakeUdoWriter}}};
}

const OutputFormat kOutputFormats[] = {
    {"RAW", "RAW Output", {{"raw", MakePlainWriter<RawWriter>}}},
    {"Smoothed RAW", "Smoothed RAW Output", {{"raw", MakePlainWriter<RawWriter>}}},
    WithUdo<PovMeshWriter>("UDO + POV/INC <Moray/Povray>(default)", "POV/UDO Output"),
    WithUdo<PolyrayWriter>("UDO + POLY/INC <Moray/Polyray>", "POLY/UDO Output"),
    {"ASC <3DStudio>", "ASC Output", {{"asc", MakePlainWriter<AscWriter>}}},
    {"OBT <HighLight>", "OBT Output", {{"obt", MakePlainWriter<ObtWriter>}}},
    {"RPL <Real3D Macro>", "RPL Output", {{"rpl", MakePlainWriter<RplWriter>}}},
    {"3DS <3D Studio Binary>", "3DS Output", {{"3ds", MakePlainWriter<Writer3ds>}}},
    WithUdo<PovWireWriter>("UDO + POV/INC <Moray/Povray>(Wire)", "POV/UDO (Wire) Output"),
    WithUdo<PovBlobWriter>("UDO + POV/INC <Moray/Povray>(Blob Wire)", "POV/UDO (Blob) Output"),
    {"OBJ <Imagine Object>", "OBJ (Imagine) Output", {{"obj", MakePlainWriter<WriterImagine>}}},
    {"RWX <RenderWare Object>", "RWX Output", {{"rwx", MakePlainWriter<RwxWriter>}}},
    {"WRL <VRML Object>", "WRL Output", {{"wrl", MakePlainWriter<WrlWriter>}}},
    {"OBJ <Wavefront Object>", "OBJ (Wavefront) Output", {{"obj", MakePlainWriter<ObjWriter>}}},
    {"STL <Stereolithography Binary>", "STL Output", {{"stl", MakeStlWriter}}},
    {"GLB <glTF 2.0 Binary>", "GLB Output", {{"glb", MakeGlbWriter}}},
    WithUdo<PovMesh2Writer>("UDO + POV/INC <Moray/Povray>(Mesh2)", "POV/UDO (Mesh2) Output"),
    {"PLY <Polygon File Format Binary>", "PLY Output", {{"ply", MakePlyWriter}}},
};

}  // namespace

std::span<const InputFormat> InputFormats() { return kInputFormats; }
std::span<const OutputFormat> OutputFormats() { return kOutputFormats; }

// Settings filled without the command line may hold any number; those fall
// back to the default types as the command line would have made them.
const InputFormat& InputFormatOf(const Settings& s) {
  unsigned n = s.inputType.value;
  return n < std::size(kInputFormats) ? kInputFormats[n] : kInputFormats[kInputRaw];
}

const OutputFormat& OutputFormatOf(const Settings& s) {
  unsigned n = s.outputType.value;
  return n < std::size(kOutputFormats) ? kOutputFormats[n] : kOutputFormats[kOutputPov];
}

void ApplyTempBaseName(std::string& base, const Settings& s) {
  const InputFormat& format = InputFormatOf(s);
  std::string_view input = format.extension;
  if (!format.alsoExtension.empty() && EqualIgnoringCase(SplitPath(s.inputFile.path).extension, format.alsoExtension)) {
    input = format.alsoExtension;
  }
  for (const OutputPart& part : OutputFormatOf(s).Files()) ApplyTempBaseName(base, input, part.extension);
}

}  // namespace zorvex
