// The HTTP GET of the lobby client against a server on 127.0.0.1: whole replies with their status,
// long replies cut at the cap, the time-out, the abort flag, and addresses it must not use.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/http/http_get.h"
#include "tests/support/fake_http_server.h"

namespace {

// The target is appended as it stands, so it must begin with a slash and carry its own query
// string.
std::string UrlOf(const FakeHttpServer& server, const char* target) {
    return "http://" + server.Address() + target;
}

TEST(HttpGet, GivesTheStatusAndTheWholeBody) {
    FakeHttpServer server;
    ASSERT_TRUE(server.Listening());
    struct Case {
        int status;
        // An error status is still an answer: 500 and 404 must come back as ANSWERED with their
        // bodies, and so must a 200 with an empty body.
        std::string body;
    } cases[] = {{200, "OK\n"}, {500, "broken"}, {200, ""}, {404, "ERROR\n"}};
    for (const Case& c : cases) {
        server.Answer(c.status, c.body);
        HttpGetResult r = HttpGet(UrlOf(server, "/vorlans/cgi/IpManage2.pl?2"), {});
        EXPECT_EQ(r.outcome, HttpGetOutcome::ANSWERED) << c.status;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        EXPECT_FALSE(r.bodyCut);
    }
    // The query string has to reach the server unchanged; back() is the request of the last case.
    EXPECT_EQ(server.Targets().back(), "/vorlans/cgi/IpManage2.pl?2");
}

TEST(HttpGet, CutsALongReplyAtTheCap) {
    FakeHttpServer server;
    // 1 << 20 is 1,048,576 bytes against a cap of 1000, so the reply counts as answered but keeps
    // just 1000 bytes.
    server.Answer(200, std::string(1 << 20, 'x'));
    HttpGetOptions options;
    options.maxBodyBytes = 1000;
    HttpGetResult r = HttpGet(UrlOf(server, "/"), options);
    EXPECT_EQ(r.outcome, HttpGetOutcome::ANSWERED);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body.size(), 1000u);
    EXPECT_TRUE(r.bodyCut);
}

TEST(HttpGet, GivesUpAfterTheTimeOut) {
    FakeHttpServer server;
    server.HoldReplies(true);
    HttpGetOptions options;
    options.timeoutMs = 300;
    HttpGetResult r = HttpGet(UrlOf(server, "/"), options);
    EXPECT_EQ(r.outcome, HttpGetOutcome::TIMED_OUT);
    EXPECT_FALSE(r.error.empty());
}

// Far sooner than the time-out: the flag is looked at while the transfer waits.
TEST(HttpGet, EndsWhenTheAbortFlagIsRaised) {
    FakeHttpServer server;
    server.HoldReplies(true);
    std::atomic<bool> abort{false};
    HttpGetOptions options;
    options.timeoutMs = 60000;
    options.abort = &abort;
    // Waiting for the server to count a request makes the flag go up during the transfer, not
    // before it starts.
    std::thread raiser([&] {
        while (server.Requests() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        abort = true;
    });
    const auto start = std::chrono::steady_clock::now();
    HttpGetResult r = HttpGet(UrlOf(server, "/"), options);
    const auto took = std::chrono::steady_clock::now() - start;
    // The time is taken before the join, so it covers HttpGet alone. The join must come before the
    // locals the thread refers to are destroyed.
    raiser.join();
    EXPECT_EQ(r.outcome, HttpGetOutcome::ABORTED);
    // Ten seconds leaves room for a slow machine yet stays well below the 60-second time-out.
    EXPECT_LT(took, std::chrono::seconds(10));
}

TEST(HttpGet, FailsWithoutAServerAndRefusesOtherSchemes) {
    int closedPort;
    {
        // The inner block destroys the server, leaving a port number that was just in use but has
        // no listener now.
        FakeHttpServer gone;
        closedPort = gone.Port();
    }
    // The list needs one element type to be deduced, hence the explicit std::string around each
    // literal.
    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(closedPort) + "/", std::string("file:///etc/hostname"),
                                   std::string("ftp://127.0.0.1/"), std::string("not a url")}) {
        HttpGetResult r = HttpGet(url, {});
        EXPECT_EQ(r.outcome, HttpGetOutcome::FAILED) << url;
        EXPECT_TRUE(r.body.empty()) << url;
        EXPECT_FALSE(r.error.empty()) << url;
    }
}

}  // namespace
