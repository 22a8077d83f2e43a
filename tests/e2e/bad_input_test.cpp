// Bad inputs, as a user or an attacker would try them: each row gives what
// is set up, the command line, and the expected console text, exit status
// and files left in the folder afterwards (with their contents where they
// matter). Every run has a hard time limit: a hang fails the row.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_util.h"

namespace zorvex::e2e {
namespace {

// The one-triangle RAW input most rows start from: a name line, then nine coordinates.
const std::string kTri = "tri\n0 0 0 1 0 0 0 1 0\n";
// What the program writes back for kTri as RAW output: CRLF line ends and six decimals per
// coordinate.
const std::string kTriRaw = "tri\r\n0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000 0.000000\r\n";

bool IsRoot() { return ::geteuid() == 0; }

// Runs the binary in dir under a time limit, as another user when asked
// and the machine allows (root can switch to nobody), after the shell
// commands of limits (ulimit, trap), if any.
RunResult RunLimited(const fs::path& dir, const std::string& args, bool asNobody = false,
                     const std::string& limits = "") {
  fs::path outFile = dir / ".stdout", errFile = dir / ".stderr";
  // Only root can drop to another user, so for anyone else the run stays under the current user,
  // and the loop decides whether a row that relies on permissions can still test anything.
  std::string user = asNobody && IsRoot() ? "setpriv --reuid=65534 --regid=65534 --clear-groups -- " : "";
  // A failed cd exits with 99, which no row expects. The limits come before timeout so that ulimit
  // and trap apply to the shell and pass to the binary. The 60-second KILL turns a hang into a
  // failed row.
  std::string command = "cd '" + dir.string() + "' || exit 99; " + limits + " timeout -s KILL 60 " + user + "'" +
                        ZORVEX_BINARY + "' " + args + " >'" + outFile.string() + "' 2>'" + errFile.string() + "'";
  int raw = std::system(command.c_str());
  RunResult r;
  // The status is the shell's, so a binary ended by a signal shows as 128 plus the signal number,
  // as the SIGXFSZ row expects; -1 appears only when the shell itself did not exit normally.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  // Stdout is compared without its title line, which carries the run's date and time.
  r.out = AfterTitle(ReadFile(outFile));
  r.err = ReadFile(errFile);
  // The capture files are removed before the folder is listed, so they never appear in a row's
  // listing.
  fs::remove(outFile);
  fs::remove(errFile);
  return r;
}

// "name" for every entry of the folder, sorted, a slash after folders.
std::string Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    names.push_back(e.path().lexically_relative(dir).string() + (fs::is_directory(e.symlink_status()) ? "/" : ""));
  std::sort(names.begin(), names.end());
  std::string all;
  // Each name is followed by one space, so expected listings end in a space and an empty folder
  // gives "".
  for (const auto& n : names) all += n + " ";
  return all;
}

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  // Each int keeps only its low byte, so callers pass values from 0 to 255.
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// A 3DS main chunk header: id 0x4D4D and the given length, nothing else.
std::string MainChunk(uint32_t length) {
  // The length is written low byte first; 0xFFFFFFFF gives four 0xFF bytes after the id.
  return Bytes({0x4D, 0x4D, int(length & 0xFF), int((length >> 8) & 0xFF), int((length >> 16) & 0xFF),
                int(length >> 24)});
}

std::string Chunk(int id, const std::string& body) {
  // The length counts the 6-byte header too: a 4-byte body gives length 10, written low byte first
  // after the two id bytes.
  uint32_t length = static_cast<uint32_t>(body.size() + 6);
  return Bytes({id & 0xFF, id >> 8, int(length & 0xFF), int((length >> 8) & 0xFF), int((length >> 16) & 0xFF),
                int(length >> 24)}) +
         body;
}

std::string U16(int v) { return Bytes({v & 0xFF, v >> 8}); }

// A 3DS file of one object "a": the points (0,0,0), (1,0,0), (0,1,0) under
// a declared point count, and faces of three indices under a declared count.
std::string Object3ds(int pointCount, int faceCount, const std::vector<std::array<int, 3>>& faces) {
  std::string points = U16(pointCount);
  const float coordinates[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // The floats are copied in the host's byte order, whereas TriangleBin orders its bytes
  // explicitly.
  points.append(reinterpret_cast<const char*>(coordinates), sizeof coordinates);
  std::string faceArray = U16(faceCount);
  // Each face is three indices and a fourth zero word. The indices are not checked against the
  // points, so a row can name point 7 of 3.
  for (const auto& f : faces) faceArray += U16(f[0]) + U16(f[1]) + U16(f[2]) + U16(0);
  std::string mesh = Chunk(0x4100, Chunk(0x4110, points) + Chunk(0x4120, faceArray));
  // The name "a" is written with its terminating NUL as two bytes, then the mesh follows inside
  // the object chunk, which is nested in the two outer chunks.
  return Chunk(0x4D4D, Chunk(0x3D3D, Chunk(0x4000, std::string("a", 2) + mesh)));
}

// A flat fan of 40 triangles: its include is over 4 KB, its UDO file (the
// border edges only) under 2 KB.
std::string FanModel() {
  std::string text = "fan\n";
  const double pi = 3.14159265358979323846;
  // Triangle i joins the centre to the rim points at angles 2πi/40 and 2π(i+1)/40, so neighbours
  // share an edge and only the 40 rim edges lie on the border; std::to_string writes six decimals.
  for (int i = 0; i < 40; ++i) {
    double a = 2 * pi * i / 40, b = 2 * pi * (i + 1) / 40;
    text += "0 0 0 " + std::to_string(std::cos(a)) + " " + std::to_string(std::sin(a)) + " 0 " +
            std::to_string(std::cos(b)) + " " + std::to_string(std::sin(b)) + " 0\n";
  }
  return text;
}

// Earlier good outputs of a run, to be left as they are by a failed one.
void EarlierOutputs(const fs::path& d) {
  // These contents must match kEarlier, which the rows check afterwards.
  WriteFile(d / "m.inc", "earlier include\r\n");
  WriteFile(d / "m.udo", "earlier udo\r\n");
}

const std::map<std::string, std::string> kEarlier = {{"m.inc", "earlier include\r\n"},
                                                     {"m.udo", "earlier udo\r\n"}};

// The longest file name this system takes in the scratch folders.
size_t NameLimit() {
  long limit = ::pathconf(fs::temp_directory_path().c_str(), _PC_NAME_MAX);
  // Falls back to 255 when pathconf gives no positive limit.
  return limit > 0 ? static_cast<size_t>(limit) : 255;
}

// A glTF model of one triangle: positions (and the indices 0 1 7 after
// them) in the buffer at `uri`, read through the given accessor count and,
// when `indexed`, those indices.
std::string OneTriangleGltf(const std::string& uri, int count = 3, bool indexed = false) {
  // Buffer 0 holds 42 bytes: three positions in the 36 bytes of view 0, then three indices in the
  // 6 bytes of view 1 at offset 36. A count of 4 makes accessor 0 ask for a fourth position that
  // view 0 does not hold.
  return R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":42,"uri":")" + uri +
         R"("}],"bufferViews":[{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}],)"
         R"("accessors":[{"bufferView":0,"componentType":5126,"count":)" +
         std::to_string(count) +
         R"(,"type":"VEC3"},{"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}],)"
         R"("nodes":[{"name":"tri","mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0})" +
         (indexed ? R"(,"indices":1)" : "") + "}]}]}";
}
const std::string kTriangleData = "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAcA";

std::string TriangleBin() {
  std::string b;
  for (float f : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) {
    // Each float is written as its four bytes, low byte first, whatever the host's order, which
    // gives 36 bytes for the nine coordinates.
    uint32_t u = std::bit_cast<uint32_t>(f);
    b += Bytes({int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF), int(u >> 24)});
  }
  // The last six bytes are the indices 0, 1 and 7 as 16-bit little-endian values, 42 bytes in all;
  // rows that take only the first 30 or 36 bytes use the positions alone.
  return b + Bytes({0, 0, 1, 0, 7, 0});
}

// The header stops after the vertex element, with no end_header, so a row can add a face element
// before closing it.
const std::string kPlyHeader = "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\n"
                               "property float y\nproperty float z\n";

// One row of the table, filled by position; files, asNobody and limits may be left out.
struct Row {
  const char* what;
  std::function<void(const fs::path&)> setup;
  std::string args;
  std::string out, err;
  int status;
  std::string listing;                        // the folder afterwards
  std::map<std::string, std::string> files{};  // contents that matter
  bool asNobody = false;
  std::string limits = "";  // shell commands before the run
};

TEST(BadInput, EachRowGivesItsMessageStatusAndFiles) {
  const std::string notFound = "File not found\n";
  // Four characters short of the limit, so the name plus ".raw", ".inc" or ".udo" is exactly as
  // long as allowed: with a limit of 255 the base has 251 characters.
  const std::string longBase(NameLimit() - 4, 'n');
  const std::string pathError = ": a line break or quote cannot be written into the UDO file\n";
  std::vector<Row> rows = {
      {"a directory as RAW input", [](const fs::path& d) { fs::create_directory(d / "m.raw"); }, "m", notFound, "", 1,
       "m.raw/ "},
      {"a directory as 3DS input", [](const fs::path& d) { fs::create_directory(d / "m.3ds"); }, "m /i1", notFound,
       "", 1, "m.3ds/ "},
      {"a directory as Imagine input", [](const fs::path& d) { fs::create_directory(d / "m.obj"); }, "m /i2",
       notFound, "", 1, "m.obj/ "},
      {"a FIFO as input", [](const fs::path& d) { ::mkfifo((d / "m.raw").c_str(), 0600); }, "m", notFound, "", 1,
       "m.raw "},
      {"a FIFO as verbose input: nothing read, no output",
       [](const fs::path& d) { ::mkfifo((d / "m.raw").c_str(), 0600); }, "m /v /o0", notFound,
       "RAW Input\nRAW Output\nSmooth Angle 70.000000\nEdge   Angle 1.000000\nRadius       1.000000\n"
       "Sizing       1.000000\nNo swap\n",
       1, "m.raw "},
      {"/dev/zero as input", [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "z.raw"); }, "z", notFound,
       "", 1, "z.raw "},
      {"/dev/null as 3DS input", [](const fs::path& d) { fs::create_symlink("/dev/null", d / "z.3ds"); }, "z /i1",
       notFound, "", 1, "z.3ds "},
      {"a missing input", [](const fs::path&) {}, "none", notFound, "", 1, ""},
      {"a zero-byte RAW file", [](const fs::path& d) { WriteFile(d / "e.raw", ""); }, "e /o0", "", "", 0,
       "$$$.raw e.raw ", {{"$$$.raw", ""}}},
      {"a zero-byte 3DS file", [](const fs::path& d) { WriteFile(d / "e.3ds", ""); }, "e /i1 /o0", "",
       "No .3DS File\n", 1, "e.3ds "},
      {"a zero-byte Imagine file", [](const fs::path& d) { WriteFile(d / "e.obj", ""); }, "e /i2 /o0", "",
       "No .OBJ File\n", 1, "e.obj "},
      {"a truncated 3DS header", [](const fs::path& d) { WriteFile(d / "t.3ds", "MM"); }, "t /i1 /o0", "",
       "No .3DS File\n", 1, "t.3ds "},
      {"a truncated Imagine header", [](const fs::path& d) { WriteFile(d / "t.obj", "FORM\0\0"); }, "t /i2 /o0",
       "", "No .OBJ File\n", 1, "t.obj "},
      {"a main chunk of length 0", [](const fs::path& d) { WriteFile(d / "c.3ds", MainChunk(0)); }, "c /i1 /o0", "",
       "", 0, "c.3ds c.raw ", {{"c.raw", ""}}},
      {"a main chunk of length 1", [](const fs::path& d) { WriteFile(d / "c.3ds", MainChunk(1)); }, "c /i1 /o0", "",
       "", 0, "c.3ds c.raw ", {{"c.raw", ""}}},
      {"a main chunk of length 5", [](const fs::path& d) { WriteFile(d / "c.3ds", MainChunk(5)); }, "c /i1 /o0", "",
       "", 0, "c.3ds c.raw ", {{"c.raw", ""}}},
      {"a main chunk of length 0xFFFFFFFF",
       [](const fs::path& d) { WriteFile(d / "c.3ds", MainChunk(0xFFFFFFFFu) + MainChunk(0xFFFFFFFFu)); },
       "c /i1 /o0", "", "", 0, "c.3ds c.raw ", {{"c.raw", ""}}},
      // The reader's progress: the point array (3 points: 0%, 50%, 100%), the
      // face array and the faces (0% and 100% for two, nothing new for one).
      {"a face index past the points",
       [](const fs::path& d) { WriteFile(d / "f.3ds", Object3ds(3, 2, {{0, 1, 2}, {0, 1, 7}})); }, "f /i1 /o0", "",
       "Working on: a\n0%   \r50%   \r100%   \r0%   \r100%   \r0%   \r100%   \rRemoving invalid tri 1\n", 0,
       "f.3ds f.raw ",
       {{"f.raw", "a\r\n0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000 0.000000\r\n"}}},
      {"a point count past the data",
       [](const fs::path& d) { WriteFile(d / "p.3ds", Object3ds(100, 1, {{0, 1, 2}})); }, "p /i1 /o0", "",
       "Working on: a\n0%   \r50%   \r100%   \r", 0, "p.3ds p.raw ",
       {{"p.raw", "a\r\n0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000 0.000000\r\n"}}},
      {"a face count past the data",
       [](const fs::path& d) { WriteFile(d / "p.3ds", Object3ds(3, 500, {{0, 1, 2}})); }, "p /i1 /o0", "",
       "Working on: a\n0%   \r50%   \r100%   \r", 0, "p.3ds p.raw ",
       {{"p.raw", "a\r\n0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000 0.000000\r\n"}}},
      {"a name line of two megabytes keeps 255 characters",
       [](const fs::path& d) { WriteFile(d / "big.raw", std::string(2000000, 'a') + "\n0 0 0 1 0 0 0 1 0\n"); },
       "big /o0", "", "", 0, "$$$.raw big.raw ",
       {{"$$$.raw", std::string(255, 'a') +
                        "\r\n0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000 0.000000\r\n"}}},
      {"a triangle line of two megabytes reads its first nine numbers",
       [](const fs::path& d) { WriteFile(d / "w.raw", "tri\n0 0 0 1 0 0 0 1 0" + std::string(2000000, ' ') + "7\n"); },
       "w /o0", "", "", 0, "$$$.raw w.raw ", {{"$$$.raw", kTriRaw}}},
      {"38 bytes that asked for gigabytes of blob",
       [](const fs::path& d) { WriteFile(d / "big.raw", "big\n0 0 0 500000000 0 0 0 500000000 0\n"); }, "big /o9",
       "", "Blob spacing limited in big\n", 0, "big.inc big.raw big.udo "},
      // A failed run replaces none of its outputs: the UDO file beside the
      // include that failed keeps its earlier contents.
      {"an output on /dev/full",
       [](const fs::path& d) {
         // /dev/full can be opened, but every write to it fails, so the include fails after it has
         // been opened.
         WriteFile(d / "m.raw", kTri);
         fs::create_symlink("/dev/full", d / "m.inc");
         WriteFile(d / "m.udo", "earlier udo\r\n");
       },
       "m", "", "Error writing m.inc\n", 1, "m.inc m.raw m.udo ", {{"m.udo", "earlier udo\r\n"}}},
      {"an include past the file-size limit (SIGXFSZ ignored)",
       [](const fs::path& d) {
         // The fan's include passes the limit set by "ulimit -f 4" while its UDO file stays under
         // it, so only the include's write fails.
         WriteFile(d / "m.raw", FanModel());
         EarlierOutputs(d);
       },
       "m", "", "Error writing m.inc\n", 1, "m.inc m.raw m.udo ", kEarlier, false,
       "ulimit -c 0; ulimit -f 4; trap '' XFSZ;"},
      {"an include past the file-size limit (ended by SIGXFSZ)",
       [](const fs::path& d) {
         WriteFile(d / "m.raw", FanModel());
         EarlierOutputs(d);
       },
       // The message is the shell's report of the signal.
       "m", "", "File size limit exceeded\n", 128 + SIGXFSZ, "m.inc m.raw m.udo ", kEarlier, false,
       "ulimit -c 0; ulimit -f 4;"},
      {"a RAW input that fails to read",
       [](const fs::path& d) {
         // Opening /proc/self/mem succeeds but reading from its start fails, which gives a read
         // error where a missing file would give "File not found".
         fs::create_symlink("/proc/self/mem", d / "m.raw");
         EarlierOutputs(d);
       },
       "m", "", "Error reading m.raw\n", 1, "m.inc m.raw m.udo ", kEarlier},
      {"a 3DS input that fails to read",
       [](const fs::path& d) {
         fs::create_symlink("/proc/self/mem", d / "m.3ds");
         EarlierOutputs(d);
       },
       "m /i1", "", "Error reading m.3ds\n", 1, "m.3ds m.inc m.udo ", kEarlier},
      {"an Imagine input that fails to read",
       [](const fs::path& d) {
         fs::create_symlink("/proc/self/mem", d / "m.obj");
         EarlierOutputs(d);
       },
       "m /i2", "", "Error reading m.obj\n", 1, "m.inc m.obj m.udo ", kEarlier},
      {"a Wavefront input that fails to read",
       [](const fs::path& d) {
         fs::create_symlink("/proc/self/mem", d / "m.obj");
         EarlierOutputs(d);
       },
       "m /i3", "", "Error reading m.obj\n", 1, "m.inc m.obj m.udo ", kEarlier},
      {"an STL input that fails to read",
       [](const fs::path& d) {
         fs::create_symlink("/proc/self/mem", d / "m.stl");
         EarlierOutputs(d);
       },
       "m /i4", "", "Error reading m.stl\n", 1, "m.inc m.stl m.udo ", kEarlier},
      // New files: an existing one could be rewritten in place without
      // any temporary.
      {"an output name as long as the system allows",
       [&](const fs::path& d) { WriteFile(d / (longBase + ".raw"), kTri); },
       longBase, "", "", 0, longBase + ".inc " + longBase + ".raw " + longBase + ".udo ",
       {{longBase + ".inc", Fixture("core/tri.inc")}}},
      {"a quote in the include path named by the UDO file",
       [](const fs::path& d) {
         // The quote stops the run before any output is written: the earlier UDO file stays, and
         // no include is left.
         WriteFile(d / "a'b.raw", kTri);
         WriteFile(d / "a'b.udo", "earlier udo\r\n");
       },
       "\"a'b\"", "", "Error path a'b.inc" + pathError, 1, "a'b.raw a'b.udo ", {{"a'b.udo", "earlier udo\r\n"}}},
      {"a line break in the folder of the include path",
       [](const fs::path& d) {
         // A line break in the folder name, which the error shows escaped as \n.
         fs::create_directory(d / "x\ny");
         WriteFile(d / "x\ny" / "m.raw", kTri);
       },
       "'x\ny/m' /o9", "", "Error path x\\ny/m.inc" + pathError, 1, "x\ny/ x\ny/m.raw "},
      {"a carriage return in the name",
       [](const fs::path& d) { WriteFile(d / "a\rb.raw", kTri); }, "'a\rb' /o3", "",
       "Error path a\\rb.inc" + pathError, 1, "a\rb.raw "},
      {"a quote in a name no output of the type writes",
       [](const fs::path& d) { WriteFile(d / "a'b.raw", kTri); }, "\"a'b\" /o0", "", "", 0, "$$$.raw a'b.raw ",
       {{"$$$.raw", kTriRaw}}},
      {"a writable output in a folder without write permission is rewritten in place",
       [](const fs::path& d) {
         fs::create_directory(d / "ro");
         WriteFile(d / "ro" / "m.raw", kTri);
         WriteFile(d / "ro" / "$$$.raw", "earlier\r\n");
         // The file stays writable by everyone while its folder below loses write permission, so
         // the run as nobody can only rewrite this file in place.
         fs::permissions(d / "ro" / "$$$.raw", fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
         // Read and search for all and write for none, so no new file can be created in the
         // folder.
         fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
       },
       "ro/m /o0", "", "", 0, "ro/ ro/$$$.raw ro/m.raw ", {{"ro/$$$.raw", kTriRaw}}, true},
      {"an output folder without write permission",
       [](const fs::path& d) {
         fs::create_directory(d / "ro");
         WriteFile(d / "ro" / "m.raw", kTri);
         fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
       },
       "ro/m", "", "Error open ro/m.inc\nError open ro/m.udo\n", 1, "ro/ ro/m.raw ", {}, true},
      {"an unreadable input",
       [](const fs::path& d) {
         WriteFile(d / "m.raw", kTri);
         // No permission bits at all; the loop skips the row for a user who can still read the
         // file.
         fs::permissions(d / "m.raw", fs::perms::none);
       },
       "m", notFound, "", 1, "m.raw ", {}, true},
      {"an output that is the input itself",
       [](const fs::path& d) { WriteFile(d / "$$$.raw", kTri); }, "'$$$' /o0", "", "Error open $$$.raw\n", 1,
       "$$$.raw ", {{"$$$.raw", kTri}}},
      // Models that point outside their folder, or are broken, leave an
      // earlier conversion's file as it was.
      {"a glTF buffer outside the model's folder",
       [](const fs::path& d) {
         fs::create_directory(d / "in");
         // The buffer lies beside the folder, reached through "../", and holds a valid triangle,
         // so only its path refuses the run; in/m.raw must keep its kTri contents.
         WriteFile(d / "secret.bin", TriangleBin());
         WriteFile(d / "in" / "m.gltf", OneTriangleGltf("../secret.bin"));
         WriteFile(d / "in" / "m.raw", kTri);
       },
       "in/m /i5 /o0", "", "Bad glTF File: a file outside the model's folder refused: ../secret.bin\n", 1,
       "in/ in/m.gltf in/m.raw secret.bin ", {{"in/m.raw", kTri}}},
      {"a missing glTF buffer",
       [](const fs::path& d) {
         WriteFile(d / "m.gltf", OneTriangleGltf("gone.bin"));
         WriteFile(d / "m.raw", kTri);
       },
       "m /i5 /o0", "", "Bad glTF File: a file not found: gone.bin\n", 1, "m.gltf m.raw ", {{"m.raw", kTri}}},
      {"a glTF buffer in a data: URI",
       [](const fs::path& d) { WriteFile(d / "m.gltf", OneTriangleGltf(kTriangleData)); }, "m /i5 /o0", "", "", 0,
       "m.gltf m.raw ", {{"m.raw", kTriRaw}}},
      {"a glTF accessor past its buffer",
       [](const fs::path& d) {
         // Accessor 0 asks for four positions while its view holds three.
         WriteFile(d / "m.gltf", OneTriangleGltf(kTriangleData, 4));
         WriteFile(d / "m.raw", kTri);
       },
       "m /i5 /o0", "", "Bad glTF File: mesh 0 primitive 0: accessor 0 of 4 elements runs past its buffer view\n",
       1, "m.gltf m.raw ", {{"m.raw", kTri}}},
      {"a glTF index past the vertices",
       [](const fs::path& d) {
         // The indices 0, 1 and 7 are read, and 7 lies past the three positions.
         WriteFile(d / "m.gltf", OneTriangleGltf(kTriangleData, 3, true));
         WriteFile(d / "m.raw", kTri);
       },
       "m /i5 /o0", "", "Bad glTF File: mesh 0 primitive 0: index 7 past the 3 vertices\n", 1,
       "m.gltf m.raw ", {{"m.raw", kTri}}},
      {"a PLY header with an unknown type",
       [](const fs::path& d) {
         WriteFile(d / "m.ply", "ply\nformat ascii 1.0\nelement vertex 1\nproperty real x\nend_header\n1\n");
         WriteFile(d / "m.raw", kTri);
       },
       "m /i6 /o0", "", "Bad .PLY File: unknown property type \"real\" in header line 4\n", 1, "m.ply m.raw ",
       {{"m.raw", kTri}}},
      {"a PLY vertex count past the data",
       [](const fs::path& d) {
         // 30 bytes are fewer than the 36 that three vertices of three floats need.
         WriteFile(d / "m.ply", kPlyHeader + "end_header\n" + TriangleBin().substr(0, 30));
         WriteFile(d / "m.raw", kTri);
       },
       "m /i6 /o0", "", "Bad .PLY File: element \"vertex\" counts 3 items, more than the data holds\n", 1,
       "m.ply m.raw ", {{"m.raw", kTri}}},
      {"a PLY list count of 0xFFFFFFFF",
       [](const fs::path& d) {
         // A uint list count of 0xFFFFFFFF with only one index after it.
         WriteFile(d / "m.ply", kPlyHeader + "element face 1\nproperty list uint uint vertex_indices\nend_header\n" +
                                    TriangleBin().substr(0, 36) + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
         WriteFile(d / "m.raw", kTri);
       },
       "m /i6 /o0", "", "Bad .PLY File: a list of 4294967295 items in element \"face\" item 0 runs past the data\n",
       1, "m.ply m.raw ", {{"m.raw", kTri}}},
      {"a PLY face index past the vertices",
       [](const fs::path& d) {
         // A count of 3 and then the int indices 0, 1 and 3; index 3 lies past vertices 0 to 2.
         WriteFile(d / "m.ply", kPlyHeader + "element face 1\nproperty list uchar int vertex_indices\nend_header\n" +
                                    TriangleBin().substr(0, 36) + Bytes({3, 0, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0}));
         WriteFile(d / "m.raw", kTri);
       },
       "m /i6 /o0", "", "Bad .PLY File: face 0 names vertex 3 of 3\n", 1, "m.ply m.raw ", {{"m.raw", kTri}}},
  };
  // Rows this user cannot test; the loop goes on past them.
  std::vector<std::string> skipped;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row gets a fresh folder, so rows share no files.
    ScratchDir dir;
    // The folder is opened to every user so that a run switched to another user can enter it and
    // write there.
    fs::permissions(dir.path(), fs::perms::all);  // reachable by nobody
    row.setup(dir.path());
    // Only this row needs a user that file permissions bind; the others
    // still run.
    if (row.asNobody && !IsRoot() && ::access((dir.path() / "m.raw").c_str(), R_OK) == 0 &&
        std::string(row.what) == "an unreadable input") {
      skipped.push_back(std::string(row.what) + ": this user can read a file without permissions");
      continue;
    }
    RunResult r = RunLimited(dir.path(), row.args, row.asNobody, row.limits);
    EXPECT_EQ(r.out, row.out);
    EXPECT_EQ(r.err, row.err);
    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(Listing(dir.path()), row.listing);
    // Only the files named in the row are compared by content; the listing checks the rest.
    for (const auto& [name, content] : row.files) EXPECT_EQ(ReadFile(dir / name), content) << name;
    // Gives the owner back full access to the folder and to "ro", which some rows leave read-only,
    // so the folder can be cleaned up.
    fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
    if (fs::exists(dir / "ro")) fs::permissions(dir / "ro", fs::perms::owner_all, fs::perm_options::add);
  }
  // The skip comes after every row has run and only when none failed, so it never hides a failure
  // and still reports what was left out.
  if (!skipped.empty() && !HasFailure()) {
    std::string all;
    for (const std::string& s : skipped) all += s + "; ";
    GTEST_SKIP() << "every other row ran; skipped: " << all;
  }
}

// With /j the UDO file names the include by its absolute path, so a quote
// in a folder above the input refuses the run too; without /j the path as
// given holds no quote and the run goes on.
TEST(BadInput, QuoteInTheAbsoluteIncludePathIsRefused) {
  ScratchDir dir;
  // The quote is in a folder above the input, so the path given on the command line holds none.
  fs::path folder = dir / "q'd";
  fs::create_directory(folder);
  WriteFile(folder / "m.raw", kTri);
  auto run = [&](const std::string& options) {
    // Double quotes are used because the folder name holds a single quote; stderr is captured
    // inside the folder and removed before the listing.
    std::string command = "cd \"" + folder.string() + "\" && '" + ZORVEX_BINARY + "' m " + options +
                          " >/dev/null 2>.stderr";
    int raw = std::system(command.c_str());
    std::string err = ReadFile(folder / ".stderr");
    fs::remove(folder / ".stderr");
    return std::make_pair(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, err);
  };
  auto [status, err] = run("/j");
  EXPECT_EQ(status, 1);
  // The refused path is the canonical absolute one, quote included.
  EXPECT_EQ(err, "Error path " + fs::canonical(folder).string() +
                     "/m.inc: a line break or quote cannot be written into the UDO file\n");
  // Nothing was written, not even the include.
  EXPECT_EQ(Listing(folder), "m.raw ");
  EXPECT_EQ(run("").first, 0);
  // The first 22 bytes are "IncludeFile 'm.inc'", a CRLF and the N that starts the next line, so
  // the include is named relative to the folder.
  EXPECT_EQ(ReadFile(folder / "m.udo").substr(0, 22), "IncludeFile 'm.inc'\r\nN");
}

// Option values with no sound result give the files of the defaults.
TEST(BadInput, UnsoundOptionValuesGiveTheDefaultFiles) {
  ScratchDir dir;
  // Three triangles, so the outputs are not empty.
  WriteFile(dir / "m.raw", "box\n0 0 0 2 0 0 0 2 0\n2 0 0 2 2 0 0 2 0\n0 0 0 0 2 0 0 0 2\n");
  for (const char* output : {"/o2", "/o8", "/o9"}) {
    // A run without the unsound option gives the default files that each variant is compared with.
    ASSERT_EQ(RunLimited(dir.path(), std::string("m ") + output).status, 0);
    std::string inc = ReadFile(dir / "m.inc"), udo = ReadFile(dir / "m.udo");
    ASSERT_FALSE(inc.empty());
    // Infinite, NaN, zero and negative values for several options.
    for (const char* option : {"/rinf", "/rnan", "/r0", "/r-1", "/x0", "/xnan", "/xinf", "/snan", "/sinf", "/enan",
                               "/e-inf"}) {
      RunResult r = RunLimited(dir.path(), std::string("m ") + output + " " + option);
      EXPECT_EQ(r.status, 0) << output << " " << option;
      EXPECT_EQ(r.err, "") << output << " " << option;
      // The include and the UDO file must match the default run byte for byte.
      EXPECT_EQ(ReadFile(dir / "m.inc"), inc) << output << " " << option;
      EXPECT_EQ(ReadFile(dir / "m.udo"), udo) << output << " " << option;
    }
  }
}

}  // namespace
}  // namespace zorvex::e2e
