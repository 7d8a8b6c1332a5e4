#pragma once
// A console reporter that, after the usual table, prints chosen benchmarks' times over a
// baseline's from the same run: the median when there are repetitions, else the one run.

// std
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// platform
#include <benchmark/benchmark.h>

namespace bench {

struct Ratio {
    std::string measured;  // benchmark names as the table shows them
    std::string baseline;
    std::string label;  // printed before the ratio
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Ratio> ratios) : m_ratios(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                m_times[r.run_name.str()] = {r.GetAdjustedRealTime(), true};
            else if (r.run_type == Run::RT_Iteration && !m_times[r.run_name.str()].median)
                m_times[r.run_name.str()] = {r.GetAdjustedRealTime(), false};
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Ratio& ratio : m_ratios) {
            auto m = m_times.find(ratio.measured);
            auto b = m_times.find(ratio.baseline);
            if (m == m_times.end() || b == m_times.end() || b->second.time <= 0)
                continue;
            std::printf("%s = %.2f\n", ratio.label.c_str(), m->second.time / b->second.time);
        }
    }

private:
    using Run = benchmark::BenchmarkReporter::Run;
    struct Time {
        double time = 0;
        bool median = false;
    };
    std::vector<Ratio> m_ratios;
    std::map<std::string, Time> m_times;
};

}  // namespace bench
