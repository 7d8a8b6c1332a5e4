// A document printed on a CUPS queue: the job is created under the document's title and the
// PDF streamed into it while it is produced.

#include "platform/gdi/internal/printers.h"

// std
#include <string>

// platform
#include <cups/cups.h>

namespace platform::gdi {

namespace {

// A server that stops answering fails the job instead of holding the program.
constexpr double kTimeoutSeconds = 15;

// Called by libcups when the time limit runs out; returning 0 ends the wait, where 1 would keep it
// going.
int giveUp(http_t*, void*) {
    return 0;
}

// msec bounds only the connecting; reads and writes after it fall under kTimeoutSeconds. Returns
// null on failure, otherwise the caller must close the connection.
http_t* connect(int msec) {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                msec, nullptr);
    if (http)
        httpSetTimeout(http, kTimeoutSeconds, giveUp, nullptr);
    return http;
}

// Owns one connection and at most one unfinished job: m_job above 0 means there is a job to
// cancel, and m_http is null outside open() to finish() or cancel().
class CupsOutput : public PrintOutput {
public:
    CupsOutput(std::string destination, int copies)
        : m_destination(std::move(destination)), m_copies(copies) {}
    ~CupsOutput() override { cancel(); }

    bool open(const std::string& title) override {
        m_http = connect(5000);
        if (!m_http) {
            m_failure = "The print server does not answer.";
            return false;
        }
        cups_option_t* options = nullptr;
        int count = 0;
        // A single copy sends no option, which leaves the count to the queue's own default.
        if (m_copies > 1)
            count = cupsAddOption("copies", std::to_string(m_copies).c_str(), count, &options);
        m_job = cupsCreateJob(m_http, m_destination.c_str(), title.c_str(), count, options);
        cupsFreeOptions(count, options);
        // No job exists yet, so closing the connection is enough.
        if (m_job <= 0) {
            refused();
            close();
            return false;
        }
        if (cupsStartDocument(m_http, m_destination.c_str(), m_job, title.c_str(), CUPS_FORMAT_PDF,
                              1) != HTTP_STATUS_CONTINUE) {
            // The error text is taken first, because cancel() makes CUPS calls of its own that can
            // replace it.
            refused();
            cancel();
            return false;
        }
        return true;
    }

    bool write(const unsigned char* data, size_t length) override {
        if (m_http && cupsWriteRequestData(m_http, reinterpret_cast<const char*>(data), length) ==
                          HTTP_STATUS_CONTINUE)
            return true;
        // The job stays open here; cancel() or the destructor removes it.
        m_failure = "The print server stopped taking the document.";
        return false;
    }

    bool finish() override {
        if (!m_http)
            return false;
        if (cupsFinishDocument(m_http, m_destination.c_str()) != IPP_STATUS_OK) {
            refused();
            cancel();
            return false;
        }
        // The job now belongs to the server; a number left here would make the destructor cancel
        // it.
        m_job = 0;
        close();
        return true;
    }

    void cancel() override {
        if (m_job > 0) {
            // The job's own connection is in the middle of a request: cancel on another.
            if (http_t* other = connect(2000)) {
                cupsCancelJob2(other, m_destination.c_str(), m_job, 0);
                httpClose(other);
            }
        }
        // Cleared even if the second connection failed, so a repeated cancel() does nothing.
        m_job = 0;
        close();
    }

private:
    void refused() {
        const char* detail = cupsLastErrorString();
        m_failure = "The printer refused the job";
        m_failure += detail && *detail ? std::string(": ") + detail + "." : std::string(".");
    }

    void close() {
        if (m_http)
            httpClose(m_http);
        // With null here, a second close() is harmless and write() and finish() return false.
        m_http = nullptr;
    }

    std::string m_destination;
    int m_copies;
    http_t* m_http = nullptr;
    int m_job = 0;
};

}  // namespace

std::unique_ptr<PrintOutput> cupsOutput(const std::string& destination, int copies) {
    return std::make_unique<CupsOutput>(destination, copies);
}

}  // namespace platform::gdi
