// The program's one argument that asks for help or the version: the text on
// standard output, status 0, and no report, no console, no file touched.
// Any other command line runs the report.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/version.h"
#include "support/process_runner.h"
#include "support/test_support.h"

namespace e2e {
namespace {

using testing_support::TempDir;

const std::string kProgram = QM_BINARY_DIR "/quillmark";
const std::string kNoControlFile = "CONTROLE nao encontrado";

TEST(ProgramHelp, HelpAndVersionAloneAnswerAndTouchNothing) {
  TempDir dir;
  // A trace file is emptied by every run of the report.
  testing_support::write_file(dir.file("trace.log"), "kept");
  const std::string version = "quillmark " + std::string(core::kVersionText) + "\n";
  for (const std::string argument : {"--help", "-h", "--version", "-V"}) {
    testing_support::ProcessRun run = testing_support::run_program(kProgram, {argument}, dir.path());
    EXPECT_EQ(run.exit_code, 0) << argument;
    EXPECT_EQ(run.err, "") << argument;
    if (argument == "--version" || argument == "-V") {
      EXPECT_EQ(run.out, version) << argument;
      continue;
    }
    for (const char* piece : {"usage: quillmark", "CONTROLE.OVL", "CONTROLE.IC", "FIRMAS.DAT",
                              "//GT:std", "//NOALERT", "TESSARA", "man quillmark",
                              "/usr/share/doc/quillmark/examples"}) {
      EXPECT_NE(run.out.find(piece), std::string::npos) << argument << ": " << piece;
    }
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(line.size(), 80u) << line;
    }
  }
  EXPECT_EQ(testing_support::read_file(dir.file("trace.log")), "kept");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Help that cannot be written (a full disk) fails, with one line that says
// why; it is not a success.
TEST(ProgramHelp, HelpThatCannotBeWrittenFails) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  TempDir dir;
  for (const std::string argument : {"--help", "--version"}) {
    testing_support::ProcessRun run = testing_support::run_program(
        "/bin/sh", {"-c", "exec \"$0\" $1 >/dev/full", kProgram, argument}, dir.path());
    EXPECT_EQ(run.exit_code, 1) << argument;
    EXPECT_EQ(run.err, "quillmark: cannot write to standard output: disk full\n") << argument;
  }
}

TEST(ProgramHelp, AnyOtherCommandLineRunsTheReport) {
  TempDir dir;
  const std::vector<std::vector<std::string>> command_lines = {
      {"//GT:std", "--help"}, {"--help", "//GT:std"}, {"--version", "x"}, {"-v"}, {"--HELP"},
      {"help"}, {"-hV"}};
  for (const std::vector<std::string>& arguments : command_lines) {
    testing_support::ProcessRun run = testing_support::run_program(kProgram, arguments, dir.path());
    EXPECT_EQ(run.exit_code, 0) << arguments[0];
    EXPECT_NE(run.out.find(kNoControlFile), std::string::npos) << arguments[0] << ": " << run.out;
  }
}

}  // namespace
}  // namespace e2e
