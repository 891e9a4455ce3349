// What is said once for all: the configuration file and the environment.

#include "Program.h"
#include <cli/Settings.h>
#include <devserver/DevServer.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace orv::test::settings_test {
namespace {

namespace fs = std::filesystem;

std::string messageOf(const Result& result) {
  EXPECT_EQ(result.exitCode, 1) << result.out;
  return result.lines().size() == 1 ? std::string(result.json().at("message").as_string()) : result.out;
}

/// Writes the configuration file of the test's own home.
std::string configure(const std::string& text, fs::perms mode = fs::perms(0600)) {
  const std::string path = std::string(std::getenv("HOME")) + "/.config/orv/config";
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << text;
  fs::permissions(path, mode);
  return path;
}

TEST(Settings, AreLinesOfNamesAndValues) {
  const auto settings = cli::readSettings(
      "# where we are\n\n  server =  ws://127.0.0.1:1/a=b#c \r\nwait=2.5\n\tapp-version = 1 2\n   # end");
  ASSERT_TRUE(settings) << settings.error().description;
  EXPECT_EQ(
      *settings,
      (cli::Settings{{"--server", "ws://127.0.0.1:1/a=b#c"}, {"--wait", "2.5"}, {"--app-version", "1 2"}}));
}

TEST(Settings, AWrongLineIsToldWithItsNumber) {
  const std::vector<std::pair<std::string, std::string>> wrong = {
      {"wait = 1\n\nsever = ws://127.0.0.1:1", "line 3: no setting of this name; near ones: server"},
      {"wait", "line 1: `name = value` is expected"},
      {"# a\nwait = soon\n", "line 2: wait: a number of seconds from 0 to 604800 is expected"},
      {"server = http://user:secret@127.0.0.1\n", "line 1: server: a ws:// or wss:// address is expected"},
      {"home =", "line 1: home: a folder is expected"}};
  for (const auto& [text, message] : wrong) {
    const auto settings = cli::readSettings(text);
    ASSERT_FALSE(settings) << text;
    EXPECT_EQ(settings.error().description, message);
  }
  // Not all options are settings.
  EXPECT_FALSE(cli::readSettings("help = 1"));
  EXPECT_FALSE(cli::readSettings("json = 1"));
}

TEST(Settings, OptionsComeBeforeTheEnvironmentAndThatBeforeTheFile) {
  DevServer file, variable, word;
  for (DevServer* server : {&file, &variable, &word}) server->start();
  configure("server = " + file.url() + "\n");
  EXPECT_EQ(runOrv({"call", "Dev.Echo"}).exitCode, 0);
  EXPECT_EQ(file.counters().requests, 1U);
  ::setenv("ORV_SERVER", variable.url().c_str(), 1);
  EXPECT_EQ(runOrv({"call", "Dev.Echo"}).exitCode, 0);
  EXPECT_EQ(variable.counters().requests, 1U);
  EXPECT_EQ(runOrv({"call", "Dev.Echo", "--server", word.url()}).exitCode, 0);
  EXPECT_EQ(word.counters().requests, 1U);
  EXPECT_EQ(runOrv({"call", "Dev.Echo", "--server", "embedded"}).exitCode, 0);
  EXPECT_EQ(file.counters().requests, 1U);
  EXPECT_EQ(variable.counters().requests, 1U);
}

TEST(Settings, LieInTheFolderThatTheEnvironmentNames) {
  configure("wait = wrong");
  const std::string folder = std::string(std::getenv("HOME")) + "/elsewhere";
  ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  EXPECT_EQ(runOrv({"local", "list"}).exitCode, 0);
  fs::create_directories(folder + "/orv");
  std::ofstream(folder + "/orv/config") << "home = " + folder + "\n";
  fs::permissions(folder + "/orv/config", fs::perms(0600));
  EXPECT_EQ(runOrv({"local", "create"}).exitCode, 0);
  EXPECT_TRUE(fs::exists(folder + "/Documents/orv_course"));
}

TEST(Settings, AFileThatOthersCanWriteIsRefused) {
  for (const unsigned mode : {0620U, 0602U}) {
    const std::string path = configure("wait = 1\n", fs::perms(mode));
    EXPECT_EQ(
        messageOf(runOrv({"local", "list"})),
        path + ": others can write it, and so could send this program to any server: `chmod go-w` helps");
  }
  configure("wait = 1\n", fs::perms(0644));
  EXPECT_EQ(runOrv({"local", "list"}).exitCode, 0);
}

TEST(Settings, WhatIsWrongWithThemIsToldAndDoesNotHideTheHelp) {
  const std::string path = configure("wait = 1\ncolour = red\n");
  EXPECT_EQ(messageOf(runOrv({"local", "list"})),
            path +
                ": line 2: no setting of this name; there are server, "
                "home, wait, proxy, root, pin, cert, key, tls-min, uuid, app-version, "
                "app-build");
  EXPECT_EQ(runOrv({"--help"}).exitCode, 0);
  fs::remove(path);
  ::setenv("ORV_SERVER", "nonsense", 1);
  EXPECT_EQ(messageOf(runOrv({"local", "list"})), "ORV_SERVER: a ws:// or wss:// address is expected");
}

TEST(Quiet, LeavesConsoleAndProgressOut) {
  const Result loud = runOrv({"local", "create", "--count", "20"});
  EXPECT_NE(loud.err, "");
  const Result quiet = runOrv({"local", "create", "--count", "20", "--quiet"});
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_EQ(quiet.err, "");
}

}  // namespace
}  // namespace orv::test::settings_test
