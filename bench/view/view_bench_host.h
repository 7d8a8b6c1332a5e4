#pragma once
// What the view benchmarks share: a temporary directory for the run, a file of real bytes, and
// a host window on the headless screen that holds views of a chosen size in cells.

#include "view/dump_view.h"

// program
#include "shell/state/display_state.h"

// platform
#include "platform/kernel/file_faults.h"

// std
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// host
#include <fcntl.h>
#include <unistd.h>

// bench
#include <benchmark/benchmark.h>

namespace bench {

// A directory of its own for one run, removed at the end. The settings directory lies inside
// it, so that the display font comes from the default settings, as on a first run.
class BenchDir {
public:
    explicit BenchDir(const char* szName) {
        const char* tmp = std::getenv("TMPDIR");
        m_path = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + szName + "-XXXXXX";
        if (::mkdtemp(m_path.data()) == nullptr) {
            std::perror("mkdtemp");
            m_path.clear();
            return;
        }
        ::setenv("XDG_CONFIG_HOME", (m_path + "/config").c_str(), 1);
    }
    ~BenchDir() {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;

    bool ok() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// A file of lLength real bytes, not holes, so that a read costs what reading a file costs.
// Ends the run when it cannot be written.
inline std::string MakeBenchFile(const std::string& path, long lLength) {
    std::vector<BYTE> bytes(static_cast<size_t>(lLength));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = BYTE(i * 131 + (i >> 13) * 7 + 3);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
        std::perror(path.c_str());
        std::exit(1);
    }
    ::close(fd);
    return path;
}

inline LRESULT BenchHostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A visible popup in the window colour, big enough for a 76x50 view of any font the
// default settings give.
inline HWND CreateBenchHost(const char* szClass) {
    WNDCLASS wc{};
    wc.lpfnWndProc = BenchHostProc;
    wc.hbrBackground = HBRUSH(WORD(COLOR_WINDOW + 1));
    wc.lpszClassName = szClass;
    RegisterClass(&wc);
    return CreateWindow(szClass, "", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 1000, HWND(), HMENU(),
                        HINSTANCE(), nullptr);
}

// Opens the file in the view and shows the view in hHost with nColumns by nLines whole cells
// beside its scroll bar. False, with the reason printed, when it cannot be made so.
inline bool ShowBenchView(CDumpView& view, const std::string& path, HWND hHost, UINT nId,
                          int nColumns, int nLines) {
    CRect rc(0, 0, nColumns * g_cxChar + GetSystemMetrics(SM_CXVSCROLL), nLines * g_cyChar);
    if (!view.OpenFile(path.c_str(), FALSE) ||
        !view.Create(NULL, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, rc, CWnd::FromHandle(hHost),
                     nId) ||
        view.m_lines != nLines || view.m_columns != nColumns) {
        std::fprintf(stderr, "the view of %s could not be made %dx%d\n", path.c_str(), nColumns,
                     nLines);
        return false;
    }
    return true;
}

// What the file services read while a benchmark ran, from their own counts: disk_bytes and
// disk_reads per iteration, and, where each step is bracketed, max_step_bytes for the step
// that read the most.
class DiskCounts {
public:
    DiskCounts() { ResetFileCounts(); }
    void BeforeStep() { m_lBefore = GetFileCounts().lBytesRead; }
    void AfterStep() {
        m_lMaxStep = std::max(m_lMaxStep, GetFileCounts().lBytesRead - m_lBefore);
        m_bSteps = true;
    }
    // Reads of untimed set-up between iterations, left out of the counts.
    void Skip(long lBytes, long nReads) {
        m_lSkippedBytes += lBytes;
        m_nSkippedReads += nReads;
    }
    void Report(benchmark::State& state) const {
        const FILECOUNTS& counts = GetFileCounts();
        state.counters["disk_bytes"] = benchmark::Counter(
            double(counts.lBytesRead - m_lSkippedBytes), benchmark::Counter::kAvgIterations);
        state.counters["disk_reads"] = benchmark::Counter(double(counts.nReads - m_nSkippedReads),
                                                          benchmark::Counter::kAvgIterations);
        if (m_bSteps)
            state.counters["max_step_bytes"] = double(m_lMaxStep);
    }

private:
    long m_lBefore = 0;
    long m_lMaxStep = 0;
    bool m_bSteps = false;
    long m_lSkippedBytes = 0;
    long m_nSkippedReads = 0;
};

// The whole view invalidated and painted, again and again: the figure the other view
// benchmarks are measured against.
inline void RepaintWholeView(benchmark::State& state, HWND hView) {
    DiskCounts disk;
    for (auto _ : state) {
        InvalidateRect(hView, nullptr, FALSE);
        UpdateWindow(hView);
    }
    disk.Report(state);
}

}  // namespace bench
