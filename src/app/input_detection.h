// The input type a model shows when the command line names none.
#pragma once

#include <string_view>

#include "core/settings.h"

namespace zorvex {

// A regular file with the extension 3ds, stl, obj, gltf, glb or ply (any
// letter case) is read as 3DS, STL, OBJ, glTF or PLY; an OBJ is Imagine when
// it begins with "FORM", Wavefront otherwise. Returns false, the type untouched, for every other path.
bool TakeInputTypeFromFile(Settings& s);

// The type of a model that has no name (standard input), from its bytes:
// an IFF FORM is Imagine, binary glTF is glTF, a "ply" line is PLY, a 3DS main chunk whose length fits is 3DS, a
// binary STL whose size matches its count or an ASCII one with facets is
// STL, text whose first statement is an OBJ one is Wavefront, anything else
// RAW.
unsigned InputTypeOfContent(std::string_view bytes);

}  // namespace zorvex
