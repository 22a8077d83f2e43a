// The input and output types: one row each. The command line, the usage
// text, the verbose echo, the input's default extension, the output files
// and the dispatch all follow these rows, so a new format is its reader or
// writer module plus one row here.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/object_sink.h"
#include "core/settings.h"
#include "core/up_axis.h"
#include "formats/writer.h"

namespace zorvex {

// Reads settings.inputFile.path into the sink; returns the exit status.
using ReadInput = int (*)(const Settings& settings, ObjectSink& sink);

struct InputFormat {
  std::string_view usage;      // the usage line after "val = N "
  std::string_view echo;       // the verbose settings line, without its line feed
  std::string_view extension;  // the input file's default extension
  ReadInput read;
  UpAxis up = UpAxis::kY;      // the axis the format's models stand along
  // A second extension of the same format, kept like the default one.
  std::string_view alsoExtension{};
};

struct OutputPart {
  std::string_view extension;
  MakeWriter make = nullptr;
  // A companion written only when the model needs it (OBJ's material
  // library): the output still counts as one file.
  bool onlyWhenNeeded = false;
};

struct OutputFormat {
  std::string_view usage;
  std::string_view echo;
  // The files in the order they are created; a second part only where the
  // format has a companion file.
  OutputPart parts[2];
  UpAxis up = UpAxis::kY;

  std::span<const OutputPart> Files() const { return {parts, parts[1].make ? 2u : 1u}; }
};

// Row n is type n.
std::span<const InputFormat> InputFormats();
std::span<const OutputFormat> OutputFormats();
const InputFormat& InputFormatOf(const Settings& s);
const OutputFormat& OutputFormatOf(const Settings& s);

// The turn a conversion gives every point: from the input's up axis (or the
// one --up states) into the output's. Conversions among the first formats
// (inputs RAW, 3DS and Imagine, outputs RAW to WRL) keep their coordinates
// unless --up is given.
UpTurn UpTurnOf(const Settings& s);

// "$$$" as the base when any output file would bear the extension of the
// input type (of the input file, for a type with two extensions).
void ApplyTempBaseName(std::string& base, const Settings& s);

}  // namespace zorvex
