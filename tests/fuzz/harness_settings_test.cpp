// The fuzz harnesses choose their options from the input's last bytes. These
// tests pin that choice down: once the settings a harness ran with were not
// the ones it asked for, and every triangle was dropped unnoticed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "../../fuzz/fuzz_run.h"
#include "core/console.h"

namespace zorvex::fuzz {
namespace {

namespace fs = std::filesystem;

TEST(FuzzHarness, OptionBytesBecomeTheSettings) {
  struct Case {
    uint8_t bytes[4];
    unsigned output, swap;
    int unify, verbose, absolute;
    double smooth, edge, radius, sizing;
  } cases[] = {
      // Nothing chosen: the defaults, output type 0.
      {{0, 0, 0, 0}, 0, 0, 0, 0, 0, 70.0, 1.0, 1.0, 1.0},
      // Every flag, swap 3, each value from its table.
      {{9, 0x1f, 0x33, 0x32}, 9, 3, 1, 1, 1, 180.0, 30.0, 0.25, 1000.0},
      {{12, 0x08, 0x54, 0x24}, 12, 1, 0, 0, 0, -30.0, 90.0, 1.0 /* radius 0 falls back */, 0.001},
      // Values with no sound result fall back to the defaults; negative ones stay.
      {{7, 0x10, 0x66, 0x65}, 7, 2, 0, 0, 0, 70.0, 1.0, 1.0, 1.0},
      {{1, 0x00, 0x77, 0x77}, 1, 0, 0, 0, 0, 70.0, 1.0, 1.0, 1.0},
      {{5, 0x00, 0x44, 0x55}, 5, 0, 0, 0, 0, -30.0, -5.0, 1.0, -2.0},
      // The last type of the table; the two past it and swap modes past 3 fall back.
      {{17, 0x00, 0x00, 0x00}, 17, 0, 0, 0, 0, 70.0, 1.0, 1.0, 1.0},
      {{18, 0x20, 0x00, 0x00}, 2, 0, 0, 0, 0, 70.0, 1.0, 1.0, 1.0},
      {{20 + 19, 0x38, 0x00, 0x00}, 2, 0, 0, 0, 0, 70.0, 1.0, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    OptionBytes o;
    for (int i = 0; i < 4; ++i) o.b[i] = c.bytes[i];
    Settings s = DecodeSettings(o, kInput3ds, "dir/input.3ds");
    SCOPED_TRACE(testing::Message() << int(c.bytes[0]) << " " << int(c.bytes[1]) << " " << int(c.bytes[2]) << " "
                                    << int(c.bytes[3]));
    EXPECT_EQ(s.inputType.value, unsigned(kInput3ds));
    EXPECT_EQ(s.inputFile.path, "dir/input.3ds");
    EXPECT_EQ(s.outputType.value, c.output);
    EXPECT_EQ(s.swapMode.value, c.swap);
    EXPECT_EQ(s.unifyMesh.value, c.unify);
    EXPECT_EQ(s.verbose.value, c.verbose);
    EXPECT_EQ(s.absolutePath.value, c.absolute);
    EXPECT_EQ(s.smoothAngle.value, c.smooth);
    EXPECT_EQ(s.edgeAngle.value, c.edge);
    EXPECT_EQ(s.radius.value, c.radius);
    EXPECT_EQ(s.sizing.value, c.sizing);
  }
}

TEST(FuzzHarness, TheTopBitsOfTheSecondByteStateTheUpAxis) {
  const struct {
    uint8_t byte1;
    int isSet;
    UpAxis axis;
  } cases[] = {{0x00, 0, UpAxis::kY}, {0x80, 0, UpAxis::kY}, {0x40, 1, UpAxis::kY}, {0xC0, 1, UpAxis::kZ}};
  for (const auto& c : cases) {
    OptionBytes o;
    o.b[1] = c.byte1;
    Settings s = DecodeSettings(o, kInput3ds, "input.3ds");
    EXPECT_EQ(s.upAxis.isSet, c.isSet) << int(c.byte1);
    if (c.isSet) {
      EXPECT_EQ(s.upAxis.value, c.axis) << int(c.byte1);
    }
  }
}

TEST(FuzzHarness, ShortInputsAreAllFile) {
  const uint8_t data[] = {'a', 'b', 'c', 'd', 'e', 1, 2, 3, 4};
  size_t fileSize = 0;
  OptionBytes o = SplitInput(data, 3, fileSize);
  EXPECT_EQ(fileSize, 3u);
  EXPECT_EQ(o.b[0] | o.b[1] | o.b[2] | o.b[3], 0);
  o = SplitInput(data, sizeof data, fileSize);
  EXPECT_EQ(fileSize, 5u);
  EXPECT_EQ(o.b[0], 1);
  EXPECT_EQ(o.b[3], 4);
}

// A RAW input through the harness reaches the writer of the chosen type
// with the chosen options, inside the scratch directory and nowhere else.
TEST(FuzzHarness, ConvertsIntoItsScratchDirectoryOnly) {
  std::string model = "tri\n0 0 0 1 0 0 0 1 0\n";
  struct Case {
    uint8_t option[4];
    const char* file;
    std::string expected;
  } cases[] = {
      // RAW output of a RAW input goes to "$$$.raw"; /x1000 scales it.
      {{0, 0, 0, 0x30}, "$$$.raw",
       "tri\r\n0.000000 0.000000 0.000000 1000.000000 0.000000 0.000000 0.000000 1000.000000 0.000000\r\n"},
      // Blob wire frame, radius 5: every edge shorter than two spacings,
      // so one midpoint sphere each, then the vertex spheres.
      {{9, 0, 0, 0x03}, "input.inc",
       "#declare tri = blob\r\n{\r\n\tthreshold 0.5\r\n"
       "\tsphere { < 0.500000,0.000000,0.000000 >, 5.000000 ,1.000000}\r\n"
       "\tsphere { < 0.500000,0.500000,0.000000 >, 5.000000 ,1.000000}\r\n"
       "\tsphere { < 0.000000,0.500000,0.000000 >, 5.000000 ,1.000000}\r\n"
       "\tsphere { < 0.000000,0.000000,0.000000 >, 5.000000 ,0.500000}\r\n"
       "\tsphere { < 1.000000,0.000000,0.000000 >, 5.000000 ,0.500000}\r\n"
       "\tsphere { < 0.000000,1.000000,0.000000 >, 5.000000 ,0.500000}\r\n}\r\n\r\n"},
  };
  fs::path here = fs::current_path();
  size_t before = std::distance(fs::directory_iterator(here), fs::directory_iterator());
  for (const Case& c : cases) {
    std::string input = model + std::string(reinterpret_cast<const char*>(c.option), 4);
    ::testing::internal::CaptureStderr();
    int status = ConvertInput(reinterpret_cast<const uint8_t*>(input.data()), input.size(), kInputRaw);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    fs::path out = Scratch().path() / c.file;
    ASSERT_TRUE(fs::exists(out)) << c.file;
    std::string text(fs::file_size(out), '\0');
    std::FILE* f = std::fopen(out.c_str(), "rb");
    ASSERT_EQ(std::fread(text.data(), 1, text.size(), f), text.size());
    std::fclose(f);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(Scratch().path().parent_path(), fs::temp_directory_path());
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(here), fs::directory_iterator()), static_cast<long>(before));
  EXPECT_FALSE(fs::exists(here / "$$$.raw"));
}

}  // namespace
}  // namespace zorvex::fuzz
