// Which way the link goes that `--proxy` asks for. A server on this machine is reached straight, so these run in a network
// of their own that has no server at all: what is told shows which way was taken.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace orv::test::proxy_test {
namespace {

class ProxyOfTheProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for network namespaces";
  }

  /// What the program says to a request, with these options. `variables` are such as "a=b ".
  std::string answer(const std::string& options, const std::string& variables = "") {
    const std::string network =
        "ip link set lo up && ip link add net0 type veth peer name net1 && ip link set net1 up && "
        "ip address add 192.0.2.1/24 dev net0 && ip link set net0 up && "
        "ip route add unreachable 198.51.100.0/24 && ip route add default via 192.0.2.2 && ";
    const std::string command =
        "unshare --net /bin/sh -c '" + network + "no_proxy= NO_PROXY= all_proxy= ALL_PROXY= " + variables +
        ORV_PROGRAM + " --server ws://198.51.100.7 --wait 0.5 " + options + " call Dev.Echo' 2>/dev/null";
    std::FILE* const pipe = ::popen(command.c_str(), "r");
    std::string output;
    std::array<char, 4096> part{};
    while (const std::size_t size = std::fread(part.data(), 1, part.size(), pipe)) {
      output.append(part.data(), size);
    }
    EXPECT_EQ(WEXITSTATUS(::pclose(pipe)), 3) << output;
    return output;
  }
};

bool tells(const std::string& output, const char* words) {
  return output.find(words) != std::string::npos;
}

TEST_F(ProxyOfTheProgram, IsTheOneOfTheOption) {
  const std::string output = answer("--proxy http://user:zeBRa@127.0.0.1:1");
  EXPECT_TRUE(tells(output, "the proxy http://127.0.0.1:1 is not reached: Connection refused")) << output;
  EXPECT_TRUE(tells(output, "\"proxyUnreachable\"")) << output;
  EXPECT_FALSE(tells(output, "zeBRa")) << output;
}

TEST_F(ProxyOfTheProgram, IsTheOneOfTheEnvironmentWhereThatIsAskedFor) {
  const std::string variable = "http_proxy=socks5://user:zeBRa@127.0.0.1:2 ";
  EXPECT_TRUE(
      tells(answer("--proxy environment", variable), "the proxy socks5://127.0.0.1:2 is not reached"));
  for (const char* options : {"", "--proxy none"}) {
    EXPECT_TRUE(tells(answer(options, variable), "\"unreachable\"")) << options;
  }
  EXPECT_TRUE(
      tells(answer("--proxy environment", variable + "no_proxy=198.51.100.0/24 "), "\"unreachable\""));
}

TEST_F(ProxyOfTheProgram, VariableThatNamesNoneIsTold) {
  const std::string output = answer("--proxy environment", "http_proxy=ftp://user:zeBRa@127.0.0.1 ");
  EXPECT_TRUE(tells(output, "the variable http_proxy names no proxy")) << output;
  EXPECT_TRUE(tells(output, "\"badProxy\"")) << output;
  EXPECT_FALSE(tells(output, "zeBRa")) << output;
}

}  // namespace
}  // namespace orv::test::proxy_test
