// `doctor`, with more of the real faults; those that need a network of their own are among the integration tests.

#include "DoctorRun.h"
#include "Peers.h"
#include "Program.h"
#include <devserver/DevServer.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace orv::test::doctor_faults_test {
namespace {

namespace fs = std::filesystem;

/// A server with a certificate that is trusted.
class DoctorOverTls : public ::testing::Test {
 protected:
  Findings doctorOf(const std::string& certificate, const std::vector<std::string>& more = {}) {
    DevServer::Options options;
    options.tlsCertificateFile = certificate;
    DevServer server(options);
    server.start();
    ::setenv("SSL_CERT_FILE", certificate.c_str(), 1);
    return doctor(server.url(), "2", more);
  }
};

TEST_F(DoctorOverTls, FindsACertificateThatIsNotGoodYet) {
  const Findings found = doctorOf(makeCertificate("early", "IP:127.0.0.1", 2, 90));
  EXPECT_EQ(found.failures(), Names{"tls"}) << found.result.out;
  EXPECT_EQ(found.code("tls"), "notYetValid");
  EXPECT_NE(found.text("tls").find("counts from 20"), std::string::npos) << found.text("tls");
}

TEST_F(DoctorOverTls, FindsAnotherKeyThanThePinnedOne) {
  const Findings found = doctorOf(makeCertificate("pinned", "IP:127.0.0.1", -1, 90),
                                  {"--pin", "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU="});
  EXPECT_EQ(found.failures(), Names{"tls"}) << found.result.out;
  EXPECT_EQ(found.code("tls"), "pinMismatch");
}

TEST_F(DoctorOverTls, FindsSettingsThatCannotBeUsed) {
  const Findings found =
      doctorOf(makeCertificate("good", "IP:127.0.0.1", -1, 90), {"--root", "/nowhere/root.pem"});
  EXPECT_EQ(found.failures(), Names{"tls"}) << found.result.out;
  EXPECT_EQ(found.code("tls"), "badSettings");
  EXPECT_NE(found.text("tls").find("/nowhere/root.pem"), std::string::npos) << found.text("tls");
  EXPECT_EQ(found.text("connect"), "because tls failed");
}

TEST(DoctorOfAServer, ThatSpeaksNoTls) {
  DevServer server;
  server.start();
  const Findings found = doctor("wss" + server.url().substr(2));
  EXPECT_EQ(found.failures(), Names{"tls"}) << found.result.out;
  EXPECT_EQ(found.code("tls"), "failed");
}

TEST(DoctorOfAServer, ThatIsSilentInTheHandshakeOfTls) {
  const SilentServer server;
  const Findings found = doctor("wss" + server.url().substr(2), "0.3");
  EXPECT_EQ(found.failures(), Names{"tls"}) << found.result.out;
  EXPECT_EQ(found.code("tls"), "noAnswer");
}

TEST(DoctorOfAServer, ThatSwitchesToNoWebSocket) {
  const AnsweringServer server(
      "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n");
  const Findings found = doctor(server.url());
  EXPECT_EQ(found.failures(), Names{"upgrade"}) << found.result.out;
  EXPECT_EQ(found.code("upgrade"), "notUnderstood") << found.text("upgrade");
}

TEST(DoctorOfAServer, WhoseClockIsAMinuteAhead) {
  const std::time_t ahead = std::time(nullptr) + 100;
  char date[64];
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", std::gmtime(&ahead));
  const AnsweringServer server("HTTP/1.1 403 Forbidden\r\nDate: " + std::string(date) +
                               "\r\nContent-Length: 0\r\n\r\n");
  const Findings found = doctor(server.url());
  EXPECT_EQ(found.code("clock"), "off") << found.result.out;
  EXPECT_EQ(found.verdict("clock"), "warn");
}

TEST(DoctorOfAServer, ThatDoesNotTellItsTime) {
  const AnsweringServer server("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
  const Findings found = doctor(server.url());
  EXPECT_EQ(found.verdict("clock"), "skipped") << found.result.out;
  EXPECT_EQ(found.text("clock"), "because upgrade failed");
}

TEST(DoctorOfAServer, ThatIsNamedWhileTheEnvironmentNamesAProxy) {
  DevServer server;
  server.start();
  ::setenv("http_proxy", "http://user:zeBRa@proxy.invalid:3128", 1);
  // A server on this machine needs none, so nothing is said of it.
  EXPECT_EQ(doctor(server.url()).code("proxy"), "");
  const Findings found = doctor("ws://" + std::string(70, 'a') + ".invalid");
  EXPECT_EQ(found.code("proxy"), "notUsed") << found.result.out;
  EXPECT_EQ(found.verdict("proxy"), "skipped");
  EXPECT_EQ(found.result.out.find("zeBRa"), std::string::npos);
}

class DoctorOfASession : public ::testing::Test {
 protected:
  DoctorOfASession() {
    server.start();
    EXPECT_EQ(runOrv({"--server", server.url(), "login", "13800000001"}, "classroom\n").exitCode, 0);
  }
  DevServer server;
};

TEST_F(DoctorOfASession, ThatIsRefused) {
  server.control({{"fault", "error"}, {"code", 7}, {"count", 4}, {"err", "not today"}});
  const Findings found = doctor(server.url());
  EXPECT_EQ(found.failures(), Names{"session"}) << found.result.out;
  EXPECT_EQ(found.code("session"), "refused");
  EXPECT_NE(found.text("session").find("refused with code 7: not today"), std::string::npos);
  EXPECT_EQ(found.result.exitCode, 2);
}

TEST_F(DoctorOfASession, ThatNobodyAnswersFor) {
  server.faults().dropReplies(1, "User.Post.Session");
  const Findings found = doctor(server.url(), "0.5");
  EXPECT_EQ(found.failures(), Names{"session"}) << found.result.out;
  EXPECT_EQ(found.code("session"), "noReply");
}

TEST_F(DoctorOfASession, WhoseCodeIsNoWholeNumber) {
  server.faults().dropReplies(1, "User.Post.Session");
  server.setFrameListener([this](const DevServer::Frame& frame) {
    if (frame.text.find("User.Post.Session") != std::string::npos) {
      server.push("User.Post.Session", {{"ret", 7.5}});
    }
  });
  const Findings found = doctor(server.url());
  server.setFrameListener({});
  EXPECT_EQ(found.code("session"), "refused") << found.result.out;
  EXPECT_NE(found.text("session").find("code 7"), std::string::npos) << found.text("session");
  EXPECT_EQ(found.result.err, "");
}

TEST_F(DoctorOfASession, OfAFileThatCannotBeRead) {
  const fs::path file = fs::path(std::getenv("HOME")) / "Documents/userInfo/userInfo.plist";
  fs::remove(file);
  fs::create_directory(file);
  const Findings found = doctor(server.url());
  EXPECT_EQ(found.failures(), Names{"session"}) << found.result.out;
  EXPECT_EQ(found.code("session"), "unreadable");
}

}  // namespace
}  // namespace orv::test::doctor_faults_test
