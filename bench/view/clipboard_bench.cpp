// Copying a 256 MiB selection of a page-cached file to the clipboard, against the baseline of
// the same bytes read in 1 MiB pieces with read() and copied with memcpy into a fresh block of
// the same size, measured in the same run:
// - BM_ReadMemcpyBaseline: a new block, then read() of 1 MiB and memcpy of it, to the end;
// - BM_CopySelection: Select All and Copy in the view: the block allocated, read into a
//   megabyte at a time with the pending changes laid over it, then placed on the clipboard
//   (which frees the previous copy).
// A pending change every 64 KiB makes the copy apply changes as it goes. After the table, the
// copy's time over the baseline's: at most 4 is at least a quarter of the baseline's speed.

#include "view/dump_view.h"

// program
#include "bench/ratio_reporter.h"
#include "shell/editor_frame.h"

// platform
#include "platform/kernel/global_memory.h"
#include "platform/testing/session.h"
#include "platform/user/clipboard.h"

// std
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// host
#include <fcntl.h>
#include <unistd.h>

// bench
#include <benchmark/benchmark.h>

namespace {

constexpr long kFileLength = 256L << 20;
constexpr size_t kReadBuffer = 1 << 20;

CDumpView* g_pView = nullptr;
std::string g_path;

void BM_ReadMemcpyBaseline(benchmark::State& state) {
    int fd = ::open(g_path.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<BYTE> buffer(kReadBuffer);
    for (auto _ : state) {
        auto* pBlock = static_cast<BYTE*>(std::malloc(size_t(kFileLength) + 4));
        ::lseek(fd, 0, SEEK_SET);
        size_t done = 0;
        for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0; done += size_t(got))
            std::memcpy(pBlock + 4 + done, buffer.data(), size_t(got));
        if (done != size_t(kFileLength))
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(pBlock);
        benchmark::ClobberMemory();
        std::free(pBlock);
    }
    ::close(fd);
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileLength);
}
BENCHMARK(BM_ReadMemcpyBaseline)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_CopySelection(benchmark::State& state) {
    for (auto _ : state) {
        g_pView->SelectAll();
        g_pView->CopyToClipboard();
        if (g_pView->GetSelection(nullptr, nullptr))
            state.SkipWithError("the copy failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileLength);
    // The last copy holds the file's bytes, changes applied.
    ::OpenClipboard(HWND());
    HGLOBAL hBlock = ::GetClipboardData(g_cfBinary);
    const BYTE* p = static_cast<const BYTE*>(::GlobalLock(hBlock));
    if (!p || ::GlobalSize(hBlock) != DWORD(kFileLength + 4) ||
        p[4 + (64 << 10)] != BYTE(~(64 << 10) * 131) || p[4 + 1] != BYTE(131))
        state.SkipWithError("the block does not hold the file's bytes");
    ::GlobalUnlock(hBlock);
    ::CloseClipboard();
}
BENCHMARK(BM_CopySelection)->Unit(benchmark::kMillisecond)->Repetitions(5);

std::string MakeFile(const std::string& dir) {
    std::string path = dir + "/file";
    std::vector<BYTE> bytes(static_cast<size_t>(kFileLength));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = BYTE(i * 131);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
        std::perror(path.c_str());
        std::exit(1);
    }
    ::close(fd);
    return path;
}

LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ::setenv("BYTELOOM_DRIVER", "headless", 1);
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/byteloom-clip-bench-XXXXXX";
    if (::mkdtemp(dir.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    ::setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    g_path = MakeFile(dir);
    int nResult = 0;
    {
        platform::testing::Session session;
        g_cfBinary = ::RegisterClipboardFormat("Byteloom binary data");
        WNDCLASS wc{};
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = "ClipBenchHost";
        RegisterClass(&wc);
        HWND hHost = CreateWindow("ClipBenchHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600,
                                  HWND(), HMENU(), HINSTANCE(), nullptr);
        auto view = std::make_unique<CDumpView>();
        g_pView = view.get();
        if (!view->OpenFile(g_path.c_str(), FALSE) ||
            !view->Create(NULL, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 700, 500),
                          CWnd::FromHandle(hHost), 1)) {
            std::fprintf(stderr, "the view could not be made\n");
            nResult = 1;
        } else {
            for (long o = 0; o < kFileLength; o += 64 << 10)
                view->m_file.SetByte(o, BYTE(~o * 131));
            session.runUntilIdle();
            bench::RatioReporter reporter(
                {{"BM_CopySelection/repeats:5", "BM_ReadMemcpyBaseline/repeats:5",
                  "copy of 256 MiB / (read 1 MiB + memcpy) time"}});
            benchmark::RunSpecifiedBenchmarks(&reporter);
        }
        view.reset();
        g_pView = nullptr;
    }
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return nResult;
}
