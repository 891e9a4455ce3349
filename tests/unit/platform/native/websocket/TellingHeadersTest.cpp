#include <orvnetwork/platform/native/websocket/TellingHeaders.h>

#include <gtest/gtest.h>

#include <string>

namespace orv::telling_headers_test {
namespace {

std::string told(const std::string& lines) {
  std::string text;
  for (const AnswerHeader& header : tellingHeaders("HTTP/1.1 403 Server: no\r\n" + lines + "\r\n")) {
    text += header.name + "=" + header.value + ";";
  }
  return text;
}

TEST(TellingHeaders, AreThoseThatSayWhoHasAnsweredAndWhatItWants) {
  EXPECT_EQ(told("SERVER:gate/1.2 \r\nDate: now\r\nvia: \t1.1 office\r\nSet-Cookie: id=1\r\nServerX: no\r\n"
                 "WWW-Authenticate: Basic realm=\"school\"\r\nproxy-authenticate: Negotiate\r\n"
                 "Proxy-Authenticate: NTLM\r\nRetry-After: 7\r\nContent-Type: text/html\r\nUpgrade: h2c\r\n"),
            "Server=gate/1.2;Via=1.1 office;WWW-Authenticate=Basic realm=\"school\";"
            "Proxy-Authenticate=Negotiate;Proxy-Authenticate=NTLM;Retry-After=7;Content-Type=text/html;"
            "Upgrade=h2c;");
  EXPECT_EQ(told("X: y\r\nServer:\r\n"), "Server=;");
  EXPECT_EQ(told(""), "");
  EXPECT_TRUE(tellingHeaders("").empty());
}

TEST(TellingHeaders, HideWhatAPlaceHoldsBesideItsPath) {
  const auto place = [](const std::string& address) { return told("Location: " + address + "\r\n"); };
  EXPECT_EQ(place("http://portal.example/login?from=rosebud&id=4#top"),
            "Location=http://portal.example/login;");
  EXPECT_EQ(place("https://ann:rosebud@portal.example:81/a@b"), "Location=https://portal.example:81/a@b;");
  EXPECT_EQ(place("http://a@b:rosebud@portal.example"), "Location=http://portal.example;");
  EXPECT_EQ(place("//ann:rosebud@portal.example/"), "Location=//portal.example/;");
  EXPECT_EQ(place("/login#rosebud"), "Location=/login;");
  EXPECT_EQ(place("http://portal.example/token=rosebud/x"), "Location=http://portal.example/token=***;");
}

TEST(TellingHeaders, HideSecretsInAllOthersToo) {
  EXPECT_EQ(told("Via: pwd=rosebud\r\n"), "Via=pwd=***;");
}

TEST(TellingHeaders, AreBoundedAndFitToBeShown) {
  EXPECT_EQ(told("Server: a\x1b[31m\x01"
                 "b\xff\r\n"),
            "Server=a?[31m?b\xEF\xBF\xBD;");
  const std::string longOne = told("Server: " + std::string(1000, 'x') + "\r\n");
  EXPECT_EQ(longOne, "Server=" + std::string(200, 'x') + ";");
  std::string many;
  for (int i = 0; i < 100; ++i) many += "Via: " + std::to_string(i) + "\r\n";
  const auto headers = tellingHeaders("HTTP/1.1 502 Away\r\n" + many + "\r\n");
  ASSERT_EQ(headers.size(), 16U);
  EXPECT_EQ(headers.back().value, "15");
}

}  // namespace
}  // namespace orv::telling_headers_test
