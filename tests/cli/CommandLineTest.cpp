#include <orvnetwork/api/OperationRegistry.h>

#include "Program.h"
#include <cli/NearNames.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace orv::test::command_line_test {
namespace {

struct Wrong {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;
};

class WrongUse : public ::testing::TestWithParam<Wrong> {};

TEST_P(WrongUse, IsToldAsOneLineOfJsonAndExits1) {
  const Result result = runOrv(GetParam().arguments);
  EXPECT_EQ(result.exitCode, 1);
  ASSERT_EQ(result.lines().size(), 1U) << result.out;
  EXPECT_EQ(result.json(), (boost::json::object{{"outcome", "error"}, {"message", GetParam().message}}));
  EXPECT_EQ(result.err, "");
}

constexpr const char* kCommands =
    "a command is expected: demo, shell, call, invoke, operations, watch, stats, courses, local, log, "
    "doctor, "
    "login, "
    "whoami or logout; see `orv --help`";
constexpr const char* kLogin = "loginWithMobile:password:completeBlock:timeoutBlock:";

INSTANTIATE_TEST_SUITE_P(
    OfTheProgram, WrongUse,
    ::testing::Values(
        Wrong{"NoCommand", {}, kCommands}, Wrong{"UnknownCommand", {"dance"}, kCommands},
        Wrong{"UnknownOption", {"--color", "call", "Dev.Echo"}, "no option of this name; see `orv --help`"},
        Wrong{"WrongValueOfAnOptionBehindTheCommand",
              {"call", "Dev.Echo", "--wait", "soon"},
              "--wait: a number of seconds from 0 to 604800 is expected"},
        Wrong{"OptionOfACommandInFrontOfIt",
              {"--follow", "log"},
              "--follow stands behind its command, such as log"},
        Wrong{"FlagWithAValue", {"courses", "--force=yes"}, "--force takes no value"},
        Wrong{"OptionWithoutItsValue", {"call", "Dev.Echo", "--wait"}, "--wait: SECONDS is missing"},
        Wrong{"GroupWithoutACommand",
              {"local"},
              "local: a command is expected: list, create, add or delete; see `orv --help`"},
        Wrong{"NumberThatIsNone", {"courses", "--count", "many"}, "--count: a whole number is expected"},
        Wrong{"RoomThatIsNoNumber", {"local", "delete", "seven"}, "ROOMID: a whole number is expected"},
        Wrong{"LogSinceNever",
              {"log", "--since", "25:00"},
              "--since: a span such as 10m or 2h, a time such as 14:30, or a date and a time is expected"},
        Wrong{"MistypedCommand", {"cal", "Dev.Echo"}, "no command of this name; near ones: call"},
        Wrong{"MistypedCommandBehindOptions",
              {"--wait", "3", "--home=/tmp", "whoam"},
              "no command of this name; near ones: whoami"},
        Wrong{"MistypedNestedCommand", {"local", "creat"}, "no command of this name; near ones: create"},
        Wrong{"MistypedOption",
              {"--sever", "ws://127.0.0.1:1", "call", "Dev.Echo"},
              "no option of this name; near ones: --server"},
        Wrong{"MistypedOptionOfACommand",
              {"courses", "--cuont", "3"},
              "no option of this name; near ones: --count"},
        Wrong{"MistypedOptionBehindTheCommand",
              {"call", "Dev.Echo", "--sevrer", "ws://127.0.0.1:1"},
              "no option of this name; near ones: --server"},
        Wrong{"WaitThatIsNoNumber",
              {"--wait", "soon", "call", "Dev.Echo"},
              "--wait: a number of seconds from 0 to 604800 is expected"},
        Wrong{"NegativeWait",
              {"--wait", "-1", "call", "Dev.Echo"},
              "--wait: a number of seconds from 0 to 604800 is expected"},
        Wrong{"ServerThatIsNoAddress",
              {"--server", "http://127.0.0.1:1", "call", "Dev.Echo"},
              "--server: a ws:// or wss:// address is expected"},
        Wrong{"ServerAtNoPort",
              {"--server", "ws://127.0.0.1:65536", "call", "Dev.Echo"},
              "--server: a ws:// or wss:// address is expected"},
        Wrong{"ServerWhosePasswordEndsTheAuthority",
              {"--server", "ws://ann:12/34@127.0.0.1:1", "call", "Dev.Echo"},
              "--server: a password before \"@\" holds /, ? and # as %2F, %3F and %23; a path has no @"},
        Wrong{"ProxyThatIsNoAddress",
              {"--proxy", "https://ann:secret@proxy:1", "call", "Dev.Echo"},
              "--proxy: \"none\", \"environment\" or an address such as http://host:port or "
              "socks5://user:password@host:port is expected"},
        Wrong{"HomeThatIsEmpty", {"--home", "", "call", "Dev.Echo"}, "--home: a folder is expected"},
        Wrong{"HomeThatIsAFile",
              {"--home", "/dev/null", "call", "Dev.Echo"},
              "--home /dev/null: Not a directory"},
        Wrong{"IdentifierThatIsEmpty",
              {"--uuid", "", "call", "Dev.Echo"},
              "the identifier of the installation is no text of 1 to 256 bytes without control characters"},
        Wrong{"VersionThatIsEmpty", {"--app-version", "", "call", "Dev.Echo"}, "the version is missing"},
        Wrong{"CallWithoutCommand", {"call"}, "COMMAND is required"},
        Wrong{
            "CallWithTooMuch", {"call", "Dev.Echo", "{}", "{}"}, "too many arguments; see `orv call --help`"},
        Wrong{"CallWithAnArray", {"call", "Dev.Echo", "[1]"}, "VALUES must be a JSON dictionary"},
        Wrong{"CallWithBrokenJson",
              {"call", "Dev.Echo", "{\"a\""},
              "VALUES is not JSON: OrvJson 3840: incomplete JSON at byte 4"},
        Wrong{"InvokeWithoutOperation",
              {"invoke"},
              "invoke: the full keyword form of an operation is expected; see `orv operations`"},
        Wrong{"InvokeOfNothingKnown", {"invoke", "xyzzy"}, "no operation of this name; see `orv operations`"},
        Wrong{"InvokeBatchWithOperation",
              {"invoke", "--batch", kLogin},
              "invoke --batch takes its operations from standard input only"},
        Wrong{"InvokeWithTextThatLacksItsQuotes",
              {"invoke", kLogin,
               "13800000001"
               "x"},
              "argument 1 is not one JSON text (a text needs its quotes: '\"text\"'): "
              "loginWithMobile:password:completeBlock:timeoutBlock: (mobile: text or null, password: text)"},
        Wrong{"InvokeWithTwoTextsInOneArgument",
              {"invoke", kLogin, "\"a\",\"b\""},
              "argument 1 is not one JSON text (a text needs its quotes: '\"text\"'): "
              "loginWithMobile:password:completeBlock:timeoutBlock: (mobile: text or null, password: text)"},
        Wrong{"InvokeWithWrongKind",
              {"invoke", kLogin, "-5", "\"x\""},
              "argument 1 (mobile) must be text or null, got a number: "
              "loginWithMobile:password:completeBlock:timeoutBlock: (mobile: text or null, password: text)"},
        Wrong{"InvokeWithoutRequiredArgument",
              {"invoke", kLogin, "\"13800000001\""},
              "argument 2 (password) must be text, got nothing: "
              "loginWithMobile:password:completeBlock:timeoutBlock: (mobile: text or null, password: text)"},
        Wrong{"InvokeWithTooMuch",
              {"invoke", "logoutWithCompleteBlock:timeoutBlock:", "[1]"},
              "at most 0 arguments expected, got 1: logoutWithCompleteBlock:timeoutBlock: ()"},
        Wrong{"WatchForNothing", {"watch", "--for"}, "--for: SECONDS is missing"},
        Wrong{"DemoElsewhere",
              {"--server", "ws://127.0.0.1:1", "demo"},
              "demo runs on the embedded server: leave --server out"},
        Wrong{"LogThatIsNotThere", {"log"}, "there is no log yet"}),
    [](const auto& wrong) { return std::string(wrong.param.name); });

TEST(CommandLine, MistypedOperationIsAnsweredWithNearOnes) {
  const Result result = runOrv({"invoke", "logoutWithCompletBlock:timeoutBlock:"});
  EXPECT_EQ(result.exitCode, 1);
  const std::string message(result.json().at("message").as_string());
  EXPECT_EQ(message.rfind("no operation of this name; near ones: logoutWithCompleteBlock:timeoutBlock:", 0),
            0U)
      << message;
}

TEST(CommandLine, NearOnesAreThreeAtMostTheNearestFirst) {
  const auto near =
      cli::nearNames("loginWithMobile:passwor:completeBlock:timeoutBlock:", OperationRegistry::standard());
  ASSERT_EQ(near.size(), 3u);
  EXPECT_EQ(near.front(), kLogin);
  EXPECT_EQ(cli::nearNames("xyzzy", OperationRegistry::standard()), std::vector<std::string>{});
}

TEST(CommandLine, HelpNamesEveryCommandAndExits0) {
  const Result result = runOrv({"--help"});
  EXPECT_EQ(result.exitCode, 0);
  for (const char* name :
       {"demo", "call", "invoke", "operations", "watch", "log", "login", "whoami", "logout", "--server",
        "--uuid", "--app-version", "--app-build", "--home", "--proxy", "--wait", "doctor"}) {
    EXPECT_NE(result.out.find(name), std::string::npos) << name;
  }
}

TEST(CommandLine, HelpOfACommandTellsItsArguments) {
  const Result result = runOrv({"invoke", "--help"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.out.find("--batch"), std::string::npos) << result.out;
}

TEST(CommandLine, VersionIsTheProjects) {
  const Result result = runOrv({"--version"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(std::regex_match(result.out, std::regex("orv [0-9]+[.][0-9]+[.][0-9]+\n"))) << result.out;
}

}  // namespace
}  // namespace orv::test::command_line_test
