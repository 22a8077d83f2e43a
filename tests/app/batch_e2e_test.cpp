// Several models in one run, standard input and output, and the type taken
// from the file: every output a single run would write, byte for byte, and
// every failure named.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"
#include "readers/reader_probe.h"

namespace zorvex::e2e {
namespace {

// Real files of every input type that reads by extension, with names that
// differ in their bases.
const char* const kRealFiles[] = {
    "asp__box.obj",         "asp__spider.obj", "asp__Spider_binary.stl", "asp__Spider_ascii.stl",
    "o3d__cube.3ds",        "asp__test1.3ds",  "sr2__PXLSHIP.3DS",       "qdr__qb.raw",
    "asp__Wuson.raw",
};

std::set<std::string> FilesIn(const fs::path& folder) {
  std::set<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class BatchE2e : public E2eTest {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "in");
    for (const char* name : kRealFiles) Input(std::string("realdata/") + name, std::string("in/") + name);
    // An Imagine object: the .obj that begins with "FORM".
    Input("core/tri.raw", "tri.raw");
    ASSERT_EQ(Run("tri.raw /o10 --quiet").status, 0);
    fs::rename(dir_ / "tri.obj", dir_ / "in" / "imagine.obj");
  }

  size_t InputCount() { return FilesIn(dir_ / "in").size(); }
};

// Every output type family, same-format conversions among them (RAW, 3DS,
// Wavefront OBJ, STL into their own types): one output per model, each equal
// to the model's own run, whatever the number of jobs.
TEST_F(BatchE2e, EveryOutputEqualsItsSingleRun) {
  for (const char* type : {"/o0", "/o7", "/o13", "/o14", "/o15", "/o2"}) {
    SCOPED_TRACE(type);
    fs::remove_all(dir_ / "single");
    fs::create_directories(dir_ / "single");
    for (const std::string& name : FilesIn(dir_ / "in")) {
      RunResult one = Run(std::string(type) + " --output-dir=single 'in/" + name + "'");
      ASSERT_EQ(one.status, 0) << name << one.out << one.err;
    }
    const std::set<std::string> expected = FilesIn(dir_ / "single");
    const size_t perModel = std::string(type) == "/o2" ? 2 : 1;
    ASSERT_EQ(expected.size(), perModel * InputCount());
    for (const char* jobs : {"--jobs=1", "--jobs=2", "--jobs=0"}) {
      SCOPED_TRACE(jobs);
      fs::remove_all(dir_ / "out");
      fs::create_directories(dir_ / "out");
      RunResult all = Run(std::string(jobs) + " --output-dir=out " + type + " in/*");
      EXPECT_EQ(all.status, 0) << all.err;
      EXPECT_EQ(FilesIn(dir_ / "out"), expected);
      for (const std::string& name : expected) {
        std::string written = Output("out/" + name);
        // The UDO file names its include in its own folder.
        std::string single = Output("single/" + name);
        if (name.ends_with(".udo")) single.replace(0, std::string("IncludeFile 'single").size(), "IncludeFile 'out");
        EXPECT_TRUE(written == single) << name;
      }
    }
  }
}

TEST_F(BatchE2e, ConsoleTextIsWholeInInputOrderLedByItsModel) {
  fs::create_directories(dir_ / "a");
  RunResult one = Run("/v --output-dir=a /o15 in/o3d__cube.3ds");
  RunResult serial = Run("/v --jobs=1 --output-dir=a /o15 in/o3d__cube.3ds in/asp__box.obj in/qdr__qb.raw");
  RunResult parallel = Run("/v --jobs=3 --output-dir=a /o15 in/o3d__cube.3ds in/asp__box.obj in/qdr__qb.raw");
  ASSERT_EQ(serial.status, 0);
  ASSERT_EQ(parallel.status, 0);
  EXPECT_EQ(AfterTitle(serial.out), "");
  EXPECT_EQ(serial.err, parallel.err);
  // The cube's text is its single run's, every line led by its path, and
  // comes before the box's.
  std::string led;
  bool start = true;
  for (char c : one.err) {
    if (start) led += "in/o3d__cube.3ds: ";
    led += c;
    start = c == '\n' || c == '\r';
  }
  EXPECT_EQ(serial.err.rfind(led, 0), 0u) << serial.err;
  EXPECT_NE(serial.err.find("in/asp__box.obj: OBJ (Wavefront) Input\n"), std::string::npos);
  EXPECT_NE(serial.err.find("in/qdr__qb.raw: RAW Input\n"), std::string::npos);
  EXPECT_LT(serial.err.find("in/asp__box.obj: "), serial.err.find("in/qdr__qb.raw: "));
}

TEST_F(BatchE2e, OneBrokenModelFailsAloneAndIsNamed) {
  WriteFile(dir_ / "in" / "broken.3ds", std::string("not a 3D Studio file at all"));
  fs::create_directories(dir_ / "out");
  RunResult r = Run("--jobs=2 --output-dir=out /o15 in/*");
  EXPECT_EQ(r.status, 1);
  std::set<std::string> written = FilesIn(dir_ / "out");
  EXPECT_EQ(written.size(), InputCount() - 1);
  EXPECT_FALSE(written.contains("broken.glb"));
  EXPECT_NE(r.err.find("in/broken.3ds: No .3DS File\n"), std::string::npos) << r.err;
  EXPECT_TRUE(r.err.ends_with("1 of 11 models failed\n")) << r.err;
}

// Bad requests: a clear message, exit status 1, and nothing lost.
TEST_F(BatchE2e, BadRequests) {
  fs::create_directories(dir_ / "out");
  fs::create_directories(dir_ / "x");
  fs::create_directories(dir_ / "y");
  Input("core/tri.raw", "x/m.raw");
  Input("core/strip.raw", "y/m.raw");
  Input("realdata/qdr__qb.raw", "in/asp__box.raw");
  struct Case {
    const char* args;
    const char* err;  // standard error holds this
    const char* out;  // standard output after the title line is this
    std::vector<const char*> written;
    std::vector<const char*> absent;
  } cases[] = {
      {"--output-dir=out /o15 in/qdr__qb.raw missing.raw in/asp__box.obj", "1 of 3 models failed\n",
       "missing.raw: File not found\n", {"out/qdr__qb.glb", "out/asp__box.glb"}, {}},
      {"--output-dir=out /o15 in/qdr__qb.raw in", "in: a folder, not a model\n", "", {"out/qdr__qb.glb"}, {}},
      {"--output-dir=out /o0 x/m.raw y/m.raw",
       "y/m.raw: not converted: its output out/m.raw is also the output of x/m.raw\n", "", {"out/m.raw"}, {}},
      {"/o0 x/m.raw x/../x/m", "x/../x/m.raw: not converted: its output x/../x/$$$.raw is also the output of x/m.raw\n",
       "", {"x/$$$.raw"}, {}},
      {"/o0 in/asp__box.obj in/asp__box.raw",
       "in/asp__box.obj: not converted: its output in/asp__box.raw would replace the input in/asp__box.raw\n", "",
       {"in/$$$.raw"}, {}},
      {"--output=- /o2 in/qdr__qb.raw", "--output=- writes one file, and output type 2 writes two (inc and udo)\n", "",
       {}, {"in/qdr__qb.inc", "in/-.inc"}},
      {"--output=m.glb in/qdr__qb.raw in/asp__box.obj", "--output names the output of one model, not of 2\n", "", {},
       {"m.glb"}},
      {"--jobs=-1 in/qdr__qb.raw", "--jobs=-1: the number of jobs is a whole number, 0 for one per core\n", "", {},
       {"in/qdr__qb.inc"}},
      {"--jobs=abc in/qdr__qb.raw", "--jobs=abc: the number of jobs is a whole number, 0 for one per core\n", "", {},
       {"in/qdr__qb.inc"}},
      {"in/qdr__qb.raw - /o15", "Standard input (-) needs --output=FILE or --output=-\n", "", {}, {"in/qdr__qb.glb"}},
      {"--output=out/ /o15 in/qdr__qb.raw", "--output=out/ names no file\n", "", {}, {"out/.glb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string before = Output("x/m.raw") + Output("y/m.raw") + Output("in/asp__box.raw");
    RunResult r = Run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(AfterTitle(r.out), c.out);
    for (const char* path : c.written) EXPECT_TRUE(fs::exists(dir_ / path)) << path;
    for (const char* path : c.absent) EXPECT_FALSE(fs::exists(dir_ / path)) << path;
    EXPECT_EQ(Output("x/m.raw") + Output("y/m.raw") + Output("in/asp__box.raw"), before);
    for (const char* path : c.written) fs::remove(dir_ / path);
  }
  // Of two clashing models the first is converted.
  ASSERT_EQ(Run("--output-dir=out /o0 x/m.raw y/m.raw").status, 1);
  ASSERT_EQ(Run("--output-dir=x /o0 x/m.raw").status, 0);
  EXPECT_EQ(Output("out/m.raw"), Output("x/$$$.raw"));
  EXPECT_NE(Output("out/m.raw"), Fixture("core/strip.raw.out"));
}

TEST_F(BatchE2e, TheTypeComesFromTheFileWithoutSlashI) {
  struct Case {
    const char* file;
    const char* echo;
    const char* output;
  } cases[] = {
      {"in/o3d__cube.3ds", "3DS Input\n", "in/o3d__cube.glb"},
      {"in/sr2__PXLSHIP.3DS", "3DS Input\n", "in/sr2__PXLSHIP.glb"},
      {"in/asp__Spider_binary.stl", "STL Input\n", "in/asp__Spider_binary.glb"},
      {"in/asp__box.obj", "OBJ (Wavefront) Input\n", "in/asp__box.glb"},
      {"in/imagine.obj", "OBJ (Imagine) Input\n", "in/imagine.glb"},
      {"in/qdr__qb.raw", "RAW Input\n", "in/qdr__qb.glb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    RunResult r = Run(std::string("/v /o15 ") + c.file);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.rfind(c.echo, 0), 0u) << r.err;
    EXPECT_TRUE(fs::exists(dir_ / c.output));
  }
  // A file that does not exist, and any other extension, keep the RAW rule;
  // /i keeps its meaning.
  RunResult missing = Run("/v in/nothing.stl");
  EXPECT_EQ(missing.err.rfind("RAW Input\n", 0), 0u);
  EXPECT_EQ(AfterTitle(missing.out), "File not found\n");
  Input("core/tri.raw", "in/model.txt");
  Input("core/tri.raw", "in/model.raw");
  EXPECT_EQ(Run("/v in/model.txt").err.rfind("RAW Input\n", 0), 0u);
  EXPECT_EQ(Run("/v /i1 in/o3d__cube.3ds").err.rfind("3DS Input\n", 0), 0u);
  EXPECT_NE(Run("/i3 in/imagine.obj /o15").status, 0);
}

TEST_F(BatchE2e, StandardInputAndOutput) {
  // The bytes of standard input are the model; the type shows in them.
  fs::copy_file(dir_ / "in" / "asp__Spider_binary.stl", dir_ / "stdin.stl");
  ASSERT_EQ(Run("stdin.stl /o15 --quiet").status, 0);
  RunResult piped = Run("- /o15 --output=- < in/asp__Spider_binary.stl");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_FALSE(piped.out.empty());
  EXPECT_TRUE(piped.out == Output("stdin.glb"));
  // The title line moved to standard error; nothing else is there but the
  // warnings.
  EXPECT_EQ(piped.err.rfind("Zorvex Format Version 1.4 ", 0), 0u) << piped.err;

  // Every detectable type, each the same as the file's own conversion.
  for (const char* file : {"in/o3d__cube.3ds", "in/imagine.obj", "in/asp__box.obj", "in/asp__Spider_ascii.stl",
                           "in/qdr__qb.raw"}) {
    SCOPED_TRACE(file);
    std::string extension = fs::path(file).extension().string();
    fs::copy_file(dir_ / file, dir_ / ("stdin" + extension), fs::copy_options::overwrite_existing);
    ASSERT_EQ(Run("--quiet /o0 stdin" + extension).status, 0);
    const std::string output = extension == ".raw" ? "$$$.raw" : "stdin.raw";
    RunResult r = Run(std::string("--quiet - /o0 --output=- < ") + file);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(Output(output).empty());
    EXPECT_TRUE(r.out == Output(output)) << r.out.size();
    fs::remove(dir_ / output);
  }

  // --output=FILE: its folder and base name, the type's extensions.
  fs::create_directories(dir_ / "res");
  RunResult named = Run("--output=res/pawn.txt /o2 in/qdr__qb.raw");
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(Output("res/pawn.udo").rfind("IncludeFile 'res/pawn.inc'\r\n", 0), 0u);
  RunResult fromPipe = Run("--output=res/qb - < in/qdr__qb.raw");
  EXPECT_EQ(fromPipe.status, 0);
  EXPECT_TRUE(Output("res/qb.inc") == Output("res/pawn.inc"));
  // Named as the input itself, the output is "$$$" beside it.
  EXPECT_EQ(Run("--output=in/qdr__qb.raw /o0 in/qdr__qb.raw").status, 0);
  EXPECT_TRUE(fs::exists(dir_ / "in" / "$$$.raw"));
  EXPECT_EQ(Output("in/qdr__qb.raw"), Fixture("realdata/qdr__qb.raw"));
}

// A pipe in, a pipe out, as a shell user writes it; the Khronos validator
// reads what came out.
TEST_F(BatchE2e, PipedGlbValidates) {
  const std::string node = std::string(ZORVEX_SOURCE_DIR) + "/tests/readers/node";
  REQUIRE_READER("glTF-Validator (npm ci in tests/readers/node)",
                 "command -v node && test -d '" + node + "/node_modules/gltf-validator'");
  const std::string command = "cd '" + dir_.path().string() + "' && cat in/asp__Spider_binary.stl | '" +
                              ZORVEX_BINARY + "' - /o15 --output=- > m.glb 2>/dev/null && node '" + node +
                              "/validate_gltf.mjs' m.glb > report.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string report = Output("report.txt");
  EXPECT_NE(report.find("errors 0\n"), std::string::npos) << report;
  EXPECT_NE(report.find("warnings 0\n"), std::string::npos) << report;
  // The binary STL holds 1368 facets, 56 of them degenerate.
  EXPECT_NE(report.find("triangles 1312\n"), std::string::npos) << report;
}

TEST_F(BatchE2e, QuietLeavesWarningsAndErrors) {
  RunResult loud = Run("in/o3d__cube.3ds in/asp__Spider_binary.stl");
  RunResult quiet = Run("--quiet in/o3d__cube.3ds in/asp__Spider_binary.stl missing.raw");
  EXPECT_NE(loud.out.find("Zorvex Format Version"), std::string::npos);
  EXPECT_NE(loud.err.find("Working on: Model\n"), std::string::npos);
  EXPECT_NE(loud.err.find("%   \r"), std::string::npos);
  EXPECT_EQ(quiet.status, 1);
  EXPECT_EQ(quiet.out, "missing.raw: File not found\n");
  EXPECT_EQ(quiet.err.find("Working on"), std::string::npos);
  EXPECT_EQ(quiet.err.find('%'), std::string::npos);
  EXPECT_NE(quiet.err.find("in/asp__Spider_binary.stl: Removing degenerate tri 924\n"), std::string::npos);
  EXPECT_TRUE(quiet.err.ends_with("1 of 3 models failed\n"));
}

}  // namespace
}  // namespace zorvex::e2e
