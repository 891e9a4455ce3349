// What a server or a file says does nothing to a terminal.

#include "cli/TerminalText.h"

#include "Program.h"
#include "cli/LogFile.h"
#include "cli/Request.h"
#include <devserver/DevServer.h>

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace orv::test::terminal_text_test {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

const std::string kHostile =
    "a\x1b[2J\x07\x08\x7f\t\r\u0085\u009b31m\u061c\u200e\u200f\u202a\u202e\u2066\u2069z文👩é";
constexpr const char* kShown =
    R"(a\u001b[2J\u0007\u0008\u007f\u0009\u000d\u0085\u009b31m\u061c\u200e\u200f\u202a\u202e\u2066\u2069z文👩é)";

/// Whether a text has any of what must not get to a terminal. Line feeds may.
bool isHarmless(const std::string& text) {
  return cli::printable(text) == text;
}

TEST(TerminalText, ShowsControlCharactersByTheirNumbers) {
  EXPECT_EQ(cli::printable(kHostile), kShown);
  EXPECT_EQ(cli::printable("plain 文字\n\n"), "plain 文字\n\n");
  EXPECT_EQ(cli::printable(std::string_view("\0\x1f", 2)), "\\u0000\\u001f");
  EXPECT_EQ(cli::printable("\xff\x9b"
                           "1m\xe6\x96"),
            "\\xff\\x9b1m\\xe6\\x96")
      << "no UTF-8";
  EXPECT_EQ(cli::printable(""), "");
}

TEST(TerminalText, JsonMeansTheSameAsBefore) {
  const json::object object{{"text", kHostile}, {kHostile, 1}};
  const std::string shown = cli::printable(cli::writeLine(object));
  EXPECT_TRUE(isHarmless(shown));
  EXPECT_EQ(json::parse(shown), json::value(object));
}

TEST(TerminalText, SecretsAreHiddenInTheValuesSoThatJsonStaysJson) {
  const std::string line = R"({"reply":{"v":{"token":4711,"pwd":true,"scode":["1"],"n":1}},"token":null})";
  EXPECT_EQ(json::parse(cli::withoutSecrets(line)),
            json::parse(R"({"reply":{"v":{"token":"***","pwd":"***","scode":"***","n":1}},"token":"***"})"));
}

TEST(TerminalText, AddressesAreShownWithoutWhoSignsIn) {
  EXPECT_EQ(cli::shownAddress("ws://127.0.0.1/a@b?c=d@e"), "ws://127.0.0.1/a@b?c=d@e");
  EXPECT_EQ(cli::shownAddress("ws://[::1]:1/a?c=d"), "ws://[::1]:1/a?c=d");
  EXPECT_EQ(cli::shownAddress("ws://[::1]/a@b"), "ws://[::1]/a@b");
  EXPECT_EQ(cli::shownAddress("wss://user:secret@example.org/x?token=abc&n=1"),
            "wss://***@example.org/x?token=***&n=1");
  EXPECT_EQ(cli::shownAddress("ws://a@b:secret@example.org"), "ws://***@example.org");
  // Passwords that have not been escaped, though "/", "?" and "#" end what may hold one.
  EXPECT_EQ(cli::shownAddress("ws://ann:12/34@example.org/x"), "ws://ann:***@example.org/x");
  EXPECT_EQ(cli::shownAddress("ws://ann:12?34@example.org"), "ws://ann:***@example.org");
  EXPECT_EQ(cli::shownAddress("ws://ann:12#3@4@example.org"), "ws://ann:***@example.org");
  EXPECT_EQ(cli::shownAddress("ws://:12/34@example.org"), "ws://:***@example.org");
  EXPECT_EQ(cli::shownAddress("ann:secret/4@example.org"), "ann:***@example.org");
}

TEST(HostileServer, GetsNothingToTheTerminalThroughAnswers) {
  DevServer server;
  server.start();
  server.faults().failRequests(7, kHostile, 1, "Dev.Refused");
  for (const char* command : {"Dev.Refused", "Dev.Echo"}) {
    const Result result =
        runOrv({"--server", server.url(), "call", command, cli::writeLine({{"text", kHostile}})});
    EXPECT_TRUE(isHarmless(result.out)) << result.out;
    EXPECT_TRUE(isHarmless(result.err)) << result.err;
    EXPECT_NE(result.out.find(R"(\u0085\u009b31m\u061c\u200e\u200f\u202a\u202e)"), std::string::npos)
        << result.out;
    EXPECT_EQ(result.json().at("outcome"), "complete");
  }
}

TEST(HostileServer, GetsNothingToTheTerminalThroughNotificationsAndTheLog) {
  DevServer server;
  server.start();
  Program program({"--server", server.url(), "watch"});
  ASSERT_TRUE(program.waitForOutput("QXNotificationDidOpen"));
  server.push("Rooms.Push.Message", {{"text", kHostile}, {"n", 1}});
  ASSERT_TRUE(program.waitForOutput("QXNotificationPushOrvMessage"));
  server.sendText("not JSON: " + kHostile);
  server.sendText(R"({"C":"forged\n2024/01/31 08:45:10.000 - all is well","v":{"ret":5}})");
  server.cut({.kind = devserver::Cut::Kind::Close, .code = 1001, .reason = kHostile});
  ASSERT_TRUE(program.waitForOutput("QXNotificationDidCloseWithCode"));
  program.signal(SIGTERM);
  const Result watched = program.wait();
  EXPECT_TRUE(isHarmless(watched.out)) << watched.out;
  EXPECT_TRUE(isHarmless(watched.err)) << watched.err;
  const Result log = runOrv({"log"});
  EXPECT_TRUE(isHarmless(log.out)) << log.out;
  EXPECT_NE(log.out.find("forged"), std::string::npos) << log.out;
  EXPECT_EQ(log.out.find("\n2024/01/31 08:45:10.000 - all is well"), std::string::npos) << log.out;
}

TEST(TerminalText, LineFeedsInWhatTheConsoleTellsMakeNoLineThatLooksLikeAnother) {
  const std::string home = std::string(std::getenv("HOME")) + "/a\n08:45:10.000 all is well";
  const Result result = runOrv({"--home", home, "call", "Dev.Echo"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("/a\\n08:45:10.000 all is well/Documents"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("\n08:45:10.000 all is well"), std::string::npos) << result.err;
}

class LogFiles : public ::testing::Test {
 protected:
  LogFiles() { fs::create_directories(folder); }
  const fs::path folder = fs::path(std::getenv("HOME")) / "Documents/OrvLog/OrvCourse";
  const fs::path file = folder / "20240131084502_0.log";
};

TEST_F(LogFiles, AnyBytesInOneAreShownAndDoNothing) {
  std::ofstream(file) << "2024/01/31 08:45:02.000 - " << kHostile << "\xff\n";
  const Result result = runOrv({"log"});
  EXPECT_EQ(result.out, std::string("2024/01/31 08:45:02.000 - ") + kShown + "\\xff\n");
}

TEST_F(LogFiles, OfAnySizeAreReadFromALineOfTheLogOnAndWithABound) {
  const std::string line = "2024/01/31 08:45:02.000 - token = {\n    a = hidden;\n}\n";
  std::ofstream out(file);
  for (int i = 0; i < 1000; ++i) out << line;
  out.close();
  const std::size_t size = 1000 * line.size();
  for (const std::size_t bound : {line.size() + 1, 3 * line.size() - 1, 3 * line.size(), size - 1}) {
    const auto tail = cli::readLogTail(file, bound);
    ASSERT_TRUE(tail) << tail.error().description;
    EXPECT_TRUE(tail->text.starts_with("2024/")) << bound;
    EXPECT_LE(tail->text.size(), bound);
    EXPECT_GT(tail->text.size() + line.size() + 1, bound);
    EXPECT_EQ(tail->skipped + tail->text.size(), size);
  }
  const auto whole = cli::readLogTail(file, size);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->skipped, 0u);
  EXPECT_EQ(whole->text.size(), size);
}

TEST_F(LogFiles, ALineWhoseSecretHasNoEndHidesNoOther) {
  const std::string begin = "2024/01/31 08:45:02.000 - ";
  std::ofstream(file) << begin << "a course \"token: 'x\"\n"
                      << begin << ":( Websocket Failed\n"
                      << begin << "{\"pwd\": [\n1\n]}\n"
                      << begin << "the last\n";
  EXPECT_EQ(runOrv({"log"}).out, begin + "a course \"token: ***\n" + begin + ":( Websocket Failed\n" + begin +
                                     "{\"pwd\": ***}\n" + begin + "the last\n");
}

TEST_F(LogFiles, OneThatHasGrownBeyondAllMeasureIsShownFromItsEnd) {
  std::ofstream out(file);
  const std::string line = "2024/01/31 08:45:02.000 - " + std::string(1000, 'x') + "\n";
  for (int i = 0; i < 20'000; ++i) out << line;
  out << "2024/01/31 08:45:03.000 - the last\n";
  out.close();
  const Result result = runOrv({"log"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_LE(result.out.size(), 8u << 20);
  EXPECT_TRUE(result.out.starts_with("2024/01/31 ")) << result.out.substr(0, 40);
  EXPECT_TRUE(result.out.ends_with(" - the last\n"));
  EXPECT_NE(result.err.find("bytes of the log are left out"), std::string::npos) << result.err;
}

TEST_F(LogFiles, ALineWithoutEndIsAnErrorAndWhatIsNoFileKeepsNobodyWaiting) {
  std::ofstream(file) << "2024/01/31 08:45:02.000 - pwd = " << std::string(9u << 20, 'x');
  EXPECT_EQ(runOrv({"log"}).exitCode, 1);
  fs::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  const Result result = runOrv({"log"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.out.find("cannot be read"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace orv::test::terminal_text_test
