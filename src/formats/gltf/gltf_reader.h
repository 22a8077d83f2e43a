// glTF 2.0 input (.gltf with its buffers and images, or .glb), parsed by
// tinygltf: every triangle primitive (lists, strips, fans) of every node of
// the scene, placed by the node's world transform, one object per node that
// draws a mesh; base colours, base colour textures and TEXCOORD_0 into the
// appearance record. Points and lines are skipped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_sink.h"
#include "core/settings.h"

namespace zorvex {

// The reader of input type 5; returns the exit status. JSON or binary as the
// bytes show. 1 with "No .glTF File" when they are neither, and 1 with
// "Bad glTF File: " and the fault when the file cannot be used as a whole: a
// buffer outside the model's folder or missing, an accessor past its buffer,
// an index past its vertices, an extension the file requires and zorvex does
// not read. Every fault is found before any output is created, and no file
// outside the model's folder is ever opened.
int ReadGltfFile(const Settings& settings, ObjectSink& sink);
// The same on bytes already in memory; external files are looked up beside
// settings.inputFile.path.
int ReadGltfData(const uint8_t* data, size_t size, const Settings& settings, ObjectSink& sink);

}  // namespace zorvex
