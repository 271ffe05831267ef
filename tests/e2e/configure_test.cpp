/*
 * Runs CMake's configure step on the source tree once for each row of a table, each time into a
 * fresh scratch folder, and compares the outcome with what the row expects. Nothing is compiled:
 * the evidence is CMake's exit status and whether the build folder then holds tests and bench.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace boardvue::testing {
namespace {

namespace fs = std::filesystem;

// ./run installs only what the programs need, so configuring them must not need GoogleTest
// or Google Benchmark; a package "missing" is one CMake is told not to find.
constexpr char kNoGTest[] = "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE";
constexpr char kNoBench[] = "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=TRUE";

struct ConfigureCase {
  const char* name;
  std::vector<std::string> options;
  // When false, CMake must fail, and the two fields below are not looked at.
  bool configures;
  bool tests;
  bool bench;
};

// AutoWithThem disables neither package yet expects both folders, so it passes only where CMake
// can find both.
const ConfigureCase kCases[] = {
    {"RunWithoutTheTestPackages",
     {"--preset", "default", "-DBOARDVUE_TESTS=OFF", "-DBOARDVUE_BENCH=OFF", kNoGTest, kNoBench},
     true,
     false,
     false},
    {"AutoWithoutTheTestPackages",
     {"-DBOARDVUE_TESTS=AUTO", "-DBOARDVUE_BENCH=AUTO", kNoGTest, kNoBench},
     true,
     false,
     false},
    {"AutoWithThem", {"-DBOARDVUE_TESTS=AUTO", "-DBOARDVUE_BENCH=AUTO"}, true, true, true},
    {"TestsAskedForWithoutGoogleTest", {"-DBOARDVUE_TESTS=ON", kNoGTest}, false, false, false},
    {"BenchmarksAskedForWithoutThem",
     {"-DBOARDVUE_TESTS=OFF", "-DBOARDVUE_BENCH=ON", kNoBench},
     false,
     false,
     false},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name for the parameter.
void PrintTo(const ConfigureCase& c, std::ostream* os) {
  *os << c.name;
}

class Configure : public ::testing::TestWithParam<ConfigureCase> {};

TEST_P(Configure, BuildsTheTestsOnlyWhenWantedAndFound) {
  const ConfigureCase& c = GetParam();
  ScratchDir build;
  // The source root is the folder holding the games folder; with a trailing slash on that path,
  // parent_path() would only strip the slash.
  const fs::path sources = fs::path(BOARDVUE_GAMES_DIR).parent_path();
  std::vector<std::string> argv = {BOARDVUE_CMAKE, "-S", sources.string(), "-B",
                                   build.path().string()};
  argv.insert(argv.end(), c.options.begin(), c.options.end());
  const auto run = run_command(argv, "", build.path());
  ASSERT_EQ(run.status == 0, c.configures) << run.out << run.err;
  if (!c.configures) return;
  EXPECT_EQ(fs::exists(build.path() / "tests"), c.tests);
  EXPECT_EQ(fs::exists(build.path() / "bench"), c.bench);
}

INSTANTIATE_TEST_SUITE_P(Cases, Configure, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace boardvue::testing
