#pragma once
// A private CUPS server for the printing tests: its own directory, a socket in it, and queues
// whose jobs land in files, PDF byte for byte. Stopped by its PID.

// std
#include <cstdio>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// host
#include <cups/cups.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace app_test {

class CupsServer {
public:
    // By their full paths: /usr/sbin is on root's PATH only.
    static constexpr const char* kCupsd = "/usr/sbin/cupsd";
    static constexpr const char* kLpadmin = "/usr/sbin/lpadmin";

    // The first of the server's programs that is not installed, or empty.
    static std::string Missing() {
        for (const char* path : {kCupsd, kLpadmin})
            if (::access(path, X_OK) != 0)
                return path;
        return {};
    }

    explicit CupsServer(const std::string& dir) : m_dir(dir) {
        namespace fs = std::filesystem;
        for (const char* sub : {"etc", "log", "spool/tmp", "cache", "run", "out"})
            fs::create_directories(m_dir + "/" + sub);
        // cupsd started as root runs its filters and backends as another user, who must reach
        // the queues' output files.
        fs::permissions(fs::path(m_dir).parent_path(), fs::perms(0755));
        fs::permissions(m_dir, fs::perms(0755));
        fs::permissions(m_dir + "/out", fs::perms(0777));
        Write("etc/cups-files.conf",
              "ServerRoot " + m_dir + "/etc\nRequestRoot " + m_dir + "/spool\nTempDir " + m_dir +
                  "/spool/tmp\nCacheDir " + m_dir + "/cache\nStateDir " + m_dir +
                  "/run\nAccessLog " + m_dir + "/log/access_log\nErrorLog " + m_dir +
                  "/log/error_log\nPageLog " + m_dir + "/log/page_log\nServerKeychain " + m_dir +
                  "/etc/ssl\nFileDevice Yes\nSystemGroup root\nPrintcap " + m_dir + "/printcap\n");
        Write("etc/cupsd.conf", "Listen " + Socket() +
                                    "\nBrowsing No\nDefaultAuthType None\nWebInterface No\n"
                                    "LogLevel warn\nPreserveJobHistory Yes\n"
                                    "<Location />\n Order allow,deny\n Allow all\n</Location>\n"
                                    "<Policy default>\n <Limit All>\n  Order allow,deny\n"
                                    "  Allow all\n </Limit>\n</Policy>\n");
        // A queue that passes PDF through unchanged.
        Write("pass.ppd",
              "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
              "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
              "*PCFileName: \"PASS.PPD\"\n*Manufacturer: \"Test\"\n*Product: \"(Test)\"\n"
              "*ModelName: \"Pass PDF\"\n*ShortNickName: \"Pass PDF\"\n*NickName: \"Pass PDF\"\n"
              "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
              "*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n"
              "*TTRasterizer: Type42\n*cupsFilter: \"application/pdf 0 gziptoany\"\n"
              "*OpenUI *PageSize: PickOne\n*DefaultPageSize: Letter\n"
              "*PageSize Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
              "*CloseUI: *PageSize\n*DefaultImageableArea: Letter\n"
              "*ImageableArea Letter: \"18 18 594 774\"\n*DefaultPaperDimension: Letter\n"
              "*PaperDimension Letter: \"612 792\"\n");
        ::setenv("CUPS_SERVER", Socket().c_str(), 1);
        cupsSetServer(nullptr);
    }
    ~CupsServer() { Stop(); }
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    std::string Socket() const { return m_dir + "/cups.sock"; }
    std::string Output(const std::string& queue) const { return m_dir + "/out/" + queue + ".pdf"; }

    // Starts cupsd and waits for its socket; false when it does not come up.
    bool Start() {
        m_pid = ::fork();
        if (m_pid == 0) {
            std::string c = m_dir + "/etc/cupsd.conf", s = m_dir + "/etc/cups-files.conf";
            ::execl(kCupsd, "cupsd", "-f", "-c", c.c_str(), "-s", s.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 100; ++i) {
            if (std::filesystem::exists(Socket()))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Ends the server now, as a crash or a power cut would.
    void Kill() { Stop(SIGKILL); }

    void Stop(int nSignal = SIGTERM) {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, nSignal);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

    bool AddQueue(const std::string& name, bool bDefault) {
        if (!Lpadmin({"-p", name, "-E", "-v", "file://" + Output(name), "-P", m_dir + "/pass.ppd"}))
            return false;
        return !bDefault || Lpadmin({"-d", name});
    }
    bool RemoveQueue(const std::string& name) { return Lpadmin({"-x", name}); }

    // The bytes the server has received so far: a document arrives in its temporary
    // directory and moves into the spool directory when it is complete.
    long SpooledBytes() const {
        long total = 0;
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_dir + "/spool", ec))
            if (e.is_regular_file(ec))
                total += long(e.file_size(ec));
        return total;
    }

    struct Job {
        int id = 0;
        std::string title;
        ipp_jstate_t state = IPP_JSTATE_PENDING;
    };
    // The queue's jobs, every state; empty when the server does not answer.
    std::vector<Job> Jobs(const std::string& queue) const {
        std::vector<Job> out;
        http_t* http = httpConnect2(Socket().c_str(), ippPort(), nullptr, AF_UNSPEC,
                                    HTTP_ENCRYPTION_NEVER, 1, 2000, nullptr);
        if (!http)
            return out;
        cups_job_t* jobs = nullptr;
        int n = cupsGetJobs2(http, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
        for (int i = 0; i < n; ++i) out.push_back(Job{jobs[i].id, jobs[i].title, jobs[i].state});
        cupsFreeJobs(n, jobs);
        httpClose(http);
        return out;
    }
    // The copies a job asked for (its "copies" attribute, 1 when it has none); 0 when the
    // server does not answer.
    int JobCopies(int nJobId) const {
        http_t* http = httpConnect2(Socket().c_str(), ippPort(), nullptr, AF_UNSPEC,
                                    HTTP_ENCRYPTION_NEVER, 1, 2000, nullptr);
        if (!http)
            return 0;
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        char szUri[256];
        std::snprintf(szUri, sizeof szUri, "ipp://localhost/jobs/%d", nJobId);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, szUri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     cupsUser());
        ipp_t* response = cupsDoRequest(http, request, "/");
        int nCopies = 0;
        if (response && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING) {
            ipp_attribute_t* attr = ippFindAttribute(response, "copies", IPP_TAG_INTEGER);
            nCopies = attr ? ippGetInteger(attr, 0) : 1;
        }
        ippDelete(response);
        httpClose(http);
        return nCopies;
    }
    // Waits until the queue's last job has ended (completed, cancelled, aborted).
    Job WaitForLastJob(const std::string& queue, int nTimeoutMs = 15000) const {
        Job last;
        for (int waited = 0; waited < nTimeoutMs; waited += 50) {
            auto jobs = Jobs(queue);
            if (!jobs.empty()) {
                last = jobs.front();
                for (const Job& j : jobs)
                    if (j.id > last.id)
                        last = j;
                if (last.state >= IPP_JSTATE_CANCELED)
                    return last;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return last;
    }

private:
    // lpadmin against this server, without a shell; true when it succeeded.
    bool Lpadmin(std::vector<std::string> args) const {
        args.insert(args.begin(), {"lpadmin", "-h", Socket()});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = ::fork();
        if (pid == 0) {
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::execv(kLpadmin, argv.data());
            ::_exit(127);
        }
        int status = 0;
        return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(m_dir + "/" + name) << text;
    }

    std::string m_dir;
    pid_t m_pid = -1;
};

}  // namespace app_test
