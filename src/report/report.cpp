#include "report/report.h"

namespace report {

void MAIN(process::Runtime& runtime, const std::vector<std::string>& arguments) {
  (void)runtime;
  (void)arguments;
}

}  // namespace report
