/*
 * Performs one GET on a curl easy handle attached to a multi handle of its own, so the calling
 * thread can look at the abort flag between short waits. HttpGet sets the options and runs the
 * loop. While it runs, libcurl calls KeepBody and CheckAbort, which reach the caller's options and
 * the result through a Transfer on HttpGet's stack. Finish then turns curl's code into an outcome.
 * Calls share no state except the one-time start of libcurl.
 */
#include "platform/http/http_get.h"

#include <curl/curl.h>

#include <mutex>

namespace {

// Concurrent first callers wait here until the one global init has finished, before any of them
// creates a handle.
std::once_flag g_curlStarted;

// How long the transfer loop waits for the socket before it looks at the abort flag again.
const int kAbortCheckMs = 50;

// Borrowed pointers: both objects must live until the easy handle is cleaned up.
struct Transfer {
    const HttpGetOptions* options;
    HttpGetResult* result;
};

// Relaxed order is enough because the flag publishes no other data.
bool AbortRaised(const HttpGetOptions& options) {
    return options.abort && options.abort->load(std::memory_order_relaxed);
}

// The body never grows past maxBodyBytes, so room cannot wrap. With a cap of 65536 and 60000 bytes
// held, a block of 16384 adds 5536 and sets bodyCut. A reply of exactly the cap is not marked as
// cut.
size_t KeepBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    const size_t room = t->options->maxBodyBytes - t->result->body.size();
    if (n > room) {
        t->result->body.append(data, room);
        t->result->bodyCut = true;
        return 0;  // less than given ends the transfer: the rest is not wanted
    }
    t->result->body.append(data, n);
    return n;
}

// A non-zero return makes curl end with CURLE_ABORTED_BY_CALLBACK, which covers a flag raised
// while curl_multi_perform is at work.
int CheckAbort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return AbortRaised(*static_cast<Transfer*>(user)->options) ? 1 : 0;
}

// KeepBody's deliberate stop arrives as a write error, so bodyCut tells it from a real one. The
// status is read only for an answer and stays 0 otherwise.
void Finish(CURL* easy, CURLcode code, const char* detail, HttpGetResult* result) {
    if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && result->bodyCut)) {
        result->outcome = HttpGetOutcome::ANSWERED;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result->status);
        return;
    }
    if (code == CURLE_OPERATION_TIMEDOUT)
        result->outcome = HttpGetOutcome::TIMED_OUT;
    else if (code == CURLE_ABORTED_BY_CALLBACK)
        result->outcome = HttpGetOutcome::ABORTED;
    else
        result->outcome = HttpGetOutcome::FAILED;
    // The detail buffer is more specific but may be empty, hence the general text as fallback.
    result->error = detail && detail[0] ? detail : curl_easy_strerror(code);
}

}  // namespace

HttpGetResult HttpGet(const std::string& url, const HttpGetOptions& options) {
    std::call_once(g_curlStarted, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    HttpGetResult result;
    // The result starts as FAILED, so the error exits below need to set only the text.
    Transfer transfer{&options, &result};
    char detail[CURL_ERROR_SIZE] = "";

    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    if (!easy || !multi) {
        result.error = "cannot start a transfer";
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        return result;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // The address comes from a setting: plain HTTP only, no other scheme, no redirect.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Several threads transfer at once: no signals for the time-outs.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The option is variadic and reads a long, so the cast is required. Zero would mean no limit
    // to libcurl.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, (long)options.timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, (long)options.timeoutMs);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "TessorVorlans");
    curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, KeepBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    // Without this libcurl does not call the progress function at all.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, CheckAbort);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl_multi_add_handle(multi, easy);

    // Driven here rather than by curl_easy_perform, whose waits can last a second: a raised abort
    // flag ends the transfer within one short wait.
    int running = 1;
    bool done = false;
    while (!done) {
        // Checked before the first perform, so a flag raised before the call ends it without
        // connecting.
        if (AbortRaised(options)) {
            result.outcome = HttpGetOutcome::ABORTED;
            result.error = "aborted";
            break;
        }
        CURLMcode m = curl_multi_perform(multi, &running);
        // When nothing is running any more the wait is skipped and the result is collected at
        // once.
        if (m == CURLM_OK && running) m = curl_multi_poll(multi, nullptr, 0, kAbortCheckMs, nullptr);
        if (m != CURLM_OK) {
            result.error = curl_multi_strerror(m);
            break;
        }
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Finish(easy, msg->data.result, detail, &result);
            done = true;
        }
        // Without this exit the loop would spin for ever, as no later message could set done.
        if (!running && !done) {
            result.error = "transfer ended without a result";
            break;
        }
    }
    // The easy handle leaves the multi handle before either is destroyed, and the header list goes
    // last because the easy handle refers to it.
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
    return result;
}
