// How long the placeholder content takes to build: `make play` runs the
// generator before every first start, so it must stay well under a second.
#include <benchmark/benchmark.h>

#include "content.h"

namespace {

void BM_BuildWholeContentTree(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    contentgen::ContentTree tree;
    benchmark::DoNotOptimize(contentgen::BuildContent(tree));
    bytes = 0;
    for (const auto& entry : tree) bytes += entry.second.size();
  }
  state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_BuildWholeContentTree)->Unit(benchmark::kMillisecond);

void BM_BuildStages(benchmark::State& state) {
  for (auto _ : state) {
    contentgen::ContentTree tree;
    benchmark::DoNotOptimize(contentgen::AddStages(tree));
  }
}
BENCHMARK(BM_BuildStages)->Unit(benchmark::kMillisecond);

}  // namespace
