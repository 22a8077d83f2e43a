#include "formats/chunked/materials_3ds.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zorvex {

namespace {

using namespace chunks3ds;

// Long enough for any name a modeller writes; the rest of a runaway name is
// not part of it.
constexpr size_t kTextLimit = 1024;

std::optional<float> Unit(float v) {
  if (!std::isfinite(v)) return std::nullopt;
  return std::clamp(v, 0.0f, 1.0f);
}

std::optional<Colour> ReadFloatColour(ByteReader body) {
  float c[3];
  for (float& v : c) {
    if (!body.ReadF32LE(v) || !std::isfinite(v)) return std::nullopt;
  }
  return Colour{*Unit(c[0]), *Unit(c[1]), *Unit(c[2])};
}

std::optional<Colour> ReadByteColour(ByteReader body) {
  uint8_t c[3];
  for (uint8_t& v : c) {
    if (!body.ReadU8(v)) return std::nullopt;
  }
  return Colour{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f};
}

// The plain colour chunks hold the colour as shown; the gamma variants are
// taken only when a chunk has no plain one, since a writer that converts the
// shown colour to linear light would otherwise convert it twice.
std::optional<Colour> ReadColour(const ChunkTree3ds& tree, const ChunkHeader& chunk) {
  std::optional<Colour> plain, gamma;
  tree.WalkChildren(chunk, [&](const ChunkHeader& c) {
    if (c.id == kColourFloat && !plain) plain = ReadFloatColour(tree.Body(c));
    if (c.id == kColourBytes && !plain) plain = ReadByteColour(tree.Body(c));
    if (c.id == kColourFloatGamma && !gamma) gamma = ReadFloatColour(tree.Body(c));
    if (c.id == kColourBytesGamma && !gamma) gamma = ReadByteColour(tree.Body(c));
  });
  return plain ? plain : gamma;
}

// 0 to 1 from a percentage sub-chunk.
std::optional<float> ReadPercentage(const ChunkTree3ds& tree, const ChunkHeader& chunk) {
  std::optional<float> fraction;
  tree.WalkChildren(chunk, [&](const ChunkHeader& c) {
    if (fraction) return;
    ByteReader body = tree.Body(c);
    if (c.id == kPercentInt) {
      uint16_t v;
      if (body.ReadU16LE(v)) fraction = Unit(v / 100.0f);
    } else if (c.id == kPercentFloat) {
      float v;
      if (body.ReadF32LE(v)) fraction = Unit(v / 100.0f);
    }
  });
  return fraction;
}

void ReadFactor(const ChunkTree3ds& tree, const ChunkHeader& c, float& value) {
  float v;
  ByteReader body = tree.Body(c);
  if (body.ReadF32LE(v) && std::isfinite(v)) value = v;
}

// A map without an image file name has nothing to show.
std::optional<TextureMap> ReadTextureMap(const ChunkTree3ds& tree, const ChunkHeader& chunk) {
  TextureMap map;
  tree.WalkChildren(chunk, [&](const ChunkHeader& c) {
    switch (c.id) {
      case kMapFile: {
        ByteReader body = tree.Body(c);
        map.file = ReadChunkString(body, kTextLimit);
        break;
      }
      case kMapUScale: ReadFactor(tree, c, map.uScale); break;
      case kMapVScale: ReadFactor(tree, c, map.vScale); break;
      case kMapUOffset: ReadFactor(tree, c, map.uOffset); break;
      case kMapVOffset: ReadFactor(tree, c, map.vOffset); break;
      default: break;
    }
  });
  if (map.file.empty()) return std::nullopt;
  return map;
}

}  // namespace

Material ReadMaterial3ds(const ChunkTree3ds& tree, const ChunkHeader& entry) {
  Material m;
  tree.WalkChildren(entry, [&](const ChunkHeader& c) {
    switch (c.id) {
      case kMaterialName: {
        ByteReader body = tree.Body(c);
        m.name = ReadChunkString(body, kTextLimit);
        break;
      }
      case kAmbient: m.ambient = ReadColour(tree, c); break;
      case kDiffuse: m.diffuse = ReadColour(tree, c); break;
      case kSpecular: m.specular = ReadColour(tree, c); break;
      case kShininess: m.shininess = ReadPercentage(tree, c); break;
      case kTransparency:
        if (std::optional<float> t = ReadPercentage(tree, c)) m.opacity = 1.0f - *t;
        break;
      case kTwoSided: m.twoSided = true; break;
      case kTextureMap:
        if (!m.texture) m.texture = ReadTextureMap(tree, c);
        break;
      default: break;
    }
  });
  return m;
}

}  // namespace zorvex
