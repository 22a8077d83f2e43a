// The chunk ids of the 3DS files that the reader takes and the writer makes.
#pragma once

#include <cstdint>

namespace zorvex::chunks3ds {

constexpr uint16_t kMain = 0x4D4D;
constexpr uint16_t kEditor = 0x3D3D;
constexpr uint16_t kNamedObject = 0x4000;
constexpr uint16_t kTriangleMesh = 0x4100;
constexpr uint16_t kPointArray = 0x4110;
constexpr uint16_t kFaceArray = 0x4120;
constexpr uint16_t kMeshMatrix = 0x4160;

// Id and length; the length counts the header too.
constexpr uint64_t kHeaderSize = 6;

}  // namespace zorvex::chunks3ds
