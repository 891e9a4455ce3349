#include "cli/doctor/WayVerdicts.h"

#include <orvnetwork/platform/WebSocketError.h>

#include <netdb.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::cli::doctor {

namespace {

double inMilliseconds(const std::optional<Seconds>& span) {
  return span ? span->count() * 1000 : 0;
}

bool isWide(const AddressAttempt& attempt) {
  return attempt.address.find(':') != std::string::npos;
}

json::object describe(const AddressAttempt& attempt) {
  json::object shown{{"address", attempt.address}, {"ms", std::round(attempt.took.count() * 1000)}};
  shown.emplace("outcome", attempt.won     ? "connected"
                           : attempt.error ? attempt.error->description
                                           : "given up");
  return shown;
}

json::object describeAttempts(const ConnectReport& report) {
  json::array addresses;
  for (const AddressAttempt& attempt : report.attempts) addresses.push_back(describe(attempt));
  return {{"addresses", std::move(addresses)}};
}

/// A few of a list, and how many more there are.
std::string fewOf(const std::vector<std::string>& all) {
  constexpr std::size_t kMost = 3;
  std::string list;
  for (std::size_t i = 0; i < all.size() && i < kMost; ++i) list += (i > 0 ? ", " : "") + all[i];
  if (all.size() > kMost) list += " and " + std::to_string(all.size() - kMost) + " more";
  return list;
}

std::string serverText(const WayFacts& facts) {
  return facts.url.server.host + " port " + std::to_string(portOf(facts.url));
}

std::string limitText(Seconds limit) {
  return spanText(limit.count() * 1000);
}

bool isTimeout(const Error& error) {
  return (error.domain == websocket_error::kDomain && error.code == websocket_error::kTimedOut) ||
         (error.domain == websocket_error::kSystemDomain && error.code == ETIMEDOUT);
}

/// How long IPv6 addresses were waited for in vain before an IPv4 one took the connection; the look-up of the name is no
/// part of it. Absent where nobody notices that.
std::optional<Seconds> wastedOnWide(const ConnectReport& report) {
  constexpr Seconds kNoticed{0.1};
  const auto winner = std::ranges::find(report.attempts, true, &AddressAttempt::won);
  if (winner == report.attempts.end() || isWide(*winner)) return std::nullopt;
  const auto wide = std::find_if(report.attempts.begin(), winner, isWide);
  if (wide == winner) return std::nullopt;
  // From there on an IPv4 one was waited for, if it was not the first of them that took the connection.
  const auto narrow = std::find_if_not(wide, winner, isWide);
  const Seconds wasted = narrow->begun - wide->begun;
  return wasted < kNoticed ? std::nullopt : std::optional(wasted);
}

/// Whether the settings of TLS could not be used, so that nothing was tried.
bool hasNotSetOut(const WayFacts& facts) {
  const ConnectReport& report = facts.report;
  return failedStep(facts) == Step::Tls && !report.name && !report.connect && report.attempts.empty();
}

/// The system's resolver tells of silence and of an answer that is a failure by the same code. It waits for an answer for
/// 1 s at least, so what was told sooner was an answer, or came from an address at which nothing listens.
bool isToldAtOnce(const std::optional<Seconds>& span) {
  constexpr Seconds kShortestWait{0.9};
  return span && *span < kShortestWait;
}

Finding nameFailure(const std::string& host, const std::optional<Seconds>& span, const Error& error) {
  const bool isOfNames = error.domain == websocket_error::kNameLookupDomain;
  if (isOfNames && (error.code == EAI_NONAME || error.code == EAI_NODATA || error.code == EAI_ADDRFAMILY)) {
    return failed("name", "noSuchName", "no such name: " + host, "check the spelling of the server's name");
  }
  if (isOfNames && error.code == EAI_AGAIN && isToldAtOnce(span)) {
    return failed("name", "nameServerFails",
                  "the name server cannot tell where " + host +
                      " is: it answers with a failure, or nothing is where it should be",
                  "try again in a minute; else try another network, or ask those who run this one");
  }
  if (isTimeout(error) || (isOfNames && error.code == EAI_AGAIN)) {
    return failed(
        "name", "nameServerSilent",
        "the name server has not told in " + spanText(inMilliseconds(span)) + " where " + host + " is",
        "try another network, or ask those who run this one");
  }
  return failed("name", "failed", host + " could not be looked up: " + error.description,
                "try again, or another network");
}

Finding proxyFailure(const std::string& shown, const Error& error) {
  constexpr int kNeedsUser = 407, kForbidden = 403, kUnauthorized = 401;
  constexpr int kRuledOut = 2;
  const auto code = error.code;
  if (code == websocket_error::kBadProxy) {
    return failed("proxy", "badSettings", error.description,
                  "write it as http://host:port or socks5://host:port");
  }
  if (code == websocket_error::kProxyUnreachable) {
    return failed("proxy", "noAnswer", error.description,
                  "check its address and port, and whether this network needs it at all");
  }
  if (code == kNeedsUser || code == kUnauthorized || code == websocket_error::kProxyRefusesUser) {
    return failed("proxy", "refusesUser", shown + " does not take the user and password, or wants some",
                  "put them into its address: http://user:password@host:port");
  }
  if (code == kForbidden || code == kRuledOut) {
    return failed("proxy", "refusesServer", shown + " does not let this server through",
                  "ask those who run the proxy to allow it");
  }
  if (code == websocket_error::kProxyNotUnderstood) {
    return failed("proxy", "notUnderstood", shown + " answers like no proxy: " + error.description,
                  "check the kind of the proxy (http:// or socks5://) and its port");
  }
  return failed("proxy", "cannotReach", shown + " cannot reach the server: " + error.description,
                "check the address of the server, and ask those who run the proxy");
}

std::string straightText(ProxyReason reason) {
  switch (reason) {
    case ProxyReason::ThisMachine:
      return "straight, since the server is on this machine";
    case ProxyReason::Excepted:
      return "straight: the server is an exception";
    default:
      return "straight: no variable names a proxy for this server";
  }
}

}  // namespace

Finding judgeProxy(const WayFacts& facts) {
  if (facts.choice && facts.choice->reason == ProxyReason::NotWanted) {
    return skipped("proxy", "notUsed",
                   facts.unusedVariable + " names a proxy, which is not used: `--proxy environment` does so");
  }
  const std::string shown = facts.report.throughProxy.value_or("the proxy");
  Finding finding = good("proxy", "through " + shown + ", " + spanText(inMilliseconds(facts.report.proxy)));
  if (failedStep(facts) == Step::Proxy) {
    finding = proxyFailure(shown, *facts.error);
  } else if (facts.choice && !facts.choice->proxy) {
    finding = good("proxy", straightText(facts.choice->reason));
  }
  finding.facts.emplace("proxy", facts.report.throughProxy ? json::value(shown) : json::value());
  const std::string variable = facts.choice ? facts.choice->variable : "";
  if (!variable.empty()) finding.facts.emplace("variable", variable);
  finding.milliseconds = inMilliseconds(facts.report.proxy);
  return finding;
}

Finding judgeName(const WayFacts& facts) {
  const std::string& host = facts.url.server.host;
  const double took = inMilliseconds(facts.report.name);
  const std::vector<std::string>& addresses = facts.report.addresses;
  const std::string found = addresses.empty() ? "" : " is " + fewOf(addresses);
  Finding finding = good("name", host + found + ", " + spanText(took));
  if (facts.report.throughProxy) {
    finding = skipped("name", "byProxy", "the proxy looks it up");
  } else if (isNumericHost(facts.url)) {
    finding = skipped("name", "numeric", host + " is an address");
  } else if (failedStep(facts) == Step::Name) {
    finding = nameFailure(host, facts.report.name, *facts.error);
  }
  // Through a proxy they are the proxy's.
  json::array shown;
  if (!facts.report.throughProxy) shown = json::array(addresses.begin(), addresses.end());
  finding.facts = {{"host", host}, {"addresses", std::move(shown)}};
  finding.milliseconds = took;
  return finding;
}

Finding judgeConnect(const WayFacts& facts) {
  const double took = inMilliseconds(facts.report.connect);
  const std::string server = serverText(facts);
  Finding finding;
  if (facts.report.throughProxy) {
    finding = skipped("connect", "byProxy", "the proxy does that");
  } else if (failedStep(facts) != Step::Connect) {
    finding = good("connect", server + ", " + spanText(took));
    if (const auto wasted = wastedOnWide(facts.report)) {
      finding =
          warned("connect", "wideIsDead",
                 "IPv6 is dead and IPv4 works, which costs a connect " + spanText(inMilliseconds(wasted)),
                 "have IPv6 mended or switched off in this network");
    }
  } else if (facts.error->code == ECONNREFUSED) {
    finding = failed("connect", "refused", "refused: nothing listens on " + server,
                     "check the port, and whether the server runs");
  } else if (isTimeout(*facts.error)) {
    finding = failed(
        "connect", "noAnswer",
        "no answer from " + server + " in " + limitText(facts.limit) +
            ": a firewall drops it, or the "
            "machine is off",
        "try another network; ask whether this one lets port " + std::to_string(portOf(facts.url)) + " out");
  } else if (facts.error->code == ENETUNREACH || facts.error->code == EHOSTUNREACH) {
    finding = failed("connect", "unreachable", "no way leads to " + server + ": " + facts.error->description,
                     "check the network, and a VPN if one is needed");
  } else {
    finding = failed("connect", "failed", server + ": " + facts.error->description, "try another network");
  }
  finding.facts = describeAttempts(facts.report);
  finding.milliseconds = took;
  return finding;
}

Finding judgePing(const WayFacts& facts) {
  if (facts.pong) {
    Finding finding = good("ping", "PONG in " + spanText(inMilliseconds(facts.pong)));
    finding.milliseconds = inMilliseconds(facts.pong);
    return finding;
  }
  if (facts.endedEarly) {
    return failed("ping", "closed", "the link was closed in the place of an answer to PING",
                  "the server, or something on the way, ends WebSocket links: ask those who run it");
  }
  return failed("ping", "noPong",
                "no PONG in " + limitText(facts.pongLimit) + ": frames are lost behind the upgrade",
                "try another network: a proxy or a firewall on the way knows no WebSocket");
}

std::vector<Finding> judgeWay(const WayFacts& facts) {
  struct Stop {
    Step step;
    const char* name;
    Finding (*judge)(const WayFacts&);
  };
  constexpr Stop kStops[] = {{Step::Name, "name", judgeName},
                             {Step::Connect, "connect", judgeConnect},
                             {Step::Tls, "tls", judgeTls},
                             {Step::Upgrade, "upgrade", judgeUpgrade},
                             {Step::None, "ping", judgePing}};
  std::vector<Finding> findings;
  const bool isStraight = facts.choice && facts.choice->reason == ProxyReason::NotWanted;
  if (!isStraight || !facts.unusedVariable.empty()) findings.push_back(judgeProxy(facts));
  const auto failure = [&findings] {
    const auto found = std::ranges::find(findings, Verdict::Fail, &Finding::verdict);
    return found == findings.end() ? std::string() : found->check;
  };
  for (const Stop& stop : kStops) {
    std::string cause = failure();
    if (hasNotSetOut(facts) && stop.step < Step::Tls && stop.step != Step::None) cause = "tls";
    findings.push_back(cause.empty() ? stop.judge(facts) : skippedAfter(stop.name, cause));
  }
  return findings;
}

std::vector<Finding> withoutRoute(std::vector<Finding> way) {
  const auto first = std::ranges::find(way, Verdict::Fail, &Finding::verdict);
  // Silence at an address is none of these: what is sent there has a route.
  constexpr std::string_view kOfNoRoute[] = {"unreachable", "nameServerSilent", "nameServerFails"};
  if (first == way.end() || std::ranges::find(kOfNoRoute, first->code) == std::ranges::end(kOfNoRoute)) {
    return way;
  }
  std::transform(first, way.end(), first,
                 [](const Finding& one) { return skippedAfter(one.check, "network"); });
  return way;
}

}  // namespace orv::cli::doctor
