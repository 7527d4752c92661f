#include "process/startup.h"
#include "report/report.h"

int main(int argc, char** argv) {
  return process::start(argc, argv, report::kEntryName, report::kModuleName, report::MAIN);
}
