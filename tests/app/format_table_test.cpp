/*
 * Checks the format tables against themselves and against the README and the man page. The
 * temporary base name test runs InitSettings, then sets the types and calls ApplyTempBaseName.
 * Section cuts one heading's text out of a document, and TableRows or ManEntries then map each
 * numbered type to its text. Those maps are compared, type by type, with the extensions in
 * InputFormats and OutputFormats.
 */
#include "app/format_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "core/settings.h"

namespace zorvex {
namespace {

// The base becomes "$$$" only for the listed pairs: for example input 0 gives "$$$" with output 0
// or 1, but not with output 2.
TEST(Paths, TempBaseNameWhenTheOutputWouldReplaceTheInput) {
  struct Case {
    unsigned input, output;
    bool temp;
  } cases[] = {{0, 0, true}, {0, 1, true}, {0, 2, false}, {1, 7, true}, {1, 10, false},
               {2, 10, true}, {2, 7, false}, {0, 7, false}, {2, 13, true}, {0, 13, false},
               {1, 14, false}, {0, 15, false}, {0, 16, false}};
  for (const Case& c : cases) {
    Settings s;
    InitSettings(s);
    s.inputType.value = c.input;
    s.outputType.value = c.output;
    std::string base = "model";
    ApplyTempBaseName(base, s);
    EXPECT_EQ(base, c.temp ? "$$$" : "model") << c.input << " " << c.output;
  }
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text between a heading and the next heading of the same kind.
std::string Section(const std::string& text, const std::string& heading, const std::string& next) {
  // The search for the next heading starts after this heading's own text, so "### Input types"
  // does not end at its own "###". With no later heading the section runs to the end of the text.
  // A missing heading fails the test and gives "".
  size_t start = text.find(heading);
  EXPECT_NE(start, std::string::npos) << heading;
  if (start == std::string::npos) return "";
  size_t end = text.find(next, start + heading.size());
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Every row "| n | ... | last |" of a Markdown table, by its number.
std::map<unsigned, std::string> TableRows(const std::string& table) {
  std::map<unsigned, std::string> rows;
  // "." does not match a newline, so the greedy ".*" stays on one row and capture 2 is its last
  // cell. For example "\n| 3 | OBJ | obj |" gives rows[3] = "obj". A repeated number keeps the
  // later row.
  std::regex row(R"(\n\| (\d+) \|.*\| ([^|]+) \|)");
  for (std::sregex_iterator it(table.begin(), table.end(), row), end; it != end; ++it) {
    rows[static_cast<unsigned>(std::stoul((*it)[1]))] = (*it)[2];
  }
  return rows;
}

// Every entry ".TP\n.B n\n..." of a man page section, by its number.
std::map<unsigned, std::string> ManEntries(const std::string& section) {
  std::map<unsigned, std::string> entries;
  std::regex entry(R"(\.TP\n\.B (\d+)\n)");
  std::vector<std::pair<unsigned, size_t>> starts;
  // Only the start positions are recorded here; each entry then runs to the next entry's start or
  // to the end of the section.
  for (std::sregex_iterator it(section.begin(), section.end(), entry), end; it != end; ++it) {
    starts.push_back({static_cast<unsigned>(std::stoul((*it)[1])), static_cast<size_t>(it->position())});
  }
  for (size_t k = 0; k < starts.size(); ++k) {
    size_t end = k + 1 < starts.size() ? starts[k + 1].second : section.size();
    entries[starts[k].first] = section.substr(starts[k].second, end - starts[k].second);
  }
  return entries;
}

TEST(FormatTable, ReadmeAndManPageListEveryType) {
  // ZORVEX_SOURCE_DIR is joined to the path by string literal concatenation, so the documents are
  // read from the source tree.
  const std::string readme = ReadText(ZORVEX_SOURCE_DIR "/README.md");
  const std::string man = ReadText(ZORVEX_SOURCE_DIR "/docs/zorvex.1");

  auto inputRows = TableRows(Section(readme, "### Input types", "###"));
  auto inputEntries = ManEntries(Section(man, ".SH INPUT TYPES", ".SH"));
  // Equal counts are asserted first. A number missing from the map then shows up below as an empty
  // entry that fails its EXPECT.
  ASSERT_EQ(inputRows.size(), InputFormats().size());
  ASSERT_EQ(inputEntries.size(), InputFormats().size());
  for (unsigned n = 0; n < InputFormats().size(); ++n) {
    const std::string extension(InputFormats()[n].extension);
    EXPECT_EQ(inputRows[n], extension) << "README input type " << n;
    EXPECT_NE(inputEntries[n].find("(extension " + extension + ")"), std::string::npos) << "man input type " << n;
  }

  auto outputRows = TableRows(Section(readme, "### Output types", "###"));
  auto outputEntries = ManEntries(Section(man, ".SH OUTPUT TYPES", ".SH"));
  ASSERT_EQ(outputRows.size(), OutputFormats().size());
  ASSERT_EQ(outputEntries.size(), OutputFormats().size());
  for (unsigned n = 0; n < OutputFormats().size(); ++n) {
    // The README cell joins every file of a type, for example "base.inc, base.udo" for a type with
    // two parts.
    std::string files;
    for (const OutputPart& part : OutputFormats()[n].Files()) {
      const std::string extension(part.extension);
      files += (files.empty() ? "" : ", ") + ("base." + extension);
      EXPECT_NE(outputEntries[n].find(".IR base ." + extension), std::string::npos) << "man output type " << n;
    }
    EXPECT_EQ(outputRows[n], files) << "README output type " << n;
  }
}

TEST(FormatTable, EveryRowIsComplete) {
  // Every table row must carry its texts and its reader or part maker, since they are used without
  // checks.
  for (const InputFormat& f : InputFormats()) {
    EXPECT_FALSE(f.usage.empty() || f.echo.empty() || f.extension.empty());
    EXPECT_NE(f.read, nullptr);
  }
  for (const OutputFormat& f : OutputFormats()) {
    EXPECT_FALSE(f.usage.empty() || f.echo.empty());
    for (const OutputPart& part : f.Files()) EXPECT_FALSE(part.extension.empty() || part.make == nullptr);
  }
}

}  // namespace
}  // namespace zorvex
