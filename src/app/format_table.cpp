/*
 * Holds the tables of input and output types, where a type's number on the command line is its
 * position in its table, and the lookups that reach a type from the settings. Each input entry
 * pairs help and echo texts with an extension, a read function, the format's up axis and sometimes
 * a second extension. Each output entry lists its files, each an extension with a writer maker,
 * plus the format's up axis. UpTurnOf compares the two up axes, and ApplyTempBaseName passes every
 * output extension on with the input's.
 */
#include "app/format_table.h"

#include <iterator>

#include "formats/chunked/reader_3ds.h"
#include "formats/chunked/reader_imagine.h"
#include "formats/chunked/writer_3ds.h"
#include "formats/chunked/writer_imagine.h"
#include "formats/gltf/glb_writer.h"
#include "formats/gltf/gltf_reader.h"
#include "formats/obj/obj_reader.h"
#include "formats/obj/mtl_writer.h"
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

// Positions are the /i numbers, RAW being 0; the Imagine and Wavefront readers both claim "obj",
// so only the type number tells them apart here.
const InputFormat kInputFormats[] = {
    {"RAW(default)", "RAW Input", "raw", ReadRawFile, UpAxis::kY},
    {"3DS <3D Studio>", "3DS Input", "3ds", Read3dsFile, UpAxis::kZ},
    {"OBJ <Imagine Object>", "OBJ (Imagine) Input", "obj", ReadImagineFile, UpAxis::kZ},
    {"OBJ <Wavefront Object>", "OBJ (Wavefront) Input", "obj", ReadObjFile, UpAxis::kY},
    {"STL <Stereolithography>", "STL Input", "stl", ReadStlFile, UpAxis::kZ},
    {"GLTF <glTF 2.0, .gltf or .glb>", "GLTF Input", "gltf", ReadGltfFile, UpAxis::kY, "glb"},
    {"PLY <Polygon File Format>", "PLY Input", "ply", ReadPlyFile, UpAxis::kZ},
};

// The ray-tracer includes get the Moray UDO file beside them, which names the include.
template <typename IncludeWriter>
constexpr OutputFormat WithUdo(std::string_view usage, std::string_view echo) {
  // Two files: the include made by the given writer, then the UDO file, both for a Y-up target.
  return {usage, echo, {{"inc", MakePlainWriter<IncludeWriter>}, {"udo", MakeUdoWriter}}, UpAxis::kY};
}

// Positions are the /o numbers; the help names 2, the POV mesh with its UDO file, as the default.
const OutputFormat kOutputFormats[] = {
    {"RAW", "RAW Output", {{"raw", MakePlainWriter<RawWriter>}}, UpAxis::kY},
    {"Smoothed RAW", "Smoothed RAW Output", {{"raw", MakePlainWriter<RawWriter>}}, UpAxis::kY},
    WithUdo<PovMeshWriter>("UDO + POV/INC <Moray/Povray>(default)", "POV/UDO Output"),
    WithUdo<PolyrayWriter>("UDO + POLY/INC <Moray/Polyray>", "POLY/UDO Output"),
    {"ASC <3DStudio>", "ASC Output", {{"asc", MakePlainWriter<AscWriter>}}, UpAxis::kZ},
    {"OBT <HighLight>", "OBT Output", {{"obt", MakePlainWriter<ObtWriter>}}, UpAxis::kZ},
    {"RPL <Real3D Macro>", "RPL Output", {{"rpl", MakePlainWriter<RplWriter>}}, UpAxis::kZ},
    {"3DS <3D Studio Binary>", "3DS Output", {{"3ds", MakePlainWriter<Writer3ds>}}, UpAxis::kZ},
    WithUdo<PovWireWriter>("UDO + POV/INC <Moray/Povray>(Wire)", "POV/UDO (Wire) Output"),
    WithUdo<PovBlobWriter>("UDO + POV/INC <Moray/Povray>(Blob Wire)", "POV/UDO (Blob) Output"),
    {"OBJ <Imagine Object>", "OBJ (Imagine) Output", {{"obj", MakePlainWriter<WriterImagine>}}, UpAxis::kZ},
    {"RWX <RenderWare Object>", "RWX Output", {{"rwx", MakePlainWriter<RwxWriter>}}, UpAxis::kY},
    {"WRL <VRML Object>", "WRL Output", {{"wrl", MakePlainWriter<WrlWriter>}}, UpAxis::kY},
    {"OBJ <Wavefront Object>", "OBJ (Wavefront) Output", {{"obj", MakeObjWriter}, {"mtl", MakeMtlWriter, true}}, UpAxis::kY},
    {"STL <Stereolithography Binary>", "STL Output", {{"stl", MakeStlWriter}}, UpAxis::kZ},
    {"GLB <glTF 2.0 Binary>", "GLB Output", {{"glb", MakeGlbWriter}}, UpAxis::kY},
    {"UDO + POV/INC <Moray/Povray>(Mesh2)", "POV/UDO (Mesh2) Output", {{"inc", MakePovMesh2Writer}, {"udo", MakeUdoWriter}},
     UpAxis::kY},
    {"PLY <Polygon File Format Binary>", "PLY Output", {{"ply", MakePlyWriter}}, UpAxis::kZ},
};

}  // namespace

std::span<const InputFormat> InputFormats() { return kInputFormats; }
std::span<const OutputFormat> OutputFormats() { return kOutputFormats; }

// Settings filled without the command line may hold any number; those fall
// back to the default types as the command line would have made them.
const InputFormat& InputFormatOf(const Settings& s) {
  unsigned n = s.inputType.value;
  // A number past the table, such as 50, reads as the RAW type; OutputFormatOf does the same with
  // the POV type.
  return n < std::size(kInputFormats) ? kInputFormats[n] : kInputFormats[kInputRaw];
}

const OutputFormat& OutputFormatOf(const Settings& s) {
  unsigned n = s.outputType.value;
  return n < std::size(kOutputFormats) ? kOutputFormats[n] : kOutputFormats[kOutputPov];
}

UpTurn UpTurnOf(const Settings& s) {
  // Types numbered below both Wavefront constants, with no --up, are never turned; any other pair
  // turns from the --up axis, or else the input format's, to the output format's.
  const bool firstFormats = s.inputType.value < kInputWavefront && s.outputType.value < kOutputWavefront;
  if (firstFormats && !s.upAxis.isSet) return UpTurn::kNone;
  const UpAxis from = s.upAxis.isSet ? s.upAxis.value : InputFormatOf(s).up;
  return TurnBetween(from, OutputFormatOf(s).up);
}

void ApplyTempBaseName(std::string& base, const Settings& s) {
  const InputFormat& format = InputFormatOf(s);
  std::string_view input = format.extension;
  // A glTF input named "x.glb" passes "glb" rather than "gltf", so each output extension is paired
  // with the extension the input path really has.
  if (!format.alsoExtension.empty() && EqualIgnoringCase(SplitPath(s.inputFile.path).extension, format.alsoExtension)) {
    input = format.alsoExtension;
  }
  for (const OutputPart& part : OutputFormatOf(s).Files()) ApplyTempBaseName(base, input, part.extension);
}

}  // namespace zorvex
