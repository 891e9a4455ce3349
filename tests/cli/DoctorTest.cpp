// `doctor`, with the real faults.

#include "DoctorRun.h"
#include "Peers.h"
#include "Program.h"
#include "Terminal.h"
#include <devserver/DevServer.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orv::test::doctor_test {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using namespace std::chrono_literals;

std::string documents() {
  return std::string(std::getenv("HOME")) + "/Documents";
}

/// A server with a certificate, which is trusted unless another one is named.
Findings doctorOverTls(const std::string& certificate, const std::string& trusted = "") {
  DevServer::Options options;
  options.tlsCertificateFile = certificate;
  DevServer server(options);
  server.start();
  ::setenv("SSL_CERT_FILE", (trusted.empty() ? certificate : trusted).c_str(), 1);
  return doctor(server.url());
}

TEST(Doctor, FindsNothingWrongWhereNothingIs) {
  DevServer server;
  server.start();
  ASSERT_EQ(runOrv({"--server", server.url(), "login", "13800000001"}, "classroom\n").exitCode, 0);
  const Findings found = doctor(server.url());
  EXPECT_EQ(found.result.exitCode, 0) << found.result.out;
  EXPECT_EQ(found.failures(), Names()) << found.result.out;
  EXPECT_EQ(found.code("connect"), "good");
  EXPECT_EQ(found.code("upgrade"), "good");
  EXPECT_EQ(found.code("ping"), "good");
  EXPECT_EQ(found.code("tls"), "notAsked");
  EXPECT_EQ(found.verdict("tls"), "skipped");
  EXPECT_EQ(found.text("session"), "user 100001, good");
  EXPECT_EQ(found.code("clock"), "good");
  EXPECT_EQ(found.code("home"), "good") << found.text("home");
  EXPECT_EQ(found.code("log"), "good");
  EXPECT_EQ(found.result.err, "");
  for (std::size_t i = 0; i < found.result.lines().size(); ++i) {
    std::string names;
    for (const auto& member : found.result.json(i)) names += std::string(member.key()) + " ";
    EXPECT_EQ(names, "check code verdict ms facts text do ");
  }
}

TEST(Doctor, ChangesNothingOnTheMachine) {
  DevServer server;
  server.start();
  doctor(server.url());
  EXPECT_TRUE(fs::is_empty(std::getenv("HOME"))) << "nothing was made";
  const std::string home = std::string(std::getenv("HOME")) + "/none";
  EXPECT_EQ(runOrv({"--home", home, "doctor"}).exitCode, 0);
  EXPECT_FALSE(fs::exists(home));
  // What is damaged stays where it is.
  fs::create_directories(documents() + "/userInfo");
  std::ofstream(documents() + "/userInfo/userInfo.plist") << "<plist>no";
  const Findings found = doctor(server.url());
  EXPECT_EQ(found.code("session"), "damaged");
  EXPECT_EQ(found.result.exitCode, 2);
  EXPECT_TRUE(fs::exists(documents() + "/userInfo/userInfo.plist"));
  EXPECT_FALSE(fs::exists(documents() + "/userInfo/userInfo.plist.damaged"));
}

TEST(Doctor, WithoutAServerLooksAtThisMachine) {
  const Findings found{runOrv({"doctor"})};
  EXPECT_EQ(found.result.exitCode, 0);
  EXPECT_EQ(found.code("connect"), "noServer");
  EXPECT_EQ(found.code("home"), "good");
}

TEST(Doctor, NameThatIsNotFound) {
  // Nobody is asked: a label is too long.
  const Findings found = doctor("ws://" + std::string(70, 'a') + ".invalid");
  EXPECT_EQ(found.code("name"), "noSuchName") << found.result.out;
  EXPECT_EQ(found.verdict("connect"), "skipped");
  EXPECT_EQ(found.text("session"), "nobody is signed in");
  EXPECT_EQ(found.text("clock"), "because name failed");
  EXPECT_EQ(found.result.exitCode, 3);
}

TEST(Doctor, PortAtWhichNothingListens) {
  const Findings found = doctor("ws://127.0.0.1:1");
  EXPECT_EQ(found.failures(), Names{"connect"}) << found.result.out;
  EXPECT_EQ(found.code("connect"), "refused");
  EXPECT_EQ(found.text("upgrade"), "because connect failed");
}

TEST(Doctor, ServerThatIsSilent) {
  const SilentServer server;
  const Findings found = doctor(server.url(), "0.3");
  EXPECT_EQ(found.failures(), Names{"upgrade"}) << found.result.out;
  EXPECT_EQ(found.code("upgrade"), "noAnswer");
}

TEST(Doctor, CertificateThatHasExpired) {
  const Findings found = doctorOverTls(makeCertificate("expired", "IP:127.0.0.1", -3, -1));
  EXPECT_EQ(found.failures(), Names{"tls"}) << found.result.out;
  EXPECT_EQ(found.code("tls"), "expired");
  EXPECT_NE(found.text("tls").find("has expired on 20"), std::string::npos) << found.text("tls");
  EXPECT_EQ(found.of("tls").at("facts").at("chain").as_array().size(), 1U);
}

TEST(Doctor, CertificateOfAnotherHost) {
  const Findings found = doctorOverTls(makeCertificate("other", "DNS:classroom.example", -1, 90));
  EXPECT_EQ(found.code("tls"), "wrongName") << found.result.out;
  EXPECT_NE(found.text("tls").find("is not for 127.0.0.1 but for classroom.example"), std::string::npos)
      << found.text("tls");
}

TEST(Doctor, CertificateThatNobodyHereTrusts) {
  const Findings found = doctorOverTls(makeCertificate("unknown", "IP:127.0.0.1", -1, 90),
                                       makeCertificate("trusted", "IP:127.0.0.1", -1, 90));
  EXPECT_EQ(found.code("tls"), "unknownIssuer") << found.result.out;
  EXPECT_NE(found.text("tls").find("unknown"), std::string::npos)
      << "the issuer is named: " << found.text("tls");
}

TEST(Doctor, RootThatIsGivenIsTrusted) {
  DevServer::Options options;
  options.tlsCertificateFile = makeCertificate("own", "IP:127.0.0.1", -1, 90);
  DevServer server(options);
  server.start();
  ::setenv("SSL_CERT_FILE", "/dev/null", 1);
  EXPECT_EQ(doctor(server.url()).code("tls"), "unknownIssuer");
  const Findings found{runOrv({"doctor", "--server", server.url(), "--root", options.tlsCertificateFile})};
  EXPECT_EQ(found.code("tls"), "good") << found.result.out;
  EXPECT_EQ(
      runOrv({"call", "Dev.Echo", "--server", server.url(), "--root", options.tlsCertificateFile}).exitCode,
      0);
}

TEST(Doctor, CertificateThatExpiresSoon) {
  const Findings found = doctorOverTls(makeCertificate("soon", "IP:127.0.0.1", -1, 13));
  EXPECT_EQ(found.failures(), Names()) << found.result.out;
  EXPECT_EQ(found.code("tls"), "expiresSoon");
  EXPECT_EQ(found.result.exitCode, 0);
  const Findings later = doctorOverTls(makeCertificate("later", "IP:127.0.0.1", -1, 20));
  EXPECT_EQ(later.code("tls"), "good");
  EXPECT_NE(later.text("tls").find("chain of 1, 19 days left"), std::string::npos) << later.text("tls");
}

TEST(Doctor, AnswersThatAreNoUpgrade) {
  struct Case {
    const char* head;
    const char* code;
  };
  for (const Case& one :
       {Case{"200 OK", "page"}, Case{"302 Found", "redirected"}, Case{"403 Forbidden", "refused"},
        Case{"404 Not Found", "noSuchPath"}, Case{"502 Bad Gateway", "serverAway"}}) {
    const AnsweringServer server("HTTP/1.1 " + std::string(one.head) +
                                 "\r\nContent-Type: text/html\r\nContent-Length: 6\r\n\r\n<html>");
    const Findings found = doctor(server.url());
    EXPECT_EQ(found.failures(), Names{"upgrade"}) << found.result.out;
    EXPECT_EQ(found.code("upgrade"), one.code) << found.text("upgrade");
  }
}

TEST(Doctor, AnswerThatSaysWhoHasGivenItAndWhereItLeads) {
  const AnsweringServer server(
      "HTTP/1.1 302 Found\r\nServer: gate/1.2\r\nLocation: "
      "http://ann:rosebud@portal.example/in?id=rosebud\r\n"
      "Set-Cookie: id=rosebud\r\n\r\n");
  const Findings found = doctor(server.url());
  EXPECT_EQ(found.code("upgrade"), "redirected");
  EXPECT_NE(found.text("upgrade").find("(http://portal.example/in)"), std::string::npos)
      << found.text("upgrade");
  EXPECT_EQ(found.of("upgrade").at("facts").at("headers"),
            (json::array{"Server: gate/1.2", "Location: http://portal.example/in"}));
  EXPECT_EQ(found.result.out.find("rosebud"), std::string::npos) << found.result.out;
}

TEST(Doctor, ClockThatIsWrong) {
  const std::time_t ahead = std::time(nullptr) + 7 * 60;
  char date[64];
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", std::gmtime(&ahead));
  const AnsweringServer server("HTTP/1.1 403 Forbidden\r\nDate: " + std::string(date) +
                               "\r\nContent-Length: 0\r\n\r\n");
  const Findings found = doctor(server.url());
  EXPECT_EQ(found.code("clock"), "wrong") << found.result.out;
  EXPECT_NE(found.text("clock").find("this clock is 7 min slow"), std::string::npos) << found.text("clock");
}

TEST(Doctor, PingThatIsNotAnswered) {
  DevServer server;
  server.start();
  server.control({{"fault", "ping"}, {"answer", nullptr}});
  const Findings found = doctor(server.url(), "0.5");
  EXPECT_EQ(found.failures(), Names{"ping"}) << found.result.out;
  EXPECT_EQ(found.code("ping"), "noPong");
}

class DoctorOfAUser : public ::testing::Test {
 protected:
  DoctorOfAUser() {
    server.start();
    EXPECT_EQ(runOrv({"--server", server.url(), "login", "13800000001"}, "classroom\n").exitCode, 0);
  }
  DevServer server;
};

TEST_F(DoctorOfAUser, WhoseSessionIsOver) {
  server.revokeTokens();
  const Findings found = doctor(server.url());
  EXPECT_EQ(found.failures(), Names{"session"}) << found.result.out;
  EXPECT_EQ(found.code("session"), "over");
  EXPECT_EQ(found.result.exitCode, 2);
}

TEST_F(DoctorOfAUser, WhomAnotherDeviceHasTakenOver) {
  server.faults().dropReplies(1, "User.Post.Session");
  server.setFrameListener([this](const DevServer::Frame& frame) {
    if (frame.text.find("User.Post.Session") != std::string::npos) server.push("User.OtherDevice.Logout");
  });
  const Findings found = doctor(server.url());
  server.setFrameListener({});
  EXPECT_EQ(found.code("session"), "takenOver") << found.result.out;
}

TEST_F(DoctorOfAUser, WhoseTokenIsShownNowhere) {
  std::ifstream file(documents() + "/userInfo/userInfo.plist");
  const std::string plist{std::istreambuf_iterator<char>(file), {}};
  const auto from = plist.find("<string>", plist.find("<key>token</key>")) + 8;
  const std::string token = plist.substr(from, plist.find("</string>", from) - from);
  ASSERT_GT(token.size(), 8U);
  server.control(
      {{"fault", "error"}, {"code", 7}, {"count", 4}, {"err", "bad {\"token\":\"" + token + "\"}"}});
  const std::string url = "ws://ann:rosebud@" + server.url().substr(5) + "/link?token=" + token;
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--server", url, "doctor"}, {"--server", url + "x", "doctor", "-v"}}) {
    const Result result = runOrv(words);
    EXPECT_EQ(result.exitCode, 2) << result.out;
    EXPECT_EQ((result.out + result.err).find(token), std::string::npos) << result.out;
    EXPECT_EQ((result.out + result.err).find("rosebud"), std::string::npos) << result.out;
    Terminal terminal(words);
    EXPECT_EQ(terminal.wait(), 2);
    EXPECT_EQ(terminal.screen().find(token), std::string::npos) << terminal.screen();
    EXPECT_EQ(terminal.screen().find("rosebud"), std::string::npos) << terminal.screen();
  }
}

TEST(DoctorOnATerminal, IsReadByAPerson) {
  ::setenv("NO_COLOR", "1", 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  Terminal terminal({"--server", "ws://127.0.0.1:1", "doctor"}, 100);
  EXPECT_EQ(terminal.wait(), 3);
  const std::string& screen = terminal.screen();
  for (const char* part :
       {"[✗] connect  refused: nothing listens on 127.0.0.1 port 1\r\n    → check the port",
        "[-] ping     because connect failed\r\n", "[✓] log", " 1 failed, "}) {
    EXPECT_NE(screen.find(part), std::string::npos) << part << "\n" << screen;
  }
  ::setenv("LC_ALL", "C", 1);
  Terminal plain({"--server", "ws://127.0.0.1:1", "doctor", "-v"}, 100);
  EXPECT_EQ(plain.wait(), 3);
  EXPECT_NE(plain.screen().find("[x] connect"), std::string::npos) << plain.screen();
  EXPECT_NE(plain.screen().find("      folder: "), std::string::npos) << plain.screen();
  Terminal json({"--server", "ws://127.0.0.1:1", "doctor", "--json"}, 100);
  EXPECT_EQ(json.wait(), 3);
  EXPECT_NE(json.screen().find("{\"check\":\"connect\",\"code\":\"refused\""), std::string::npos)
      << json.screen();
}

}  // namespace
}  // namespace orv::test::doctor_test
