#include "cli/CommandLine.h"

#include <orvnetwork/data/Url.h>

#include "cli/WrongWords.h"
#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace orv::cli {

namespace {

constexpr double kLongestWait = 7 * 24 * 3600;

constexpr const char* kExitCodes =
    "Answers are JSON, a line each, on standard output; diagnostics go to standard error.\n"
    "Exit codes: 0 success, 1 wrong use, 2 refused by the server, 3 time-out or no link.";

/// Where the parser puts what it reads.
struct Parsed {
  Options options;
  std::string server, uuid, home, proxy, trace;
  CallCommand call;
  std::string values;
  bool batch = false;
  OperationsCommand operations;
  double duration = 0;
  WatchCommand watch;
  StatsCommand stats;
  CoursesCommand courses;
  std::uint64_t status = 0;
  LocalCreateCommand localCreate;
  std::string title;
  LocalAddCommand localAdd;
  LocalDeleteCommand localDelete;
  LogCommand log;
  LoginCommand login;
};

std::string checkSeconds(const std::string& text) {
  try {
    std::size_t used = 0;
    const double seconds = std::stod(text, &used);
    if (used == text.size() && std::isfinite(seconds) && seconds >= 0 && seconds <= kLongestWait) return {};
  } catch (const std::exception&) {
    // Not a number.
  }
  return "a number of seconds from 0 to " + std::to_string(static_cast<int>(kLongestWait)) + " is expected";
}

std::string checkUrl(const std::string& text) {
  const auto url = parseUrl(text);
  if (url && (url->scheme == "ws" || url->scheme == "wss")) return {};
  return "a ws:// or wss:// address is expected";
}

/// Absent for what is neither a word for a way nor the address of a proxy.
std::optional<ProxySettings> readWay(const std::string& text) {
  ProxySettings way;
  if (text == "none") return way;
  if (text == "environment") {
    way.source = ProxySource::Environment;
    return way;
  }
  auto proxy = parseProxy(text);
  if (!proxy) return std::nullopt;
  way.source = ProxySource::Fixed;
  way.proxy = *std::move(proxy);
  return way;
}

/// The text that was given is not repeated: it may hold a password.
std::string checkWay(const std::string& text) {
  if (readWay(text)) return {};
  return "\"none\", \"environment\" or an address such as http://host:port or "
         "socks5://user:password@host:port "
         "is expected";
}

/// The parser and its commands.
struct Grammar {
  explicit Grammar(Parsed& parsed) : app("The console host of OrvNetwork.", "orv") {
    app.require_subcommand(1);
    app.footer(kExitCodes);
    app.set_version_flag("--version", std::string("orv " ORV_VERSION));
    app.add_option("--server", parsed.server,
                   "Address of the server; without it, the embedded one is started")
        ->type_name("URL")
        ->check(checkUrl);
    app.add_option("--uuid", parsed.uuid, "Identifier of this installation; without it, a random one")
        ->type_name("TEXT");
    app.add_option("--app-version", parsed.options.appVersion, "Version of the application")
        ->type_name("V")
        ->capture_default_str();
    app.add_option("--app-build", parsed.options.appBuild, "Build of the application")
        ->type_name("B")
        ->capture_default_str();
    app.add_option("--home", parsed.home, "Where the documents folder lies; made if missing")
        ->type_name("DIR");
    app.add_option(
           "--proxy", parsed.proxy,
           "The way to the server: an http:// or socks5:// proxy, \"environment\" for what HTTPS_PROXY "
           "and its like say, or \"none\", which is the usual one")
        ->type_name("URL")
        ->check(checkWay);
    app.add_option("--wait", parsed.options.wait, "How long to wait for the link")
        ->type_name("SECONDS")
        ->check(checkSeconds)
        ->capture_default_str();
    app.add_option("--trace", parsed.trace,
                   "Write each frame to this file, a line of JSON each, secrets hidden")
        ->type_name("FILE");
    app.add_flag("--shareable", parsed.options.shareable, "With --trace: write only what strangers may see");
    addCommands(parsed);
    addStats(parsed);
  }

  void addCommands(Parsed& parsed) {
    demo = app.add_subcommand("demo", "A guided tour on the embedded server");

    call = app.add_subcommand("call", "Send any command");
    call->add_option("COMMAND", parsed.call.command, "Dotted name, for example User.Post.Logout")->required();
    call->add_option("VALUES", parsed.values, "One JSON dictionary; without it, no values are sent");

    invoke = app.add_subcommand("invoke",
                                "Call an operation of the catalogue: invoke OPERATION [ARG...]\n"
                                "Each ARG is one JSON text; null and missing trailing ones are absent.");
    invoke->add_flag("--batch", parsed.batch,
                     "Read {\"operation\":…,\"args\":[…]} from standard input, a line each");
    invoke->prefix_command();

    operations = app.add_subcommand("operations", "List the catalogue");
    operations->add_option("TEXT", parsed.operations.filter,
                           "Only what has this text in its name or command");

    watch =
        app.add_subcommand("watch", "Print every notification, and every change of the link and the session");
    watch->add_option("--for", parsed.duration, "End after this time")
        ->type_name("SECONDS")
        ->check(checkSeconds);
    watch->add_flag("--stats", parsed.watch.stats, "Print the statistics of the link at the end");

    courses = app.add_subcommand("courses", "Courses of the stored user's classroom, loaded from the server");
    courses->add_option("--start", parsed.courses.start, "Index of the first one")->capture_default_str();
    courses->add_option("--count", parsed.courses.count, "How many")->capture_default_str();
    courses->add_flag("--force", parsed.courses.force, "Load what is there already, too");
    courses
        ->add_option("--status", parsed.status, "Live courses of this status, in the place of recorded ones")
        ->check(CLI::Range(1, 3));

    local = app.add_subcommand("local", "Courses recorded on this device");
    local->require_subcommand(1);
    localList = local->add_subcommand("list", "Print them");
    localCreate = local->add_subcommand("create", "Create new ones and add them");
    localCreate->add_option("--title", parsed.title, "Their title");
    localCreate->add_option("--count", parsed.localCreate.count, "How many")
        ->check(CLI::Range(1, 100'000))
        ->capture_default_str();
    localAdd = local->add_subcommand("add", "Add one, or put one in front");
    localAdd->add_option("RECORD", parsed.localAdd.record, "One JSON dictionary with \"roomID\"")->required();
    localDelete = local->add_subcommand("delete", "Delete some, with their recordings");
    localDelete->add_option("ROOMID", parsed.localDelete.roomIDs, "Their numbers")->required();

    log = app.add_subcommand("log", "Print the newest file of the rolling log");
    log->add_flag("--path", parsed.log.pathOnly, "Print its path only");

    login = app.add_subcommand("login", "Log in and keep the user; the password is asked for");
    login->add_option("MOBILE", parsed.login.mobile, "Mobile number of the account")->required();
    login->add_flag("--code", parsed.login.byCode, "Ask for a verification code instead of the password");

    whoami = app.add_subcommand("whoami", "Print the stored user; with --server, ask for the latest");

    shell = app.add_subcommand("shell", "All of this on one link, line by line");

    logout = app.add_subcommand("logout", "Log the stored user out and forget them");
  }

  void addStats(Parsed& parsed) {
    stats = app.add_subcommand("stats", "Open the link, try it with PINGs, and print its statistics");
    stats->add_flag("--json", parsed.stats.json, "A line of JSON on a terminal, too");
    stats->add_option("--for", parsed.duration, "A PING each second for so long")
        ->type_name("SECONDS")
        ->check(checkSeconds);
  }

  CLI::App app;
  CLI::App *demo = nullptr, *call = nullptr, *invoke = nullptr, *operations = nullptr, *watch = nullptr,
           *log = nullptr, *courses = nullptr, *local = nullptr, *localList = nullptr, *localCreate = nullptr,
           *localAdd = nullptr, *localDelete = nullptr, *login = nullptr, *whoami = nullptr,
           *logout = nullptr, *shell = nullptr, *stats = nullptr;
};

OptionalString ifGiven(const CLI::App& app, const std::string& name, const std::string& value) {
  return app.count(name) > 0 ? OptionalString(value) : std::nullopt;
}

std::variant<Invocation, WrongUse, Text> choose(const Grammar& grammar, Parsed& parsed) {
  parsed.options.server = ifGiven(grammar.app, "--server", parsed.server);
  parsed.options.uuid = ifGiven(grammar.app, "--uuid", parsed.uuid);
  parsed.options.home = ifGiven(grammar.app, "--home", parsed.home);
  if (parsed.options.home && parsed.options.home->empty()) return WrongUse{"--home: a folder is expected"};
  parsed.options.trace = ifGiven(grammar.app, "--trace", parsed.trace);
  if (parsed.options.trace && parsed.options.trace->empty()) return WrongUse{"--trace: a file is expected"};
  if (parsed.options.shareable && !parsed.options.trace) {
    return WrongUse{"--shareable belongs to --trace FILE"};
  }

  if (grammar.app.count("--proxy") > 0) {
    parsed.options.proxy = readWay(parsed.proxy).value_or(ProxySettings());
  }

  const auto with = [&](Command command) { return Invocation{parsed.options, std::move(command)}; };
  if (grammar.demo->parsed()) {
    if (parsed.options.server) return WrongUse{"demo runs on the embedded server: leave --server out"};
    return with(DemoCommand{});
  }
  if (grammar.call->parsed()) {
    parsed.call.values = ifGiven(*grammar.call, "VALUES", parsed.values);
    return with(parsed.call);
  }
  if (grammar.operations->parsed()) return with(parsed.operations);
  if (grammar.courses->parsed()) {
    if (grammar.courses->count("--status") > 0) parsed.courses.status = parsed.status;
    return with(parsed.courses);
  }
  if (grammar.localList->parsed()) return with(LocalListCommand{});
  if (grammar.localCreate->parsed()) {
    parsed.localCreate.title = ifGiven(*grammar.localCreate, "--title", parsed.title);
    return with(parsed.localCreate);
  }
  if (grammar.localAdd->parsed()) return with(parsed.localAdd);
  if (grammar.localDelete->parsed()) return with(parsed.localDelete);
  if (grammar.shell->parsed()) return with(ShellCommand{});
  if (grammar.log->parsed()) return with(parsed.log);
  if (grammar.login->parsed()) return with(parsed.login);
  if (grammar.whoami->parsed()) return with(WhoamiCommand{});
  if (grammar.logout->parsed()) return with(LogoutCommand{});
  if (grammar.watch->parsed()) {
    if (grammar.watch->count("--for") > 0) parsed.watch.duration = parsed.duration;
    return with(parsed.watch);
  }
  if (grammar.stats->parsed()) {
    if (grammar.stats->count("--for") > 0) parsed.stats.duration = parsed.duration;
    return with(parsed.stats);
  }
  std::vector<std::string> rest = grammar.invoke->remaining();
  if (parsed.batch) {
    if (!rest.empty()) return WrongUse{"invoke --batch takes its operations from standard input only"};
    return with(BatchCommand{});
  }
  if (rest.empty()) {
    return WrongUse{"invoke: the full keyword form of an operation is expected; see `orv operations`"};
  }
  InvokeCommand invoke{rest.front(), {}};
  invoke.arguments.assign(rest.begin() + 1, rest.end());
  return with(invoke);
}

}  // namespace

std::variant<Invocation, WrongUse, Text> parseCommandLine(int argc, const char* const* argv) {
  Parsed parsed;
  parsed.options.appVersion = ORV_VERSION;
  Grammar grammar(parsed);
  const std::vector<std::string> words(argv + std::min(argc, 1), argv + argc);
  try {
    grammar.app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return Text{grammar.app.help()};
  } catch (const CLI::CallForVersion& version) {
    return Text{std::string(version.what()) + "\n"};
  } catch (const CLI::ExtrasError&) {
    // Not the parser's own text: it repeats the arguments, and one of them may be secret.
    std::string problem = explainWords(grammar.app, words);
    if (problem.empty()) problem = "too many arguments, or an option after the command; see `orv --help`";
    return WrongUse{std::move(problem)};
  } catch (const CLI::RequiredError& error) {
    if (std::string problem = explainWords(grammar.app, words); !problem.empty()) {
      return WrongUse{std::move(problem)};
    }
    if (!grammar.app.get_subcommands().empty()) return WrongUse{error.what()};
    return WrongUse{
        "a command is expected: demo, shell, call, invoke, operations, watch, stats, courses, local, log, "
        "login, "
        "whoami or logout; see `orv --help`"};
  } catch (const CLI::ParseError& error) {
    return WrongUse{error.what()};
  }
  // What follows an operation is taken as it is, and no JSON text begins like an option.
  if (grammar.invoke->parsed()) {
    if (std::string problem = explainWords(grammar.app, words); !problem.empty()) {
      return WrongUse{std::move(problem)};
    }
  }
  return choose(grammar, parsed);
}

}  // namespace orv::cli
