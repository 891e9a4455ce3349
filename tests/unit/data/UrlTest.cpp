#include <orvnetwork/data/Url.h>

#include <gtest/gtest.h>

namespace orv::url_test {
namespace {

TEST(Url, HasTheseParts) {
  EXPECT_EQ(parseUrl("WSS://user:w%20rd@Example.org:8443/a/b%20c?d=e&f=/g?h#i"),
            (Url{.scheme = "wss",
                 .userInfo = "user:w%20rd",
                 .server = {.host = "Example.org", .port = 8443},
                 .target = "/a/b%20c?d=e&f=/g?h"}));
  EXPECT_EQ(parseUrl("ftp://a"),
            (Url{.scheme = "ftp", .userInfo = "", .server = {.host = "a"}, .target = "/"}));
  EXPECT_EQ(parseUrl("x-1+y.z://[::1]").value().scheme, "x-1+y.z");
}

TEST(Url, TargetIsPathAndQueryAndNeverEmpty) {
  EXPECT_EQ(parseUrl("ws://a").value().target, "/");
  EXPECT_EQ(parseUrl("ws://a/").value().target, "/");
  EXPECT_EQ(parseUrl("ws://a?q=1").value().target, "/?q=1");
  EXPECT_EQ(parseUrl("ws://a/b#c?d").value().target, "/b");
  EXPECT_EQ(parseUrl("ws://a#/b").value().target, "/");
}

TEST(Url, UserStandsBeforeTheLastAtOfTheAuthority) {
  EXPECT_EQ(parseUrl("ws://u@v@a:81").value().userInfo, "u@v");
  EXPECT_EQ(parseUrl("ws://@a").value().userInfo, "");
  EXPECT_EQ(parseUrl("ws://a/@b").value().server.host, "a");
  EXPECT_EQ(parseUrl("ws://a?@b").value().userInfo, "");
}

TEST(Url, OnlyFourSchemesAreForAWebSocket) {
  for (const char* url : {"ws://a", "http://a", "Ws://a", "wss://a", "HTTPS://a"}) {
    EXPECT_TRUE(parseUrl(url).value().isForWebSocket()) << url;
  }
  for (const char* url : {"ftp://a", "w://a", "wsss://a"}) {
    EXPECT_FALSE(parseUrl(url).value().isForWebSocket()) << url;
  }
  EXPECT_TRUE(parseUrl("wss://a").value().isSecure());
  EXPECT_TRUE(parseUrl("https://a").value().isSecure());
  EXPECT_FALSE(parseUrl("ws://a").value().isSecure());
  EXPECT_FALSE(parseUrl("http://a").value().isSecure());
}

TEST(Url, AnythingElseIsNone) {
  for (const char* text :
       {"",         "a",         "://a",       "ws:/a",           "ws:a",        "/a",
        "w_s://a",  "w s://a",   "ws://",      "ws:///path",      "ws://?q",     "ws://u@",
        "ws://a:0", "ws://a b",  "ws://a/ b",  "ws://a/\r\nX: y", "ws://a/\x7f", "ws://a/\xc3\xa9",
        "ws://a/%", "ws://a/%1", "ws://a/%1g", "ws://a%2fb",      "ws://a/{b}",  "ws://a\\b",
        "ws://a/<", "ws://a/\"", " ws://a"}) {
    EXPECT_EQ(parseUrl(text), std::nullopt) << text;
  }
}

TEST(HostAndPortText, NamesAHostAndPerhapsAPort) {
  EXPECT_EQ(parseHostAndPort("example.org"), (HostAndPort{.host = "example.org"}));
  EXPECT_EQ(parseHostAndPort("a_b~c-1.:80"), (HostAndPort{.host = "a_b~c-1.", .port = 80}));
  EXPECT_EQ(parseHostAndPort("127.0.0.1:65535"), (HostAndPort{.host = "127.0.0.1", .port = 65535}));
  EXPECT_EQ(parseHostAndPort("a:"), (HostAndPort{.host = "a"}));
  EXPECT_EQ(parseHostAndPort("[2001:db8::1]"), (HostAndPort{.host = "2001:db8::1", .isInBrackets = true}));
  EXPECT_EQ(parseHostAndPort("[::ffff:1.2.3.4]:81"),
            (HostAndPort{.host = "::ffff:1.2.3.4", .isInBrackets = true, .port = 81}));
}

TEST(HostAndPortText, IsAbsentForAnythingElse) {
  for (const char* text :
       {"",     ":80",    "a:0",         "a:65536",    "a:99999999999", "a:-1", "a:+8",
        "a:8x", "a:8 ",   "a b",         "a/",         "u@a",           "::1",  "[]",
        "[::1", "[::1]x", "[localhost]", "[::1%25lo]", "[::1]:x",       "a]",   "\xe4\xbd\xa0"}) {
    EXPECT_EQ(parseHostAndPort(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace orv::url_test
