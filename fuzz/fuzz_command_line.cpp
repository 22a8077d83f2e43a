// The whole program on arbitrary argument vectors: the input is split at NUL
// bytes into arguments, run in a scratch directory that holds small real
// inputs of every type, a folder and a FIFO. Run with -close_fd_mask=3.
// The run works inside that directory and returns to the fuzzer's own
// directory after it; give -artifact_prefix as an absolute path, since a
// crash leaves the process in the scratch directory.
//
// An argument that would name a path outside the scratch directory is
// changed first: the harness runs as whatever user starts it and the outputs
// are written beside the input.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fuzz_run.h"

namespace {

namespace fs = std::filesystem;

const char kModelRaw[] =
    "first\n"
    "0 0 0 1 0 0 0 1 0\n"
    "1 0 0 1 1 0 0 1 0\n"
    "0 0 0 0 1 0 0 0 1\n"
    "second\n"
    "0 0 0 2 0 0 0 0 2\n"
    "2 0 0 2 0 2 0 0 2\n"
    "# comment\n"
    "0 0 0 1e300 0 0 0 1 0\n";

// The plain names an argument can become; each is, or is not, a file here.
const char* const kNames[] = {"model", "model.raw", "MODEL.RAW", "model.3ds", "model.obj",
                              "missing", "folder",    "fifo",      "model.inc", "$$$"};

struct Inputs {
  std::string raw, binary3ds, imagine;
};

std::string ReadAll(const fs::path& path) {
  std::string bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  zorvex::fuzz::WriteBytes(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The 3DS and Imagine inputs are zorvex's own conversions of the RAW model,
// made once.
const Inputs& MakeInputs() {
  static const Inputs inputs = [] {
    const zorvex::fuzz::ScratchDir& dir = zorvex::fuzz::Scratch();
    Inputs made;
    made.raw = kModelRaw;
    WriteAll(dir.path() / "model.raw", made.raw);
    for (unsigned type : {zorvex::kOutput3ds, zorvex::kOutputImagine}) {
      zorvex::fuzz::OptionBytes options;
      options.b[0] = static_cast<uint8_t>(type);
      zorvex::Settings s = zorvex::fuzz::DecodeSettings(options, zorvex::kInputRaw, (dir.path() / "model.raw").string());
      zorvex::Convert(s);
    }
    made.binary3ds = ReadAll(dir.path() / "model.3ds");
    made.imagine = ReadAll(dir.path() / "model.obj");
    if (made.binary3ds.empty() || made.imagine.empty()) std::abort();
    return made;
  }();
  return inputs;
}

void ResetDirectory(const Inputs& inputs) {
  const zorvex::fuzz::ScratchDir& dir = zorvex::fuzz::Scratch();
  dir.Clear();
  WriteAll(dir.path() / "model.raw", inputs.raw);
  WriteAll(dir.path() / "model.3ds", inputs.binary3ds);
  WriteAll(dir.path() / "model.obj", inputs.imagine);
  fs::create_directory(dir.path() / "folder");
  fs::create_directory(dir.path() / "folder.raw");
  ::mkfifo((dir.path() / "fifo").c_str(), 0600);
  ::mkfifo((dir.path() / "fifo.raw").c_str(), 0600);
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Options keep their text, but no argument may reach above or outside the
// scratch directory: a slash past the first byte becomes an underscore and an
// option that happens to name an existing absolute path loses its slash. A
// plain argument is one of the names above or becomes one.
std::string Confine(std::string arg) {
  for (const char* name : kNames)
    if (arg == name) return arg;
  if (arg.empty() || (arg[0] != '/' && arg[0] != '-'))
    return kNames[(arg.empty() ? 0u : static_cast<unsigned char>(arg[0])) % std::size(kNames)];
  for (size_t i = 1; i < arg.size(); ++i)
    if (arg[i] == '/') arg[i] = '_';
  if (arg[0] == '/' && arg.size() > 1 && Exists(arg)) arg[0] = '-';
  return arg;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // "-" reads standard input: an empty one, never the terminal the fuzzer runs in.
  static const bool noInput = std::freopen("/dev/null", "r", stdin) != nullptr;
  (void)noInput;
  const Inputs& inputs = MakeInputs();
  ResetDirectory(inputs);
  std::vector<std::string> args{"zorvex"};
  std::string current;
  for (size_t i = 0; i < size && args.size() < 64; ++i) {
    if (data[i] == 0) {
      args.push_back(Confine(current));
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  if (!current.empty() && args.size() < 64) args.push_back(Confine(current));
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  static const int home = ::open(".", O_RDONLY | O_DIRECTORY);
  if (home < 0 || ::chdir(zorvex::fuzz::Scratch().path().c_str()) != 0) std::abort();
  zorvex::RunZorvex(static_cast<int>(args.size()), argv.data());
  if (::fchdir(home) != 0) std::abort();
  return 0;
}
