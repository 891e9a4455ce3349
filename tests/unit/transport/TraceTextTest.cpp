#include <orvnetwork/data/Json.h>
#include <orvnetwork/transport/detail/TraceText.h>

#include <tests/support/RandomJson.h>

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orv::trace_text_test {
namespace {

constexpr std::array<std::string_view, 8> kSecretNames = {"pwd",  "pass",  "passwd", "opwd",
                                                          "npwd", "token", "scode",  "password"};

std::string hidden(std::string_view message) {
  return traceTextOf(message, TraceMode::SecretsHidden).text;
}
std::string shared(std::string_view message) {
  return traceTextOf(message, TraceMode::Shareable).text;
}

TEST(TraceText, HidesEverySecretNameInAnyCaseAndOfAnyKind) {
  for (const std::string_view key : kSecretNames) {
    std::string upper(key);
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    for (const std::string& name : {std::string(key), upper}) {
      for (const char* value :
           {R"j("hunter2")j", "4711", "47.11", "true", R"j(["hunter2",4711])j", R"j({"a":"hunter2"})j"}) {
        EXPECT_EQ(hidden("{\"" + name + "\":" + value + ",\"n\":1}"), "{\"" + name + "\":\"***\",\"n\":1}");
      }
    }
  }
}

TEST(TraceText, HidesAtAnyDepth) {
  EXPECT_EQ(hidden(R"j({"v":{"data":[{"user":{"token":"hunter2","uID":"42"}},[["a",{"pwd":1}]]]}})j"),
            R"j({"v":{"data":[{"user":{"token":"***","uID":"42"}},[["a",{"pwd":"***"}]]]}})j");
  std::string deep = R"j({"token":"hunter2"})j";
  for (int level = 0; level < 400; ++level) deep = "[" + deep + "]";
  EXPECT_EQ(hidden(deep).find("hunter2"), std::string::npos);
  EXPECT_NE(hidden(deep).find("***"), std::string::npos);
}

TEST(TraceText, HidesInTextsThatAreJsonThemselves) {
  EXPECT_EQ(hidden(R"j({"content":"{\"pwd\":\"hunter2\",\"n\":1}"})j"),
            R"j({"content":"{\"pwd\":\"***\",\"n\":1}"})j");
  EXPECT_EQ(hidden(R"j({"content":" [ {\"a\":\"{\\\"token\\\":\\\"hunter2\\\"}\"} ]"})j"),
            R"j({"content":"[{\"a\":\"{\\\"token\\\":\\\"***\\\"}\"}]"})j");
  EXPECT_EQ(hidden(R"j({"content":"{\"\\u0070wd\":\"hunter2\"}"})j"), R"j({"content":"{\"pwd\":\"***\"}"})j")
      << "a name with escapes";
}

TEST(TraceText, HidesInTextsOfOtherForms) {
  EXPECT_EQ(hidden(R"j({"url":"wss://host/a?token=hunter2&b=1"})j"),
            R"j({"url":"wss://host/a?token=***&b=1"})j");
  EXPECT_EQ(hidden(R"j({"text":"pwd = hunter2;"})j"), R"j({"text":"pwd = ***;"})j");
  EXPECT_EQ(hidden(R"j({"text":"{\"pwd\":\"hunter2\", cut"})j"), R"j({"text":"{\"pwd\":\"***\", cut"})j");
  EXPECT_EQ(hidden(R"j({"text":"{\"\\u0070wd\":\"hunter2\", cut"})j"), R"j({"text":"(26 bytes)"})j")
      << "what is cut and has escapes cannot be read";
}

TEST(TraceText, HidesInNames) {
  EXPECT_EQ(hidden(R"j({"token=hunter2":1})j"), R"j({"token=***":1})j");
}

TEST(TraceText, ReadsNamesThatAreWrittenWithEscapes) {
  EXPECT_EQ(hidden(R"j({"\u0070\u0057d":"hunter2"})j"), R"j({"pWd":"***"})j");
}

TEST(TraceText, LeavesTheRestAsItIs) {
  constexpr std::string_view kPlain =
      R"j({"C":"Room.Get","s":"17","v":{"ret":0,"data":{"title":"a\nb 文","n":1.5,"none":null,"list":[1,true]}}})j";
  EXPECT_EQ(hidden(kPlain), kPlain);
  EXPECT_TRUE(traceTextOf(kPlain, TraceMode::SecretsHidden).isJson);
  constexpr std::string_view kNumbersInTexts =
      R"j({"price":"12.50","e":"1e3","big":"123456789012345678901","t":" true"})j";
  EXPECT_EQ(hidden(kNumbersInTexts), kNumbersInTexts);
  EXPECT_EQ(hidden(R"j({"passenger":"a","tokens":"b"})j"), R"j({"passenger":"a","tokens":"b"})j");
}

TEST(TraceText, TellsWhatIsNoJsonByItsSize) {
  for (const TraceMode mode : {TraceMode::SecretsHidden, TraceMode::Shareable}) {
    EXPECT_EQ(traceTextOf("pwd hunter2", mode).text, "(11 bytes)");
    EXPECT_EQ(traceTextOf("x", mode).text, "(1 byte)");
    EXPECT_EQ(traceTextOf("", mode).text, "(0 bytes)");
    EXPECT_EQ(traceTextOf("\"hunter2\"", mode).text, "(9 bytes)");
    EXPECT_EQ(traceTextOf("{\"pwd\":\"\xff\"}", mode).text, "(11 bytes)");
    EXPECT_EQ(traceTextOf("PING", mode).text, "PING");
    EXPECT_EQ(traceTextOf("PONG", mode).text, "PONG");
    EXPECT_FALSE(traceTextOf("PONG", mode).isJson);
  }
}

TEST(TraceText, ShowsStrangersTheFrameAndNothingOfAnybody) {
  EXPECT_EQ(
      shared(R"j({"c":"User.Post.Login","r":"1","g":"uuid-1","a":"1","b":"2.3.1.57","s":"1706661902345678",
                       "v":{"mobile":"13800000000","pwd":"hunter2","type":1}})j"),
      R"j({"c":"User.Post.Login","r":"1","a":"1","b":"2.3.1.57","s":"1706661902345678","v":{"hidden":3},"hidden":1})j");
  EXPECT_EQ(
      shared(R"j({"C":"Course.List","s":17,"v":{"ret":10031,"err":"Ada is not here",
                       "data":{"total":2,"list":[{"title":"Ada"},{"count":"30"},"Ada",7]}}})j"),
      R"j({"C":"Course.List","s":17,"v":{"ret":10031,"data":{"total":2,"list":[{"hidden":1},{"count":"30"},"***","***"]},"hidden":1}})j");
}

TEST(TraceText, ShowsStrangersNoWordThatAnAllowedNameShouldNotHave) {
  EXPECT_EQ(shared(R"j({"C":"hello Ada","s":"Ada","ret":"Ada","total":"13800000000x","page":{"a":"Ada"}})j"),
            R"j({"C":"(9 bytes)","s":"(3 bytes)","ret":"(3 bytes)","total":"(12 bytes)","hidden":1})j");
  EXPECT_EQ(shared(R"j({"c":true,"b":5,"v":"Ada"})j"), R"j({"c":"***","b":"***","hidden":1})j");
  EXPECT_EQ(shared("{\"C\":\"" + std::string(65, 'a') + "\"}"), R"j({"C":"(65 bytes)"})j");
}

TEST(TraceText, ShowsAddressesWithoutUserAndSecrets) {
  EXPECT_EQ(addressText("wss://ada:hunter2@Classroom.test:8443/link?token=hunter2&n=1"),
            "wss://Classroom.test:8443/link?token=***&n=1");
  EXPECT_EQ(addressText("ws://[::1]:9000/link"), "ws://[::1]:9000/link");
  EXPECT_EQ(addressText("hunter2"), "(7 bytes)");
}

/// Random JSON with secrets put into it, each of them the same word, which is nowhere else.
class SecretPlanter {
 public:
  static constexpr std::string_view kSecret = "Zq7xSECRETx7qZ";

  explicit SecretPlanter(unsigned seed) : random_(seed) {}

  json::object frame() {
    json::object frame = random_.dictionary(4);
    plant(frame, 3);
    return frame;
  }
  int planted() const { return planted_; }

 private:
  json::value secretValue() {
    ++planted_;
    switch (random_.below(4)) {
      case 0:
        return json::array{1, json::string_view(kSecret)};
      case 1:
        return json::object{{"a", kSecret}, {kSecret, random_.value(1)}};
      case 2:
        return json::string(std::string("\"x") + std::string(kSecret) + "\\\"");
      default:
        return json::string_view(kSecret);
    }
  }

  void plant(json::object& object, unsigned depth) {
    for (auto& member : object) plantIn(member.value(), depth);
    if (random_.below(2) == 0) return;
    object.insert_or_assign(kSecretNames[random_.below(kSecretNames.size())], secretValue());
  }

  void plantIn(json::value& value, unsigned depth) {
    if (json::object* const object = value.if_object()) return plant(*object, depth);
    if (json::array* const array = value.if_array()) {
      for (json::value& element : *array) plantIn(element, depth);
      return;
    }
    if (depth == 0 || random_.below(3) != 0) return;
    // A text that is JSON itself.
    json::object inner = random_.dictionary(2);
    plant(inner, depth - 1);
    value = json::string(json::serialize(inner));
  }

  test::RandomJson random_;
  int planted_ = 0;
};

TEST(TraceText, ShowsNoSecretOfRandomFrames) {
  int planted = 0;
  for (unsigned seed = 1; seed <= 4000; ++seed) {
    SecretPlanter planter(seed);
    const std::string message = json::serialize(planter.frame());
    planted += planter.planted();
    for (const TraceMode mode : {TraceMode::SecretsHidden, TraceMode::Shareable}) {
      const TraceText shown = traceTextOf(message, mode);
      ASSERT_TRUE(shown.isJson) << "seed " << seed;
      ASSERT_EQ(shown.text.find("SECRET"), std::string::npos) << "seed " << seed << "\n"
                                                              << message << "\n"
                                                              << shown.text;
      ASSERT_TRUE(parseJson(shown.text)) << "seed " << seed;
    }
  }
  EXPECT_GT(planted, 2000);
}

}  // namespace
}  // namespace orv::trace_text_test
