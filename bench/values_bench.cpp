// The value operations on the report's counting road: the counter's
// increment once per record, and the count shown in width 5.
#include <benchmark/benchmark.h>

#include "core/services.h"
#include "values/number_text.h"
#include "values/operators.h"

namespace {

void BM_IncrementCounter(benchmark::State& state) {
  core::Services s;
  core::Value counter = core::Value::whole(0);
  for (auto _ : state) {
    counter = values::increment(s.errors, counter);
    benchmark::DoNotOptimize(counter);
  }
}
BENCHMARK(BM_IncrementCounter);

void BM_NumberToTextWidth5(benchmark::State& state) {
  core::Services s;
  core::Value count = core::Value::whole(12345);
  core::Value width = core::Value::whole(5);
  for (auto _ : state) {
    core::Value text = values::number_to_text(s.settings, s.errors, count, width);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_NumberToTextWidth5);

}  // namespace
