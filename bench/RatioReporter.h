#pragma once
// The console table of Google Benchmark, then one `ratio <case>: <value>` line per ratio (after any
// `share` lines) that a
// benchmark program's own rule finds in its runs. With --benchmark_repetitions only the medians count;
// without, every run does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Ratio {
    std::string name;
    double value = 0;
    int decimals = 2;
    const char* kind = "ratio";  // the line's first word: "ratio", or "share" for a part of a whole
  };
  /// Looks at one run that counts and appends the ratios it yields.
  using Rule = std::function<void(const Run&, std::vector<Ratio>&)>;

  explicit RatioReporter(Rule rule) : _rule(std::move(rule)) {}

  /// Appends `name`: counter `of` / counter `to` when `run` has both and `to` is positive.
  static void Add(std::vector<Ratio>& out, const Run& run, std::string name, const char* of, const char* to,
                  int decimals = 2, const char* kind = "ratio") {
    auto a = run.counters.find(of), b = run.counters.find(to);
    if (a != run.counters.end() && b != run.counters.end() && b->second > 0)
      out.push_back({std::move(name), a->second / b->second, decimals, kind});
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const bool counts = r.run_type == Run::RT_Aggregate ? r.aggregate_name == "median" : r.repetitions <= 1;
      if (counts) _rule(r, _ratios);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // The shares, then the ratios: the ratios are the last lines.
    for (bool ratios : {false, true})
      for (const Ratio& r : _ratios)
        if ((std::string_view(r.kind) == "ratio") == ratios)
          std::printf("%s %s: %.*f\n", r.kind, r.name.c_str(), r.decimals, r.value);
  }

 private:
  Rule _rule;
  std::vector<Ratio> _ratios;
};

/// The main of a benchmark program that prints ratios after its table.
inline int RunWithRatios(int argc, char** argv, RatioReporter::Rule rule) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(rule));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
