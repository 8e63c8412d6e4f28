// The mail client and follow mode's mail against real servers on this machine's loopback: Debian's
// aiosmtpd for a well-behaved server, and scripted servers that misbehave on purpose. Port 25 must be
// free, so the program runs itself again inside a private network namespace ("unshare -n") where it
// brings the loopback interface up; where that is not possible the tests are skipped.
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "monitor/mail_client.h"
#include "support/pty_session.h"
#include "support/simulator.h"

namespace {

// main sets this to inside before running the program again under unshare -n, and to unavailable
// where that fails. Mail::SetUp skips every test unless it reads inside.
constexpr char kNamespaceVariable[] = "VEZER_MAIL_NETNS";
// Fifteen seconds for any wait on mail, on a follow session's output or on its exit.
constexpr int kWaitMs = 15000;
// Passed to each sendMail aimed at a scripted server. The test against aiosmtpd uses sendMail's
// default instead.
const MailEndpoint kQuickEndpoint{25, 1000};

// ---------------------------------------------------------------------------------------------------------
// A scripted server on port 25: accepts connections one after another until stopped, speaks as its mode
// says and records every byte it received.
// ---------------------------------------------------------------------------------------------------------

enum class Mode { kGood, kGreet421, kReject550Rcpt, kDropInData, kSilent, kMultiLine, kBusyOnce, kSlowAccept };

// The conversation runs on one background thread, one connection at a time. The test thread reads
// the counters and the received bytes meanwhile, hence the atomics and the mutex.
class ScriptedServer {
  public:
    explicit ScriptedServer(Mode mode) : mode_(mode) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        // SO_REUSEADDR lets the next server in a loop bind port 25 right after the previous one
        // closed it.
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(25);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        // listening_ is false when port 25 cannot be bound. The serving thread is then never
        // started, and the tests assert listening() first.
        listening_ = bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     listen(listener_, 4) == 0;
        if (listening_) thread_ = std::thread([this] { serve(); });
    }
    ~ScriptedServer() {
        // stop_ is set before the join, so a serving thread waiting for input sees it within one
        // 50 ms poll slice.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        close(listener_);
    }
    bool listening() const { return listening_; }
    int connections() const { return connections_; }
    int accepted() const { return accepted_; }
    // Copies under the lock because the serving thread appends while it reads.
    std::string received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

  private:
    // Waits for fd to become readable, in slices, until stop; false on stop or after 10 seconds.
    bool readable(int fd) {
        for (int i = 0; i < 200 && !stop_; ++i) {
            pollfd waiting{fd, POLLIN, 0};
            // The short 50 ms slices let stop_ be seen quickly while the wait stays long in total.
            if (poll(&waiting, 1, 50) > 0) return true;
        }
        return false;
    }
    // MSG_NOSIGNAL keeps a client that has already hung up from raising SIGPIPE in the test
    // process. The send result is discarded.
    void say(int fd, const std::string& text) { (void)!send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

    // The next line (to its LF) from the connection; false when it closed or went quiet.
    bool readLine(int fd, std::string& pending, std::string* line) {
        for (;;) {
            // A line keeps its LF and any CR before it, so the comparisons below see the exact
            // ending, such as DATA\r\n. Bytes after the LF stay in pending for the next call.
            const auto end = pending.find('\n');
            if (end != std::string::npos) {
                *line = pending.substr(0, end + 1);
                pending.erase(0, end + 1);
                return true;
            }
            if (!readable(fd)) return false;
            char buffer[4096];
            const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) return false;
            pending.append(buffer, static_cast<std::size_t>(got));
            // Every byte read is also recorded, lines the conversation never reaches included, so
            // received() shows the whole wire.
            std::lock_guard<std::mutex> lock(mutex_);
            received_.append(buffer, static_cast<std::size_t>(got));
        }
    }

    void serve() {
        while (!stop_) {
            // readable returns false after 10 quiet seconds or on stop, so the loop rechecks stop_
            // instead of blocking in accept.
            if (!readable(listener_)) continue;
            const int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            // Counted before the conversation, so kBusyOnce sees 1 during its first connection and
            // 2 on the retry.
            ++connections_;
            converse(fd);
            // Closing here also ends the connection for modes that return early, such as the 421
            // greeting or the drop during DATA.
            close(fd);
        }
    }

    void converse(int fd) {
        std::string pending;
        std::string line;
        // A silent server never greets. It waits for a line the client never sends, for up to 10
        // seconds or until stop, which the client must not wait out.
        if (mode_ == Mode::kSilent) {
            readLine(fd, pending, &line);
            return;
        }
        if (mode_ == Mode::kGreet421) {
            say(fd, "421 service not available\r\n");
            return;
        }
        if (mode_ == Mode::kMultiLine) {
            // The multi-line greeting arrives in two pieces 100 ms apart, so the client has to
            // keep reading until the line with a space after 220.
            say(fd, "220-mail.test greets you\r\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            say(fd, "220 ready\r\n");
        } else {
            say(fd, "220 mail.test ready\r\n");
        }
        while (readLine(fd, pending, &line)) {
            // Commands with arguments are matched by prefix, and DATA and QUIT exactly with their
            // CRLF. Anything else, a DATA or QUIT ended by a bare LF included, gets 500.
            if (line.rfind("HELO ", 0) == 0) {
                say(fd, mode_ == Mode::kMultiLine ? "250-mail.test\r\n250-SIZE 1000000\r\n250 HELP\r\n"
                                                  : "250 hi\r\n");
            } else if (line.rfind("MAIL FROM:", 0) == 0) {
                say(fd, "250 sender ok\r\n");
            } else if (line.rfind("RCPT TO:", 0) == 0) {
                say(fd, mode_ == Mode::kReject550Rcpt ? "550 no such user\r\n" : "250 recipient ok\r\n");
            } else if (line == "DATA\r\n") {
                say(fd, "354 go ahead\r\n");
                if (mode_ == Mode::kDropInData) {
                    readLine(fd, pending, &line);  // the first header line, then away
                    return;
                }
                // The message runs until a line holding only a dot. Dot-stuffed lines such as ..x
                // do not end it.
                while (readLine(fd, pending, &line) && line != ".\r\n") {
                }
                // A slow server takes its time over the message, long enough for a test to act meanwhile.
                if (mode_ == Mode::kSlowAccept) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                // A server that is busy the first time takes the message for later with 451.
                if (mode_ == Mode::kBusyOnce && connections_ == 1) {
                    say(fd, "451 busy, try again later\r\n");
                } else {
                    ++accepted_;
                    say(fd, "250 queued\r\n");
                }
            } else if (line == "QUIT\r\n") {
                say(fd, "221 bye\r\n");
                return;
            } else {
                say(fd, "500 what\r\n");
            }
        }
    }

    Mode mode_;
    int listener_ = -1;
    bool listening_ = false;
    std::atomic<bool> stop_{false};
    // Incremented only by the serving thread and read by tests through connections().
    std::atomic<int> connections_{0};
    std::atomic<int> accepted_{0};
    std::mutex mutex_;
    std::string received_;
    std::thread thread_;
};

// ---------------------------------------------------------------------------------------------------------
// Debian's aiosmtpd, run as a real server that stores each message's bytes as received.
// ---------------------------------------------------------------------------------------------------------

constexpr char kServerScript[] = R"(import os, sys, time
from aiosmtpd.controller import Controller

folder = sys.argv[1]
port = int(sys.argv[2])

class Keep:
    async def handle_DATA(self, server, session, envelope):
        number = len([n for n in os.listdir(folder) if n.endswith(".eml")])
        path = os.path.join(folder, "mail%d" % number)
        with open(path + ".tmp", "wb") as f:
            f.write(b"FROM " + envelope.mail_from.encode() + b"\n")
            f.write(b"TO " + ",".join(envelope.rcpt_tos).encode() + b"\n")
            f.write(envelope.original_content)
        os.rename(path + ".tmp", path + ".eml")
        return "250 OK"

controller = Controller(Keep(), hostname="127.0.0.1", port=port)
controller.start()
print("ready", flush=True)
while True:
    time.sleep(1)
)";

class RealMailServer {
  public:
    // Needs /usr/bin/python3 with aiosmtpd. ready() stays false if the script has not printed
    // ready within about 15 seconds, and the tests then show server.log.
    explicit RealMailServer(int port = 25) {
        testsupport::writeFile(dir_.file("server.py"), kServerScript);
        mkdir(mails().c_str(), 0700);
        // The child sends its output to server.log, where the parent looks for ready, and execs
        // python3 with the mail folder and port. _exit(127) ends a child whose exec failed without
        // running the test program's exit handlers.
        pid_ = fork();
        if (pid_ == 0) {
            const std::string log = dir_.file("server.log");
            FILE* out = std::fopen(log.c_str(), "w");
            if (out != nullptr) {
                dup2(fileno(out), STDOUT_FILENO);
                dup2(fileno(out), STDERR_FILENO);
            }
            const std::string script = dir_.file("server.py");
            const std::string folder = mails();
            const std::string portText = std::to_string(port);
            execl("/usr/bin/python3", "python3", script.c_str(), folder.c_str(), portText.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // 750 checks 20 ms apart give the server about 15 seconds to start.
        for (int i = 0; i < 750 && !ready_; ++i) {
            ready_ = testsupport::readFile(dir_.file("server.log")).find("ready") != std::string::npos;
            if (!ready_) usleep(20000);
        }
    }
    ~RealMailServer() {
        if (pid_ > 0) {
            // SIGKILL ends the script's endless sleep loop, and waitpid reaps the child so no
            // process is left behind.
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool ready() const { return ready_; }
    std::string log() const { return testsupport::readFile(dir_.file("server.log")); }
    std::string mails() const { return dir_.file("mails"); }

    // The stored messages, oldest first, once count have arrived (fewer after timeoutMs).
    std::vector<std::string> waitForMails(std::size_t count, int timeoutMs) const {
        std::vector<std::string> found;
        // Each round rescans from mail0 and stops at the first missing number. The script renames
        // its .tmp file only once a message is complete, so every file read here is whole.
        for (int waited = 0;; waited += 20) {
            found.clear();
            for (std::size_t i = 0;; ++i) {
                const std::string path = mails() + "/mail" + std::to_string(i) + ".eml";
                if (!std::filesystem::exists(path)) break;
                found.push_back(testsupport::readFile(path));
            }
            // May return more than count when more arrived. After timeoutMs the shorter list comes
            // back, for the caller's size check to report.
            if (found.size() >= count || waited > timeoutMs) return found;
            usleep(20000);
        }
    }

  private:
    testsupport::TempDir dir_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

bool insidePrivateNetwork() {
    const char* value = std::getenv(kNamespaceVariable);
    return value != nullptr && std::strcmp(value, "inside") == 0;
}

class Mail : public ::testing::Test {
  protected:
    void SetUp() override {
        // Outside the namespace port 25 may be taken or not bindable, so every Mail test is
        // skipped there instead of failing.
        if (!insidePrivateNetwork()) GTEST_SKIP() << "no private network namespace (unshare -n) available";
    }
};

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    // The search resumes one past each match, so overlapping matches count: countOf("aaa", "aa")
    // is 2.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
}

// The computer name the subject carries on every system, as Windows gives it: the host name's first
// label in upper case, at most 15 characters.
std::string computerName() {
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    // The buffer's last byte stays zero, so the name is terminated even when truncated. Example:
    // averyverylonghostname.lan gives AVERYVERYLONGHO.
    std::string upper = std::string(name).substr(0, std::string(name).find('.')).substr(0, 15);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// ---------------------------------------------------------------------------------------------------------
// The client against scripted servers
// ---------------------------------------------------------------------------------------------------------

TEST_F(Mail, EachMisbehaviourGivesItsResult) {
    // Each misbehaviour with the result sendMail must give. A drop during DATA is expected as
    // recipient not found, the same as the 550 reply.
    static const struct {
        Mode mode;
        int result;
        const char* message;
    } cases[] = {
        {Mode::kGreet421, kMailServerNotReady, "Mail Error - Mail server not ready\n"},
        {Mode::kReject550Rcpt, kMailRecipientNotFound, "Mail Error - Recipient not found\n"},
        {Mode::kDropInData, kMailRecipientNotFound, "Mail Error - Recipient not found\n"},
        {Mode::kSilent, kMailServerNotReady, "Mail Error - Mail server not ready\n"},
    };
    for (const auto& c : cases) {
        // A new server per case binds port 25 again, and it is destroyed, closing the port, at the
        // end of each iteration.
        ScriptedServer server(c.mode);
        ASSERT_TRUE(server.listening());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(sendMail("admin@example.com", "raid@example.com", "127.0.0.1", "subject", "body\n",
                           kQuickEndpoint),
                  c.result)
            << static_cast<int>(c.mode);
        // The silent server is given up after the time-out, not waited for.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
    // Nothing listens: the server cannot be opened.
    EXPECT_EQ(sendMail("a@example.com", "r@example.com", "127.0.0.1", "s", "b\n", kQuickEndpoint),
              kMailCannotOpenServer);
}

TEST_F(Mail, MultiLineRepliesAreReadToTheirLastLine) {
    // Both the greeting and the HELO reply come as several lines. kMailSent shows the client read
    // each one to its last line before going on.
    ScriptedServer server(Mode::kMultiLine);
    ASSERT_TRUE(server.listening());
    EXPECT_EQ(sendMail("admin@example.com", "raid@example.com", "127.0.0.1", "s", "b\n", kQuickEndpoint),
              kMailSent);
}

TEST_F(Mail, WireHasCrLfLinesDotStuffingAndNoBareLineFeed) {
    ScriptedServer server(Mode::kGood);
    ASSERT_TRUE(server.listening());
    // An address without a reverse entry is connected to as it is.
    ASSERT_EQ(sendMail("admin@example.com", "raid@example.com", "127.0.0.9", "host - kxadm Event Message",
                       "first line\n.starts with a dot\n.\nlast\n", kQuickEndpoint),
              kMailSent);
    // The bytes as received, with every command and the message included.
    const std::string wire = server.received();
    // Every LF on the wire must follow a CR, including those in the body.
    for (std::size_t i = 0; i < wire.size(); ++i) {
        if (wire[i] == '\n') {
            ASSERT_TRUE(i > 0 && wire[i - 1] == '\r') << "bare LF at " << i << " in\n" << wire;
        }
    }
    EXPECT_EQ(wire.rfind("HELO ", 0), 0u) << wire;
    // The envelope sender is the second argument and the recipient the first. DATA is followed at
    // once by the Date header.
    EXPECT_NE(wire.find("\r\nMAIL FROM:<raid@example.com>\r\nRCPT TO:<admin@example.com>\r\nDATA\r\nDate: "),
              std::string::npos)
        << wire;
    // A blank line ends the headers. A body line that starts with a dot gets a second dot and the
    // lone dot becomes two, so only the final .\r\n before QUIT ends the message.
    EXPECT_NE(wire.find("\r\n\r\nfirst line\r\n..starts with a dot\r\n..\r\nlast\r\n.\r\nQUIT\r\n"),
              std::string::npos)
        << wire;
}

TEST_F(Mail, LineBreaksInFieldsAreRefusedBeforeAnyConnection) {
    ScriptedServer server(Mode::kGood);
    ASSERT_TRUE(server.listening());
    // Each of the four calls puts a CR or LF in a different field: recipient, sender, server and
    // subject.
    EXPECT_EQ(sendMail("admin@example.com>\r\nRCPT TO:<other@example.com", "raid@example.com", "127.0.0.1",
                       "s", "b\n", kQuickEndpoint),
              kMailLineBreak);
    EXPECT_EQ(sendMail("a@example.com", "r@example.com\n", "127.0.0.1", "s", "b\n", kQuickEndpoint),
              kMailLineBreak);
    EXPECT_EQ(sendMail("a@example.com", "r@example.com", "127.0.0.1\r", "s", "b\n", kQuickEndpoint),
              kMailLineBreak);
    EXPECT_EQ(sendMail("a@example.com", "r@example.com", "127.0.0.1", "s\r\nBcc: x@example.com", "b\n",
                       kQuickEndpoint),
              kMailLineBreak);
    // Connections are counted on the server thread, so the pause gives any connection that did
    // happen time to show.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(server.connections(), 0);
}

// ---------------------------------------------------------------------------------------------------------
// A real server: the client, the test mail and follow mode
// ---------------------------------------------------------------------------------------------------------

TEST_F(Mail, RealServerReceivesTheMessageByteForByte) {
    RealMailServer server;
    ASSERT_TRUE(server.ready()) << server.log();
    // The body mixes a line that starts with a dot and UTF-8 text. The server removes the
    // stuffing, so the stored copy has .dotted with a single dot.
    ASSERT_EQ(sendMail("admin@example.com", "raid@example.com", "localhost", "a subject",
                       "line one\n.dotted\n\xE9\x98\xB5\xE5\x88\x97 3\n"),
              kMailSent);
    const auto mails = server.waitForMails(1, kWaitMs);
    ASSERT_EQ(mails.size(), 1u) << server.log();
    // The stored file starts with the script's FROM and TO lines, ended by LF, then the message
    // with its CRLF header lines in exactly this order.
    const std::regex expected(
        "FROM raid@example.com\nTO admin@example.com\n"
        "Date: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), [0-9]{2} [A-Z][a-z]{2} [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} "
        "[+-][0-9]{4}\r\n"
        "From: raid@example.com\r\nTo: admin@example.com\r\nSubject: a subject\r\n"
        "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: "
        "8bit\r\n\r\n"
        "line one\r\n.dotted\r\n\xE9\x98\xB5\xE5\x88\x97 3\r\n");
    EXPECT_TRUE(std::regex_match(mails[0], expected)) << mails[0];
}

class MailWithSimulator : public Mail {
  protected:
    void SetUp() override {
        Mail::SetUp();
        // A skip in Mail::SetUp leaves nothing to check. Otherwise the simulator must be up before
        // any follow session starts.
        if (IsSkipped()) return;
        ASSERT_TRUE(sim_.ready()) << sim_.startError();
    }
    // A failed ASSERT in this helper only returns from the helper. The calling test goes on,
    // marked failed.
    void raise(const std::vector<std::string>& words) {
        std::vector<std::string> args = {"event"};
        args.insert(args.end(), words.begin(), words.end());
        ASSERT_EQ(sim_.ctl(args).exitStatus, 0);
    }
    testsupport::PtySession follow(const std::vector<std::string>& words) {
        std::vector<std::string> argv = {VEZER_BINARY, "-F"};
        argv.insert(argv.end(), words.begin(), words.end());
        // Follow mode runs in a pseudo-terminal with RORUDO_DEVICE_DIR set in its environment
        // alone, and pressKey ends it.
        return testsupport::PtySession(argv, {{"RORUDO_DEVICE_DIR", sim_.dir()}});
    }
    // A fresh simulator per test, so events raised in one test do not reach another.
    testsupport::Simulator sim_{testsupport::defaultSimulatorOptions()};
};

TEST_F(MailWithSimulator, TestMailArrivesWithItsSubjectAndBody) {
    RealMailServer server;
    ASSERT_TRUE(server.ready()) << server.log();
    // With -tm the run ends after the test mail. The exit status is expected to be 0 here and 1
    // when no server listens.
    const auto result = sim_.runVezer(
        {"-F", "-tm", "-ma", "admin@example.com", "-ms", "127.0.0.1", "-fu", "raid@example.com"});
    EXPECT_EQ(result.standardOutput,
              "\n\nMAILADDR:   admin@example.com\nMAILSERVER: 127.0.0.1\nFROMUSER:   raid@example.com\n"
              "test message sent\n");
    EXPECT_EQ(result.exitStatus, 0);
    const auto mails = server.waitForMails(1, kWaitMs);
    ASSERT_EQ(mails.size(), 1u);
    // The subject carries the computer name as computerName() derives it.
    EXPECT_NE(mails[0].find("\r\nSubject: " + computerName() + " - kxadm Event Message\r\n"),
              std::string::npos)
        << mails[0];
    // Everything after the blank line is exactly the fixed test text.
    EXPECT_EQ(mails[0].substr(mails[0].find("\r\n\r\n")), "\r\n\r\nMail test from vezer\r\n");
}

TEST_F(MailWithSimulator, TestMailToAMissingServerFails) {
    // No server is started, so nothing listens on port 25 in the namespace.
    const auto result = sim_.runVezer(
        {"-F", "-tm", "-ma", "admin@example.com", "-ms", "127.0.0.1", "-fu", "raid@example.com"});
    EXPECT_NE(result.standardOutput.find("Error sending test mail\nMail Error - Can't open mail server\n"),
              std::string::npos)
        << result.standardOutput;
    EXPECT_EQ(result.exitStatus, 1);
}

TEST_F(MailWithSimulator, OneMailPerCycleWithEveryCriticalLine) {
    RealMailServer server;
    ASSERT_TRUE(server.ready()) << server.log();
    // Three events are raised before follow mode starts. The first mail must hold both critical
    // lines, and the informational one is in neither mail.
    raise({"1015", "3"});
    raise({"1024", "1"});  // informational: not mailed
    raise({"1016", "2"});
    testsupport::PtySession session = follow(
        {"-d", "2", "-sn", "1", "-ma", "admin@example.com", "-ms", "127.0.0.1", "-fu", "raid@example.com"});
    auto mails = server.waitForMails(1, kWaitMs);
    ASSERT_EQ(mails.size(), 1u) << session.output();
    // An event raised after the first mail arrives in a mail of its own.
    raise({"1013", "0", "4"});
    mails = server.waitForMails(2, kWaitMs);
    // pressKey ends follow mode, which must exit with status 0.
    session.pressKey();
    EXPECT_EQ(session.waitExit(kWaitMs), 0);
    ASSERT_EQ(mails.size(), 2u) << session.output();

    // The stamp each event line starts with: weekday, day, month, year and time, then a dash.
    const std::string stamp = "[A-Z][a-z]{2} [0-9]{2} [A-Z][a-z]{2} [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} - ";
    const std::regex first("\r\n\r\n" + stamp + "- Array 3 has gone critical\\.\r\n" + stamp +
                           "- Array 2 has gone offline\\.\r\n");
    const std::regex second("\r\n\r\n" + stamp + "- Drive failed on controller 0 channel 4\\.\r\n");
    EXPECT_TRUE(std::regex_match(mails[0].substr(mails[0].find("\r\n\r\n")), first)) << mails[0];
    EXPECT_TRUE(std::regex_match(mails[1].substr(mails[1].find("\r\n\r\n")), second)) << mails[1];
    // With mail on, events are not printed on the console.
    EXPECT_EQ(session.output(),
              "\n\nMAILADDR:   admin@example.com\nMAILSERVER: 127.0.0.1\nFROMUSER:   raid@example.com\n"
              "delay_time: 2, seqnum: 1, language_index: 0\n");
}

// A mail that cannot go is kept: the error is told once, the mail is tried again each cycle.
TEST_F(MailWithSimulator, FailedMailIsKeptAndReportedOnce) {
    ScriptedServer server(Mode::kGreet421);
    ASSERT_TRUE(server.listening());
    raise({"1015", "3"});
    testsupport::PtySession session = follow(
        {"-d", "1", "-sn", "1", "-ma", "admin@example.com", "-ms", "127.0.0.1", "-fu", "raid@example.com"});
    ASSERT_TRUE(session.waitFor("Mail Error - Mail server not ready\n", kWaitMs)) << session.output();
    raise({"1016", "2"});
    // Waits up to 15 seconds for a third connection, which shows that the kept mails are retried
    // on later cycles.
    for (int i = 0; i < 750 && server.connections() < 3; ++i) usleep(20000);
    session.pressKey();
    EXPECT_EQ(session.waitExit(kWaitMs), 0);
    EXPECT_GE(server.connections(), 3);
    // The error and the kept line appear only once, though the server refused every try. On exit
    // the two kept mails are counted as not sent.
    EXPECT_EQ(session.output(),
              "\n\nMAILADDR:   admin@example.com\nMAILSERVER: 127.0.0.1\nFROMUSER:   raid@example.com\n"
              "delay_time: 1, seqnum: 1, language_index: 0\n"
              "Mail Error - Mail server not ready\n"
              "mail kept, to be sent again on a later poll cycle (1 waiting)\n"
              "2 kept mail(s) not sent\n");
}

// The server is down for two cycles and then comes up, on a port of its own: every event arrives, in
// order.
TEST_F(MailWithSimulator, KeptMailsArriveInOrderOnceTheServerIsUp) {
    raise({"1015", "3"});
    // The server address carries a port of its own, 2525, echoed as such in the header.
    testsupport::PtySession session = follow({"-d", "1", "-sn", "1", "-ma", "admin@example.com", "-ms",
                                              "127.0.0.1:2525", "-fu", "raid@example.com"});
    ASSERT_TRUE(session.waitFor("(1 waiting)\n", kWaitMs)) << session.output();
    raise({"1016", "2"});
    // About two cycles at -d 1 with the server still down, so the second event is kept behind the
    // first.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    RealMailServer server(2525);
    ASSERT_TRUE(server.ready()) << server.log();
    // Both kept mails arrive once the server is up, and the console reports them sent together.
    const auto mails = server.waitForMails(2, kWaitMs);
    ASSERT_TRUE(session.waitFor("mail server reached again: 2 kept mail(s) sent\n", kWaitMs))
        << session.output();
    raise({"1013", "0", "4"});
    const auto all = server.waitForMails(3, kWaitMs);
    session.pressKey();
    EXPECT_EQ(session.waitExit(kWaitMs), 0);
    ASSERT_EQ(all.size(), 3u) << session.output();
    const char* const expected[] = {"- Array 3 has gone critical.\r\n", "- Array 2 has gone offline.\r\n",
                                    "- Drive failed on controller 0 channel 4.\r\n"};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string body = all[i].substr(all[i].find("\r\n\r\n"));
        EXPECT_EQ(countOf(body, " - - "), 1u) << body;  // one event a mail
        EXPECT_NE(body.find(expected[i]), std::string::npos) << i << ": " << body;
    }
    // The console shows the open error and the kept line once, however many cycles failed, and
    // then the recovery.
    EXPECT_EQ(session.output(),
              "\n\nMAILADDR:   admin@example.com\nMAILSERVER: 127.0.0.1:2525\nFROMUSER:   raid@example.com\n"
              "delay_time: 1, seqnum: 1, language_index: 0\n"
              "Mail Error - Can't open mail server\n"
              "mail kept, to be sent again on a later poll cycle (1 waiting)\n"
              "mail server reached again: 2 kept mail(s) sent\n");
}

// A server that answers 451 to the message and then takes it gets it once.
TEST_F(MailWithSimulator, AMailRefusedFor4xxIsSentOnceLater) {
    // kBusyOnce answers 451 to the first connection's message and 250 to every later one.
    ScriptedServer server(Mode::kBusyOnce);
    ASSERT_TRUE(server.listening());
    raise({"1015", "3"});
    testsupport::PtySession session = follow(
        {"-d", "1", "-sn", "1", "-ma", "admin@example.com", "-ms", "127.0.0.1", "-fu", "raid@example.com"});
    ASSERT_TRUE(session.waitFor("mail server reached again: 1 kept mail(s) sent\n", kWaitMs))
        << session.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // more cycles: nothing goes again
    session.pressKey();
    EXPECT_EQ(session.waitExit(kWaitMs), 0);
    // One mail accepted over two connections: the 451 gets it kept and sent once more, and later
    // cycles send nothing again.
    EXPECT_EQ(server.accepted(), 1);
    EXPECT_EQ(server.connections(), 2);
    EXPECT_EQ(countOf(server.received(), "Array 3 has gone critical."), 2u);  // refused once, taken once
}

// A termination request while a mail is on its way ends follow mode only after the mail has gone, and so
// does the terminal's going told twice, as the shell and the system both tell it. A second termination
// request ends it at once, before the server has answered.
TEST_F(MailWithSimulator, StopRequestsLetTheMailFinishUnlessRepeated) {
    static const struct {
        const char* name;
        int first;
        int second;     // sent a moment after the first; 0 for none
        int endSignal;  // the signal that ends follow mode; 0 when it exits with status 0 after the mail
    } cases[] = {
        {"a termination request", SIGTERM, 0, 0},
        {"a hang-up told twice", SIGHUP, SIGHUP, 0},
        {"a second termination request", SIGTERM, SIGTERM, SIGTERM},
        {"an interrupt, then a termination request", SIGINT, SIGTERM, SIGTERM},
    };
    // Raised once for all cases. Each case starts a new follow session and waits for it to send
    // the mail to a new server.
    raise({"1015", "3"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server(Mode::kSlowAccept);
        ASSERT_TRUE(server.listening());
        testsupport::PtySession session = follow({"-d", "1", "-sn", "1", "-ma", "admin@example.com", "-ms",
                                                  "127.0.0.1", "-fu", "raid@example.com"});
        // Waits up to 15 seconds for the message's end marker, so the signal arrives while the
        // kSlowAccept server sleeps 1.5 seconds before answering.
        for (int i = 0; i < 750 && server.received().find("\r\n.\r\n") == std::string::npos; ++i)
            usleep(20000);
        ASSERT_NE(server.received().find("\r\n.\r\n"), std::string::npos) << session.output();
        session.sendSignal(c.first);  // while the server still thinks about the message
        if (c.second != 0) {
            // Apart enough to arrive as two signals, well within the server's pause.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            session.sendSignal(c.second);
        }
        if (c.endSignal != 0) {
            // For these cases waitExit is expected to give -1, endSignal() the second signal, and
            // the server never to have received QUIT.
            EXPECT_EQ(session.waitExit(kWaitMs), -1);
            EXPECT_EQ(session.endSignal(), c.endSignal);
            EXPECT_EQ(server.received().find("QUIT\r\n"), std::string::npos) << "the mail was let finish";
            continue;
        }
        // Otherwise follow mode finishes the conversation, QUIT included, then exits with 0 having
        // printed nothing past the header.
        EXPECT_EQ(session.waitExit(kWaitMs), 0);
        EXPECT_EQ(server.accepted(), 1);
        EXPECT_NE(server.received().find("QUIT\r\n"), std::string::npos);
        EXPECT_EQ(session.output(),
                  "\n\nMAILADDR:   admin@example.com\nMAILSERVER: 127.0.0.1\nFROMUSER:   raid@example.com\n"
                  "delay_time: 1, seqnum: 1, language_index: 0\n");
    }
}

// A driver that stops answering is mailed about, and so is its return.
TEST_F(MailWithSimulator, ADriverThatStopsAnsweringIsMailed) {
    RealMailServer server;
    ASSERT_TRUE(server.ready()) << server.log();
    testsupport::PtySession session = follow(
        {"-d", "1", "-ma", "admin@example.com", "-ms", "127.0.0.1", "-fu", "raid@example.com"});
    ASSERT_TRUE(session.waitFor("delay_time", kWaitMs)) << session.output();
    // The simulator stops answering event reads, and a mail about the loss must arrive before it
    // answers again.
    ASSERT_EQ(sim_.ctl({"event-read", "stop"}).exitStatus, 0);
    const auto lost = server.waitForMails(1, kWaitMs);
    ASSERT_EQ(sim_.ctl({"event-read", "answer"}).exitStatus, 0);
    const auto back = server.waitForMails(2, kWaitMs);
    session.pressKey();
    EXPECT_EQ(session.waitExit(kWaitMs), 0);
    ASSERT_EQ(back.size(), 2u) << session.output();
    EXPECT_NE(back[0].find(" - cannot read the driver's events (controller group 0); polling goes on\r\n"),
              std::string::npos)
        << back[0];
    EXPECT_NE(back[1].find(" - the driver's events can be read again (controller group 0)\r\n"),
              std::string::npos)
        << back[1];
    // The loss is printed on the console only once.
    EXPECT_EQ(countOf(session.output(), "cannot read the driver's events"), 1u) << session.output();
}

// Brings the loopback interface of the private network namespace up.
bool loopbackUp() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    ifreq request{};
    // lo fits in the interface name field together with its terminator.
    std::strcpy(request.ifr_name, "lo");
    // The current flags are read first, so setting IFF_UP and IFF_RUNNING keeps all the others.
    bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
    up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    close(fd);
    return up;
}

// Whether "unshare -n" works here (root, or a system that lets users make network namespaces).
bool unshareWorks() {
    const pid_t child = fork();
    if (child == 0) {
        // Only stderr is silenced, so unshare's refusal message stays out of the test output.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        execl("/usr/bin/unshare", "unshare", "-n", "true", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    // A failed fork gives -1 and counts as not working. Otherwise only an exit status of 0 counts.
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Three states: unset on the first run, inside after running again under unshare -n, and
    // unavailable when either step failed.
    const char* state = std::getenv(kNamespaceVariable);
    if (state == nullptr) {
        if (unshareWorks()) {
            // Set before execv, so the process started under unshare inherits it and does not try
            // to run itself again.
            setenv(kNamespaceVariable, "inside", 1);
            std::vector<char*> words = {const_cast<char*>("unshare"), const_cast<char*>("-n"),
                                        const_cast<char*>("--")};
            // readlink does not terminate its result, so one byte is kept free and the returned
            // length places the zero.
            static char self[4096];
            const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
            if (length > 0) {
                self[length] = '\0';
                words.push_back(self);
                // The original arguments follow, so gtest filters and flags still apply in the new
                // run.
                for (int i = 1; i < argc; ++i) words.push_back(argv[i]);
                words.push_back(nullptr);
                // execv returns only on failure. The program then goes on here, outside a
                // namespace, with the variable set to unavailable.
                execv("/usr/bin/unshare", words.data());
            }
        }
        setenv(kNamespaceVariable, "unavailable", 1);
    } else if (std::strcmp(state, "inside") == 0 && !loopbackUp()) {
        setenv(kNamespaceVariable, "unavailable", 1);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
