#include "app/batch.h"

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/output_naming.h"
#include "core/console.h"

namespace zorvex {

namespace {

struct Model {
  Settings settings;
  std::string name;  // the path read, which leads every line of its text
  bool refused = false;
  pid_t child = -1;
  std::FILE* out = nullptr;  // the child's standard output and error, kept
  std::FILE* err = nullptr;
  bool done = false;
  int status = 0;
};

// A model is refused before any conversion starts, so the outcome does not
// depend on which conversion would finish first.
void RefuseClashes(std::vector<Model>& models) {
  std::map<std::string, const Model*> inputs, outputs;
  for (const Model& m : models) inputs.emplace(ResolvedPath(m.settings.inputFile.path), &m);
  for (Model& m : models) {
    if (m.refused) continue;
    std::vector<std::string> paths = OutputPaths(m.settings);
    for (const std::string& path : paths) {
      std::string resolved = ResolvedPath(path);
      auto earlier = outputs.find(resolved);
      if (earlier != outputs.end()) {
        Error("%s: not converted: its output %s is also the output of %s\n", m.name.c_str(), path.c_str(),
              earlier->second->name.c_str());
        m.refused = true;
        break;
      }
      auto input = inputs.find(resolved);
      if (input != inputs.end() && input->second != &m) {
        Error("%s: not converted: its output %s would replace the input %s\n", m.name.c_str(), path.c_str(),
              input->second->name.c_str());
        m.refused = true;
        break;
      }
    }
    if (m.refused) continue;
    for (const std::string& path : paths) outputs.emplace(ResolvedPath(path), &m);
  }
}

// In the child: the conversion with its console text going to the kept files.
[[noreturn]] void RunChild(const Model& m, pid_t parent) {
  // A parent that ends (by a signal) takes its children along; each then
  // removes its own temporary files.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) ::_exit(1);
  if (::dup2(::fileno(m.out), STDOUT_FILENO) < 0 || ::dup2(::fileno(m.err), STDERR_FILENO) < 0) ::_exit(1);
  int status = ConvertInput(m.settings);
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(status);
}

bool Start(Model& m) {
  m.out = std::tmpfile();
  m.err = std::tmpfile();
  if (!m.out || !m.err) return false;
  // Whatever the parent has buffered must not be written twice.
  std::fflush(nullptr);
  pid_t parent = ::getpid();
  m.child = ::fork();
  if (m.child == 0) RunChild(m, parent);
  return m.child > 0;
}

std::string Kept(std::FILE* file) {
  std::string text;
  if (!file) return text;
  std::rewind(file);
  char buffer[1 << 14];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  return text;
}

// Every line, and every progress step that a carriage return rewrites, is
// led by the model's path.
void PrintLed(std::FILE* to, const std::string& lead, const std::string& text) {
  bool lineStart = true;
  for (char c : text) {
    if (lineStart) std::fputs(lead.c_str(), to);
    std::fputc(c, to);
    lineStart = c == '\n' || c == '\r';
  }
  if (!lineStart) std::fputc('\n', to);
}

void Report(Model& m) {
  const std::string lead = m.name + ": ";
  PrintLed(stderr, lead, Kept(m.err));
  PrintLed(stdout, lead, Kept(m.out));
  if (m.out) std::fclose(m.out);
  if (m.err) std::fclose(m.err);
  m.out = m.err = nullptr;
  std::fflush(stdout);
  std::fflush(stderr);
}

void Finish(Model& m, int waitStatus) {
  m.done = true;
  if (waitStatus >= 0 && WIFEXITED(waitStatus)) {
    m.status = WEXITSTATUS(waitStatus);
  } else {
    m.status = 1;
    std::fflush(nullptr);
    if (waitStatus >= 0 && WIFSIGNALED(waitStatus) && m.err) std::fprintf(m.err, "Ended by signal %d\n", WTERMSIG(waitStatus));
  }
}

}  // namespace

unsigned JobsToRun(unsigned requested) {
  if (requested > 0) return requested;
  cpu_set_t cpus;
  if (::sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) > 0) return CPU_COUNT(&cpus);
  long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1;
}

int ConvertEach(const Settings& common, const RunRequest& request) {
  std::vector<Model> models;
  models.reserve(request.inputs.size());
  for (const std::string& input : request.inputs) {
    Model m;
    m.settings = SettingsForInput(common, request, input);
    m.name = m.settings.inputFile.path;
    // Named as it stands, a folder would be looked for as folder.raw.
    struct stat st;
    if (::stat(input.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      Error("%s: a folder, not a model\n", input.c_str());
      m.refused = true;
    }
    models.push_back(std::move(m));
  }
  RefuseClashes(models);
  std::fflush(nullptr);

  const unsigned jobs = JobsToRun(request.jobs);
  size_t next = 0, printed = 0;
  unsigned running = 0;
  while (printed < models.size()) {
    while (next < models.size() && (running < jobs || models[next].refused)) {
      Model& m = models[next++];
      if (m.refused) {
        m.done = true;
        m.status = 1;
      } else if (Start(m)) {
        ++running;
      } else {
        Error("%s: not converted: no process to convert it in\n", m.name.c_str());
        m.done = true;
        m.status = 1;
      }
    }
    // Text is printed in input order: a model that ends early waits for
    // those before it.
    while (printed < models.size() && models[printed].done) {
      if (models[printed].child > 0) Report(models[printed]);
      ++printed;
    }
    if (running == 0) continue;
    int waitStatus = 0;
    pid_t ended = ::waitpid(-1, &waitStatus, 0);
    if (ended < 0) {
      if (errno == EINTR) continue;
      // No child left to wait for: those still counted as running are lost.
      for (Model& m : models) {
        if (m.child > 0 && !m.done) Finish(m, -1);
      }
      running = 0;
      continue;
    }
    for (Model& m : models) {
      if (m.child == ended && !m.done) {
        Finish(m, waitStatus);
        --running;
      }
    }
  }
  unsigned failed = 0;
  for (const Model& m : models) failed += m.status != 0;
  if (failed > 0) Error("%u of %zu models failed\n", failed, models.size());
  return failed > 0 ? 1 : 0;
}

}  // namespace zorvex
