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
constexpr uint16_t kFaceMaterials = 0x4130;
constexpr uint16_t kTextureCoordinates = 0x4140;
constexpr uint16_t kSmoothingGroups = 0x4150;
constexpr uint16_t kMeshMatrix = 0x4160;

// Colours and percentages, inside the material chunks that hold one.
constexpr uint16_t kColourFloat = 0x0010;
constexpr uint16_t kColourBytes = 0x0011;
constexpr uint16_t kColourBytesGamma = 0x0012;
constexpr uint16_t kColourFloatGamma = 0x0013;
constexpr uint16_t kPercentInt = 0x0030;
constexpr uint16_t kPercentFloat = 0x0031;

constexpr uint16_t kMaterial = 0xAFFF;
constexpr uint16_t kMaterialName = 0xA000;
constexpr uint16_t kAmbient = 0xA010;
constexpr uint16_t kDiffuse = 0xA020;
constexpr uint16_t kSpecular = 0xA030;
constexpr uint16_t kShininess = 0xA040;
constexpr uint16_t kTransparency = 0xA050;
constexpr uint16_t kTwoSided = 0xA081;
constexpr uint16_t kTextureMap = 0xA200;
constexpr uint16_t kMapFile = 0xA300;
constexpr uint16_t kMapUScale = 0xA354;
constexpr uint16_t kMapVScale = 0xA356;
constexpr uint16_t kMapUOffset = 0xA358;
constexpr uint16_t kMapVOffset = 0xA35A;

constexpr uint16_t kKeyframer = 0xB000;
constexpr uint16_t kFirstNode = 0xB001;  // ambient, object, camera, target, light, ... nodes
constexpr uint16_t kObjectNode = 0xB002;
constexpr uint16_t kLastNode = 0xB007;
constexpr uint16_t kNodeHeader = 0xB010;
constexpr uint16_t kInstanceName = 0xB011;
constexpr uint16_t kPivot = 0xB013;
constexpr uint16_t kPositionTrack = 0xB020;
constexpr uint16_t kRotationTrack = 0xB021;
constexpr uint16_t kScaleTrack = 0xB022;
constexpr uint16_t kNodeId = 0xB030;

// Id and length; the length counts the header too.
constexpr uint64_t kHeaderSize = 6;

}  // namespace zorvex::chunks3ds
