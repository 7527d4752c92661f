// The report's walk over the companies table: go_top, then at_end and
// skip_records until the end, over tables of 1,000 to 1,000,000 records.
// The walk must read no record data (the count comes from the file size),
// so the time per record and the memory stay flat as the table grows.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tables/table_runtime.h"

namespace {

// A table of one 20-byte character field; the records are left as a hole
// in the file (zeros), which is as good as any data for a walk that must
// not read it.
std::string make_table(const std::string& dir, std::int64_t records) {
  std::string path = dir + "/firmas" + std::to_string(records) + ".dat";
  std::string header(32, '\0');
  header[0] = 0x03;
  header[8] = 65;  // header length: 32 + one descriptor + end mark
  header[10] = 21;
  std::string descriptor(32, '\0');
  descriptor.replace(0, 4, "NOME");
  descriptor[11] = 'C';
  descriptor[16] = 20;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << header << descriptor << '\x0D';
  }
  std::filesystem::resize_file(path, 65 + static_cast<std::uintmax_t>(records) * 21);
  return path;
}

long peak_rss_kb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_ReportWalk(benchmark::State& state) {
  const std::int64_t records = state.range(0);
  char pattern[] = "/tmp/qm-bench-XXXXXX";
  std::string dir = ::mkdtemp(pattern);
  std::string path = make_table(dir, records);

  tables::TableRuntime runtime([](core::RuntimeError&) { return core::Value::logical(false); });
  tables::WorkAreas& areas = runtime.work_areas;
  tables::TableToOpen table(path);
  table.shared = true;
  if (!areas.open_table(table)) {
    state.SkipWithError("the table did not open");
    return;
  }
  const tables::WorkArea& area = *areas.current_area();
  long rss_before = peak_rss_kb();
  bool read_a_record = false;
  std::int64_t counted = 0;
  for (auto _ : state) {
    counted = 0;
    areas.go_top();
    while (!areas.at_end()) {
      ++counted;
      read_a_record |= area.buffer_valid;
      areas.skip_records();
    }
    benchmark::DoNotOptimize(counted);
  }
  if (counted != records) state.SkipWithError("the walk miscounted");
  if (read_a_record) state.SkipWithError("the walk read record data");
  state.SetItemsProcessed(state.iterations() * records);
  state.counters["peak_rss_growth_kb"] = static_cast<double>(peak_rss_kb() - rss_before);
  areas.close_all_tables();
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_ReportWalk)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
