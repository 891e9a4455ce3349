#include <orvnetwork/platform/native/websocket/WebSocketUrl.h>

#include <gtest/gtest.h>

namespace orv::web_socket_url_test {
namespace {

WebSocketUrl parsed(std::string_view text) {
  const auto url = parseWebSocketUrl(text);
  EXPECT_TRUE(url.has_value()) << text;
  return url.value_or(WebSocketUrl{});
}

TEST(WebSocketUrl, TellsPlainFromSecureByTheSchemeInAnyCase) {
  for (const char* plain : {"ws://a", "WS://a", "http://a", "Http://a"}) {
    EXPECT_FALSE(parsed(plain).secure) << plain;
  }
  for (const char* secure : {"wss://a", "WsS://a", "https://a", "HTTPS://a"}) {
    EXPECT_TRUE(parsed(secure).secure) << secure;
  }
}

TEST(WebSocketUrl, TakesThePortOfTheSchemeWhenNoneIsGiven) {
  EXPECT_EQ(parsed("ws://a").port, 80);
  EXPECT_EQ(parsed("wss://a").port, 443);
  EXPECT_EQ(parsed("ws://a:/").port, 80);
  EXPECT_EQ(parsed("ws://a:8080").port, 8080);
  EXPECT_EQ(parsed("ws://a:65535").port, 65535);
}

TEST(WebSocketUrl, NamesThePortToTheServerOnlyWhenItIsGiven) {
  EXPECT_EQ(parsed("ws://example.org/x").hostHeader, "example.org");
  EXPECT_EQ(parsed("ws://example.org:80/x").hostHeader, "example.org:80");
  EXPECT_EQ(parsed("wss://example.org:9000").hostHeader, "example.org:9000");
  EXPECT_EQ(parsed("ws://example.org:").hostHeader, "example.org");
}

TEST(WebSocketUrl, TheOriginIsAWebAddressWithThePortOnlyWhenItIsNotTheSchemes) {
  EXPECT_EQ(parsed("ws://example.org/x?y").origin, "http://example.org");
  EXPECT_EQ(parsed("ws://example.org:80").origin, "http://example.org");
  EXPECT_EQ(parsed("ws://example.org:443").origin, "http://example.org:443");
  EXPECT_EQ(parsed("wss://example.org:443").origin, "https://example.org");
  EXPECT_EQ(parsed("wss://example.org:8443").origin, "https://example.org:8443");
}

TEST(WebSocketUrl, TakesPathAndQueryAndDropsTheFragment) {
  EXPECT_EQ(parsed("ws://a").target, "/");
  EXPECT_EQ(parsed("ws://a/").target, "/");
  EXPECT_EQ(parsed("ws://a/b/c%20d?e=f&g=/h?i").target, "/b/c%20d?e=f&g=/h?i");
  EXPECT_EQ(parsed("ws://a?q=1").target, "/?q=1");
  EXPECT_EQ(parsed("ws://a/b#c?d").target, "/b");
  EXPECT_EQ(parsed("ws://a#c").target, "/");
}

TEST(WebSocketUrl, TakesNumericAddresses) {
  EXPECT_EQ(parsed("ws://127.0.0.1:81/").host, "127.0.0.1");
  const WebSocketUrl url = parsed("ws://[2001:db8::1]:81/x");
  EXPECT_EQ(url.host, "2001:db8::1");
  EXPECT_EQ(url.port, 81);
  EXPECT_EQ(url.hostHeader, "[2001:db8::1]:81");
  EXPECT_EQ(url.origin, "http://[2001:db8::1]:81");
  EXPECT_EQ(parsed("ws://[::1]").port, 80);
}

TEST(WebSocketUrl, TurnsTheUserIntoBasicAuthorization) {
  EXPECT_EQ(parsed("ws://Aladdin:open%20sesame@a/").authorization, "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
  EXPECT_EQ(parsed("ws://user@a/").authorization, "Basic dXNlcjo=");
  EXPECT_EQ(parsed("ws://user:@a/").authorization, "Basic dXNlcjo=");
  EXPECT_EQ(parsed("ws://a:b@c:82/").host, "c");
  EXPECT_EQ(parsed("ws://a:b@c:82/").hostHeader, "c:82");
  EXPECT_EQ(parsed("ws://a:b@c/").origin, "http://c");
  EXPECT_EQ(parsed("ws://a/@b").authorization, std::nullopt);
}

TEST(WebSocketUrl, RefusesWhatIsNotAWebSocketAddress) {
  for (const char* bad : {"",
                          "a",
                          "ws:",
                          "ws:a",
                          "ws:/a",
                          "ws://",
                          "ws:///path",
                          "://a",
                          "ftp://a",
                          "wsss://a",
                          "ws://:80",
                          "ws://a:0",
                          "ws://a:65536",
                          "ws://a:99999999999",
                          "ws://a:-1",
                          "ws://a:8x",
                          "ws://a:+8",
                          "ws://a b",
                          "ws://a/ b",
                          "ws://a/\r\nX: y",
                          "ws://a/\xc3\xa9",
                          "ws://\xe4\xbd\xa0",
                          "ws://a/%",
                          "ws://a/%1",
                          "ws://a/%zz",
                          "ws://a%2fb",
                          "ws://[::1",
                          "ws://[::1]x",
                          "ws://[]",
                          "ws://[localhost]",
                          "ws://[::1%25lo]",
                          "ws://::1/",
                          "ws://a/{b}",
                          "ws://a\\b",
                          "ws://u@",
                          " ws://a",
                          "ws://a\t"}) {
    EXPECT_EQ(parseWebSocketUrl(bad), std::nullopt) << bad;
  }
}

TEST(WebSocketUrl, RefusesAZeroByteAnywhere) {
  using namespace std::string_view_literals;
  EXPECT_EQ(parseWebSocketUrl("ws://a\0b/"sv), std::nullopt);
  EXPECT_EQ(parseWebSocketUrl("ws://a/\0"sv), std::nullopt);
}

}  // namespace
}  // namespace orv::web_socket_url_test
