#include <orvnetwork/platform/ProxyChoice.h>
#include <orvnetwork/platform/WebSocketError.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace orv::proxy_choice_test {
namespace {

constexpr const char* kSecure = "wss://class.example.org/link";
constexpr const char* kPlain = "ws://class.example.org/link";

ProxySettings fromEnvironment() {
  ProxySettings settings;
  settings.source = ProxySource::Environment;
  return settings;
}

ProxySettings fixed(const char* exceptions = "") {
  return {ProxySource::Fixed, {ProxyKind::Http, "fixed", 1, {}, ""}, exceptions};
}

/// The way as one word: the proxy's host, or "direct", with the variable that has decided.
std::string wayTo(const char* url, const ProxyVariables& variables) {
  const auto choice = chooseProxy(fromEnvironment(), url, variables);
  if (!choice) return "error";
  const std::string way = choice->proxy ? choice->proxy->host : "direct";
  return choice->variable.empty() ? way : way + " by " + choice->variable;
}

TEST(ProxyChoice, TakesTheVariableThatCounts) {
  struct Row {
    const char* url;
    ProxyVariables variables;
    const char* way;
  };
  const std::vector<Row> rows{
      {kSecure, {}, "direct"},
      {kSecure, {{"https_proxy", "a:1"}}, "a by https_proxy"},
      {kSecure, {{"HTTPS_PROXY", "b:1"}}, "b by HTTPS_PROXY"},
      {kSecure, {{"all_proxy", "c:1"}}, "c by all_proxy"},
      {kSecure, {{"ALL_PROXY", "d:1"}}, "d by ALL_PROXY"},
      {kSecure, {{"https_proxy", "a:1"}, {"HTTPS_PROXY", "b:1"}, {"all_proxy", "c:1"}}, "a by https_proxy"},
      {kSecure, {{"HTTPS_PROXY", "b:1"}, {"all_proxy", "c:1"}, {"ALL_PROXY", "d:1"}}, "b by HTTPS_PROXY"},
      {kSecure, {{"all_proxy", "c:1"}, {"ALL_PROXY", "d:1"}}, "c by all_proxy"},
      {kSecure, {{"https_proxy", ""}, {"HTTPS_PROXY", "b:1"}}, "b by HTTPS_PROXY"},
      {kSecure, {{"https_proxy", ""}, {"HTTPS_PROXY", ""}, {"all_proxy", ""}, {"ALL_PROXY", ""}}, "direct"},
      {kSecure, {{"http_proxy", "e:1"}, {"HTTP_PROXY", "f:1"}}, "direct"},
      {kPlain, {{"http_proxy", "e:1"}}, "e by http_proxy"},
      {kPlain, {{"HTTP_PROXY", "f:1"}}, "direct"},
      {kPlain, {{"https_proxy", "a:1"}, {"HTTPS_PROXY", "b:1"}}, "direct"},
      {kPlain, {{"all_proxy", "c:1"}, {"ALL_PROXY", "d:1"}}, "c by all_proxy"},
      {kPlain, {{"http_proxy", ""}, {"ALL_PROXY", "d:1"}}, "d by ALL_PROXY"},
      {"https://class.example.org", {{"https_proxy", "a:1"}, {"http_proxy", "e:1"}}, "a by https_proxy"},
      {"HTTP://class.example.org", {{"https_proxy", "a:1"}, {"http_proxy", "e:1"}}, "e by http_proxy"},
      {kSecure, {{"https_proxy", "a:1"}, {"no_proxy", "example.org"}}, "direct by no_proxy"},
      {kSecure, {{"https_proxy", "a:1"}, {"NO_PROXY", "example.org"}}, "direct by NO_PROXY"},
      {kSecure, {{"https_proxy", "a:1"}, {"no_proxy", "other"}, {"NO_PROXY", "*"}}, "a by https_proxy"},
      {kSecure, {{"https_proxy", "a:1"}, {"no_proxy", ""}, {"NO_PROXY", "*"}}, "direct by NO_PROXY"},
      {kSecure, {{"https_proxy", "a:1"}, {"no_proxy", "example.org:443"}}, "direct by no_proxy"},
      {kPlain, {{"http_proxy", "e:1"}, {"no_proxy", "example.org:443"}}, "e by http_proxy"},
      {kPlain, {{"http_proxy", "e:1"}, {"no_proxy", "example.org:80"}}, "direct by no_proxy"},
      {kSecure, {{"https_proxy", "not one"}}, "error"},
      {kSecure, {{"https_proxy", "not one"}, {"HTTPS_PROXY", "b:1"}}, "error"},
      {kSecure, {{"https_proxy", "not one"}, {"no_proxy", "*"}}, "direct by no_proxy"},
      {kPlain, {{"https_proxy", "not one"}, {"http_proxy", "e:1"}}, "e by http_proxy"},
  };
  for (const Row& row : rows) EXPECT_EQ(wayTo(row.url, row.variables), row.way) << &row - rows.data();
}

TEST(ProxyChoice, ServersOnThisMachineAreReachedStraight) {
  const ProxyVariables variables{{"https_proxy", "not one"}, {"all_proxy", "a:1"}};
  for (const char* host :
       {"localhost", "LOCALHOST", "localhost.", "a.localhost", "A.B.LocalHost.", "127.0.0.1", "127.255.1.2",
        "127.1", "127.0.0.1.", "[::1]", "[0:0:0:0:0:0:0:1]", "[::ffff:127.0.0.1]"}) {
    for (const char* scheme : {"ws://", "wss://"}) {
      const auto choice = chooseProxy(fromEnvironment(), std::string(scheme) + host + ":9/x", variables);
      ASSERT_TRUE(choice) << host;
      EXPECT_EQ(*choice, (ProxyChoice{{}, ProxyReason::ThisMachine, ""})) << host;
      EXPECT_EQ(chooseProxy(fixed(), std::string(scheme) + host, {})->reason, ProxyReason::ThisMachine)
          << host;
    }
  }
  for (const char* host : {"localhost.example.org", "mylocalhost", "local", "128.0.0.1", "126.1", "1.127.0.0",
                           "[::2]", "[::]", "0.0.0.0", "[fe80::1]", "[::ffff:128.0.0.1]"}) {
    EXPECT_EQ(chooseProxy(fixed(), std::string("ws://") + host, {})->reason, ProxyReason::Settings) << host;
  }
}

TEST(ProxyChoice, FixedProxyHasItsOwnExceptionsAndNoVariables) {
  const ProxyVariables variables{{"https_proxy", "a:1"}, {"no_proxy", "*"}};
  EXPECT_EQ(*chooseProxy(fixed(), kSecure, variables),
            (ProxyChoice{fixed().proxy, ProxyReason::Settings, ""}));
  EXPECT_EQ(*chooseProxy(fixed("other, example.org"), kSecure, variables),
            (ProxyChoice{{}, ProxyReason::Excepted, ""}));
}

TEST(ProxyChoice, NothingIsAskedWhereNoProxyIsWanted) {
  const ProxyVariables variables{{"https_proxy", "not one"}};
  EXPECT_EQ(*chooseProxy({}, kSecure, variables), ProxyChoice{});
  EXPECT_EQ(*chooseProxy(fixed(), "no address", variables), ProxyChoice{}) << "whoever connects tells it";
  EXPECT_EQ(*chooseProxy(fixed(), "ftp://class.example.org", variables), ProxyChoice{});
}

TEST(ProxyChoice, ErrorNamesTheVariableAndNoPassword) {
  for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    const auto choice = chooseProxy(fromEnvironment(), kSecure, {{name, "https://ann:sEcr3t@proxy:1"}});
    ASSERT_FALSE(choice);
    EXPECT_EQ(choice.error().domain, websocket_error::kProxyDomain);
    EXPECT_EQ(choice.error().code, websocket_error::kBadProxy);
    EXPECT_TRUE(choice.error().description.starts_with(std::string("the variable ") + name + " "));
    EXPECT_EQ(choice.error().description.find("sEcr3t"), std::string::npos);
    EXPECT_EQ(choice.error().description.find("ann"), std::string::npos);
  }
}

TEST(ProxyChoice, FixedProxyThatIsNoneIsAnError) {
  ProxySettings settings = fixed();
  settings.proxy.host = "";
  EXPECT_EQ(chooseProxy(settings, kSecure, {}).error().code, websocket_error::kBadProxy);
  settings = fixed();
  settings.proxy.port = 0;
  EXPECT_EQ(chooseProxy(settings, kSecure, {}).error().code, websocket_error::kBadProxy);
}

TEST(ProxyChoice, ReadsTheVariablesOfTheProcess) {
  for (const char* name :
       {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "http_proxy", "no_proxy", "NO_PROXY"}) {
    ::setenv(name, (std::string("of ") + name).c_str(), 1);
  }
  ::setenv("HTTP_PROXY", "never", 1);
  EXPECT_EQ(readProxyVariables(), (ProxyVariables{{"https_proxy", "of https_proxy"},
                                                  {"HTTPS_PROXY", "of HTTPS_PROXY"},
                                                  {"all_proxy", "of all_proxy"},
                                                  {"ALL_PROXY", "of ALL_PROXY"},
                                                  {"http_proxy", "of http_proxy"},
                                                  {"no_proxy", "of no_proxy"},
                                                  {"NO_PROXY", "of NO_PROXY"}}));
  ::unsetenv("all_proxy");
  EXPECT_EQ(readProxyVariables().count("all_proxy"), 0U);
}

}  // namespace
}  // namespace orv::proxy_choice_test
