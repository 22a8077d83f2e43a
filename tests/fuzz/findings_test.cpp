// Inputs the fuzzers flagged, replayed through the harness they came from.
// Both were blob wire frames (the option bytes ask for type 9) of models with
// long edges: seconds each under the sanitizers for hundreds of thousands of
// spheres, slow but bounded by the limit of 9999 spheres per edge.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../../fuzz/fuzz_run.h"

namespace zorvex::fuzz {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(FuzzFindings, BlobVolumeInputsConvertCompletely) {
  struct Case {
    const char* fixture;
    unsigned inputType;
  } cases[] = {{"imagine_blob_volume", kInputImagine}, {"raw_blob_volume", kInputRaw}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    std::string data = ReadAll(fs::path(ZORVEX_FIXTURES) / "fuzz" / c.fixture);
    ASSERT_GT(data.size(), kOptionBytes);
    EXPECT_EQ(static_cast<uint8_t>(data[data.size() - 4]) % (OutputFormats().size() + 2), unsigned(kOutputPovBlob));
    ::testing::internal::CaptureStderr();
    int status = ConvertInput(reinterpret_cast<const uint8_t*>(data.data()), data.size(), c.inputType);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_NE(err.find("Blob spacing limited in "), std::string::npos);
    std::string inc = ReadAll(Scratch().path() / "input.inc");
    ASSERT_GE(inc.size(), 4u);
    EXPECT_TRUE(inc.ends_with("}\r\n\r\n"));
    for (const auto& entry : fs::directory_iterator(Scratch().path()))
      EXPECT_EQ(entry.path().filename().string().find(".zorvex-"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace zorvex::fuzz
