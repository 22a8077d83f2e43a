/*
 * Reads a glTF file, JSON or binary, into zorvex's input objects and scene materials. ReadGltfData
 * checks the header, gives tinygltf file callbacks that open nothing outside the model's folder
 * and an image loader that keeps images undecoded, loads the model, and refuses any required
 * extension not listed as readable. GltfIntake then places the scene's nodes with world transforms
 * and, through AccessorReader, decodes and checks every triangle primitive a placed node draws, so
 * a bad file is refused before any output starts. Only after that does an InputRun receive the
 * materials and one object per node that draws a mesh.
 */
#include "formats/gltf/gltf_reader.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/affine.h"
#include "core/console.h"
#include "core/paths.h"
#include "formats/byte_reader.h"
#include "formats/input_run.h"

namespace zorvex {

namespace {

namespace fs = std::filesystem;

// Extensions a file may require that change nothing zorvex reads, or that it
// reads (quantized attributes are plain accessors of small types).
bool IsReadableExtension(std::string_view name) {
  // Any KHR_materials_ extension passes because FillMaterials reads only the base colour factor,
  // its texture and double-sidedness; ReadGltfData refuses a file for the first required name this
  // returns false for.
  return name == "KHR_mesh_quantization" || name == "KHR_texture_transform" || name.starts_with("KHR_materials_");
}

// tinygltf opens external files only through these callbacks: a file is
// opened only when it lies inside the model's folder once every link and
// ".." is resolved, so no URI can reach outside it.
struct FolderAccess {
  // Set by ReadGltfData with weakly_canonical, so Inside compares like with like.
  fs::path folder;  // canonical
  // The folder as the input path gives it, "." when that is empty; Shown strips it from paths in
  // messages.
  std::string shownFolder;
  // What went wrong with the first file looked for, which is the one in the
  // model's folder (tinygltf then tries the current folder as well).
  std::string problem;

  // Compares whole path components, not characters, so a sibling such as /a/m2 is not inside /a/m.
  // The at check also refuses the folder itself. Example: folder /a/m, path /a/m/../x.bin resolves
  // to /a/x.bin, the mismatch stops at m against x.bin, and the result is false. A resolving error
  // refuses too.
  bool Inside(const std::string& path, fs::path& resolved) const {
    std::error_code ec;
    resolved = fs::weakly_canonical(fs::path(path), ec);
    if (ec) return false;
    auto [end, at] = std::mismatch(folder.begin(), folder.end(), resolved.begin(), resolved.end());
    return end == folder.end() && at != resolved.end();
  }
  void Note(const std::string& what, const std::string& path) {
    // Only the first problem is kept, as the comment above the field explains.
    if (!problem.empty()) return;
    problem = what + Shown(path);
  }
  // The path as the model names it, relative to its folder.
  std::string Shown(const std::string& path) const {
    // Example: shownFolder "models" and path "models/tex/a.png" give "tex/a.png"; a path under any
    // other prefix stays whole.
    if (path.starts_with(shownFolder + "/")) return path.substr(shownFolder.size() + 1);
    return path;
  }
};

// tinygltf's existence callback; each refusal is noted so a failed load can name the file rather
// than tinygltf's own text.
bool FileExistsInFolder(const std::string& path, void* user) {
  FolderAccess& access = *static_cast<FolderAccess*>(user);
  fs::path resolved;
  if (!access.Inside(path, resolved)) {
    access.Note("a file outside the model's folder refused: ", path);
    return false;
  }
  std::error_code ec;
  if (!fs::is_regular_file(resolved, ec)) {
    access.Note("a file not found: ", path);
    return false;
  }
  return true;
}

// The path-expanding callback changes nothing, so FileExistsInFolder and ReadFileInFolder see the
// path tinygltf built.
std::string SamePath(const std::string& path, void*) { return path; }

bool ReadFileInFolder(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
  FolderAccess& access = *static_cast<FolderAccess*>(user);
  fs::path resolved;
  std::vector<uint8_t> bytes;
  // Checks containment again rather than trusting that the existence callback ran first; a refused
  // or unreadable file is appended to tinygltf's error text.
  if (!access.Inside(path, resolved) || ReadWholeFile(resolved.string(), bytes) != WholeFile::kRead) {
    if (err) *err += "cannot read " + path;
    return false;
  }
  out->assign(bytes.begin(), bytes.end());
  return true;
}

// The reader never writes, so tinygltf's write callback always fails.
bool WriteNothing(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// The image bytes are not needed: the record names the image file, and each
// writer finds it again in the model's folder.
bool KeepImageUndecoded(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                        void*) {
  // Returning true tells tinygltf the image loaded, so an image file that is missing or
  // undecodable does not fail the load.
  return true;
}

std::string FirstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  return line.empty() ? "tinygltf cannot read it" : line;
}

// glTF stores its matrices column by column; ours go row by row.
Matrix4 FromColumns(const double* columns) {
  // Element (r, c) of ours is columns[4c + r], so glTF's translation in columns[12..14] lands at
  // m[3], m[7] and m[11].
  Matrix4 m;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) m.m[4 * r + c] = columns[4 * c + r];
  }
  return m;
}

// A full 16-number matrix wins over translation, rotation and scale; each part missing or of the
// wrong size stays at identity. The columns below are translation times rotation times scale in
// glTF's column order, each rotation column multiplied by its axis's scale.
Matrix4 LocalTransform(const tinygltf::Node& node) {
  if (node.matrix.size() == 16) return FromColumns(node.matrix.data());
  double tx = 0, ty = 0, tz = 0, qx = 0, qy = 0, qz = 0, qw = 1, sx = 1, sy = 1, sz = 1;
  if (node.translation.size() == 3) tx = node.translation[0], ty = node.translation[1], tz = node.translation[2];
  if (node.rotation.size() == 4) {
    qx = node.rotation[0], qy = node.rotation[1], qz = node.rotation[2], qw = node.rotation[3];
    // A rotation stored slightly off unit length still means a rotation.
    const double length = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    // A zero or non-finite length leaves the quaternion as stored.
    if (length > 0 && std::isfinite(length)) qx /= length, qy /= length, qz /= length, qw /= length;
  }
  if (node.scale.size() == 3) sx = node.scale[0], sy = node.scale[1], sz = node.scale[2];
  const double columns[16] = {(1 - 2 * (qy * qy + qz * qz)) * sx, 2 * (qx * qy + qz * qw) * sx, 2 * (qx * qz - qy * qw) * sx, 0,
          2 * (qx * qy - qz * qw) * sy, (1 - 2 * (qx * qx + qz * qz)) * sy, 2 * (qy * qz + qx * qw) * sy, 0,
          2 * (qx * qz + qy * qw) * sz, 2 * (qy * qz - qx * qw) * sz, (1 - 2 * (qx * qx + qy * qy)) * sz, 0,
          tx, ty, tz, 1};
  return FromColumns(columns);
}

float LinearToSrgb(double c) {
  // Non-finite input becomes 0 and the rest is clamped to 0..1 before the standard sRGB curve.
  // Example: 0.5 becomes 1.055 × 0.5^(1/2.4) − 0.055 ≈ 0.735; 0.002 stays on the linear part as
  // 0.0258.
  c = std::isfinite(c) ? std::clamp(c, 0.0, 1.0) : 0.0;
  return static_cast<float>(c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
}

// One primitive's triangles, decoded and checked before any output exists.
struct DecodedPrimitive {
  std::vector<double> positions;  // three per vertex
  std::vector<float> uvs;         // two per vertex (v already flipped), or empty
  std::vector<uint32_t> corners;  // three per triangle
  // The glTF material index, which equals the scene material index because FillMaterials pushes
  // one material per glTF material in order; -1 when the primitive names none or one that does not
  // exist.
  int material = -1;
};

// Turns accessors into doubles after checking every offset and count against the buffer views and
// buffers, so no read leaves a buffer's data.
class AccessorReader {
 public:
  AccessorReader(const tinygltf::Model& model, uint64_t fileSize) : model_(model), fileSize_(fileSize) {}

  // The accessor's elements, `components` numbers each, normalized integers
  // scaled to -1..1 or 0..1, sparse values substituted.
  bool Read(int index, int type, std::vector<double>& out, std::string& fault) const {
    if (index < 0 || static_cast<size_t>(index) >= model_.accessors.size()) {
      fault = "accessor " + std::to_string(index) + " does not exist";
      return false;
    }
    const tinygltf::Accessor& a = model_.accessors[static_cast<size_t>(index)];
    const std::string name = "accessor " + std::to_string(index);
    if (a.type != type) {
      fault = name + " has the wrong type";
      return false;
    }
    const uint64_t components = static_cast<uint64_t>(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)));
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    // GetComponentSizeInBytes gives no positive size for an unknown component type, and every
    // later size product relies on this check.
    if (componentSize <= 0) {
      fault = name + " has the unknown component type " + std::to_string(a.componentType);
      return false;
    }
    const uint64_t elementSize = components * static_cast<uint64_t>(componentSize);
    const uint64_t count = a.count;
    out.clear();
    if (a.bufferView >= 0) {
      const unsigned char* bytes;
      uint64_t length;
      if (!View(a.bufferView, bytes, length, fault)) return false;
      const tinygltf::BufferView& view = model_.bufferViews[static_cast<size_t>(a.bufferView)];
      // A byteStride of 0 means tightly packed elements.
      const uint64_t stride = view.byteStride ? view.byteStride : elementSize;
      if (stride < elementSize) {
        fault = name + " has elements wider than their stride";
        return false;
      }
      // Written with subtractions and a division so that no huge count or offset can overflow. The
      // last element starts at byteOffset + (count − 1) × stride and needs elementSize bytes.
      // Example: length 40, offset 4, element size and stride 12 give (40 − 4 − 12) / 12 = 2, so
      // up to 3 elements fit, at 4, 16 and 28.
      if (count > 0 && (a.byteOffset > length || elementSize > length - a.byteOffset ||
                        (count - 1) > (length - a.byteOffset - elementSize) / stride)) {
        fault = name + " of " + std::to_string(count) + " elements runs past its buffer view";
        return false;
      }
      out.resize(count * components);
      Decode(bytes + a.byteOffset, stride, a.componentType, a.normalized, count, components, out.data());
    } else {
      // Zeros to be replaced by sparse values: nothing in the file bounds
      // the count, so it is bounded by the file's size.
      if (count > 1024 + 64 * fileSize_) {
        fault = name + " counts " + std::to_string(count) + " elements without data";
        return false;
      }
      out.assign(count * components, 0.0);
    }
    // Sparse values replace elements on either path, over decoded data or over zeros.
    if (a.sparse.isSparse) return ApplySparse(a, name, components, out, fault);
    return true;
  }

 private:
  // Returns the view's bytes only when the view and its buffer exist and the view lies wholly
  // inside the buffer's data; the subtraction form keeps offset plus length from overflowing.
  bool View(int index, const unsigned char*& bytes, uint64_t& length, std::string& fault) const {
    if (index < 0 || static_cast<size_t>(index) >= model_.bufferViews.size()) {
      fault = "buffer view " + std::to_string(index) + " does not exist";
      return false;
    }
    const tinygltf::BufferView& view = model_.bufferViews[static_cast<size_t>(index)];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model_.buffers.size()) {
      fault = "buffer view " + std::to_string(index) + " names no buffer";
      return false;
    }
    const std::vector<unsigned char>& data = model_.buffers[static_cast<size_t>(view.buffer)].data;
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) {
      fault = "buffer view " + std::to_string(index) + " runs past its buffer";
      return false;
    }
    bytes = data.data() + view.byteOffset;
    length = view.byteLength;
    return true;
  }

  // Normalized signed values are clamped at -1 because the most negative integer divided by the
  // maximum falls just below it: byte -128 gives -1, 127 gives 1. Unsigned normalized values map
  // to 0..1, for example unsigned short 65535 to 1. Int, unsigned int, float and double are never
  // scaled, and an unknown type yields 0.
  static double Component(const unsigned char* p, int type, bool normalized) {
    switch (type) {
      case TINYGLTF_COMPONENT_TYPE_BYTE: {
        const double v = static_cast<int8_t>(p[0]);
        return normalized ? std::max(v / 127.0, -1.0) : v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? p[0] / 255.0 : p[0];
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        int16_t s;
        std::memcpy(&s, p, 2);
        return normalized ? std::max(s / 32767.0, -1.0) : s;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t s;
        std::memcpy(&s, p, 2);
        return normalized ? s / 65535.0 : s;
      }
      case TINYGLTF_COMPONENT_TYPE_INT: {
        int32_t s;
        std::memcpy(&s, p, 4);
        return s;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t s;
        std::memcpy(&s, p, 4);
        return s;
      }
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        std::memcpy(&f, p, 4);
        return f;
      }
      case TINYGLTF_COMPONENT_TYPE_DOUBLE: {
        double d;
        std::memcpy(&d, p, 8);
        return d;
      }
    }
    return 0;
  }

  // Reads count elements stride bytes apart with their components packed inside each element; the
  // caller must have checked that the whole range lies inside the buffer.
  static void Decode(const unsigned char* at, uint64_t stride, int type, bool normalized, uint64_t count,
                     uint64_t components, double* out) {
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(type));
    for (uint64_t e = 0; e < count; ++e, at += stride) {
      for (uint64_t c = 0; c < components; ++c) *out++ = Component(at + c * static_cast<uint64_t>(size), type, normalized);
    }
  }

  bool ApplySparse(const tinygltf::Accessor& a, const std::string& name, uint64_t components,
                   std::vector<double>& out, std::string& fault) const {
    const auto& sparse = a.sparse;
    // A negative sparse count is treated as no sparse values.
    const uint64_t count = sparse.count > 0 ? static_cast<uint64_t>(sparse.count) : 0;
    const int indexSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(sparse.indices.componentType));
    const int valueSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (indexSize <= 0 || sparse.indices.byteOffset < 0 || sparse.values.byteOffset < 0) {
      fault = name + " has broken sparse indices";
      return false;
    }
    const unsigned char* indexBytes;
    const unsigned char* valueBytes;
    uint64_t indexLength, valueLength;
    if (!View(sparse.indices.bufferView, indexBytes, indexLength, fault) ||
        !View(sparse.values.bufferView, valueBytes, valueLength, fault)) {
      return false;
    }
    const uint64_t indexOffset = static_cast<uint64_t>(sparse.indices.byteOffset);
    const uint64_t valueOffset = static_cast<uint64_t>(sparse.values.byteOffset);
    const uint64_t valueWidth = components * static_cast<uint64_t>(valueSize);
    // As in Read, divisions keep the bounds from overflowing: count indices of indexSize bytes and
    // count values of valueWidth bytes must fit after their offsets.
    if (indexOffset > indexLength || count > (indexLength - indexOffset) / static_cast<uint64_t>(indexSize) ||
        valueOffset > valueLength || count > (valueLength - valueOffset) / valueWidth) {
      fault = name + " has sparse values past their buffer view";
      return false;
    }
    std::vector<double> values(count * components);
    // Sparse values are tightly packed, so their stride is the element width.
    Decode(valueBytes + valueOffset, valueWidth, a.componentType, a.normalized, count, components, values.data());
    for (uint64_t k = 0; k < count; ++k) {
      const double target =
          Component(indexBytes + indexOffset + k * static_cast<uint64_t>(indexSize), sparse.indices.componentType, false);
      // Written so that NaN also fails. When two entries name the same element, the later one
      // wins.
      if (!(target >= 0) || target >= static_cast<double>(a.count)) {
        fault = name + " has a sparse index past its elements";
        return false;
      }
      // Copies sparse element k's components over element target of the output.
      std::copy_n(values.begin() + static_cast<ptrdiff_t>(k * components), components,
                  out.begin() + static_cast<ptrdiff_t>(static_cast<uint64_t>(target) * components));
    }
    return true;
  }

  // A reference, so the model must outlive the reader.
  const tinygltf::Model& model_;
  uint64_t fileSize_;
};

// An index as the file holds it; one of a floating-point type may be too
// large for any integer.
std::string IndexText(double v) {
  // Integral values below 1e15 print as integers, others through %g. Example: 7.0 gives "7", 2.5
  // gives "2.5", 1e20 gives "1e+20".
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// A placed node with its world transform, the product of its ancestors' local matrices and its
// own.
struct Placement {
  int node;
  Matrix4 world;
};

// Works in two phases: Prepare fills placements_ and decoded_, and Take reads them, so Take must
// follow a Prepare that returned true. The node and mesh indices Take uses are the ones Prepare
// has already checked.
class GltfIntake {
 public:
  GltfIntake(const tinygltf::Model& model, uint64_t fileSize) : model_(model), accessors_(model, fileSize) {}

  // Decodes and checks every primitive the scene draws; false with the fault.
  bool Prepare(std::string& fault) {
    // Placing first lets decoding cover only the meshes a placed node draws; meshes no node
    // reaches are never decoded.
    PlaceNodes();
    for (const Placement& p : placements_) {
      const int mesh = model_.nodes[static_cast<size_t>(p.node)].mesh;
      if (mesh < 0) continue;
      if (static_cast<size_t>(mesh) >= model_.meshes.size()) {
        fault = "node " + std::to_string(p.node) + " draws mesh " + std::to_string(mesh) + ", which does not exist";
        return false;
      }
      // A mesh drawn by several nodes is decoded once and shared through decoded_.
      if (decoded_.count(mesh)) continue;
      std::vector<DecodedPrimitive>& primitives = decoded_[mesh];
      const tinygltf::Mesh& m = model_.meshes[static_cast<size_t>(mesh)];
      for (size_t k = 0; k < m.primitives.size(); ++k) {
        std::optional<DecodedPrimitive> decoded;
        const std::string where = "mesh " + std::to_string(mesh) + " primitive " + std::to_string(k) + ": ";
        if (!Decode(m.primitives[k], decoded, fault)) {
          fault = where + fault;
          return false;
        }
        // Points, lines and primitives without POSITION leave no entry, so a mesh may hold fewer
        // decoded primitives than the file lists.
        if (decoded) primitives.push_back(std::move(*decoded));
      }
    }
    return true;
  }

  void Take(InputRun& run) {
    // These notices come once per file, however many primitives were skipped.
    if (skippedPoints_) Error("Points skipped: zorvex reads surfaces\n");
    if (skippedLines_) Error("Lines skipped: zorvex reads surfaces\n");
    for (const Placement& p : placements_) {
      const tinygltf::Node& node = model_.nodes[static_cast<size_t>(p.node)];
      if (node.mesh < 0) continue;
      TakeObject(run, node, p.world);
    }
  }

 private:
  // Every node of the scene (the default one, else the first, else every
  // root) with its world transform, parents before children. A node reached
  // twice (a file whose nodes do not form a tree) is placed once.
  void PlaceNodes() {
    std::vector<int> roots;
    int scene = model_.defaultScene;
    // Example: defaultScene -1 with two scenes uses scene 0; with no scenes the roots are found
    // below.
    if (scene < 0 || static_cast<size_t>(scene) >= model_.scenes.size()) scene = model_.scenes.empty() ? -1 : 0;
    if (scene >= 0) {
      roots = model_.scenes[static_cast<size_t>(scene)].nodes;
    } else {
      // Without a scene, the roots are the nodes that no node lists as a child.
      std::vector<bool> isChild(model_.nodes.size(), false);
      for (const tinygltf::Node& n : model_.nodes) {
        for (int c : n.children) {
          if (c >= 0 && static_cast<size_t>(c) < isChild.size()) isChild[static_cast<size_t>(c)] = true;
        }
      }
      for (size_t n = 0; n < model_.nodes.size(); ++n) {
        if (!isChild[n]) roots.push_back(static_cast<int>(n));
      }
    }
    std::vector<bool> placed(model_.nodes.size(), false);
    std::vector<Placement> stack;
    // Pushed in reverse so they pop in file order, giving a depth-first walk with parents before
    // children.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, IdentityMatrix()});
    while (!stack.empty()) {
      Placement p = stack.back();
      stack.pop_back();
      // Skipping a node already placed also ends any cycle; such a node keeps the transform of the
      // first path that reached it.
      if (p.node < 0 || static_cast<size_t>(p.node) >= model_.nodes.size() || placed[static_cast<size_t>(p.node)]) {
        continue;
      }
      placed[static_cast<size_t>(p.node)] = true;
      const tinygltf::Node& node = model_.nodes[static_cast<size_t>(p.node)];
      // The world transform is the parent's world times the node's local matrix, so the child's
      // local transform applies first.
      p.world = Multiply(p.world, LocalTransform(node));
      placements_.push_back(p);
      // Children are also pushed in reverse, each carrying this node's world transform as its
      // parent's.
      for (auto c = node.children.rbegin(); c != node.children.rend(); ++c) stack.push_back({*c, p.world});
    }
  }

  bool Decode(const tinygltf::Primitive& primitive, std::optional<DecodedPrimitive>& out, std::string& fault) {
    // Points and lines only set a flag and produce nothing; only an unknown mode fails the file.
    switch (primitive.mode) {
      case TINYGLTF_MODE_POINTS: skippedPoints_ = true; return true;
      case TINYGLTF_MODE_LINE:
      case TINYGLTF_MODE_LINE_LOOP:
      case TINYGLTF_MODE_LINE_STRIP: skippedLines_ = true; return true;
      case TINYGLTF_MODE_TRIANGLES:
      case TINYGLTF_MODE_TRIANGLE_STRIP:
      case TINYGLTF_MODE_TRIANGLE_FAN: break;
      default: fault = "the unknown mode " + std::to_string(primitive.mode); return false;
    }
    auto position = primitive.attributes.find("POSITION");
    // A primitive without POSITION is skipped without a fault.
    if (position == primitive.attributes.end()) return true;  // nothing to place
    DecodedPrimitive d;
    d.material = primitive.material >= 0 && static_cast<size_t>(primitive.material) < model_.materials.size()
                     ? primitive.material
                     : -1;
    if (!accessors_.Read(position->second, TINYGLTF_TYPE_VEC3, d.positions, fault)) return false;
    const uint64_t vertexCount = d.positions.size() / 3;
    auto uv = primitive.attributes.find("TEXCOORD_0");
    if (uv != primitive.attributes.end()) {
      std::vector<double> values;
      if (!accessors_.Read(uv->second, TINYGLTF_TYPE_VEC2, values, fault)) return false;
      // Each UV must belong to a vertex, since corners index both arrays with the same index.
      if (values.size() / 2 != vertexCount) {
        fault = "TEXCOORD_0 and POSITION count different vertices";
        return false;
      }
      d.uvs.resize(values.size());
      // glTF's V runs down the image; the record's runs up, as most formats' do.
      for (size_t k = 0; k < values.size(); k += 2) {
        d.uvs[k] = static_cast<float>(values[k]);
        // Example: a stored V of 0.25 becomes 0.75.
        d.uvs[k + 1] = static_cast<float>(1.0 - values[k + 1]);
      }
    }
    std::vector<double> indices;
    if (primitive.indices >= 0) {
      if (!accessors_.Read(primitive.indices, TINYGLTF_TYPE_SCALAR, indices, fault)) return false;
      for (double v : indices) {
        // Checked here so that every corner index used later by at and by TakeObject lies within
        // the vertices.
        if (!(v >= 0) || v >= static_cast<double>(vertexCount)) {
          fault = "index " + IndexText(v) + " past the " +
                  std::to_string(vertexCount) + " vertices";
          return false;
        }
      }
    } else {
      // Without indices the vertices are used in order, 0 to vertexCount − 1.
      indices.resize(vertexCount);
      for (uint64_t k = 0; k < vertexCount; ++k) indices[k] = static_cast<double>(k);
    }
    auto at = [&](size_t k) { return static_cast<uint32_t>(indices[k]); };
    const size_t n = indices.size();
    if (primitive.mode == TINYGLTF_MODE_TRIANGLES) {
      // Indices after the last full triangle are dropped. Example: 7 indices give two triangles
      // and index 6 goes unused.
      d.corners.reserve(n - n % 3);
      for (size_t k = 0; k + 2 < n; k += 3) d.corners.insert(d.corners.end(), {at(k), at(k + 1), at(k + 2)});
    } else if (primitive.mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
      // Every second triangle of a strip turns the other way round.
      for (size_t k = 0; k + 2 < n; ++k) {
        if (k % 2 == 0) d.corners.insert(d.corners.end(), {at(k), at(k + 1), at(k + 2)});
        else d.corners.insert(d.corners.end(), {at(k), at(k + 2), at(k + 1)});
      }
    } else {
      // A rotation of (0, k, k + 1), which keeps the winding. Example: 5 indices give (1,2,0),
      // (2,3,0) and (3,4,0).
      for (size_t k = 1; k + 1 < n; ++k) d.corners.insert(d.corners.end(), {at(k), at(k + 1), at(0)});
    }
    out = std::move(d);
    return true;
  }

  // Builds one object per placed node that draws a mesh, named from the node, else from the mesh,
  // else "raw_object" when cleaning leaves nothing.
  void TakeObject(InputRun& run, const tinygltf::Node& node, const Matrix4& world) {
    const int meshIndex = node.mesh;
    const tinygltf::Mesh& mesh = model_.meshes[static_cast<size_t>(meshIndex)];
    const std::vector<DecodedPrimitive>& primitives = decoded_[meshIndex];
    InputObject object;
    object.entry.index = run.NextObjectIndex();
    object.name = node.name.empty() ? mesh.name : node.name;
    CleanObjectName(object.name);
    if (object.name.empty()) object.name = "raw_object";
    uint64_t triangles = 0;
    for (const DecodedPrimitive& d : primitives) triangles += d.corners.size() / 3;
    // The table size is the triangle total clamped to the largest 32-bit value.
    CreateObjectTables(object, static_cast<uint32_t>(std::min<uint64_t>(triangles, std::numeric_limits<uint32_t>::max())));
    // A mirroring transform turns every triangle's front to the back.
    const bool mirrored = Determinant3(world) < 0;
    // Face numbers run on across all the mesh's primitives, not from 0 for each one.
    int face = 0;
    for (const DecodedPrimitive& d : primitives) {
      // Each vertex is transformed once per primitive instead of once for every corner that uses
      // it.
      std::vector<Vec3> points(d.positions.size() / 3);
      for (size_t v = 0; v < points.size(); ++v) {
        points[v] = TransformPoint(world, {d.positions[3 * v], d.positions[3 * v + 1], d.positions[3 * v + 2]});
      }
      TriangleLook look;
      look.material = d.material;
      look.hasUv = !d.uvs.empty();
      // A triangle with neither a material nor UVs is passed with no look.
      const bool hasLook = look.material >= 0 || look.hasUv;
      for (size_t t = 0; t + 2 < d.corners.size(); t += 3) {
        uint32_t c[3] = {d.corners[t], d.corners[t + 1], d.corners[t + 2]};
        if (mirrored) std::swap(c[1], c[2]);
        if (look.hasUv) {
          for (int k = 0; k < 3; ++k) {
            // UVs are read after the swap, so each one stays with its own corner.
            look.uv[static_cast<size_t>(2 * k)] = d.uvs[2 * c[k]];
            look.uv[static_cast<size_t>(2 * k + 1)] = d.uvs[2 * c[k] + 1];
          }
        }
        run.TakeTriangle(object, face++, points[c[0]], points[c[1]], points[c[2]], hasLook ? &look : nullptr);
      }
    }
    run.EndTriangles(object);
    // The entry gets a name only when the object took at least one triangle.
    if (object.triangleCount > 0) object.entry.name = object.name;
    run.FinishInputObject(object);
  }

  const tinygltf::Model& model_;
  AccessorReader accessors_;
  std::vector<Placement> placements_;
  std::map<int, std::vector<DecodedPrimitive>> decoded_;
  bool skippedPoints_ = false;
  bool skippedLines_ = false;
};

// -1 marks a character that is not a hex digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%20" and the like as the bytes they stand for, as tinygltf reads a URI.
std::string UriDecoded(const std::string& uri) {
  std::string out;
  for (size_t k = 0; k < uri.size(); ++k) {
    // A '%' without two hex digits after it is kept as it stands. Example: "my%20file.png" becomes
    // "my file.png", while "50%" and "%zz" stay unchanged.
    if (uri[k] == '%' && k + 2 < uri.size() && HexValue(uri[k + 1]) >= 0 && HexValue(uri[k + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(uri[k + 1]) * 16 + HexValue(uri[k + 2])));
      k += 2;
    } else {
      out.push_back(uri[k]);
    }
  }
  return out;
}

// The image file a texture names, when it names one inside the model's folder.
std::optional<std::string> TextureFile(const tinygltf::Model& model, int texture, const FolderAccess& access,
                                       const std::string& folder) {
  // A missing texture or image index yields no file, without an error.
  if (texture < 0 || static_cast<size_t>(texture) >= model.textures.size()) return std::nullopt;
  const int source = model.textures[static_cast<size_t>(texture)].source;
  if (source < 0 || static_cast<size_t>(source) >= model.images.size()) return std::nullopt;
  const std::string& uri = model.images[static_cast<size_t>(source)].uri;
  // Embedded images (data: URIs, buffer views) have no file to name.
  if (uri.empty() || uri.starts_with("data:")) return std::nullopt;
  const std::string decoded = UriDecoded(uri);
  fs::path resolved;
  // The decoded name is checked relative to the model's folder, "." when empty; a refusal is
  // reported but only drops the texture. The name returned stays relative, not the resolved path.
  if (!access.Inside((fs::path(folder.empty() ? "." : folder) / decoded).string(), resolved)) {
    Error("Texture image outside the model's folder refused: %s\n", uri.c_str());
    return std::nullopt;
  }
  return decoded;
}

void FillMaterials(const tinygltf::Model& model, const FolderAccess& access, const std::string& folder,
                   SceneAppearance& scene) {
  for (size_t k = 0; k < model.materials.size(); ++k) {
    const tinygltf::Material& source = model.materials[k];
    Material m;
    // Example: the third material, unnamed, becomes "material_2".
    m.name = source.name.empty() ? "material_" + std::to_string(k) : source.name;
    const std::vector<double>& factor = source.pbrMetallicRoughness.baseColorFactor;
    // A factor of any other size leaves the Material's own defaults for colour and opacity.
    if (factor.size() == 4) {
      // The file holds linear light; the record holds display colours.
      m.diffuse = Colour{LinearToSrgb(factor[0]), LinearToSrgb(factor[1]), LinearToSrgb(factor[2])};
      // Alpha is not a colour, so it stays as stored apart from clamping; a non-finite alpha
      // becomes fully opaque.
      m.opacity = std::isfinite(factor[3]) ? static_cast<float>(std::clamp(factor[3], 0.0, 1.0)) : 1.0f;
    }
    m.twoSided = source.doubleSided;
    // The material gets a texture only when its base colour texture resolves to a file inside the
    // folder.
    if (auto file = TextureFile(model, source.pbrMetallicRoughness.baseColorTexture.index, access, folder)) {
      m.texture = TextureMap{};
      m.texture->file = *file;
    }
    scene.materials.push_back(std::move(m));
  }
}

// A binary file begins with the four magic bytes "glTF".
bool IsGlb(const uint8_t* data, size_t size) { return size >= 4 && std::memcmp(data, "glTF", 4) == 0; }

bool IsJsonObject(const uint8_t* data, size_t size) {
  size_t k = 0;
  // A JSON file may start with a UTF-8 byte order mark and whitespace before its opening brace.
  if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) k = 3;
  while (k < size && (data[k] == ' ' || data[k] == '\t' || data[k] == '\r' || data[k] == '\n')) ++k;
  return k < size && data[k] == '{';
}

}  // namespace

int ReadGltfData(const uint8_t* data, size_t size, const Settings& settings, ObjectSink& sink) {
  const bool binary = IsGlb(data, size);
  // tinygltf takes the size as an unsigned int, so a larger file is refused instead of being cut
  // short.
  if ((!binary && !IsJsonObject(data, size)) || size > std::numeric_limits<unsigned int>::max()) {
    Error("No .glTF File\n");
    return 1;
  }
  std::string folder = SplitPath(settings.inputFile.path).directory;
  // Example: "models/" becomes "models"; a lone "/" is kept as the root.
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  FolderAccess access;
  std::error_code ec;
  // The canonical form that FolderAccess::Inside compares against; an empty folder means the
  // current one.
  access.folder = fs::weakly_canonical(folder.empty() ? fs::current_path(ec) : fs::path(folder), ec);
  access.shownFolder = folder.empty() ? "." : folder;

  tinygltf::TinyGLTF gltf;
  // tinygltf's callback order: exists, expand, read, write, then the user data handed to each.
  gltf.SetFsCallbacks({FileExistsInFolder, SamePath, ReadFileInFolder, WriteNothing, &access});
  gltf.SetImageLoader(KeepImageUndecoded, nullptr);
  tinygltf::Model model;
  std::string err, warn;
  const std::string base = folder.empty() ? "." : folder;
  const bool loaded =
      binary ? gltf.LoadBinaryFromMemory(&model, &err, &warn, data, static_cast<unsigned int>(size), base)
             : gltf.LoadASCIIFromString(&model, &err, &warn, reinterpret_cast<const char*>(data),
                                        static_cast<unsigned int>(size), base);
  std::string fault;
  if (!loaded) {
    // The folder callbacks' note is preferred because it names the refused or missing file.
    fault = access.problem.empty() ? FirstLine(err) : access.problem;
  } else {
    for (const std::string& name : model.extensionsRequired) {
      // The first required extension not listed as readable becomes the fault.
      if (!IsReadableExtension(name) && fault.empty()) fault = "it requires the extension " + name + ", which zorvex does not read";
    }
  }
  GltfIntake intake(model, size);
  // Decoding runs only on a model that loaded with every required extension accepted, so any fault
  // stops the file before the InputRun exists and nothing is output.
  if (fault.empty()) intake.Prepare(fault);
  if (!fault.empty()) {
    Error("Bad glTF File: %s\n", fault.c_str());
    return 1;
  }
  // An image the model names but the folder lacks is the writers' to report.
  InputRun run(settings, sink);
  // Materials must be in place before Take, since triangles carry glTF material indices that equal
  // positions in this list.
  FillMaterials(model, access, folder, run.scene());
  run.scene().modelFolder = folder;
  run.ParseFile([&] { intake.Take(run); });
  return 0;
}

// Hands ReadGltfData to ReadInputFile as the function that reads the file's bytes.
int ReadGltfFile(const Settings& settings, ObjectSink& sink) { return ReadInputFile(settings, sink, ReadGltfData); }

}  // namespace zorvex
