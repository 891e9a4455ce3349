#include <orvnetwork/platform/ProxySettings.h>
#include <orvnetwork/platform/WebSocketError.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::proxy_settings_test {
namespace {

const std::string kPassword = "sEcr3t";

TEST(ProxySettings, ReadsAddressesOfProxies) {
  struct Row {
    const char* address;
    Proxy proxy;
  };
  const std::vector<Row> rows{
      {"http://proxy.example.org:3128", {ProxyKind::Http, "proxy.example.org", 3128, {}, ""}},
      {"HTTP://proxy.example.org:3128/", {ProxyKind::Http, "proxy.example.org", 3128, {}, ""}},
      {"proxy.example.org:8080", {ProxyKind::Http, "proxy.example.org", 8080, {}, ""}},
      {"proxy.example.org", {ProxyKind::Http, "proxy.example.org", 80, {}, ""}},
      {"http://proxy", {ProxyKind::Http, "proxy", 80, {}, ""}},
      {"192.0.2.7:3128", {ProxyKind::Http, "192.0.2.7", 3128, {}, ""}},
      {"http://[2001:db8::7]:3128", {ProxyKind::Http, "2001:db8::7", 3128, {}, ""}},
      {"[::1]:3128", {ProxyKind::Http, "::1", 3128, {}, ""}},
      {"socks5://proxy.example.org", {ProxyKind::Socks5, "proxy.example.org", 1080, {}, ""}},
      {"socks5h://proxy.example.org:9050", {ProxyKind::Socks5, "proxy.example.org", 9050, {}, ""}},
      {"http://ann@proxy:1", {ProxyKind::Http, "proxy", 1, "ann", ""}},
      {"http://ann:@proxy:1", {ProxyKind::Http, "proxy", 1, "ann", ""}},
      {"ann:pass@proxy:1", {ProxyKind::Http, "proxy", 1, "ann", "pass"}},
      {"http://ann:a:b@c@proxy:1", {ProxyKind::Http, "proxy", 1, "ann", "a:b@c"}},
      {"http://:pass@proxy:1", {ProxyKind::Http, "proxy", 1, "", "pass"}},
      {"socks5://a%40b:%2F%3a%00%25@proxy:1",
       {ProxyKind::Socks5, "proxy", 1, "a@b", std::string("/:\0%", 4)}},
      {"socks5://a%3ab:c@proxy:1", {ProxyKind::Socks5, "proxy", 1, "a:b", "c"}},
  };
  for (const Row& row : rows) {
    const auto read = parseProxy(row.address);
    ASSERT_TRUE(read) << row.address << ": " << read.error().text();
    EXPECT_EQ(*read, row.proxy) << row.address;
  }
}

TEST(ProxySettings, RefusesWhatIsNoProxyWithoutAWordOfIt) {
  for (const std::string address : {
           "",
           "http://",
           ":3128",
           "http://zoe:%s@",
           "http://zoe:%s@proxy:0",
           "http://zoe:%s@proxy:65536",
           "http://zoe:%s@proxy:port",
           "http://zoe:%s@proxy:1/path",
           "http://zoe:%s/more@proxy:1",
           "http://zoe:12/%s@proxy:1",
           "http://zoe:12?%s@proxy:1",
           "http://zoe:12#%s@proxy:1",
           "http://zoe:%s%%zz@proxy:1",
           "http://zoe:%s @proxy:1",
           "http://zoe:%s\"@proxy:1",
           "http://zoe:%s@pro xy:1",
           "http://zoe:%s@[proxy]:1",
           "http://zoe:%s@[12]:1",
           "http://zoe:%s@[::1:1",
           "https://zoe:%s@proxy:1",
           "socks4://zoe:%s@proxy:1",
           "socks://zoe:%s@proxy:1",
           "%s://proxy:1",
           "ftp://zoe:%s@proxy:1",
           "http://a%%3ab:%s@proxy:1",
           "http://zoe:%s\r\n@proxy:1",
       }) {
    std::string text = address;
    if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, kPassword);
    while (text.find("%%") != std::string::npos) text.replace(text.find("%%"), 2, "%");
    const auto read = parseProxy(text);
    ASSERT_FALSE(read) << text;
    EXPECT_EQ(read.error().domain, websocket_error::kProxyDomain);
    EXPECT_EQ(read.error().code, websocket_error::kBadProxy);
    EXPECT_EQ(read.error().description.find(kPassword), std::string::npos) << text;
    EXPECT_EQ(read.error().description.find("zoe"), std::string::npos) << text;
  }
}

TEST(ProxySettings, ShowsAProxyWithoutItsUser) {
  EXPECT_EQ(shownProxy({ProxyKind::Http, "proxy.example.org", 3128, "ann", kPassword}),
            "http://proxy.example.org:3128");
  EXPECT_EQ(shownProxy({ProxyKind::Socks5, "::1", 1080, "ann", kPassword}), "socks5://[::1]:1080");
}

TEST(ProxySettings, WhatIsShownIsReadTheSame) {
  for (const Proxy& proxy :
       {Proxy{ProxyKind::Http, "proxy", 80, {}, ""}, Proxy{ProxyKind::Socks5, "2001:db8::1", 1080, {}, ""}}) {
    EXPECT_EQ(parseProxy(shownProxy(proxy)).value(), proxy);
  }
}

}  // namespace
}  // namespace orv::proxy_settings_test
