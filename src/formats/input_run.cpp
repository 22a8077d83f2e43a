/*
 * Carries one reader's run from the file's bytes to the sink. ReadInputFile loads the whole file
 * and hands it to a reader, which wraps its walk of the contents in ParseFile so the outputs open
 * before the walk and close after it. Each object gets fresh tables from CreateObjectTables, feeds
 * its faces through TakeTriangle, fixes its counts with EndTriangles and ends in
 * FinishInputObject. That last step hands the mesh to the sink, or for merged output keeps its
 * accepted triangles until WriteMergedObject builds one mesh from them after the walk.
 */
#include "formats/input_run.h"

#include <filesystem>

#include "core/console.h"
#include "core/paths.h"
#include "formats/byte_reader.h"
#include "formats/texture_files.h"

namespace zorvex {

namespace {

bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlnum(unsigned char c) { return IsAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

// Example: a name of blank, quote, 7, blank, a, quote loses the blank and quote in front and the
// quote behind, giving "7 a", then "N7 a", then "N7_a".
void CleanObjectName(std::string& name) {
  size_t begin = 0;
  while (begin < name.size() && (name[begin] == ' ' || name[begin] == '"')) ++begin;
  size_t end = name.size();
  while (end > begin) {
    unsigned char c = static_cast<unsigned char>(name[end - 1]);
    if (c >= 0x21 && c <= 0x7E && c != '"') break;
    --end;
  }
  name = name.substr(begin, end - begin);
  // The check follows the trim, so a name that trims to nothing stays empty and gets no "N".
  if (!name.empty() && IsAsciiDigit(static_cast<unsigned char>(name[0]))) name.insert(0, 1, 'N');
  for (char& c : name) {
    if (!IsAsciiAlnum(static_cast<unsigned char>(c))) c = '_';
  }
}

void CreateObjectTables(InputObject& object, uint32_t sizeHint) {
  object.mesh = std::make_unique<ObjectMesh>(sizeHint);
  object.firstPoint = true;
  object.accepted.clear();
}

InputRun::InputRun(const Settings& settings, ObjectSink& sink) : settings_(settings), sink_(sink) {
  scene_.modelFolder = ModelFolderOf(settings.inputFile.path);
}

void InputRun::TakeNodes(std::vector<SceneNode> nodes) {
  const double s = settings_.sizing.value;
  for (SceneNode& node : nodes) {
    // Points scaled by s: the same placement moves s times as far.
    for (int row = 0; row < 3; ++row) node.local.m[4 * row + 3] *= s;
    // The same upTurn that TakeTriangle applies to every corner, so node placements and points end
    // in one frame.
    node.local = TurnMatrix(node.local, settings_.upTurn);
  }
  scene_.nodes = std::move(nodes);
}

void InputRun::ParseFile(const std::function<void()>& walk) {
  // Images a model names lie beside it; a reader that knows better sets its own.
  if (scene_.modelFolder.empty()) scene_.modelFolder = std::filesystem::path(settings_.inputFile.path).parent_path().string();
  sink_.UseScene(scene_);
  sink_.OpenOutputs();
  if (verbose()) Error("Parsing %s started ...      \n", settings_.inputFile.path.c_str());
  walk();
  if (verbose()) Error("Parsing finished       \n");
  // Sits between the walk and CloseOutputs: it needs every object's triangles, and it writes
  // through outputs that must still be open.
  WriteMergedObject();
  sink_.CloseOutputs();
}

void InputRun::RejectInvalid(int face) { Error("Removing invalid tri %d\n", face); }

void InputRun::TakeTriangle(InputObject& object, int face, Vec3 p, Vec3 q, Vec3 r, const TriangleLook* look) {
  TurnPoint(p, settings_.upTurn);
  TurnPoint(q, settings_.upTurn);
  TurnPoint(r, settings_.upTurn);
  const double s = settings_.sizing.value;
  Vec3Scale(p, p, s);
  Vec3Scale(q, q, s);
  Vec3Scale(r, r, s);
  const CornerTriple corners = {p, q, r};
  // The checks run on the turned and scaled corners, so a corner that overflows only once it is
  // scaled is rejected here too.
  if (!IsFiniteTriangle(corners)) {
    RejectInvalid(face);
    return;
  }
  if (IsDegenerateTriangle(corners)) {
    Error("Removing degenerate tri %d\n", face);
    return;
  }
  ObjectMesh& mesh = *object.mesh;
  const int before = mesh.triangles.Count();
  const int t = AddMeshTriangle(mesh, p, q, r);
  // AddMeshTriangle returns the count from before the call only for a new triangle; a repeated one
  // returns its earlier number, and its look is not recorded again.
  if (look && t == before) mesh.appearance.Record(t, mesh.triangles.Vertices(t), *look);
  UpdateObjectBounds(object.entry, p, object.firstPoint);
  UpdateObjectBounds(object.entry, q, object.firstPoint);
  UpdateObjectBounds(object.entry, r, object.firstPoint);
  // Pushed whether the triangle was new or repeated; WriteMergedObject sorts out the repeats.
  if (Merging()) object.accepted.push_back({p, q, r});
}

void InputRun::EndTriangles(InputObject& object) {
  object.vertexCount = object.mesh->vertices.Count();
  object.triangleCount = object.mesh->triangles.Count();
  object.entry.triangleCount = object.triangleCount;
}

void InputRun::FinishInputObject(InputObject& object) {
  // Without a mesh or with no triangles, nothing reaches the sink or the merged lists.
  if (object.mesh && object.triangleCount > 0) {
    if (verbose()) ReportObject(object.entry);
    if (Merging()) {
      // The merged object is written once after parsing; this one only
      // contributes its triangles, unprocessed.
      if (contributors_ == 0) mergedName_ = object.entry.name.value_or("");
      merged_.insert(merged_.end(), object.accepted.begin(), object.accepted.end());
      // Runs parallel to merged_: a second contributor with three triangles appends three 1s.
      mergedSource_.insert(mergedSource_.end(), object.accepted.size(), contributors_);
      ++contributors_;
      if (verbose()) Error("Cleanup       \n");
    } else {
      sink_.ProcessObject(*object.mesh, object.entry);
    }
  } else if (verbose()) {
    Error("Cleanup       \n");
  }
  object.mesh.reset();
  object.accepted.clear();
  // Only the name is cleared; the other entry fields remain as they were.
  object.entry.name.reset();
}

void InputRun::WriteMergedObject() {
  if (merged_.empty()) return;
  ObjectMesh mesh(static_cast<uint32_t>(merged_.size()));
  ObjectEntry entry;
  entry.name = mergedName_;
  bool firstPoint = true;
  std::vector<int> sources;
  for (size_t k = 0; k < merged_.size(); ++k) {
    const Corners& c = merged_[k];
    int t = AddMeshTriangle(mesh, c[0], c[1], c[2]);
    // A repeated triangle stays with the object that added it first.
    if (t == static_cast<int>(sources.size())) sources.push_back(mergedSource_[k]);
    // Bounds take in every corner, repeated triangles included.
    for (const Vec3& p : c) UpdateObjectBounds(entry, p, firstPoint);
  }
  entry.triangleCount = mesh.triangles.Count();
  if (verbose()) ReportObject(entry);
  sink_.WriteMergedObject(mesh, entry, sources);
}

int ReadInputFile(const Settings& settings, ObjectSink& sink, ReadData readData) {
  std::vector<uint8_t> bytes;
  // The reader is called only after the file has been read to its end.
  switch (ReadWholeFile(settings.inputFile.path, bytes)) {
    case WholeFile::kNotOpened: return ReportFileNotFound();
    case WholeFile::kReadFailed: return ReportReadError(settings.inputFile.path);
    case WholeFile::kRead: break;
  }
  return readData(bytes.data(), bytes.size(), settings, sink);
}

}  // namespace zorvex
