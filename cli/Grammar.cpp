#include "cli/Grammar.h"

#include <orvnetwork/data/Url.h>

#include "cli/LogTime.h"
#include "cli/ProxyOption.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <exception>
#include <string_view>
#include <system_error>

namespace orv::cli {

namespace {

constexpr double kLongestWait = 7 * 24 * 3600;
constexpr std::uint64_t kMostCreated = 100'000;

std::string checkSeconds(std::string_view text) {
  try {
    std::size_t used = 0;
    const double seconds = std::stod(std::string(text), &used);
    if (used == text.size() && std::isfinite(seconds) && seconds >= 0 && seconds <= kLongestWait) return {};
  } catch (const std::exception&) {
    // Not a number.
  }
  return "a number of seconds from 0 to " + std::to_string(static_cast<int>(kLongestWait)) + " is expected";
}

bool isNumber(std::string_view text, std::uint64_t least, std::uint64_t most) {
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size() && number >= least && number <= most;
}

std::string checkNumber(std::string_view text) {
  return isNumber(text, 0, UINT64_MAX) ? "" : "a whole number is expected";
}

std::string checkStatus(std::string_view text) {
  return isNumber(text, 1, 3) ? "" : "a number from 1 to 3 is expected";
}

std::string checkCreated(std::string_view text) {
  if (isNumber(text, 1, kMostCreated)) return {};
  return "a number from 1 to " + std::to_string(kMostCreated) + " is expected";
}

std::string checkServer(std::string_view text) {
  if (text == "embedded") return {};
  const auto url = parseUrl(text);
  if (!url || (url->scheme != "ws" && url->scheme != "wss")) return "a ws:// or wss:// address is expected";
  // "ws://ann:12/34@host" would be port 12 of ann, and the rest of the password a path that is sent and shown.
  const std::string_view path = std::string_view(url->target).substr(0, url->target.find('?'));
  const bool isPlain = url->server.port != 0 && url->userInfo.empty();
  if (!isPlain || path.find('@') == std::string_view::npos) return {};
  return "a password before \"@\" holds /, ? and # as %2F, %3F and %23; a path has no @";
}

std::string checkFolder(std::string_view text) {
  return text.empty() ? "a folder is expected" : "";
}

std::string checkSince(std::string_view text) {
  if (isLogTime(text)) return {};
  return "a span such as 10m or 2h, a time such as 14:30, or a date and a time is expected";
}

std::string checkText(std::string_view text) {
  return text.empty() ? "a text is expected" : "";
}

/// The text that was given is not repeated: it may hold a password.
std::string checkWay(std::string_view text) {
  if (readProxyOption(text)) return {};
  return "\"none\", \"environment\" or an address such as http://host:port or "
         "socks5://user:password@host:port is expected";
}

std::string checkTlsVersion(std::string_view text) {
  return text == "1.2" || text == "1.3" ? "" : "1.2 or 1.3 is expected";
}

std::string checkFile(std::string_view text) {
  return text.empty() ? "a file is expected" : "";
}

using Option = OptionSpec;
using Argument = ArgumentSpec;

constexpr auto kProgramOptions = std::to_array<Option>({
    {.name = "--server",
     .value = "URL",
     .help = "Address of the server, ws:// or wss://; without it, or as `embedded`, the one in the program",
     .check = checkServer,
     .isSetting = true},
    {.name = "--home",
     .value = "DIR",
     .help = "Where the documents folder lies; made if missing",
     .check = checkFolder,
     .isSetting = true},
    {.name = "--wait",
     .value = "SECONDS",
     .help = "How long to wait for the link",
     .byDefault = "10",
     .check = checkSeconds,
     .isSetting = true},
    {.name = "--proxy",
     .value = "URL",
     .help = "The way to the server: an http:// or socks5:// proxy, `environment` for what HTTPS_PROXY and "
             "its like "
             "say, or `none`",
     .byDefault = "none",
     .check = checkWay,
     .isSetting = true},
    {.name = "--root",
     .value = "FILE",
     .help = "Root certificates to trust beside the machine's own, in PEM; may be repeated",
     .check = checkFile,
     .isSetting = true,
     .repeats = true},
    {.name = "--pin",
     .value = "KEY",
     .help = "SHA-256 of a public key that has to be in the server's chain, in base64; may be repeated",
     .check = checkText,
     .isSetting = true,
     .repeats = true},
    {.name = "--cert",
     .value = "FILE",
     .help = "The certificate that is shown to a server that asks for one, with its chain, in PEM",
     .check = checkFile,
     .isSetting = true},
    {.name = "--key",
     .value = "FILE",
     .help = "Its private key, in PEM; without it, the one in the file of the certificate",
     .check = checkFile,
     .isSetting = true},
    {.name = "--tls-min",
     .value = "1.2|1.3",
     .help = "The lowest version of TLS",
     .byDefault = "1.2",
     .check = checkTlsVersion,
     .isSetting = true},
    {.name = "--trace",
     .value = "FILE",
     .help = "Write each frame to this file, a line of JSON each, secrets hidden",
     .check = checkFile},
    {.name = "--shareable", .help = "With --trace: write only what strangers may see"},
    {.name = "--uuid",
     .value = "TEXT",
     .help = "Identifier of this installation; without it, a random one",
     .isSetting = true},
    {.name = "--app-version", .value = "V", .help = "Version of the application", .isSetting = true},
    {.name = "--app-build",
     .value = "B",
     .help = "Build of the application",
     .byDefault = "1",
     .isSetting = true},
    {.name = "--json", .help = "JSON, a line each, on a terminal too"},
    {.name = "--quiet",
     .help = "Without the diagnostic console and progress on standard error",
     .letter = 'q'},
    {.name = "--help", .help = "Print this, or what a command takes", .letter = 'h'},
    {.name = "--version", .help = "Print the version"},
});

constexpr auto kCall = std::to_array<Argument>({
    {.name = "COMMAND", .help = "Dotted name, for example User.Post.Logout"},
    {.name = "VALUES", .help = "One JSON dictionary; without it, no values are sent", .required = false},
});
constexpr auto kInvoke = std::to_array<Argument>({
    {.name = "OPERATION", .help = "Its full keyword form; see `orv operations`", .required = false},
    {.name = "ARG",
     .help = "One JSON text; null and missing trailing ones are absent",
     .required = false,
     .many = true},
});
constexpr auto kInvokeOptions = std::to_array<Option>({
    {.name = "--batch", .help = "Read {\"operation\":…,\"args\":[…]} from standard input, a line each"},
});
constexpr auto kOperations = std::to_array<Argument>({
    {.name = "TEXT", .help = "Only what has this text in its name or command", .required = false},
});
constexpr auto kWatchOptions = std::to_array<Option>({
    {.name = "--for", .value = "SECONDS", .help = "End after this time", .check = checkSeconds},
    {.name = "--stats", .help = "Print the statistics of the link at the end"},
});
constexpr auto kStatsOptions = std::to_array<Option>({
    {.name = "--for", .value = "SECONDS", .help = "A PING each second for so long", .check = checkSeconds},
});
constexpr auto kCoursesOptions = std::to_array<Option>({
    {.name = "--start",
     .value = "S",
     .help = "Index of the first one",
     .byDefault = "0",
     .check = checkNumber},
    {.name = "--count", .value = "C", .help = "How many", .byDefault = "30", .check = checkNumber},
    {.name = "--force", .help = "Load what is there already, too"},
    {.name = "--status",
     .value = "1|2|3",
     .help = "Live courses to come, on the air or over, in the place of recorded ones",
     .check = checkStatus},
});
constexpr auto kCreateOptions = std::to_array<Option>({
    {.name = "--title", .value = "TEXT", .help = "Their title"},
    {.name = "--count", .value = "N", .help = "How many", .byDefault = "1", .check = checkCreated},
});
constexpr auto kAdd = std::to_array<Argument>({
    {.name = "RECORD", .help = "One JSON dictionary with \"roomID\""},
});
constexpr auto kDelete = std::to_array<Argument>({
    {.name = "ROOMID", .help = "Their numbers", .many = true},
});
constexpr auto kLogOptions = std::to_array<Option>({
    {.name = "--path", .help = "Print the path of the newest file only"},
    {.name = "--follow", .help = "Go on with what is written from now on, until Ctrl-C", .letter = 'f'},
    {.name = "--since",
     .value = "TIME",
     .help = "Only what was written since then: 10m, 2h, 14:30, \"2026-11-22 14:30\"",
     .check = checkSince},
    {.name = "--grep", .value = "TEXT", .help = "Only what holds this text, in any case", .check = checkText},
});
constexpr auto kDoctorOptions = std::to_array<Option>({
    {.name = "--verbose", .help = "Details where nothing is wrong, too", .letter = 'v'},
});
constexpr auto kLogin = std::to_array<Argument>({
    {.name = "MOBILE", .help = "Mobile number of the account"},
});
constexpr auto kLoginOptions = std::to_array<Option>({
    {.name = "--code", .help = "Ask for a verification code instead of the password"},
});

constexpr auto kCommands = std::to_array<CommandSpec>({
    {.name = "demo", .help = "A guided tour on the embedded server"},
    {.name = "shell", .help = "All of this on one link, line by line"},
    {.name = "call", .help = "Send any command", .arguments = kCall},
    {.name = "invoke",
     .help = "Call an operation of the catalogue",
     .arguments = kInvoke,
     .options = kInvokeOptions},
    {.name = "operations", .help = "List the catalogue", .arguments = kOperations},
    {.name = "watch",
     .help = "Print every notification, and every change of the link and the session",
     .options = kWatchOptions},
    {.name = "stats",
     .help = "Open the link, try it with PINGs, and print its statistics",
     .options = kStatsOptions},
    {.name = "courses",
     .help = "Courses of the stored user's classroom, loaded from the server",
     .options = kCoursesOptions},
    {.name = "local", .help = "Courses recorded on this device", .isGroup = true},
    {.name = "local list", .help = "Print them"},
    {.name = "local create", .help = "Create new ones and add them", .options = kCreateOptions},
    {.name = "local add", .help = "Add one, or put one in front", .arguments = kAdd},
    {.name = "local delete", .help = "Delete some, with their recordings", .arguments = kDelete},
    {.name = "log", .help = "Print the newest file of the rolling log", .options = kLogOptions},
    {.name = "doctor",
     .help = "Look what is wrong on the way to the server and on this machine; changes nothing",
     .options = kDoctorOptions},
    {.name = "login",
     .help = "Log in and keep the user; the password is asked for",
     .arguments = kLogin,
     .options = kLoginOptions},
    {.name = "whoami", .help = "Print the stored user; with a server, ask for the latest"},
    {.name = "logout", .help = "Log the stored user out and forget them"},
});

}  // namespace

std::span<const OptionSpec> programOptions() {
  return kProgramOptions;
}

std::span<const CommandSpec> commandTable() {
  return kCommands;
}

const CommandSpec* findCommand(std::string_view name) {
  const auto found = std::ranges::find(kCommands, name, &CommandSpec::name);
  return found == kCommands.end() ? nullptr : &*found;
}

const OptionSpec* findOption(std::span<const OptionSpec> options, std::string_view name) {
  const auto found = std::ranges::find_if(options, [name](const OptionSpec& option) {
    const bool isShort = option.letter != 0 && name.size() == 2 && name[0] == '-' && name[1] == option.letter;
    return option.name == name || isShort;
  });
  return found == options.end() ? nullptr : &*found;
}

}  // namespace orv::cli
